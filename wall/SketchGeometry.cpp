// Bounds, centres, moving, scaling, turning, hit tests and point simplification of the drawing
// objects. Intermediate results are doubles; points and bounds are stored as floats.

#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <algorithm>
#include <cmath>

namespace {

// p turned by `angle` about c.
Gdiplus::PointF Turn(double px, double py, double cx, double cy, double angle) {
    const double dx = px - cx;
    const double dy = py - cy;
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    // With cosine 0 and sine 1 the offset (1, 0) becomes (0, 1), so where y grows downward a
    // positive angle turns clockwise on screen.
    return {float(cx + dx * cs - dy * sn), float(cy + dy * cs + dx * sn)};
}

// Every comparison is strict, so a point lying exactly on an edge of r counts as outside.
bool StrictlyInside(const Gdiplus::PointF& p, const CRect* r) {
    return r->left < p.X && p.X < r->right && r->top < p.Y && p.Y < r->bottom;
}

} // namespace

// The centre is the mean of the points, not the middle of the box: for X values 0, 0 and 9 it is
// 3, while the box's middle is 4.5. With no points, the old bounds and centre stay.
void CSketchObject::RecalcPointBounds() {
    if (m_points.empty())
        return;
    float minX = m_points[0].X, maxX = minX, minY = m_points[0].Y, maxY = minY;
    double sumX = 0.0, sumY = 0.0;
    for (const Gdiplus::PointF& p : m_points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
        sumX += p.X;
        sumY += p.Y;
    }
    m_bounds = {minX, minY, maxX - minX, maxY - minY};
    const double n = double(m_points.size());
    m_centre = {float(sumX / n), float(sumY / n)};
}

void CSketchObject::RecalcBounds() {
    RecalcPointBounds();
}

void CSketchLine::RecalcBounds() {
    // RecalcPointBounds leaves the old box alone when there are no points, so without this return
    // each call would widen that box by another 6.
    if (m_points.empty())
        return;
    RecalcPointBounds();
    // A thin, level or upright line still has an area to hit.
    m_bounds = {m_bounds.X - 3.0f, m_bounds.Y - 3.0f, m_bounds.Width + 6.0f, m_bounds.Height + 6.0f};
}

// This changes the stroke as well as measuring it: points may be dropped first, and the box and
// centre then come from those that remain. Half the style's width is added on each side because
// the ink spreads that far around the points.
void CSketchFreehand::RecalcBounds() {
    SimplifyPoints(2.0f);
    RecalcPointBounds();
    if (m_pen && !m_points.empty()) {
        const float w = m_style.m_width;
        m_bounds = {m_bounds.X - w / 2.0f, m_bounds.Y - w / 2.0f, m_bounds.Width + w, m_bounds.Height + w};
    }
    if (m_curves)
        m_straight = 0;
}

// Works from the members' stored boxes, so those must be current before the call. An empty group
// keeps its last box.
void CSketchGroup::RecalcBounds() {
    if (m_members.empty())
        return;
    bool first = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto include = [&](const Gdiplus::PointF& p) {
        // The first point sets all four limits; otherwise the zeros they start from would pull the
        // box towards the layer's origin.
        if (first) {
            minX = maxX = p.X;
            minY = maxY = p.Y;
            first = false;
            return;
        }
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    };
    for (const CSketchObject* m : m_members) {
        const Gdiplus::RectF& b = m->m_bounds;
        const double left = b.X, top = b.Y, right = double(b.X) + b.Width, bottom = double(b.Y) + b.Height;
        if (m->UsesRotation()) {
            // Only the two corners that the box is defined by are turned, also for turned members.
            const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
            include(Turn(left, top, cx, cy, m->m_rotation));
            include(Turn(right, bottom, cx, cy, m->m_rotation));
        } else {
            include({float(left), float(top)});
            include({float(right), float(bottom)});
        }
    }
    m_bounds = {minX, minY, maxX - minX, maxY - minY};
    // Here the centre is the middle of the box, unlike the mean of points used for single objects.
    m_centre = {float((double(minX) + maxX) / 2.0), float((double(minY) + maxY) / 2.0)};
}

