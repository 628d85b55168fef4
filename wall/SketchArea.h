#pragma once
// One layer of vector drawing over a wall or over one side of a tile: its objects in paint order
// (highlighter strokes in a pass of their own beneath the others), the drawing tools that make new
// objects, the eraser, hit tests, ordering, grouping and painting.
//
// Ownership: the layer owns every object it made (strokes, shapes, groups, pieces split off by the
// eraser), every copy it took and every object handed to it as a std::unique_ptr, and keeps them
// until it dies, also after they leave its visible lists (an undo record may still show them).
// An object added by plain pointer stays its caller's.

#include "platform/Geometry.h"
#include "wall/DrawMode.h"
#include "wall/SketchEdit.h"
#include "wall/SketchObject.h"

#include <memory>
#include <unordered_set>
#include <vector>

class CSketchHost;
class CSketchSelection;
class QImage;

// The object of the shape gallery's selected entry (0..19) started at (x, y); null for any other
// index. The layer may be null (the ribbon draws its gallery button with such an object).
std::unique_ptr<CSketchObject> CreateGalleryShape(const CSketchHost& frame, CSketchArea* layer, float x,
                                                  float y);
std::unique_ptr<CSketchObject> CreateGalleryShapeAt(int index, CSketchArea* layer, float x, float y);

class CSketchArea {
public:
    CSketchArea() = default;
    ~CSketchArea();
    CSketchArea(const CSketchArea&) = delete;
    CSketchArea& operator=(const CSketchArea&) = delete;

    // Replaces the visible objects by copies of the other layer's, owned by this layer.
    void CopyFrom(const CSketchArea& other);
    // Empties both visible lists; nothing is deleted.
    void DetachAll();
    bool HasObjects() const { return !m_objects.empty() || !m_highlights.empty(); }

    // Appends to the object (highlight) list; the unique_ptr forms hand the object to the layer.
    CSketchObject* AddObject(std::unique_ptr<CSketchObject> obj);
    void AddObject(CSketchObject* obj);
    CSketchObject* AddHighlight(std::unique_ptr<CSketchObject> obj);
    void AddHighlight(CSketchObject* obj);
    // Takes ownership without showing the object.
    CSketchObject* AddOwned(std::unique_ptr<CSketchObject> obj);
    bool IsOwned(const CSketchObject* obj) const;
    // Removes the first occurrence from the object list, else from the highlight list; the object
    // is not deleted.
    void RemoveObject(CSketchObject* obj);
    void RemoveObjectAt(int i);
    void RemoveHighlightAt(int i);
    // True when every object of the list is visible in this layer.
    bool OwnsAll(const std::vector<CSketchObject*>& list) const;
    int GetObjectCount() const { return int(m_objects.size()); }
    int GetHighlightCount() const { return int(m_highlights.size()); }
    CSketchObject* GetObjectAt(int i) const { return m_objects[size_t(i)]; }
    CSketchObject* GetHighlightAt(int i) const { return m_highlights[size_t(i)]; }
    // Puts the replacement in old's place in the object list; when old is not there the
    // replacement is dropped.
    void ReplaceObject(CSketchObject* old, std::unique_ptr<CSketchObject> replacement);
    void FileCurrentAsObject();
    void FileCurrentAsHighlight();
    CSketchObject* GetCurrent() const { return m_current; }

    // The drawing tools, driven by the document's mouse handling.
    void BeginStroke(QPainter* g, int x, int y, const CRect& rect, DrawMode tool);
    void ContinueStroke(int x, int y, DrawMode tool);
    // Repaints only the box around the stroke's last points: from the clean page into the
    // scratch buffer, the stroke over it, then that box onto the screen. The bitmaps and the
    // screen have view coordinates; the layer's points lie at its rectangle's corner there.
    // Returns the box in view coordinates (empty when nothing was drawn).
    QRect DrawStrokeTail(QPainter* screen, const QImage& clean, QImage& scratch);
    // The box (view coordinates) around the stroke's last points that holds all the ink the
    // newest point changed; empty without a stroke.
    QRect StrokeTailBox() const;
    void EndStroke(DrawMode tool);

