/*
 * Builds, copies, restyles and splits the drawing objects, and answers the plain host until one is
 * installed. An object's style is the source of its pen and brush: the setters change the style
 * and then rebuild whichever of the two depends on it. Its points are shaped first and its bounds
 * recalculated after. New strokes and shapes copy the host's current style, so code that recreates
 * an existing stroke has to put the stroke's own style back. Erasing cuts a stroke into pieces
 * that the layer owns, while the caller's list holds plain pointers to them.
 */
#include "wall/SketchObject.h"

#include "wall/SketchArea.h"
#include "wall/SketchHost.h"

#include <cmath>
#include <limits>

namespace {

// Red is in the low byte, then green, then blue: 0x00FF8000 gives red 0, green 128, blue 255. The
// top byte is ignored, as alpha comes separately.
QColor StyleColour(int32_t colour, uint8_t alpha) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, alpha);
}

} // namespace

CSketchHost& CSketchHost::Instance() {
    static CSketchHost plain;
    CSketchHost* installed = InstalledSlot<CSketchHost>::Get();
    return installed ? *installed : plain;
}

float Square(float x) {
    return x * x;
}

float DistanceSquared(const Gdiplus::PointF& a, const Gdiplus::PointF& b) {
    return Square(a.X - b.X) + Square(a.Y - b.Y);
}

// The law of cosines, giving the cosine of the angle opposite side a. Only that side is passed
// squared: 25, 3 and 4 give 0, a right angle. Neither b nor c may be zero, because both are in the
// divisor.
float CosineFromSides(float aSquared, float b, float c) {
    return (b * b + c * c - aSquared) / (2.0f * b * c);
}

// Converting NaN or an out-of-range double to int32_t is undefined in C++, so NaN becomes 0 and
// large values stop at the limits. The rest lose their fraction towards zero: -2.7 gives -2.
int32_t TruncateToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

CSketchObject::~CSketchObject() {
    // The join of handwriting must never follow a stroke that is gone.
    CLastPenStroke* last = CSketchHost::Instance().LastPenStroke();
    // A later stroke may have taken the entry since, so it is cleared only while it still points
    // here.
    if (last && last->stroke == this)
        last->stroke = nullptr;
}

// Starts from no pen each time, so caps or limits set on the old pen are lost. A width of zero or
// less, or a line colour of -1, leaves the object without a pen, which is why callers test m_pen
// before using it.
void CSketchObject::CreatePen() {
    m_pen.reset();
    if (m_style.m_width <= 0.0f || m_style.m_lineColour == -1)
        return;
    CappedPen pen(StyleColour(m_style.m_lineColour, m_style.m_alpha), m_style.m_width);
    pen.SetMiterLimit(2.0f);
    pen.SetStartCap(LineCap::Flat);
    pen.SetEndCap(LineCap::Flat);
    pen.SetDashStyle(m_style.m_dashStyle);
    if (!m_style.m_arrowEnd) {
        pen.SetStartCap(LineCap::Round);
        pen.SetEndCap(LineCap::Round);
    } else {
        const AdjustableArrowCap arrow{3.0f, 3.0f};
        pen.SetCustomEndCap(arrow);
        if (m_style.m_arrowStart)
            pen.SetCustomStartCap(arrow);
        else
            pen.SetStartCap(LineCap::Round);
    }
    m_pen = pen;
    // Reached only when a pen was really built. The highlighter resets its scale factors here,
    // because the new pen has the style's unscaled width.
    PenBuilt();
}

// A fill colour of -1 means no fill and leaves the brush empty.
void CSketchObject::CreateBrush() {
    m_brush.reset();
    if (m_style.m_fillColour != -1)
        m_brush = StyleColour(m_style.m_fillColour, m_style.m_alpha);
}

void CSketchObject::SetStyle(const CPenStyle* style) {
    m_style = *style;
    CreatePen();
    CreateBrush();
}

// The round caps and the lower miter limit must follow CreatePen, which would replace them. The
// brush is left as it was.
void CSketchObject::SetStrokeStyle(const CPenStyle* style) {
    m_style = *style;
    CreatePen();
    if (m_pen) {
        m_pen->SetStartCap(LineCap::Round);
        m_pen->SetEndCap(LineCap::Round);
        m_pen->SetMiterLimit(1.0f);
    }
}

void CSketchObject::BeginDrag(int x, int y) {
    m_dragStart = CPoint(x, y);
    m_dragSize = {m_bounds.Width, m_bounds.Height};
}

