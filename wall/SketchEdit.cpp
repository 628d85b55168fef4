// Mouse editing of drawing objects: selection frames with grab handles, handle hit tests and the
// drag steps (rotate, move, resize) of each kind, and the frame of a selected tile. All pointer
// positions arrive in view pixels; the objects work in their layer's coordinates. Arithmetic is in
// single-precision floats, as the objects store their geometry.

#include "wall/SketchEdit.h"

#include "platform/drawing/DashPatterns.h"
#include "platform/drawing/Gradients.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kDegrees = 57.29577951308232;

const QColor kGrey(64, 64, 64);

bool HandleHit(const Gdiplus::RectF& r, float x, float y) {
    return HandleContains(r, x, y);
}

Gdiplus::RectF HandleAt(float cx, float cy, float size = kHandleSize) {
    return {cx - size / 2.0f, cy - size / 2.0f, size, size};
}

QRectF ToQ(const Gdiplus::RectF& r) {
    return QRectF(r.X, r.Y, r.Width, r.Height);
}

// The layer's corner in view pixels, or (0, 0) for an object without a layer.
CPoint LayerOrigin(const CSketchObject& o) {
    return o.m_area ? o.m_area->GetRect()->TopLeft() : CPoint();
}

// The common start of every drag step: a pointer outside the layer changes nothing. The right and
// bottom edges still count as inside.
bool PointerInLayer(const CSketchObject& o, int x, int y) {
    if (!o.m_area)
        return false;
    const CRect& r = *o.m_area->GetRect();
    return !(x < r.left || x > r.right || y < r.top || y > r.bottom);
}

Gdiplus::PointF LayerPoint(const CSketchObject& o, int x, int y) {
    const CPoint origin = LayerOrigin(o);
    return {float(x - origin.x), float(y - origin.y)};
}

// A layer point turned into the object's unrotated frame about its centre.
Gdiplus::PointF UnrotatedPoint(const CSketchObject& o, Gdiplus::PointF p) {
    const float cx = o.m_centre.X;
    const float cy = o.m_centre.Y;
    const float c = std::cos(o.m_rotation);
    const float s = std::sin(o.m_rotation);
    return {cx + c * (p.X - cx) + s * (p.Y - cy), cy + c * (p.Y - cy) - s * (p.X - cx)};
}

// The scale factors of one resize step. An axis the code does not use, or whose extent is 0 (a box
// drawn as a straight stroke, where the factor has no meaning), has no factor.
struct ResizeFactors {
    bool hasX = false;
    bool fixedLeft = false; // the left edge stays (else the right one)
    float fx = 1.0f;
    bool hasY = false;
    bool fixedTop = false; // the top edge stays (else the bottom one)
    float fy = 1.0f;
};

bool UsesHorizontal(BYTE code) {
    return code == 2 || code == 3 || code == 4 || code == 5 || code == 6 || code == 7;
}

bool UsesVertical(BYTE code) {
    return code == 2 || code == 3 || code == 4 || code == 5 || code == 8 || code == 9;
}

// False when the step is refused: a factor of 0.001 or less, or no axis left to scale.
bool ComputeFactors(BYTE code, const Gdiplus::RectF& b, float px, float py, ResizeFactors& f) {
    const float X = b.X, Y = b.Y, W = b.Width, H = b.Height;
    if (UsesHorizontal(code) && W != 0.0f) {
        f.hasX = true;
        f.fixedLeft = code == 7 || code == 5 || code == 3;
        f.fx = f.fixedLeft ? (px - X) / W : (X + W - px) / W;
        if (!(f.fx > kMinScaleFactor))
            return false;
    }
    if (UsesVertical(code) && H != 0.0f) {
        f.hasY = true;
        f.fixedTop = code == 9 || code == 5 || code == 4;
        f.fy = f.fixedTop ? (py - Y) / H : (Y + H - py) / H;
        if (!(f.fy > kMinScaleFactor))
            return false;
    }
    return f.hasX || f.hasY;
}

