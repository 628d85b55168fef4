#pragma once
// The vector drawing objects of a drawing layer: strokes, lines, boxes, pictures, groups and the
// polygon shapes. Every kind derives from CSketchObject and answers the same virtual operations,
// so the layer, the editor, the recogniser and the file reader use them without knowing the kind.
// Points, bounds and centres are single-precision layer coordinates (pixels from the layer's
// top-left corner); angles are radians, clockwise on the screen.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "platform/drawing/ArrowCaps.h"
#include "services/CommandIds.h"
#include "wall/PenStyle.h"
#include "wall/SketchGeometry.h"

#include <QColor>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CSketchArea;
class CwImage;
class QPainter;

// Receives the pictures of drawing objects when the document gathers its media.
using MediaCollector = std::function<void(CwImage&)>;

class CSketchObject {
public:
    CSketchObject() = default;
    virtual ~CSketchObject();
    CSketchObject(const CSketchObject&) = delete;
    CSketchObject& operator=(const CSketchObject&) = delete;

    virtual void Rotate(float angle);
    virtual int GetFitTurnCount() const { return 1; }
    virtual int GetFitTurnDivisor() const { return 1; }
    virtual void CopyAttributes(const CSketchObject* source);
    virtual BOOL IsPicture() const { return 0; }
    virtual void CollectMedia(const MediaCollector& collect) {}
    virtual BOOL IsInsideRect(const CRect* r) const;
    virtual void SetStyle(const CPenStyle* style);
    // A copy of exactly this kind, owned by the caller; null for the abstract bases.
    virtual std::unique_ptr<CSketchObject> Clone() const { return nullptr; }
    virtual BOOL UsesRotation() const { return 0; }
    virtual BOOL IsUnrotated() const { return 1; }
    virtual void RotateAbout(float angle, float x, float y);
    virtual int GetCommandId() const { return ID_CONVERT_STROKE_FIRST + GetTypeCode(); }
    virtual void BeginFit(CSketchObject* stroke) {}
    virtual void EndFit(CSketchObject* stroke) {}
    virtual BOOL IsPen() const { return 0; }
    virtual BOOL IsHighlight() const { return 0; }
    virtual BOOL InHighlightPass() const { return 0; }
    // (x, y) in view pixels.
    virtual BOOL ContainsPoint(float x, float y) const { return 0; }
    virtual void RecalcBounds();
    virtual void Resize(float x, float y);
    virtual void ReloadPicture() {}
    virtual void ReleasePicture() {}
    virtual BOOL IsGroup() const { return 0; }
    virtual void SetLineWidth(float width);
    virtual void SetDashStyle(int style);
    virtual void SetLineColour(int colour);
    virtual void SetFillColour(int colour);
    virtual void SetTransparency(int t);
    virtual float GetLineWidth() const { return m_style.m_width; }
    virtual uint8_t GetDashStyle() const { return m_style.m_dashStyle; }
    virtual int GetLineColour() const { return m_style.m_lineColour; }
    virtual int GetFillColour() const { return m_style.m_fillColour; }
    virtual int GetTransparency() const { return 255 - m_style.m_alpha; }
    // (x, y) is the dragged corner.
    virtual void BuildShape(float x, float y) {}
    virtual BOOL HasLine() const { return 0; }
    virtual BOOL HasFill() const { return 0; }
    virtual void SetLineEnds(int start, int end) {}
    virtual void AdoptArrowEnds() {}
    virtual int GetStartArrow(int) const { return 0; }
    virtual int GetEndArrow() const { return 0; }
    virtual void Offset(float dx, float dy);
    virtual void ScaleX(float factor, float originX);
    virtual void ScaleY(float factor, float originY);
    virtual uint8_t GetTypeCode() const { return 0; }
    // Mean squared distance from each of this object's points to the nearest point of the other.
    virtual float MeanDistanceTo(const CSketchObject* other) const;
    virtual void GetCandidateCommands(std::vector<int>& ids) const {}
    virtual int RecogniseShapes() { return 0; }
    // Mouse editing (wall/SketchEdit.cpp): (x, y) in view pixels; handle codes as in SketchEdit.h.
    virtual int MouseEdit(BYTE code, int x, int y);
    virtual BYTE HitTestHandles(int x, int y, bool single);
    virtual void DrawSelection(QPainter* g, bool handles);
    // Shape fitting (wall/SketchRecognise.cpp).
    virtual float FitToStroke(CSketchObject* stroke);
    virtual float FitError(CSketchObject* stroke);
    virtual float MeanOutlineDistance(const CSketchObject* stroke);
    virtual CSketchObject* GetCandidate(int index) const { return nullptr; }
    // Takes the candidate out of the list; the caller owns it from then on.
    [[nodiscard]] virtual std::unique_ptr<CSketchObject> RemoveCandidate(CSketchObject* candidate) {
        return nullptr;
    }
    virtual CSketchObject* FindCandidate(int typeCode) const { return nullptr; }
    // (x, y) in layer coordinates.
    virtual BOOL IsPointInBounds(float x, float y) const;
    virtual void Draw(QPainter* g, CPoint offset) {}
    virtual void DrawInRect(QPainter* g, const CRect* r);
    virtual void Scale(float sx, float sy);
    // Erases the points under the eraser square at (x, y) with half side r. Pieces split off are
    // inserted into `list` before `index` (which moves on) and owned by `layer`. True when nothing
    // is left of the object.
    virtual bool EraseAt(CSketchArea& layer, std::vector<CSketchObject*>& list, int& index, float x, float y,
                         int r) {
        return false;
    }
    // Moves the object to a layer; a group moves its members with it.
    virtual void SetArea(CSketchArea* area) { m_area = area; }

