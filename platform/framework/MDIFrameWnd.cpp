/*
 * Keeps child frames in a tabbed MDI area and works out the active child, view and document from
 * that area at each request. The command chain is built from the same answer, so it follows the
 * current tab. The one remembered piece is m_activeView, which lets a change of sub-window be
 * reported as a deactivation followed by an activation. Key events are offered to
 * TranslateInputEvent before QMainWindow, and a close event takes its answer from OnClose.
 */
#include "platform/framework/MDIFrameWnd.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QCloseEvent>
#include <QMdiArea>

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : QMainWindow(parent), CWnd(this), m_mdiArea(new QMdiArea(this)) {
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setDocumentMode(true);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::OnSubWindowActivated);
    if (!AfxGetMainWnd())
        AfxSetMainWnd(this);
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // The area is a child widget and outlives this destructor's body, so a sub-window signal sent
    // while it is torn down would otherwise reach a frame whose members are gone.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    if (AfxGetMainWnd() == this)
        AfxSetMainWnd(nullptr);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    QMdiSubWindow* window = m_mdiArea->activeSubWindow();
    if (!window)
        window = m_mdiArea->currentSubWindow();
    // A frame that was minimised and restored, or is active while none of its document windows is,
    // still has the document window last worked in.
    if (!window) {
        // This order puts the most recently activated window last, hence last() below.
        const QList<QMdiSubWindow*> history = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!history.isEmpty())
            window = history.last();
    }
    return dynamic_cast<CMDIChildWnd*>(window);
}

CView* CMDIFrameWnd::GetActiveView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

QList<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
    QList<CMDIChildWnd*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (auto* child = dynamic_cast<CMDIChildWnd*>(window))
            frames.append(child);
    }
    return frames;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* child) {
    // The child is already a QMdiSubWindow, so the area takes it as it is and adds no wrapper of
    // its own.
    m_mdiArea->addSubWindow(child);
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
    m_mdiArea->setActiveSubWindow(child);
}

QList<CCmdTarget*> CMDIFrameWnd::GetCommandChain() {
    QList<CCmdTarget*> chain;
    // A child without a view still takes part: the chain is then child, this frame, application.
    if (CMDIChildWnd* child = MDIGetActive()) {
        if (CView* view = child->GetActiveView()) {
            chain.append(view);
            if (CDocument* doc = view->GetDocument())
                chain.append(doc);
        }
        chain.append(child);
    }
    chain.append(this);
    if (CWinApp* app = AfxGetApp())
        chain.append(app);
    return chain;
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* window) {
    auto* child = dynamic_cast<CMDIChildWnd*>(window);
    CView* activated = child ? child->GetActiveView() : nullptr;
    if (!activated)
        return; // the main window lost focus or a frame is on its way out: the last view stays active
    CView* deactivated = m_activeView.get();
    if (activated == deactivated)
        return;
    if (deactivated)
        deactivated->OnActivateView(false, activated, deactivated);
    // Set between the two notices, so a repeated signal for the same view during the second one
    // stops at the equality test above.
    m_activeView = activated;
    activated->OnActivateView(true, activated, deactivated);
}

void CMDIFrameWnd::LoadAccelTable(const QList<CAccelerator>& entries) {
    // The old table goes first; assignment alone would construct the new one while the old one
    // still existed.
    m_accelerators.reset();
    m_accelerators = std::make_unique<CAcceleratorTable>(this, entries);
}

bool CMDIFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    // A refusal returns before any document is closed here.
    if (app && !app->SaveAllModified())
        return false;
    if (app)
        app->CloseAllDocuments(false);
    return true;
}

bool CMDIFrameWnd::event(QEvent* event) {
    // Only keys come here as messages: the window's own mouse input drags docks and separators.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        TranslateInputEvent(event))
        return true;
    return QMainWindow::event(event);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
    event->setAccepted(OnClose());
}
