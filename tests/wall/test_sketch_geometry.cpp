// Bounds, centres, moving, scaling, turning, hit tests and simplification of drawing objects.

#include "test_sketch_support.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr float kHalfPi = 1.5707964f;

class SketchGeometry : public ::testing::Test {
protected:
    TestSketchHost m_host;
};

void ExpectRect(const Gdiplus::RectF& r, float x, float y, float w, float h, float tol = 1e-4f) {
    EXPECT_NEAR(r.X, x, tol);
    EXPECT_NEAR(r.Y, y, tol);
    EXPECT_NEAR(r.Width, w, tol);
    EXPECT_NEAR(r.Height, h, tol);
}

TEST_F(SketchGeometry, LineBoundsAreGrownForHitting) {
    CSketchLine line(nullptr, 10, 10);
    line.Resize(10, 50);
    ExpectRect(line.m_bounds, 7, 7, 6, 46);
    EXPECT_EQ(line.m_centre, (Gdiplus::PointF{10, 30}));
}

TEST_F(SketchGeometry, CentreIsTheMeanOfThePoints) {
    CSketchRightTriangle triangle(nullptr, 0, 0);
    triangle.Resize(60, 30);
    ASSERT_EQ(triangle.m_points, (std::vector<Gdiplus::PointF>{{0, 0}, {0, 30}, {60, 30}}));
    EXPECT_EQ(triangle.m_centre, (Gdiplus::PointF{20, 20})); // not the box middle (30, 15)
    ExpectRect(triangle.m_bounds, 0, 0, 60, 30);

    CSketchRect rect(nullptr, 50, 40);
    rect.Resize(10, 10);
    ExpectRect(rect.m_bounds, 10, 10, 40, 30);
    EXPECT_EQ(rect.m_centre, (Gdiplus::PointF{30, 25}));
}

TEST_F(SketchGeometry, NoPointsLeaveBoundsAlone) {
    CSketchRect rect;
    rect.m_bounds = {1, 2, 3, 4};
    rect.m_centre = {5, 6};
    rect.RecalcBounds();
    ExpectRect(rect.m_bounds, 1, 2, 3, 4);
    CSketchGroup group;
    group.m_bounds = {1, 2, 3, 4};
    group.RecalcBounds();
    ExpectRect(group.m_bounds, 1, 2, 3, 4);
}

TEST_F(SketchGeometry, StrokeBoundsSimplifyAndGrowByHalfTheWidth) {
    CSketchPen stroke(nullptr, 0, 0);
    stroke.AddPoint(1, 0);
    stroke.AddPoint(2, 0);
    stroke.AddPoint(2, 20);
    stroke.RecalcBounds();
    // (1, 0) lies on the line from (0, 0) to (2, 0): a = 1, b = 1, c = 4, k = -1, d = 0.
    EXPECT_EQ(stroke.m_points, (std::vector<Gdiplus::PointF>{{0, 0}, {2, 0}, {2, 20}}));
    ExpectRect(stroke.m_bounds, -1, -1, 4, 22);
    EXPECT_EQ(stroke.m_straight, 0); // curves from now on
}

TEST_F(SketchGeometry, Simplification) {
    CSketchObject obj;
    obj.m_points = {{0, 0}, {1, 0}, {2, 0}};
    obj.SimplifyPoints(2.0f);
    EXPECT_EQ(obj.m_points, (std::vector<Gdiplus::PointF>{{0, 0}, {2, 0}}));

    obj.m_points = {{0, 0}, {5, 5}};
    obj.SimplifyPoints(2.0f);
    EXPECT_EQ(obj.m_points.size(), 2u);

    // A and C on the same spot give no distance: the point stays.
    obj.m_points = {{0, 0}, {3, 3}, {0, 0}};
    obj.SimplifyPoints(2.0f);
    EXPECT_EQ(obj.m_points.size(), 3u);

    // A sharp corner stays; a nearly straight one goes.
    obj.m_points = {{0, 0}, {10, 0}, {10, 10}};
    obj.SimplifyPoints(2.0f);
    EXPECT_EQ(obj.m_points.size(), 3u);
    obj.m_points = {{0, 0}, {10, 0.5f}, {20, 0}};
    obj.SimplifyPoints(2.0f);
    EXPECT_EQ(obj.m_points.size(), 2u);

    // Flat corners: the straight middle point of a line goes at the limit -0.9.
    obj.m_points = {{0, 0}, {10, 0.1f}, {20, 0}, {20, 10}};
    obj.RemoveFlatCorners(-0.9f);
    EXPECT_EQ(obj.m_points, (std::vector<Gdiplus::PointF>{{0, 0}, {20, 0}, {20, 10}}));

    EXPECT_FLOAT_EQ(CosineFromSides(2.0f, 1.0f, 1.0f), 0.0f); // right angle
    EXPECT_FLOAT_EQ(DistanceSquared({0, 0}, {3, 4}), 25.0f);
}

