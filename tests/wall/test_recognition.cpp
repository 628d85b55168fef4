// Shape recognition of pen strokes: the fitted candidates and their order, the circle fit and the
// outline distance.

#include "test_sketch_support.h"

#include "services/CommandIds.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979;

std::unique_ptr<CSketchPen> StrokeThrough(const std::vector<Gdiplus::PointF>& pts) {
    auto stroke = std::make_unique<CSketchPen>(nullptr, pts[0].X, pts[0].Y);
    for (size_t i = 1; i < pts.size(); ++i)
        stroke->AddPoint(pts[i].X, pts[i].Y);
    stroke->RecalcBounds();
    return stroke;
}

// A hand-drawn square: its sides traced in small steps with a slight wobble.
std::vector<Gdiplus::PointF> SquarePath(float x, float y, float side) {
    std::vector<Gdiplus::PointF> pts;
    const Gdiplus::PointF corners[5] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 20; ++i) {
            const float t = float(i) / 20.0f;
            const float wobble = (i % 2) ? 0.8f : -0.8f;
            const float px = corners[c].X + (corners[c + 1].X - corners[c].X) * t;
            const float py = corners[c].Y + (corners[c + 1].Y - corners[c].Y) * t;
            pts.push_back(c % 2 ? Gdiplus::PointF{px + wobble, py} : Gdiplus::PointF{px, py + wobble});
        }
    }
    pts.push_back(corners[4]);
    return pts;
}

std::vector<Gdiplus::PointF> CirclePath(float cx, float cy, float r) {
    std::vector<Gdiplus::PointF> pts;
    for (int i = 0; i <= 72; ++i) {
        const double a = 2.0 * kPi * i / 72.0;
        pts.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    return pts;
}

TEST(Recognition, ASquareStrokeRanksTheRectangleFirst) {
    TestSketchHost hosts;
    auto stroke = StrokeThrough(SquarePath(50, 50, 100));
    const int n = stroke->RecogniseShapes();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 5);
    EXPECT_EQ(stroke->GetCandidate(0)->GetTypeCode(), 4);
    // The rectangle fits far better than a circle would.
    CSketchObject* ellipse = stroke->FindCandidate(9);
    if (ellipse) {
        std::vector<int> ids;
        stroke->GetCandidateCommands(ids);
        EXPECT_LT(std::find(ids.begin(), ids.end(), ID_CONVERT_STROKE_FIRST + 4),
                  std::find(ids.begin(), ids.end(), ID_CONVERT_STROKE_FIRST + 9));
    }
    // The rectangle lies over the square; candidates have no layer and no turn.
    const CSketchObject* rect = stroke->GetCandidate(0);
    EXPECT_EQ(rect->GetPointCount(), 2);
    EXPECT_NEAR(rect->m_bounds.X, 50.0f, 3.0f);
    EXPECT_NEAR(rect->m_bounds.Width, 100.0f, 4.0f);
    EXPECT_EQ(rect->GetArea(), nullptr);
    EXPECT_EQ(rect->m_rotation, 0.0f);
}

TEST(Recognition, ACircularStrokePutsTheEllipseFirstAndRecognisingAgainReplaces) {
    TestSketchHost hosts;
    auto stroke = StrokeThrough(CirclePath(200, 150, 60));
    const int n = stroke->RecogniseShapes();
    ASSERT_GE(n, 1);
    EXPECT_EQ(stroke->GetCandidate(0)->GetTypeCode(), 9);
    const CSketchObject* ellipse = stroke->GetCandidate(0);
    // The fit follows the simplified stroke's corner points, so it lies near, not on, the circle.
    EXPECT_NEAR(ellipse->m_centre.X, 200.0f, 10.0f);
    EXPECT_NEAR(ellipse->m_centre.Y, 150.0f, 10.0f);
    EXPECT_NEAR(ellipse->m_bounds.Width, 120.0f, 12.0f);
    EXPECT_EQ(stroke->RecogniseShapes(), n);
    std::vector<int> ids;
    stroke->GetCandidateCommands(ids);
    EXPECT_EQ(int(ids.size()), n);
}

