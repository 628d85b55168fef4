// The commands on the drawing objects of a page: the five style commands that restyle the
// selection from the format tab's drawing controls, the order, group, align and distribute
// commands of the object menu and ribbon, the conversion of a finished pen stroke into one of the
// shapes fitted to it, the recent-colour toolbar, the eraser button's state, and the selection's
// style shown on the drawing controls.

#include "document/DocObjectHost.h"
#include "document/ZephkoraDoc.h"
#include "wall/SketchArea.h"
#include "wall/SketchHost.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallDrawing.h"

#include <algorithm>
#include <functional>

namespace {

bool GroupHolds(const CSketchObject* group, const CSketchObject* obj) {
    const auto* g = dynamic_cast<const CSketchGroup*>(group);
    if (!g)
        return false;
    return std::any_of(g->m_members.begin(), g->m_members.end(),
                       [obj](const CSketchObject* m) { return m == obj || GroupHolds(m, obj); });
}

bool LayerShows(const CSketchArea* layer, const CSketchObject* obj) {
    if (!layer || !obj)
        return false;
    for (int i = 0; i < layer->GetObjectCount(); ++i)
        if (layer->GetObjectAt(i) == obj || GroupHolds(layer->GetObjectAt(i), obj))
            return true;
    for (int i = 0; i < layer->GetHighlightCount(); ++i)
        if (layer->GetHighlightAt(i) == obj || GroupHolds(layer->GetHighlightAt(i), obj))
            return true;
    return false;
}

// Every drawing layer of a page: its own, then each tile's face, marked-face and cover layers.
void ForEachLayer(const CWall& wall, const std::function<void(CSketchArea*)>& visit) {
    if (wall.m_sketch)
        visit(wall.m_sketch.get());
    for (tile* t : wall.Tiles()) {
        // Layers never made hold nothing.
        for (const auto* layer : {&t->m_faceLayer, &t->m_markedLayer, &t->m_coverLayer})
            if (*layer)
                visit(layer->get());
    }
}

} // namespace

void CZephkoraDoc::RegisterObjectCommands() {
    // Style commands: object select with a drawing selection, and a line or fill to restyle.
    const auto styleUpdate = [this](UINT id) {
        return [this, id](CCmdUI* ui) { ui->Enable(IsObjectStyleEnabled(id)); };
    };
    for (UINT id : {ID_OBJECT_LINE_COLOUR, ID_OBJECT_FILL_COLOUR, ID_OBJECT_LINE_WIDTH, ID_OBJECT_LINE_STYLE,
                    ID_OBJECT_TRANSPARENCY}) {
        OnCommand(id, [this, id] { OnObjectStyle(id); });
        OnUpdate(id, styleUpdate(id));
    }

    for (UINT id : {ID_OBJECT_TO_FRONT, ID_OBJECT_FORWARD, ID_OBJECT_TO_BACK, ID_OBJECT_BACKWARD}) {
        OnCommand(id, [this, id] { OnObjectOrder(id); });
        OnUpdate(id, [this, id](CCmdUI* ui) { ui->Enable(IsObjectOrderEnabled(id)); });
    }
    OnCommand(ID_OBJECT_GROUP, [this] { OnObjectGroup(); });
    OnUpdate(ID_OBJECT_GROUP, [this](CCmdUI* ui) {
        // By the selection alone: the group is built by the first object's own layer, so the
        // layer of the last press is not needed (a right click selects without setting it).
        ui->Enable(m_pWall && CWallDrawingOps(*m_pWall).CanGroupSelectedSketches());
    });
    OnCommand(ID_OBJECT_UNGROUP, [this] { OnObjectUngroup(); });
    OnUpdate(ID_OBJECT_UNGROUP, [this](CCmdUI* ui) { ui->Enable(SingleSelectedGroup() != nullptr); });

    // The two menu entries only open their submenus.
    const auto canAlign = [this] { return m_pWall && CWallDrawingOps(*m_pWall).CanGroupSelectedSketches(); };
    const auto canDistribute = [this] {
        return m_pWall && CWallDrawingOps(*m_pWall).SelectedSketchesShareLayer();
    };
    OnCommand(ID_OBJECT_ALIGN, [] {});
    OnUpdate(ID_OBJECT_ALIGN, [canAlign](CCmdUI* ui) { ui->Enable(canAlign()); });
    OnCommand(ID_OBJECT_DISTRIBUTE, [] {});
    OnUpdate(ID_OBJECT_DISTRIBUTE, [canDistribute](CCmdUI* ui) { ui->Enable(canDistribute()); });
    for (UINT id : {ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT}) {
        OnCommand(id, [this, id] { OnObjectAlign(id); });
        OnUpdate(id, [canAlign](CCmdUI* ui) { ui->Enable(canAlign()); });
    }
    for (UINT id : {ID_DISTRIBUTE_ACROSS, ID_DISTRIBUTE_DOWN}) {
        OnCommand(id, [this, id] { OnObjectAlign(id); });
        OnUpdate(id, [canDistribute](CCmdUI* ui) { ui->Enable(canDistribute()); });
    }

    // The candidate shapes of a finished stroke, and taking the stroke away.
    const auto hasContext = [this](CCmdUI* ui) { ui->Enable(Hosts().object.GetSketchContext() != nullptr); };
    for (int n = 0; n < kCandidateCount; ++n) {
        OnCommand(ID_CONVERT_STROKE_FIRST + UINT(n), [this, n] { ConvertContextStroke(n); });
        OnUpdate(ID_CONVERT_STROKE_FIRST + UINT(n), hasContext);
    }
    OnCommand(ID_REMOVE_CONTEXT_STROKE, [this] { OnRemoveContextStroke(); });
    OnUpdate(ID_REMOVE_CONTEXT_STROKE, hasContext);

    // The recent colours stay available; without an object they do nothing.
    for (int n = 0; n < kRecentColourCount; ++n) {
        OnCommand(ID_RECENT_COLOUR_FIRST + UINT(n), [this, n] { ApplyRecentColour(n); });
        OnUpdate(ID_RECENT_COLOUR_FIRST + UINT(n), [](CCmdUI*) {});
    }

    OnUpdate(ID_MODE_ERASER, [this](CCmdUI* ui) {
        ui->Enable(!IsVoting());
        ui->SetCheck(m_mode == DrawMode::Eraser ? 1 : 0);
    });
}

