// How drawing objects paint themselves, checked on rendered pixels.

#include "platform/drawing/DashPatterns.h"
#include "test_sketch_support.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Paints drawing objects onto white images in memory and compares single pixels, ink counts or
// whole images with what geometry and colour mixing predict. Styles reach an object in two ways:
// through SetStyle, or from the host's pen style, which therefore has to be set before the object
// is made. Most tests then call Render, which draws with antialiasing at an offset, so exact
// colours are expected well inside or outside a shape and a tolerance is given for ink and edges.
// Some tests look instead at computed geometry, stroke pieces or dash patterns, without painting.
constexpr float kPi = 3.1415927f;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhiteColour(255, 255, 255);

class SketchDraw : public ::testing::Test {
protected:
    TestSketchHost m_host;

    // A line colour of -1 leaves the outline out by default, so the painted area is that of the
    // shape itself, with no pen width around it.
    static CPenStyle Filled(COLORREF fill, int line = -1) {
        CPenStyle style;
        style.m_fillColour = int(fill);
        style.m_lineColour = line;
        return style;
    }

    static QImage Render(CSketchObject& obj, CPoint offset, int w = 200, int h = 200) {
        QImage img = WhiteCanvas(w, h);
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        obj.Draw(&g, offset);
        return img;
    }
};

TEST_F(SketchDraw, ArrowheadTriangles) {
    CSketchLine line(nullptr, 0, 0);
    line.BuildShape(100, 0);
    line.SetLineEnds(0, 1);
    // The head is 8 long and 4 to each side of the line. The segment stops at 96, halfway into the
    // head, so its blunt end does not show beside the tip.
    CSketchLine::Geometry geo = line.GetGeometry();
    EXPECT_TRUE(geo.startHead.empty());
    EXPECT_EQ(geo.endHead, (std::vector<Gdiplus::PointF>{{100, 0}, {92, -4}, {92, 4}}));
    EXPECT_EQ(geo.from, (Gdiplus::PointF{0, 0}));
    EXPECT_EQ(geo.to, (Gdiplus::PointF{96, 0}));

    line.SetLineEnds(1, 1);
    geo = line.GetGeometry();
    EXPECT_EQ(geo.startHead, (std::vector<Gdiplus::PointF>{{0, 0}, {8, -4}, {8, 4}}));
    EXPECT_EQ(geo.from, (Gdiplus::PointF{4, 0}));

    // Rendered: the head is filled in the pen's colour beyond the segment's own width.
    CPenStyle style;
    style.m_lineColour = int(RGB(0, 0, 255));
    line.SetStyle(&style);
    // The offset puts the tip at (150, 50) and the base at x = 142. At x = 143 the head reaches 7
    // / 8 of 4 = 3.5 to each side, so a pixel 2 below the axis is inside it.
    const QImage img = Render(line, CPoint(50, 50));
    EXPECT_TRUE(Near(PixelAt(img, 143, 52), kBlue, 40));    // inside the end head, off the segment
    EXPECT_TRUE(Near(PixelAt(img, 140, 56), kWhiteColour)); // before the head's base
    EXPECT_TRUE(Near(PixelAt(img, 100, 50), kBlue, 40));    // the segment
}

TEST_F(SketchDraw, ALineWithoutLengthDrawsNoHeads) {
    CSketchLine line(nullptr, 30, 30);
    line.SetLineEnds(1, 1);
    // With both ends on one point there is no direction to aim a head in; dividing by the length
    // would give undefined corners.
    const CSketchLine::Geometry geo = line.GetGeometry();
    EXPECT_TRUE(geo.startHead.empty());
    EXPECT_TRUE(geo.endHead.empty());
    EXPECT_EQ(geo.from, geo.to);
    const QImage img = Render(line, CPoint(0, 0), 60, 60);
    // At most the round dot of the pen, never a head of undefined size.
    EXPECT_LE(InkCount(img), 16);

    CSketchLine noPen(nullptr, 0, 0);
    noPen.BuildShape(50, 50);
    noPen.SetLineEnds(1, 1);
    // The heads are painted in the line's colour, so without a pen they must vanish with the
    // segment, although this line has a length.
    noPen.SetLineColour(-1);
    EXPECT_EQ(InkCount(Render(noPen, CPoint(0, 0), 60, 60)), 0);
}

