/*
 * Turns the mouse events of one hooked view into signals and messages, by sitting as an event
 * filter on that view and on the frame. setMyHook and clearMyHook move the view's filter, and
 * hookChanged reports the outcome. In eventFilter the frame's events can only end the hook, while
 * the view's pass through Deliver. Both widgets are held by QPointer, so a destroyed one reads as
 * null.
 */
#include "ui/MouseHook.h"

#include "platform/framework/Wnd.h"
#include "services/Globals.h"

#include <QEvent>
#include <QMouseEvent>

CMouseHook::CMouseHook(QObject* parent) : QObject(parent) {}

CMouseHook::~CMouseHook() {
    if (m_view)
        m_view->removeEventFilter(this);
}

void CMouseHook::setParent(QWidget* frame) {
    if (frame == m_frame)
        return;
    if (m_frame)
        m_frame->removeEventFilter(this);
    m_frame = frame;
    // A minimised or closing window cannot give the pointer back.
    if (frame)
        frame->installEventFilter(this);
}

Qt::CursorShape CMouseHook::CursorShape(int number) {
    switch (number) {
    case 1:
        return Qt::CrossCursor;
    case 2:
        return Qt::IBeamCursor;
    case 3:
        return Qt::PointingHandCursor;
    case 4:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The number is kept unchecked and no signal goes out; CursorShape turns an unknown one into the
// arrow.
void CMouseHook::setHookCursor(int number) {
    m_cursor = number;
}

void CMouseHook::setMyHook(QWidget* view) {
    if (view == m_view)
        return;
    // The old view is released before the new one is looked at, so a null or hidden new view still
    // ends the old hook. Going straight from one visible view to another emits only
    // hookChanged(true).
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (!view) {
        emit hookChanged(false);
        return;
    }
    // Hidden, the view could not take the pointer back: nothing to hook.
    if (!view->isVisible()) {
        m_view = nullptr;
        emit hookChanged(false);
        return;
    }
    view->installEventFilter(this);
    emit hookChanged(true);
}

void CMouseHook::clearMyHook() {
    // Noted before the pointer is cleared, so that clearing twice emits hookChanged(false) only
    // once.
    const bool was = !m_view.isNull();
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = nullptr;
    if (was)
        emit hookChanged(false);
}

bool CMouseHook::eventFilter(QObject* watched, QEvent* event) {
    // The frame's events are passed on untouched. A frame that is itself the hooked view skips
    // this branch and is handled as the view below.
    if (watched == m_frame && watched != m_view) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::WindowStateChange && m_frame->isMinimized()) || type == QEvent::Close ||
            type == QEvent::Hide)
            clearMyHook();
        return false;
    }
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::Destroy:
        clearMyHook();
        return false;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        Deliver(UWM_MOUSEMOVE, e->globalPosition().toPoint());
        // True ends the event here, so the view's own mouse handlers do not run while it is
        // hooked.
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this event instead of a press. Treating both
    // alike gives each release a matching button down.
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            Deliver(UWM_LBUTTONDOWN, e->globalPosition().toPoint());
        else if (e->button() == Qt::RightButton)
            Deliver(UWM_RBUTTONDOWN, e->globalPosition().toPoint());
        // Other buttons are swallowed too, without a signal or message.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            Deliver(UWM_LBUTTONUP, e->globalPosition().toPoint());
        else if (e->button() == Qt::RightButton)
            Deliver(UWM_RBUTTONUP, e->globalPosition().toPoint());
        return true;
    }
    case QEvent::Enter: {
        auto* e = static_cast<QEnterEvent*>(event);
        Deliver(UWM_MOUSEACTIVATE, e->globalPosition().toPoint());
        // The view still gets its Enter event; only moves and buttons are withheld from it.
        return false;
    }
    default:
        return false;
    }
}

void CMouseHook::Deliver(UINT message, const QPoint& global) {
    if (!m_view)
        return;
    // With the view's corner at (100, 50) on the screen, a pointer at (130, 90) becomes (30, 40).
    const QPoint p = m_view->mapFromGlobal(global);
    if (message == UWM_MOUSEMOVE)
        emit mouseMove(p.x(), p.y());
    else if (message == UWM_LBUTTONDOWN)
        emit lButtonDown(p.x(), p.y());
    else if (message == UWM_RBUTTONDOWN)
        emit rButtonDown(p.x(), p.y());
    else if (message == UWM_LBUTTONUP)
        emit lButtonUp(p.x(), p.y());
    else if (message == UWM_RBUTTONUP)
        emit rButtonUp(p.x(), p.y());
    else if (message == UWM_MOUSEACTIVATE)
        emit mouseActivate(p.x(), p.y());
    // The view may have been unhooked by a handler of the signal.
    if (m_view) {
        if (CWnd* wnd = CWnd::FromWidget(m_view))
            wnd->SendMessage(message, WPARAM(p.x()), LPARAM(p.y()));
    }
}
