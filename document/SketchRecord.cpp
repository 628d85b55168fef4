/*
 * Turns drawing layers and the objects in them into archive records and back. Both directions run
 * the same way: the layer's rectangle and lists, then a type byte per object, then a body chosen
 * by FamilyOf, with groups calling back into the object step for their members. The stream carries
 * no field names or body lengths, so the write and read branches of a family must keep the same
 * order and sizes. Writing hands a Turn down through groups; reading hands down the owning layer,
 * the picture folder and the nesting depth, and stops once the archive has failed.
 */
#include "document/SketchRecord.h"

#include "document/StreamRecords.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/SketchObject.h"

#include <cmath>

namespace {

enum class Family { None, Line, Box, Picture, Stroke, Group };

// Decides the body layout and also which class the bodies cast to. Those casts are unchecked, so a
// code put under Line, Stroke or Group must be made by CreateSketchObject as a class of that
// family. Codes 20 to 23 fall between the two box ranges and give None.
Family FamilyOf(int code) {
    switch (code) {
    case 0:
    case 3:
        return Family::Line;
    case 102:
        return Family::Picture;
    case 100:
    case 101:
        return Family::Stroke;
    case 103:
        return Family::Group;
    case 24:
    case 25:
        return Family::Box;
    default:
        return code >= 4 && code <= 19 ? Family::Box : Family::None;
    }
}

// The smallest body of any family, for the check of a list's count against the bytes left.
constexpr int kSmallestObjectBytes = 1 + 4;
// What one drawing object holds in memory besides its points: the largest kind, its pen and brush.
constexpr int64_t kObjectMemory = 512;
// Two four-byte floats, as WritePoint lays them down: a count of 100 points needs 800 bytes still
// in the stream.
constexpr int kPointBytes = 8;

// How the members of a turned group are written: turned by angle about (cx, cy), then moved by
// (dx, dy). The group record keeps no rotation of its own, so the members carry it.
struct Turn {
    // In radians, as std::cos and std::sin take it; object rotations are added to it directly and
    // so share the unit.
    double angle = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    // The centre is left out because it has no effect at angle zero. A zero angle with a shift is
    // still a turn, which happens when a nested group's rotation cancels its parent's.
    bool IsIdentity() const { return angle == 0.0 && dx == 0.0 && dy == 0.0; }

