// The commands of the tile menu and the drawing-object menu that change tiles and drawings: the
// shown, marked and locked states, the marked face's use of the face's layout, picture and
// drawing, removing tiles and drawing objects, clearing a layer's drawing and the edit handles of
// a drawing object.

#include "document/Undo.h"
#include "document/ZephkoraDoc.h"
#include "wall/Animation.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QPainter>

namespace {

// The animations render the tile's sides into its caches; nothing is drawn through this
// painter, the view's animation timer puts the frames on the screen.
struct ScratchPainter {
    QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
    QPainter painter{&image};
};

tile* FirstSelected(const CWall* wall) {
    return wall && !wall->m_selectedTiles.isEmpty() ? wall->m_selectedTiles.front() : nullptr;
}

int32_t& SameAsFaceFlag(tile& t, int which) {
    return which == 0 ? t.m_sharedStyle : which == 1 ? t.m_sharedPicture : t.m_sharedDrawing;
}

} // namespace

void CZephkoraDoc::RegisterTileMenuCommands() {
    const auto oneTile = [this] { return m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr; };
    const auto anyTile = [this] { return FirstSelected(m_pWall) != nullptr; };

    OnCommand(ID_TILE_SHOWN, [this] { OnTileShown(); });
    OnUpdate(ID_TILE_SHOWN, [oneTile](CCmdUI* ui) {
        const tile* t = oneTile();
        ui->Enable(t != nullptr);
        ui->SetCheck(t && t->m_shown ? 1 : 0);
    });
    OnCommand(ID_TILE_MARKED, [this] { OnTileMarked(); });
    OnUpdate(ID_TILE_MARKED, [oneTile](CCmdUI* ui) {
        const tile* t = oneTile();
        ui->Enable(t != nullptr);
        ui->SetCheck(t && t->m_marked ? 1 : 0);
    });
    OnCommand(ID_TILE_LOCKED, [this] { OnTileLocked(); });
    OnUpdate(ID_TILE_LOCKED, [this](CCmdUI* ui) {
        const tile* t = FirstSelected(m_pWall);
        ui->Enable(t != nullptr);
        ui->SetCheck(t && t->m_locked ? 1 : 0);
    });
    // The submenu opens whenever its entries can act.
    OnCommand(ID_TILE_SAME_AS_FACE, [] {});
    OnUpdate(ID_TILE_SAME_AS_FACE, [anyTile](CCmdUI* ui) { ui->Enable(anyTile()); });
    const UINT sameIds[3] = {ID_TILE_SAME_LAYOUT, ID_TILE_SAME_PICTURE, ID_TILE_SAME_DRAWING};
    for (int which = 0; which < 3; ++which) {
        OnCommand(sameIds[which], [this, which] { OnTileSameAsFace(which); });
        OnUpdate(sameIds[which], [this, which](CCmdUI* ui) {
            tile* t = FirstSelected(m_pWall);
            ui->Enable(t != nullptr);
            ui->SetCheck(t && SameAsFaceFlag(*t, which) ? 1 : 0);
        });
    }
    OnCommand(ID_TILE_REMOVE, [this] { OnTileRemove(); });
    OnUpdate(ID_TILE_REMOVE, [anyTile](CCmdUI* ui) { ui->Enable(anyTile()); });
    OnCommand(ID_CLEAR_ANNOTATIONS, [this] { OnClearAnnotations(); });
    OnUpdate(ID_CLEAR_ANNOTATIONS, [this](CCmdUI* ui) {
        const CSketchArea* layer = AnnotationLayer();
        ui->Enable(layer && layer->HasObjects());
    });
    OnCommand(ID_OBJECT_REMOVE, [this] { OnObjectRemove(); });
    OnUpdate(ID_OBJECT_REMOVE,
             [this](CCmdUI* ui) { ui->Enable(m_pWall && !m_pWall->m_selectedObjects.isEmpty()); });
    OnCommand(ID_OBJECT_EDIT, [this] { OnObjectEdit(); });
    OnUpdate(ID_OBJECT_EDIT, [this](CCmdUI* ui) {
        const bool one = m_pWall && m_pWall->m_selectedObjects.size() == 1;
        ui->Enable(one);
        ui->SetCheck(one && m_pWall->m_selectedObjects.front()->m_handles ? 1 : 0);
    });
    // Two commands without a control that do nothing.
    OnCommand(ID_TILE_NOTHING, [] {});
    OnUpdate(ID_TILE_NOTHING, [anyTile](CCmdUI* ui) { ui->Enable(anyTile()); });
    OnCommand(ID_DOC_NOTHING, [] {});
    OnUpdate(ID_DOC_NOTHING, [](CCmdUI* ui) { ui->Enable(true); });
}

