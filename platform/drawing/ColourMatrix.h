#pragma once
// Colour matrices for drawing pictures: each pixel's (red, green, blue, alpha, 1), as values 0..1
// of the unpremultiplied colour, is multiplied as a row vector by a 5 x 5 matrix; the results are
// clamped to 0..1. The usual use is transparency: the alpha row scaled by a factor.

#include <QImage>
#include <QPainter>
#include <QRectF>

struct ColourMatrix {
    float m[5][5] = {};

    static ColourMatrix Identity();
    // Identity with the alpha scaled by factor (0 transparent .. 1 unchanged).
    static ColourMatrix Alpha(float factor);
    bool IsIdentity() const;
    // True when only the alpha scale differs from the identity.
    bool IsAlphaScaleOnly() const;
};

QImage ApplyColourMatrix(const QImage& image, const ColourMatrix& matrix);

// Draws the source part of image into target through the matrix, edges clamped as by
// DrawImageClamped.
void DrawImageWithColourMatrix(QPainter& painter, const QRectF& target, const QImage& image,
                               const QRectF& source, const ColourMatrix& matrix);