// The resize step shared by the rectangle family and the base kind: points scaled about the fixed
// edges, bounds adjusted; centre and rotation stay.
bool ResizeStep(CSketchObject& o, BYTE code, float px, float py) {
    ResizeFactors f;
    if (!ComputeFactors(code, o.m_bounds, px, py, f))
        return false;
    Gdiplus::RectF& b = o.m_bounds;
    if (f.hasX) {
        if (f.fixedLeft) {
            const float X = b.X;
            for (Gdiplus::PointF& p : o.m_points)
                p.X = X + (p.X - X) * f.fx;
        } else {
            const float R = b.X + b.Width;
            for (Gdiplus::PointF& p : o.m_points)
                p.X = R - (R - p.X) * f.fx;
            b.X = b.X + b.Width * (1.0f - f.fx);
        }
        b.Width *= f.fx;
    }
    if (f.hasY) {
        if (f.fixedTop) {
            const float Y = b.Y;
            for (Gdiplus::PointF& p : o.m_points)
                p.Y = Y + (p.Y - Y) * f.fy;
        } else {
            const float B = b.Y + b.Height;
            for (Gdiplus::PointF& p : o.m_points)
                p.Y = B - (B - p.Y) * f.fy;
            b.Y = b.Y + b.Height * (1.0f - f.fy);
        }
        b.Height *= f.fy;
    }
    return true;
}

QString Percent(float now, float before) {
    return QString::number(TruncateToInt(double(100.0f * now / before)));
}

QString ResizeStatus(const CSketchObject& o, BYTE code) {
    const QString w = Percent(o.m_bounds.Width, o.m_dragSize.Width);
    const QString h = Percent(o.m_bounds.Height, o.m_dragSize.Height);
    switch (code) {
    case 6:
    case 7:
        return QStringLiteral("↔ ") + w + '%';
    case 8:
    case 9:
        return QStringLiteral("↕ ") + h + '%';
    case 2:
        return QStringLiteral("↔ ") + w + QStringLiteral("%  ↕") + h + '%';
    default:
        return QStringLiteral("↔ ") + w + QStringLiteral("%   ↕ ") + h + '%';
    }
}

void ReportStatus(const QString& text) {
    CSketchEditHost::Instance().SetProgress(text, -1, 100);
}

// Handles tested for strokes, box shapes and groups: each side then each corner, then rotation.
BYTE HitFrameHandles(const HandleTable& handles, float x, float y) {
    for (int i = 0; i < 4; ++i) {
        if (HandleHit(handles.sides[i], x, y))
            return BYTE(6 + i);
        if (HandleHit(handles.corners[i], x, y))
            return BYTE(2 + i);
    }
    if (HandleHit(handles.rotation, x, y))
        return HandleRotate;
    return HandleNone;
}

HandleTable FrameHandles(const CSketchObject& o, bool turns);

// turns: the rotation handle sits above the top edge (box shapes and groups) rather than where a
// stroke's angle points.
BYTE HitTestFrame(const CSketchObject& o, Gdiplus::PointF p, bool single, bool offerHandles, bool turns) {
    if (o.m_handles && single && offerHandles) {
        // The handles of this object's own frame, wherever the frame drawn last lay.
        if (BYTE code = HitFrameHandles(FrameHandles(o, turns), p.X, p.Y))
            return code;
    }
    if (HandleHit(o.m_bounds, p.X, p.Y))
        return HandleMove;
    return HandleNone;
}

// ---------------------------------------------------------------------------------------------
// Painting of frames and handles

QPen SolidPen(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen DashedGreyPen(qreal width) {
    QPen pen = SolidPen(kGrey, width);
    ApplyDashStyle(pen, 1);
    return pen;
}

QPolygonF EllipsePolygon(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r);
    return path.toFillPolygon();
}

// A circle filled from a centre colour at one third of the square to a surround colour.
void DrawRadialHandle(QPainter* g, const Gdiplus::RectF& square, const QColor& centre,
                      const QColor& surround) {
    const QRectF r = ToQ(square);
    PathGradient gradient;
    gradient.boundary = EllipsePolygon(r);
    gradient.surroundColours = {surround};
    gradient.centre = QPointF(r.x() + r.width() / 3.0, r.y() + r.height() / 3.0);
    gradient.centreColour = centre;
    FillPathGradient(*g, gradient);
    g->setBrush(Qt::NoBrush);
    g->setPen(SolidPen(kGrey, 1.0));
    g->drawEllipse(r);
}

