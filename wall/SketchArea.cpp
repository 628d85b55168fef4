/*
 * Keeps one layer's drawn objects and carries out the work on them: a mouse stroke is begun,
 * extended, ended and filed into one of two paint-ordered lists, which the hit tests, eraser,
 * ordering, grouping and painting then use. The lists hold plain pointers; m_owned holds the
 * lifetimes and m_ownedSet mirrors it for lookup, so leaving a list does not end an object.
 * BeginStroke must come first, since ContinueStroke, DrawStrokeTail and EndStroke do nothing
 * without m_current. Points lie relative to the corner of m_rect, and painting at another size
 * rescales the objects and updates m_rect.
 */
#include "wall/SketchArea.h"

#include "platform/Clock.h"
#include "wall/PixelRatio.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchHost.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Gives the position of the first match, or -1. The search is linear and compares addresses, so a
// copy of an object never matches its original.
int IndexOf(const std::vector<CSketchObject*>& list, const CSketchObject* obj) {
    const auto it = std::find(list.begin(), list.end(), obj);
    return it == list.end() ? -1 : int(it - list.begin());
}

bool Contains(const std::vector<CSketchObject*>& list, const CSketchObject* obj) {
    return IndexOf(list, obj) >= 0;
}

} // namespace

// The case numbers are the gallery's entry numbers, so a change in the gallery's order has to be
// made here as well.
std::unique_ptr<CSketchObject> CreateGalleryShapeAt(int index, CSketchArea* layer, float x, float y) {
    std::unique_ptr<CSketchObject> obj;
    switch (index) {
    case 0:
    case 1:
    case 2:
        obj = std::make_unique<CSketchLine>(layer, x, y);
        // Entries 0 to 2 share one class: 0 keeps the ends the constructor gives, 1 sets (0, 1)
        // and 2 sets (1, 1).
        if (index == 1)
            obj->SetLineEnds(0, 1);
        else if (index == 2)
            obj->SetLineEnds(1, 1);
        break;
    case 3:
        obj = std::make_unique<CSketchLevelLine>(layer, x, y);
        break;
    case 4:
        obj = std::make_unique<CSketchRect>(layer, x, y);
        break;
    case 5:
        obj = std::make_unique<CSketchParallel>(layer, x, y);
        break;
    case 6:
        obj = std::make_unique<CSketchTrapezium>(layer, x, y);
        break;
    case 7:
        obj = std::make_unique<CSketchDiamond>(layer, x, y);
        break;
    case 8:
        obj = std::make_unique<CSketchRounded>(layer, x, y);
        break;
    case 9:
        obj = std::make_unique<CSketchEllipse>(layer, x, y);
        break;
    case 10:
        obj = std::make_unique<CSketchPentagon>(layer, x, y);
        break;
    case 11:
        obj = std::make_unique<CSketchHexagon>(layer, x, y);
        break;
    case 12:
        obj = std::make_unique<CSketchIsoTriangle>(layer, x, y);
        break;
    case 13:
        obj = std::make_unique<CSketchRightTriangle>(layer, x, y);
        break;
    case 14:
        obj = std::make_unique<CSketchCross>(layer, x, y);
        break;
    case 15:
        obj = std::make_unique<CSketchOctagon>(layer, x, y);
        break;
    case 16:
        obj = std::make_unique<CSketchRightArrow>(layer, x, y);
        break;
    case 17:
        obj = std::make_unique<CSketchLeftArrow>(layer, x, y);
        break;
    case 18:
        obj = std::make_unique<CSketchUpArrow>(layer, x, y);
        break;
    case 19:
        obj = std::make_unique<CSketchDownArrow>(layer, x, y);
        break;
    // Any other index leaves obj null, and BeginStroke then starts no stroke.
    default:
        break;
    }
    return obj;
}