TEST(Recognition, AStrokeThatNoShapeFollowsLeavesNoCandidate) {
    TestSketchHost hosts;
    // A long flat zigzag: every fit's error reaches 0.05 x width x height of the stroke.
    std::vector<Gdiplus::PointF> pts;
    for (int i = 0; i <= 20; ++i)
        pts.push_back({10.0f + 5.0f * float(i), (i % 2) ? 16.0f : 10.0f});
    auto stroke = StrokeThrough(pts);
    EXPECT_EQ(stroke->RecogniseShapes(), 0);
    std::vector<int> ids;
    stroke->GetCandidateCommands(ids);
    EXPECT_TRUE(ids.empty());
}

TEST(Recognition, CircleFitThroughFourCorners) {
    TestSketchHost hosts;
    CSketchObject stroke;
    stroke.m_points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CSketchEllipse ellipse(nullptr, 0, 0);
    EXPECT_FLOAT_EQ(ellipse.FitToStroke(&stroke), 0.0f);
    const float r = std::sqrt(50.0f);
    EXPECT_FLOAT_EQ(ellipse.m_points[0].X, 5.0f - r);
    EXPECT_FLOAT_EQ(ellipse.m_points[0].Y, 5.0f - r);
    EXPECT_FLOAT_EQ(ellipse.m_points[1].X, 5.0f + r);
    EXPECT_FLOAT_EQ(ellipse.m_centre.X, 5.0f);

    // Fewer than two points leave the ellipse as it was.
    CSketchObject dot;
    dot.m_points = {{3, 3}};
    EXPECT_EQ(ellipse.FitToStroke(&dot), 0.0f);
    EXPECT_FLOAT_EQ(ellipse.m_points[1].X, 5.0f + r);
}

TEST(Recognition, OutlineDistanceUsesTheEdgeLineInsideItsCircleAndTheFartherEndOutside) {
    CSketchObject square;
    square.m_points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct {
        Gdiplus::PointF p;
        float expected;
    } cases[] = {
        {{5, 2}, 4.0f},   // over the top edge: 2 squared
        {{5, -3}, 9.0f},  // just outside, still in the edge's circle
        {{20, 5}, 125.0f} // beyond the right edge's circle on every edge: the nearer farther end
    };
    for (const auto& c : cases) {
        CSketchObject stroke;
        stroke.m_points = {c.p};
        EXPECT_NEAR(square.MeanOutlineDistance(&stroke), c.expected, 1e-3) << c.p.X << "," << c.p.Y;
    }
    CSketchObject empty;
    EXPECT_EQ(square.MeanOutlineDistance(&empty), 0.0f);
}

TEST(Recognition, TurnedShapesAreTriedInEveryOrientation) {
    TestSketchHost hosts;
    // A right triangle with its right angle at the bottom left, drawn as a stroke.
    std::vector<Gdiplus::PointF> pts;
    auto run = [&](Gdiplus::PointF a, Gdiplus::PointF b) {
        for (int i = 0; i < 15; ++i)
            pts.push_back({a.X + (b.X - a.X) * i / 15.0f, a.Y + (b.Y - a.Y) * i / 15.0f});
    };
    run({100, 0}, {200, 100});
    run({200, 100}, {100, 100});
    run({100, 100}, {100, 0});
    pts.push_back({100, 0});
    auto stroke = StrokeThrough(pts);
    ASSERT_GE(stroke->RecogniseShapes(), 1);
    CSketchObject* triangle = stroke->FindCandidate(13);
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->m_rotation, 0.0f);
    // Every vertex of the fitted triangle lies near a corner of the drawing.
    const Gdiplus::PointF corners[3] = {{100, 0}, {200, 100}, {100, 100}};
    for (const Gdiplus::PointF& v : triangle->m_points) {
        float best = 1e9f;
        for (const Gdiplus::PointF& c : corners)
            best = std::min(best, DistanceSquared(v, c));
        EXPECT_LT(best, 100.0f) << v.X << "," << v.Y;
    }
}

} // namespace