// --- style ---

bool CZephkoraDoc::IsObjectStyleEnabled(UINT id) const {
    if (m_mode != DrawMode::ObjectSelect || !m_pWall || m_pWall->m_selectedObjects.isEmpty())
        return false;
    const QList<CSketchObject*>& selection = m_pWall->m_selectedObjects;
    switch (id) {
    case ID_OBJECT_FILL_COLOUR:
        return std::any_of(selection.begin(), selection.end(),
                           [](const CSketchObject* o) { return o->HasFill(); });
    case ID_OBJECT_TRANSPARENCY:
        return true;
    default:
        return std::any_of(selection.begin(), selection.end(),
                           [](const CSketchObject* o) { return o->HasLine(); });
    }
}

void CZephkoraDoc::OnObjectStyle(UINT id) {
    if (m_mode != DrawMode::ObjectSelect || !m_pWall || m_pWall->m_selectedObjects.isEmpty())
        return;
    const CDocObjectHost& controls = Hosts().object;
    std::function<void(CSketchObject*)> apply;
    switch (id) {
    case ID_OBJECT_LINE_COLOUR: {
        const int colour = int(controls.GetLineColour());
        apply = [colour](CSketchObject* o) { o->SetLineColour(colour); };
        break;
    }
    case ID_OBJECT_FILL_COLOUR: {
        const int colour = int(controls.GetFillColour());
        apply = [colour](CSketchObject* o) { o->SetFillColour(colour); };
        break;
    }
    case ID_OBJECT_LINE_WIDTH: {
        const float width = controls.GetLineWidth();
        apply = [width](CSketchObject* o) { o->SetLineWidth(width); };
        break;
    }
    case ID_OBJECT_LINE_STYLE: {
        const int style = controls.GetLineStyleSelection();
        apply = [style](CSketchObject* o) { o->SetDashStyle(style); };
        break;
    }
    case ID_OBJECT_TRANSPARENCY: {
        const int transparency = std::clamp(controls.GetTransparency(), 0, 255);
        apply = [transparency](CSketchObject* o) { o->SetTransparency(transparency); };
        break;
    }
    default:
        return;
    }
    PushSketchObjectsUndo();
    for (CSketchObject* obj : m_pWall->m_selectedObjects)
        apply(obj);
    RefreshDrawing();
}