TEST_F(SketchGeometry, TurnedRectangleIsSelectedByItsTwoTurnedCorners) {
    CSketchRect rect(nullptr, 40, 40);
    rect.Resize(60, 60); // centre (50, 50)
    rect.m_rotation = 0.7853982f;
    // The turned top-left corner lies at (50, 35.86), the bottom-right at (50, 64.14).
    const CRect wide(30, 30, 70, 70);
    EXPECT_EQ(rect.IsInsideRect(&wide), 1);
    const CRect touching(30, 36, 70, 70);
    EXPECT_EQ(rect.IsInsideRect(&touching), 0);
    const CRect narrow(45, 30, 55, 70); // the other two corners are not tested
    EXPECT_EQ(rect.IsInsideRect(&narrow), 1);
    // The base form needs the box strictly inside.
    CSketchLine line(nullptr, 10, 10);
    line.Resize(20, 20); // box (7, 7, 16, 16)
    const CRect edge(7, 0, 40, 40);
    EXPECT_EQ(line.IsInsideRect(&edge), 0);
    const CRect inside(6, 6, 24, 24);
    EXPECT_EQ(line.IsInsideRect(&inside), 1);
}

TEST_F(SketchGeometry, ScalingAndMoving) {
    CSketchRect rect(nullptr, 10, 0);
    rect.Resize(15, 10);
    rect.ScaleX(2.0f, 10.0f);
    EXPECT_EQ(rect.m_points[1].X, 20.0f);
    EXPECT_EQ(rect.m_bounds.Width, 10.0f);
    EXPECT_EQ(rect.m_bounds.X, 10.0f); // until RecalcBounds
    EXPECT_EQ(rect.m_centre.X, 12.5f);
    rect.ScaleY(3.0f, 0.0f);
    EXPECT_EQ(rect.m_points[1].Y, 30.0f);

    CSketchRect turned(nullptr, 0, 0);
    turned.Resize(20, 10);
    turned.m_rotation = 1.0f;
    turned.Scale(2.0f, 2.0f);
    EXPECT_EQ(turned.m_centre, (Gdiplus::PointF{10, 5})); // Scale leaves the centre
    ExpectRect(turned.m_bounds, 0, 0, 40, 20);

    turned.Offset(5, -5);
    EXPECT_EQ(turned.m_centre, (Gdiplus::PointF{15, 0}));
    EXPECT_EQ(turned.m_points[1], (Gdiplus::PointF{45, 15}));
    ExpectRect(turned.m_bounds, 5, -5, 40, 20);
}

