/*
 * Pixel tests for drawing pictures with clamped edges and for recolouring them through a colour
 * matrix. Each test paints a solid picture on a small solid canvas and reads single pixels back,
 * often just inside and just outside the expected edge. Each painter lives in an inner block, so
 * it has ended before its canvas is read.
 */
#include "platform/drawing/ColourMatrix.h"
#include "platform/drawing/ImageFill.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Solid(int w, int h, const QColor& c) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

// QColor built from a QRgb ignores the alpha, so comparisons see red, green and blue only.
QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

} // namespace

TEST(DrawingClamped, ScaledPictureKeepsSolidEdges) {
    QImage picture = Solid(2, 2, Qt::red);
    picture.setPixel(1, 1, qRgb(255, 0, 0));
    QImage target = Solid(120, 120, Qt::white);
    {
        QPainter p(&target);
        // Smooth scaling mixes neighbouring source pixels. At 50 times, half a source pixel spans
        // 25 target pixels, so sampling past the picture's edge would let white into the corners.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawImageClamped(p, QRectF(10, 10, 100, 100), picture, QRectF(0, 0, 2, 2));
    }
    // A width of 100 from 10 covers pixels 10 to 109; 9 and 110 must stay white.
    for (QPoint corner : {QPoint(10, 10), QPoint(109, 10), QPoint(10, 109), QPoint(109, 109)})
        EXPECT_EQ(At(target, corner.x(), corner.y()), QColor(Qt::red)) << corner.x() << "," << corner.y();
    EXPECT_EQ(At(target, 9, 9), QColor(Qt::white));
    EXPECT_EQ(At(target, 110, 110), QColor(Qt::white));

    // At one-to-one size the picture is copied as it is.
    QImage copy = Solid(4, 4, Qt::white);
    {
        QPainter p(&copy);
        DrawImageClamped(p, QRectF(1, 1, 2, 2), picture, QRectF(0, 0, 2, 2));
    }
    EXPECT_EQ(At(copy, 1, 1), QColor(Qt::red));
    EXPECT_EQ(At(copy, 3, 3), QColor(Qt::white));
}

TEST(DrawingClamped, TextureFillStopsAtThePicture) {
    // A 10 x 10 picture scaled by 3 fills a path larger than it: only 30 x 30 gets painted.
    const QImage picture = Solid(10, 10, Qt::blue);
    QImage target = Solid(60, 60, Qt::white);
    QPainterPath path;
    path.addRect(0, 0, 60, 60);
    {
        QPainter p(&target);
        FillPathClamped(p, path, picture, QTransform::fromScale(3, 3));
    }
    EXPECT_EQ(At(target, 0, 0), QColor(Qt::blue));
    EXPECT_EQ(At(target, 29, 29), QColor(Qt::blue)); // the edge is not wrapped around
    EXPECT_EQ(At(target, 31, 10), QColor(Qt::white));
    EXPECT_EQ(At(target, 10, 31), QColor(Qt::white));

    // The path limits the fill as well.
    QImage small = Solid(60, 60, Qt::white);
    QPainterPath inner;
    inner.addRect(5, 5, 10, 10);
    {
        QPainter p(&small);
        FillPathClamped(p, inner, picture, QTransform::fromScale(3, 3));
    }
    EXPECT_EQ(At(small, 10, 10), QColor(Qt::blue));
    // The scaled picture reaches pixel 29, so only the path, ending at 14, keeps this one white.
    EXPECT_EQ(At(small, 20, 20), QColor(Qt::white));
}

TEST(DrawingColourMatrix, AlphaAndChannelMixing) {
    EXPECT_TRUE(ColourMatrix::Identity().IsIdentity());
    EXPECT_TRUE(ColourMatrix::Alpha(0.5f).IsAlphaScaleOnly());
    EXPECT_FALSE(ColourMatrix::Alpha(0.5f).IsIdentity());

    QImage target = Solid(10, 10, Qt::white);
    {
        QPainter p(&target);
        DrawImageWithColourMatrix(p, QRectF(0, 0, 10, 10), Solid(10, 10, Qt::red), QRectF(0, 0, 10, 10),
                                  ColourMatrix::Alpha(0.5f));
    }
    const QColor half = At(target, 5, 5);
    // Red is 255 in both picture and canvas, so blending leaves it; green and blue go half way
    // from 255 to 0, about 128.
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.green(), 128, 2);
    EXPECT_NEAR(half.blue(), 128, 2);

    // Red and blue exchanged, alpha kept, a constant added to green.
    ColourMatrix swap;
    // The first index is the source channel, the second the result's: red 200 goes to blue, blue
    // 50 to red. Row 4 holds constants, as fractions of 255.
    swap.m[0][2] = 1.0f;
    swap.m[2][0] = 1.0f;
    swap.m[3][3] = 1.0f;
    swap.m[4][1] = 0.2f;
    const QImage out = ApplyColourMatrix(Solid(2, 2, QColor(200, 100, 50)), swap);
    const QColor c = At(out, 0, 0);
    EXPECT_EQ(c.red(), 50);
    EXPECT_EQ(c.green(), 51); // green dropped, 0.2 x 255 added
    EXPECT_EQ(c.blue(), 200);
    // Results are clamped.
    ColourMatrix bright = ColourMatrix::Identity();
    bright.m[0][0] = 4.0f;
    // 4 x 100 is 400, which must stop at 255 and not wrap round to 144.
    EXPECT_EQ(At(ApplyColourMatrix(Solid(1, 1, QColor(100, 0, 0)), bright), 0, 0).red(), 255);

    QImage mixed = Solid(10, 10, Qt::white);
    {
        QPainter p(&mixed);
        DrawImageWithColourMatrix(p, QRectF(0, 0, 10, 10), Solid(10, 10, QColor(200, 100, 50)),
                                  QRectF(0, 0, 10, 10), swap);
    }
    // Drawing must give the same colour as ApplyColourMatrix; the alpha kept by the matrix stops
    // the white canvas from showing through.
    EXPECT_EQ(At(mixed, 5, 5), QColor(50, 51, 200));
}