void CZephkoraDoc::SyncStyleFromSelection() {
    CDocObjectHost& controls = Hosts().object;
    if (!m_pWall) {
        controls.SetTransparency(0);
        controls.SetFillColour(COLORREF(kNoColour));
        controls.SetLineColour(0);
        controls.SelectLineWidth(1.0f);
        controls.SelectLineStyle(0);
        return;
    }
    const CWallDrawingOps drawing(*m_pWall);
    controls.SetTransparency(BYTE(std::clamp(drawing.GetSketchTransparency(), 0, 255)));
    controls.SetFillColour(COLORREF(drawing.GetSketchFillColour()));
    controls.SetLineColour(COLORREF(drawing.GetSketchLineColour()));
    controls.SelectLineWidth(drawing.GetSketchLineWidth());
    controls.SelectLineStyle(BYTE(drawing.GetSketchDashStyle()));
}

// --- order, groups, align and distribute ---

CSketchObject* CZephkoraDoc::SingleSelectedObject() const {
    return m_pWall && m_pWall->m_selectedObjects.size() == 1 ? m_pWall->m_selectedObjects.first() : nullptr;
}

CSketchGroup* CZephkoraDoc::SingleSelectedGroup() const {
    CSketchObject* obj = m_pEditLayer ? SingleSelectedObject() : nullptr;
    return obj && obj->IsGroup() && obj->GetArea() ? dynamic_cast<CSketchGroup*>(obj) : nullptr;
}

bool CZephkoraDoc::IsObjectOrderEnabled(UINT id) const {
    CSketchObject* obj = m_pEditLayer ? SingleSelectedObject() : nullptr;
    // The object's own layer: the layer of the last press holds it whenever the click chose it.
    CSketchArea* layer = obj ? obj->GetArea() : nullptr;
    if (!layer)
        return false;
    if (id == ID_OBJECT_TO_FRONT || id == ID_OBJECT_FORWARD)
        return layer->CanBringForward(obj);
    return layer->CanSendBackward(obj);
}

void CZephkoraDoc::OnObjectOrder(UINT id) {
    CSketchObject* obj = m_pEditLayer ? SingleSelectedObject() : nullptr;
    CSketchArea* layer = obj ? obj->GetArea() : nullptr;
    if (!layer)
        return;
    switch (id) {
    case ID_OBJECT_TO_FRONT:
        layer->BringToFront(obj);
        break;
    case ID_OBJECT_FORWARD:
        layer->BringForward(obj);
        break;
    case ID_OBJECT_TO_BACK:
        layer->SendToBack(obj);
        break;
    case ID_OBJECT_BACKWARD:
        layer->SendBackward(obj);
        break;
    default:
        return;
    }
    RefreshDrawing(obj->GetArea());
}

void CZephkoraDoc::OnObjectGroup() {
    if (!m_pWall || m_pWall->m_selectedObjects.isEmpty())
        return;
    CWallDrawingOps drawing(*m_pWall);
    if (!drawing.CanGroupSelectedSketches())
        return;
    CSketchArea* layer = m_pWall->m_selectedObjects.first()->GetArea();
    drawing.GroupSelectedSketches();
    RefreshDrawing(layer);
}

void CZephkoraDoc::OnObjectUngroup() {
    CSketchGroup* group = SingleSelectedGroup();
    if (!group)
        return;
    // The group's own layer: ungrouping in a layer that does not show the group would turn the
    // members and leave them hidden inside it.
    CSketchArea* layer = group->GetArea();
    if (!LayerShows(layer, group))
        return;
    CWallDrawingOps drawing(*m_pWall);
    layer->Ungroup(group, &drawing);
    RefreshDrawing(layer);
}

void CZephkoraDoc::OnObjectAlign(UINT id) {
    if (!m_pWall || m_pWall->m_selectedObjects.isEmpty())
        return;
    CWallDrawingOps drawing(*m_pWall);
    const bool distribute = id == ID_DISTRIBUTE_ACROSS || id == ID_DISTRIBUTE_DOWN;
    if (distribute ? !drawing.SelectedSketchesShareLayer() : !drawing.CanGroupSelectedSketches())
        return;
    switch (id) {
    case ID_ALIGN_TOP:
        drawing.AlignSketchTops();
        break;
    case ID_ALIGN_BOTTOM:
        drawing.AlignSketchBottoms();
        break;
    case ID_ALIGN_LEFT:
        drawing.AlignSketchLefts();
        break;
    case ID_ALIGN_RIGHT:
        drawing.AlignSketchRights();
        break;
    case ID_DISTRIBUTE_ACROSS:
        drawing.DistributeSketchesHorizontally();
        break;
    case ID_DISTRIBUTE_DOWN:
        drawing.DistributeSketchesVertically();
        break;
    default:
        return;
    }
    RefreshDrawing(m_pWall->m_selectedObjects.first()->GetArea());
}