// A square filled with a bell-blended linear gradient at the given angle.
void DrawLinearHandle(QPainter* g, const Gdiplus::RectF& square, float angle) {
    const QRectF r = ToQ(square);
    const QLinearGradient gradient = MakeLinearGradient(r, QColor(160, 160, 160), QColor(240, 240, 240),
                                                        angle, BellShapeBlend(0.5f, 1.0f));
    g->fillRect(r, QBrush(gradient));
    g->setBrush(Qt::NoBrush);
    g->setPen(SolidPen(kGrey, 1.0));
    g->drawRect(r);
}

void DrawRotationHandle(QPainter* g, Gdiplus::PointF p, Gdiplus::PointF q) {
    g->setPen(DashedGreyPen(1.0));
    g->drawLine(QPointF(p.X, p.Y), QPointF(q.X, q.Y));
    DrawRadialHandle(g, HandleAt(p.X, p.Y), QColor(192, 192, 225), QColor(10, 10, 225));
}

// The eight resize handles of a bounds rectangle, written to the handle table.
void PlaceResizeHandles(HandleTable& handles, const Gdiplus::RectF& b) {
    const float l = b.X, t = b.Y, r = b.X + b.Width, bt = b.Y + b.Height;
    const float mx = b.X + b.Width / 2.0f, my = b.Y + b.Height / 2.0f;
    handles.corners[0] = HandleAt(l, t);
    handles.corners[1] = HandleAt(r, t);
    handles.corners[2] = HandleAt(l, bt);
    handles.corners[3] = HandleAt(r, bt);
    handles.sides[0] = HandleAt(l, my);
    handles.sides[1] = HandleAt(r, my);
    handles.sides[2] = HandleAt(mx, t);
    handles.sides[3] = HandleAt(mx, bt);
}

void DrawResizeHandles(QPainter* g, const Gdiplus::RectF& b) {
    HandleTable handles;
    PlaceResizeHandles(handles, b);
    for (const Gdiplus::RectF& c : handles.corners)
        DrawRadialHandle(g, c, QColor(240, 240, 240), QColor(160, 160, 160));
    for (int i = 0; i < 4; ++i)
        DrawLinearHandle(g, handles.sides[i], i < 2 ? 0.0f : 90.0f);
}

// Turns the surface about the object's centre by its rotation, after what it already has.
void TurnSurface(QPainter* g, const CSketchObject& o) {
    QTransform t;
    t.translate(o.m_centre.X, o.m_centre.Y);
    t.rotate(double(o.m_rotation) * kDegreesPerRadian);
    t.translate(-o.m_centre.X, -o.m_centre.Y);
    g->setTransform(t * g->transform());
}

void DrawBoundsFrame(QPainter* g, const Gdiplus::RectF& b) {
    g->setBrush(Qt::NoBrush);
    g->setPen(SolidPen(Qt::white, 1.0));
    g->drawRect(ToQ(b));
    g->setPen(DashedGreyPen(1.0));
    g->drawRect(ToQ(b));
}

// Where a stroke's rotation handle joins its frame: the ray from the bounds centre at the stroke's
// angle leaves the bounds there.
Gdiplus::PointF StrokeHandleAnchor(const Gdiplus::RectF& b, float angle) {
    const float X = b.X, Y = b.Y, W = b.Width, H = b.Height;
    const float t = std::tan(angle);
    const float phi = std::atan2(H, W);
    const float pi = 3.14159265f;
    if (angle > phi - pi && angle <= -phi)
        return {X + W / 2.0f - (H / 2.0f) / t, Y};
    if (angle >= phi && angle < pi - phi)
        return {X + W / 2.0f + (H / 2.0f) / t, Y + H};
    if (angle > -phi && angle < phi)
        return {X + W, Y + H / 2.0f + t * W / 2.0f};
    return {X, Y + H / 2.0f - t * W / 2.0f};
}

