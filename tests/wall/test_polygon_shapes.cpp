// Point layouts of the polygon shapes, marks, block arrows and level lines, and the gallery.

#include "test_sketch_support.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"

#include <gtest/gtest.h>

namespace {

using Points = std::vector<Gdiplus::PointF>;

// A fresh host is made for each test. Shapes are constructed without a host argument, yet a pen
// style set on m_host shows up in them, and CSketchHost::Instance() yields the gallery index set
// on it.
class PolygonShapes : public ::testing::Test {
protected:
    TestSketchHost m_host;
};

// Compares point by point in order, so an outline with the right corners but another starting
// corner or direction fails. The size is asserted first because the loop indexes both lists by the
// expected count. A failed ASSERT leaves only this helper, not the calling test.
void ExpectPoints(const CSketchObject& obj, const Points& expected, float tol = 1e-3f) {
    ASSERT_EQ(obj.m_points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(obj.m_points[i].X, expected[i].X, tol);
        EXPECT_NEAR(obj.m_points[i].Y, expected[i].Y, tol);
    }
}

// The slanted ends take a quarter of the width: 40 gives corners at 10 and 30, 80 gives 20 and 60.
// The side points sit at half the height. The second drag must replace the first layout rather
// than add to it.
TEST_F(PolygonShapes, HexagonFollowsTheDrag) {
    CSketchHexagon hexagon(nullptr, 0, 0);
    hexagon.BuildShape(40, 20);
    ExpectPoints(hexagon, {{10, 0}, {30, 0}, {40, 10}, {30, 20}, {10, 20}, {0, 10}});
    hexagon.BuildShape(80, 40);
    ExpectPoints(hexagon, {{20, 0}, {60, 0}, {80, 20}, {60, 40}, {20, 40}, {0, 20}});
}

TEST_F(PolygonShapes, BoxLayoutsOfEveryKind) {
    struct Case {
        std::unique_ptr<CSketchObject> obj;
        Points expected;
    };
    const float t = 30.0f; // a third of 90
    std::vector<Case> cases;
    cases.push_back(
        {std::make_unique<CSketchParallel>(nullptr, 0, 0), {{25, 0}, {100, 0}, {75, 100}, {0, 100}}});
    cases.push_back(
        {std::make_unique<CSketchTrapezium>(nullptr, 0, 0), {{25, 0}, {75, 0}, {100, 100}, {0, 100}}});
    // Runs top, left, bottom, right, the opposite way round to the parallelogram and trapezium
    // above.
    cases.push_back(
        {std::make_unique<CSketchDiamond>(nullptr, 0, 0), {{50, 0}, {0, 50}, {50, 100}, {100, 50}}});
    cases.push_back({std::make_unique<CSketchIsoTriangle>(nullptr, 0, 0), {{0, 100}, {50, 0}, {100, 100}}});
    // A regular octagon: the cut corner is 100 * (1 - 1/sqrt 2) = 29.289, which leaves straight
    // sides of 41.42, as long as the slanted ones.
    cases.push_back({std::make_unique<CSketchOctagon>(nullptr, 0, 0),
                     {{29.289322f, 0},
                      {70.710678f, 0},
                      {100, 29.289322f},
                      {100, 70.710678f},
                      {70.710678f, 100},
                      {29.289322f, 100},
                      {0, 70.710678f},
                      {0, 29.289322f}}});
    // A regular pentagon stretched to fill the box, hence shoulders at 38.2 per cent of the height
    // and a base from 19.1 to 80.9.
    cases.push_back({std::make_unique<CSketchPentagon>(nullptr, 0, 0),
                     {{50, 0}, {100, 38.196601f}, {80.901699f, 100}, {19.098301f, 100}, {0, 38.196601f}}});
    cases.push_back({std::make_unique<CSketchTick>(nullptr, 0, 0),
                     {{0, 56}, {20, 45}, {34, 66}, {74, 0}, {100, 20}, {35, 100}}});
    cases.push_back({std::make_unique<CSketchDiagonalCross>(nullptr, 0, 0),
                     {{2.7f, 15.6f},
                      {24, 2.6f},
                      {50.7f, 32.5f},
                      {80, 0},
                      {100, 18.2f},
                      {66.7f, 50.6f},
                      {98.7f, 79.2f},
                      {81.3f, 100},
                      {49.3f, 64.9f},
                      {17.3f, 97.4f},
                      {0, 71.4f},
                      {32, 48.1f}}});
    for (Case& c : cases) {
        SCOPED_TRACE(int(c.obj->GetTypeCode()));
        // With a box of 100 by 100 the expected coordinates read as percentages of the width and
        // height.
        c.obj->BuildShape(100, 100);
        ExpectPoints(*c.obj, c.expected);
    }
    // Tested apart from the others because a box of 90 makes the thirds whole numbers: arms from
    // 30 to 60.
    CSketchCross cross(nullptr, 0, 0);
    cross.BuildShape(90, 90);
    ExpectPoints(cross, {{t, 0},
                         {2 * t, 0},
                         {2 * t, t},
                         {90, t},
                         {90, 2 * t},
                         {2 * t, 2 * t},
                         {2 * t, 90},
                         {t, 90},
                         {t, 2 * t},
                         {0, 2 * t},
                         {0, t},
                         {t, t}});
}

TEST_F(PolygonShapes, DraggingBackMirrorsAndKeepsTheFixedCorner) {
    CSketchPentagon pentagon(nullptr, 0, 0);
    // The box now spans -100..0 both ways. The apex stays level with the start at Y = 0 and the
    // base goes to -100, so the shape is turned upside down instead of being moved upright into
    // the box.
    pentagon.BuildShape(-100, -100);
    EXPECT_NEAR(pentagon.m_points[0].X, -50, 1e-4);
    EXPECT_NEAR(pentagon.m_points[0].Y, 0, 1e-4);
    EXPECT_NEAR(pentagon.m_points[2].Y, -100, 1e-4);
    EXPECT_NEAR(pentagon.m_points[3].Y, -100, 1e-4);

    CSketchTick tick(nullptr, 0, 0);
    tick.BuildShape(100, 100);
    // Twice the drag doubles each coordinate of the layout for 100, for example {20, 45} becomes
    // {40, 90}.
    tick.BuildShape(200, 200);
    ExpectPoints(tick, {{0, 112}, {40, 90}, {68, 132}, {148, 0}, {200, 40}, {70, 200}});

    CSketchRightTriangle triangle(nullptr, 5, 5);
    triangle.BuildShape(50, 40);
    // Shrinking the drag keeps the start {5, 5} as first point. The right angle lies straight
    // below it, at the start's X and the drag's Y.
    triangle.BuildShape(20, 10);
    ExpectPoints(triangle, {{5, 5}, {5, 10}, {20, 10}});

    // A drag of zero size leaves every point on the start.
    CSketchOctagon octagon(nullptr, 7, 8);
    octagon.BuildShape(7, 8);
    for (const Gdiplus::PointF& p : octagon.m_points)
        EXPECT_EQ(p, (Gdiplus::PointF{7, 8}));
}

// All four arrows list their points alike: two tail corners, neck and barb on one side, the tip at
// index 4, then barb and neck on the other side. The shaft fills the middle third of the
// thickness, and the head here is 20 long, two thirds of the shorter box side of 30.
TEST_F(PolygonShapes, BlockArrowsPointTheirWayWhicheverWayTheyAreDragged) {
    CSketchRightArrow right(nullptr, 100, 50);
    right.BuildShape(40, 80);
    // Spans 40..100, h = 30, L = 30: the neck lies at 100 - 20 = 80.
    ExpectPoints(right, {{40, 60}, {40, 70}, {80, 70}, {80, 80}, {100, 65}, {80, 50}, {80, 60}});

    // A box 30 long and 60 thick: L = 30 again, so the shaft is 10 long.
    CSketchRightArrow shortArrow(nullptr, 0, 0);
    shortArrow.BuildShape(30, 60);
    EXPECT_NEAR(shortArrow.m_points[2].X, 10, 1e-4);
    EXPECT_NEAR(shortArrow.m_points[4].X, 30, 1e-4);

    // Dragged to the right, yet the tip lies at X = 0: the class sets the direction, the drag only
    // the box.
    CSketchLeftArrow left(nullptr, 0, 0);
    left.BuildShape(60, 30);
    ExpectPoints(left, {{60, 10}, {60, 20}, {20, 20}, {20, 30}, {0, 15}, {20, 0}, {20, 10}});

    CSketchDownArrow down(nullptr, 0, 0);
    down.BuildShape(30, 60);
    ExpectPoints(down, {{10, 0}, {20, 0}, {20, 40}, {30, 40}, {15, 60}, {0, 40}, {10, 40}});

    CSketchUpArrow up(nullptr, 0, 0);
    up.BuildShape(30, 60);
    ExpectPoints(up, {{10, 60}, {20, 60}, {20, 20}, {30, 20}, {15, 0}, {0, 20}, {10, 20}});
}

TEST_F(PolygonShapes, EachBlockArrowKeepsItsOwnStart) {
    CSketchRightArrow arrow(nullptr, 100, 50);
    arrow.BuildShape(40, 80);
    // Another polygon started elsewhere no longer moves this arrow's tail or tip.
    CSketchHexagon other(nullptr, 500, 500);
    // If the start were shared between shapes, this box would run from 40 to 500 and put the tip
    // at 500.
    arrow.BuildShape(40, 80);
    EXPECT_NEAR(arrow.m_points[4].X, 100, 1e-4);
    EXPECT_NEAR(arrow.m_points[0].X, 40, 1e-4);
    // A copy keeps the start too.
    std::unique_ptr<CSketchObject> copy = arrow.Clone();
    // Dragging to the other side of the start makes X = 100 the tail and 160 the tip. The copy
    // needs the start itself for this, as the points alone don't tell which end of 40..100 was
    // fixed.
    copy->BuildShape(160, 80);
    EXPECT_NEAR(copy->m_points[0].X, 100, 1e-4);
    EXPECT_NEAR(copy->m_points[4].X, 160, 1e-4);
}

TEST_F(PolygonShapes, LevelLineSnaps) {
    CSketchLevelLine line(nullptr, 0, 0);
    line.BuildShape(10, 10);
    EXPECT_EQ(line.m_points[1], (Gdiplus::PointF{0, 10})); // ties go upright
    // 10 across beats 9 down, so the line lies flat and the end takes its Y from the start.
    line.BuildShape(10, 9);
    EXPECT_EQ(line.m_points[1], (Gdiplus::PointF{10, 0}));
    EXPECT_EQ(line.m_points[0], (Gdiplus::PointF{0, 0}));
}

TEST_F(PolygonShapes, WizardMarksAreReadyStyled) {
    CPenStyle style;
    style.m_dashStyle = 2;
    style.m_fillColour = int(RGB(1, 1, 1));
    // Must come before the marks are made, since they take over the pen style on construction and
    // then replace parts of it. The odd fill colour shows whether a mark sets its own.
    m_host.SetPenStyle(style);

    // The constructor with an end point lays out the shape and its bounds at once, with no call to
    // BuildShape.
    CSketchTick tick(nullptr, 0, 0, 100, 100);
    EXPECT_EQ(tick.m_style.m_width, 3.0f);
    EXPECT_EQ(tick.m_style.m_lineColour, int(RGB(255, 255, 255)));
    EXPECT_EQ(tick.m_style.m_alpha, 175);
    EXPECT_EQ(tick.m_style.m_fillColour, int(RGB(20, 240, 20)));
    EXPECT_EQ(tick.m_style.m_dashStyle, 2); // kept from the pen style
    EXPECT_EQ(*tick.GetBrush(), QColor(20, 240, 20, 175));
    EXPECT_EQ(tick.m_bounds, (Gdiplus::RectF{0, 0, 100, 100}));

    CSketchDiagonalCross cross(nullptr, 0, 0, 100, 100);
    EXPECT_EQ(cross.m_style.m_fillColour, int(RGB(240, 20, 20)));
    CSketchRightArrow arrow(nullptr, 0, 0, 60, 30);
    EXPECT_EQ(arrow.m_style.m_width, 4.0f);
    EXPECT_EQ(arrow.m_style.m_alpha, 125);
    // No brush means no fill, although the pen style set above carries a fill colour.
    EXPECT_EQ(arrow.GetBrush(), nullptr);
    EXPECT_EQ(arrow.m_rotation, 0.0f);
    CSketchLeftArrow leftArrow(nullptr, 0, 0, 60, 30);
    EXPECT_EQ(leftArrow.m_points[4], (Gdiplus::PointF{0, 15}));
}

TEST_F(PolygonShapes, GalleryMakesTheKindOfEachEntry) {
    for (int index = 0; index < 20; ++index) {
        SCOPED_TRACE(index);
        std::unique_ptr<CSketchObject> obj = CreateGalleryShapeAt(index, nullptr, 5, 6);
        ASSERT_NE(obj, nullptr);
        // Entries 0 to 2 are all lines, type code 0, and differ in their arrow heads. From 3 on
        // the type code equals the index.
        EXPECT_EQ(obj->GetTypeCode(), index <= 2 ? 0 : index);
        EXPECT_EQ(obj->m_points.front(), (Gdiplus::PointF{5, 6}));
    }
    auto one = CreateGalleryShapeAt(1, nullptr, 0, 0);
    EXPECT_EQ(static_cast<CSketchLine*>(one.get())->m_startHead, 0);
    EXPECT_EQ(static_cast<CSketchLine*>(one.get())->m_endHead, 1);
    auto two = CreateGalleryShapeAt(2, nullptr, 0, 0);
    EXPECT_EQ(static_cast<CSketchLine*>(two.get())->m_startHead, 1);
    // The first index past either end gives null rather than the nearest entry.
    EXPECT_EQ(CreateGalleryShapeAt(20, nullptr, 0, 0), nullptr);
    EXPECT_EQ(CreateGalleryShapeAt(-1, nullptr, 0, 0), nullptr);
    m_host.SetShapeGalleryIndex(9);
    EXPECT_EQ(CreateGalleryShape(CSketchHost::Instance(), nullptr, 0, 0)->GetTypeCode(), 9);
}

} // namespace
