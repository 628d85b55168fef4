// Strokes and fills drawn straight into a picture must match the painter's own, pixel for pixel,
// for every pen, outline, position and clip they take on; the rest must be left to the painter.

#include "platform/drawing/Fonts.h"
#include "platform/drawing/OutlineFill.h"

#include <QPainterPath>
#include <QRandomGenerator>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QColor RandomColour(QRandomGenerator& random) {
    const int alphas[] = {255, 255, 128, 40, 200};
    return QColor(random.bounded(256), random.bounded(256), random.bounded(256), alphas[random.bounded(5)]);
}

QPointF RandomPoint(QRandomGenerator& random, int w, int h) {
    // Some points off the picture, some on whole pixels, most anywhere.
    const double x = random.bounded(w + 80) - 40 + (random.bounded(3) ? random.generateDouble() : 0.0);
    const double y = random.bounded(h + 80) - 40 + (random.bounded(3) ? random.generateDouble() : 0.0);
    return QPointF(x, y);
}

// Polylines that wind and cross themselves, long zigzags, curves, closed figures.
QPainterPath RandomPath(QRandomGenerator& random, int w, int h) {
    QPainterPath path;
    const int kind = random.bounded(5);
    path.moveTo(RandomPoint(random, w, h));
    if (kind == 0) {
        // A hand's stroke: many short steps.
        QPointF p = path.currentPosition();
        const int steps = 20 + random.bounded(300);
        for (int i = 0; i < steps; ++i) {
            p += QPointF(random.bounded(9) - 4 + random.generateDouble(),
                         random.bounded(9) - 4 + random.generateDouble());
            path.lineTo(p);
        }
    } else if (kind == 1) {
        // A zigzag across the picture.
        const int steps = 5 + random.bounded(40);
        for (int i = 1; i <= steps; ++i)
            path.lineTo(w * double(i) / steps, random.bounded(h));
    } else if (kind == 2) {
        const int curves = 1 + random.bounded(6);
        for (int i = 0; i < curves; ++i)
            path.cubicTo(RandomPoint(random, w, h), RandomPoint(random, w, h), RandomPoint(random, w, h));
    } else if (kind == 3) {
        path = QPainterPath();
        path.addEllipse(
            QRectF(RandomPoint(random, w, h), QSizeF(random.bounded(200) + 1, random.bounded(150) + 1)));
        path.addRoundedRect(
            QRectF(RandomPoint(random, w, h), QSizeF(random.bounded(200) + 2, random.bounded(150) + 2)), 8,
            8);
    } else {
        const int points = 3 + random.bounded(8);
        for (int i = 0; i < points; ++i)
            path.lineTo(RandomPoint(random, w, h));
        if (random.bounded(2))
            path.closeSubpath();
        path.moveTo(RandomPoint(random, w, h));
        path.lineTo(RandomPoint(random, w, h));
    }
    if (random.bounded(4) == 0)
        path.setFillRule(Qt::WindingFill);
    return path;
}

// Draws random strokes and fills both ways; returns how many were drawn directly.
int CompareRandomOutlines(quint32 seed, int rounds) {
    QRandomGenerator random(seed);
    int direct = 0;
    for (int round = 0; round < rounds; ++round) {
        const int w = 60 + random.bounded(400);
        const int h = 40 + random.bounded(300);
        QImage expected = MakeDrawingImage(w, h);
        expected.fill(QColor(random.bounded(256), random.bounded(256), random.bounded(256),
                             random.bounded(2) ? 255 : 90));
        QImage drawn = expected.copy();
        const QPainterPath path = RandomPath(random, w, h);
        const bool stroke = random.bounded(3) != 0;
        QPen pen(RandomColour(random), 1.2 + random.bounded(40.0));
        const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
        const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin, Qt::SvgMiterJoin};
        pen.setCapStyle(caps[random.bounded(3)]);
        pen.setJoinStyle(joins[random.bounded(4)]);
        pen.setMiterLimit(random.bounded(2) ? 10.0 : 1.0 + random.bounded(4.0));
        const QColor fill = RandomColour(random);
        const QPointF shift = random.bounded(2)
                                  ? QPointF(random.bounded(30) - 10, random.bounded(30) - 10)
                                  : QPointF(random.generateDouble() * 20, random.generateDouble() * 20);
        const bool clipped = random.bounded(3) == 0;
        const QRect clip(random.bounded(w / 2), random.bounded(h / 2), random.bounded(w / 2) + 1,
                         random.bounded(h / 2) + 1);
        const auto prepare = [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            if (clipped)
                p.setClipRect(clip);
            p.translate(shift);
        };
        {
            QPainter p(&expected);
            prepare(p);
            if (stroke)
                p.strokePath(path, pen);
            else
                p.fillPath(path, fill);
        }
        bool done = false;
        {
            QPainter p(&drawn);
            prepare(p);
            done = stroke ? StrokePathDirect(p, path, pen) : FillPathDirect(p, path, fill);
            if (!done) {
                if (stroke)
                    p.strokePath(path, pen);
                else
                    p.fillPath(path, fill);
            }
        }
        direct += done ? 1 : 0;
        if (drawn != expected) {
            ADD_FAILURE() << "round " << round << (stroke ? " stroke" : " fill")
                          << (done ? " drawn directly" : "") << " width " << pen.widthF() << " cap "
                          << pen.capStyle() << " join " << pen.joinStyle() << " shift " << shift.x() << ","
                          << shift.y() << (clipped ? " clipped" : "");
            return direct;
        }
    }
    return direct;
}

} // namespace