std::unique_ptr<CSketchObject> CreateGalleryShape(const CSketchHost& frame, CSketchArea* layer, float x,
                                                  float y) {
    return CreateGalleryShapeAt(frame.GetShapeGalleryIndex(), layer, x, y);
}

// Only m_owned.clear() ends objects. The plain pointers are dropped before it so that none is left
// dangling, and objects added by plain pointer live on with their callers.
CSketchArea::~CSketchArea() {
    m_current = nullptr;
    m_objects.clear();
    m_highlights.clear();
    m_owned.clear();
    m_ownedSet.clear();
}

// The other layer must not be this one, because DetachAll empties the lists here before the
// other's are read. The stroke in progress is not copied, and the objects shown before stay in
// m_owned.
void CSketchArea::CopyFrom(const CSketchArea& other) {
    m_rect = other.m_rect;
    DetachAll();
    for (const CSketchObject* obj : other.m_objects) {
        // An object whose Clone gives null is skipped. The copy is pointed at this layer before it
        // is added, so that its m_area does not name the source layer.
        if (std::unique_ptr<CSketchObject> copy = obj->Clone()) {
            copy->SetArea(this);
            AddObject(std::move(copy));
        }
    }
    for (const CSketchObject* obj : other.m_highlights) {
        if (std::unique_ptr<CSketchObject> copy = obj->Clone()) {
            copy->SetArea(this);
            AddHighlight(std::move(copy));
        }
    }
}

void CSketchArea::DetachAll() {
    m_objects.clear();
    m_highlights.clear();
}

// Takes the object into m_owned and m_ownedSet, which must change together, and returns the plain
// pointer for the visible lists. Null gives null and changes nothing.
CSketchObject* CSketchArea::AddOwned(std::unique_ptr<CSketchObject> obj) {
    CSketchObject* raw = obj.get();
    if (!raw)
        return nullptr;
    // Without this test a second unique_ptr to the same object would enter m_owned and the object
    // would be deleted twice.
    if (IsOwned(raw)) {
        // Already ours: the caller's second owner of it lets go without ending it, so that the
        // layer's own keeps it alive.
        (void)obj.release();
        return raw;
    }
    m_ownedSet.insert(raw);
    m_owned.push_back(std::move(obj));
    return raw;
}

bool CSketchArea::IsOwned(const CSketchObject* obj) const {
    return m_ownedSet.contains(obj);
}

// Ownership and visibility are separate steps: AddOwned may find the object already owned, yet it
// is still appended, so adding it twice lists and paints it twice.
CSketchObject* CSketchArea::AddObject(std::unique_ptr<CSketchObject> obj) {
    CSketchObject* raw = AddOwned(std::move(obj));
    if (raw)
        m_objects.push_back(raw);
    return raw;
}

// The pointer must stay valid for as long as it is listed, since the layer does not keep this
// object alive.
void CSketchArea::AddObject(CSketchObject* obj) {
    if (obj)
        m_objects.push_back(obj);
}

CSketchObject* CSketchArea::AddHighlight(std::unique_ptr<CSketchObject> obj) {
    CSketchObject* raw = AddOwned(std::move(obj));
    if (raw)
        m_highlights.push_back(raw);
    return raw;
}

void CSketchArea::AddHighlight(CSketchObject* obj) {
    if (obj)
        m_highlights.push_back(obj);
}

// The highlight list is searched only when the object list has no match, so one call takes out at
// most one entry.
void CSketchArea::RemoveObject(CSketchObject* obj) {
    int i = IndexOf(m_objects, obj);
    if (i >= 0) {
        m_objects.erase(m_objects.begin() + i);
        return;
    }
    i = IndexOf(m_highlights, obj);
    if (i >= 0)
        m_highlights.erase(m_highlights.begin() + i);
}

// An index out of range is ignored.
void CSketchArea::RemoveObjectAt(int i) {
    if (i >= 0 && size_t(i) < m_objects.size())
        m_objects.erase(m_objects.begin() + i);
}