    // The same rotation formula as the layer's own turning of objects.
    Gdiplus::PointF Apply(double px, double py) const {
        const double ox = px - cx;
        const double oy = py - cy;
        const double cs = std::cos(angle);
        const double sn = std::sin(angle);
        return {float(cx + ox * cs - oy * sn + dx), float(cy + oy * cs + ox * sn + dy)};
    }
};

void WriteStyle(CArchive& ar, const CPenStyle& s) {
    ar.WriteInt(s.m_arrowEnd);
    ar.WriteInt(s.m_arrowStart);
    ar.WriteInt(s.m_lineColour);
    ar.WriteInt(s.m_fillColour);
    ar.WriteByte(s.m_alpha);
    ar.WriteByte(s.m_dashStyle);
    ar.WriteFloat(s.m_width);
}

// Takes the fields in WriteStyle's order, four ints, two bytes and a float, 22 bytes in all. A
// field added to one function alone would shift everything read after it.
CPenStyle ReadStyle(CArchive& ar) {
    CPenStyle s;
    s.m_arrowEnd = ar.ReadInt();
    s.m_arrowStart = ar.ReadInt();
    s.m_lineColour = ar.ReadInt();
    s.m_fillColour = ar.ReadInt();
    s.m_alpha = ar.ReadByte();
    s.m_dashStyle = ar.ReadByte();
    s.m_width = ar.ReadFloat();
    return s;
}

void WritePoint(CArchive& ar, const Gdiplus::PointF& p) {
    ar.WriteFloat(p.X);
    ar.WriteFloat(p.Y);
}

// The rotation as written: a turned group adds its angle, as ungrouping would.
float WrittenRotation(const CSketchObject& obj, const Turn& turn) {
    return turn.IsIdentity() ? obj.m_rotation : float(double(obj.m_rotation) + turn.angle);
}

// Points of an object drawn by its points alone (lines, strokes): each point is turned.
void WriteTurnedPoints(CArchive& ar, const CSketchObject& obj, int first, int count, const Turn& turn) {
    for (int i = first; i < first + count; ++i) {
        // A point the object lacks is written as the origin, so the number of points in the stream
        // still matches the count written before them.
        const Gdiplus::PointF p = i < obj.GetPointCount() ? *obj.GetPoint(i) : Gdiplus::PointF{};
        WritePoint(ar, turn.IsIdentity() ? p : turn.Apply(p.X, p.Y));
    }
}

// Points of a box, drawn turned about its centre: the box moves with its centre and keeps its
// shape, its rotation carries the turn.
void WriteBoxPoints(CArchive& ar, const CSketchObject& obj, const Turn& turn) {
    if (turn.IsIdentity()) {
        // Without a turn the stored floats go out unchanged, with no rounding from a trip through
        // the rotation.
        for (int i = 0; i < obj.GetPointCount(); ++i)
            WritePoint(ar, *obj.GetPoint(i));
        return;
    }
    // Only the centre is rotated, and every point gets the centre's shift. With a quarter turn
    // about (10, 10), a centre at (20, 10) lands on (10, 20), so the shift is (-10, 10) and a
    // corner at (15, 5) is written as (5, 15). Rotating the corners as well would apply the turn
    // twice, since the written rotation already holds it.
    const Gdiplus::PointF centre = turn.Apply(obj.m_centre.X, obj.m_centre.Y);
    const double mx = double(centre.X) - obj.m_centre.X;
    const double my = double(centre.Y) - obj.m_centre.Y;
    for (int i = 0; i < obj.GetPointCount(); ++i) {
        const Gdiplus::PointF& p = *obj.GetPoint(i);
        WritePoint(ar, {float(p.X + mx), float(p.Y + my)});
    }
}

// Declared ahead because WriteBody and WriteObject call each other for groups.
void WriteObject(CArchive& ar, const CSketchObject& obj, const Turn& turn);

void WriteBody(CArchive& ar, const CSketchObject& obj, const Turn& turn) {
    switch (FamilyOf(obj.GetTypeCode())) {
    case Family::Line: {
        const auto& line = static_cast<const CSketchLine&>(obj);
        WriteStyle(ar, line.m_style);
        ar.WriteFloat(WrittenRotation(line, turn));
        ar.WriteInt(line.m_reserved);
        ar.WriteInt(line.m_startHead);
        ar.WriteInt(line.m_endHead);
        // The count is fixed at two to match the two points that follow; the read side takes two
        // as well.
        ar.WriteInt(2);
        WriteTurnedPoints(ar, line, 0, 2, turn);
        break;
    }
    case Family::Box:
    case Family::Picture:
        WriteStyle(ar, obj.m_style);
        ar.WriteFloat(WrittenRotation(obj, turn));
        ar.WriteInt(obj.m_reserved);
        ar.WriteInt(obj.GetPointCount());
        WriteBoxPoints(ar, obj, turn);
        if (obj.IsPicture())
            WritePictureRef(ar, static_cast<const CSketchImage&>(obj).m_image);
        break;
    case Family::Stroke: {
        const auto& stroke = static_cast<const CSketchFreehand&>(obj);
        WriteStyle(ar, stroke.m_style);
        ar.WriteFloat(WrittenRotation(stroke, turn));
        ar.WriteInt(stroke.m_reserved);
        ar.WriteInt(stroke.m_curves);
        ar.WriteInt(stroke.m_straight);
        ar.WriteInt(stroke.GetPointCount());
        WriteTurnedPoints(ar, stroke, 0, stroke.GetPointCount(), turn);
        break;
    }
    case Family::Group: {
        const auto& group = static_cast<const CSketchGroup&>(obj);
        // The members are written as the group shows them: turned by its own rotation about its
        // centre, after whatever turn the group itself is written with.
        Turn inner = turn;
        // Two turns fold into one: the angles add up, the pivot becomes this group's centre, and
        // the shift is the way that centre moves under the outer turn. Take an outer quarter turn
        // about (0, 0) and a group centred at (10, 0) with a quarter turn of its own: the angle is
        // a half turn and the shift (-10, 10), so a member point at (12, 0) is written at (-2,
        // 10), just as if turned twice.
        if (group.m_rotation != 0.0f || !turn.IsIdentity()) {
            const Gdiplus::PointF centre = turn.Apply(group.m_centre.X, group.m_centre.Y);
            inner.angle = turn.angle + double(group.m_rotation);
            inner.cx = group.m_centre.X;
            inner.cy = group.m_centre.Y;
            inner.dx = double(centre.X) - group.m_centre.X;
            inner.dy = double(centre.Y) - group.m_centre.Y;
        }
        ar.WriteInt(group.GetMemberCount());
        for (int i = 0; i < group.GetMemberCount(); ++i)
            WriteObject(ar, *group.GetMember(i), inner);
        break;
    }
    case Family::None:
        break;
    }
}

void WriteObject(CArchive& ar, const CSketchObject& obj, const Turn& turn) {
    ar.WriteByte(obj.GetTypeCode());
    WriteBody(ar, obj, turn);
}

// The count is checked against the limit and the bytes left, and its memory charged, before
// anything is reserved, so a damaged count cannot cause a huge allocation. Existing points are
// replaced, not added to.
bool ReadPoints(CArchive& ar, CSketchObject& obj, int32_t n) {
    if (!CheckStreamCount(ar, n, kMaxSketchPoints, kPointBytes) ||
        !ar.Charge(n, int64_t(sizeof(obj.m_points[0])), "points"))
        return false;
    obj.m_points.clear();
    obj.m_points.reserve(size_t(n));
    // Stops at the first failed read instead of filling the rest of a large count with meaningless
    // points.
    for (int32_t i = 0; i < n && !ar.Failed(); ++i) {
        const float x = ar.ReadFloat();
        const float y = ar.ReadFloat();
        obj.m_points.push_back({x, y});
    }
    return !ar.Failed();
}

bool ReadBody(CArchive& ar, CSketchObject& obj, CSketchArea* owner, const QString& folder, int depth);

std::unique_ptr<CSketchObject> ReadObject(CArchive& ar, CSketchArea* owner, const QString& folder,
                                          int depth) {
    const int code = ar.ReadByte();
    if (ar.Failed())
        return nullptr;
    // The byte check on a list's count does not bound memory by itself: an empty group takes five
    // bytes in the stream but is charged as 512. A list at the limit of 1,048,576 objects is
    // charged 512 MiB for the objects alone.
    if (!ar.Charge(1, kObjectMemory, "drawing objects"))
        return nullptr;
    std::unique_ptr<CSketchObject> obj = CreateSketchObject(code);
    if (!obj) {
        // The length of a body is not stored: nothing after an unknown kind can be found.
        ar.Fail(kArchiveGeneric);
        return nullptr;
    }
    // Members of a group get the same layer as the group, since owner is passed down unchanged.
    obj->SetArea(owner);
    if (!ReadBody(ar, *obj, owner, folder, depth))
        return nullptr;
    return obj;
}

// Picks the layout from the object's own type code, not from the byte in the stream, so the class
// made for a code must report that same code.
bool ReadBody(CArchive& ar, CSketchObject& obj, CSketchArea* owner, const QString& folder, int depth) {
    switch (FamilyOf(obj.GetTypeCode())) {
    case Family::Line: {
        auto& line = static_cast<CSketchLine&>(obj);
        line.m_style = ReadStyle(ar);
        line.m_rotation = ar.ReadFloat();
        line.m_reserved = ar.ReadInt();
        line.m_startHead = ar.ReadInt();
        line.m_endHead = ar.ReadInt();
        (void)ar.ReadInt(); // a line always has its two points, whatever the count says
        if (!ReadPoints(ar, line, 2))
            return false;
        line.CreatePen();
        line.RecalcBounds();
        return true;
    }
    case Family::Box:
    case Family::Picture: {
        obj.m_style = ReadStyle(ar);
        obj.m_rotation = ar.ReadFloat();
        obj.m_reserved = ar.ReadInt();
        if (!ReadPoints(ar, obj, ar.ReadInt()))
            return false;
        obj.CreatePen();
        obj.CreateBrush();
        obj.RecalcBounds();
        if (obj.IsPicture())
            ReadNewPictureRef(ar, static_cast<CSketchImage&>(obj).m_image, folder);
        // The picture reference comes after the points and can fail by itself, so the archive is
        // asked once more.
        return !ar.Failed();
    }
    case Family::Stroke: {
        auto& stroke = static_cast<CSketchFreehand&>(obj);
        stroke.m_style = ReadStyle(ar);
        stroke.m_rotation = ar.ReadFloat();
        stroke.m_reserved = ar.ReadInt();
        stroke.m_curves = ar.ReadInt();
        stroke.m_straight = ar.ReadInt();
        if (!ReadPoints(ar, stroke, ar.ReadInt()))
            return false;
        stroke.CreatePen();
        stroke.RecalcBounds();
        return true;
    }
    case Family::Group: {
        auto& group = static_cast<CSketchGroup&>(obj);
        // An object directly in a layer has depth 0 and each group adds one, so groups at depths 0
        // to 31 are read and one at depth 32 fails the archive. This bounds the recursion between
        // ReadObject and ReadBody.
        if (depth >= kMaxSketchGroupDepth) {
            ar.Fail(kArchiveGeneric);
            return false;
        }
        const int32_t n = ar.ReadInt();
        if (!CheckStreamCount(ar, n, kMaxSketchObjects, kSmallestObjectBytes))
            return false;
        for (int32_t i = 0; i < n; ++i) {
            std::unique_ptr<CSketchObject> member = ReadObject(ar, owner, folder, depth + 1);
            if (!member)
                return false;
            // Members hang on the group, which reaches the layer only when complete. If a later
            // member fails, the group is dropped together with the members read so far.
            group.AppendOwnedMember(std::move(member));
        }
        group.RecalcBounds();
        return true;
    }
    case Family::None:
        break;
    }
    ar.Fail(kArchiveGeneric);
    return false;
}

// One list of a layer: its count (read by the caller), then each object.
template <typename Append>
void ReadList(CArchive& ar, int32_t n, CSketchArea& layer, const QString& folder, Append append) {
    if (!CheckStreamCount(ar, n, kMaxSketchObjects, kSmallestObjectBytes))
        return;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<CSketchObject> obj = ReadObject(ar, &layer, folder, 0);
        if (!obj)
            return;
        append(std::move(obj));
    }
}

} // namespace

