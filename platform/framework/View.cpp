/*
 * Ties a widget to its document, its frame and the command chain. Qt events come in through
 * event(), where CWnd's translation gets them first; painting goes on to OnDraw. A document change
 * arrives as OnUpdate, which only schedules a repaint.
 */
#include "platform/framework/View.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"

#include <QPainter>

CView::CView(QWidget* parent) : QWidget(parent), CWnd(this) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // moves without a button are messages too
}

CView::~CView() {
    // Takes the dying view off its document's list. The derived part is already destroyed, so
    // virtual calls made from here reach CView's own versions.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CMDIChildWnd* CView::GetParentFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(w))
            return frame;
    }
    return nullptr;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* sender, LPARAM hint, void* hintObject) {
    update();
}

QList<CCmdTarget*> CView::GetCommandChain() {
    QList<CCmdTarget*> chain{this};
    if (m_pDocument)
        chain.append(m_pDocument);
    CMDIChildWnd* frame = GetParentFrame();
    if (frame)
        chain.append(frame);
    CMDIFrameWnd* main = frame ? frame->GetMDIFrame() : nullptr;
    // A view outside a child frame still reaches the main window's commands this way.
    if (!main)
        main = AfxGetMainWnd();
    if (main)
        chain.append(main);
    if (CWinApp* app = AfxGetApp())
        chain.append(app);
    return chain;
}

bool CView::event(QEvent* event) {
    // A translated event stops here, so QWidget's default handling does not act on it a second
    // time.
    if (TranslateInputEvent(event))
        return true;
    return QWidget::event(event);
}

void CView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(painter);
}
