/*
 * Each record takes its snapshot in the constructor and writes it back in Apply. The records hold
 * raw pointers, so Apply first finds the wall among the pages by address, then checks the tile or
 * layer it names, and returns false before writing anything when a required target is gone.
 * MakeOpposite builds a new record from the present state through the same constructors, so it has
 * to run before Apply to capture what Apply overwrites. Pointers to tiles, layers and objects also
 * serve as keys that pair saved values with whatever the wall holds now.
 */
#include "document/Undo.h"

#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

// Depth first, parent before members: a group G holding a and a group H that holds b is appended
// as G, a, H, b.
void AppendWithMembers(std::vector<CSketchObject*>& list, CSketchObject* obj) {
    list.push_back(obj);
    if (!obj->IsGroup())
        return;
    const auto* group = static_cast<const CSketchGroup*>(obj);
    for (int i = 0; i < group->GetMemberCount(); ++i)
        AppendWithMembers(list, group->GetMember(i));
}

bool TileOwnsLayer(const tile* t, const CSketchArea* layer) {
    return t->OwnsLayer(layer);
}

} // namespace

// Compares addresses only and never reads through wall, so a record may pass the pointer of a page
// that has been deleted. Everything else in a record may be touched only after this gave a wall.
CWall* CUndo::FindWall(const PageList& pages, CWall* wall) {
    for (const std::unique_ptr<CWall>& page : pages) {
        if (page.get() == wall)
            return wall;
    }
    return nullptr;
}

// Takes the result of FindWall directly, null included. A tile that sits on the spare list is not
// found, so records of a single tile leave it unchanged.
tile* CUndo::FindTile(CWall* wall, tile* t) {
    return wall && wall->Tiles().contains(t) ? t : nullptr;
}

// Looks at the wall's own layer, then the listed tiles, then the spare ones, so drawing records
// still work for a tile that has been taken off the list. A null wall or layer counts as not
// owned.
bool WallOwnsLayer(const CWall* wall, const CSketchArea* layer) {
    if (!wall || !layer)
        return false;
    if (wall->m_sketch.get() == layer)
        return true;
    for (const tile* t : wall->Tiles()) {
        if (TileOwnsLayer(t, layer))
            return true;
    }
    for (const tile* t : wall->m_spareTiles) {
        if (TileOwnsLayer(t, layer))
            return true;
    }
    return false;
}

namespace {

// The wall's own layer is passed on even when it is null, while tile layers are passed only once
// made, so a visitor has to test for null itself.
template <typename Visit> void ForEachLayer(const CWall* wall, Visit visit) {
    visit(wall->m_sketch.get());
    for (const QList<tile*>* list : {&wall->Tiles(), &wall->m_spareTiles}) {
        for (const tile* t : *list) {
            // Layers never made hold nothing to visit.
            for (const auto* layer : {&t->m_faceLayer, &t->m_markedLayer, &t->m_coverLayer})
                if (*layer)
                    visit(layer->get());
        }
    }
}

} // namespace

// The walk cannot be stopped early; once owned is true the short circuit merely skips the
// remaining IsOwned calls.
bool WallOwnsObject(const CWall* wall, const CSketchObject* obj) {
    bool owned = false;
    ForEachLayer(wall, [&](const CSketchArea* layer) { owned = owned || (layer && layer->IsOwned(obj)); });
    return owned;
}

// --- CTextUndo ---

CTextUndo::CTextUndo(CWall* wall, tile* t)
    : m_wall(wall), m_tile(t), m_faceText(t->m_faceText), m_markedText(t->m_markedText) {}

bool CTextUndo::Apply(const PageList& pages) {
    // The two lookups chain: a wall that is no longer a page gives null, which FindTile turns into
    // null again, so one test covers both losses.
    tile* t = FindTile(FindWall(pages, m_wall), m_tile);
    if (!t)
        return false;
    t->m_markedText = m_markedText;
    t->m_faceText = m_faceText;
    return true;
}

std::unique_ptr<CUndo> CTextUndo::MakeOpposite() const {
    return std::make_unique<CTextUndo>(m_wall, m_tile);
}

// --- CTileUndo ---

CTileUndo::CTileUndo(CWall* wall, tile* t)
    : m_wall(wall), m_tile(t), m_marked(t->m_marked ? 1 : 0), m_shown(t->m_shown ? 1 : 0),
      m_column(t->m_column), m_row(t->m_row) {}