    void CreatePen();
    void CreateBrush();
    void SetStrokeStyle(const CPenStyle* style);
    void BeginDrag(int x, int y);

    float GetRotation() const { return m_rotation; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    float GetCentreX() const { return m_centre.X; }
    float GetCentreY() const { return m_centre.Y; }
    float GetWidth() const { return m_bounds.Width; }
    float GetHeight() const { return m_bounds.Height; }
    float GetTop() const { return m_bounds.Y; }
    float GetBottom() const { return m_bounds.Y + m_bounds.Height; }
    int GetPointCount() const { return int(m_points.size()); }
    Gdiplus::PointF* GetPoint(int i) { return &m_points[size_t(i)]; }
    const Gdiplus::PointF* GetPoint(int i) const { return &m_points[size_t(i)]; }
    CSketchArea* GetArea() const { return m_area; }
    const CappedPen* GetPen() const { return m_pen ? &*m_pen : nullptr; }
    const QColor* GetBrush() const { return m_brush ? &*m_brush : nullptr; }

    // Removes inner points that lie closer than the tolerance to the line through their
    // neighbours, pass after pass until none goes.
    void SimplifyPoints(float tolerance);
    // Removes inner points whose corner is flatter than the cosine limit.
    void RemoveFlatCorners(float cosineLimit);

    // The fields are shared with the editor, the recogniser and the file reader.
    Gdiplus::RectF m_bounds;
    CSketchArea* m_area = nullptr; // not owned
    float m_rotation = 0.0f;
    std::vector<Gdiplus::PointF> m_points;
    std::optional<CappedPen> m_pen;
    std::optional<QColor> m_brush;
    CPenStyle m_style;
    int32_t m_reserved = 0;
    int32_t m_handles = 1;
    CPoint m_dragStart;
    Gdiplus::SizeF m_dragSize;
    Gdiplus::PointF m_centre;

protected:
    // Called each time CreatePen has built the pen from the style.
    virtual void PenBuilt() {}
    // Copies the common fields; the kinds add their own.
    void CopyBaseAttributes(const CSketchObject* source);
    // Takes the main window's pen style and builds the pen (and brush).
    void TakePenStyle(CSketchArea* area, bool withBrush);
    // The rotation transform of box shapes: about the centre, then moved by the offset.
    void AppendRotation(QPainter* g, CPoint offset) const;
    // The box of a two-point kind.
    Gdiplus::RectF TwoPointBox() const;
    // (x, y) turned back into the unrotated frame about the centre.
    Gdiplus::PointF Unrotate(float x, float y) const;
    // The base form of RecalcBounds: bounding box and mean of the points.
    void RecalcPointBounds();
};

class CSketchFreehand : public CSketchObject {
public:
    ~CSketchFreehand() override;
    void CopyAttributes(const CSketchObject* source) override;
    void RotateAbout(float angle, float x, float y) override;
    void RecalcBounds() override;
    BOOL HasLine() const override { return 1; }
    void GetCandidateCommands(std::vector<int>& ids) const override;
    CSketchObject* GetCandidate(int index) const override;
    [[nodiscard]] std::unique_ptr<CSketchObject> RemoveCandidate(CSketchObject* candidate) override;
    CSketchObject* FindCandidate(int typeCode) const override;
    void Draw(QPainter* g, CPoint offset) override;
    // Draws the stroke as Draw does but only its segments that can reach `area` (layer
    // coordinates), so the pixels inside `area` come out exactly as Draw makes them there, at a
    // cost that does not grow with the stroke's length. Only a stroke still drawn with straight
    // segments and a plain pen (solid, the same cap at both ends) can be drawn in part; for any
    // other it returns false and draws nothing.
    bool DrawNear(QPainter* g, const QRectF& area) const;
    // Whether DrawNear can draw this stroke in part.
    bool DrawsInPart() const;
    // How many of its curves a painter cut to `area` (in its pixels, untransformed) strokes: what
    // drawing the stroke in that part of the page costs. Straight runs count for nothing: they are
    // cut into strips, each stroked with the few segments that reach it.
    int CurvesDrawnIn(const QRectF& area) const;
    bool EraseAt(CSketchArea& layer, std::vector<CSketchObject*>& list, int& index, float x, float y,
                 int r) override;
    int RecogniseShapes() override;