// The object comes without its stored content; ReadBody fills that in. A new kind needs a case
// here and a family in FamilyOf, or its body cannot be read.
std::unique_ptr<CSketchObject> CreateSketchObject(int typeCode) {
    switch (typeCode) {
    case 0:
        return std::make_unique<CSketchLine>();
    case 3:
        return std::make_unique<CSketchLevelLine>();
    case 4:
        return std::make_unique<CSketchRect>();
    case 5:
        return std::make_unique<CSketchParallel>();
    case 6:
        return std::make_unique<CSketchTrapezium>();
    case 7:
        return std::make_unique<CSketchDiamond>();
    case 8:
        return std::make_unique<CSketchRounded>();
    case 9:
        return std::make_unique<CSketchEllipse>();
    case 10:
        return std::make_unique<CSketchPentagon>();
    case 11:
        return std::make_unique<CSketchHexagon>();
    case 12:
        return std::make_unique<CSketchIsoTriangle>();
    case 13:
        return std::make_unique<CSketchRightTriangle>();
    case 14:
        return std::make_unique<CSketchCross>();
    case 15:
        return std::make_unique<CSketchOctagon>();
    case 16:
        return std::make_unique<CSketchRightArrow>();
    case 17:
        return std::make_unique<CSketchLeftArrow>();
    case 18:
        return std::make_unique<CSketchUpArrow>();
    case 19:
        return std::make_unique<CSketchDownArrow>();
    case 24:
        return std::make_unique<CSketchTick>();
    case 25:
        return std::make_unique<CSketchDiagonalCross>();
    case 100:
        return std::make_unique<CSketchPen>();
    case 101:
        return std::make_unique<CSketchHighlight>();
    case 102:
        return std::make_unique<CSketchImage>();
    case 103:
        return std::make_unique<CSketchGroup>();
    default:
        return nullptr;
    }
}