bool CTileUndo::Apply(const PageList& pages) {
    tile* t = FindTile(FindWall(pages, m_wall), m_tile);
    if (!t)
        return false;
    t->m_marked = m_marked != 0;
    t->m_shown = m_shown != 0;
    // Only this tile's cell is written back; the grid size and the cells of other tiles are the
    // business of CWallUndo.
    t->m_column = m_column;
    t->m_row = m_row;
    return true;
}

std::unique_ptr<CUndo> CTileUndo::MakeOpposite() const {
    return std::make_unique<CTileUndo>(m_wall, m_tile);
}

// --- CWallUndo ---

CWallUndo::CWallUndo(CWall* wall) : m_wall(wall), m_columns(wall->m_columns), m_rows(wall->m_rows) {
    m_tiles.reserve(size_t(wall->Tiles().size()));
    // The braces fill CWallUndoMem in the order its fields are declared. The first four are all
    // int32_t, so reordering them there would swap values here without an error.
    for (tile* t : wall->Tiles())
        m_tiles.push_back({t->m_marked ? 1 : 0, t->m_shown ? 1 : 0, t->m_column, t->m_row, t});
}

bool CWallUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall)
        return false;
    wall->m_rows = m_rows;
    wall->m_columns = m_columns;
    // Tiles added since the snapshot stay where they are.
    for (tile* t : wall->Tiles()) {
        // Entries are matched by tile address, not by position, because the list may have changed
        // order or length since the snapshot. The outer loop walks the present list, so an entry
        // whose tile has left it is ignored.
        for (const CWallUndoMem& mem : m_tiles) {
            if (mem.t != t)
                continue;
            t->m_marked = mem.marked != 0;
            t->m_shown = mem.shown != 0;
            t->m_column = mem.column;
            t->m_row = mem.row;
        }
    }
    return true;
}

std::unique_ptr<CUndo> CWallUndo::MakeOpposite() const {
    return std::make_unique<CWallUndo>(m_wall);
}

// --- CWallPropUndo ---

CWallPropUndo::CWallPropUndo(CWall* wall)
    : m_wall(wall), m_scheme(wall->m_scheme), m_background(wall->m_colour.GetColorRef()),
      m_gradient(wall->m_gradient) {
    m_tiles.reserve(size_t(wall->Tiles().size()));
    for (tile* t : wall->Tiles()) {
        CTilePropMem mem;
        mem.faceAlign = t->m_faceAlign;
        mem.markedAlign = t->m_markedAlign;
        // The position in this array is the only label the values have: Apply lists the same six
        // members in the same order, and both lists must change together.
        const int32_t style[6] = {t->m_faceBold,     t->m_markedBold, t->m_faceItalic,
                                  t->m_markedItalic, t->m_faceFlag3,  t->m_markedFlag3};
        std::copy(std::begin(style), std::end(style), mem.style);
        mem.sounds[0] = t->m_markSound;
        mem.sounds[1] = t->m_showSound;
        mem.sounds[2] = t->m_clickSound;
        mem.faceEdge = t->m_faceEdge;
        mem.markedEdge = t->m_markedEdge;
        mem.border = t->m_border;
        mem.shape = t->m_shape;
        // Same pairing by position as the styles: index 0 is the face fill and index 5 the marked
        // text colour, here and in Apply.
        const CColour* colours[6] = {&t->m_faceFill,      &t->m_markedFill,     &t->m_faceOutline,
                                     &t->m_markedOutline, &t->m_faceTextColour, &t->m_markedTextColour};
        for (int i = 0; i < 6; ++i)
            mem.colours[i] = colours[i]->GetColorRef();
        mem.t = t;
        mem.fontName = t->m_fontName;
        mem.fontSize = t->m_fontSize;
        m_tiles.push_back(mem);
    }
}

