// The four window modes of the main window: normal, the page overview, full screen (caption,
// frame and ribbon pushed above the monitor) and the desktop overlay (the whole window a
// see-through layer on top of the desktop), with the mouse hook that feeds the pointer to the
// activity view in the overlay.

#include "document/ZephkoraDoc.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/MouseHook.h"
#include "ui/OverlayWindow.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/AnalysisDoc.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

bool ViewBanks() {
    return CFrameApp::Instance().GetWindowSettings().viewBanks;
}

bool ViewStatus() {
    return CFrameApp::Instance().GetWindowSettings().viewStatus;
}

CRect ToCRect(const QRect& r) {
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QRect GlobalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The page fills the screen now: it takes the keyboard, whichever control started the mode, so
// that Escape leaves the mode at once.
void KeyboardToPage(CMainFrame* frame) {
    if (CView* view = frame->GetActiveChildView())
        view->setFocus(Qt::OtherFocusReason);
}

} // namespace

CView* CMainFrame::GetActiveChildView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

void CMainFrame::UpdateMouseHook() {
    // Called after every change of the tool and of the view in front, as the offer of a finished
    // stroke must be.
    DropStaleStrokeOffer();
    m_mouseHook->setParent(this);
    CView* view = GetActiveChildView();
    auto* doc = dynamic_cast<CZephkoraDoc*>(GetActiveChildDocument());
    const DrawMode mode = doc ? doc->m_mode : DrawMode::None;
    const bool hooking = mode == DrawMode::Hide || IsDrawingTool(mode);
    // A minimised window could not give the pointer back.
    if (m_windowMode == WindowMode::DesktopOverlay && doc && view && hooking && !isMinimized())
        m_mouseHook->setMyHook(view);
    else
        m_mouseHook->clearMyHook();
}

bool CMainFrame::SwapChildView(bool toOverview) {
    if (!MDIGetActive())
        return false;
    if (auto* analysis = dynamic_cast<CAnalysisDoc*>(GetActiveChildDocument())) {
        // An activity's overview left open under another tab still goes on the way back.
        if (!toOverview)
            RestorePageView();
        return RenewAnalysisView(*analysis);
    }
    if (toOverview) {
        const WindowMode mode = m_windowMode;
        EnterOverview();
        // Entering the overview is not yet the mode change; the caller sets it.
        m_windowMode = mode;
    } else {
        RestorePageView();
    }
    if (auto* doc = dynamic_cast<CZephkoraDoc*>(GetActiveChildDocument()))
        doc->UpdateStatus();
    return toOverview ? m_overview != nullptr : true;
}

void CMainFrame::OnWindowNormal() {
    if (m_windowMode == WindowMode::Normal)
        return;
    if (m_windowMode == WindowMode::DesktopOverlay)
        LeaveDesktopOverlay();
    if (m_windowMode == WindowMode::Overview)
        SwapChildView(false);
    if (m_windowMode == WindowMode::FullScreen)
        LeaveFullScreen();
    m_windowMode = WindowMode::Normal;
    ApplySizeLimits();
    RecalcLayout();
}

void CMainFrame::LeaveModeOnEscape() {
    if (m_windowMode == WindowMode::FullScreen || m_windowMode == WindowMode::DesktopOverlay)
        OnWindowNormal();
}

void CMainFrame::OnPageOverview() {
    if (m_windowMode == WindowMode::Overview)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_modeBeforeOverview = m_windowMode;
    if (m_windowMode == WindowMode::DesktopOverlay)
        LeaveDesktopOverlay();
    const bool swapped = SwapChildView(true);
    if (m_windowMode == WindowMode::FullScreen)
        LeaveFullScreen();
    if (swapped)
        m_windowMode = WindowMode::Overview;
    QApplication::restoreOverrideCursor();
}

