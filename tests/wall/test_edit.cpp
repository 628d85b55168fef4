// Mouse editing of drawing objects: handle hit tests, resizing, rotating and moving of each kind,
// the selection frames and the selected tile's frame.

#include "test_sketch_support.h"

#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchEdit.h"
#include "wall/SketchObject.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr float kPi = 3.14159265f;

// A layer shown at (100, 50) so that view and layer coordinates differ.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override { layer.SetRect(CRect(100, 50, 500, 350)); }
    // View coordinates of a layer point.
    static int VX(float x) { return 100 + int(x); }
    static int VY(float y) { return 50 + int(y); }

    // A box from (x0, y0) to (x1, y1) in layer coordinates.
    template <class T> T* AddBox(float x0, float y0, float x1, float y1) {
        auto obj = std::make_unique<T>(&layer, x0, y0);
        obj->Resize(x1, y1);
        return static_cast<T*>(layer.AddObject(std::move(obj)));
    }
    CSketchPen* AddStroke(std::initializer_list<Gdiplus::PointF> pts) {
        auto it = pts.begin();
        auto stroke = std::make_unique<CSketchPen>(&layer, it->X, it->Y);
        for (++it; it != pts.end(); ++it)
            stroke->AddPoint(it->X, it->Y);
        stroke->RecalcBounds();
        return static_cast<CSketchPen*>(layer.AddObject(std::move(stroke)));
    }
    // Draws the object's frame with handles, which fills the handle table.
    void DrawFrameOf(CSketchObject* obj) {
        QImage canvas = WhiteCanvas(400, 300);
        QPainter g(&canvas);
        layer.DrawSelectionOf(&g, *layer.GetRect(), obj, true);
    }
    QString Status() const { return edits.LastText(); }

    TestSketchHost hosts;
    TestSketchEditHost edits;
    CSketchArea layer;
};

TEST_F(EditTest, DraggingTheRightHandleScalesAboutTheLeftEdgeAndRefusesToCrossIt) {
    CSketchRect* box = AddBox<CSketchRect>(10, 10, 110, 60);
    box->BeginDrag(VX(110), VY(35));
    ASSERT_EQ(box->MouseEdit(HandleRight, VX(160), VY(35)), 1);
    EXPECT_FLOAT_EQ(box->m_points[0].X, 10.0f);
    EXPECT_FLOAT_EQ(box->m_points[1].X, 160.0f);
    EXPECT_FLOAT_EQ(box->m_bounds.Width, 150.0f);
    EXPECT_FLOAT_EQ(box->m_bounds.Height, 50.0f);
    EXPECT_EQ(Status(), QStringLiteral("↔ 150%"));

    // Onto the left edge and beyond it: nothing changes.
    const std::vector<Gdiplus::PointF> before = box->m_points;
    for (float x : {10.0f, 10.05f, -20.0f}) {
        EXPECT_EQ(box->MouseEdit(HandleRight, VX(x), VY(35)), 0) << x;
        EXPECT_EQ(box->m_points, before) << x;
    }
}

TEST_F(EditTest, ResizeStatusTextsPerHandle) {
    const struct {
        BYTE code;
        float x, y;
        const char* text;
    } cases[] = {
        {HandleLeft, 60, 35, "↔ 50%"},
        {HandleBottom, 60, 110, "↕ 200%"},
        {HandleTop, 60, 35, "↕ 50%"},
        {HandleBottomRight, 160, 110, "↔ 150%   ↕ 200%"},
        {HandleTopRight, 60, 35, "↔ 50%   ↕ 50%"},
        {HandleBottomLeft, 60, 110, "↔ 50%   ↕ 200%"},
        {HandleTopLeft, 60, 35, "↔ 50%  ↕50%"},
    };
    for (const auto& c : cases) {
        CSketchRect* box = AddBox<CSketchRect>(10, 10, 110, 60);
        box->BeginDrag(VX(60), VY(35));
        EXPECT_EQ(box->MouseEdit(c.code, VX(c.x), VY(c.y)), 1) << int(c.code);
        EXPECT_EQ(Status(), QString::fromUtf8(c.text)) << int(c.code);
    }
}