bool CWallPropUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall)
        return false;
    // Scheme, background and gradient belong to the wall and are restored even when none of the
    // saved tiles is on the list any more.
    wall->m_scheme.CopyFrom(m_scheme);
    wall->m_colour.SetColorRef(m_background);
    wall->m_gradient = m_gradient;
    for (tile* t : wall->Tiles()) {
        for (const CTilePropMem& mem : m_tiles) {
            if (mem.t != t)
                continue;
            t->m_faceAlign = mem.faceAlign;
            t->m_markedAlign = mem.markedAlign;
            int32_t* style[6] = {&t->m_faceBold,     &t->m_markedBold, &t->m_faceItalic,
                                 &t->m_markedItalic, &t->m_faceFlag3,  &t->m_markedFlag3};
            for (int i = 0; i < 6; ++i)
                *style[i] = mem.style[i];
            t->m_markSound = mem.sounds[0];
            t->m_showSound = mem.sounds[1];
            t->m_clickSound = mem.sounds[2];
            t->m_faceEdge = mem.faceEdge;
            t->m_markedEdge = mem.markedEdge;
            t->m_border = mem.border;
            t->m_shape = mem.shape;
            // Colours come back opaque.
            CColour* colours[6] = {&t->m_faceFill,      &t->m_markedFill,     &t->m_faceOutline,
                                   &t->m_markedOutline, &t->m_faceTextColour, &t->m_markedTextColour};
            for (int i = 0; i < 6; ++i)
                colours[i]->SetColorRef(mem.colours[i]);
            t->m_fontName = mem.fontName;
            t->m_fontSize = mem.fontSize;
        }
    }
    // Done once, after every tile has its colours back, so that the shades are worked out from the
    // restored colours and not from those being replaced.
    wall->UpdateAllShades();
    return true;
}

std::unique_ptr<CUndo> CWallPropUndo::MakeOpposite() const {
    return std::make_unique<CWallPropUndo>(m_wall);
}

// --- CSelectUndo ---

CSelectUndo::CSelectUndo(CWall* wall)
    : m_wall(wall), m_selectedTiles(wall->m_selectedTiles), m_selectedObjects(wall->m_selectedObjects) {}

bool CSelectUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall)
        return false;
    // The tiles losing their selection have to be invalidated before the list is cleared, since
    // afterwards nothing here knows which they were. A tile selected both before and after is
    // invalidated twice.
    for (tile* t : wall->m_selectedTiles)
        t->Invalidate();
    wall->m_selectedTiles.clear();
    wall->m_selectedObjects.clear();
    for (tile* t : m_selectedTiles) {
        wall->m_selectedTiles.append(t);
        t->Invalidate();
    }
    // Objects of a layer the wall no longer has are gone: they are not selected again.
    for (CSketchObject* obj : m_selectedObjects) {
        // The object may already be deleted, so its address is looked up in the wall's layers
        // before the pointer goes back into the selection.
        if (WallOwnsObject(wall, obj))
            wall->m_selectedObjects.append(obj);
    }
    return true;
}

std::unique_ptr<CUndo> CSelectUndo::MakeOpposite() const {
    return std::make_unique<CSelectUndo>(m_wall);
}

// --- CTileListUndo ---

CTileListUndo::CTileListUndo(CWall* wall) : m_wall(wall), m_tiles(wall->Tiles()) {}

bool CTileListUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall)
        return false;
    // Tiles taken off the list stay alive on the spare list, as the wall keeps removed tiles.
    for (tile* t : wall->Tiles()) {
        // Both loops have to run before the list is overwritten. With A, C listed, B spare and a
        // snapshot of A, B, this loop moves C to the spare list, the next takes B off it, and the
        // list becomes A, B. The contains test keeps a tile from being put on the spare list
        // twice.
        if (!m_tiles.contains(t) && !wall->m_spareTiles.contains(t))
            wall->m_spareTiles.append(t);
    }
    for (tile* t : m_tiles)
        wall->m_spareTiles.removeAll(t);
    wall->Tiles() = m_tiles;
    return true;
}

std::unique_ptr<CUndo> CTileListUndo::MakeOpposite() const {
    return std::make_unique<CTileListUndo>(m_wall);
}

// --- drawing layers ---

CSketchListMem::CSketchListMem(CSketchArea* l) : layer(l) {
    // Only the pointers are saved, in list order. This brings back which objects are shown and
    // highlighted, but not changes made to the objects themselves; CSketchUndo and
    // CSketchObjectsUndo keep copies for that.
    objects.reserve(size_t(l->GetObjectCount()));
    for (int i = 0; i < l->GetObjectCount(); ++i)
        objects.push_back(l->GetObjectAt(i));
    highlights.reserve(size_t(l->GetHighlightCount()));
    for (int i = 0; i < l->GetHighlightCount(); ++i)
        highlights.push_back(l->GetHighlightAt(i));
}

void CSketchListMem::Restore() const {
    // The layer still owns every object it showed; only its visible lists change.
    layer->DetachAll();
    for (CSketchObject* obj : objects)
        layer->AddObject(obj);
    for (CSketchObject* obj : highlights)
        layer->AddHighlight(obj);
}

CSketchListUndo::CSketchListUndo(CWall* wall, CSketchArea* layer) : m_wall(wall), m_lists(layer) {}

