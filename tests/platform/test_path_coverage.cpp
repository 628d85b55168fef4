// The coverage the program works out itself for large text: each pixel covered by the share of it
// the outline fills, with the nonzero rule, and the same in any part of the picture as in the whole.

#include "platform/drawing/PathCoverage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

int CoverageAt(const CoverageMask& mask, int x, int y) {
    if (!mask.box.contains(x, y))
        return 0;
    return mask.coverage[size_t(y - mask.box.y()) * size_t(mask.box.width()) + size_t(x - mask.box.x())];
}

double TotalCoverage(const CoverageMask& mask) {
    double total = 0;
    for (uint8_t c : mask.coverage)
        total += c / 255.0;
    return total;
}

// The share of pixel (x, y) inside the rectangle.
double Overlap(const QRectF& r, int x, int y) {
    const double w = std::max(0.0, std::min(r.right(), x + 1.0) - std::max(r.left(), double(x)));
    const double h = std::max(0.0, std::min(r.bottom(), y + 1.0) - std::max(r.top(), double(y)));
    return w * h;
}

const QRect kScreen(0, 0, 400, 300);

} // namespace

TEST(PathCoverage, EachPixelIsCoveredByTheShareOfItTheOutlineFills) {
    // A rectangle with edges inside pixels, drawn scaled and moved: every pixel exactly.
    QPainterPath rect;
    rect.addRect(QRectF(5.125, 10.25, 10.3125, 3.5)); // twice as large on the device, moved by (3, 4)
    const QTransform toDevice = QTransform::fromScale(2, 2) * QTransform::fromTranslate(3, 4);
    const QRectF onDevice = toDevice.mapRect(QRectF(5.125, 10.25, 10.3125, 3.5));
    CoverageMask mask;
    ASSERT_TRUE(PathCoverage(rect, toDevice, kScreen, mask));
    for (int y = 20; y < 36; ++y)
        for (int x = 10; x < 36; ++x)
            EXPECT_NEAR(CoverageAt(mask, x, y), 255 * Overlap(onDevice, x, y), 0.51) << x << "," << y;

    const struct {
        const char* what;
        QPainterPath path;
        double area;
    } shapes[] = {
        {"a circle",
         [] {
             QPainterPath p;
             p.addEllipse(QPointF(100.3, 80.6), 40, 40);
             return p;
         }(),
         M_PI * 1600},
        // An outline within another, the other way round: a hole.
        {"a ring",
         [] {
             QPainterPath inner;
             inner.moveTo(30, 30);
             inner.lineTo(30, 70);
             inner.lineTo(70, 70);
             inner.lineTo(70, 30);
             inner.closeSubpath();
             QPainterPath ring;
             ring.addRect(QRectF(10, 10, 100, 100));
             ring.addPath(inner);
             return ring;
         }(),
         10000 - 1600},
        // Two outlines the same way round over each other: covered once where they overlap.
        {"two overlapping squares",
         [] {
             QPainterPath p;
             p.addRect(QRectF(10, 10, 50, 50));
             p.addRect(QRectF(35, 35, 50, 50));
             return p;
         }(),
         2 * 2500 - 625},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(PathCoverage(s.path, QTransform(), kScreen, mask));
        EXPECT_NEAR(TotalCoverage(mask), s.area, s.area * 0.003);
    }
    // Rows and columns the outline does not reach are left out of its runs.
    for (const CoverageMask::Run& run : mask.runs)
        for (int k = 0; k < run.length; ++k)
            EXPECT_GT(mask.coverage[size_t(run.y) * size_t(mask.box.width()) + size_t(run.x + k)], 0);
}