// Starts with no turn, so the object keeps its own position, while a group's rotation still goes
// into its members.
void WriteSketchObjectBody(CArchive& ar, const CSketchObject& obj) {
    WriteBody(ar, obj, Turn{});
}

// Nesting is counted from this object: a group passed in here is at depth 0.
bool ReadSketchObjectBody(CArchive& ar, CSketchObject& obj, CSketchArea* owner, const QString& folder) {
    return ReadBody(ar, obj, owner, folder, 0);
}

void WriteSketchLayer(CArchive& ar, const CSketchArea& layer) {
    ar.WriteRect(*layer.GetRect());
    ar.WriteInt(layer.GetObjectCount());
    for (int i = 0; i < layer.GetObjectCount(); ++i)
        WriteObject(ar, *layer.GetObjectAt(i), Turn{});
    ar.WriteInt(layer.GetHighlightCount());
    for (int i = 0; i < layer.GetHighlightCount(); ++i)
        WriteObject(ar, *layer.GetHighlightAt(i), Turn{});
}

void ReadSketchLayer(CArchive& ar, CSketchArea& layer, const QString& folder) {
    layer.DetachAll();
    const CRect rect = ar.ReadRect();
    if (ar.Failed())
        return;
    layer.SetRect(rect);
    ReadList(ar, ar.ReadInt(), layer, folder,
             [&](std::unique_ptr<CSketchObject> obj) { layer.AddObject(std::move(obj)); });
    // ReadList returns nothing, so the archive's state is the only sign that the objects ended
    // early. Where the highlight count begins is then unknown.
    if (ar.Failed())
        return;
    ReadList(ar, ar.ReadInt(), layer, folder,
             [&](std::unique_ptr<CSketchObject> obj) { layer.AddHighlight(std::move(obj)); });
}