void CSketchObject::Rotate(float angle) {
    // The pivot is the current centre, so RecalcBounds, which may move it, has to wait until every
    // point is turned.
    for (Gdiplus::PointF& p : m_points)
        p = Turn(p.X, p.Y, m_centre.X, m_centre.Y, angle);
    m_rotation += angle;
    RecalcBounds();
}

// Only the centre travels round (x, y); the points are shifted with it and the turn itself is kept
// in m_rotation. A quarter turn about (0, 0) takes a centre at (10, 0) to (0, 10), which is an
// offset of (-10, 10).
void CSketchObject::RotateAbout(float angle, float x, float y) {
    const Gdiplus::PointF moved = Turn(m_centre.X, m_centre.Y, x, y, angle);
    Offset(float(double(moved.X) - m_centre.X), float(double(moved.Y) - m_centre.Y));
    m_rotation += angle;
}

// A stroke's points are turned themselves, so its box has to be measured again afterwards.
void CSketchFreehand::RotateAbout(float angle, float x, float y) {
    for (Gdiplus::PointF& p : m_points)
        p = Turn(p.X, p.Y, x, y, angle);
    m_rotation += angle;
    RecalcBounds();
}

// Box and centre shift by the same amount as the points, so no RecalcBounds is needed, which for a
// freehand stroke would also thin its points.
void CSketchObject::Offset(float dx, float dy) {
    for (Gdiplus::PointF& p : m_points) {
        p.X += dx;
        p.Y += dy;
    }
    m_bounds.X += dx;
    m_bounds.Y += dy;
    m_centre.X += dx;
    m_centre.Y += dy;
}

void CSketchGroup::Offset(float dx, float dy) {
    for (CSketchObject* m : m_members)
        m->Offset(dx, dy);
    m_bounds.X += dx;
    m_bounds.Y += dy;
    m_centre.X += dx;
    m_centre.Y += dy;
}

// Points keep their relative distance from originX: with factor 2 and origin 10, X = 15 becomes
// 20. Of the box only the width is adjusted here, so its position needs a RecalcBounds afterwards,
// as the group's version does for its members.
void CSketchObject::ScaleX(float factor, float originX) {
    for (Gdiplus::PointF& p : m_points)
        p.X = float(originX + double(factor) * (double(p.X) - originX));
    m_bounds.Width *= factor;
}

void CSketchObject::ScaleY(float factor, float originY) {
    for (Gdiplus::PointF& p : m_points)
        p.Y = float(originY + double(factor) * (double(p.Y) - originY));
    m_bounds.Height *= factor;
}

// All members scale about the same originX, which keeps their layout. Each member's box is renewed
// before the group's own, because the latter is built from them.
void CSketchGroup::ScaleX(float factor, float originX) {
    for (CSketchObject* m : m_members) {
        m->ScaleX(factor, originX);
        m->RecalcBounds();
    }
    RecalcBounds();
}

void CSketchGroup::ScaleY(float factor, float originY) {
    for (CSketchObject* m : m_members) {
        m->ScaleY(factor, originY);
        m->RecalcBounds();
    }
    RecalcBounds();
}

// Scales about the layer's origin, so positions and sizes take the same factors.
void CSketchObject::Scale(float sx, float sy) {
    for (Gdiplus::PointF& p : m_points) {
        p.X *= sx;
        p.Y *= sy;
    }
    m_bounds.X *= sx;
    m_bounds.Width *= sx;
    m_bounds.Y *= sy;
    m_bounds.Height *= sy;
}

void CSketchHighlight::Scale(float sx, float sy) {
    // The drawn width follows the layer until the pen is next rebuilt from the style.
    if (m_pen) {
        m_scaleSincePen.X *= sx;
        m_scaleSincePen.Y *= sy;
        // The width is computed from the style's width and the accumulated factors, not from the
        // pen's current width. A style width of 10 with accumulated factors 2 and 1 gives 10 * (2
        // + 1) / 2 = 15.
        m_pen->SetWidth(
            float(double(m_style.m_width) * (double(m_scaleSincePen.X) + m_scaleSincePen.Y) / 2.0));
    }
    CSketchObject::Scale(sx, sy);
}