TEST_F(EditTest, ResizingTheLeftHandleMovesTheLeftEdgeOnly) {
    CSketchRect* box = AddBox<CSketchRect>(10, 10, 110, 60);
    box->BeginDrag(VX(10), VY(35));
    ASSERT_EQ(box->MouseEdit(HandleLeft, VX(60), VY(35)), 1);
    EXPECT_FLOAT_EQ(box->m_bounds.X, 60.0f);
    EXPECT_FLOAT_EQ(box->m_bounds.Width, 50.0f);
    EXPECT_FLOAT_EQ(box->m_points[0].X, 60.0f);
    EXPECT_FLOAT_EQ(box->m_points[1].X, 110.0f);
    // The centre and the turn are left to RecalcBounds.
    EXPECT_FLOAT_EQ(box->m_centre.X, 60.0f);
}

TEST_F(EditTest, RotationHandleOfABoxReadsFromStraightUp) {
    CSketchRect* box = AddBox<CSketchRect>(10, 10, 110, 60); // centre (60, 35)
    box->BeginDrag(VX(60), VY(0));
    ASSERT_EQ(box->MouseEdit(HandleRotate, VX(200), VY(35)), 1);
    EXPECT_NEAR(box->m_rotation, kPi / 2, 1e-6);
    EXPECT_EQ(Status(), QStringLiteral(" 90°"));
    ASSERT_EQ(box->MouseEdit(HandleRotate, VX(0), VY(35)), 1);
    EXPECT_NEAR(box->m_rotation, -kPi / 2, 1e-6);
    EXPECT_EQ(Status(), QStringLiteral(" 270°"));
    // The points stay unrotated; the turn is a drawing transform.
    EXPECT_FLOAT_EQ(box->m_points[0].X, 10.0f);
}

TEST_F(EditTest, ResizingATurnedBoxUsesTheUnrotatedFrame) {
    CSketchRect* box = AddBox<CSketchRect>(10, 10, 110, 60); // centre (60, 35)
    box->m_rotation = kPi / 2;
    // Turned a quarter clockwise, the box's right side faces down: a pointer 75 below the centre
    // lies 75 right of it in the box's own frame.
    box->BeginDrag(VX(60), VY(85));
    ASSERT_EQ(box->MouseEdit(HandleRight, VX(60), VY(110)), 1);
    EXPECT_NEAR(box->m_bounds.Width, 125.0f, 1e-3);
}

TEST_F(EditTest, PenStrokeTurnsItsPointsAndReadsZeroAtRest) {
    CSketchPen* stroke = AddStroke({{50, 20}, {50, 50}, {50, 80}});
    ASSERT_NEAR(stroke->m_centre.X, 50.0f, 1e-4);
    ASSERT_NEAR(stroke->m_centre.Y, 50.0f, 1e-4);
    // A quarter turn clockwise from straight above the centre to its right.
    stroke->BeginDrag(VX(50), VY(0));
    ASSERT_EQ(stroke->MouseEdit(HandleRotate, VX(100), VY(50)), 1);
    EXPECT_EQ(Status(), QStringLiteral("90°"));
    EXPECT_NEAR(stroke->m_rotation, 0.0f, 1e-6);
    EXPECT_NEAR(stroke->m_points.front().X, 80.0f, 1e-3);
    EXPECT_NEAR(stroke->m_points.front().Y, 50.0f, 1e-3);
    EXPECT_NEAR(stroke->m_points.back().X, 20.0f, 1e-3);
    EXPECT_EQ(stroke->m_dragStart, CPoint(VX(100), VY(50)));
}

