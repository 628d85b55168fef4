// Gradient fills drawn straight into a picture must match the painter's own, pixel for pixel, for
// every shape, gradient and position they take on; the rest must be left to the painter.

#include "platform/drawing/Fonts.h"
#include "platform/drawing/GradientFill.h"
#include "platform/drawing/Gradients.h"

#include <QPainterPath>
#include <QRandomGenerator>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

QColor RandomColour(QRandomGenerator& random, bool opaque) {
    return QColor(random.bounded(256), random.bounded(256), random.bounded(256),
                  opaque ? 255 : random.bounded(256));
}

QLinearGradient RandomGradient(QRandomGenerator& random, const QRectF& area) {
    const QColor from = RandomColour(random, random.bounded(4) != 0);
    const QColor to = RandomColour(random, random.bounded(4) != 0);
    const float angles[] = {0, 90, 180, 270, 260, 45, 13.5f};
    const float angle = angles[random.bounded(7)];
    QLinearGradient g = random.bounded(2) ? MakeLinearGradient(area, from, to, angle, BellShapeBlend(1, 1))
                                          : MakeLinearGradient(area, from, to, angle);
    const QGradient::Spread spreads[] = {QGradient::PadSpread, QGradient::RepeatSpread,
                                         QGradient::ReflectSpread};
    if (random.bounded(4) == 0) {
        // A gradient shorter than the shape, so that its spread shows.
        g.setFinalStop(g.start() + (g.finalStop() - g.start()) / 3);
        g.setSpread(spreads[random.bounded(3)]);
    }
    if (random.bounded(5) == 0)
        g.setInterpolationMode(QGradient::ComponentInterpolation);
    return g;
}

QPainterPath RandomOutline(QRandomGenerator& random, const QRectF& r) {
    QPainterPath path;
    switch (random.bounded(4)) {
    case 0:
        path.addRoundedRect(r, r.width() / 4, r.height() / 4);
        break;
    case 1:
        path.addEllipse(r);
        break;
    case 2:
        path.addPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                   QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        path.closeSubpath();
        break;
    default:
        path.addRect(r.adjusted(0.3, 0.6, -0.2, -0.45));
        break;
    }
    return path;
}

struct Case {
    QImage background;
    QTransform shift;
    bool antialiased = true;
};

Case RandomCase(QRandomGenerator& random, int w, int h) {
    Case c;
    c.background = MakeDrawingImage(w, h);
    c.background.fill(RandomColour(random, random.bounded(2) != 0));
    QPainter p(&c.background);
    p.fillRect(QRect(w / 3, 0, w / 3, h), RandomColour(random, false));
    p.end();
    const bool whole = random.bounded(3) != 0;
    c.shift = QTransform::fromTranslate(whole ? random.bounded(-8, 9) : random.bounded(80) / 8.0,
                                        whole ? random.bounded(-8, 9) : random.bounded(80) / 8.0);
    c.antialiased = random.bounded(5) != 0;
    return c;
}

} // namespace

// Random shapes, gradients, backgrounds and painter positions, each filled by the painter and
// directly; answers how many were drawn directly.
static int CompareRandomFills(quint32 seed, int rounds) {
    QRandomGenerator random(seed);
    int direct = 0;
    for (int round = 0; round < rounds; ++round) {
        const int w = 20 + random.bounded(120);
        // Now and then taller than the engine's batches of rows.
        const int h = random.bounded(8) == 0 ? 260 + random.bounded(300) : 12 + random.bounded(110);
        const Case c = RandomCase(random, w, h);
        const bool rect = random.bounded(2) == 0;
        const QRectF area = rect ? QRectF(random.bounded(-5, w / 2), random.bounded(-5, h / 2),
                                          random.bounded(1, w), random.bounded(1, h))
                                 : QRectF(random.bounded(-5, w / 2) + random.bounded(4) / 4.0,
                                          random.bounded(-5, h / 2) + random.bounded(4) / 4.0,
                                          random.bounded(3, w), random.bounded(3, h));
        const QLinearGradient gradient = RandomGradient(random, area);
        const QPainterPath outline = RandomOutline(random, area);

        QImage expected = c.background.copy();
        QImage actual = c.background.copy();
        bool tookIt = false;
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, c.antialiased);
            p.setTransform(c.shift);
            if (rect)
                p.fillRect(area, gradient);
            else
                p.fillPath(outline, gradient);
        }
        {
            QPainter p(&actual);
            p.setRenderHint(QPainter::Antialiasing, c.antialiased);
            p.setTransform(c.shift);
            if (rect) {
                tookIt = FillGradientDirect(p, gradient, GradientShape::Rect, area,
                                            [&](QPainter& q, const QBrush& b) { q.fillRect(area, b); });
                if (!tookIt)
                    p.fillRect(area, gradient);
            } else if (round % 2) {
                // Its coverage learnt from the shape drawn on a picture.
                tookIt = FillGradientDirect(p, gradient, GradientShape::Path, outline.controlPointRect(),
                                            [&](QPainter& q, const QBrush& b) { q.fillPath(outline, b); });
                if (!tookIt)
                    p.fillPath(outline, gradient);
            } else {
                // Its coverage from the outline rasterizer.
                tookIt = FillGradientDirect(p, gradient, outline);
                if (!tookIt)
                    p.fillPath(outline, gradient);
            }
        }
        direct += tookIt ? 1 : 0;
        EXPECT_EQ(actual, expected) << "round " << round << (rect ? " rect " : " outline ") << area.x() << ","
                                    << area.y() << " " << area.width() << "x" << area.height() << " shift "
                                    << c.shift.dx() << "," << c.shift.dy() << " aa " << c.antialiased;
        if (actual != expected)
            break;
    }
    return direct;
}