    void AddPoint(float x, float y) { m_points.push_back({x, y}); }

    // How a stroke of `count` points is drawn: straight runs and cubic Bézier runs over point
    // index ranges (first and last included), in drawing order.
    struct StrokePiece {
        bool bezier = false;
        int first = 0;
        int last = 0;
        bool operator==(const StrokePiece&) const = default;
    };
    static std::vector<StrokePiece> StrokePieces(int count, bool straight);
    // A new stroke of the same kind from points 0 .. n - 1, owned by the caller.
    std::unique_ptr<CSketchFreehand> SplitAt(int n) const;
    virtual std::unique_ptr<CSketchFreehand> NewStrokeAt(float x, float y) const { return nullptr; }
    void AddCandidate(std::unique_ptr<CSketchObject> candidate);

    int32_t m_curves = 0;
    int32_t m_straight = 0;
    std::vector<std::unique_ptr<CSketchObject>> m_candidates;

private:
    // Draws a wide stroke strip by strip with DrawNear, as Draw would draw it whole; false
    // (nothing drawn) where that does not apply or would not pay.
    bool DrawInStrips(QPainter* g) const;
    // Draws the curves of the piece that can reach `area` (the painter's clip, in its pixels), as
    // Draw would draw the whole piece there; false (nothing drawn) where that does not apply.
    bool DrawCurvesNear(QPainter* g, const StrokePiece& piece, const QRectF& area) const;
    // Which curves of the piece DrawCurvesNear strokes for `area`: those that can reach it and one
    // more on either side. Empty where the piece is drawn whole.
    std::vector<char> CurvesNear(const StrokePiece& piece, const QRectF& area) const;
    // Whether the pen draws a stroke in one plain stroke of its outline (solid, no arrow heads, the
    // same cap at both ends), so that a part of the stroke may be drawn alone.
    bool PenDrawsInPart() const;
};

class CSketchPen : public CSketchFreehand {
public:
    CSketchPen() = default;
    CSketchPen(CSketchArea* area, float x, float y);
    std::unique_ptr<CSketchObject> Clone() const override;
    BOOL IsPen() const override { return 1; }
    uint8_t GetTypeCode() const override { return 100; }
    std::unique_ptr<CSketchFreehand> NewStrokeAt(float x, float y) const override;
};

class CSketchHighlight : public CSketchFreehand {
public:
    CSketchHighlight() = default;
    CSketchHighlight(CSketchArea* area, float x, float y);
    std::unique_ptr<CSketchObject> Clone() const override;
    BOOL IsHighlight() const override { return 1; }
    BOOL InHighlightPass() const override { return 1; }
    uint8_t GetTypeCode() const override { return 101; }
    void Scale(float sx, float sy) override;
    std::unique_ptr<CSketchFreehand> NewStrokeAt(float x, float y) const override;

protected:
    void PenBuilt() override { m_scaleSincePen = {1.0f, 1.0f}; }

private:
    // How far the layer was scaled in each direction since the pen was built from the style: the
    // drawn width follows the layer's whole change of size, so a layer shown smaller and then at
    // its own size again (the page overview and back) draws the stroke as wide as before.
    Gdiplus::PointF m_scaleSincePen{1.0f, 1.0f};
};

class CSketchShape : public CSketchObject {
public:
    BOOL HasFill() const override { return 1; }
    void AdoptArrowEnds() override;
};

class CSketchLine : public CSketchShape {
public:
    CSketchLine() = default;
    CSketchLine(CSketchArea* area, float x, float y);
    void CopyAttributes(const CSketchObject* source) override;
    std::unique_ptr<CSketchObject> Clone() const override;
    void RecalcBounds() override;
    void BuildShape(float x, float y) override;
    BOOL HasLine() const override { return 1; }
    BOOL HasFill() const override { return 0; }
    void SetLineEnds(int start, int end) override;
    void AdoptArrowEnds() override;
    float FitToStroke(CSketchObject* stroke) override;
    void Draw(QPainter* g, CPoint offset) override;
    int MouseEdit(BYTE code, int x, int y) override;
    BYTE HitTestHandles(int x, int y, bool single) override;
    void DrawSelection(QPainter* g, bool handles) override;