TEST_F(EditTest, StrokesStopAtTheLayerEdgeWhileBoxesMayLeave) {
    CSketchPen* stroke = AddStroke({{30, 100}, {60, 130}, {90, 100}});
    CSketchRect* box = AddBox<CSketchRect>(30, 150, 90, 200);
    stroke->BeginDrag(VX(60), VY(110));
    box->BeginDrag(VX(60), VY(110));
    ASSERT_EQ(stroke->MouseEdit(HandleMove, VX(0), VY(110)), 1);
    ASSERT_EQ(box->MouseEdit(HandleMove, VX(0), VY(110)), 1);
    EXPECT_FLOAT_EQ(stroke->m_bounds.X, 0.0f);
    EXPECT_FLOAT_EQ(box->m_bounds.X, -30.0f);
    // Pointers outside the layer change nothing.
    EXPECT_EQ(box->MouseEdit(HandleMove, 99, VY(110)), 0);
    EXPECT_EQ(box->MouseEdit(HandleMove, VX(10), 351), 0);
    EXPECT_EQ(box->MouseEdit(HandleNone, VX(10), VY(10)), 0);
}

TEST_F(EditTest, LineEndsFollowThePointerAndLevelLinesKeepTheirLevel) {
    auto* line = static_cast<CSketchLine*>(layer.AddObject(std::make_unique<CSketchLine>(&layer, 10, 10)));
    line->Resize(110, 60);
    line->BeginDrag(VX(108), VY(58));
    ASSERT_EQ(line->MouseEdit(HandleBottomRight, VX(118), VY(78)), 1);
    EXPECT_EQ(line->m_points[1], (Gdiplus::PointF{120, 80}));
    EXPECT_EQ(line->m_points[0], (Gdiplus::PointF{10, 10}));
    EXPECT_EQ(line->m_bounds, (Gdiplus::RectF{10, 10, 110, 70}));

    auto* level =
        static_cast<CSketchLevelLine*>(layer.AddObject(std::make_unique<CSketchLevelLine>(&layer, 10, 100)));
    level->Resize(110, 103); // level: the second point becomes (110, 100)
    level->BeginDrag(VX(110), VY(100));
    ASSERT_EQ(level->MouseEdit(HandleBottomRight, VX(130), VY(140)), 1);
    EXPECT_EQ(level->m_points[1], (Gdiplus::PointF{130, 100}));
    EXPECT_EQ(level->m_points[0], (Gdiplus::PointF{10, 100}));
}

TEST_F(EditTest, LineBodyHitsWithinThreePixelsOfItsLength) {
    auto* line = static_cast<CSketchLine*>(layer.AddObject(std::make_unique<CSketchLine>(&layer, 0, 100)));
    line->Resize(100, 100);
    // Distance sums 102.8 and 103.3 against a length of 100 + 3.
    EXPECT_EQ(line->HitTestHandles(VX(50), VY(112), false), HandleMove);
    EXPECT_EQ(line->HitTestHandles(VX(50), VY(113), false), HandleNone);
    DrawFrameOf(line);
    EXPECT_EQ(line->HitTestHandles(VX(0), VY(100), true), HandleTopLeft);
    EXPECT_EQ(line->HitTestHandles(VX(100), VY(100), true), HandleBottomRight);
}

TEST_F(EditTest, HandlesAreOfferedOnlyForASingleSelectionAndExcludeTheirRightAndBottomEdges) {
    CSketchRect* box = AddBox<CSketchRect>(10, 10, 110, 60);
    DrawFrameOf(box);
    // Top-left handle: the square (2, 2) .. (18, 18), right and bottom edges outside.
    EXPECT_EQ(box->HitTestHandles(VX(2), VY(2), true), HandleTopLeft);
    EXPECT_EQ(box->HitTestHandles(VX(17), VY(2), true), HandleTopLeft);
    EXPECT_EQ(box->HitTestHandles(VX(18), VY(2), true), HandleNone);
    EXPECT_EQ(box->HitTestHandles(VX(110), VY(35), true), HandleRight);
    EXPECT_EQ(box->HitTestHandles(VX(60), VY(60), true), HandleBottom);
    EXPECT_EQ(box->HitTestHandles(VX(60), VY(-22), true), HandleRotate);
    EXPECT_EQ(box->HitTestHandles(VX(40), VY(30), true), HandleMove);
    // With more than one object selected only the body counts.
    EXPECT_EQ(box->HitTestHandles(VX(110), VY(35), false), HandleNone);
    EXPECT_EQ(box->HitTestHandles(VX(105), VY(35), false), HandleMove);
    EXPECT_EQ(box->HitTestHandles(VX(60), VY(-22), false), HandleNone);
    // Handles switched off: only moving.
    box->m_handles = 0;
    EXPECT_EQ(box->HitTestHandles(VX(110), VY(35), true), HandleNone);
}