// The style is copied, so later changes in the host do not reach this object. Without withBrush
// the fill colour is still in the style, but no brush exists until CreateBrush runs.
void CSketchObject::TakePenStyle(CSketchArea* area, bool withBrush) {
    m_area = area;
    m_reserved = 0;
    m_style = CSketchHost::Instance().PenStyle();
    CreatePen();
    if (withBrush)
        CreateBrush();
}

void CSketchObject::SetLineWidth(float width) {
    m_style.m_width = width;
    CreatePen();
}

void CSketchObject::SetDashStyle(int style) {
    m_style.m_dashStyle = uint8_t(style & 0xFF);
    CreatePen();
}

void CSketchObject::SetLineColour(int colour) {
    m_style.m_lineColour = colour;
    CreatePen();
}

void CSketchObject::SetFillColour(int colour) {
    m_style.m_fillColour = colour;
    CreateBrush();
}

void CSketchObject::SetTransparency(int t) {
    // Transparency is the reverse of alpha: 0 is opaque and 55 gives alpha 200. Only the low eight
    // bits of t count. Pen and brush both carry the alpha, so both are rebuilt.
    m_style.m_alpha = uint8_t(255 - (t & 255));
    CreatePen();
    CreateBrush();
}

// The bounds are derived from the points, so they are recalculated after the virtual BuildShape
// has moved them.
void CSketchObject::Resize(float x, float y) {
    BuildShape(x, y);
    RecalcBounds();
}

// The source must not be null; the callers check that first. The drag start and size are not
// copied, and the area is shared, not owned.
void CSketchObject::CopyBaseAttributes(const CSketchObject* source) {
    m_style = source->m_style;
    m_bounds = source->m_bounds;
    m_reserved = source->m_reserved;
    m_rotation = source->m_rotation;
    m_area = source->m_area;
    m_centre = source->m_centre;
    m_handles = source->m_handles;
    m_points = source->m_points;
    CreateBrush();
    CreatePen();
}

void CSketchObject::CopyAttributes(const CSketchObject* source) {
    if (source)
        CopyBaseAttributes(source);
}

// The measure is one-sided and in squared units: points (0,0) and (0,2) against a single (0,0)
// give (0 + 4) / 2 = 2. A result of 0 can also mean there was nothing to compare: no other object,
// no points in it, or fewer than two here.
float CSketchObject::MeanDistanceTo(const CSketchObject* other) const {
    if (!other || other->m_points.empty() || m_points.size() < 2)
        return 0.0f;
    double sum = 0.0;
    for (const Gdiplus::PointF& p : m_points) {
        float best = std::numeric_limits<float>::max();
        for (const Gdiplus::PointF& q : other->m_points)
            best = std::min(best, DistanceSquared(p, q));
        sum += best;
    }
    return float(sum / double(m_points.size()));
}

// ---------------------------------------------------------------------------------------------
// Strokes

CSketchFreehand::~CSketchFreehand() = default;

void CSketchFreehand::CopyAttributes(const CSketchObject* source) {
    if (!source)
        return;
    CopyBaseAttributes(source);
    // A source of another kind passes on only the common fields. The recognised candidates stay
    // with the source in either case.
    if (auto* stroke = dynamic_cast<const CSketchFreehand*>(source)) {
        m_curves = stroke->m_curves;
        m_straight = stroke->m_straight;
    }
}

void CSketchFreehand::GetCandidateCommands(std::vector<int>& ids) const {
    for (const auto& c : m_candidates)
        ids.push_back(c->GetCommandId());
}

// The list keeps ownership of the candidate; RemoveCandidate is the way to take it over.
CSketchObject* CSketchFreehand::GetCandidate(int index) const {
    if (index < 0 || size_t(index) >= m_candidates.size())
        return nullptr;
    return m_candidates[size_t(index)].get();
}

std::unique_ptr<CSketchObject> CSketchFreehand::RemoveCandidate(CSketchObject* candidate) {
    for (auto it = m_candidates.begin(); it != m_candidates.end(); ++it) {
        if (it->get() == candidate) {
            // Ownership moves out before the erase, which would otherwise delete the candidate
            // along with its entry.
            std::unique_ptr<CSketchObject> taken = std::move(*it);
            m_candidates.erase(it);
            return taken;
        }
    }
    return nullptr;
}

// With several candidates of one type, the one added first is returned.
CSketchObject* CSketchFreehand::FindCandidate(int typeCode) const {
    for (const auto& c : m_candidates) {
        if (c->GetTypeCode() == typeCode)
            return c.get();
    }
    return nullptr;
}