TEST(GradientFill, MatchesThePaintersOwnFillPixelForPixel) {
    // Most cases are drawn directly: the comparison is about them.
    EXPECT_GT(CompareRandomFills(20261212, 2000), 1200);
}

// On the shared pool's threads, where tiles are drawn, the engine does not cut large fills into
// pieces for other threads.
TEST(GradientFill, MatchesThePaintersOwnFillOnThePoolsThreads) {
    int direct = 0;
    QThreadPool::globalInstance()->start([&direct] { direct = CompareRandomFills(1213, 2000); });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_GT(direct, 1200);
}

TEST(GradientFill, LeavesClippedOrScaledPaintersToThePainter) {
    QImage image = MakeDrawingImage(40, 40);
    const QRectF area(0, 0, 20, 20);
    const QLinearGradient gradient = MakeLinearGradient(area, Qt::red, Qt::blue, 0.0f);
    const auto fill = [&](QPainter& q, const QBrush& b) { q.fillRect(area, b); };
    QPainter p(&image);
    p.setClipRect(QRect(0, 0, 10, 10));
    EXPECT_FALSE(FillGradientDirect(p, gradient, GradientShape::Rect, area, fill));
    p.setClipping(false);
    p.scale(2, 2);
    EXPECT_FALSE(FillGradientDirect(p, gradient, GradientShape::Rect, area, fill));
    p.resetTransform();
    p.setOpacity(0.5);
    EXPECT_FALSE(FillGradientDirect(p, gradient, GradientShape::Rect, area, fill));
    p.setOpacity(1);
    EXPECT_TRUE(FillGradientDirect(p, gradient, GradientShape::Rect, area, fill));
}

// A page-sized fill on the application's thread is shared out by rows over other threads, each row
// as in one piece: the same pixels as the painter's own fill, whatever order the rows come in.
TEST(GradientFill, APageSharedOutByRowsMatchesThePaintersOwnFill) {
    std::atomic<int> shared{0};
    SetGradientFillSplitter([&shared](int jobs, const std::function<void(int)>& job) {
        std::vector<std::thread> threads;
        for (int i = jobs - 1; i >= 0; --i)
            threads.emplace_back([&job, i] { job(i); });
        for (std::thread& t : threads)
            t.join();
        ++shared;
    });
    QRandomGenerator random(4242);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const QRectF area(round % 3, round % 5, 1000 - round * 7, 700 - round * 3);
        const QLinearGradient gradient = RandomGradient(random, area);
        QImage expected = MakeDrawingImage(1010, 710);
        expected.fill(QColor(10, 200, 90, round % 2 ? 255 : 100));
        QImage direct = expected.copy();
        {
            QPainter p(&expected);
            p.fillRect(area, gradient);
        }
        {
            QPainter p(&direct);
            FillRectWithGradient(p, area, gradient);
        }
        ASSERT_EQ(direct, expected);
    }
    SetGradientFillSplitter({});
    EXPECT_GT(shared.load(), 30); // the fills that the painter would not leave to the engine
}
