// How each drawing object paints itself. An object's own transform is applied before whatever
// the surface already has (a group's turn, a repaint rectangle's corner), so a member of a turned
// group looks exactly as it will after the group is dissolved.

#include "wall/RoundedRect.h"
#include "wall/SketchObject.h"

#include "platform/drawing/DashPatterns.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

namespace {

// How far a stroke's ink can reach from its points: half the pen's width around each segment or
// curve, and a mitred corner's tip (far only at sharp corners), with a pixel of smoothing to spare.
qreal FarthestInkReach(const CappedPen& pen) {
    const qreal width = qreal(pen.Width());
    return width * std::max<qreal>(1.0, qreal(pen.MiterLimit())) + width / 2 + 2.0;
}

QPointF Q(const Gdiplus::PointF& p) {
    return QPointF(p.X, p.Y);
}

// Saves the surface's state for the length of one object's drawing.
class SavedState {
public:
    explicit SavedState(QPainter* g) : m_g(g) { m_g->save(); }
    ~SavedState() { m_g->restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    QPainter* m_g;
};

void FillAndOutline(QPainter* g, const QPainterPath& path, const std::optional<QColor>& brush,
                    const std::optional<CappedPen>& pen) {
    if (brush)
        g->fillPath(path, *brush);
    if (pen)
        pen->DrawClosed(*g, path);
}

} // namespace

void CSketchObject::AppendRotation(QPainter* g, CPoint offset) const {
    // Turned about the centre, then moved by the layer's corner.
    g->translate(double(offset.x) + m_centre.X, double(offset.y) + m_centre.Y);
    g->rotate(double(m_rotation) * kDegreesPerRadian);
    g->translate(-double(m_centre.X), -double(m_centre.Y));
}

Gdiplus::RectF CSketchObject::TwoPointBox() const {
    if (m_points.size() < 2)
        return {};
    const Gdiplus::PointF& a = m_points[0];
    const Gdiplus::PointF& b = m_points[1];
    return {a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y, std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)};
}

void CSketchObject::DrawInRect(QPainter* g, const CRect* r) {
    g->translate(r->left, r->top);
    g->setRenderHint(QPainter::Antialiasing, true);
    g->setClipRect(QRectF(0, 0, r->Width(), r->Height()), Qt::ReplaceClip);
    // The surface already stands at the rectangle's corner: the object is not moved again.
    Draw(g, CPoint(0, 0));
    g->resetTransform();
    g->setClipping(false);
}

void CSketchRect::Draw(QPainter* g, CPoint offset) {
    SavedState saved(g);
    AppendRotation(g, offset);
    const Gdiplus::RectF b = TwoPointBox();
    QPainterPath path;
    path.addRect(QRectF(b.X, b.Y, b.Width, b.Height));
    FillAndOutline(g, path, m_brush, m_pen);
}

void CSketchEllipse::Draw(QPainter* g, CPoint offset) {
    SavedState saved(g);
    AppendRotation(g, offset);
    const Gdiplus::RectF b = TwoPointBox();
    QPainterPath path;
    path.addEllipse(QRectF(b.X, b.Y, b.Width, b.Height));
    FillAndOutline(g, path, m_brush, m_pen);
}

void CSketchRounded::Draw(QPainter* g, CPoint offset) {
    SavedState saved(g);
    AppendRotation(g, offset);
    const Gdiplus::RectF b = TwoPointBox();
    QPainterPath path;
    AddRoundedRectPathF(&path, b, CornerRadius(b.Width, b.Height));
    FillAndOutline(g, path, m_brush, m_pen);
}

