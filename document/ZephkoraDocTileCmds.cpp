// The remaining tile commands: which sound a selected tile plays for a click, a mark or a
// show/hide (a built-in effect or a sound file taken into the activity), the shape of the tile
// just drawn out, sorting tiles into their cells by text or number, a tile's link, and the update
// rules of a few commands whose actions live elsewhere (print, and the buttons that only open a
// menu).

#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/View.h"
#include "services/AppServices.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"

#include <array>

namespace {

// The cells of the tiles that a sort would move, to tell whether it moved any.
QList<std::pair<int, int>> Cells(const CWall& wall) {
    QList<std::pair<int, int>> cells;
    for (const tile* t : wall.Tiles())
        cells.append({t->m_column, t->m_row});
    return cells;
}

} // namespace

void CZephkoraDoc::RegisterTileCommands() {
    // --- sounds ---
    OnCommandRange(ID_SOUND_DEFAULT, ID_SOUND_DEFAULT + kBuiltInSoundCommands - 1,
                   [this](UINT id) { OnSoundNumber(int(id - ID_SOUND_DEFAULT)); });
    const std::array<std::pair<UINT, int>, 3> events = {
        {{ID_SOUND_ON_CLICK, 0}, {ID_SOUND_ON_MARK, 1}, {ID_SOUND_ON_SHOW, 2}}};
    for (const auto& [id, event] : events) {
        // Which sound the next choice sets; nothing on the page changes.
        OnCommand(id, [this, event = event] { m_nSoundEvent = event; });
        OnUpdate(id, [this, event = event](CCmdUI* ui) { ui->SetCheck(m_nSoundEvent == event ? 1 : 0); });
    }
    OnCommand(ID_SOUND_FILE, [this] { OnSoundFile(); });
    // The button only opens the list of sounds.
    OnCommand(ID_SOUND_MENU, [] {});
    OnUpdate(ID_SOUND_MENU,
             [this](CCmdUI* ui) { ui->Enable(m_pWall && !m_pWall->m_selectedTiles.isEmpty()); });

    // --- the shape of the tile just drawn out ---
    OnCommandRange(ID_NEW_TILE_SHAPE, ID_NEW_TILE_SHAPE + kShapeCommands - 1,
                   [this](UINT id) { OnNewTileShape(int(id - ID_NEW_TILE_SHAPE)); });
    OnUpdateRange(ID_NEW_TILE_SHAPE, ID_NEW_TILE_SHAPE + kShapeCommands - 1, [this](CCmdUI* ui) {
        const bool alive = m_pNewTile && m_pWall && m_pWall->Tiles().contains(m_pNewTile);
        ui->SetCheck(alive && m_pNewTile->m_shape == int(ui->m_nID - ID_NEW_TILE_SHAPE) ? 1 : 0);
    });

    // --- sorting ---
    const auto sameSpans = [this](CCmdUI* ui) {
        ui->Enable(m_pWall && CWallSelectionOps(*m_pWall).TilesHaveSameSpan() != 0);
    };
    OnCommand(ID_SORT_BY_TEXT, [this] { OnSortTiles(true); });
    OnUpdate(ID_SORT_BY_TEXT, sameSpans);
    OnCommand(ID_SORT_BY_NUMBER, [this] { OnSortTiles(false); });
    OnUpdate(ID_SORT_BY_NUMBER, sameSpans);
    OnCommand(ID_SORT_ROWS, [this] { m_nReorderKey = 1; });
    OnUpdate(ID_SORT_ROWS, [this](CCmdUI* ui) { ui->SetCheck(m_nReorderKey == 1 ? 1 : 0); });
    OnCommand(ID_SORT_COLUMNS, [this] { m_nReorderKey = 2; });
    OnUpdate(ID_SORT_COLUMNS, [this](CCmdUI* ui) { ui->SetCheck(m_nReorderKey == 2 ? 1 : 0); });
    OnCommand(ID_SORT_DESCENDING, [this] { m_bReorderDescending = m_bReorderDescending ? 0 : 1; });
    OnUpdate(ID_SORT_DESCENDING, [this](CCmdUI* ui) { ui->SetCheck(m_bReorderDescending ? 1 : 0); });

    // --- links ---
    OnCommand(ID_LINK_SET, [this] { OnLinkSet(); });
    OnUpdate(ID_LINK_SET, [this](CCmdUI* ui) { ui->Enable(CanSetLink()); });
    OnCommand(ID_LINK_REMOVE, [this] { OnLinkRemove(); });
    OnUpdate(ID_LINK_REMOVE, [this](CCmdUI* ui) {
        const tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
        ui->Enable(t && t->HasLink());
    });

    // --- commands whose actions live elsewhere ---
    OnUpdate(ID_FILE_PRINT, [](CCmdUI* ui) { ui->Enable(true); });
    // The status bar's page and grid buttons only open their menus.
    OnCommand(ID_STATUS_GRID_BUTTON, [] {});
    OnCommand(ID_STATUS_PAGE_BUTTON, [] {});
}

