#include "platform/framework/MDIChildWnd.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QCloseEvent>
#include <QMdiArea>

CMDIChildWnd::CMDIChildWnd() : QMdiSubWindow(nullptr), CWnd(this) {}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::SetActiveView(CView* view) {
    m_view = view;
    setWidget(view);
}

CDocument* CMDIChildWnd::GetActiveDocument() const {
    return m_view ? m_view->GetDocument() : nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(w))
            return frame;
    }
    return nullptr;
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
    if (showCommand == SW_SHOWMAXIMIZED)
        showMaximized();
    else if (showCommand != SW_HIDE)
        show();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    if (m_view)
        m_view->setFocus();
}

void CMDIChildWnd::OnUpdateFrameTitle() {
    if (CDocument* doc = GetActiveDocument())
        setWindowTitle(doc->GetTitle());
    // The main window's caption names the active document: a new title (Save As) shows there too.
    if (CMDIFrameWnd* main = GetMDIFrame(); main && main->MDIGetActive() == this)
        main->OnUpdateFrameTitle();
}

void CMDIChildWnd::DestroyFrame() {
    if (m_bDestroying)
        return;
    m_bDestroying = true;
    if (m_view) {
        if (CDocument* doc = m_view->GetDocument())
            doc->RemoveView(m_view);
    }
    const bool wasMaximized = isMaximized();
    if (QMdiArea* area = mdiArea()) {
        area->removeSubWindow(this);
        // The area brings another frame to the front in its normal size; it takes the place this
        // one filled.
        QMdiSubWindow* front = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
        if (auto* next = dynamic_cast<CMDIChildWnd*>(front); next && wasMaximized && !next->isMaximized())
            next->ActivateFrame(SW_SHOWMAXIMIZED);
    }
    hide();
    deleteLater();
}

QList<CCmdTarget*> CMDIChildWnd::GetCommandChain() {
    CMDIFrameWnd* main = GetMDIFrame();
    if (main && main->MDIGetActive() == this)
        return main->GetCommandChain();
    if (m_view)
        return m_view->GetCommandChain();
    return CWnd::GetCommandChain();
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    if (m_bDestroying) {
        event->accept();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (!doc) {
        event->ignore();
        DestroyFrame();
        return;
    }
    if (!doc->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    event->ignore(); // the frame goes through DestroyFrame, never through Qt's own close
    if (doc->GetViews().size() == 1)
        doc->OnCloseDocument();
    else
        DestroyFrame();
}
