#include "platform/drawing/Gradients.h"
#include "platform/drawing/LinearFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString OutputFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/test-output/drawing";
    QDir().mkpath(folder);
    return folder;
}

QImage Canvas(int w, int h, const QColor& fill = QColor(0, 255, 0)) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

bool Near(const QColor& a, const QColor& b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

} // namespace

TEST(DrawingBlend, BellShape) {
    const GradientBlend centred = BellShapeBlend(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(centred.FactorAt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(centred.FactorAt(0.5f), 1.0f);
    EXPECT_NEAR(centred.FactorAt(1.0f), 0.0f, 1e-6);
    EXPECT_NEAR(centred.FactorAt(0.25f), 0.5f, 0.01f); // the middle of each slope is half way
    for (float p = 0.0f; p < 0.49f; p += 0.01f) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(centred.FactorAt(p), centred.FactorAt(1.0f - p), 1e-5);
        EXPECT_LE(centred.FactorAt(p), centred.FactorAt(p + 0.01f) + 1e-6);
    }
    // Slow at the ends, steep in the middle of the slope.
    EXPECT_LT(centred.FactorAt(0.05f), 0.1f);

    const GradientBlend rising = BellShapeBlend(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(rising.FactorAt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(rising.FactorAt(1.0f), 1.0f);

    const GradientBlend half = BellShapeBlend(0.3f, 0.5f);
    EXPECT_FLOAT_EQ(half.FactorAt(0.3f), 0.5f);
    EXPECT_TRUE(GradientBlend().IsEmpty());
    EXPECT_FLOAT_EQ(GradientBlend().FactorAt(0.25f), 0.25f);
}

TEST(DrawingLinearGradient, AnglesAndModes) {
    const QColor dark(20, 20, 20), light(220, 220, 220);
    struct Case {
        float angle;
        QPoint startPixel, endPixel;
    };
    // 100 x 50: the start colour at the corner the direction comes from.
    const Case cases[] = {
        {0.0f, {0, 25}, {99, 25}},
        {90.0f, {50, 0}, {50, 49}},
        {180.0f, {99, 25}, {0, 25}},
        {270.0f, {50, 49}, {50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        QImage image = Canvas(100, 50);
        QPainter(&image).fillRect(QRectF(0, 0, 100, 50),
                                  MakeLinearGradient(QRectF(0, 0, 100, 50), dark, light, c.angle));
        EXPECT_TRUE(Near(At(image, c.startPixel.x(), c.startPixel.y()), dark, 6));
        EXPECT_TRUE(Near(At(image, c.endPixel.x(), c.endPixel.y()), light, 6));
    }
    // 260 degrees points up and a little left: the end colour at the top.
    QImage tile = Canvas(60, 60);
    QPainter(&tile).fillRect(QRectF(0, 0, 60, 60),
                             MakeLinearGradient(QRectF(0, 0, 60, 60), dark, light, 260.0f));
    EXPECT_GT(At(tile, 30, 2).red(), At(tile, 30, 57).red() + 100);

    QImage vertical = Canvas(40, 100);
    QPainter(&vertical).fillRect(QRectF(0, 0, 40, 100), MakeLinearGradient(QRectF(0, 0, 40, 100), dark, light,
                                                                           LinearGradientMode::Vertical));
    EXPECT_TRUE(Near(At(vertical, 5, 0), dark, 6));
    EXPECT_TRUE(Near(At(vertical, 35, 0), dark, 6)); // rows are uniform
    EXPECT_TRUE(Near(At(vertical, 20, 99), light, 6));
}

TEST(DrawingLinearGradient, BellBlendDarkSidesLightMiddle) {
    const QColor dark(40, 40, 40), light(240, 240, 240);
    QImage image = Canvas(200, 20);
    QPainter(&image).fillRect(QRectF(0, 0, 200, 20),
                              MakeLinearGradient(QRectF(0, 0, 200, 20), dark, light,
                                                 LinearGradientMode::Horizontal, BellShapeBlend(0.5f, 1.0f)));
    image.save(OutputFolder() + "/bell.png");
    EXPECT_TRUE(Near(At(image, 0, 10), dark, 6));
    EXPECT_TRUE(Near(At(image, 199, 10), dark, 6));
    EXPECT_TRUE(Near(At(image, 100, 10), light, 6));
    EXPECT_TRUE(Near(At(image, 50, 10), At(image, 149, 10), 3));
}

TEST(DrawingPathGradient, CornerColoursAndCentre) {
    // A soft-bevel corner: three corners light, one the fill, centre light.
    const QColor light(250, 250, 250), fill(100, 100, 200), dark(10, 10, 60);
    PathGradient g;
    g.boundary = QPolygonF({QPointF(10, 10), QPointF(50, 10), QPointF(50, 50), QPointF(10, 50)});
    g.surroundColours = {fill, dark, light, dark};
    g.centre = PathCentre(g.boundary);
    g.centreColour = QColor(128, 128, 128);
    QImage image = Canvas(60, 60);
    {
        QPainter p(&image);
        FillPathGradient(p, g);
    }
    image.save(OutputFolder() + "/path-square.png");
    EXPECT_EQ(g.centre, QPointF(30, 30));
    EXPECT_TRUE(Near(At(image, 30, 30), QColor(128, 128, 128), 8));
    EXPECT_TRUE(Near(At(image, 10, 10), fill, 12));
    EXPECT_TRUE(Near(At(image, 49, 10), dark, 12));
    EXPECT_TRUE(Near(At(image, 49, 49), light, 12));
    // Half way along the top edge: the mix of its two corners.
    EXPECT_TRUE(Near(At(image, 30, 10), MixColours(fill, dark, 0.5f), 12));
    // Nothing outside the polygon.
    EXPECT_EQ(At(image, 9, 30), QColor(0, 255, 0));
    EXPECT_EQ(At(image, 51, 30), QColor(0, 255, 0));
    EXPECT_EQ(At(image, 30, 51), QColor(0, 255, 0));
}

TEST(DrawingPathGradient, RadialWithBlendAndLargeCircle) {
    // One surround colour on a circle: a radial gradient from the rim to the centre.
    const QColor rim(250, 250, 250), centre(0, 0, 0);
    PathGradient g;
    QPainterPath circle;
    circle.addEllipse(QPointF(50, 50), 40, 40);
    g.boundary = circle.toFillPolygon();
    g.surroundColours = {rim};
    g.centre = QPointF(50, 50);
    g.centreColour = centre;
    QImage image = Canvas(100, 100);
    {
        QPainter p(&image);
        FillPathGradient(p, g);
    }
    image.save(OutputFolder() + "/path-radial.png");
    EXPECT_TRUE(Near(At(image, 50, 50), centre, 10));
    EXPECT_TRUE(Near(At(image, 70, 50), QColor(125, 125, 125), 10)); // half way out
    EXPECT_TRUE(Near(At(image, 50, 30), At(image, 30, 50), 4));
    EXPECT_EQ(At(image, 5, 5), QColor(0, 255, 0));

    // With a bell blend of focus 1 the colour stays near the rim's longer.
    g.blend = BellShapeBlend(1.0f, 1.0f);
    QImage bell = Canvas(100, 100);
    {
        QPainter p(&bell);
        FillPathGradient(p, g);
    }
    EXPECT_GT(At(bell, 80, 50).red(), At(image, 80, 50).red());
    EXPECT_TRUE(Near(At(bell, 50, 50), centre, 10));

    // A circle far larger than the target: only the visible part is computed.
    PathGradient big;
    QPainterPath huge;
    huge.addEllipse(QPointF(400, 300), 1200, 1200);
    big.boundary = huge.toFillPolygon();
    big.surroundColours = {rim};
    big.centre = QPointF(400, 300);
    big.centreColour = centre;
    QImage wall = Canvas(800, 600);
    {
        QPainter p(&wall);
        FillPathGradient(p, big);
    }
    EXPECT_TRUE(Near(At(wall, 400, 300), centre, 6));
    EXPECT_LT(At(wall, 0, 0).red(), At(wall, 799, 599).red() + 6);
    EXPECT_GT(At(wall, 0, 0).red(), 80);
}

// Tile-sized gradient fills are painted with a ramp of the gradient's colours; they must match the
// painter's own gradient brush within 2 of 255 a channel, paint nothing outside the shape, and
// come out the same on another thread. Cases: rectangles and paths (ellipses, diamonds, rounded
// corners), the tiles' angles and the bevels' short bell-blended sides, translucent colours,
// shifted and scaled painters, and areas too large for a ramp, which are the brush's own.
TEST(DrawingLinearGradient, RampFillsMatchTheGradientBrush) {
    struct Case {
        QRectF area;
        float angle;
        bool bell;
        bool path;
        QColor from, to;
        QTransform world;
    };
    const QColor blue(40, 90, 160), pale(250, 240, 120), clear(200, 30, 30, 90);
    const Case cases[] = {
        {QRectF(10, 12, 300, 200), 260, false, false, blue, pale, {}},
        {QRectF(10, 12, 300, 200), 260, false, true, blue, pale, {}},
        {QRectF(3, 5, 4, 180), 180, true, false, blue, pale, {}},
        {QRectF(20, 40, 250, 8), 270, true, false, pale, Qt::black, {}},
        {QRectF(0, 0, 320, 216), 90, true, true, Qt::white, Qt::black, {}},
        {QRectF(5.5, 7.25, 150, 90), 37, false, true, clear, pale, QTransform::fromTranslate(13, 9)},
        {QRectF(5, 7, 150, 90), 260, false, true, blue, clear, QTransform::fromScale(1.75, 1.5)},
        {QRectF(0, 0, 319, 239), 0, false, false, Qt::red, Qt::blue, {}},
        {QRectF(-200, -100, 900, 700), 45, false, false, blue, pale, {}}, // page-sized
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        const QLinearGradient gradient = MakeLinearGradient(c.area, c.from, c.to, c.angle,
                                                            c.bell ? BellShapeBlend(1, 1) : GradientBlend{});
        QPainterPath shape;
        if (round % 3 == 0)
            shape.addEllipse(c.area);
        else if (round % 3 == 1)
            shape.addRoundedRect(c.area, 20, 12);
        else
            shape.addPolygon(QPolygonF({QPointF(c.area.center().x(), c.area.top()),
                                        QPointF(c.area.right(), c.area.center().y()),
                                        QPointF(c.area.center().x(), c.area.bottom()),
                                        QPointF(c.area.left(), c.area.center().y())}));
        const auto draw = [&](bool plain) {
            SetPlainGradientFills(plain);
            QImage image = Canvas(360, 260, QColor(10, 200, 30));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setWorldTransform(c.world);
            if (c.path)
                FillPathWithGradient(p, shape, gradient);
            else
                FillRectWithGradient(p, c.area, gradient);
            p.end();
            SetPlainGradientFills(false);
            return image;
        };
        const QImage brush = draw(true);
        const QImage ramp = draw(false);
        int largest = 0;
        for (int y = 0; y < brush.height(); ++y)
            for (int x = 0; x < brush.width(); ++x) {
                const QRgb a = brush.pixel(x, y), b = ramp.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(largest, 2);
        QImage elsewhere;
        std::thread([&] { elsewhere = draw(false); }).join();
        EXPECT_EQ(elsewhere, ramp);
        ++round;
    }
}
