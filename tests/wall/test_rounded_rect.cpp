// Rounded-rectangle outlines.

#include "wall/RoundedRect.h"
#include "wall/SketchObject.h"

#include <QPainterPath>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The outline's points that lie on the line y = level (within a small tolerance).
std::pair<qreal, qreal> SpanAtY(const QPainterPath& path, qreal level) {
    qreal lo = 1e9, hi = -1e9;
    for (const QPolygonF& poly : path.toSubpathPolygons())
        for (const QPointF& p : poly)
            if (std::abs(p.y() - level) < 1e-6) {
                lo = std::min(lo, p.x());
                hi = std::max(hi, p.x());
            }
    return {lo, hi};
}

TEST(RoundedRect, EllipticalCornersLeaveStraightSides) {
    QPainterPath path;
    AddRoundedRectPathXY(&path, Gdiplus::Rect{10, 20, 200, 100}, 40, 20);
    // The top edge is straight between X + 40 and X + 160.
    const auto top = SpanAtY(path, 20);
    EXPECT_NEAR(top.first, 50, 1e-6);
    EXPECT_NEAR(top.second, 170, 1e-6);
    EXPECT_EQ(path.boundingRect(), QRectF(10, 20, 200, 100));
    // The figure starts at the top-left arc's start and runs clockwise (towards the top edge).
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(10, 40));
    EXPECT_TRUE(path.contains(QPointF(110, 70)));
    EXPECT_FALSE(path.contains(QPointF(12, 22))); // the corner is cut off
}

TEST(RoundedRect, HalfTheShortSideGivesRoundEndsAndStaysClosed) {
    QPainterPath path;
    AddRoundedRectPath(&path, Gdiplus::Rect{0, 0, 100, 40}, 20);
    const QPolygonF outline = path.toSubpathPolygons().front();
    EXPECT_EQ(outline.front(), outline.back());
    EXPECT_TRUE(path.contains(QPointF(2, 20))); // the middle of the round left end
    EXPECT_FALSE(path.contains(QPointF(2, 5))); // outside the half circle
    const auto top = SpanAtY(path, 0);
    EXPECT_NEAR(top.first, 20, 1e-6);
    EXPECT_NEAR(top.second, 80, 1e-6);

    QPainterPath floats;
    AddRoundedRectPathF(&floats, Gdiplus::RectF{0, 0, 100, 40}, 20.0f);
    EXPECT_EQ(floats, path);
}

TEST(RoundedRect, CornerRadiusOfTheDrawingObject) {
    EXPECT_EQ(CSketchRounded::CornerRadius(200, 100), 25.0f);
    EXPECT_EQ(CSketchRounded::CornerRadius(400, 300), 40.0f);
    EXPECT_EQ(CSketchRounded::CornerRadius(10, 6), 1.0f);
}

} // namespace
