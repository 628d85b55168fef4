// The grid of the current page: rows and columns added or removed at its edges, trimming it to the
// tiles, the free margin around the tiles (the status bar's slider) and the grid marks. Each
// command but the grid marks records the page first, also when it then changes nothing, so that
// Undo always takes back exactly one step.

#include "document/DocHost.h"
#include "document/Undo.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandUI.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <algorithm>

namespace {

// The slider runs from a wide margin (0) to none (6).
constexpr int kSliderMax = 6;

// What a margin change touches: the grid and the tiles' cells, as every grid command records
// them, and the page's own drawing, which the margin scales and moves with the cells. Both come
// back with one Undo; without the drawing it would stay scaled to a grid that is gone.
class CMarginUndo : public CUndo {
public:
    explicit CMarginUndo(CWall* wall)
        : m_cells(std::make_unique<CWallUndo>(wall)),
          m_drawing(wall->m_sketch ? std::make_unique<CSketchUndo>(wall, wall->m_sketch.get()) : nullptr) {}
    CMarginUndo(std::unique_ptr<CUndo> cells, std::unique_ptr<CUndo> drawing)
        : m_cells(std::move(cells)), m_drawing(std::move(drawing)) {}

    bool Apply(const PageList& pages) override {
        const bool cells = m_cells->Apply(pages);
        if (m_drawing)
            m_drawing->Apply(pages);
        return cells;
    }
    bool IsTargetAlive(const PageList& pages) const override {
        return m_cells->IsTargetAlive(pages) && (!m_drawing || m_drawing->IsTargetAlive(pages));
    }
    std::unique_ptr<CUndo> MakeOpposite() const override {
        return std::make_unique<CMarginUndo>(m_cells->MakeOpposite(),
                                             m_drawing ? m_drawing->MakeOpposite() : nullptr);
    }

private:
    std::unique_ptr<CUndo> m_cells;
    std::unique_ptr<CUndo> m_drawing;
};

} // namespace

void CZephkoraDoc::RegisterGridCommands() {
    for (UINT id : {ID_ADD_TOP_ROW, ID_ADD_BOTTOM_ROW, ID_ADD_LEFT_COLUMN, ID_ADD_RIGHT_COLUMN, ID_TRIM_GRID,
                    ID_REMOVE_TOP_ROW, ID_REMOVE_BOTTOM_ROW, ID_REMOVE_LEFT_COLUMN, ID_REMOVE_RIGHT_COLUMN}) {
        OnCommand(id, [this, id] { OnGridCommand(id); });
        OnUpdate(id, [this, id](CCmdUI* ui) { ui->Enable(IsGridCommandEnabled(id)); });
    }
    OnCommand(ID_GRID_MARGIN, [this] { OnGridMargin(); });
    OnUpdate(ID_GRID_MARGIN, [](CCmdUI* ui) { ui->Enable(true); });
    OnCommand(ID_GRID_MARKS, [this] { OnGridMarks(); });
    OnUpdate(ID_GRID_MARKS, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_mode == DrawMode::Text || (m_pWall && m_pWall->m_showGrid) ? 1 : 0);
    });
    // Placeholders of the grid menu: they do nothing but stay enabled.
    for (UINT id : {ID_GRID_NOTHING, ID_GRID_NOTHING_TOO}) {
        OnCommand(id, [] {});
        OnUpdate(id, [](CCmdUI* ui) { ui->Enable(true); });
    }
}

bool CZephkoraDoc::IsGridCommandEnabled(UINT id) const {
    if (!m_pWall)
        return false;
    const CWall& wall = *m_pWall;
    CWallGridOps grid(*m_pWall);
    switch (id) {
    case ID_ADD_TOP_ROW:
    case ID_ADD_BOTTOM_ROW:
        return wall.m_rows < CWall::kMaxGrid;
    case ID_ADD_LEFT_COLUMN:
    case ID_ADD_RIGHT_COLUMN:
        return wall.m_columns < CWall::kMaxGrid;
    case ID_TRIM_GRID:
        return grid.CanTrimToTiles() != 0;
    case ID_REMOVE_TOP_ROW:
        return grid.CanRemoveFirstRow() != 0;
    case ID_REMOVE_BOTTOM_ROW:
        return grid.CanRemoveLastRow() != 0;
    case ID_REMOVE_LEFT_COLUMN:
        return grid.CanRemoveFirstColumn() != 0;
    case ID_REMOVE_RIGHT_COLUMN:
        return grid.CanRemoveLastColumn() != 0;
    default:
        return false;
    }
}

void CZephkoraDoc::OnGridCommand(UINT id) {
    if (!m_pWall)
        return;
    PushWallUndo();
    CWallGridOps grid(*m_pWall);
    int changed = 0;
    switch (id) {
    case ID_ADD_TOP_ROW:
        changed = grid.InsertFirstRow();
        break;
    case ID_ADD_BOTTOM_ROW:
        changed = grid.AppendRow();
        break;
    case ID_ADD_LEFT_COLUMN:
        changed = grid.InsertFirstColumn();
        break;
    case ID_ADD_RIGHT_COLUMN:
        changed = grid.AppendColumn();
        break;
    case ID_TRIM_GRID:
        changed = grid.TrimToTiles();
        break;
    case ID_REMOVE_TOP_ROW:
        changed = grid.RemoveFirstRow();
        break;
    case ID_REMOVE_BOTTOM_ROW:
        changed = grid.RemoveLastRow();
        break;
    case ID_REMOVE_LEFT_COLUMN:
        changed = grid.RemoveFirstColumn();
        break;
    case ID_REMOVE_RIGHT_COLUMN:
        changed = grid.RemoveLastColumn();
        break;
    default:
        break;
    }
    if (!changed)
        return;
    SetModifiedFlag();
    m_bRenderWall = 1;
    UpdateStatus();
    SyncMarginSlider();
}

void CZephkoraDoc::OnGridMargin() {
    if (!m_pWall)
        return;
    CWall& wall = *m_pWall;
    // The page's drawing moves with the cells: it is recorded with them.
    Push(std::make_unique<CMarginUndo>(&wall));
    const int position = std::clamp(Hosts().document.GetMarginSliderPosition(), 0, kSliderMax);
    const int columns = wall.m_columns, rows = wall.m_rows;
    CWallGridOps(wall).AddMargin(kSliderMax - position);
    Hosts().document.ReplaceChips(&wall);
    if (wall.m_columns != columns || wall.m_rows != rows) {
        SetModifiedFlag();
        m_bRenderWall = 1;
    }
    UpdateStatus();
}

void CZephkoraDoc::OnGridMarks() {
    // The text tool shows the grid marks by itself.
    if (!m_pWall || m_mode == DrawMode::Text)
        return;
    m_pWall->SetGridVisible(m_pWall->m_showGrid ? 0 : 1);
    // The marks are stored with the page.
    SetModifiedFlag();
    m_bRenderWall = 1;
    UpdateStatus();
}