TEST_F(EditTest, GroupsScaleTheirMembersAndOfferNoHandlesWhenAMemberIsTurned) {
    CSketchRect* a = AddBox<CSketchRect>(10, 10, 60, 60);
    CSketchEllipse* b = AddBox<CSketchEllipse>(60, 60, 110, 110);
    std::vector<CSketchObject*> list{a, b};
    CSketchGroup* group = layer.Group(list);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_bounds, (Gdiplus::RectF{10, 10, 100, 100}));
    group->BeginDrag(VX(110), VY(60));
    ASSERT_EQ(group->MouseEdit(HandleRight, VX(210), VY(60)), 1);
    EXPECT_FLOAT_EQ(group->m_bounds.X, 10.0f);
    EXPECT_FLOAT_EQ(group->m_bounds.Width, 200.0f);
    EXPECT_FLOAT_EQ(b->m_points[1].X, 210.0f);
    EXPECT_FLOAT_EQ(a->m_points[1].X, 110.0f);
    EXPECT_TRUE(Status().isEmpty());

    DrawFrameOf(group);
    EXPECT_EQ(group->HitTestHandles(VX(210), VY(60), true), HandleRight);
    a->m_rotation = 0.3f;
    DrawFrameOf(group);
    EXPECT_EQ(group->HitTestHandles(VX(210), VY(60), true), HandleNone);
    EXPECT_EQ(group->HitTestHandles(VX(100), VY(60), true), HandleMove);
    group->BeginDrag(VX(100), VY(60));
    ASSERT_EQ(group->MouseEdit(HandleMove, VX(110), VY(70)), 1);
    EXPECT_FLOAT_EQ(a->m_points[0].X, 20.0f);
    EXPECT_FLOAT_EQ(group->m_centre.Y, 70.0f);
}

TEST_F(EditTest, ATurnedGroupKeepsItsFixedEdgeOnScreen) {
    CSketchRect* a = AddBox<CSketchRect>(10, 10, 110, 60);
    std::vector<CSketchObject*> list{a};
    CSketchGroup* group = layer.Group(list);
    ASSERT_NE(group, nullptr);
    group->m_rotation = kPi / 2;                    // right side faces down; the left side (fixed) faces up
    const Gdiplus::PointF centre = group->m_centre; // (60, 35)
    // The fixed edge's middle on screen: the unrotated point (10, 35) turned about the centre.
    const Gdiplus::PointF fixedBefore{centre.X, centre.Y - 50};
    group->BeginDrag(VX(60), VY(85));
    ASSERT_EQ(group->MouseEdit(HandleRight, VX(60), VY(135)), 1); // 100 right of the centre
    EXPECT_NEAR(group->m_bounds.Width, 150.0f, 1e-3);
    const float c = std::cos(group->m_rotation), s = std::sin(group->m_rotation);
    const float leftX = group->m_bounds.X - group->m_centre.X, midY = 0.0f;
    const Gdiplus::PointF fixedAfter{group->m_centre.X + c * leftX - s * midY,
                                     group->m_centre.Y + s * leftX + c * midY};
    EXPECT_NEAR(fixedAfter.X, fixedBefore.X, 1e-3);
    EXPECT_NEAR(fixedAfter.Y, fixedBefore.Y, 1e-3);
}

