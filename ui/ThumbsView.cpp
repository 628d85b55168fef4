#include "ui/ThumbsView.h"

#include "document/ZephkoraDoc.h"
#include "platform/framework/VirtualKeys.h"
#include "ui/MainFrame.h"

#include <QEvent>
#include <QPointer>

CThumbsView::CThumbsView() {
    // Nothing is dropped on the overview; commands reach the page view, which stays the child
    // frame's active view underneath.
    setAcceptDrops(false);
    // The overview paints every pixel it covers: the page view underneath is not painted for
    // nothing while it is covered.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CThumbsView::~CThumbsView() {
    if (QWidget* parent = parentWidget())
        parent->removeEventFilter(this);
}

CThumbsView* CThumbsView::ShowOver(CZephkoraView* pageView) {
    CZephkoraDoc* doc = pageView ? pageView->GetDocument() : nullptr;
    if (!doc)
        return nullptr;
    auto* view = new CThumbsView();
    view->setParent(pageView);
    doc->AddView(view);
    view->setGeometry(pageView->rect());
    pageView->installEventFilter(view);
    view->OnInitialUpdate();
    view->show();
    view->raise();
    view->setFocus();
    return view;
}

bool CThumbsView::eventFilter(QObject* watched, QEvent* event) {
    // Covers the page view whatever its size.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return CZephkoraView::eventFilter(watched, event);
}

void CThumbsView::OnInitialUpdate() {
    m_bRebuild = 1;
    CView::OnInitialUpdate();
}

void CThumbsView::OnDraw(QPainter& dc) {
    if (CZephkoraDoc* doc = GetDocument())
        doc->DrawThumbnails(dc, GetClientRect(), m_bRebuild != 0, MainWindowDrawContext());
    m_bRebuild = 0;
    // The page view underneath, which does not paint while covered, keeps the page status
    // current; not from inside this paint, which must not repaint other widgets.
    if (auto* page = dynamic_cast<CZephkoraView*>(parentWidget())) {
        QPointer<CZephkoraView> guard(page);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard)
                    guard->UpdateStatusPanes();
            },
            Qt::QueuedConnection);
    }
}

void CThumbsView::RedrawNow() {
    // Unlike the page view, the status panes are left as they are.
    repaint();
}

void CThumbsView::OnLButtonDown(UINT, CPoint point) {
    if (IsIconic())
        return;
    SetCapture();
    if (CZephkoraDoc* doc = GetDocument())
        doc->OverviewLButtonDown(point.x, point.y);
}

void CThumbsView::OnLButtonUp(UINT, CPoint point) {
    ReleaseCapture();
    if (IsIconic())
        return;
    if (CZephkoraDoc* doc = GetDocument())
        doc->OverviewLButtonUp(point.x, point.y);
}

void CThumbsView::OnLButtonDblClk(UINT, CPoint point) {
    if (IsIconic())
        return;
    if (CZephkoraDoc* doc = GetDocument())
        doc->OverviewDoubleClick(point.x, point.y);
}

void CThumbsView::OnMouseMove(UINT flags, CPoint point) {
    m_ptMouse = point;
    CZephkoraDoc* doc = GetDocument();
    if (doc && (flags & MK_LBUTTON)) {
        ClientDC dc(*this);
        doc->OverviewDrag(dc, point.x, point.y);
    }
    ApplyCursor();
}

void CThumbsView::ApplyCursor() {
    if (CZephkoraDoc* doc = GetDocument())
        setCursor(doc->m_cursors[size_t(doc->OverviewSetCursor(m_ptMouse.x, m_ptMouse.y))]);
}

void CThumbsView::enterEvent(QEnterEvent* event) {
    CView::enterEvent(event);
    ApplyCursor();
}
