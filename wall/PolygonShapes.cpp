/*
 * Builds, styles and draws closed polygon shapes. A new shape begins with its full number of
 * points, all at one place, and BuildShape then spreads them over the box between a fixed corner
 * and the given point. Outside the arrows' own axis that corner is read back from the points lying
 * on its edges, so BuildShape can run again and again during a drag without the corner drifting.
 * Most shapes are tables of fractions handed to BuildFromLayout; the right triangle and the block
 * arrows compute their points directly. Draw then uses whatever points, pen and brush are present.
 */
#include "wall/PolygonShapes.h"

#include "wall/SketchHost.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
constexpr float kPentagonP = 0.38196601125f; // (3 - sqrt 5) / 2
// Half of kPentagonP: how far each base corner is set in from the side of the box.
constexpr float kPentagonQ = 0.19098300563f;
// The corner cut that makes all eight sides equal when the box is square.
constexpr float kOctagonK = 0.2928932188135f; // 1 - 1 / sqrt 2

constexpr COLORREF kWhite = RGB(255, 255, 255);

// One coordinate of a box layout: the ends of the box are the corners themselves, so a full
// fraction lands exactly on the dragged coordinate.
float Along(float from, float to, float f) {
    if (f == 0.0f)
        return from;
    if (f == 1.0f)
        return to;
    return float(double(from) + double(f) * (double(to) - double(from)));
}

} // namespace

// Every point starts at (x, y), so whichever point a BuildShape later reads its fixed corner from
// gives the same place. The count n must match what that shape's BuildShape expects, since a
// mismatch makes it return without building; a negative n gives no points.
void CSketchPolygon::InitPoints(CSketchArea* area, float x, float y, int n) {
    m_pen.reset();
    m_brush.reset();
    // The style is replaced before the pen and brush are made again, as in ApplyMarkStyle.
    m_style = CSketchHost::Instance().PenStyle();
    CreatePen();
    CreateBrush();
    m_points.assign(size_t(std::max(n, 0)), Gdiplus::PointF{x, y});
    // Kept apart from the points because the block arrows cannot recover it from them: their tail
    // moves to the pointer when the drag goes backwards.
    m_start = {x, y};
    m_hasStart = true;
    m_area = area;
    m_rotation = 0.0f;
    m_reserved = 0;
}

// Clone relies on this to fill a default-made object. A null source changes nothing, and a source
// that is no polygon passes on the base attributes but leaves the start point here as it was.
void CSketchPolygon::CopyAttributes(const CSketchObject* source) {
    if (!source)
        return;
    CopyBaseAttributes(source);
    if (auto* polygon = dynamic_cast<const CSketchPolygon*>(source)) {
        m_start = polygon->m_start;
        m_hasStart = polygon->m_hasStart;
    }
}

// Places point i at fraction layout[i] of the box from the fixed corner to (x, y). xFrom must name
// a point whose fx is 0 and yFrom one whose fy is 0, because only those stay on the fixed corner's
// edges after a rebuild. With the corner at (10, 20) and the pointer at (110, 60), the fraction
// {0.25, 1} lands on (35, 60). A pointer left of or above the corner mirrors the shape.
void CSketchPolygon::BuildFromLayout(float x, float y, int xFrom, int yFrom, const Fraction* layout, int n) {
    if (m_points.size() != size_t(n))
        return;
    // Both are read before the loop, which overwrites the points they come from.
    const float x0 = m_points[size_t(xFrom)].X;
    const float y0 = m_points[size_t(yFrom)].Y;
    for (int i = 0; i < n; ++i)
        m_points[size_t(i)] = {Along(x0, x, layout[i].fx), Along(y0, y, layout[i].fy)};
}

// Replaces four fields of the style; the dash style and the arrow ends keep the values InitPoints
// took from the host. It has to run after InitPoints, which would overwrite the whole style.
void CSketchPolygon::ApplyMarkStyle(float width, int lineColour, uint8_t alpha, int fillColour) {
    m_style.m_width = width;
    m_style.m_lineColour = lineColour;
    m_style.m_alpha = alpha;
    m_style.m_fillColour = fillColour;
    m_reserved = 0;
    CreatePen();
    CreateBrush();
    RecalcPointBounds();
}