bool CSketchListUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    // Restore writes through the saved layer pointer at once, so ownership has to be settled
    // first.
    if (!wall || !WallOwnsLayer(wall, m_lists.layer))
        return false;
    m_lists.Restore();
    return true;
}

// Has to hold before MakeOpposite is called, because the new record's constructor reads the
// layer's lists.
bool CSketchListUndo::IsTargetAlive(const PageList& pages) const {
    CWall* wall = FindWall(pages, m_wall);
    return wall && WallOwnsLayer(wall, m_lists.layer);
}

std::unique_ptr<CUndo> CSketchListUndo::MakeOpposite() const {
    return std::make_unique<CSketchListUndo>(m_wall, m_lists.layer);
}

// Each entry reads its layer while it is being built, so the wall's own layer and the three
// getters must all give a layer here.
CSketchListsUndo::CSketchListsUndo(CWall* wall) : m_wall(wall) {
    m_layers.emplace_back(wall->m_sketch.get());
    for (tile* t : wall->Tiles()) {
        m_layers.emplace_back(t->GetFaceLayer());
        m_layers.emplace_back(t->GetMarkedLayer());
        m_layers.emplace_back(t->GetCoverLayer());
    }
}

bool CSketchListsUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall)
        return false;
    for (const CSketchListMem& mem : m_layers) {
        // Layers are judged one by one: one that has left the wall is skipped, the others are
        // still restored, and the result stays true.
        if (WallOwnsLayer(wall, mem.layer))
            mem.Restore();
    }
    return true;
}

std::unique_ptr<CUndo> CSketchListsUndo::MakeOpposite() const {
    return std::make_unique<CSketchListsUndo>(m_wall);
}

CSketchUndo::CSketchUndo(CWall* wall, CSketchArea* layer)
    : m_wall(wall), m_layer(layer), m_copy(std::make_unique<CSketchArea>()) {
    m_copy->CopyFrom(*layer);
}

// Defined here because the header only forward-declares CSketchArea, and destroying m_copy needs
// the complete type.
CSketchUndo::~CSketchUndo() = default;

bool CSketchUndo::Apply(const PageList& pages) {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall || !WallOwnsLayer(wall, m_layer))
        return false;
    // The existing layer is refilled instead of being replaced by m_copy, so its address stays the
    // same for other records that name it.
    m_layer->CopyFrom(*m_copy);
    return true;
}

bool CSketchUndo::IsTargetAlive(const PageList& pages) const {
    CWall* wall = FindWall(pages, m_wall);
    return wall && WallOwnsLayer(wall, m_layer);
}

std::unique_ptr<CUndo> CSketchUndo::MakeOpposite() const {
    return std::make_unique<CSketchUndo>(m_wall, m_layer);
}

CSketchObjectsUndo::CSketchObjectsUndo(CWall* wall, const std::vector<CSketchObject*>& objects)
    : m_wall(wall) {
    // The objects live while the layers that own them do: a layer that leaves the wall (a reset
    // gives the wall a new one) takes its objects with it, and the record then touches nothing.
    if (wall)
        ForEachLayer(wall, [this](const CSketchArea* layer) {
            if (layer)
                m_layers.push_back(layer);
        });
    for (CSketchObject* obj : objects) {
        if (obj)
            AppendWithMembers(m_objects, obj);
    }
    m_clones.reserve(m_objects.size());
    // One entry per object, null results included, so that m_clones[i] always belongs to
    // m_objects[i].
    for (const CSketchObject* obj : m_objects)
        m_clones.push_back(obj->Clone());
}

CSketchObjectsUndo::~CSketchObjectsUndo() = default;

bool CSketchObjectsUndo::IsTargetAlive(const PageList& pages) const {
    CWall* wall = FindWall(pages, m_wall);
    if (!wall)
        return false;
    // The record does not note which layer owns which object, so every saved layer must still be
    // there. Replacing even one disables the whole record, while layers added later make no
    // difference.
    for (const CSketchArea* layer : m_layers) {
        if (!WallOwnsLayer(wall, layer))
            return false;
    }
    return true;
}

bool CSketchObjectsUndo::Apply(const PageList& pages) {
    if (!IsTargetAlive(pages))
        return false;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // Attributes are copied onto the live object, which keeps its identity and its place in
        // the layer. An object without a clone is left as it is.
        if (m_clones[i])
            m_objects[i]->CopyAttributes(m_clones[i].get());
    }
    return true;
}

std::unique_ptr<CUndo> CSketchObjectsUndo::MakeOpposite() const {
    return std::make_unique<CSketchObjectsUndo>(m_wall, m_objects);
}