void ReadSketchLayerIfAny(CArchive& ar, std::unique_ptr<CSketchArea>& layer, const QString& folder) {
    const CRect rect = ar.ReadRect();
    const int32_t objects = ar.ReadInt();
    // Returns before the layer is touched, so a record cut short in its rectangle or first count
    // leaves an existing layer as it was.
    if (ar.Failed())
        return;
    const bool noRect = rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
    int32_t highlights = -1; // not read yet
    // With no objects, the highlight count follows at once and can be read ahead to tell whether
    // the record is empty. A record with a rectangle but no objects still makes a layer.
    if (objects == 0 && noRect) {
        highlights = ar.ReadInt();
        if (ar.Failed() || (highlights == 0 && !layer))
            return; // an empty layer: as one that was never made
    }
    if (!layer)
        layer = std::make_unique<CSketchArea>();
    // An existing layer is emptied even for an empty record, so that nothing from before mixes
    // with what is read.
    layer->DetachAll();
    layer->SetRect(rect);
    // Here the objects stand between the two counts and must be read before the highlight count
    // can be reached.
    if (highlights < 0) {
        ReadList(ar, objects, *layer, folder,
                 [&](std::unique_ptr<CSketchObject> obj) { layer->AddObject(std::move(obj)); });
        if (ar.Failed())
            return;
        highlights = ar.ReadInt();
    }
    ReadList(ar, highlights, *layer, folder,
             [&](std::unique_ptr<CSketchObject> obj) { layer->AddHighlight(std::move(obj)); });
}