CSketchLine::Geometry CSketchLine::GetGeometry() const {
    Geometry geo;
    if (m_points.size() < 2)
        return geo;
    const Gdiplus::PointF p0 = m_points[0];
    const Gdiplus::PointF p1 = m_points[1];
    geo.from = p0;
    geo.to = p1;
    const float len = std::sqrt(DistanceSquared(p0, p1));
    if ((!m_startHead && !m_endHead) || !(len > 0.0f))
        return geo;
    const float w = m_style.m_width;
    const float r = 2.0f * w; // half the head's width
    const float s = 4.0f * w; // the head's length
    const Gdiplus::PointF u{(p1.X - p0.X) / len, (p1.Y - p0.Y) / len};
    const Gdiplus::PointF v{u.Y, -u.X};
    if (m_startHead) {
        geo.startHead = {p0,
                         {p0.X + s * u.X + r * v.X, p0.Y + s * u.Y + r * v.Y},
                         {p0.X + s * u.X - r * v.X, p0.Y + s * u.Y - r * v.Y}};
        geo.from = {p0.X + r * u.X, p0.Y + r * u.Y};
    }
    if (m_endHead) {
        geo.endHead = {p1,
                       {p1.X - s * u.X + r * v.X, p1.Y - s * u.Y + r * v.Y},
                       {p1.X - s * u.X - r * v.X, p1.Y - s * u.Y - r * v.Y}};
        geo.to = {p1.X - r * u.X, p1.Y - r * u.Y};
    }
    return geo;
}

void CSketchLine::Draw(QPainter* g, CPoint offset) {
    // The heads take the pen's colour, so a line without a pen draws nothing at all.
    if (!m_pen || m_points.size() < 2)
        return;
    SavedState saved(g);
    g->translate(offset.x, offset.y);
    const Geometry geo = GetGeometry();
    const QBrush headBrush(m_pen->Colour());
    for (const std::vector<Gdiplus::PointF>* head : {&geo.startHead, &geo.endHead}) {
        if (head->size() != 3)
            continue;
        QPainterPath path;
        path.addPolygon(QPolygonF({Q((*head)[0]), Q((*head)[1]), Q((*head)[2])}));
        path.closeSubpath();
        g->fillPath(path, headBrush);
    }
    // The segment over the heads.
    m_pen->DrawLine(*g, Q(geo.from), Q(geo.to));
}

std::vector<CSketchFreehand::StrokePiece> CSketchFreehand::StrokePieces(int count, bool straight) {
    if (count < 2)
        return {};
    if (count < 4 || straight)
        return {{false, 0, count - 1}};
    const int n = count;
    switch ((n - 1) % 3) {
    case 0:
        return {{true, 0, n - 1}};
    case 1:
        return {{true, 0, n - 2}, {false, n - 2, n - 1}};
    default:
        return {{false, 0, 1}, {true, 1, n - 2}, {false, n - 2, n - 1}};
    }
}

void CSketchFreehand::Draw(QPainter* g, CPoint offset) {
    // Strokes keep view-independent points: the offset does not apply.
    if (!m_pen)
        return;
    if (DrawInStrips(g))
        return;
    // A painter cut to a band of the page strokes only the curves that reach the band: stroking
    // the whole curve for each of the bands it crosses cost each band as much as the curve.
    const std::optional<QRectF> part = g->hasClipping() && g->transform().type() == QTransform::TxNone
                                           ? std::optional(g->clipBoundingRect())
                                           : std::nullopt;
    for (const StrokePiece& piece : StrokePieces(int(m_points.size()), m_straight != 0)) {
        if (piece.bezier && part && DrawCurvesNear(g, piece, *part))
            continue;
        QPolygonF pts;
        for (int i = piece.first; i <= piece.last; ++i)
            pts.append(Q(m_points[size_t(i)]));
        if (piece.bezier)
            m_pen->DrawBeziers(*g, pts);
        else
            m_pen->DrawLines(*g, pts);
    }
}

bool CSketchFreehand::PenDrawsInPart() const {
    const CappedPen& pen = *m_pen;
    return !pen.CustomStartCap() && !pen.CustomEndCap() && pen.StartCap() == pen.EndCap() &&
           DashPatternFor(pen.DashStyle()).isEmpty();
}

std::vector<char> CSketchFreehand::CurvesNear(const StrokePiece& piece, const QRectF& area) const {
    // A stroke that ends where it began is joined there like a corner: it is left whole.
    if (!m_pen || !piece.bezier || !PenDrawsInPart() || Q(m_points.front()) == Q(m_points.back()))
        return {};
    const int curves = (piece.last - piece.first) / 3;
    // A curve lies within its control points' box.
    const qreal reach = FarthestInkReach(*m_pen);
    const QRectF near = area.adjusted(-reach, -reach, reach, reach);
    const auto point = [&](int curve, int k) { return Q(m_points[size_t(piece.first + 3 * curve + k)]); };
    std::vector<char> touches(size_t(std::max(0, curves)));
    for (int c = 0; c < curves; ++c) {
        qreal left = point(c, 0).x(), right = left, top = point(c, 0).y(), bottom = top;
        for (int k = 1; k < 4; ++k) {
            left = std::min(left, point(c, k).x());
            right = std::max(right, point(c, k).x());
            top = std::min(top, point(c, k).y());
            bottom = std::max(bottom, point(c, k).y());
        }
        touches[size_t(c)] =
            right >= near.left() && left <= near.right() && bottom >= near.top() && top <= near.bottom();
    }
    // Each curve that touches, with one more at both ends (see DrawNear).
    std::vector<char> kept(touches.size());
    for (size_t c = 0; c < touches.size(); ++c)
        kept[c] = touches[c] || (c > 0 && touches[c - 1]) || (c + 1 < touches.size() && touches[c + 1]);
    return kept;
}