// The rotation handle P and the frame point Q it is joined to: above the top edge's middle for
// kinds that turn by a transform, else where the stroke's own angle leaves its bounds.
void RotationHandlePoints(const CSketchObject& o, bool turns, Gdiplus::PointF& p, Gdiplus::PointF& q) {
    const Gdiplus::RectF& b = o.m_bounds;
    if (turns) {
        q = {b.X + b.Width / 2.0f, b.Y};
        p = {q.X, b.Y - kRotationHandleDistance};
    } else {
        q = StrokeHandleAnchor(b, o.m_rotation);
        p = {q.X + kRotationHandleDistance * std::cos(o.m_rotation),
             q.Y + kRotationHandleDistance * std::sin(o.m_rotation)};
    }
}

// The handles of the object's frame, as drawing its frame places them.
HandleTable FrameHandles(const CSketchObject& o, bool turns) {
    Gdiplus::PointF p, q;
    RotationHandlePoints(o, turns, p, q);
    HandleTable handles;
    handles.rotation = HandleAt(p.X, p.Y);
    PlaceResizeHandles(handles, o.m_bounds);
    return handles;
}

// The tile frame's handles around a tile's rectangle (view coordinates).
Gdiplus::RectF TileFrameRect(const CRect& rect) {
    return {float(rect.left - 1), float(rect.top - 1), float(rect.Width() + 1), float(rect.Height() + 1)};
}

HandleTable TileFrameHandles(const Gdiplus::RectF& frame) {
    HandleTable handles;
    PlaceResizeHandles(handles, frame);
    handles.grip = {frame.X + frame.Width / 4.0f - 8.0f, frame.Y - 8.0f, kGripSize, kGripSize};
    return handles;
}

// The tile frame's hit test: for each of the four sides then corners in turn, then the move grip.
BYTE HitTileFrameHandles(const HandleTable& handles, int x, int y) {
    const float px = float(x), py = float(y);
    for (int i = 0; i < 4; ++i) {
        if (HandleContains(handles.sides[i], px, py))
            return BYTE(6 + i);
        if (HandleContains(handles.corners[i], px, py))
            return BYTE(2 + i);
    }
    return HandleContains(handles.grip, px, py) ? HandleMove : HandleNone;
}

} // namespace

bool HandleContains(const Gdiplus::RectF& r, float x, float y) {
    return x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
}

CSketchEditHost& CSketchEditHost::Instance() {
    static CSketchEditHost plain;
    CSketchEditHost* installed = InstalledSlot<CSketchEditHost>::Get();
    return installed ? *installed : plain;
}

// ---------------------------------------------------------------------------------------------
// Base kind: freehand strokes and plain shapes

int CSketchObject::MouseEdit(BYTE code, int x, int y) {
    if (code == HandleNone || !PointerInLayer(*this, x, y))
        return 0;
    const Gdiplus::PointF p = LayerPoint(*this, x, y);
    if (code == HandleRotate) {
        // The drawing itself turns: its points, not a transform.
        const float cx = m_centre.X, cy = m_centre.Y;
        const Gdiplus::PointF prev = LayerPoint(*this, m_dragStart.x, m_dragStart.y);
        const float theta = std::atan2(p.Y - cy, p.X - cx);
        const float theta0 = std::atan2(prev.Y - cy, prev.X - cx);
        m_rotation = theta;
        const double delta = double(theta) - double(theta0);
        const double cs = std::cos(delta), sn = std::sin(delta);
        for (Gdiplus::PointF& q : m_points) {
            const double dx = double(q.X) - cx, dy = double(q.Y) - cy;
            q = {float(cx + dx * cs - dy * sn), float(cy + dy * cs + dx * sn)};
        }
        RecalcBounds();
        m_dragStart = CPoint(x, y);
        // A new stroke points straight up (-pi/2), which reads 0.
        const int a = (TruncateToInt(double(m_rotation) * kDegrees) + 450) % 360;
        ReportStatus(QString::number(a) + QStringLiteral("°"));
        return 1;
    }
    if (code == HandleMove) {
        // Strokes stay inside their layer.
        float dx = float(x - m_dragStart.x);
        float dy = float(y - m_dragStart.y);
        const CRect& layer = *m_area->GetRect();
        const float lw = float(layer.Width()), lh = float(layer.Height());
        if (m_bounds.X + dx < 0.0f)
            dx = -m_bounds.X;
        else if (m_bounds.X + m_bounds.Width + dx > lw)
            dx = lw - (m_bounds.X + m_bounds.Width);
        if (m_bounds.Y + dy < 0.0f)
            dy = -m_bounds.Y;
        else if (m_bounds.Y + m_bounds.Height + dy > lh)
            dy = lh - (m_bounds.Y + m_bounds.Height);
        CSketchObject::Offset(dx, dy);
        m_dragStart = CPoint(x, y);
        return 1;
    }
    if (code >= 2 && code <= 9)
        return ResizeStep(*this, code, p.X, p.Y) ? 1 : 0;
    return 0;
}