    // Where the line is drawn: the segment and its filled heads (empty polygons for no head).
    // A line without length has no direction and so no heads.
    struct Geometry {
        Gdiplus::PointF from;
        Gdiplus::PointF to;
        std::vector<Gdiplus::PointF> startHead;
        std::vector<Gdiplus::PointF> endHead;
    };
    Geometry GetGeometry() const;

    int32_t m_startHead = 0;
    int32_t m_endHead = 0;

protected:
    CSketchLine(CSketchArea* area, float x, float y, bool withBrush);
    // The end point nearer to the layer point moves by (dx, dy).
    int MoveNearerEnd(int x, int y, float dx, float dy);
};

class CSketchLevelLine : public CSketchLine {
public:
    CSketchLevelLine() = default;
    CSketchLevelLine(CSketchArea* area, float x, float y);
    std::unique_ptr<CSketchObject> Clone() const override;
    void BuildShape(float x, float y) override;
    uint8_t GetTypeCode() const override { return 3; }
    int MouseEdit(BYTE code, int x, int y) override;
};

// Box shapes: two opposite corners, drawn and hit-tested turned by the rotation about the centre.
class CSketchRect : public CSketchShape {
public:
    CSketchRect() = default;
    CSketchRect(CSketchArea* area, float x, float y);
    std::unique_ptr<CSketchObject> Clone() const override;
    BOOL IsInsideRect(const CRect* r) const override;
    BOOL UsesRotation() const override { return 1; }
    BOOL IsUnrotated() const override { return m_rotation == 0.0f; }
    void BeginFit(CSketchObject* stroke) override;
    void EndFit(CSketchObject* stroke) override;
    BOOL ContainsPoint(float x, float y) const override;
    void BuildShape(float x, float y) override;
    BOOL HasLine() const override { return 1; }
    uint8_t GetTypeCode() const override { return 4; }
    BOOL IsPointInBounds(float x, float y) const override;
    void Draw(QPainter* g, CPoint offset) override;
    int MouseEdit(BYTE code, int x, int y) override;
    BYTE HitTestHandles(int x, int y, bool single) override;
    void DrawSelection(QPainter* g, bool handles) override;

