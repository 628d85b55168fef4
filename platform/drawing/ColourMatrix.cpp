/*
 * Recolours pictures through a 5 x 5 matrix, by the cheapest route the matrix allows.
 * DrawImageWithColourMatrix leaves a pure alpha scale to the painter's opacity; for other matrices
 * it converts just the part of the picture it needs with ApplyColourMatrix and draws that.
 */
#include "platform/drawing/ColourMatrix.h"

#include "platform/drawing/ImageFill.h"

#include <algorithm>
#include <cmath>

ColourMatrix ColourMatrix::Identity() {
    ColourMatrix c;
    for (int i = 0; i < 5; ++i)
        c.m[i][i] = 1.0f;
    return c;
}

ColourMatrix ColourMatrix::Alpha(float factor) {
    ColourMatrix c = Identity();
    c.m[3][3] = factor;
    return c;
}

// Compares exactly, without tolerance, so a value off by a rounding counts as a change.
bool ColourMatrix::IsIdentity() const {
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

// Neutralises the alpha scale in a copy and tests the rest; the identity itself therefore passes
// too.
bool ColourMatrix::IsAlphaScaleOnly() const {
    ColourMatrix c = *this;
    c.m[3][3] = 1.0f;
    return c.IsIdentity();
}

QImage ApplyColourMatrix(const QImage& image, const ColourMatrix& matrix) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Clamps before scaling, so out-of-range sums saturate instead of wrapping: 1.2 gives 255 and
    // 0.5 gives 128.
    const auto channel = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const float in[5] = {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f, qAlpha(p) / 255.0f,
                                 1.0f};
            float res[4];
            for (int j = 0; j < 4; ++j) {
                float sum = 0;
                // Row i weighs an input and column j selects the output; row 4 meets the constant
                // 1 and so adds an offset.
                for (int i = 0; i < 5; ++i)
                    sum += in[i] * matrix.m[i][j];
                res[j] = sum;
            }
            line[x] = qRgba(channel(res[0]), channel(res[1]), channel(res[2]), channel(res[3]));
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DrawImageWithColourMatrix(QPainter& painter, const QRectF& target, const QImage& image,
                               const QRectF& source, const ColourMatrix& matrix) {
    if (matrix.IsAlphaScaleOnly()) {
        // Scaling the alpha is what the painter's opacity does to a premultiplied picture.
        painter.save();
        painter.setOpacity(painter.opacity() * std::clamp(double(matrix.m[3][3]), 0.0, 1.0));
        DrawImageClamped(painter, target, image, source);
        painter.restore();
        return;
    }
    // Widened to whole pixels: a source spanning x 2.5 to 5.5 copies columns 2 to 5, and the shift
    // below makes it start at 0.5 in the copy.
    const QRect part = source.toAlignedRect().intersected(image.rect());
    if (part.isEmpty())
        return;
    const QImage converted = ApplyColourMatrix(image.copy(part), matrix);
    DrawImageClamped(painter, target, converted, source.translated(-part.topLeft()));
}