int CSketchFreehand::CurvesDrawnIn(const QRectF& area) const {
    if (!m_pen || DrawsInPart())
        return 0; // straight segments, drawn in strips
    // Most strokes of a page lie away from most of its parts: their box tells without their curves
    // (a page of 100 strokes took 13 ms to count curve by curve). The count only guides how the
    // page is cut into parts, so a box out of date costs time, never ink.
    if (m_bounds.Width > 0 && m_bounds.Height > 0) {
        const qreal reach = FarthestInkReach(*m_pen);
        const QRectF box(m_bounds.X, m_bounds.Y, m_bounds.Width, m_bounds.Height);
        if (!box.adjusted(-reach, -reach, reach, reach).intersects(area))
            return 0;
    }
    int drawn = 0;
    for (const StrokePiece& piece : StrokePieces(int(m_points.size()), m_straight != 0)) {
        if (!piece.bezier)
            continue;
        const std::vector<char> kept = CurvesNear(piece, area);
        drawn += kept.empty() ? (piece.last - piece.first) / 3 : int(std::count(kept.begin(), kept.end(), 1));
    }
    return drawn;
}

bool CSketchFreehand::DrawCurvesNear(QPainter* g, const StrokePiece& piece, const QRectF& area) const {
    const std::vector<char> kept = CurvesNear(piece, area);
    if (kept.empty())
        return false;
    const int curves = int(kept.size());
    const auto point = [&](int curve, int k) { return Q(m_points[size_t(piece.first + 3 * curve + k)]); };
    // Runs of kept curves, stroked as one path.
    QPainterPath path;
    int drawn = 0;
    for (int c = 0; c < curves;) {
        if (!kept[size_t(c)]) {
            ++c;
            continue;
        }
        path.moveTo(point(c, 0));
        for (; c < curves && kept[size_t(c)]; ++c, ++drawn)
            path.cubicTo(point(c, 1), point(c, 2), point(c, 3));
    }
    if (drawn == curves)
        return false; // all of it: drawn whole
    if (drawn > 0) {
        QPen qpen = m_pen->ToQPen();
        qpen.setCapStyle(m_pen->StartCap() == LineCap::Round ? Qt::RoundCap : Qt::FlatCap);
        g->strokePath(path, qpen);
    }
    return true;
}

bool CSketchFreehand::DrawsInPart() const {
    if (!m_pen)
        return true;
    if (!m_straight && m_points.size() >= 4)
        return false;
    return PenDrawsInPart();
}