    // First corner at (x, y), second at (x + width, y + height); layer coordinates.
    void SetPlacement(float x, float y, float width, float height);

protected:
    // The rectangle-family hit test of a layer point, in the unrotated frame.
    bool BoxContainsLayerPoint(float x, float y) const;
};

class CSketchEllipse : public CSketchRect {
public:
    CSketchEllipse() = default;
    CSketchEllipse(CSketchArea* area, float x, float y) : CSketchRect(area, x, y) {}
    std::unique_ptr<CSketchObject> Clone() const override;
    uint8_t GetTypeCode() const override { return 9; }
    void Draw(QPainter* g, CPoint offset) override;
    float FitToStroke(CSketchObject* stroke) override;
};

class CSketchRounded : public CSketchRect {
public:
    CSketchRounded() = default;
    CSketchRounded(CSketchArea* area, float x, float y) : CSketchRect(area, x, y) {}
    std::unique_ptr<CSketchObject> Clone() const override;
    uint8_t GetTypeCode() const override { return 8; }
    void Draw(QPainter* g, CPoint offset) override;
    // The corner radius of a box: a quarter of the smaller side, at most 40, whole pixels.
    static float CornerRadius(float width, float height);
};

// A group of objects drawn and turned together. Members that a layer made stay owned by that
// layer; members cloned into a group are owned by the group until it hands them over.
class CSketchGroup : public CSketchRect {
public:
    CSketchGroup() = default;
    explicit CSketchGroup(CSketchArea* area);
    void CopyAttributes(const CSketchObject* source) override;
    void CollectMedia(const MediaCollector& collect) override;
    std::unique_ptr<CSketchObject> Clone() const override;
    BOOL IsUnrotated() const override;
    BOOL ContainsPoint(float x, float y) const override;
    void RecalcBounds() override;
    void ReloadPicture() override;
    void ReleasePicture() override;
    BOOL IsGroup() const override { return 1; }
    void SetLineWidth(float width) override;
    void SetDashStyle(int style) override;
    void SetLineColour(int colour) override;
    void SetFillColour(int colour) override;
    void SetTransparency(int t) override;
    float GetLineWidth() const override;
    uint8_t GetDashStyle() const override;
    int GetLineColour() const override;
    int GetFillColour() const override;
    int GetTransparency() const override;
    BOOL HasLine() const override;
    BOOL HasFill() const override;
    void Offset(float dx, float dy) override;
    void ScaleX(float factor, float originX) override;
    void ScaleY(float factor, float originY) override;
    uint8_t GetTypeCode() const override { return 103; }
    void Draw(QPainter* g, CPoint offset) override;
    void Scale(float sx, float sy) override;
    void SetArea(CSketchArea* area) override;
    int MouseEdit(BYTE code, int x, int y) override;
    BYTE HitTestHandles(int x, int y, bool single) override;
    void DrawSelection(QPainter* g, bool handles) override;

    // Takes the object out of the layer's visible lists and makes it a member.
    void AddMember(CSketchObject* obj);
    void AppendMember(CSketchObject* obj) { m_members.push_back(obj); }
    // Appends a member that the group owns.
    void AppendOwnedMember(std::unique_ptr<CSketchObject> obj);
    // Empties the member list; the members the group owned are handed to the caller.
    [[nodiscard]] std::vector<std::unique_ptr<CSketchObject>> ClearMembers();
    int GetMemberCount() const { return int(m_members.size()); }
    CSketchObject* GetMember(int i) const { return m_members[size_t(i)]; }

    std::vector<CSketchObject*> m_members;

private:
    std::vector<std::unique_ptr<CSketchObject>> m_ownedMembers;
};
