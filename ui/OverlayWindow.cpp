#include "ui/OverlayWindow.h"

#include "platform/x11/X11Overlay.h"
#include "services/Log.h"
#include "ui/ZephkoraView.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
constexpr QRgb kKeyMask = 0x00FFFFFF;
} // namespace

COverlaySurface::COverlaySurface(QWidget* frame) : QObject(frame), m_frame(frame) {}

void COverlaySurface::PrepareFrame(QWidget* frame) {
    // An alpha channel can only be given to a window when it is made, so a frame that may become
    // a see-through overlay gets one from the start. Until it is the overlay it paints its whole
    // background opaquely: the translucent attribute alone would leave every child that paints no
    // background of its own (the ribbon, the status bar) showing the desktop.
    if (!X11Overlay::HasCompositor())
        return;
    frame->setAttribute(Qt::WA_TranslucentBackground);
    SetOpaque(frame, true);
}

void COverlaySurface::SetOpaque(QWidget* frame, bool opaque) {
    frame->setAttribute(Qt::WA_NoSystemBackground, !opaque);
    frame->setAutoFillBackground(opaque);
}

void COverlaySurface::Enter(const QRect& rect) {
    if (!m_active) {
        m_savedFlags = m_frame->windowFlags();
        m_translucent = X11Overlay::HasCompositor();
        // The window was made with an alpha channel when a compositing manager ran at start
        // (PrepareFrame): only its background stops being painted.
        m_translucent = m_translucent && m_frame->testAttribute(Qt::WA_TranslucentBackground);
        if (!m_translucent)
            AppendToLogOnce(
                QStringLiteral("desktop overlay without a compositing manager: opaque drawing surface"));
        SetOpaque(m_frame, !m_translucent);
        m_frame->setWindowFlags(m_savedFlags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_active = true;
    }
    // A maximised window is kept to the screen's work area by the window manager: the overlay is
    // a plain window at its own rectangle.
    m_frame->setWindowState(m_frame->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    m_frame->setGeometry(rect);
    m_frame->show();
    m_frame->raise();
    SetHooked(m_hooked);
}

void COverlaySurface::Leave() {
    if (!m_active)
        return;
    m_active = false;
    m_hooked = false;
    m_rects.clear();
    if (m_frame->windowHandle())
        X11Overlay::ResetInputShape(m_frame->windowHandle());
    if (m_frame->testAttribute(Qt::WA_TranslucentBackground))
        SetOpaque(m_frame, true);
    else
        m_frame->setAutoFillBackground(true);
    m_frame->setWindowFlags(m_savedFlags & ~(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    m_translucent = false;
}

void COverlaySurface::SetHooked(bool hooked) {
    m_hooked = hooked;
    if (!m_active)
        return;
    if (hooked) {
        m_rects.clear();
        if (m_frame->windowHandle())
            X11Overlay::ResetInputShape(m_frame->windowHandle());
    } else {
        UpdateInputShape();
    }
}

void COverlaySurface::PagePainted(QWidget* view) {
    if (!m_active || m_hooked)
        return;
    m_view = view;
    if (m_pending)
        return;
    m_pending = true;
    // Many drawings in one turn of the event loop (a stroke's moves) make one shape.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        if (m_active && !m_hooked)
            UpdateInputShape();
    });
}

void COverlaySurface::UpdateInputShape() {
    if (!m_active || m_hooked)
        return;
    const QRect whole(QPoint(0, 0), m_frame->size());
    QVector<QRect> rects;
    auto* view = qobject_cast<CZephkoraView*>(m_view.data());
    if (view && view->isVisible() && !view->Surface().isNull()) {
        const QRect page(view->mapTo(m_frame, QPoint(0, 0)), view->size());
        // Everything of the frame around the page is painted; inside it, what is not the key.
        const QRegion around = QRegion(whole) - QRegion(page);
        for (const QRect& r : around)
            rects.append(r);
        const qreal ratio = view->Surface().devicePixelRatio();
        if (ratio == 1.0) {
            rects += PaintedRects(view->Surface(), page.topLeft());
        } else {
            for (const QRect& r : PaintedRects(view->Surface()))
                rects.append(QRect(page.topLeft() + r.topLeft() / ratio, r.size() / ratio));
        }
    } else {
        rects.append(whole);
    }
    m_rects = rects;
    ++m_shapeUpdates;
    if (m_frame->windowHandle())
        X11Overlay::SetInputShape(m_frame->windowHandle(), m_rects);
}

void COverlaySurface::KeyToAlpha(QImage& image, const QRect& area) {
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((line[x] & kKeyMask) == kKeyRgb)
                line[x] = 0;
        }
    }
}

void COverlaySurface::PresentKeyed(QPainter& screen, const QImage& surface, const QRect& area) {
    const QRect r = area.isEmpty() ? surface.rect() : area.intersected(surface.rect());
    if (r.isEmpty())
        return;
    QImage part = surface.copy(r).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    KeyToAlpha(part, part.rect());
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    screen.drawImage(r.topLeft(), part);
}

QVector<QRect> COverlaySurface::PaintedRects(const QImage& image, const QPoint& origin) {
    QVector<QRect> out;
    // The runs of the row above that may still grow downwards: (start, end, index into out).
    struct Run {
        int x0, x1, index;
    };
    QVector<Run> above, current;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        current.clear();
        int a = 0;
        int x = 0;
        while (x < w) {
            while (x < w && (line[x] & kKeyMask) == kKeyRgb)
                ++x;
            if (x >= w)
                break;
            const int start = x;
            while (x < w && (line[x] & kKeyMask) != kKeyRgb)
                ++x;
            // A run equal to one right above lengthens that rectangle.
            while (a < above.size() && above[a].x0 < start)
                ++a;
            if (a < above.size() && above[a].x0 == start && above[a].x1 == x) {
                out[above[a].index].setBottom(origin.y() + y);
                current.append(above[a]);
                ++a;
            } else {
                out.append(QRect(origin.x() + start, origin.y() + y, x - start, 1));
                current.append({start, x, int(out.size()) - 1});
            }
        }
        above.swap(current);
    }
    return out;
}
