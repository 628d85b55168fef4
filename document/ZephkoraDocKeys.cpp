// Keyboard input on the page: typing into the selected tiles, moving the single-tile selection
// with the arrow keys, deleting selected drawing objects and the special-character window. The
// view hands key-down messages as (0, virtual-key code) and character messages as (character, 0).
// Also the typed entry of a tile's text in a window of its own.

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/Undo.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/View.h"
#include "platform/framework/VirtualKeys.h"
#include "wall/Wall.h"
#include "wall/WallDialogs.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QPainter>

void CZephkoraDoc::RedrawSelectedTile(QPainter& dc) {
    if (!m_pWall)
        return;
    if (tile* single = m_pWall->GetSingleSelectedTile())
        RedrawTileNow(dc, single);
}

void CZephkoraDoc::OnKey(QPainter& dc, UINT character, UINT keyCode) {
    if (!m_pWall)
        return;
    if (character == 0 && keyCode == VK_SHIFT)
        return;
    CWall& wall = *m_pWall;
    CWallSelectionOps selection(wall);

    if (keyCode == VK_INSERT) {
        // Nothing is typed, and nothing changes, without a single selected tile, without the
        // window or when it is cancelled.
        InsertSpecialChar();
        return;
    }
    if (keyCode == VK_DELETE) {
        OnEditClear();
        return;
    }

    // A key while a drawing tool is over a tile takes that tile up for typing.
    const bool newTileAlive = m_pNewTile && wall.Tiles().contains(m_pNewTile);
    if (m_mode == DrawMode::Text && (newTileAlive || wall.m_focusTile)) {
        m_mode = DrawMode::ObjectSelect;
        Hosts().document.UpdateMouseHook();
        selection.SelectTile(wall.m_focusTile ? wall.m_focusTile : m_pNewTile, false);
        RedrawNow();
        m_pNewTile = nullptr;
    } else if (IsToolMode(m_mode) && wall.m_focusTile && !wall.GetSingleSelectedTile()) {
        m_mode = DrawMode::ObjectSelect;
        Hosts().document.UpdateMouseHook();
        selection.SelectTile(wall.m_focusTile, false);
        RedrawNow();
    }
    if (m_mode != DrawMode::Select && m_mode != DrawMode::ObjectSelect)
        return;

    tile* t = wall.GetSingleSelectedTile();
    int dx = 0, dy = 0;
    switch (keyCode) {
    case VK_UP:
        dy = -1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    case VK_LEFT:
        dx = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    default:
        break;
    }
    if (dx != 0 || dy != 0) {
        PushSelectUndo();
        if (!t) {
            if (tile* first = wall.GetTile(0))
                selection.SelectTile(first, false);
            RedrawSelectedTile(dc);
            UpdateSearchFromSelection();
            SyncRibbonToSelection();
            return;
        }
        selection.MoveSelection(dx, dy);
        UpdateSearchFromSelection();
        SyncRibbonToSelection();
        RedrawNow();
        ShowTrackPicture(dc, wall.GetSingleSelectedTile());
        return;
    }

    // Every other key types into the selection; one record covers a run of keys into one tile.
    // A key that changes no text (Ctrl or Esc alone, a function key, Enter after a line end)
    // leaves the activity as it was: no record, the redo steps kept, no modified mark.
    if (!selection.TypingChanges(character, keyCode))
        return;
    PushTextUndo(t);
    selection.TypeIntoSelection(character, keyCode);
    if (wall.m_selectedTiles.size() > 1)
        UpdateStatus();
    else if (t)
        wall.RedrawTiles(dc, m_rcWall, t, IsVoting() ? 1 : 0, m_mode);
    UpdateSearchFromSelection();
    SetModifiedFlag();
}

void CZephkoraDoc::RegisterKeyCommands() {
    // The Delete key, also while the focus is elsewhere in the main window.
    OnCommand(ID_EDIT_CLEAR, [this] { OnEditClear(); });
    OnUpdate(ID_EDIT_CLEAR, [this](CCmdUI* ui) { ui->Enable(m_pWall != nullptr); });
    OnCommand(ID_TILE_HANDWRITING, [this] { OnTileHandwriting(); });
    // Ctrl+S and the Save buttons: there is something to save only after a change.
    OnUpdate(ID_FILE_SAVE, [this](CCmdUI* ui) { ui->Enable(IsModified()); });
}

void CZephkoraDoc::OnEditClear() {
    if (!m_pWall)
        return;
    // Selected tiles stay: this key only removes drawing objects.
    CWall& wall = *m_pWall;
    const bool objects = !wall.m_selectedObjects.isEmpty();
    if (objects) {
        PushSketchListsUndo();
        CWallDrawingOps(wall).DeleteSelectedSketchObjects();
        ForgetDepartedContexts();
        m_bRenderWall = 1;
    }
    RedrawNow();
    if (objects)
        SetModifiedFlag();
}

void CZephkoraDoc::OnTileHandwriting() {
    if (!m_pWall)
        return;
    tile* t = m_pWall->GetSingleSelectedTile();
    if (!t && m_pNewTile && m_pWall->Tiles().contains(m_pNewTile))
        t = m_pNewTile;
    if (!t)
        return;
    // The texts from before the entry, kept as an undo step only when the entry changed them.
    auto before = std::make_unique<CTextUndo>(m_pWall, t);
    CHWRecogDlg dialog(GetFirstView());
    dialog.m_tile = t;
    dialog.m_document = [this] {
        m_bRenderWall = 1;
        UpdateStatus();
        RedrawNow();
    };
    dialog.DoModal();
    // The click that closed the window does not reach the page.
    SuspendInput();
    if (t->m_faceText != before->m_faceText) {
        Push(std::move(before));
        SetModifiedFlag();
    }
}
