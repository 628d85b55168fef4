/*
 * Turns what happens to a Qt widget into calls of CWnd's virtual message handlers. There are three
 * ways in: Qt input events through TranslateInputEvent, timer timeouts, and numbered messages
 * through WindowProc, sent at once or queued by PostMessage. The first two call the handlers
 * directly, so a handler registered with OnMessage for WM_KEYDOWN or WM_TIMER sees only messages
 * sent or posted by number. Timers and registered handlers belong to one window, while the mouse
 * capture is a single pointer shared by all of them.
 */
#include "platform/framework/Wnd.h"

#include "platform/framework/CommandRouter.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/framework/WinApp.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {
// Not owned: the destructor of the window it points to clears it.
CWnd* g_capture = nullptr;

// The casts cut towards zero: 10.7 becomes 10 and -0.5 becomes 0.
CPoint ToPoint(QPointF p) {
    return {int32_t(p.x()), int32_t(p.y())};
}
} // namespace

CWnd::CWnd(QWidget* self) : m_self(self) {
    InstallKeyStateTracker();
}

// With CWnd as the second base, this runs before the widget's own destructor, so m_self and its
// child timers still exist here.
CWnd::~CWnd() {
    if (g_capture == this)
        ReleaseCapture();
    // The timers are the widget's children and go with it; none fires for this part of it again.
    for (auto& [id, timer] : m_timers)
        timer->stop();
}

CWnd* CWnd::FromWidget(QWidget* widget) {
    return dynamic_cast<CWnd*>(widget);
}

UINT CWnd::SetTimer(UINT id, UINT elapse) {
    // A new id gets a null entry here, filled just below. The timeout is connected only then, so
    // restarting an id does not make OnTimer run twice per period.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_self);
        QObject::connect(timer, &QTimer::timeout, m_self, [this, id] { OnTimer(id); });
    }
    // Only 0 is raised to 10; a period of 5 stays 5. Longer ones are capped at the largest int,
    // which is what QTimer takes.
    const int interval = elapse == 0 ? kShortestTimer : int(std::min<UINT>(elapse, 0x7FFFFFFF));
    // A coarse timer may be off by about 5 per cent, too much for short periods.
    timer->setTimerType(interval < 100 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer->start(interval);
    return id;
}

bool CWnd::KillTimer(UINT id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    // OnTimer may kill its own timer: delete it once control is back in the event loop.
    it->second->stop();
    it->second->deleteLater();
    // Erased now, not when the timer is deleted, so that SetTimer with the same id inside OnTimer
    // makes a fresh timer instead of restarting one about to go.
    m_timers.erase(it);
    return true;
}

bool CWnd::HasTimer(UINT id) const {
    return m_timers.count(id) != 0;
}

int CWnd::GetTimerInterval(UINT id) const {
    auto it = m_timers.find(id);
    return it == m_timers.end() ? -1 : it->second->interval();
}

void CWnd::SetCapture() {
    if (g_capture && g_capture != this)
        ReleaseCapture();
    g_capture = this;
    // Qt lets only a visible widget grab the mouse; for a hidden one just g_capture is set.
    if (m_self->isVisible())
        m_self->grabMouse();
}

void CWnd::ReleaseCapture() {
    CWnd* wnd = g_capture;
    g_capture = nullptr;
    // Another widget may have taken the grab since; its grab is left alone.
    if (wnd && QWidget::mouseGrabber() == wnd->m_self)
        wnd->m_self->releaseMouse();
}

CWnd* CWnd::GetCapture() {
    return g_capture;
}

// The numbers are copied, but whatever lParam points to must still exist when the message runs.
// The result of WindowProc is lost.
void CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QMetaObject::invokeMethod(
        m_self, [this, message, wParam, lParam] { WindowProc(message, wParam, lParam); },
        Qt::QueuedConnection);
}

// Runs in the caller's thread before returning, ahead of messages still queued.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