TEST(OutlineFill, MatchesThePaintersOwnStrokesAndFillsPixelForPixel) {
    // Fractional shifts under a clip are left to the painter; most of the rest is drawn directly.
    EXPECT_GT(CompareRandomOutlines(20261213, 1500), 1000);
}

// The engine hands large fills to the shared pool in pieces from other threads, and fills them in
// one piece on the pool's own: the same pixels either way.
TEST(OutlineFill, MatchesThePaintersOwnOnThePoolsThreads) {
    int direct = 0;
    QThreadPool::globalInstance()->start([&direct] { direct = CompareRandomOutlines(77, 400); });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_GT(direct, 250);
}

TEST(OutlineFill, LeavesWhatItDoesNotReproduceToThePainter) {
    QImage image = MakeDrawingImage(40, 40);
    QPainterPath path;
    path.moveTo(2, 2);
    path.lineTo(30, 35);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    EXPECT_TRUE(StrokePathDirect(p, path, QPen(Qt::red, 3)));
    EXPECT_FALSE(StrokePathDirect(p, path, QPen(Qt::red, 1))); // thin pens have their own rasterizer
    EXPECT_FALSE(StrokePathDirect(p, path, QPen(QBrush(Qt::red), 3, Qt::DashLine)));
    QPen cosmetic(Qt::red, 3);
    cosmetic.setCosmetic(true);
    EXPECT_FALSE(StrokePathDirect(p, path, cosmetic));
    p.scale(2, 2);
    EXPECT_FALSE(StrokePathDirect(p, path, QPen(Qt::red, 3)));
    p.resetTransform();
    p.setOpacity(0.5);
    EXPECT_FALSE(FillPathDirect(p, path, Qt::red));
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing, false);
    EXPECT_FALSE(FillPathDirect(p, path, Qt::red));
}

// Tile outlines are given to the stroker as paths: an ellipse's as addEllipse makes it, a polygon's
// closed by a line back to its first corner. Drawn directly, they match drawEllipse and
// drawPolygon with the same pen.
TEST(OutlineFill, EllipseAndPolygonPathsMatchThePaintersOwnShapes) {
    QRandomGenerator random(31337);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QImage expected = MakeDrawingImage(200, 150);
        expected.fill(QColor(30, 160, 90));
        QImage drawn = expected.copy();
        const QRectF box(random.bounded(40) + (round % 2 ? 0.5 : 0.0), random.bounded(40),
                         20 + random.bounded(150), 10 + random.bounded(100));
        const QPen pen(RandomColour(random), 2 + random.bounded(6));
        const bool ellipse = round % 3 != 0;
        const QPolygonF diamond({QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                                 QPointF(box.center().x(), box.bottom()),
                                 QPointF(box.left(), box.center().y())});
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            if (ellipse)
                p.drawEllipse(box);
            else
                p.drawPolygon(diamond);
        }
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath path;
            if (ellipse) {
                path.addEllipse(box);
            } else {
                path.moveTo(diamond[0]);
                for (qsizetype i = 1; i < diamond.size(); ++i)
                    path.lineTo(diamond[i]);
                path.lineTo(diamond[0]);
            }
            ASSERT_TRUE(StrokePathDirect(p, path, pen));
        }
        ASSERT_EQ(drawn, expected);
    }
}