BYTE CSketchObject::HitTestHandles(int x, int y, bool single) {
    return HitTestFrame(*this, LayerPoint(*this, x, y), single, true, UsesRotation() != 0);
}

void CSketchObject::DrawSelection(QPainter* g, bool handles) {
    if (!m_handles || !g)
        return;
    g->save();
    const bool turns = UsesRotation();
    if (turns)
        TurnSurface(g, *this);
    DrawBoundsFrame(g, m_bounds);
    if (handles) {
        Gdiplus::PointF p, q;
        RotationHandlePoints(*this, turns, p, q);
        DrawRotationHandle(g, p, q);
        DrawResizeHandles(g, m_bounds);
    }
    g->restore();
}

// ---------------------------------------------------------------------------------------------
// Rectangle family: boxes, ellipses, rounded boxes, pictures, polygons and marks

int CSketchRect::MouseEdit(BYTE code, int x, int y) {
    if (code == HandleNone || !PointerInLayer(*this, x, y))
        return 0;
    const Gdiplus::PointF p = LayerPoint(*this, x, y);
    if (code == HandleRotate) {
        const float bx = m_bounds.X + m_bounds.Width / 2.0f;
        const float by = m_bounds.Y + m_bounds.Height / 2.0f;
        // 0 straight above the centre, growing clockwise.
        m_rotation = std::atan2(p.X - bx, by - p.Y);
        RecalcBounds();
        m_dragStart = CPoint(x, y);
        const int a = (TruncateToInt(double(m_rotation) * kDegrees) + 360) % 360;
        ReportStatus(QStringLiteral(" ") + QString::number(a) + QStringLiteral("°"));
        return 1;
    }
    if (code == HandleMove) {
        // Boxes may leave the layer.
        CSketchObject::Offset(float(x - m_dragStart.x), float(y - m_dragStart.y));
        m_dragStart = CPoint(x, y);
        return 1;
    }
    if (code >= 2 && code <= 9) {
        const Gdiplus::PointF u = UnrotatedPoint(*this, p);
        if (!ResizeStep(*this, code, u.X, u.Y))
            return 0;
        ReportStatus(ResizeStatus(*this, code));
        return 1;
    }
    return 0;
}

BYTE CSketchRect::HitTestHandles(int x, int y, bool single) {
    return HitTestFrame(*this, UnrotatedPoint(*this, LayerPoint(*this, x, y)), single, true,
                        UsesRotation() != 0);
}

void CSketchRect::DrawSelection(QPainter* g, bool handles) {
    CSketchObject::DrawSelection(g, handles);
}

void CSketchRect::SetPlacement(float x, float y, float width, float height) {
    if (m_points.size() < 2)
        m_points.resize(2);
    m_points[0] = {x, y};
    m_points[1] = {x + width, y + height};
    RecalcBounds();
}

// ---------------------------------------------------------------------------------------------
// Lines and level lines

int CSketchLine::MoveNearerEnd(int x, int y, float dx, float dy) {
    if (m_points.size() < 2)
        return 0;
    const Gdiplus::PointF p = LayerPoint(*this, x, y);
    Gdiplus::PointF& a = m_points[0];
    Gdiplus::PointF& b = m_points[1];
    Gdiplus::PointF& end = DistanceSquared(p, a) <= DistanceSquared(p, b) ? a : b;
    end.X += dx;
    end.Y += dy;
    m_bounds = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X), std::fabs(a.Y - b.Y)};
    m_dragStart = CPoint(x, y);
    return 1;
}