void CSketchArea::RemoveHighlightAt(int i) {
    if (i >= 0 && size_t(i) < m_highlights.size())
        m_highlights.erase(m_highlights.begin() + i);
}

// Despite the name this asks about the visible lists, not m_owned: an owned object that was taken
// off show gives false. An empty list gives true.
bool CSketchArea::OwnsAll(const std::vector<CSketchObject*>& list) const {
    return std::all_of(list.begin(), list.end(), [this](const CSketchObject* obj) {
        return Contains(m_objects, obj) || Contains(m_highlights, obj);
    });
}

// Only the object list is searched, so a highlighter stroke is not replaced. The old object leaves
// the list but, if the layer owns it, stays alive in m_owned.
void CSketchArea::ReplaceObject(CSketchObject* old, std::unique_ptr<CSketchObject> replacement) {
    const int i = IndexOf(m_objects, old);
    if (i < 0 || !replacement)
        return; // the replacement goes with the unique_ptr
    CSketchObject* raw = AddOwned(std::move(replacement));
    raw->SetArea(this);
    m_objects[size_t(i)] = raw;
}

// A plain push is enough because BeginStroke already gave the stroke to AddOwned. Clearing
// m_current keeps the passes from drawing it a second time.
void CSketchArea::FileCurrentAsObject() {
    if (m_current)
        m_objects.push_back(m_current);
    m_current = nullptr;
}

