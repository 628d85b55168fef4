#pragma once
// Off-screen pictures at a screen's device pixel ratio. The wall draws in logical pixels (the
// view's client coordinates); on a scaled screen its buffers and tile renders hold ratio times as
// many device pixels, so edges and text stay sharp. Copies between such pictures name their
// rectangles in logical pixels; these helpers turn them into the pictures' own pixels.

#include "platform/drawing/Fonts.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

// The device pixel ratio of what a painter draws on (1 without a device).
inline qreal PainterPixelRatio(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

// A drawing picture of width x height logical pixels at the given ratio.
inline QImage MakeDrawingImage(int width, int height, qreal ratio) {
    if (!(ratio > 0) || ratio == 1.0)
        return MakeDrawingImage(width, height);
    QImage image = MakeDrawingImage(qCeil(width * ratio), qCeil(height * ratio));
    if (!image.isNull())
        image.setDevicePixelRatio(ratio);
    return image;
}

// The picture's size in logical pixels.
inline QSize LogicalSize(const QImage& image) {
    return image.deviceIndependentSize().toSize();
}

// Draws the logical rectangle `from` of source into the logical rectangle `to` of the painter.
inline void DrawImagePart(QPainter& painter, const QRectF& to, const QImage& source, const QRectF& from) {
    const qreal r = source.devicePixelRatio();
    painter.drawImage(to, source, QRectF(from.x() * r, from.y() * r, from.width() * r, from.height() * r));
}

// The same at the same size, its top-left corner at `at`.
inline void DrawImagePart(QPainter& painter, const QPointF& at, const QImage& source, const QRectF& from) {
    DrawImagePart(painter, QRectF(at, from.size()), source, from);
}