void CSketchPolygon::Draw(QPainter* g, CPoint offset) {
    if (m_points.size() < 2)
        return;
    // Saved so that the rotation does not carry over to what is drawn next.
    g->save();
    AppendRotation(g, offset);
    QPolygonF polygon;
    for (const Gdiplus::PointF& p : m_points)
        polygon.append(QPointF(p.X, p.Y));
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    // Without this the outline would lack the side from the last point back to the first.
    path.closeSubpath();
    // The fill goes first so that it does not cover the inner half of the outline.
    if (m_brush)
        g->fillPath(path, *m_brush);
    if (m_pen)
        m_pen->DrawClosed(*g, path);
    g->restore();
}

// The constructor leaves the shape collapsed to one point until BuildShape runs. Clone makes an
// object without points or style of its own choosing and leaves all copying to CopyAttributes.
#define ZK_POLYGON_COMMON(Name, count, turns, divisor)                                                       \
    Name::Name(CSketchArea* area, float x, float y) {                                                        \
        InitPoints(area, x, y, count);                                                                       \
    }                                                                                                        \
    std::unique_ptr<CSketchObject> Name::Clone() const {                                                     \
        auto copy = std::make_unique<Name>();                                                                \
        copy->CopyAttributes(this);                                                                          \
        return copy;                                                                                         \
    }                                                                                                        \
    int Name::GetFitTurnCount() const {                                                                      \
        return turns;                                                                                        \
    }                                                                                                        \
    int Name::GetFitTurnDivisor() const {                                                                    \
        return divisor;                                                                                      \
    }

// After the name come the point count and the two fit values. The count must equal the number of
// points in that shape's BuildShape.
ZK_POLYGON_COMMON(CSketchParallel, 4, 4, 4)
ZK_POLYGON_COMMON(CSketchTrapezium, 4, 2, 2)
ZK_POLYGON_COMMON(CSketchDiamond, 4, 1, 1)
ZK_POLYGON_COMMON(CSketchPentagon, 5, 1, 1)
ZK_POLYGON_COMMON(CSketchHexagon, 6, 2, 12)
ZK_POLYGON_COMMON(CSketchIsoTriangle, 3, 4, 4)
ZK_POLYGON_COMMON(CSketchRightTriangle, 3, 4, 4)
ZK_POLYGON_COMMON(CSketchCross, 12, 1, 1)
ZK_POLYGON_COMMON(CSketchOctagon, 8, 1, 1)
ZK_POLYGON_COMMON(CSketchUpArrow, 7, 1, 1)
ZK_POLYGON_COMMON(CSketchDownArrow, 7, 1, 1)
#undef ZK_POLYGON_COMMON

void CSketchParallel::BuildShape(float x, float y) {
    // A box from (0, 0) to (100, 40) gives (25, 0), (100, 0), (75, 40) and (0, 40).
    static const Fraction layout[] = {{0.25f, 0}, {1, 0}, {0.75f, 1}, {0, 1}};
    BuildFromLayout(x, y, 3, 0, layout, 4);
}

void CSketchTrapezium::BuildShape(float x, float y) {
    // The full-width side lies at the pointer's y, so an upward drag turns the shape upside down.
    static const Fraction layout[] = {{0.25f, 0}, {0.75f, 0}, {1, 1}, {0, 1}};
    BuildFromLayout(x, y, 3, 0, layout, 4);
}