void CSketchArea::FileCurrentAsHighlight() {
    if (m_current)
        m_highlights.push_back(m_current);
    m_current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing tools

void CSketchArea::BeginStroke(QPainter* g, int x, int y, const CRect& rect, DrawMode tool) {
    // A stroke that was never ended is filed rather than lost, and this happens even when the new
    // tool draws nothing.
    if (m_current)
        FileCurrentAsObject();
    if (tool != DrawMode::Pen && tool != DrawMode::Highlighter && tool != DrawMode::Shape)
        return;
    // Set before the object is made, because the start point is taken relative to this rectangle's
    // corner: x 130 with left 100 starts at 30.
    m_rect = rect;
    const float sx = float(x - rect.left);
    const float sy = float(y - rect.top);
    CSketchHost& host = CSketchHost::Instance();
    std::unique_ptr<CSketchObject> obj;
    if (tool == DrawMode::Shape) {
        obj = CreateGalleryShape(host, this, sx, sy);
    } else if (tool == DrawMode::Pen) {
        obj = std::make_unique<CSketchPen>(this, sx, sy);
        host.AddRecentPenColour();
    } else {
        obj = std::make_unique<CSketchHighlight>(this, sx, sy);
    }
    if (!obj)
        return;
    // The layer owns the stroke from its first point, while m_current alone shows it until
    // EndStroke files it.
    m_current = AddOwned(std::move(obj));
    if (g) {
        PrepareGraphics(g, m_rect);
        m_current->Draw(g, m_rect.TopLeft());
        g->resetTransform();
    }
}

void CSketchArea::ContinueStroke(int x, int y, DrawMode tool) {
    if (!m_current)
        return;
    if (tool == DrawMode::Pen || tool == DrawMode::Highlighter) {
        if (auto* stroke = dynamic_cast<CSketchFreehand*>(m_current))
            stroke->AddPoint(float(x), float(y));
    } else if (tool == DrawMode::Shape) {
        m_current->BuildShape(float(x), float(y));
    }
}

QRect CSketchArea::StrokeTailBox() const {
    if (!m_current || m_current->m_points.empty())
        return {};
    const std::vector<Gdiplus::PointF>& pts = m_current->m_points;
    // Only the last four points count: with 10 points these are 6 to 9, and a shorter stroke uses
    // all its points.
    const size_t first = pts.size() > 4 ? pts.size() - 4 : 0;
    float minX = pts[first].X, maxX = minX, minY = pts[first].Y, maxY = minY;
    for (size_t i = first; i < pts.size(); ++i) {
        minX = std::min(minX, pts[i].X);
        maxX = std::max(maxX, pts[i].X);
        minY = std::min(minY, pts[i].Y);
        maxY = std::max(maxY, pts[i].Y);
    }
    // The ink that changed lies around the newest points: half the pen's width from them, more
    // at a sharp corner, whose mitre tip can reach farther than the usual margin.
    double margin = 30.0;
    // The margin only grows from 30: each tail point may raise it to its ink reach, rounded up,
    // plus 2. The whole point array is passed so that a corner's neighbours outside the tail are
    // seen too.
    if (const CappedPen* pen = m_current->GetPen()) {
        for (size_t i = first; i < pts.size(); ++i)
            margin = std::max(margin,
                              std::ceil(PolylineInkReach(pts.data(), int(pts.size()), int(i),
                                                         double(pen->Width()), double(pen->MiterLimit()))) +
                                  2.0);
    }
    // Layer points lie at the layer's corner in the bitmaps and on the screen (the view origin
    // for the page's own layer, the tile's corner for a tile's layer).
    const int left = TruncateToInt(double(minX) - margin) + m_rect.left;
    const int top = TruncateToInt(double(minY) - margin) + m_rect.top;
    const int right = TruncateToInt(double(maxX) + margin) + m_rect.left;
    const int bottom = TruncateToInt(double(maxY) + margin) + m_rect.top;
    // QRect includes both corner points, hence the minus 1. With minX 10, maxX 50, margin 30 and
    // m_rect.left 100, left is 80 and right is 180, so the box spans 80 to 179 and is 100 wide.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect CSketchArea::DrawStrokeTail(QPainter* screen, const QImage& clean, QImage& scratch) {
    const QRect box = StrokeTailBox();
    if (box.isEmpty())
        return {};
    {
        // The block ends this painter before scratch is read as the source for the screen.
        QPainter p(&scratch);
        // Source mode overwrites the pixels, alpha included, which wipes the earlier state of the
        // tail. The stroke then needs SourceOver again to blend with the page.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        DrawImagePart(p, QRectF(box), clean, QRectF(box));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Only the box is shown, so only the part of the stroke that can reach it is drawn: a
        // move then costs the same on a long stroke as on a short one, with the same pixels.
        const auto* stroke = dynamic_cast<const CSketchFreehand*>(m_current);
        bool drawn = false;
        if (stroke) {
            // The same box in layer coordinates: a box starting at 80 with m_rect.left 100 starts
            // at -20 here, and the clip then cuts off what lies outside the layer.
            const QRectF layerBox = QRectF(box).translated(-m_rect.left, -m_rect.top);
            p.translate(m_rect.left, m_rect.top);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setClipRect(QRectF(0, 0, m_rect.Width(), m_rect.Height()).intersected(layerBox),
                          Qt::ReplaceClip);
            drawn = stroke->DrawNear(&p, layerBox);
            p.resetTransform();
            p.setClipping(false);
        }
        // Shapes, and strokes for which DrawNear reports false, are drawn whole. m_current cannot
        // be null here, since the box would have been empty.
        if (!drawn)
            m_current->DrawInRect(&p, &m_rect);
    }
    // Without a screen painter only scratch is brought up to date, and the box is still returned.
    if (screen) {
        screen->save();
        screen->setCompositionMode(QPainter::CompositionMode_Source);
        DrawImagePart(*screen, QRectF(box), scratch, QRectF(box));
        screen->restore();
    }
    return box;
}

void CSketchArea::EndStroke(DrawMode tool) {
    if (!m_current)
        return;
    // Must come first, as the size test below and the joining of handwriting read the bounds.
    m_current->RecalcBounds();
    // A click or a dot leaves nothing behind.
    if (std::max(m_current->m_bounds.Width, m_current->m_bounds.Height) < 4.0f) {
        CSketchObject* dot = m_current;
        m_current = nullptr;
        // The address must leave the set as well, or a new object allocated there would pass for
        // owned and be released with no owner.
        m_ownedSet.erase(dot);
        std::erase_if(m_owned, [dot](const auto& o) { return o.get() == dot; });
        return;
    }
    CSketchHost& host = CSketchHost::Instance();
    if (tool == DrawMode::Pen) {
        m_current->RecogniseShapes();
        host.ShowObjectMiniToolBar(m_current);
    } else if (tool == DrawMode::Shape) {
        host.ShowColourMiniToolBar(m_current);
    }
    if (tool == DrawMode::Pen || tool == DrawMode::Shape) {
        // Filing clears m_current, so the pointer is kept for JoinHandwriting. Filing has to come
        // first, because Group accepts only objects already in the visible lists.
        CSketchObject* filed = m_current;
        FileCurrentAsObject();
        if (tool == DrawMode::Pen)
            JoinHandwriting(filed);
    } else if (tool == DrawMode::Highlighter) {
        FileCurrentAsHighlight();
    }
}

// Joins a pen stroke to the one before it when it follows soon and close by, so that handwriting
// gathers into one group. The host remembers the last stroke or group, and each finished stroke
// restarts the time window, joined or not.
void CSketchArea::JoinHandwriting(CSketchObject* stroke) {
    const uint32_t now = GetTickCount();
    CLastPenStroke& remembered = CSketchHost::Instance().LastPenStroke();
    CSketchObject* last = remembered.stroke;
    // The previous stroke must still be on show here: one erased or dissolved meanwhile takes
    // no more ink.
    const bool candidate = last && uint32_t(now - remembered.finishedAt) < 2000u &&
                           last->m_area == stroke->m_area && last != stroke && Contains(m_objects, last);
    bool joined = false;
    if (candidate) {
        // Gaps are measured in heights of the previous ink, taken as at least 10 so that a flat
        // dash does not shrink the limits to nothing.
        const float h = std::max(last->m_bounds.Height, 10.0f);
        const float dx = (stroke->m_bounds.X - (last->m_bounds.X + last->m_bounds.Width)) / h;
        const float dy = (stroke->m_bounds.Y - (last->m_bounds.Y + last->m_bounds.Height)) / h;
        // With previous ink 20 high ending at x 140, a stroke starting at 145 gives dx 0.25 and
        // joins, while one at 150 gives 0.5 and does not. Only upper limits apply, so ink placed
        // back to the left or higher up joins too.
        if (dx < 0.5f && dy < 0.25f) {
            joined = true;
            CSketchHost::Instance().ClearSketchContext();
            if (last->IsGroup()) {
                static_cast<CSketchGroup*>(last)->AddMember(stroke);
            } else {
                std::vector<CSketchObject*> list{last, stroke};
                // The new group replaces the single stroke as the remembered one, so the next
                // stroke is added to it instead of nesting another group.
                remembered.stroke = Group(list);
            }
        }
    }
    if (!joined)
        remembered.stroke = stroke;
    remembered.finishedAt = now;
}

// ---------------------------------------------------------------------------------------------
// Hit tests and the eraser

CSketchObject* CSketchArea::HitTest(int x, int y) const {
    // The end of a list is painted last, so walking backwards meets the topmost object first.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->IsPointInBounds(float(x), float(y)))
            return *it;
    for (auto it = m_highlights.rbegin(); it != m_highlights.rend(); ++it)
        if ((*it)->IsPointInBounds(float(x), float(y)))
            return *it;
    return nullptr;
}

bool CSketchArea::AnyObjectContains(int x, int y) const {
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [x, y](const CSketchObject* obj) { return obj->ContainsPoint(float(x), float(y)); });
}

