#pragma once
// The main window as the desktop overlay: frameless and on top over the whole screen. With a
// compositing manager the window is see-through wherever the page shows the key colour; without
// one it stays an opaque drawing surface. While no view is hooked, only the painted pixels take
// the pointer (the X input shape follows the page after each drawing, coalesced), so clicks on
// the see-through parts reach the programs below; while a view is hooked the whole window takes
// the pointer.

#include "platform/Types.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>

class QImage;
class QPainter;
class QWidget;

class COverlaySurface : public QObject {
    Q_OBJECT
public:
    // The key colour as the page paints it (red 127, green 126, blue 127).
    static constexpr QRgb kKeyRgb = 0x7F7E7F;

    explicit COverlaySurface(QWidget* frame);
    // Before the frame's window is first made: with a compositing manager it gets an alpha
    // channel, and paints an opaque background under the ribbon, the status bar and every other
    // child until it becomes the overlay.
    static void PrepareFrame(QWidget* frame);

    // Makes the frame the overlay at the rectangle (screen pixels) / gives it back its look.
    void Enter(const QRect& rect);
    void Leave();
    bool IsActive() const { return m_active; }
    // See-through (a compositing manager runs) or an opaque surface.
    bool IsTranslucent() const { return m_active && m_translucent; }

    // The whole window takes the pointer (hooked) or only the painted pixels.
    void SetHooked(bool hooked);
    bool IsHooked() const { return m_hooked; }

    // A view drew its page: the input shape follows at the next turn of the event loop.
    void PagePainted(QWidget* view);
    // Computes and sets the input shape now.
    void UpdateInputShape();
    // The rectangles last given as the input shape (window coordinates); empty while hooked.
    const QVector<QRect>& InputRects() const { return m_rects; }
    int ShapeUpdates() const { return m_shapeUpdates; }

    // Copies area of a page surface to the screen painter, key-colour pixels with alpha 0.
    static void PresentKeyed(QPainter& screen, const QImage& surface, const QRect& area);
    // The same on an image in place (32-bit formats): the key colour becomes fully transparent.
    static void KeyToAlpha(QImage& image, const QRect& area);
    // The runs of pixels of a 32-bit image that are not the key colour, merged into rectangles
    // (image coordinates), offset by origin.
    static QVector<QRect> PaintedRects(const QImage& image, const QPoint& origin = QPoint());

private:
    // The frame paints its background under every child (normal window) or leaves it
    // see-through (overlay).
    static void SetOpaque(QWidget* frame, bool opaque);

    QWidget* m_frame;
    QPointer<QWidget> m_view;
    bool m_active = false;
    bool m_translucent = false;
    bool m_hooked = false;
    bool m_pending = false;
    QVector<QRect> m_rects;
    int m_shapeUpdates = 0;
    // What the frame was before it became the overlay.
    Qt::WindowFlags m_savedFlags;
};