void CSketchFreehand::AddCandidate(std::unique_ptr<CSketchObject> candidate) {
    if (candidate)
        m_candidates.push_back(std::move(candidate));
}

CSketchPen::CSketchPen(CSketchArea* area, float x, float y) {
    TakePenStyle(area, true);
    m_points.push_back({x, y});
    // Curves are on only for a stroke with no arrow at either end.
    m_curves = (!m_style.m_arrowStart && !m_style.m_arrowEnd) ? 1 : 0;
    m_straight = 1;
    m_rotation = kStrokeStartRotation;
}

std::unique_ptr<CSketchObject> CSketchPen::Clone() const {
    // A pen stroke is rebuilt point by point, so its copy is simplified again.
    const Gdiplus::PointF first = m_points.empty() ? Gdiplus::PointF{} : m_points.front();
    // The constructor already files the first point, so the loop starts at index 1.
    auto copy = std::make_unique<CSketchPen>(m_area, first.X, first.Y);
    for (size_t i = 1; i < m_points.size(); ++i)
        copy->AddPoint(m_points[i].X, m_points[i].Y);
    copy->RecalcBounds();
    copy->BeginDrag(m_dragStart.x, m_dragStart.y);
    copy->SetRotation(m_rotation);
    // The constructor took the host's current pen style; this puts back the style of the stroke
    // being copied and rebuilds its pen and brush.
    copy->SetStyle(&m_style);
    return copy;
}

std::unique_ptr<CSketchFreehand> CSketchPen::NewStrokeAt(float x, float y) const {
    return std::make_unique<CSketchPen>(m_area, x, y);
}

CSketchHighlight::CSketchHighlight(CSketchArea* area, float x, float y) {
    m_area = area;
    m_reserved = 0;
    // Highlighters have their own style in the host, so TakePenStyle is not used, and no brush is
    // built.
    m_style = CSketchHost::Instance().HighlightStyle();
    CreatePen();
    if (m_pen) {
        m_pen->SetStartCap(LineCap::Round);
        m_pen->SetEndCap(LineCap::Round);
    }
    m_points.push_back({x, y});
    m_curves = 0;
    m_straight = 1;
    m_rotation = kStrokeStartRotation;
}

std::unique_ptr<CSketchObject> CSketchHighlight::Clone() const {
    auto copy = std::make_unique<CSketchHighlight>();
    copy->CopyAttributes(this);
    return copy;
}

std::unique_ptr<CSketchFreehand> CSketchHighlight::NewStrokeAt(float x, float y) const {
    return std::make_unique<CSketchHighlight>(m_area, x, y);
}

// Point 0 goes in through NewStrokeAt and the loop adds the rest, so n = 3 gives points 0, 1 and
// 2. SetStrokeStyle then replaces the host style the new stroke picked up. The result is null when
// there are no points or the kind makes no new strokes.
std::unique_ptr<CSketchFreehand> CSketchFreehand::SplitAt(int n) const {
    if (m_points.empty())
        return nullptr;
    std::unique_ptr<CSketchFreehand> piece = NewStrokeAt(m_points[0].X, m_points[0].Y);
    if (!piece)
        return nullptr;
    for (int i = 1; i < n && size_t(i) < m_points.size(); ++i)
        piece->AddPoint(m_points[size_t(i)].X, m_points[size_t(i)].Y);
    piece->SetStrokeStyle(&m_style);
    piece->RecalcBounds();
    return piece;
}

// Only the points are tested, not the segments between them. With five points and a hit at index
// 2, points 0 and 1 become a new piece, 0 to 2 are erased here, and the scan starts again on the
// old 3 and 4. This object keeps the part after the last hit, and index must be its position in
// the list.
bool CSketchFreehand::EraseAt(CSketchArea& layer, std::vector<CSketchObject*>& list, int& index, float x,
                              float y, int r) {
    bool removed = false;
    size_t i = 0;
    while (i < m_points.size()) {
        const Gdiplus::PointF p = m_points[i];
        // The square includes its edges, so with r = 0 a point exactly at (x, y) is still hit.
        const bool hit = x - r <= p.X && p.X <= x + r && y - r <= p.Y && p.Y <= y + r;
        if (!hit) {
            ++i;
            continue;
        }
        removed = true;
        if (i > 0) {
            // The part before the hit becomes a stroke of its own, just below this one.
            if (std::unique_ptr<CSketchFreehand> piece = SplitAt(int(i))) {
                // The pointer is taken before the move, which leaves piece empty.
                CSketchObject* raw = piece.get();
                layer.AddOwned(std::move(piece));
                list.insert(list.begin() + index, raw);
                // The insertion pushed this stroke one place up; index follows, so the next piece
                // also lands directly below it.
                ++index;
            }
        }
        m_points.erase(m_points.begin(), m_points.begin() + std::ptrdiff_t(i + 1));
        i = 0;
    }
    if (removed)
        RecalcBounds();
    // True leaves it to the caller to drop this emptied stroke; it is not taken out of the list
    // here.
    return m_points.empty();
}