// --- the stroke's candidates and the recent colours ---

bool CZephkoraDoc::IsLayerOfDocument(const CSketchArea* layer) const {
    if (!layer)
        return false;
    bool found = false;
    for (const std::unique_ptr<CWall>& page : m_pages)
        if (page && !found)
            ForEachLayer(*page, [&](CSketchArea* l) { found = found || l == layer; });
    return found;
}

void CZephkoraDoc::ConvertContextStroke(int n) {
    CDocObjectHost& host = Hosts().object;
    CSketchArea* layer = host.GetSketchContextLayer();
    CSketchObject* stroke = host.GetSketchContext();
    // The context may name a stroke of another activity, or one no longer on its layer.
    if (!layer || !stroke || !IsLayerOfDocument(layer) || !LayerShows(layer, stroke))
        return;
    CSketchObject* candidate = stroke->FindCandidate(n);
    if (!candidate)
        return;
    std::unique_ptr<CSketchObject> shape = stroke->RemoveCandidate(candidate);
    if (!shape)
        return;
    CSketchObject* made = shape.get();
    bool inList = false;
    for (int i = 0; i < layer->GetObjectCount() && !inList; ++i)
        inList = layer->GetObjectAt(i) == stroke;
    // The replaced stroke stays owned by its layer: undo records may still name it.
    layer->ReplaceObject(stroke, std::move(shape));
    if (!inList)
        return;
    if (m_pWall && m_pWall->m_selectedObjects.removeAll(stroke) > 0)
        m_pWall->m_selectedObjects.append(made);
    RefreshDrawing(layer);
    CSketchHost& sketch = CSketchHost::Instance();
    sketch.ClearSketchContext();
    sketch.ShowColourMiniToolBar(made);
}

void CZephkoraDoc::OnRemoveContextStroke() {
    CDocObjectHost& host = Hosts().object;
    CSketchArea* layer = host.GetSketchContextLayer();
    CSketchObject* stroke = host.GetSketchContext();
    if (!layer || !stroke || !IsLayerOfDocument(layer))
        return;
    // The layer keeps the object alive: undo records may still name it.
    layer->RemoveObject(stroke);
    if (m_pWall)
        m_pWall->m_selectedObjects.removeAll(stroke);
    CSketchHost::Instance().ClearSketchContext();
    RefreshDrawing(layer);
}

void CZephkoraDoc::ApplyRecentColour(int n) {
    CSketchObject* obj = Hosts().object.GetColourContext();
    if (!obj || !m_pWall)
        return;
    // Only an object still drawn on this activity's current page takes the colour.
    bool shown = false;
    ForEachLayer(*m_pWall, [&](CSketchArea* layer) { shown = shown || LayerShows(layer, obj); });
    if (!shown)
        return;
    CPenStyle style = obj->m_style;
    Hosts().object.GetRecentColourEntry(n, style);
    obj->m_style = style;
    obj->AdoptArrowEnds();
    obj->CreatePen();
    obj->CreateBrush();
    RefreshDrawing(obj->GetArea());
}

void CZephkoraDoc::ForgetDepartedContexts() {
    // Objects are only compared, never read: a context may name an object of another activity.
    const auto departed = [this](const CSketchObject* obj) {
        bool owned = false;
        bool shown = false;
        for (const std::unique_ptr<CWall>& page : m_pages) {
            if (!page)
                continue;
            ForEachLayer(*page, [&](CSketchArea* layer) {
                owned = owned || layer->IsOwned(obj);
                shown = shown || LayerShows(layer, obj);
            });
        }
        return owned && !shown;
    };
    CDocObjectHost& host = Hosts().object;
    if (const CSketchObject* stroke = host.GetSketchContext(); stroke && departed(stroke))
        CSketchHost::Instance().ClearSketchContext();
    if (const CSketchObject* coloured = host.GetColourContext(); coloured && departed(coloured))
        host.ClearColourContext();
}

void CZephkoraDoc::RefreshDrawing(const CSketchArea* layer) {
    if (m_pWall) {
        for (const CSketchObject* obj : m_pWall->m_selectedObjects)
            if (tile* owner = OwnerOfLayer(obj->GetArea()))
                owner->Invalidate();
    }
    if (tile* owner = OwnerOfLayer(layer))
        owner->Invalidate();
    m_bRenderWall = 1;
    SetModifiedFlag();
    UpdateStatus();
    RedrawNow();
}