void CSketchGroup::Scale(float sx, float sy) {
    for (CSketchObject* m : m_members)
        m->Scale(sx, sy);
    m_bounds.X *= sx;
    m_bounds.Width *= sx;
    m_bounds.Y *= sy;
    m_bounds.Height *= sy;
}

BOOL CSketchObject::IsInsideRect(const CRect* r) const {
    const Gdiplus::RectF& b = m_bounds;
    return StrictlyInside({b.X, b.Y}, r) && StrictlyInside({b.X + b.Width, b.Y + b.Height}, r);
}

BOOL CSketchRect::IsInsideRect(const CRect* r) const {
    const Gdiplus::RectF& b = m_bounds;
    // m_bounds describes the unturned box, so its two defining corners are turned about the centre
    // before they are compared with r.
    const Gdiplus::PointF topLeft = Turn(b.X, b.Y, m_centre.X, m_centre.Y, m_rotation);
    const Gdiplus::PointF bottomRight =
        Turn(double(b.X) + b.Width, double(b.Y) + b.Height, m_centre.X, m_centre.Y, m_rotation);
    return StrictlyInside(topLeft, r) && StrictlyInside(bottomRight, r);
}

BOOL CSketchObject::IsPointInBounds(float x, float y) const {
    const Gdiplus::RectF& b = m_bounds;
    return b.X < x && x < b.X + b.Width && b.Y < y && y < b.Y + b.Height;
}

// Turns the point backwards instead of turning the box forwards, so that callers can compare it
// with the upright m_bounds.
Gdiplus::PointF CSketchObject::Unrotate(float x, float y) const {
    return Turn(x, y, m_centre.X, m_centre.Y, -double(m_rotation));
}

BOOL CSketchRect::IsPointInBounds(float x, float y) const {
    const Gdiplus::PointF p = Unrotate(x, y);
    const Gdiplus::RectF& b = m_bounds;
    return b.X < p.X && p.X < b.X + b.Width && b.Y < p.Y && p.Y < b.Y + b.Height;
}

bool CSketchRect::BoxContainsLayerPoint(float x, float y) const {
    const Gdiplus::PointF p = Unrotate(x, y);
    const Gdiplus::RectF& b = m_bounds;
    // Rectangle containment: left and top edges inside, right and bottom edges outside.
    return b.X <= p.X && p.X < b.X + b.Width && b.Y <= p.Y && p.Y < b.Y + b.Height;
}

BOOL CSketchRect::ContainsPoint(float x, float y) const {
    float lx = x, ly = y;
    // m_bounds is in layer coordinates, so the area's left and top are subtracted first. Without
    // an area the point is taken as a layer point already.
    if (m_area) {
        lx -= float(m_area->GetRect()->left);
        ly -= float(m_area->GetRect()->top);
    }
    return BoxContainsLayerPoint(lx, ly);
}

// One member that is neither pen nor highlight is enough to make the group's whole turned box
// respond, including the gaps between members. A group with no such member, or an empty one, is
// never hit here.
BOOL CSketchGroup::ContainsPoint(float x, float y) const {
    for (const CSketchObject* m : m_members) {
        if (m->IsPen() || m->IsHighlight())
            continue;
        return CSketchRect::ContainsPoint(x, y);
    }
    return 0;
}

void CSketchRect::BeginFit(CSketchObject* stroke) {
    if (GetTypeCode() != 4 || m_points.size() != 2)
        return;
    const Gdiplus::PointF a = m_points[0], b = m_points[1];
    // Two opposite corners become the full outline in order: (0, 0) and (10, 5) give (0, 0), (10,
    // 0), (10, 5), (0, 5). EndFit relies on this order.
    m_points = {a, {b.X, a.Y}, b, {a.X, b.Y}};
}

void CSketchRect::EndFit(CSketchObject* stroke) {
    if (GetTypeCode() != 4 || m_points.size() != 4)
        return;
    // Index 3 goes first, because erasing index 1 would shift the later points down. The original
    // opposite corners, 0 and 2, remain.
    m_points.erase(m_points.begin() + 3);
    m_points.erase(m_points.begin() + 1);
}