void CZephkoraDoc::OnTileShown() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t)
        return;
    t->m_shown = t->m_shown ? 0 : 1;
    ScratchPainter scratch;
    if (t->m_shown)
        m_anims.push_back(std::make_unique<CAnimShow>(scratch.painter, m_pWall, t));
    else
        m_anims.push_back(std::make_unique<CAnimHide>(scratch.painter, m_pWall, t));
    SetModifiedFlag();
    UpdateStatus();
}

void CZephkoraDoc::OnTileMarked() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t)
        return;
    t->m_marked = t->m_marked ? 0 : 1;
    if (!t->m_shown) {
        // A hidden tile changes its marked flag but stays covered: the mark animation would
        // turn it face up and show the pupils what it hides.
        t->Invalidate();
        SetModifiedFlag();
        UpdateStatus();
        return;
    }
    ScratchPainter scratch;
    if (t->m_marked)
        m_anims.push_back(std::make_unique<CAnimMark>(scratch.painter, m_pWall, t));
    else
        m_anims.push_back(std::make_unique<CAnimUnmark>(scratch.painter, m_pWall, t));
    SetModifiedFlag();
    UpdateStatus();
}

void CZephkoraDoc::OnTileLocked() {
    tile* first = FirstSelected(m_pWall);
    if (!first)
        return;
    // One value for all: a mixed selection becomes uniform.
    const BYTE value = first->m_locked ? 0 : 1;
    for (tile* t : m_pWall->m_selectedTiles)
        t->m_locked = value;
    SetModifiedFlag();
}

void CZephkoraDoc::OnTileSameAsFace(int which) {
    tile* first = FirstSelected(m_pWall);
    if (!first || which < 0 || which > 2)
        return;
    const int32_t value = SameAsFaceFlag(*first, which) ? 0 : 1;
    for (tile* t : m_pWall->m_selectedTiles) {
        SameAsFaceFlag(*t, which) = value;
        // The marked face now draws from other settings: its render is stale.
        t->Invalidate();
    }
    SetModifiedFlag();
    UpdateStatus();
}

void CZephkoraDoc::OnTileRemove() {
    if (!FirstSelected(m_pWall))
        return;
    PushTileListUndo();
    if (CWallSelectionOps(*m_pWall).DeleteSelectedTiles()) {
        SetModifiedFlag();
        m_bRenderWall = 1;
        UpdateStatus();
    }
}

CSketchArea* CZephkoraDoc::AnnotationLayer() const {
    if (!m_pWall)
        return nullptr;
    if (const tile* t = m_pWall->GetSingleSelectedTile())
        return t->GetCurrentLayer();
    return m_pWall->m_sketch.get();
}

void CZephkoraDoc::OnClearAnnotations() {
    CSketchArea* layer = AnnotationLayer();
    if (!layer || !layer->HasObjects())
        return;
    // The objects leave the layer but stay alive: undo records of earlier strokes may hold them.
    layer->DetachAll();
    // A selected object that left the layer is selected no more.
    m_pWall->m_selectedObjects.removeIf([layer](const CSketchObject* obj) { return obj->m_area == layer; });
    if (tile* t = m_pWall->GetSingleSelectedTile()) {
        t->Invalidate();
    } else {
        m_bRenderWall = 1;
    }
    SetModifiedFlag();
    UpdateStatus();
    RedrawNow();
}

void CZephkoraDoc::OnObjectRemove() {
    if (!m_pWall || m_pWall->m_selectedObjects.isEmpty())
        return;
    PushSketchListsUndo();
    CWallDrawingOps(*m_pWall).DeleteSelectedSketchObjects();
    ForgetDepartedContexts();
    m_bRenderWall = 1;
    SetModifiedFlag();
    UpdateStatus();
    RedrawNow();
}

void CZephkoraDoc::OnObjectEdit() {
    if (!m_pWall || m_pWall->m_selectedObjects.size() != 1)
        return;
    CSketchObject* obj = m_pWall->m_selectedObjects.front();
    obj->m_handles = obj->m_handles ? 0 : 1;
    if (tile* owner = OwnerOfLayer(obj->m_area))
        owner->Invalidate();
    m_bRenderWall = 1;
    SetModifiedFlag();
    UpdateStatus();
    RedrawNow();
}