bool CSketchFreehand::DrawInStrips(QPainter* g) const {
    // The painter's antialiased fill slows down far more than in proportion as more of an
    // outline's edges share the same pixel rows: a stroke zigzagging across the page costs
    // milliseconds in one piece. Cut into upright strips, each filled with the segments that can
    // reach it and clipped to it at whole pixels, every pixel still gets its ink from one fill
    // that joins its corners as the whole stroke does, so the pixels are the same.
    // A stroke that ends where it began is left whole: its ends are joined like a corner, which
    // the strips would cut where the ends' segments do not both reach a strip.
    if (!m_pen || m_points.size() < 3 || !DrawsInPart() || g->transform().type() != QTransform::TxNone ||
        Q(m_points.front()) == Q(m_points.back()))
        return false;
    qreal left = m_points.front().X, right = left, top = m_points.front().Y, bottom = top;
    for (const Gdiplus::PointF& p : m_points) {
        left = std::min<qreal>(left, p.X);
        right = std::max<qreal>(right, p.X);
        top = std::min<qreal>(top, p.Y);
        bottom = std::max<qreal>(bottom, p.Y);
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    const qreal reach = FarthestInkReach(*m_pen);
    QRect drawn = bounds.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    if (g->hasClipping())
        drawn &= g->clipBoundingRect().toAlignedRect();
    // None of the ink reaches the part drawn (a band of the page away from the stroke).
    if (drawn.isEmpty())
        return true;
    constexpr int kStripWidth = 128;
    if (drawn.width() <= 2 * kStripWidth)
        return false;
    for (int x = drawn.left(); x <= drawn.right(); x += kStripWidth) {
        const QRect strip(x, drawn.top(), std::min(kStripWidth, drawn.right() + 1 - x), drawn.height());
        SavedState saved(g);
        g->setClipRect(strip, g->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        DrawNear(g, QRectF(strip));
    }
    return true;
}

bool CSketchFreehand::DrawNear(QPainter* g, const QRectF& area) const {
    if (!m_pen)
        return true; // Draw draws nothing either
    if (!DrawsInPart())
        return false;
    const CappedPen& pen = *m_pen;
    const int count = int(m_points.size());
    if (count < 2)
        return true;
    // A segment's ink lies within half the pen's width of it, a mitred corner's within the reach
    // of its tip (far only at sharp corners); a segment farther than that from the area leaves it
    // untouched.
    const qreal width = qreal(pen.Width());
    const qreal limit = qreal(pen.MiterLimit());
    const auto within = [&](int segment, qreal reach) {
        const QRectF near = area.adjusted(-reach, -reach, reach, reach);
        const QPointF a = Q(m_points[size_t(segment)]), b = Q(m_points[size_t(segment) + 1]);
        return std::max(a.x(), b.x()) >= near.left() && std::min(a.x(), b.x()) <= near.right() &&
               std::max(a.y(), b.y()) >= near.top() && std::min(a.y(), b.y()) <= near.bottom();
    };
    const qreal farthest = FarthestInkReach(pen);
    const auto touches = [&](int segment) {
        if (segment < 0 || segment >= count - 1 || !within(segment, farthest))
            return false;
        const qreal reach = std::max(PolylineInkReach(m_points.data(), count, segment, width, limit),
                                     PolylineInkReach(m_points.data(), count, segment + 1, width, limit)) +
                            width / 2 + 2.0;
        return within(segment, reach);
    };
    // Runs of consecutive segments, each with one more segment at both ends, so every corner that
    // can reach the area is joined as in the whole stroke and every cut lies out of reach.
    const auto kept = [&](int segment) {
        return touches(segment) || touches(segment - 1) || touches(segment + 1);
    };
    std::vector<QPolygonF> runs;
    for (int s = 0; s < count - 1;) {
        if (!kept(s)) {
            ++s;
            continue;
        }
        const int first = s;
        while (s < count - 1 && kept(s))
            ++s;
        QPolygonF run;
        run.reserve(s - first + 1);
        for (int i = first; i <= s; ++i)
            run.append(Q(m_points[size_t(i)]));
        runs.push_back(std::move(run));
    }
    if (runs.empty())
        return true;
    // A stroke that ends where it began is closed by the stroker, its ends joined like any corner:
    // the run through its end then continues into the run from its start.
    const bool closed = Q(m_points.front()) == Q(m_points.back());
    if (closed && runs.size() > 1 && kept(0) && kept(count - 2)) {
        QPolygonF& last = runs.back();
        last.append(runs.front().mid(1));
        runs.erase(runs.begin());
    }
    // All runs form one path, stroked once, so a translucent pen does not darken where they cross.
    QPainterPath path;
    for (const QPolygonF& run : runs)
        path.addPolygon(run);
    QPen qpen = pen.ToQPen();
    qpen.setCapStyle(pen.StartCap() == LineCap::Round ? Qt::RoundCap : Qt::FlatCap);
    g->strokePath(path, qpen);
    return true;
}

void CSketchGroup::Draw(QPainter* g, CPoint offset) {
    SavedState saved(g);
    if (m_rotation != 0.0f) {
        g->translate(m_centre.X, m_centre.Y);
        g->rotate(double(m_rotation) * kDegreesPerRadian);
        g->translate(-double(m_centre.X), -double(m_centre.Y));
    }
    for (CSketchObject* m : m_members)
        m->Draw(g, offset);
}