// Lays the line from the stroke's first point to its last and returns the stroke's mean distance
// to it. If either has fewer than two points, nothing moves and the result is 0.
float CSketchLine::FitToStroke(CSketchObject* stroke) {
    if (!stroke || stroke->m_points.size() < 2 || m_points.size() < 2)
        return 0.0f;
    m_points[0] = stroke->m_points.front();
    m_points[1] = stroke->m_points.back();
    return stroke->MeanDistanceTo(this);
}

// The first and last points are never removed. After a removal i stays put, so the next point is
// tested against the same A, and passes repeat until one removes nothing, since each removal gives
// the remaining points new neighbours.
void CSketchObject::SimplifyPoints(float tolerance) {
    bool removed = true;
    while (removed) {
        removed = false;
        size_t i = 1;
        while (i + 1 < m_points.size()) {
            const Gdiplus::PointF& A = m_points[i - 1];
            const Gdiplus::PointF& P = m_points[i];
            const Gdiplus::PointF& C = m_points[i + 1];
            const double a = double(DistanceSquared(A, P));
            const double b = double(DistanceSquared(P, C));
            const double c = double(DistanceSquared(A, C));
            const double k = (a - b - c) / (2.0 * std::sqrt(c));
            const double d = std::sqrt(a - k * k);
            // A NaN distance (A on C, or a negative square) never removes the point.
            if (!std::isnan(d) && double(tolerance) > d) {
                m_points.erase(m_points.begin() + std::ptrdiff_t(i));
                removed = true;
            } else {
                ++i;
            }
        }
    }
}

void CSketchObject::RemoveFlatCorners(float cosineLimit) {
    bool removed = true;
    while (removed) {
        removed = false;
        size_t i = 1;
        while (i + 1 < m_points.size()) {
            const Gdiplus::PointF& A = m_points[i - 1];
            const Gdiplus::PointF& P = m_points[i];
            const Gdiplus::PointF& C = m_points[i + 1];
            const double a = std::sqrt(double(DistanceSquared(A, P)));
            const double b = std::sqrt(double(DistanceSquared(P, C)));
            const double c2 = double(DistanceSquared(A, C));
            // The law of cosines gives the angle at P: (0, 0), (10, 0), (20, 0) yields (200 - 400)
            // / 200 = -1 for a straight run, and a right angle yields 0. Cosines below the limit
            // are the flatter corners, so raising the limit removes more points.
            const double cosine = (a * a + b * b - c2) / (2.0 * a * b);
            if (double(cosineLimit) > cosine) {
                m_points.erase(m_points.begin() + std::ptrdiff_t(i));
                removed = true;
            } else {
                ++i;
            }
        }
    }
}

double PolylineInkReach(const Gdiplus::PointF* points, int count, int i, double width, double miterLimit) {
    const double half = width / 2.0;
    const double longest = std::max(1.0, miterLimit) * width;
    if (i <= 0 || i >= count - 1)
        return half * std::sqrt(2.0); // a square cap's corner
    const double ux = double(points[i].X) - points[i - 1].X, uy = double(points[i].Y) - points[i - 1].Y;
    const double vx = double(points[i + 1].X) - points[i].X, vy = double(points[i + 1].Y) - points[i].Y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu <= 0.0 || lv <= 0.0)
        return std::max(half, longest);
    // The mitre tip lies half the width over the cosine of half the turn from the point.
    const double cosTurn = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
    // For a width of 10 and a right-angled turn, cosTurn is 0 and this is about 0.707, so the tip
    // reaches 5 / 0.707, about 7.07. The clamp above keeps rounding from making the root's
    // argument negative.
    const double cosHalfTurn = std::sqrt((1.0 + cosTurn) / 2.0);
    // A full reversal gives cosine 0, so this test also keeps the division below from dividing by
    // zero.
    if (cosHalfTurn <= half / longest)
        return std::max(half, longest);
    return std::max(half, std::min(longest, half / cosHalfTurn));
}
