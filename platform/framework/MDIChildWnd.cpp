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
    // The main window's caption names the active document: a new title (Save As, a set bound to an
    // analysis) shows there too. The main window names whichever is active, so it is asked
    // whatever this frame's state of activation (which the window system may not have settled yet).
    if (CMDIFrameWnd* main = GetMDIFrame())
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
    QMdiArea* area = mdiArea();
    const bool wasMaximized = isMaximized();
    // The frame the user was on before this one comes back when this one was in front: the most
    // recently activated of the others, not the first in the area's list.
    QMdiSubWindow* previous = nullptr;
    if (area && (area->activeSubWindow() == this || area->currentSubWindow() == this)) {
        const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = history.crbegin(); it != history.crend(); ++it) {
            if (*it != this) {
                previous = *it;
                break;
            }
        }
    }
    if (area)
        area->removeSubWindow(this);
    hide();
    deleteLater();
    if (!area || !previous)
        return;
    area->setActiveSubWindow(previous);
    // A tab's frame fills the area, and the frame that comes to the front takes the place a
    // maximised one filled; otherwise it would stay a small title bar in the corner.
    if ((area->viewMode() == QMdiArea::TabbedView || wasMaximized) && !previous->isMaximized())
        previous->showMaximized();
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