void CMainFrame::OnFullScreen() {
    if (m_windowMode == WindowMode::DesktopOverlay)
        LeaveDesktopOverlay();
    if (m_windowMode == WindowMode::Overview)
        SwapChildView(false);
    if (m_windowMode == WindowMode::FullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

void CMainFrame::EnterFullScreen() {
    // The toolbar floats over the page; its normal place is kept when coming from normal mode.
    SetFloatBarFullScreen(true);
    SaveFloatBarPosition();
    m_windowMode = WindowMode::FullScreen;
    // Maximising only to leave it again below would race the window manager, which may apply the
    // maximised state after the full-screen rectangle: a window on the screen keeps its state
    // until then.
    if (isMinimized() || !isVisible())
        showMaximized();
    CMDIChildWnd* child = MDIGetActive();
    if (child && !child->GetActiveView())
        return;
    if (ViewBanks())
        HidePanesForWindowMode();
    // The toolbar leaves its dock before the page is measured: the page takes its place.
    SetFloatBarShownAfterModeChange();

    const QRect frame = geometry();
    QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : frame;

    setUpdatesEnabled(false);
    RecalcLayout();
    const QRect client = GlobalRect(GetMdiArea());
    int top = client.top() - monitor.top();
    if (child) {
        QMdiSubWindow* sub = GetMdiArea()->activeSubWindow();
        const QRect childRect = sub ? GlobalRect(sub) : client;
        top = childRect.top() - monitor.top() - 2;
    }
    const QRect target = frame.adjusted(-(client.left() - monitor.left()), -top,
                                        monitor.right() - client.right(), monitor.bottom() - client.bottom());
    m_fullScreenRect = ToCRect(target);
    ApplySizeLimits();
    // A maximised window keeps to the monitor: the larger rectangle needs the plain state.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(target);
    raise();
    setUpdatesEnabled(true);
    RecalcLayout();
    update();
    KeyboardToPage(this);
}

void CMainFrame::LeaveFullScreen() {
    SetFloatBarFullScreen(false);
    SaveFloatBarPosition();
    setUpdatesEnabled(false);
    if (ViewBanks())
        RestorePanesAfterWindowMode();
    m_windowMode = WindowMode::Normal;
    ApplySizeLimits();
    showMaximized();
    RestoreFloatBarPosition();
    setUpdatesEnabled(true);
    RecalcLayout();
    update();
}

void CMainFrame::OnDesktopOverlay() {
    if (m_windowMode == WindowMode::DesktopOverlay || !MDIGetActive())
        return;
    auto* doc = dynamic_cast<CZephkoraDoc*>(GetActiveChildDocument());
    if (!doc)
        return;
    SaveFloatBarPosition();
    setUpdatesEnabled(false);
    if (m_windowMode == WindowMode::Overview)
        SwapChildView(false);
    SetFloatBarFullScreen(true);
    if (ViewBanks())
        HidePanesForWindowMode();
    if (m_statusBar)
        m_statusBar->hide();

    // The ribbon would float over the desktop as see-through controls: it waits above the screen,
    // hidden, with the status bar. The frame is placed so that the page covers the primary screen
    // exactly, the document tabs and borders just outside it (the fixed 5 and 77 pixels of a
    // captionless frame with a ribbon would leave the top of the page off the screen here).
    if (QWidget* top = menuWidget())
        top->hide();
    // The toolbar leaves its dock before the page is measured (and is raised again above the
    // overlay below).
    m_windowMode = WindowMode::DesktopOverlay;
    SetFloatBarShownAfterModeChange();
    RecalcLayout();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect primary = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QWidget* page = GetActiveChildView();
    if (!page || !page->isVisibleTo(this))
        page = GetMdiArea();
    const QRect inFrame(page->mapTo(this, QPoint(0, 0)), page->size());
    m_fullScreenRect = ToCRect(primary.adjusted(
        -inFrame.left(), -inFrame.top(), width() - 1 - inFrame.right(), height() - 1 - inFrame.bottom()));
    m_windowMode = WindowMode::DesktopOverlay;
    ApplySizeLimits();
    if (!m_overlay) {
        m_overlay = new COverlaySurface(this);
        connect(m_mouseHook, &CMouseHook::hookChanged, m_overlay, &COverlaySurface::SetHooked);
    }
    m_overlay->Enter(ToQRect(m_fullScreenRect));
    // The page is laid out again for its new size, painted in the key colour.
    doc->m_rcWall.SetRectEmpty();
    doc->m_bRelaid = 1;
    GetMdiArea()->setBackground(Qt::transparent);
    SetFloatBarShownAfterModeChange();
    setUpdatesEnabled(true);
    RecalcLayout();
    update();
    UpdateMouseHook();
    KeyboardToPage(this);
}

void CMainFrame::LeaveDesktopOverlay() {
    // No hooked message may reach the view once the window is back.
    m_mouseHook->clearMyHook();
    SaveFloatBarPosition();
    SetFloatBarFullScreen(false);
    setUpdatesEnabled(false);
    if (m_overlay)
        m_overlay->Leave();
    if (QWidget* top = menuWidget())
        top->show();
    GetMdiArea()->setBackground(QColor(196, 202, 217));
    // A fifth of the screen height in from every edge, for when the window is restored.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect primary = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int inset = primary.height() / 5;
    m_windowMode = WindowMode::Normal;
    ApplySizeLimits();
    setGeometry(primary.adjusted(inset, inset, -inset, -inset));
    if (ViewBanks())
        RestorePanesAfterWindowMode();
    if (m_statusBar)
        m_statusBar->setVisible(ViewStatus());
    showMaximized();
    RestoreFloatBarPosition();
    setUpdatesEnabled(true);
    RecalcLayout();
    update();
}