int CSketchLine::MouseEdit(BYTE code, int x, int y) {
    if (code == HandleNone || !PointerInLayer(*this, x, y))
        return 0;
    const float dx = float(x - m_dragStart.x);
    const float dy = float(y - m_dragStart.y);
    if (code == HandleMove) {
        for (Gdiplus::PointF& p : m_points) {
            p.X += dx;
            p.Y += dy;
        }
        m_bounds.X += dx;
        m_bounds.Y += dy;
        m_dragStart = CPoint(x, y);
        return 1;
    }
    return MoveNearerEnd(x, y, dx, dy);
}

int CSketchLevelLine::MouseEdit(BYTE code, int x, int y) {
    if (code == HandleNone || code == HandleMove || m_points.size() < 2)
        return CSketchLine::MouseEdit(code, x, y);
    if (!PointerInLayer(*this, x, y))
        return 0;
    float dx = float(x - m_dragStart.x);
    float dy = float(y - m_dragStart.y);
    // The moving end keeps the line level or upright.
    if (std::fabs(m_points[1].Y - m_points[0].Y) < std::fabs(m_points[1].X - m_points[0].X))
        dy = 0.0f;
    else
        dx = 0.0f;
    return MoveNearerEnd(x, y, dx, dy);
}

BYTE CSketchLine::HitTestHandles(int x, int y, bool single) {
    if (m_points.size() < 2)
        return HandleNone;
    const Gdiplus::PointF p = LayerPoint(*this, x, y);
    if (m_handles && single) {
        if (HandleHit(HandleAt(m_points[0].X, m_points[0].Y), p.X, p.Y))
            return HandleTopLeft;
        if (HandleHit(HandleAt(m_points[1].X, m_points[1].Y), p.X, p.Y))
            return HandleBottomRight;
    }
    const float toFirst = std::sqrt(DistanceSquared(p, m_points[0]));
    const float toSecond = std::sqrt(DistanceSquared(p, m_points[1]));
    const float length = std::sqrt(DistanceSquared(m_points[0], m_points[1]));
    return toFirst + toSecond < length + 3.0f ? HandleMove : HandleNone;
}

void CSketchLine::DrawSelection(QPainter* g, bool handles) {
    if (!m_handles || !g || m_points.size() < 2)
        return;
    g->save();
    g->setBrush(Qt::NoBrush);
    if (!handles) {
        g->setPen(DashedGreyPen(1.0));
        g->drawRect(ToQ(m_bounds));
    } else {
        g->setPen(SolidPen(kGrey, 1.0));
        g->drawEllipse(ToQ(HandleAt(m_points[0].X, m_points[0].Y)));
        g->drawEllipse(ToQ(HandleAt(m_points[1].X, m_points[1].Y)));
    }
    g->restore();
}

// ---------------------------------------------------------------------------------------------
// Groups: the members change through their own operations; the group's turn stays a transform.

int CSketchGroup::MouseEdit(BYTE code, int x, int y) {
    if (code == HandleNone || !PointerInLayer(*this, x, y))
        return 0;
    const Gdiplus::PointF p = LayerPoint(*this, x, y);
    if (code == HandleRotate) {
        m_rotation = std::atan2(p.X - m_centre.X, m_centre.Y - p.Y);
        m_dragStart = CPoint(x, y);
        return 1;
    }
    if (code == HandleMove) {
        Offset(float(x - m_dragStart.x), float(y - m_dragStart.y));
        m_dragStart = CPoint(x, y);
        return 1;
    }
    if (code < 2 || code > 9)
        return 0;
    const Gdiplus::PointF u = UnrotatedPoint(*this, p);
    ResizeFactors f;
    if (!ComputeFactors(code, m_bounds, u.X, u.Y, f))
        return 0;
    const float X = m_bounds.X, Y = m_bounds.Y, W = m_bounds.Width, H = m_bounds.Height;
    const Gdiplus::PointF oldCentre = m_centre;
    for (CSketchObject* m : m_members) {
        if (f.hasX)
            m->ScaleX(f.fx, f.fixedLeft ? X : X + W);
        if (f.hasY)
            m->ScaleY(f.fy, f.fixedTop ? Y : Y + H);
        m->RecalcBounds();
    }
    RecalcBounds();
    // The centre's shift in the unrotated frame, turned by the group's rotation, keeps the fixed
    // edges where they are on screen.
    float sx = 0.0f, sy = 0.0f;
    if (f.hasX)
        sx = f.fixedLeft ? ((u.X - X) - W) / 2.0f : (u.X - X) / 2.0f;
    if (f.hasY)
        sy = f.fixedTop ? ((u.Y - Y) - H) / 2.0f : (u.Y - Y) / 2.0f;
    const float c = std::cos(m_rotation), s = std::sin(m_rotation);
    const float targetX = oldCentre.X + c * sx - s * sy;
    const float targetY = oldCentre.Y + s * sx + c * sy;
    Offset(targetX - m_centre.X, targetY - m_centre.Y);
    return 1;
}