// ---------------------------------------------------------------------------------------------
// Lines and boxes

void CSketchShape::AdoptArrowEnds() {
    m_style.m_arrowStart = 0;
    m_style.m_arrowEnd = 0;
}

CSketchLine::CSketchLine(CSketchArea* area, float x, float y) : CSketchLine(area, x, y, true) {}

CSketchLine::CSketchLine(CSketchArea* area, float x, float y, bool withBrush) {
    TakePenStyle(area, withBrush);
    m_points = {{x, y}, {x, y}};
    m_rotation = kStrokeStartRotation;
}

void CSketchLine::CopyAttributes(const CSketchObject* source) {
    if (!source)
        return;
    CopyBaseAttributes(source);
    if (auto* line = dynamic_cast<const CSketchLine*>(source)) {
        m_endHead = line->m_endHead;
        m_startHead = line->m_startHead;
    }
}

std::unique_ptr<CSketchObject> CSketchLine::Clone() const {
    auto copy = std::make_unique<CSketchLine>();
    copy->CopyAttributes(this);
    return copy;
}

void CSketchLine::BuildShape(float x, float y) {
    if (m_points.size() >= 2)
        m_points[1] = {x, y};
}

void CSketchLine::SetLineEnds(int start, int end) {
    m_startHead = start;
    m_endHead = end;
}

// The arrow flags move from the style to the line's own heads, which are drawn as filled polygons.
// Clearing them makes the next CreatePen use round caps instead of arrow caps. A second call would
// find the flags cleared and set both heads to 0.
void CSketchLine::AdoptArrowEnds() {
    m_startHead = m_style.m_arrowStart;
    m_endHead = m_style.m_arrowEnd;
    m_style.m_arrowStart = 0;
    m_style.m_arrowEnd = 0;
}

CSketchLevelLine::CSketchLevelLine(CSketchArea* area, float x, float y) : CSketchLine(area, x, y, false) {}

std::unique_ptr<CSketchObject> CSketchLevelLine::Clone() const {
    auto copy = std::make_unique<CSketchLevelLine>();
    copy->CopyAttributes(this);
    return copy;
}

void CSketchLevelLine::BuildShape(float x, float y) {
    if (m_points.size() < 2)
        return;
    const Gdiplus::PointF p0 = m_points[0];
    const float dx = x - p0.X;
    const float dy = y - p0.Y;
    // The longer direction wins: from (0,0), a drag to (10,4) ends at (10,0). A tie goes vertical,
    // so (5,5) ends at (0,5).
    if (std::fabs(dy) < std::fabs(dx))
        m_points[1] = {x, p0.Y};
    else
        m_points[1] = {p0.X, y};
}

CSketchRect::CSketchRect(CSketchArea* area, float x, float y) {
    TakePenStyle(area, false);
    m_points = {{x, y}, {x, y}};
}

std::unique_ptr<CSketchObject> CSketchRect::Clone() const {
    auto copy = std::make_unique<CSketchRect>();
    copy->CopyAttributes(this);
    return copy;
}

// The first corner stays fixed. The corners are not sorted here, so the second may lie above or to
// the left of it.
void CSketchRect::BuildShape(float x, float y) {
    if (m_points.size() >= 2)
        m_points[1] = {x, y};
}

// Each box kind needs its own Clone, since the inherited one would turn an ellipse into a plain
// rectangle.
std::unique_ptr<CSketchObject> CSketchEllipse::Clone() const {
    auto copy = std::make_unique<CSketchEllipse>();
    copy->CopyAttributes(this);
    return copy;
}

std::unique_ptr<CSketchObject> CSketchRounded::Clone() const {
    auto copy = std::make_unique<CSketchRounded>();
    copy->CopyAttributes(this);
    return copy;
}

// A 50 by 30 box gives 7.5, cut to 7; a 400 by 200 box gives 50, held at 40. A smaller side under
// 4 gives 0, so square corners.
float CSketchRounded::CornerRadius(float width, float height) {
    float r = std::min(width, height) / 4.0f;
    if (r > 40.0f)
        r = 40.0f;
    return float(TruncateToInt(r));
}