TEST(PathCoverage, APartGivesThePixelsOfTheWholeAndNothingOutside) {
    // Curves, slants and an outline reaching past the picture's left edge.
    QPainterPath path;
    path.addEllipse(QRectF(-20.4, 15.7, 130.2, 90.9));
    path.moveTo(60.3, 5.1);
    path.cubicTo(140.7, 30.2, 20.9, 110.6, 180.4, 140.8);
    path.lineTo(90.6, 150.2);
    path.closeSubpath();
    const QTransform toDevice = QTransform::fromScale(1.37, 1.37) * QTransform::fromTranslate(7.3, 2.9);
    CoverageMask whole;
    ASSERT_TRUE(PathCoverage(path, toDevice, kScreen, whole));
    ASSERT_GT(TotalCoverage(whole), 1000);
    const QRect parts[] = {QRect(0, 0, 61, 300),    QRect(61, 0, 339, 300), QRect(33, 47, 1, 1),
                           QRect(100, 120, 57, 13), QRect(0, 64, 400, 64),  QRect(150, 0, 1, 300)};
    for (const QRect& part : parts) {
        SCOPED_TRACE(QString("part %1,%2 %3x%4")
                         .arg(part.x())
                         .arg(part.y())
                         .arg(part.width())
                         .arg(part.height())
                         .toStdString());
        CoverageMask cut;
        ASSERT_TRUE(PathCoverage(path, toDevice, part, cut));
        EXPECT_TRUE(part.contains(cut.box) || cut.box.isEmpty());
        int differing = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                differing += CoverageAt(cut, x, y) != CoverageAt(whole, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

TEST(PathCoverage, TurnedOrFarAwayOutlinesAreLeftToThePainter) {
    QPainterPath path;
    path.addRect(QRectF(0, 0, 10, 10));
    CoverageMask mask;
    QTransform turned;
    turned.rotate(10);
    EXPECT_FALSE(PathCoverage(path, turned, kScreen, mask));
    EXPECT_FALSE(PathCoverage(path, QTransform::fromTranslate(5e6, 0), QRect(0, 0, 1 << 30, 10), mask));
    EXPECT_TRUE(mask.box.isEmpty());
    // Outside the clip: nothing to cover, and nothing wrong.
    EXPECT_TRUE(PathCoverage(path, QTransform::fromTranslate(500, 0), kScreen, mask));
    EXPECT_TRUE(mask.box.isEmpty());
}

// An outline far larger than the picture it is filled into (text scaled up past a million pixels)
// is filled within the picture alone: its sums are cut to the picture whether the painter's clip
// lies within it or reaches far past it, and the pixels are the painter's own fill's.
TEST(PathCoverage, AnOutlineFarLargerThanThePictureIsFilledWithinThePicture) {
    // A million pixels wide and high, its right edge half a pixel into the picture's column 50.
    QPainterPath huge;
    huge.setFillRule(Qt::WindingFill);
    huge.addRect(QRectF(50.5 - 1e6, -5e5, 1e6, 1e6));
    const struct {
        const char* what;
        QRect clip;
    } cases[] = {
        {"no clip", QRect()},
        {"a clip far past the picture", QRect(-2000000, -2000000, 4000000, 4000000)},
        {"a clip partly off the picture", QRect(-300, 20, 330 + 40, 500)},
    };
    const QColor ink(200, 30, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage own(100, 80, QImage::Format_ARGB32_Premultiplied);
        own.fill(Qt::white);
        QImage painted = own.copy();
        for (QImage* picture : {&own, &painted}) {
            QPainter p(picture);
            p.setRenderHint(QPainter::Antialiasing);
            if (!c.clip.isNull())
                p.setClipRect(c.clip);
            if (picture == &own)
                FillPathSmoothly(p, huge, ink);
            else
                p.fillPath(huge, ink);
        }
        int largest = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = own.pixel(x, y), b = painted.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(largest, 2);
        const QRect inside = c.clip.isNull() ? own.rect() : c.clip & own.rect();
        EXPECT_EQ(own.pixelColor(inside.left() + 5, inside.top() + 5), ink);
        EXPECT_EQ(own.pixelColor(70, inside.top() + 5), QColor(Qt::white));
    }
}
