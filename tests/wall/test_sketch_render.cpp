// A whole layer with every kind of object, rendered to a PNG file and checked where the drawing
// rules fix the pixels.

#include "test_sketch_support.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SketchRender, LayerWithEveryKind) {
    TestSketchHost host;
    QTemporaryDir media;
    const QString picturePath = media.filePath("green.png");
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(picturePath));

    CSketchArea layer;
    const CRect view(0, 0, 600, 400);
    layer.SetRect(view);
    auto style = [](int line, int fill, float width = 2.0f, int dash = 0, int alpha = 255) {
        CPenStyle s;
        s.m_lineColour = line;
        s.m_fillColour = fill;
        s.m_width = width;
        s.m_dashStyle = uint8_t(dash);
        s.m_alpha = uint8_t(alpha);
        return s;
    };

    // Highlighter ink under everything else, crossing the filled box below.
    host.SetHighlightStyle(style(int(RGB(255, 255, 0)), -1, 16.0f));
    auto marker = std::make_unique<CSketchHighlight>(&layer, 20.0f, 60.0f);
    marker->AddPoint(160, 60);
    marker->RecalcBounds();
    layer.AddHighlight(std::move(marker));

    // A filled, outlined box turned by a quarter turn about (80, 60): 40 wide, 100 high.
    const CPenStyle boxStyle = style(int(RGB(0, 0, 0)), int(RGB(200, 0, 0)));
    CSketchObject* box = layer.AddObject(std::make_unique<CSketchRect>(&layer, 30.0f, 40.0f));
    box->Resize(130, 80);
    box->SetStyle(&boxStyle);
    box->m_rotation = 1.5707964f;

    // A dashed ellipse, a translucent filled rounded rectangle, a line with both heads.
    CSketchObject* ellipse = layer.AddObject(std::make_unique<CSketchEllipse>(&layer, 200.0f, 20.0f));
    ellipse->Resize(300, 100);
    const CPenStyle dashed = style(int(RGB(0, 0, 255)), -1, 3.0f, 1);
    ellipse->SetStyle(&dashed);

    CSketchObject* rounded = layer.AddObject(std::make_unique<CSketchRounded>(&layer, 350.0f, 20.0f));
    rounded->Resize(550, 120);
    const CPenStyle glass = style(-1, int(RGB(0, 0, 255)), 2.0f, 0, 128);
    rounded->SetStyle(&glass);

    CSketchObject* line = layer.AddObject(std::make_unique<CSketchLine>(&layer, 200.0f, 180.0f));
    line->Resize(400, 180);
    line->SetLineEnds(1, 1);

    // A filled hexagon, a wizard tick, a pen stroke drawn with curves.
    host.SetPenStyle(style(int(RGB(0, 0, 0)), int(RGB(255, 160, 0))));
    CSketchObject* hexagon = layer.AddObject(std::make_unique<CSketchHexagon>(&layer, 420.0f, 160.0f));
    hexagon->Resize(560, 240);
    layer.AddObject(std::make_unique<CSketchTick>(&layer, 20.0f, 260.0f, 120.0f, 360.0f));
    auto stroke = std::make_unique<CSketchPen>(&layer, 150.0f, 300.0f);
    for (int i = 1; i <= 9; ++i)
        stroke->AddPoint(150.0f + 20.0f * i, i % 2 ? 260.0f : 340.0f);
    stroke->RecalcBounds();
    ASSERT_EQ(stroke->m_straight, 0);
    layer.AddObject(std::move(stroke));

    // A picture turned a little, faded to half.
    auto picture = std::make_unique<CSketchImage>(&layer);
    ASSERT_TRUE(picture->LoadImage(picturePath));
    picture->m_points = {{380, 280}, {480, 380}};
    picture->RecalcBounds();
    picture->SetTransparency(127);
    picture->m_rotation = 0.2f;
    layer.AddObject(std::move(picture));

    QImage img = WhiteCanvas(600, 400);
    {
        QPainter g(&img);
        layer.DrawHighlights(&g, view);
        layer.Draw(&g, view);
    }
    const QString outDir = QDir::current().filePath("test-output");
    QDir().mkpath(outDir);
    ASSERT_TRUE(img.save(outDir + "/sketch_layer.png"));

    // The box's fill inside its turned shape, over the highlighter ink.
    EXPECT_EQ(PixelAt(img, 80, 60), QColor(200, 0, 0));
    EXPECT_EQ(PixelAt(img, 80, 25), QColor(200, 0, 0));
    // Inside the unturned box but outside the turned one: only highlighter ink or nothing.
    EXPECT_EQ(PixelAt(img, 40, 45), QColor(255, 255, 255));
    EXPECT_EQ(PixelAt(img, 120, 75), QColor(255, 255, 255));
    EXPECT_EQ(PixelAt(img, 40, 60), QColor(255, 255, 0));
    // Nothing beyond the turned box's ends.
    EXPECT_EQ(PixelAt(img, 80, 6), QColor(255, 255, 255));
    EXPECT_EQ(PixelAt(img, 80, 114), QColor(255, 255, 255));

    // Half-transparent blue over white.
    EXPECT_TRUE(Near(PixelAt(img, 450, 70), QColor(127, 127, 255), 2));
    // The dashed ellipse's inside is not filled.
    EXPECT_EQ(PixelAt(img, 250, 60), QColor(255, 255, 255));
    // The hexagon's fill, the tick's green and the line's heads.
    EXPECT_EQ(PixelAt(img, 490, 200), QColor(255, 160, 0));
    EXPECT_TRUE(Near(PixelAt(img, 85, 295), QColor(94, 245, 94), 2)); // (20, 240, 20) at alpha 175 on white
    EXPECT_TRUE(Near(PixelAt(img, 204, 181), QColor(0, 0, 0), 60));
    // The faded picture: green at half strength over white.
    EXPECT_TRUE(Near(PixelAt(img, 430, 330), QColor(128, 228, 128), 3));
    // The stroke leaves ink along its curve.
    int strokeInk = 0;
    for (int x = 150; x < 330; ++x)
        for (int y = 250; y < 350; ++y)
            if (PixelAt(img, x, y) != QColor(255, 255, 255))
                ++strokeInk;
    EXPECT_GT(strokeInk, 300);
}

} // namespace