BYTE CSketchGroup::HitTestHandles(int x, int y, bool single) {
    return HitTestFrame(*this, UnrotatedPoint(*this, LayerPoint(*this, x, y)), single, IsUnrotated() != 0,
                        true);
}

void CSketchGroup::DrawSelection(QPainter* g, bool handles) {
    if (!m_handles || !g)
        return;
    g->save();
    if (m_rotation != 0.0f)
        TurnSurface(g, *this);
    DrawBoundsFrame(g, m_bounds);
    if (handles && IsUnrotated()) {
        Gdiplus::PointF p, q;
        RotationHandlePoints(*this, true, p, q);
        DrawRotationHandle(g, p, q);
        DrawResizeHandles(g, m_bounds);
    }
    g->restore();
}

// ---------------------------------------------------------------------------------------------
// The layer's part: selection frames of its objects and the selected tile's frame

void CSketchArea::DrawSelectionOf(QPainter* g, const CRect& rect, CSketchObject* obj, bool handles) {
    if (!g || !obj)
        return;
    PrepareGraphics(g, rect);
    obj->DrawSelection(g, handles);
    g->resetTransform();
    g->setClipping(false);
    g->setRenderHint(QPainter::Antialiasing, false);
}

void CSketchArea::DrawFrame(QPainter* g, const CRect& rect, bool handles) {
    m_rect = rect;
    if (!g)
        return;
    const Gdiplus::RectF frame = TileFrameRect(rect);
    g->save();
    g->setBrush(Qt::NoBrush);
    g->setPen(SolidPen(Qt::white, 2.0));
    g->drawRect(ToQ(frame));
    g->setPen(DashedGreyPen(2.0));
    g->drawRect(ToQ(frame));
    if (handles) {
        m_frameHandles = TileFrameHandles(frame);
        for (int i = 0; i < 4; ++i)
            DrawLinearHandle(g, m_frameHandles.sides[i], i < 2 ? 0.0f : 90.0f);
        // Top-left and bottom-right at 45 degrees, the other two at 135.
        const float cornerAngles[4] = {45.0f, 135.0f, 135.0f, 45.0f};
        for (int i = 0; i < 4; ++i)
            DrawLinearHandle(g, m_frameHandles.corners[i], cornerAngles[i]);
        const QRectF grip = ToQ(m_frameHandles.grip);
        const QRectF spread(grip.center().x() - grip.width(), grip.center().y() - grip.height(),
                            2.0 * grip.width(), 2.0 * grip.height());
        PathGradient gradient;
        gradient.boundary = EllipsePolygon(spread);
        gradient.surroundColours = {QColor(10, 10, 225)};
        gradient.centre = grip.center();
        gradient.centreColour = QColor(192, 192, 225);
        g->save();
        g->setClipRect(grip, Qt::IntersectClip);
        FillPathGradient(*g, gradient);
        g->restore();
        g->setBrush(Qt::NoBrush);
        g->setPen(SolidPen(kGrey, 1.0));
        g->drawRect(grip);
    }
    g->restore();
}

BYTE CSketchArea::HitTestRectHandle(int x, int y) const {
    return HitTileFrameHandles(m_frameHandles, x, y);
}

BYTE HitTestRectHandle(const CRect& tileRect, int x, int y) {
    // The handles of this tile's frame, whatever frame was drawn last.
    return HitTileFrameHandles(TileFrameHandles(TileFrameRect(tileRect)), x, y);
}
