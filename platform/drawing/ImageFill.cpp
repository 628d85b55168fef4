/*
 * Both drawing functions sample a copy of the picture widened by one repeated pixel on each side,
 * and shift their coordinates by one to make up for it; the thread test stands apart from them.
 */
#include "platform/drawing/ImageFill.h"

#include <QCoreApplication>
#include <QThread>

QImage PadWithEdges(const QImage& image) {
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    QImage out(w + 2, h + 2, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || w == 0 || h == 0)
        return out;
    for (int y = 0; y < h + 2; ++y) {
        // Clamping the row repeats the first and last ones: with h = 2, output rows 0 to 3 read
        // source rows 0, 0, 1, 1.
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(qBound(0, y - 1, h - 1)));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        line[0] = in[0];
        std::copy(in, in + w, line + 1);
        line[w + 1] = in[w - 1];
    }
    return out;
}

void DrawImageClamped(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source) {
    if (image.isNull() || target.isEmpty() || source.isEmpty())
        return;
    // At one-to-one size no sampling crosses an edge; otherwise sample from a padded copy.
    if (target.size() == source.size() && painter.worldTransform().type() <= QTransform::TxTranslate) {
        painter.drawImage(target, image, source);
        return;
    }
    const QImage padded = PadWithEdges(image);
    painter.drawImage(target, padded, source.translated(1, 1));
}

void FillPathClamped(QPainter& painter, const QPainterPath& path, const QImage& image,
                     const QTransform& textureToPainter) {
    if (image.isNull() || path.isEmpty())
        return;
    QPainterPath covered;
    // A texture brush tiles, so the path is cut to the picture's outline, mapped as a polygon to
    // stay exact under rotation or shear.
    covered.addPolygon(textureToPainter.map(QPolygonF(QRectF(image.rect()))));
    covered.closeSubpath();
    const QPainterPath area = path.intersected(covered);
    if (area.isEmpty())
        return;
    QBrush brush(PadWithEdges(image));
    // The shift applies first, in picture pixels: padded pixel (1, 1) lands where textureToPainter
    // puts the picture's (0, 0).
    brush.setTransform(QTransform::fromTranslate(-1, -1) * textureToPainter);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(area, brush);
    painter.restore();
}

bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the answer is false on every thread.
    return app && QThread::currentThread() == app->thread();
}