// --- sounds ---

void CZephkoraDoc::OnSoundNumber(int number) {
    if (!m_pWall)
        return;
    if (CWallSelectionOps(*m_pWall).SetSelectionSound(m_nSoundEvent, number) > 0)
        SetModifiedFlag();
}

void CZephkoraDoc::OnSoundFile() {
    const QString filter = GetText(156) + QStringLiteral("|*.wav;*.mp3||");
    CFileDialog dialog(true, QStringLiteral("*.*"), QString(), OFN_OVERWRITEPROMPT, filter, GetFirstView());
    if (dialog.DoModal() != IDOK)
        return;
    // A file refused (too big, another kind, not readable) leaves the tiles as they were; the
    // import has told the teacher why.
    const int number = ImportSoundFile(dialog.GetPathName());
    if (number < 0)
        return;
    // The sound is now part of the activity even when no tile was selected.
    SetModifiedFlag();
    if (m_pWall)
        CWallSelectionOps(*m_pWall).SetSelectionSound(m_nSoundEvent, number);
}

// --- shapes ---

void CZephkoraDoc::OnNewTileShape(int shape) {
    // The tile just drawn out, even while another tile is selected; none when it left the page.
    if (!m_pNewTile || !m_pWall || !m_pWall->Tiles().contains(m_pNewTile))
        return;
    if (m_pNewTile->m_shape != shape)
        SetModifiedFlag();
    m_pNewTile->m_shape = BYTE(shape);
    m_pNewTile->Invalidate();
    UpdateStatus();
}

// --- sorting ---

void CZephkoraDoc::OnSortTiles(bool byText) {
    if (!m_pWall)
        return;
    const QList<std::pair<int, int>> before = Cells(*m_pWall);
    CWallSelectionOps(*m_pWall).ReorderSelectedTiles(m_nReorderKey, m_bReorderDescending != 0, byText);
    if (Cells(*m_pWall) == before)
        return;
    SetModifiedFlag();
    m_bRenderWall = 1;
    UpdateStatus();
}

// --- links ---

bool CZephkoraDoc::CanSetLink() const {
    const tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || Hosts().document.GetLinkText().isEmpty())
        return false;
    // The link is shown in place of the cover text: a tile with its own cover text keeps it.
    return t->HasLink() || t->m_coverText.isEmpty();
}

void CZephkoraDoc::OnLinkSet() {
    if (!CanSetLink())
        return;
    tile* t = m_pWall->GetSingleSelectedTile();
    const QString link = Hosts().document.GetLinkText();
    if (t->m_link != link)
        SetModifiedFlag();
    t->m_link = link;
    t->Invalidate();
    RedrawNow();
}

void CZephkoraDoc::OnLinkRemove() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || !t->HasLink())
        return;
    t->m_link.clear();
    t->Invalidate();
    SetModifiedFlag();
    RedrawNow();
}