    // (x, y) in layer coordinates: the topmost object whose bounds hold the point; objects win
    // over highlighter strokes.
    CSketchObject* HitTest(int x, int y) const;
    // (x, y) in view coordinates: some object (box shape or group) contains the point.
    bool AnyObjectContains(int x, int y) const;

    // (x, y) in view coordinates. Removes stroke points under the eraser and, on a click, a
    // whole box shape under the pointer. Every group of the object list is dissolved first.
    void EraseAt(int x, int y, const CRect& rect, bool byClick);

    void BringToFront(CSketchObject* obj);
    void SendToBack(CSketchObject* obj);
    void BringForward(CSketchObject* obj);
    void SendBackward(CSketchObject* obj);
    bool CanBringForward(CSketchObject* obj) const;
    bool CanSendBackward(CSketchObject* obj) const;

    // Groups the listed objects (all visible in this layer) and replaces the list by [group].
    CSketchGroup* Group(std::vector<CSketchObject*>& list);
    // Puts the members in the group's place, turned as the group showed them; the wall (may be
    // null) then selects them.
    void Ungroup(CSketchGroup* group, CSketchSelection* wall);

    // part, when given, is the only part of the surface that g draws (device pixels).
    void PrepareGraphics(QPainter* g, const CRect& rect, const QRect* part = nullptr);
    // While not empty, drawing the layer touches only this part of it (layer coordinates), and the
    // stroke in progress is drawn by its segments that reach the part kept (by default the whole
    // part): a caller that keeps the pixels of a smaller rectangle alone lets the rest go undrawn.
    void SetDrawnPart(const QRect& part, const QRect& kept = QRect()) {
        m_drawnPart = part;
        m_keptPart = kept.isEmpty() ? part : kept;
    }
    void DrawHighlights(QPainter* g, const CRect& rect, const QRect* part = nullptr);
    void Draw(QPainter* g, const CRect& rect, const QRect* part = nullptr);
    // Readies the layer to be drawn at rect in parts at once, each part of the surface by its own
    // painter (DrawHighlights and Draw with a part): the objects are scaled to rect here, once.
    // False when the layer must be drawn whole: a picture object loads its file when first drawn.
    bool PrepareToDrawInParts(const CRect& rect);
    // How many curves of its finished strokes the layer strokes when drawn in part (in the
    // surface's pixels, as Draw takes it): what drawing that part of it costs.
    int CurvesDrawnIn(const QRect& part) const;
    // The selection frame of one of this layer's objects (wall/SketchEdit.cpp).
    void DrawSelectionOf(QPainter* g, const CRect& rect, CSketchObject* obj, bool handles);
    // The frame of a selected tile: rect (view coordinates) becomes the layer's rectangle.
    void DrawFrame(QPainter* g, const CRect& rect, bool handles);
    // The handle of the tile frame this layer drew last with its handles at view point (x, y): for
    // each of the four sides then corners in turn, then the move grip; 0 when none.
    BYTE HitTestRectHandle(int x, int y) const;

    void ScaleAll(float sx, float sy);
    // Moves everything by fractions of the layer's size.
    void OffsetAll(float fx, float fy);
    void ForEachReleasePicture();
    void ForEachReloadPicture();
    void ForEachCollectMedia(const MediaCollector& collect);

    CRect* GetRect() { return &m_rect; }
    const CRect* GetRect() const { return &m_rect; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    int GetEraserRadius() const { return m_eraserRadius; }

private:
    // Scales the objects when the layer is shown at another size.
    void RescaleTo(const CRect& rect);
    void JoinHandwriting(CSketchObject* stroke);
    std::vector<CSketchObject*>* ListHolding(CSketchObject* obj, int* index);

    std::vector<CSketchObject*> m_objects;
    std::vector<CSketchObject*> m_highlights;
    std::vector<std::unique_ptr<CSketchObject>> m_owned;
    // The same objects, so that asking whether one is ours stays quick on layers with thousands.
    std::unordered_set<const CSketchObject*> m_ownedSet;
    CRect m_rect;
    CSketchObject* m_current = nullptr;
    QRect m_drawnPart;
    QRect m_keptPart;
    HandleTable m_frameHandles; // of the tile frame drawn last with its handles
    int m_eraserRadius = 12;
};