// One handler per number: a later one replaces the earlier, and it goes before the built-in cases
// of WindowProc.
void CWnd::OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messageHandlers[message] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto it = m_messageHandlers.find(message); it != m_messageHandlers.end()) {
        // A copy, because the handler may call OnMessage for its own number and so replace the
        // function while it runs.
        auto handler = it->second;
        return handler(wParam, lParam);
    }
    switch (message) {
    case WM_COMMAND:
        // 0 means a target took the command, 1 that none did.
        return CCommandRouter::Instance().ExecuteAlong(GetCommandChain(), LOWORD(wParam)) ? 0 : 1;
    case WM_TIMER:
        OnTimer(UINT(wParam));
        return 0;
    case WM_KEYDOWN:
        // An lParam of 0x00010003 gives a repeat count of 3 and flags of 1.
        OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CLOSE:
        m_self->close();
        return 0;
    default:
        // The same 0 as for a handled message, so the sender cannot tell the two apart.
        return 0;
    }
}

QList<CCmdTarget*> CWnd::GetCommandChain() {
    QList<CCmdTarget*> chain{this};
    if (CWinApp* app = AfxGetApp())
        chain.append(app);
    return chain;
}

bool CWnd::IsIconic() const {
    return m_self->isMinimized() || m_self->window()->isMinimized();
}

CRect CWnd::GetClientRect() const {
    return CRect(0, 0, m_self->width(), m_self->height());
}

void CWnd::Invalidate() {
    m_self->update();
}

void CWnd::UpdateWindow() {
    // Paints before returning, whereas Invalidate only schedules a paint and lets several requests
    // merge.
    m_self->repaint();
}

void CWnd::SetWindowText(const QString& text) {
    m_self->setWindowTitle(text);
}

QString CWnd::GetWindowText() const {
    return m_self->windowTitle();
}

bool CWnd::TranslateInputEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Alt held are the system's (menus, accelerators), not the window's.
        if (key->modifiers() & Qt::AltModifier)
            return false;
        const UINT flags = KeyFlagsFromEvent(*key);
        const UINT repeat = UINT(std::max(1, key->count()));
        // The character message follows its key-down message as a separate event; the window may
        // be gone after the first handler.
        QPointer<QWidget> alive(m_self);
        // A key without a virtual-key code skips this call but may still give characters.
        if (const UINT vk = VirtualKeyFromEvent(*key))
            OnKeyDown(vk, repeat, flags);
        for (const UINT ch : CharactersFromEvent(*key)) {
            if (!alive)
                break;
            OnChar(ch, repeat, flags);
        }
        event->accept();
        return true;
    }
    case QEvent::InputMethod: {
        // What an input method commits arrives as character messages, one whole character each;
        // the text it is still composing stays with the input method's own window.
        auto* im = static_cast<QInputMethodEvent*>(event);
        QPointer<QWidget> alive(m_self);
        for (const UINT ch : CharactersFromText(im->commitString())) {
            if (!alive)
                break;
            // No key-down or key-up goes with these characters.
            OnChar(ch, 1, 0);
        }
        event->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier)
            return false;
        if (const UINT vk = VirtualKeyFromEvent(*key))
            OnKeyUp(vk, UINT(std::max(1, key->count())), KeyFlagsFromEvent(*key));
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt gives the buttons as they are after the event: a press includes its own button, a
        // release no longer does.
        const UINT flags = MouseFlags(mouse->buttons(), mouse->modifiers());
        const CPoint p = ToPoint(mouse->position());
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        switch (mouse->button()) {
        case Qt::LeftButton:
            // Qt sends the second press of a double click as the double-click event, so
            // OnLButtonDown is called once, not twice.
            dbl ? OnLButtonDblClk(flags, p) : press ? OnLButtonDown(flags, p) : OnLButtonUp(flags, p);
            break;
        case Qt::RightButton:
            dbl ? OnRButtonDblClk(flags, p) : press ? OnRButtonDown(flags, p) : OnRButtonUp(flags, p);
            break;
        case Qt::MiddleButton:
            // No double-click message of its own: a second press.
            (press || dbl) ? OnMButtonDown(flags, p) : OnMButtonUp(flags, p);
            break;
        default:
            // Other buttons leave before accept, so the caller can pass them on to Qt.
            return false;
        }
        event->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        OnMouseMove(MouseFlags(mouse->buttons(), mouse->modifiers()), ToPoint(mouse->position()));
        event->accept();
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const bool handled = OnMouseWheel(MouseFlags(wheel->buttons(), wheel->modifiers()),
                                          wheel->angleDelta().y(), ToPoint(wheel->globalPosition()));
        // An ignored wheel event goes on to the parent widget, which may scroll instead.
        event->setAccepted(handled);
        return handled;
    }
    default:
        return false;
    }
}