TEST_F(SketchGeometry, HighlighterPenFollowsTheScale) {
    CPenStyle style;
    style.m_width = 10.0f;
    m_host.SetHighlightStyle(style);
    CSketchHighlight marker(nullptr, 0, 0);
    marker.Scale(2.0f, 1.0f);
    EXPECT_EQ(marker.GetPen()->Width(), 15.0f);
    EXPECT_EQ(marker.m_style.m_width, 10.0f);
    // Shown at a fifth of that size (a thumbnail) and back: the width of each size again, the
    // whole change of size counting, not only the last step.
    marker.Scale(0.2f, 0.25f);
    EXPECT_FLOAT_EQ(marker.GetPen()->Width(), 10.0f * (0.4f + 0.25f) / 2.0f);
    marker.Scale(5.0f, 4.0f);
    EXPECT_FLOAT_EQ(marker.GetPen()->Width(), 15.0f);
    marker.Scale(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(marker.GetPen()->Width(), 10.0f);
    // A pen built again from the style starts from the style's width at the size shown then.
    marker.SetLineColour(RGB(0, 200, 0));
    EXPECT_EQ(marker.GetPen()->Width(), 10.0f);
    marker.Scale(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(marker.GetPen()->Width(), 20.0f);
    marker.Scale(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(marker.GetPen()->Width(), 10.0f);
}

TEST_F(SketchGeometry, TurningAboutCentresAndPoints) {
    CSketchRect rect(nullptr, 0, 0);
    rect.Resize(20, 10); // centre (10, 5)
    rect.Rotate(kHalfPi);
    // The points turn and the angle is kept.
    EXPECT_NEAR(rect.m_points[0].X, 15, 1e-4);
    EXPECT_NEAR(rect.m_points[0].Y, -5, 1e-4);
    EXPECT_EQ(rect.m_rotation, kHalfPi);

    // About a point: a box moves its centre but keeps its points' shape.
    CSketchRect box(nullptr, 0, 0);
    box.Resize(20, 10);
    box.RotateAbout(kHalfPi, 0, 0);
    EXPECT_NEAR(box.m_centre.X, -5, 1e-4);
    EXPECT_NEAR(box.m_centre.Y, 10, 1e-4);
    EXPECT_NEAR(box.m_bounds.Width, 20, 1e-4);
    EXPECT_EQ(box.m_rotation, kHalfPi);

    // A stroke turns its points and is simplified again.
    CSketchPen stroke(nullptr, 10, 0);
    stroke.AddPoint(20, 0);
    const float before = stroke.m_rotation;
    stroke.RotateAbout(kHalfPi, 0, 0);
    EXPECT_NEAR(stroke.m_points[0].X, 0, 1e-4);
    EXPECT_NEAR(stroke.m_points[0].Y, 10, 1e-4);
    EXPECT_NEAR(stroke.m_points[1].Y, 20, 1e-4);
    EXPECT_EQ(stroke.m_rotation, before + kHalfPi);
}

TEST_F(SketchGeometry, HitTestsOfBoxes) {
    CSketchArea layer;
    layer.SetRect(CRect(100, 200, 400, 400));
    CSketchRect rect(&layer, 0, 0);
    rect.Resize(20, 10);
    EXPECT_EQ(rect.IsPointInBounds(10, 5), 1);
    EXPECT_EQ(rect.IsPointInBounds(0, 5), 0); // strict
    // Contains takes view points and includes the left and top edges.
    EXPECT_EQ(rect.ContainsPoint(100, 200), 1);
    EXPECT_EQ(rect.ContainsPoint(120, 205), 0);
    rect.m_rotation = kHalfPi; // now upright: 10 wide, 20 high about (10, 5)
    EXPECT_EQ(rect.IsPointInBounds(10, 13), 1);
    EXPECT_EQ(rect.IsPointInBounds(18, 5), 0);

    // A group answers with its own box once it has a member that is not a stroke.
    CSketchPen stroke(&layer, 0, 0);
    stroke.AddPoint(50, 50);
    stroke.RecalcBounds();
    CSketchGroup group(&layer);
    group.AppendMember(&stroke);
    group.RecalcBounds();
    EXPECT_EQ(group.ContainsPoint(110, 210), 0);
    CSketchRect other(&layer, 0, 0);
    other.Resize(5, 5);
    group.AppendMember(&other);
    group.RecalcBounds();
    EXPECT_EQ(group.ContainsPoint(110, 210), 1);
}

TEST_F(SketchGeometry, GroupBoundsFromTurnedCorners) {
    CSketchRect a(nullptr, 0, 0);
    a.Resize(20, 10);
    CSketchRect b(nullptr, 100, 100);
    b.Resize(120, 110);
    b.m_rotation = 3.1415927f; // a half turn swaps its two corners
    CSketchGroup group;
    group.AppendMember(&a);
    group.AppendMember(&b);
    group.m_rotation = 1.0f; // plays no part
    group.RecalcBounds();
    ExpectRect(group.m_bounds, 0, 0, 120, 110);
    EXPECT_EQ(group.m_centre, (Gdiplus::PointF{60, 55}));

    group.Offset(1, 2);
    EXPECT_EQ(a.m_points[0], (Gdiplus::PointF{1, 2}));
    ExpectRect(group.m_bounds, 1, 2, 120, 110);
    group.ScaleX(2.0f, 1.0f);
    ExpectRect(group.m_bounds, 1, 2, 240, 110);
}

TEST_F(SketchGeometry, FittingPreparation) {
    CSketchRect rect(nullptr, 0, 0);
    rect.BuildShape(10, 20);
    rect.EndFit(nullptr); // 2 points: nothing
    EXPECT_EQ(rect.GetPointCount(), 2);
    rect.BeginFit(nullptr);
    EXPECT_EQ(rect.m_points, (std::vector<Gdiplus::PointF>{{0, 0}, {10, 0}, {10, 20}, {0, 20}}));
    rect.EndFit(nullptr);
    EXPECT_EQ(rect.m_points, (std::vector<Gdiplus::PointF>{{0, 0}, {10, 20}}));
    CSketchEllipse ellipse(nullptr, 0, 0);
    ellipse.BuildShape(10, 20);
    ellipse.BeginFit(nullptr);
    EXPECT_EQ(ellipse.GetPointCount(), 2);

    CSketchPen stroke(nullptr, 0, 0);
    CSketchLine line(nullptr, 5, 5);
    EXPECT_EQ(line.FitToStroke(&stroke), 0.0f); // fewer than 2 points
    EXPECT_EQ(line.m_points[0], (Gdiplus::PointF{5, 5}));
    stroke.AddPoint(5, 1);
    stroke.AddPoint(10, 0);
    const float error = line.FitToStroke(&stroke);
    EXPECT_EQ(line.m_points[0], (Gdiplus::PointF{0, 0}));
    EXPECT_EQ(line.m_points[1], (Gdiplus::PointF{10, 0}));
    EXPECT_NEAR(error, (0.0f + 26.0f + 0.0f) / 3.0f, 1e-4); // (5, 1) lies 26 from the nearest end
}

TEST_F(SketchGeometry, TruncationNeverMisbehaves) {
    EXPECT_EQ(TruncateToInt(2.9), 2);
    EXPECT_EQ(TruncateToInt(-2.9), -2);
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
    EXPECT_EQ(TruncateToInt(1e20), INT32_MAX);
    EXPECT_EQ(TruncateToInt(-1e20), INT32_MIN);
}

} // namespace