void CSketchDiamond::BuildShape(float x, float y) {
    // The left edge comes from point 1. Point 0 sits at half the width, and reading x from it
    // would narrow the box with every rebuild.
    static const Fraction layout[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    BuildFromLayout(x, y, 1, 0, layout, 4);
}

void CSketchPentagon::BuildShape(float x, float y) {
    // A regular pentagon stretched to the box: tip, right shoulder, the two base corners, left
    // shoulder.
    static const Fraction layout[] = {
        {0.5f, 0}, {1, kPentagonP}, {1 - kPentagonQ, 1}, {kPentagonQ, 1}, {0, kPentagonP}};
    BuildFromLayout(x, y, 4, 0, layout, 5);
}

void CSketchHexagon::BuildShape(float x, float y) {
    static const Fraction layout[] = {{0.25f, 0}, {0.75f, 0}, {1, 0.5f}, {0.75f, 1}, {0.25f, 1}, {0, 0.5f}};
    BuildFromLayout(x, y, 5, 0, layout, 6);
}

void CSketchIsoTriangle::BuildShape(float x, float y) {
    // The base end gives the left edge and the apex, point 1, gives the top.
    static const Fraction layout[] = {{0, 1}, {0.5f, 0}, {1, 1}};
    BuildFromLayout(x, y, 0, 1, layout, 3);
}

// Point 0 is the fixed corner and is never written here. The right angle is at point 1, straight
// below or above it: (0, 0) dragged to (100, 40) gives (0, 0), (0, 40) and (100, 40).
void CSketchRightTriangle::BuildShape(float x, float y) {
    if (m_points.size() != 3)
        return;
    const float x0 = m_points[0].X;
    m_points[1] = {x0, y};
    m_points[2] = {x, y};
}

void CSketchCross::BuildShape(float x, float y) {
    static const Fraction layout[] = {{kThird, 0},     {kTwoThirds, 0}, {kTwoThirds, kThird},
                                      {1, kThird},     {1, kTwoThirds}, {kTwoThirds, kTwoThirds},
                                      {kTwoThirds, 1}, {kThird, 1},     {kThird, kTwoThirds},
                                      {0, kTwoThirds}, {0, kThird},     {kThird, kThird}};
    // Point 10 is on the left edge and point 0 on the top edge.
    BuildFromLayout(x, y, 10, 0, layout, 12);
}

void CSketchOctagon::BuildShape(float x, float y) {
    static const Fraction layout[] = {{kOctagonK, 0},     {1 - kOctagonK, 0}, {1, kOctagonK},
                                      {1, 1 - kOctagonK}, {1 - kOctagonK, 1}, {kOctagonK, 1},
                                      {0, 1 - kOctagonK}, {0, kOctagonK}};
    BuildFromLayout(x, y, 7, 0, layout, 8);
}

void CSketchTick::BuildShape(float x, float y) {
    // Points 0, 3, 4 and 5 touch the left, top, right and bottom edges, so the mark fills its box.
    // Changing a fraction must keep 0 in the points named below.
    static const Fraction layout[] = {{0, 0.56f}, {0.2f, 0.45f}, {0.34f, 0.66f},
                                      {0.74f, 0}, {1, 0.2f},     {0.35f, 1}};
    BuildFromLayout(x, y, 0, 3, layout, 6);
}

void CSketchDiagonalCross::BuildShape(float x, float y) {
    static const Fraction layout[] = {{0.027f, 0.156f}, {0.24f, 0.026f},  {0.507f, 0.325f}, {0.8f, 0},
                                      {1, 0.182f},      {0.667f, 0.506f}, {0.987f, 0.792f}, {0.813f, 1},
                                      {0.493f, 0.649f}, {0.173f, 0.974f}, {0, 0.714f},      {0.32f, 0.481f}};
    // Points 10 and 3 are the ones that touch the left and top edges.
    BuildFromLayout(x, y, 10, 3, layout, 12);
}

// Block arrows. The shaft is a third of the box thick across the axis; the head is 2L/3 long,
// L the smaller of the box's length and thickness. Along the axis the box runs from the arrow's
// own start point to the pointer, so the arrow keeps its direction whichever way it is dragged.
// An arrow that was never started by a drag (read or copied) measures from its tail.

namespace {

struct ArrowFrame {
    double low;   // smaller coordinate along the axis
    double high;  // larger coordinate along the axis
    double cross; // signed thickness across the axis
    double head;  // 2L / 3
};

// Sorts the axis ends but keeps the sign of the thickness, so a drag to either side of the fixed
// edge works with the same formulas. From 10 to 100 along the axis and 20 to 50 across it, low is
// 10, high 100, cross 30 and head 20.
ArrowFrame Frame(double start, double along, double fixedCross, double crossAt) {
    ArrowFrame f;
    f.low = start < along ? start : along;
    f.high = start < along ? along : start;
    f.cross = crossAt - fixedCross;
    // Taking the smaller measure keeps the head within two thirds of the arrow's length, however
    // thick the box is.
    const double length = std::min(std::fabs(f.cross), f.high - f.low);
    f.head = 2.0 * length / 3.0;
    return f;
}

} // namespace

// With the numbers given at Frame, the neck n is 80, the shaft runs from y 30 to 40 and the tip is
// (100, 35). Point 0 is the tail and point 4 the tip.
void CSketchRightArrow::BuildShape(float x, float y) {
    if (m_points.size() != 7)
        return;
    // Point 5 is the head corner on the fixed edge; each rebuild puts it back at y0, so the edge
    // can be read again.
    const double y0 = m_points[5].Y;
    // With the start at 10 and the pointer at 0, the tail goes to 0 and the tip stays at 10, so
    // the arrow still points right.
    const double sx = m_hasStart ? m_start.X : m_points[0].X;
    const ArrowFrame f = Frame(sx, x, y0, y);
    const double n = f.high - f.head;
    const double h = f.cross;
    m_points = {{float(f.low), float(y0 + h / 3)},  {float(f.low), float(y - h / 3)},
                {float(n), float(y - h / 3)},       {float(n), y},
                {float(f.high), float(y0 + h / 2)}, {float(n), float(y0)},
                {float(n), float(y0 + h / 3)}};
}

// Mirrors the right arrow: the tail takes the high end and the tip the low one. For the same
// numbers the neck is at 30 and the tip at (10, 35).
void CSketchLeftArrow::BuildShape(float x, float y) {
    if (m_points.size() != 7)
        return;
    const double y0 = m_points[5].Y;
    const double sx = m_hasStart ? m_start.X : m_points[0].X;
    const ArrowFrame f = Frame(sx, x, y0, y);
    const double n = f.low + f.head;
    const double h = f.cross;
    m_points = {{float(f.high), float(y0 + h / 3)}, {float(f.high), float(y - h / 3)},
                {float(n), float(y - h / 3)},       {float(n), y},
                {float(f.low), float(y0 + h / 2)},  {float(n), float(y0)},
                {float(n), float(y0 + h / 3)}};
}

// The right arrow with its axes exchanged: length runs along y, thickness along x, and point 5
// holds the fixed x.
void CSketchDownArrow::BuildShape(float x, float y) {
    if (m_points.size() != 7)
        return;
    const double x0 = m_points[5].X;
    const double sy = m_hasStart ? m_start.Y : m_points[0].Y;
    const ArrowFrame f = Frame(sy, y, x0, x);
    const double m = f.high - f.head;
    const double w = f.cross;
    m_points = {{float(x0 + w / 3), float(f.low)},  {float(x - w / 3), float(f.low)},
                {float(x - w / 3), float(m)},       {x, float(m)},
                {float(x0 + w / 2), float(f.high)}, {float(x0), float(m)},
                {float(x0 + w / 3), float(m)}};
}

// As the down arrow, but the tail is at the high y and the tip at the low one, so the head is
// measured from low.
void CSketchUpArrow::BuildShape(float x, float y) {
    if (m_points.size() != 7)
        return;
    const double x0 = m_points[5].X;
    const double sy = m_hasStart ? m_start.Y : m_points[0].Y;
    const ArrowFrame f = Frame(sy, y, x0, x);
    const double m = f.low + f.head;
    const double w = f.cross;
    m_points = {{float(x0 + w / 3), float(f.high)}, {float(x - w / 3), float(f.high)},
                {float(x - w / 3), float(m)},       {x, float(m)},
                {float(x0 + w / 2), float(f.low)},  {float(x0), float(m)},
                {float(x0 + w / 3), float(m)}};
}

// The marks and the two horizontal arrows, with their ready-made wizard styles.

#define ZK_MARK_COMMON(Name, count, width, alpha, fill)                                                      \
    Name::Name(CSketchArea* area, float x, float y) {                                                        \
        InitPoints(area, x, y, count);                                                                       \
    }                                                                                                        \
    Name::Name(CSketchArea* area, float x, float y, float x2, float y2) {                                    \
        InitPoints(area, x, y, count);                                                                       \
        BuildShape(x2, y2);                                                                                  \
        ApplyMarkStyle(width, int(kWhite), alpha, fill);                                                     \
    }                                                                                                        \
    std::unique_ptr<CSketchObject> Name::Clone() const {                                                     \
        auto copy = std::make_unique<Name>();                                                                \
        copy->CopyAttributes(this);                                                                          \
        return copy;                                                                                         \
    }

// After the name come point count, line width, opacity and fill; the arrows' -1 leaves them as
// white outlines. In the four-coordinate constructor BuildShape needs the points made by
// InitPoints, and ApplyMarkStyle comes last so that the bounds are recalculated from the finished
// shape and width.
ZK_MARK_COMMON(CSketchTick, 6, 3.0f, 175, int(RGB(20, 240, 20)))
ZK_MARK_COMMON(CSketchDiagonalCross, 12, 3.0f, 175, int(RGB(240, 20, 20)))
ZK_MARK_COMMON(CSketchRightArrow, 7, 4.0f, 125, -1)
ZK_MARK_COMMON(CSketchLeftArrow, 7, 4.0f, 125, -1)
#undef ZK_MARK_COMMON
