#include "ui/MouseHook.h"

#include "platform/framework/Wnd.h"
#include "services/Globals.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

class CHookOverlay : public QWidget {
public:
    explicit CHookOverlay(CMouseHook* hook)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          m_hook(hook) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
        setWindowTitle(QStringLiteral("Zephkora overlay"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Almost invisible, but not empty: a window with nothing drawn may let clicks through.
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), QColor(0, 0, 0, 1));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_hook->Deliver(UWM_MOUSEMOVE, e->globalPosition().toPoint());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            m_hook->Deliver(UWM_LBUTTONDOWN, e->globalPosition().toPoint());
        else if (e->button() == Qt::RightButton)
            m_hook->Deliver(UWM_RBUTTONDOWN, e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            m_hook->Deliver(UWM_LBUTTONUP, e->globalPosition().toPoint());
        else if (e->button() == Qt::RightButton)
            m_hook->Deliver(UWM_RBUTTONUP, e->globalPosition().toPoint());
    }
    void enterEvent(QEnterEvent* e) override {
        m_hook->Deliver(UWM_MOUSEACTIVATE, e->globalPosition().toPoint());
    }

private:
    CMouseHook* m_hook;
};

CMouseHook::CMouseHook(QObject* parent) : QObject(parent) {}

CMouseHook::~CMouseHook() {
    delete m_overlay;
}

QWidget* CMouseHook::Overlay() const {
    return m_overlay;
}

void CMouseHook::setParent(QWidget* frame) {
    m_frame = frame;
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

void CMouseHook::setHookCursor(int number) {
    m_cursor = number;
    if (m_overlay)
        m_overlay->setCursor(CursorShape(number));
}

void CMouseHook::setMyHook(QWidget* view) {
    m_view = view;
    if (!m_overlay)
        m_overlay = new CHookOverlay(this);
    QScreen* screen = m_frame ? m_frame->screen() : QGuiApplication::primaryScreen();
    if (screen)
        m_overlay->setGeometry(screen->geometry());
    m_overlay->setCursor(CursorShape(m_cursor));
    m_overlay->show();
    m_overlay->raise();
}

void CMouseHook::clearMyHook() {
    m_view = nullptr;
    if (m_overlay)
        m_overlay->hide();
}

void CMouseHook::Deliver(UINT message, const QPoint& global) {
    if (!m_view)
        return;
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