TEST_F(SketchDraw, StrokePiecesPartitionThePoints) {
    using P = CSketchFreehand::StrokePiece;
    // The flag in a piece tells curved from straight, and the two numbers are its first and last
    // point. Neighbouring pieces share a point, so no gap opens. Curved pieces here span 3 or 6
    // steps; what is left goes to straight ends: 8 points give a curve over 0 to 6 and a line from
    // 6 to 7. Asking for straight lines gives a single piece.
    struct Case {
        int n;
        bool straight;
        std::vector<P> pieces;
    } cases[] = {
        {1, false, {}},
        {3, false, {{false, 0, 2}}},
        {4, false, {{true, 0, 3}}},
        {5, false, {{true, 0, 3}, {false, 3, 4}}},
        {6, false, {{false, 0, 1}, {true, 1, 4}, {false, 4, 5}}},
        {7, false, {{true, 0, 6}}},
        {7, true, {{false, 0, 6}}},
        {8, false, {{true, 0, 6}, {false, 6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CSketchFreehand::StrokePieces(c.n, c.straight), c.pieces);
    }
}

TEST_F(SketchDraw, RectangleFillsItsBox) {
    CSketchRect rect;
    // The corners are given from bottom right to top left, as when a box is dragged backwards.
    // Drawing has to order them first, or the width would be negative.
    rect.m_points = {{50, 40}, {10, 10}};
    rect.RecalcBounds();
    const CPenStyle style = Filled(RGB(255, 0, 0));
    rect.SetStyle(&style);
    const QImage img = Render(rect, CPoint(0, 0), 60, 60);
    EXPECT_EQ(PixelAt(img, 30, 25), kRed);
    EXPECT_EQ(PixelAt(img, 11, 11), kRed);
    EXPECT_EQ(PixelAt(img, 5, 5), kWhiteColour);
    EXPECT_EQ(PixelAt(img, 52, 42), kWhiteColour);
}

TEST_F(SketchDraw, TurnedRectangleTurnsAboutItsCentreThenMovesByTheOffset) {
    CSketchRect rect;
    rect.m_points = {{10, 20}, {50, 30}};
    rect.RecalcBounds(); // centre (30, 25)
    rect.m_rotation = kPi / 2;
    const CPenStyle style = Filled(RGB(255, 0, 0));
    rect.SetStyle(&style);
    // Turned, the box covers x from 125 to 135 and y from 55 to 95. Unturned it would cover x from
    // 110 to 150, so the white pixels at 115 and 145 prove the turn. Moving it before turning it
    // about (30, 25) would land it elsewhere.
    const QImage img = Render(rect, CPoint(100, 50));
    // A quarter turn: 10 wide and 40 high about (130, 75).
    EXPECT_EQ(PixelAt(img, 130, 58), kRed);
    EXPECT_EQ(PixelAt(img, 130, 92), kRed);
    EXPECT_EQ(PixelAt(img, 115, 75), kWhiteColour);
    EXPECT_EQ(PixelAt(img, 145, 75), kWhiteColour);
}

TEST_F(SketchDraw, EllipseRoundedAndPolygonShapes) {
    const CPenStyle style = Filled(RGB(255, 0, 0));
    CSketchEllipse ellipse;
    ellipse.m_points = {{0, 0}, {100, 50}};
    ellipse.SetStyle(&style);
    QImage img = Render(ellipse, CPoint(0, 0));
    EXPECT_EQ(PixelAt(img, 50, 25), kRed);
    EXPECT_EQ(PixelAt(img, 3, 3), kWhiteColour);

    CSketchRounded rounded;
    rounded.m_points = {{0, 0}, {200, 100}}; // radius 25
    rounded.SetStyle(&style);
    img = Render(rounded, CPoint(0, 0));
    // The corner's circle is centred on (25, 25). From there (5, 5) is about 28.3 away and outside
    // the radius of 25, while (10, 10) is about 21.2 away and inside.
    EXPECT_EQ(PixelAt(img, 5, 5), kWhiteColour);
    EXPECT_EQ(PixelAt(img, 10, 10), kRed);
    EXPECT_EQ(PixelAt(img, 30, 1), kRed);

    // The triangle gets no SetStyle call; it takes its fill from the host, so this must come
    // before it is made.
    m_host.SetPenStyle(style);
    CSketchIsoTriangle triangle(nullptr, 0, 0);
    triangle.BuildShape(100, 100);
    img = Render(triangle, CPoint(0, 0));
    EXPECT_EQ(PixelAt(img, 50, 80), kRed);
    EXPECT_EQ(PixelAt(img, 10, 20), kWhiteColour);
}

TEST_F(SketchDraw, DrawInRectMovesObjectsOnce) {
    const CPenStyle style = Filled(RGB(255, 0, 0));
    CSketchRect rect;
    rect.m_points = {{10, 10}, {30, 30}};
    rect.RecalcBounds();
    rect.SetStyle(&style);
    QImage img = WhiteCanvas(200, 200);
    {
        QPainter g(&img);
        // The box belongs at 60 to 80 in both directions. Adding the rectangle's corner twice
        // would put it at 110 to 130, which the white pixel at (120, 120) rules out.
        const CRect r(50, 50, 150, 150);
        rect.DrawInRect(&g, &r);
        EXPECT_TRUE(g.worldTransform().isIdentity());
        EXPECT_FALSE(g.hasClipping());
    }
    EXPECT_EQ(PixelAt(img, 70, 70), kRed);
    EXPECT_EQ(PixelAt(img, 120, 120), kWhiteColour);

    // A stroke lands at the same place as the box would, and is clipped to the rectangle.
    CPenStyle ink;
    ink.m_lineColour = int(RGB(0, 0, 255));
    ink.m_width = 4.0f;
    m_host.SetPenStyle(ink);
    CSketchPen stroke(nullptr, 10, 10);
    // Shifted by 50, the stroke runs at y = 60 from x = 60 to 250. The rectangle ends at 150, so
    // the pixel at 160 would be blue without clipping.
    stroke.AddPoint(200, 10);
    img = WhiteCanvas(200, 200);
    {
        QPainter g(&img);
        const CRect r(50, 50, 150, 150);
        stroke.DrawInRect(&g, &r);
    }
    EXPECT_TRUE(Near(PixelAt(img, 100, 60), kBlue, 10));
    EXPECT_EQ(PixelAt(img, 160, 60), kWhiteColour); // clipped
}

TEST_F(SketchDraw, PictureAlphaFadesThePicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath("red.png");
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    CSketchImage picture(nullptr);
    ASSERT_TRUE(picture.LoadImage(path));
    picture.m_points = {{0, 0}, {50.9f, 50.9f}}; // the box is taken in whole pixels: 50 x 50
    picture.RecalcBounds();

    QImage img = Render(picture, CPoint(0, 0), 60, 60);
    EXPECT_EQ(PixelAt(img, 25, 25), kRed);
    // The box ends before x = 50; rounding 50.9 up to 51 would colour this pixel.
    EXPECT_EQ(PixelAt(img, 50, 25), kWhiteColour);

    // Alpha is 255 - 128 = 127. Red laid over white at that strength leaves 255 - 127 = 128 in
    // green and blue.
    picture.SetTransparency(128); // alpha 127
    img = Render(picture, CPoint(0, 0), 60, 60);
    EXPECT_TRUE(Near(PixelAt(img, 25, 25), QColor(255, 128, 128), 2));

    picture.SetTransparency(255); // alpha 0: invisible
    img = Render(picture, CPoint(0, 0), 60, 60);
    EXPECT_EQ(InkCount(img), 0);

    // A released picture loads itself again when drawn.
    picture.SetTransparency(0);
    // Frees the pixels but not the knowledge of where they came from. The temporary directory
    // lives until the end of the test, so the file can still be read.
    picture.m_image.Unload();
    img = Render(picture, CPoint(0, 0), 60, 60);
    EXPECT_EQ(PixelAt(img, 25, 25), kRed);
}

TEST_F(SketchDraw, TurnedGroupMirrorsItsMembers) {
    const CPenStyle style = Filled(RGB(255, 0, 0));
    CSketchRect member;
    member.m_points = {{10, 10}, {30, 20}};
    member.RecalcBounds();
    member.SetStyle(&style);
    CSketchRect corner;
    // A box of no size. It is there to stretch the group's bounds to 10 to 90 both ways, which
    // puts the centre at (50, 50).
    corner.m_points = {{90, 90}, {90, 90}};
    corner.RecalcBounds();
    CSketchGroup group;
    group.AppendMember(&member);
    group.AppendMember(&corner);
    group.RecalcBounds();
    ASSERT_EQ(group.m_centre, (Gdiplus::PointF{50, 50}));
    // A half turn maps (x, y) to (100 - x, 100 - y), so the member moves from 10 to 30 by 10 to 20
    // to 70 to 90 by 80 to 90.
    group.m_rotation = kPi;
    const QImage img = Render(group, CPoint(0, 0), 100, 100);
    EXPECT_EQ(PixelAt(img, 80, 85), kRed);
    EXPECT_EQ(PixelAt(img, 20, 15), kWhiteColour);
}

TEST_F(SketchDraw, UngroupingKeepsTheLookOfTurnedMembers) {
    const CPenStyle style = Filled(RGB(255, 0, 0), int(RGB(0, 0, 255)));
    m_host.SetPenStyle(style);
    CSketchArea layer;
    const CRect rect(0, 0, 200, 200);
    layer.SetRect(rect);
    auto* a = layer.AddObject(std::make_unique<CSketchRect>(&layer, 40, 40));
    a->Resize(100, 70);
    a->SetStyle(&style);
    // Both members carry a turn of their own, in opposite directions, so ungrouping has to add the
    // group's turn to each: 0.6 + 0.9 = 1.5 and -0.4 + 0.9 = 0.5.
    a->m_rotation = 0.6f;
    auto* b = layer.AddObject(std::make_unique<CSketchHexagon>(&layer, 110, 100));
    b->Resize(170, 160);
    b->m_rotation = -0.4f;
    std::vector<CSketchObject*> list{a, b};
    CSketchGroup* group = layer.Group(list);
    ASSERT_NE(group, nullptr);
    group->m_rotation = 0.9f;

    // Paints into the same rectangle the layer was given, so no rescaling takes place between the
    // two pictures.
    auto render = [&] {
        QImage img = WhiteCanvas(200, 200);
        QPainter g(&img);
        layer.Draw(&g, rect);
        return img;
    };
    const QImage grouped = render();
    layer.Ungroup(group, nullptr);
    ASSERT_EQ(layer.GetObjectCount(), 2);
    const QImage ungrouped = render();
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (!Near(PixelAt(grouped, x, y), PixelAt(ungrouped, x, y), 60))
                ++differing;
    EXPECT_LT(differing, 40); // only antialiasing at the edges may differ
    // Guards the comparison: two blank pictures would show no difference either.
    EXPECT_GT(InkCount(grouped), 3000);
}

TEST_F(SketchDraw, DashPatternsScaleWithThePen) {
    EXPECT_TRUE(DashPatternFor(0).isEmpty());
    EXPECT_EQ(DashPatternFor(1), (QList<qreal>{3, 1}));
    EXPECT_EQ(DashPatternFor(2), (QList<qreal>{1, 1}));
    EXPECT_EQ(DashPatternFor(3), (QList<qreal>{3, 1, 1, 1}));
    EXPECT_EQ(DashPatternFor(4), (QList<qreal>{3, 1, 1, 1, 1, 1}));
    // A style number without a pattern falls back to an empty list, as a solid line has.
    EXPECT_TRUE(DashPatternFor(9).isEmpty());

    // A dotted line of width 4 with round ends: 4 on, 4 off; the dots keep their gaps.
    CPenStyle style;
    style.m_lineColour = int(RGB(0, 0, 255));
    style.m_width = 4.0f;
    style.m_dashStyle = 2;
    m_host.SetPenStyle(style);
    CSketchLine line(nullptr, 10, 20);
    // Qt counts dash lengths in pen widths, so {1, 1} at width 4 paints 10 to 14 and 18 to 22 and
    // leaves 14 to 18 free. Round ends on the single dots would add 2 on both sides and close the
    // gaps, so just the line's own ends may be round.
    line.BuildShape(90, 20);
    const QImage img = Render(line, CPoint(0, 0), 100, 40);
    EXPECT_TRUE(Near(PixelAt(img, 12, 20), kBlue, 10));
    EXPECT_EQ(PixelAt(img, 16, 20), kWhiteColour);
    EXPECT_TRUE(Near(PixelAt(img, 20, 20), kBlue, 10));
    EXPECT_EQ(PixelAt(img, 24, 20), kWhiteColour);
    EXPECT_TRUE(Near(PixelAt(img, 8, 20), kBlue, 60)); // the round start
}

TEST_F(SketchDraw, ArrowCapsOfAPenStroke) {
    CPenStyle style;
    style.m_lineColour = int(RGB(0, 0, 255));
    style.m_width = 4.0f;
    style.m_arrowEnd = 1;
    style.m_alpha = 128;
    m_host.SetPenStyle(style);
    CSketchPen stroke(nullptr, 10, 50);
    stroke.AddPoint(110, 50);
    const QImage img = Render(stroke, CPoint(0, 0), 130, 100);
    // The head: tip at (110, 50), base 12 back and 12 across.
    const QColor ink = PixelAt(img, 60, 50);
    // Blue at alpha 128 over white leaves 255 - 128 = 127 in red and green. A second layer of ink
    // would take that down to about 63, so overlaps are easy to tell.
    EXPECT_TRUE(Near(ink, QColor(127, 127, 255), 3));
    // 9 back from the tip the head reaches 4.5 to each side, while the line itself reaches 2, so
    // this pixel belongs to the head alone.
    EXPECT_TRUE(Near(PixelAt(img, 101, 53), ink, 3));
    EXPECT_EQ(PixelAt(img, 95, 55), kWhiteColour);
    EXPECT_EQ(PixelAt(img, 113, 50), kWhiteColour);
    // Where line and head overlap the translucent ink is laid once.
    EXPECT_TRUE(Near(PixelAt(img, 100, 50), ink, 3));
    // A round start cap.
    EXPECT_TRUE(Near(PixelAt(img, 9, 50), ink, 30));
}

// A stroke across a wide picture is drawn strip by strip; every pixel must come out as the
// stroke drawn whole with its pen makes it, sharp mitred corners, repeated points, translucent
// ink where its segments overlap, and a closed stroke's joined ends included.
TEST_F(SketchDraw, AWideStrokeLooksAsDrawnWhole) {
    struct Case {
        const char* name;
        bool highlighter;
        float width;
        uint8_t alpha;
        bool closed;
    };
    const Case cases[] = {
        {"thin pen", false, 2.0f, 255, false},
        {"wide translucent pen", false, 12.0f, 128, false},
        {"closed pen", false, 6.0f, 200, true},
        {"highlighter", true, 25.0f, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPenStyle style;
        style.m_lineColour = int(RGB(20, 90, 200));
        style.m_width = c.width;
        style.m_alpha = c.alpha;
        // Both styles are set because a pen and a highlighter stroke read different ones when they
        // are made.
        m_host.SetPenStyle(style);
        m_host.SetHighlightStyle(style);
        std::unique_ptr<CSketchFreehand> stroke;
        if (c.highlighter)
            stroke = std::make_unique<CSketchHighlight>(nullptr, 30.3f, 60.7f);
        else
            stroke = std::make_unique<CSketchPen>(nullptr, 30.3f, 60.7f);
        // Collects the same points for the reference drawing. They go through float as the
        // stroke's do, since a difference in rounding could change edge pixels.
        QPolygonF whole({QPointF(30.3f, 60.7f)});
        for (int i = 1; i < 40; ++i) {
            // Zigzags of every steepness, with a corner nearly turning back and a repeated point.
            const QPointF p(30.3 + 24.0 * i + (i % 7 == 3 ? -20.0 : 0.0), 60.7 + float((i * 37) % 200));
            // Point 11 is added twice, which gives a segment of no length and thus no direction
            // for its corner.
            for (int k = 0; k < (i == 11 ? 2 : 1); ++k) {
                stroke->AddPoint(float(p.x()), float(p.y()));
                whole.append(QPointF(float(p.x()), float(p.y())));
            }
        }
        if (c.closed) {
            stroke->AddPoint(30.3f, 60.7f);
            whole.append(QPointF(30.3f, 60.7f));
        }
        // Smaller than the picture, and the stroke runs on to about x = 966, past the right edge
        // at 955, so the strips have to respect the caller's clip.
        const QRect clip(5, 10, 950, 300);
        const auto draw = [&](const std::function<void(QPainter&)>& paint) {
            QImage img = WhiteCanvas(1000, 320);
            QPainter g(&img);
            g.setRenderHint(QPainter::Antialiasing);
            g.setClipRect(clip);
            paint(g);
            return img;
        };
        const QImage inStrips = draw([&](QPainter& g) { stroke->Draw(&g, CPoint(0, 0)); });
        const QImage asWhole = draw([&](QPainter& g) { stroke->GetPen()->DrawLines(g, whole); });
        // Comes first because two empty pictures would pass the comparison below.
        EXPECT_NE(inStrips, WhiteCanvas(1000, 320));
        // Exact equality without tolerance: a seam between strips or ink laid twice would differ
        // in at least one pixel.
        EXPECT_EQ(inStrips, asWhole);
    }
}

} // namespace