TEST_F(EditTest, AFlatBoxRefusesToScaleAlongItsZeroSide) {
    CSketchRect* box = AddBox<CSketchRect>(40, 10, 40, 60); // no width at all
    box->BeginDrag(VX(40), VY(60));
    EXPECT_EQ(box->MouseEdit(HandleRight, VX(80), VY(35)), 0);
    EXPECT_EQ(box->MouseEdit(HandleLeft, VX(0), VY(35)), 0);
    // A corner still scales the height.
    ASSERT_EQ(box->MouseEdit(HandleBottomRight, VX(80), VY(110)), 1);
    for (const Gdiplus::PointF& p : box->m_points) {
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
        EXPECT_FLOAT_EQ(p.X, 40.0f);
    }
    EXPECT_FLOAT_EQ(box->m_bounds.Height, 100.0f);
}

TEST_F(EditTest, TileFrameHandlesAndGrip) {
    QImage canvas = WhiteCanvas(400, 300);
    QPainter g(&canvas);
    layer.DrawFrame(&g, CRect(100, 100, 200, 180), true);
    g.end();
    EXPECT_EQ(*layer.GetRect(), CRect(100, 100, 200, 180));
    // Frame (99, 99) 101 x 81: sides centred on its edges, corners on its corners.
    const struct {
        int x, y;
        BYTE code;
    } cases[] = {
        {95, 140, HandleLeft},
        {200, 140, HandleRight},
        {150, 92, HandleTop},
        {150, 182, HandleBottom},
        {92, 92, HandleTopLeft},
        {206, 92, HandleTopRight},
        {92, 186, HandleBottomLeft},
        {206, 186, HandleBottomRight},
        {120, 95, HandleMove},
        {150, 140, HandleNone},
        {91, 131, HandleNone /* 131.5 is the side's top */},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layer.HitTestRectHandle(c.x, c.y), c.code) << c.x << "," << c.y;
    // The grip is drawn blue; the frame's edge dark grey or white.
    const QColor grip = PixelAt(canvas, 128, 100);
    EXPECT_GT(grip.blue(), grip.red() + 20);
}

TEST_F(EditTest, SelectionFrameIsDrawnTurnedWithTheBox) {
    CSketchRect* box = AddBox<CSketchRect>(100, 100, 200, 150);
    QImage plain = WhiteCanvas(400, 300);
    {
        QPainter g(&plain);
        layer.DrawSelectionOf(&g, *layer.GetRect(), box, false);
    }
    // Unturned, the frame runs along the top edge at y = 100.
    EXPECT_FALSE(Near(PixelAt(plain, 150, 100), Qt::white, 30) &&
                 Near(PixelAt(plain, 150, 101), Qt::white, 30));
    EXPECT_TRUE(Near(PixelAt(plain, 150, 80), Qt::white));
    // Turned a quarter, the top edge stands upright at x = 175 from y = 75 to 175.
    box->m_rotation = kPi / 2;
    QImage turned = WhiteCanvas(400, 300);
    {
        QPainter g(&turned);
        layer.DrawSelectionOf(&g, *layer.GetRect(), box, true);
    }
    EXPECT_TRUE(Near(PixelAt(turned, 150, 100), Qt::white));
    int ink = 0;
    for (int y = 80; y < 170; ++y)
        for (int x = 173; x <= 177; ++x)
            if (!Near(PixelAt(turned, x, y), Qt::white, 30))
                ++ink;
    EXPECT_GT(ink, 40);
    // The rotation handle lies 32 beyond the (turned) top edge: bluish.
    const QColor handle = PixelAt(turned, 207, 125);
    EXPECT_GT(handle.blue(), handle.red() + 20);
    // Nothing is drawn for an object without handles.
    box->m_handles = 0;
    QImage none = WhiteCanvas(400, 300);
    {
        QPainter g(&none);
        layer.DrawSelectionOf(&g, *layer.GetRect(), box, true);
    }
    EXPECT_EQ(InkCount(none), 0);
}

} // namespace