void CSketchArea::EraseAt(int x, int y, const CRect& rect, bool byClick) {
    const float px = float(x - rect.left);
    const float py = float(y - rect.top);
    int i = 0;
    while (size_t(i) < m_objects.size()) {
        CSketchObject* obj = m_objects[size_t(i)];
        if (obj->IsGroup()) {
            // Any eraser action dissolves every group of the layer, wherever the pointer is.
            Ungroup(static_cast<CSketchGroup*>(obj), nullptr);
            // The index stays: the members now stand in the group's place, so they are tested
            // next, and a nested group is dissolved in its turn.
            continue;
        }
        // The list and index are passed along, so the call can change the list; the loop therefore
        // reads the size afresh each turn. The eraser uses layer coordinates, but ContainsPoint
        // takes the view point.
        if (obj->EraseAt(*this, m_objects, i, px, py, m_eraserRadius) ||
            (byClick && obj->ContainsPoint(float(x), float(y)))) {
            m_objects.erase(m_objects.begin() + i);
            continue;
        }
        ++i;
    }
    i = 0;
    while (size_t(i) < m_highlights.size()) {
        CSketchObject* obj = m_highlights[size_t(i)];
        if (obj->EraseAt(*this, m_highlights, i, px, py, m_eraserRadius)) {
            m_highlights.erase(m_highlights.begin() + i);
            continue;
        }
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// Order and groups

std::vector<CSketchObject*>* CSketchArea::ListHolding(CSketchObject* obj, int* index) {
    *index = IndexOf(m_objects, obj);
    // The index belongs to the list returned, and is -1 when the result is null.
    if (*index >= 0)
        return &m_objects;
    *index = IndexOf(m_highlights, obj);
    if (*index >= 0)
        return &m_highlights;
    return nullptr;
}

// The object moves within its own list, so a highlighter stroke stays in the highlight pass. An
// object in neither list is ignored, as in the three methods below.
void CSketchArea::BringToFront(CSketchObject* obj) {
    int i = -1;
    if (auto* list = ListHolding(obj, &i)) {
        list->erase(list->begin() + i);
        list->push_back(obj);
    }
}

void CSketchArea::SendToBack(CSketchObject* obj) {
    int i = -1;
    if (auto* list = ListHolding(obj, &i)) {
        list->erase(list->begin() + i);
        list->insert(list->begin(), obj);
    }
}

void CSketchArea::BringForward(CSketchObject* obj) {
    int i = -1;
    auto* list = ListHolding(obj, &i);
    // The frontmost object has no neighbour to swap with and stays where it is.
    if (list && size_t(i) + 1 < list->size())
        std::swap((*list)[size_t(i)], (*list)[size_t(i) + 1]);
}

void CSketchArea::SendBackward(CSketchObject* obj) {
    int i = -1;
    auto* list = ListHolding(obj, &i);
    if (list && i >= 1)
        std::swap((*list)[size_t(i)], (*list)[size_t(i) - 1]);
}

bool CSketchArea::CanBringForward(CSketchObject* obj) const {
    return m_objects.size() > 1 && m_objects.back() != obj;
}

bool CSketchArea::CanSendBackward(CSketchObject* obj) const {
    return m_objects.size() > 1 && m_objects.front() != obj;
}

// Collects the listed objects in paint order, whatever the order of the list, with highlighter
// strokes first and so beneath. If one of them is not visible here, nothing changes and the result
// is null.
CSketchGroup* CSketchArea::Group(std::vector<CSketchObject*>& list) {
    if (!OwnsAll(list))
        return nullptr;
    auto* group = static_cast<CSketchGroup*>(AddOwned(std::make_unique<CSketchGroup>(this)));
    auto gather = [&](std::vector<CSketchObject*>& from) {
        int last = -1;
        size_t i = 0;
        while (i < from.size()) {
            if (Contains(list, from[i])) {
                group->AppendMember(from[i]);
                from.erase(from.begin() + std::ptrdiff_t(i));
                // The index counts in the list as already shortened. Taking B and D from A, B, C,
                // D gives 1, then 2, and inserting at 2 yields A, C, group: the place of the
                // topmost member.
                last = int(i);
            } else {
                ++i;
            }
        }
        return last;
    };
    const int b = gather(m_highlights);
    const int c = gather(m_objects);
    group->RecalcBounds();
    // One ordinary object is enough to put the group in the object list; it goes among the
    // highlights only when all its members came from there.
    if (c != -1)
        m_objects.insert(m_objects.begin() + c, group);
    else if (b == -1)
        m_objects.push_back(group);
    else
        m_highlights.insert(m_highlights.begin() + b, group);
    list.assign(1, group);
    return group;
}

void CSketchArea::Ungroup(CSketchGroup* group, CSketchSelection* wall) {
    if (!group)
        return;
    // Each member turns with the group so that it keeps its look.
    for (CSketchObject* m : group->m_members)
        m->RotateAbout(group->m_rotation, group->m_centre.X, group->m_centre.Y);
    int i = -1;
    std::vector<CSketchObject*>* list = ListHolding(group, &i);
    if (!list)
        return;
    // A copy, because the list insertion, the selection and SetArea need the members independently
    // of the group, which ClearMembers empties at the end.
    const std::vector<CSketchObject*> members = group->m_members;
    list->erase(list->begin() + i);
    // A, group, C with members m1 and m2 becomes A, m1, m2, C, so the paint order is kept.
    list->insert(list->begin() + i, members.begin(), members.end());
    for (CSketchObject* m : members)
        m->SetArea(this);
    if (wall) {
        wall->ClearSketchSelection();
        for (CSketchObject* m : members)
            wall->AddToSketchSelection(m);
    }
    // Members the group owned (it was a copy) now belong to the layer.
    for (std::unique_ptr<CSketchObject>& owned : group->ClearMembers())
        AddOwned(std::move(owned));
}

// ---------------------------------------------------------------------------------------------
// Painting and whole-layer operations

void CSketchArea::PrepareGraphics(QPainter* g, const CRect& rect, const QRect* part) {
    // Comes before the clip, since setClipRect reads its rectangle through the current transform.
    g->resetTransform();
    g->setRenderHint(QPainter::Antialiasing, true);
    QRectF clip(0, 0, rect.Width(), rect.Height());
    if (!m_drawnPart.isEmpty())
        clip = clip.intersected(QRectF(m_drawnPart));
    if (part)
        clip = clip.intersected(QRectF(*part));
    // ReplaceClip drops the caller's clip, so the area is just the layer's size cut by the drawn
    // part and the given part.
    g->setClipRect(clip, Qt::ReplaceClip);
}

namespace {

// Whether drawing the object changes nothing of it, so that several painters may draw it at once.
bool DrawsWithoutChange(const CSketchObject* o) {
    if (!o || o->IsPicture())
        return false;
    if (const auto* group = dynamic_cast<const CSketchGroup*>(o)) {
        for (int i = 0; i < group->GetMemberCount(); ++i)
            if (!DrawsWithoutChange(group->GetMember(i)))
                return false;
    }
    return true;
}

} // namespace

bool CSketchArea::PrepareToDrawInParts(const CRect& rect) {
    // After this the parts find the size equal, so their own RescaleTo calls have no objects to
    // scale while several painters are at work.
    RescaleTo(rect);
    const auto unchanged = [](const std::vector<CSketchObject*>& list) {
        return std::all_of(list.begin(), list.end(), DrawsWithoutChange);
    };
    return unchanged(m_objects) && unchanged(m_highlights) && (!m_current || DrawsWithoutChange(m_current));
}

int CSketchArea::CurvesDrawnIn(const QRect& part) const {
    int curves = 0;
    for (const std::vector<CSketchObject*>* list : {&m_objects, &m_highlights})
        for (const CSketchObject* o : *list)
            if (const auto* stroke = dynamic_cast<const CSketchFreehand*>(o))
                curves += stroke->CurvesDrawnIn(QRectF(part));
    return curves;
}

void CSketchArea::RescaleTo(const CRect& rect) {
    // A layer that has no rectangle yet takes the first one without scaling.
    if (m_rect.left == 0 && m_rect.right == 0) {
        m_rect = rect;
        return;
    }
    // At equal size m_rect is left as it is, even if the given rectangle lies elsewhere.
    if (rect.Width() == m_rect.Width() && rect.Height() == m_rect.Height())
        return;
    // A layer that had no size gives no scale: it takes the new rectangle as it is.
    if (m_rect.Width() != 0 && m_rect.Height() != 0)
        ScaleAll(float(rect.Width()) / float(m_rect.Width()), float(rect.Height()) / float(m_rect.Height()));
    // Stored after scaling, because the factors need the old size: 400 by 300 shown at 800 by 450
    // scales by 2 and 1.5.
    m_rect = rect;
}

void CSketchArea::DrawHighlights(QPainter* g, const CRect& rect, const QRect* part) {
    if (m_highlights.empty() && !m_current)
        return;
    RescaleTo(rect);
    PrepareGraphics(g, rect, part);
    for (CSketchObject* obj : m_highlights)
        obj->Draw(g, rect.TopLeft());
    if (m_current && m_current->InHighlightPass()) {
        // Only the part drawn shows: a long stroke then costs no more than a short one.
        const auto* stroke = dynamic_cast<const CSketchFreehand*>(m_current);
        // DrawNear is tried only for a freehand stroke with a part kept; if it returns true the
        // stroke is already drawn, otherwise it is drawn whole.
        if (m_keptPart.isEmpty() || !stroke || !stroke->DrawNear(g, QRectF(m_keptPart)))
            m_current->Draw(g, rect.TopLeft());
    }
    // The painter goes back without transform, clip or antialiasing, not with the settings it came
    // with.
    g->resetTransform();
    g->setClipping(false);
    g->setRenderHint(QPainter::Antialiasing, false);
}

void CSketchArea::Draw(QPainter* g, const CRect& rect, const QRect* part) {
    // Done before the empty test, so that m_rect follows the size shown even when the layer has
    // only highlights or nothing at all.
    RescaleTo(rect);
    if (m_objects.empty() && !m_current)
        return;
    PrepareGraphics(g, rect, part);
    for (CSketchObject* obj : m_objects)
        obj->Draw(g, rect.TopLeft());
    if (m_current && !m_current->InHighlightPass())
        m_current->Draw(g, rect.TopLeft());
    g->resetTransform();
    g->setClipping(false);
    g->setRenderHint(QPainter::Antialiasing, false);
}

void CSketchArea::ScaleAll(float sx, float sy) {
    // A zero factor would flatten the objects for good, as no later scaling could restore their
    // size.
    if (sx == 0.0f || sy == 0.0f)
        return;
    for (CSketchObject* obj : m_objects)
        obj->Scale(sx, sy);
    for (CSketchObject* obj : m_highlights)
        obj->Scale(sx, sy);
}

void CSketchArea::OffsetAll(float fx, float fy) {
    // The fraction applies to the size last stored: 0.5 on a layer 800 wide moves everything by
    // 400.
    const float dx = fx * float(m_rect.Width());
    const float dy = fy * float(m_rect.Height());
    for (CSketchObject* obj : m_objects)
        obj->Offset(dx, dy);
    for (CSketchObject* obj : m_highlights)
        obj->Offset(dx, dy);
}

void CSketchArea::ForEachReleasePicture() {
    for (CSketchObject* obj : m_objects)
        obj->ReleasePicture();
}

void CSketchArea::ForEachReloadPicture() {
    for (CSketchObject* obj : m_objects)
        obj->ReloadPicture();
}

void CSketchArea::ForEachCollectMedia(const MediaCollector& collect) {
    for (CSketchObject* obj : m_objects)
        obj->CollectMedia(collect);
}
