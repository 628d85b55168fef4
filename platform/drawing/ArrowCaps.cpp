/*
 * Strokes open figures whose two ends may differ. DrawLines and DrawBeziers work out the unit
 * direction in which the figure leaves each end, and DrawOpen turns path, directions and caps into
 * pixels. It takes one of two routes: a single Qt stroke when one cap style serves both ends,
 * otherwise an outline merged with its end shapes and filled in one go. Closed figures skip all
 * this and are stroked with the pen from ToQPen.
 */
#include "platform/drawing/ArrowCaps.h"

#include "platform/drawing/DashPatterns.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <cmath>

namespace {

// Unit vector from a to b; none when the points coincide.
std::optional<QPointF> UnitDirection(QPointF a, QPointF b) {
    const QPointF d = b - a;
    const qreal len = std::hypot(d.x(), d.y());
    // The negated test also rejects a NaN length, which `len <= 0.0` would let through.
    if (!(len > 0.0) || !std::isfinite(len))
        return std::nullopt;
    return d / len;
}

// The direction in which a polyline leaves its last point, from the last point that differs.
std::optional<QPointF> EndDirection(const QPolygonF& pts) {
    // Walks backwards past points equal to the last one, so a repeated end point still gives a
    // direction; none results only if no earlier point yields one.
    for (int i = int(pts.size()) - 2; i >= 0; --i) {
        if (auto dir = UnitDirection(pts[i], pts.back()))
            return dir;
    }
    return std::nullopt;
}

// Removes `length` from the end of a polyline, so the line stops under an arrowhead's base.
void TrimEnd(QPolygonF& pts, qreal length) {
    // Whole segments are dropped until one is longer than what remains. With (0,0), (10,0), (12,0)
    // and length 5, the last segment uses up 2, and the next is cut by 3 to end at (7,0).
    while (pts.size() >= 2 && length > 0.0) {
        const QPointF a = pts[pts.size() - 2];
        const QPointF b = pts.back();
        const qreal seg = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (seg > length) {
            pts.back() = b + (a - b) * (length / seg);
            return;
        }
        length -= seg;
        pts.removeLast();
    }
    // A lone point is no line: clearing it leaves the caller with an empty path, and just the
    // arrowhead is drawn.
    if (pts.size() < 2)
        pts.clear();
}

QPolygonF Reversed(const QPolygonF& pts) {
    QPolygonF r;
    r.reserve(pts.size());
    for (auto it = pts.crbegin(); it != pts.crend(); ++it)
        r.append(*it);
    return r;
}

} // namespace

// With the default 3 by 3 cap, pen width 2, tip (10,0) and direction (1,0), the base centre is
// (4,0) and the corners are (4,-3) and (4,3).
QPolygonF AdjustableArrowCap::Triangle(QPointF tip, QPointF dir, qreal penWidth) const {
    const QPointF normal(dir.y(), -dir.x());
    const QPointF base = tip - dir * Length(penWidth);
    const qreal half = qreal(width) * penWidth / 2.0;
    return QPolygonF({tip, base + normal * half, base - normal * half});
}

void CappedPen::SetStartCap(LineCap cap) {
    m_startCap = cap;
    m_customStart.reset();
}

void CappedPen::SetEndCap(LineCap cap) {
    m_endCap = cap;
    m_customEnd.reset();
}

QPen CappedPen::ToQPen() const {
    QPen pen(QBrush(m_colour), m_width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(m_miterLimit);
    ApplyDashStyle(pen, m_dashStyle);
    return pen;
}

void CappedPen::DrawLine(QPainter& g, QPointF from, QPointF to) const {
    DrawLines(g, QPolygonF({from, to}));
}

void CappedPen::DrawLines(QPainter& g, const QPolygonF& points) const {
    if (points.size() < 2)
        return;
    const QPointF start = points.front();
    const QPointF end = points.back();
    // Both directions come from the untrimmed points, since trimming may remove the very segments
    // that define them. Reversing the points makes the start direction point outwards too, as
    // Triangle expects.
    const std::optional<QPointF> endDir = EndDirection(points);
    const std::optional<QPointF> startDir = EndDirection(Reversed(points));
    QPolygonF line = points;
    if (m_customEnd && endDir)
        TrimEnd(line, m_customEnd->Length(m_width));
    if (m_customStart && startDir) {
        line = Reversed(line);
        TrimEnd(line, m_customStart->Length(m_width));
        line = Reversed(line);
    }
    QPainterPath path;
    if (line.size() >= 2)
        path.addPolygon(line);
    DrawOpen(g, path, start, startDir, end, endDir);
}

void CappedPen::DrawBeziers(QPainter& g, const QPolygonF& points) const {
    if (points.size() < 4)
        return;
    QPainterPath path(points[0]);
    // Takes three points per piece and ignores an incomplete rest: 6 points draw one curve, so the
    // end is read from the path and not from the last point.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    const QPointF start = points.front();
    const QPointF end = path.currentPosition();
    // The directions run from a point 0.1% inside the path to its end; coinciding points give
    // none, and so no arrowhead.
    DrawOpen(g, path, start, UnitDirection(path.pointAtPercent(0.001), start), end,
             UnitDirection(path.pointAtPercent(0.999), end));
}

void CappedPen::DrawClosed(QPainter& g, const QPainterPath& path) const {
    g.strokePath(path, ToQPen());
}

void CappedPen::DrawOpen(QPainter& g, const QPainterPath& path, QPointF start,
                         std::optional<QPointF> startDir, QPointF end, std::optional<QPointF> endDir) const {
    const bool arrowStart = m_customStart && startDir;
    const bool arrowEnd = m_customEnd && endDir;
    const bool dashed = !DashPatternFor(m_dashStyle).isEmpty();
    // A custom cap overrides the plain one even where it has no direction to be drawn in.
    const LineCap startCap = m_customStart ? LineCap::Flat : m_startCap;
    const LineCap endCap = m_customEnd ? LineCap::Flat : m_endCap;

    // One stroke with a Qt cap style is exact when both ends match and no dash hides the caps.
    if (!arrowStart && !arrowEnd && startCap == endCap && (!dashed || startCap == LineCap::Flat)) {
        QPen pen = ToQPen();
        if (!dashed)
            pen.setCapStyle(startCap == LineCap::Round ? Qt::RoundCap : Qt::FlatCap);
        g.strokePath(path, pen);
        return;
    }

    QPainterPathStroker stroker;
    stroker.setWidth(m_width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(m_miterLimit);
    if (dashed)
        stroker.setDashPattern(DashPatternFor(m_dashStyle));
    QPainterPath outline = path.isEmpty() ? QPainterPath() : stroker.createStroke(path).simplified();
    const qreal r = m_width / 2.0;
    QPainterPath ends;
    // An arrowhead is drawn even if trimming used up the whole line, whereas a round cap needs a
    // line to sit on.
    if (arrowStart)
        ends.addPolygon(m_customStart->Triangle(start, *startDir, m_width));
    else if (startCap == LineCap::Round && !path.isEmpty())
        ends.addEllipse(start, r, r);
    if (arrowEnd)
        ends.addPolygon(m_customEnd->Triangle(end, *endDir, m_width));
    else if (endCap == LineCap::Round && !path.isEmpty())
        ends.addEllipse(end, r, r);
    if (!ends.isEmpty())
        outline = outline.united(ends.simplified());
    g.fillPath(outline, m_colour);
}
