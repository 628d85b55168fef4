// Where the pupils' chips stand: the waiting column left of the wall, the side stack right of it
// and the cells of the wall grid, alone or carrying a tile; the teams the chips are split into; and
// the teacher's mouse picking chips up and dropping them on the grid.

#include "platform/Random.h"
#include "results/Class.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <vector>

namespace {

// A null wall fails here too, so MoveTo can use this test as its guard before it reads from the
// wall. The -1 of a chip that stands on no cell also fails, which is how RefileChips recognises
// such a chip.
bool IsValidCell(const CWall* wall, int column, int row) {
    return wall && column >= 0 && row >= 0 && column < wall->GetColumnCount() && row < wall->GetRowCount() &&
           column < CWall::kMaxGrid && row < CWall::kMaxGrid;
}

// The list a chip on that cell belongs in: the covering tile's, else the wall's own for the cell.
QList<CWallChip*>* CellList(CWall* wall, int column, int row) {
    // Only negative cells are refused here, and the result may be null, so callers test it before
    // using the list.
    if (!wall || column < 0 || row < 0)
        return nullptr;
    if (tile* t = wall->GetTileAt(column, row))
        return &t->m_chips;
    return wall->GetCellChips(column, row);
}

void AddChipToCell(CWall* wall, int column, int row, CChip* chip) {
    if (QList<CWallChip*>* list = CellList(wall, column, row))
        list->append(chip);
}

// Call this before the chip's m_column and m_row change and before a tile at the old cell moves,
// since the list is looked up from the position as it stands now.
void RemoveChipFromCell(CWall* wall, int column, int row, CChip* chip) {
    if (QList<CWallChip*>* list = CellList(wall, column, row))
        list->removeOne(chip);
}

// The chips lying on the free cells a tile now covers go onto the tile.
void MoveCellChipsIntoTile(CWall* wall, tile* t) {
    // The cells are read through GetCellChips because CellList would answer with the tile's own
    // list. Each cell is cleared after copying, so that no chip is filed both on the cell and on
    // the tile.
    for (int c = t->m_column; c < t->m_column + t->m_columnSpan; ++c)
        for (int r = t->m_row; r < t->m_row + t->m_rowSpan; ++r)
            if (QList<CWallChip*>* cell = wall->GetCellChips(c, r)) {
                t->m_chips.append(*cell);
                cell->clear();
            }
}

void ClearChipCells(CWall* wall) {
    if (wall->m_cells)
        for (QList<CWallChip*>& cell : *wall->m_cells)
            cell.clear();
    for (tile* t : wall->Tiles())
        t->ClearChips();
}

// Whether a tile other than t covers any cell of the area t would take at (column, row).
tile* OtherTileIn(const CWall* wall, const tile* t, int column, int row) {
    // No bounds are checked here; MoveTo runs FitsGrid on the same area first.
    for (int c = column; c < column + t->m_columnSpan; ++c)
        for (int r = row; r < row + t->m_rowSpan; ++r)
            if (tile* other = wall->GetTileAt(c, r); other && other != t)
                return other;
    return nullptr;
}

// The whole span has to fit: on six columns a tile two wide may stand at column 4 at most.
bool FitsGrid(const CWall* wall, const tile* t, int column, int row) {
    return column >= 0 && row >= 0 && column <= wall->GetColumnCount() - t->m_columnSpan &&
           row <= wall->GetRowCount() - t->m_rowSpan;
}

// Searches all lists of the wall instead of the chip's own cell, so the chip is found even where
// its m_column and m_row no longer match the list it is in.
void ForgetOnWall(CWall* wall, CChip* chip) {
    if (!wall)
        return;
    if (wall->m_cells)
        for (QList<CWallChip*>& cell : *wall->m_cells)
            cell.removeAll(chip);
    for (tile* t : wall->Tiles())
        t->m_chips.removeAll(chip);
    for (tile* t : wall->m_spareTiles)
        t->m_chips.removeAll(chip);
}

} // namespace

// --- the results side: binding pupils ---

bool CInteractive::BindPupil(CChip* chip) {
    // Without a class list there is no pupil to bind, and nothing refuses the handset.
    CClass* pupils = m_classList;
    if (!pupils)
        return true;
    if (!pupils->BindHandset(chip))
        return false;
    // The list is rebuilt before its count is read below, so the record set gets the number that
    // holds after this binding.
    pupils->RebuildListed();
    // The statistics of the set being filled count every pupil now in use.
    if (m_currentSet)
        m_currentSet->SetPupilCount(pupils->GetListedCount());
    return true;
}

void CInteractive::UnbindPupil(CChip* chip) {
    // The link runs both ways. The pupil's side is cleared first, since the pupil is reached
    // through m_student.
    if (CStudent* pupil = chip->m_student)
        pupil->SetHandset(nullptr);
    chip->m_student = nullptr;
}

void CInteractive::ForgetChip(CChip* chip) {
    // Only walls the session knows to be alive: the game's pages and the receiver's current wall.
    // A chip's own page is one of the game's pages; a page that goes is forgotten through
    // ForgetWall before it is deleted.
    if (const QList<CWall*>* walls = GetWallList())
        for (CWall* wall : *walls)
            ForgetOnWall(wall, chip);
    if (m_currentReceiver)
        ForgetOnWall(m_currentReceiver->GetCurrentWall(), chip);
    if (m_draggedChip == chip)
        m_draggedChip = nullptr;
    // The buzzer is held by handset number and not by pointer, and 0 stands for nobody.
    if (m_buzzerHolder == chip->m_handset)
        m_buzzerHolder = 0;
    UnbindPupil(chip);
}

void CInteractive::ForgetWall(CWall* wall) {
    if (!wall)
        return;
    // ClearChipCells covers the cells and the tiles in use; the spare tiles keep chip lists of
    // their own and are emptied separately.
    ClearChipCells(wall);
    for (tile* t : wall->m_spareTiles)
        t->ClearChips();
    // The chips themselves live on, so their pointer to the wall is cleared here, before the wall
    // can be deleted.
    for (auto& chip : m_chips)
        if (chip->m_wall == wall)
            chip->m_wall = nullptr;
}

void CInteractive::StoreAnswersBeforeChipsLeave() {
    // During a game the current page's answers are kept before the chips that gave them go.
    if (!m_currentGame || !IsMode(SessionMode::Running) || !m_currentReceiver)
        return;
    CWall* wall = m_currentReceiver->GetCurrentWall();
    const QList<CWall*>* walls = GetWallList();
    if (!wall || !walls)
        return;
    // A current wall that is not among the session's pages gives -1, and nothing is stored for it.
    const int page = int(walls->indexOf(wall));
    if (page >= 0)
        StoreWallAnswers(wall, page);
}

// Drops the chips with a handset number above id and returns how many are left: with handsets 1 to
// 30 and id 24, 24 remain. An id of 0 drops those numbered from 1 up, while a negative id removes
// nothing and returns 0.
int CInteractive::RemoveChipsAbove(int id) {
    if (id < 0)
        return 0;
    StoreAnswersBeforeChipsLeave();
    // Erasing destroys the chips, because m_chips owns them. ForgetChip therefore first takes
    // their raw pointers out of walls, drag, buzzer and pupil, and the answers are stored before
    // that, while the chips are still in place.
    for (auto& chip : m_chips)
        if (chip->m_handset > id)
            ForgetChip(chip.get());
    m_chips.erase(std::remove_if(m_chips.begin(), m_chips.end(),
                                 [id](const std::unique_ptr<CChip>& chip) { return chip->m_handset > id; }),
                  m_chips.end());
    return int(m_chips.size());
}

void CInteractive::SortChips() {
    std::stable_sort(m_chips.begin(), m_chips.end(),
                     [](const std::unique_ptr<CChip>& a, const std::unique_ptr<CChip>& b) {
                         return a->m_handset < b->m_handset;
                     });
}

bool CInteractive::HasCursorKeys() const {
    return m_currentReceiver && m_currentReceiver->HasCursorKeys() != 0;
}

// --- teams ---

void CInteractive::AssignTeams(int n) {
    // Gives each team a run of neighbours in the present order of m_chips, so callers set that
    // order beforehand. A count below 1 is refused, which also keeps the division below from
    // dividing by zero.
    if (n < 1)
        return;
    m_teamCount = n;
    const int count = int(m_chips.size());
    // The first r teams take one chip more: ten chips in three teams give q = 3 and r = 1, so 4, 3
    // and 3. Two chips in three teams give 1, 1 and none.
    const int q = count / n;
    const int r = count % n;
    int at = 0;
    for (int team = 0; team < n && at < count; ++team) {
        const int members = team < r ? q + 1 : q;
        for (int k = 0; k < members && at < count; ++k)
            m_chips[size_t(at++)]->SetColour(team);
    }
    // The teams now sit in the chips' colours, so the list can go back to handset order after a
    // shuffle without changing them.
    SortChips();
}

// Deals the teams out in turn by handset number instead of in runs: with four teams, handsets 1
// and 5 both get colour 0. A chip's team thus doesn't depend on which other chips are present.
void CInteractive::AssignTeamsById() {
    const int teams = std::max(1, m_teamCount);
    for (auto& chip : m_chips)
        chip->SetColour((chip->m_handset - 1) % teams);
}

// Sorting first makes each team a run of neighbouring handset numbers.
void CInteractive::AssignTeamsInIdOrder() {
    SortChips();
    AssignTeams(m_teamCount);
}

void CInteractive::AssignTeamsAtRandom() {
    const int count = int(m_chips.size());
    // Shuffles by random swaps, five for each chip. With no chips the loop doesn't run, so
    // RandomIndex is never asked for an index out of nothing.
    for (int k = 0; k < 5 * count; ++k) {
        const int a = RandomIndex(count);
        const int b = RandomIndex(count);
        std::swap(m_chips[size_t(a)], m_chips[size_t(b)]);
    }
    AssignTeams(m_teamCount);
}

// --- the column and the side stack ---

void CInteractive::SetWallArea(const CRect& area) {
    // Only stores the geometry; no chip moves until a layout runs. m_chipColumnX is the x that
    // StackChipAside gives the side stack, right of the wall, whereas the waiting column on the
    // left is worked out from the area in ReturnChipToColumn.
    m_wallArea = area;
    m_chipColumnX = area.right + 2;
    m_stackY = area.top;
}

void CInteractive::LayoutChipColumn() {
    const int oldCount = m_columnCount;
    const int oldPitch = m_columnPitch;
    int count = 0;
    // Slots follow the order of m_chips, so a sorted list gives a column in handset order.
    for (auto& chip : m_chips)
        if (chip->IsWaiting())
            chip->m_columnSlot = count++;
    if (count == 0)
        return;
    const int height = m_wallArea.Height();
    // Chips stand at their normal distance while there is room and are pushed together when there
    // isn't. With chip height 40 and an area 600 high, ten chips get min(36, 60) = 36, and thirty
    // get min(36, 20) = 20 and overlap.
    const int pitch = GetChipHeight() - 4 < height / count ? GetChipHeight() - 4 : height / count;
    m_columnCount = count;
    m_columnPitch = pitch;
    if (count == oldCount && pitch == oldPitch)
        return;
    for (auto& chip : m_chips) {
        if (!chip->IsWaiting())
            continue;
        chip->m_columnY = chip->m_targetY = chip->m_columnSlot * pitch + m_wallArea.top;
        chip->m_targetX = chip->m_columnX;
        if (chip->m_x != chip->m_targetX || chip->m_y != chip->m_targetY)
            chip->m_moving = 1;
    }
}

// Puts the chip into its column place at once, without a glide: position and target are set to the
// same values and m_moving is cleared.
void CInteractive::ReturnChipToColumn(CChip* chip) {
    if (!chip)
        return;
    // The old cell is still needed to find the list, so this comes before m_column and m_row are
    // set to -1.
    if (chip->m_column >= 0)
        RemoveChipFromCell(chip->m_wall, chip->m_column, chip->m_row, chip);
    // The place has to be Waiting before LayoutChipColumn runs, because only waiting chips are
    // given a slot.
    chip->m_place = ChipPlace::Waiting;
    chip->m_targetX = chip->m_columnX;
    chip->m_targetY = chip->m_columnY;
    LayoutChipColumn();
    // The position is worked out from the new slot here, since LayoutChipColumn leaves targets
    // alone when count and pitch haven't changed. With the area's left edge at 100 and chip height
    // 40, x is 62.
    const int x = m_wallArea.left + 2 - GetChipHeight();
    const int y = chip->m_columnSlot * m_columnPitch + m_wallArea.top;
    chip->m_x = chip->m_targetX = chip->m_columnX = x;
    chip->m_y = chip->m_targetY = chip->m_columnY = y;
    chip->m_column = chip->m_row = -1;
    chip->m_size = chip->m_targetSize = chip->m_columnSize = CChip::kColumnSize;
    chip->m_moving = 0;
    chip->m_moved = 1;
    chip->Touch();
    chip->m_choice = -1;
}

// The chips go back one at a time and the column is laid out for each, so a chip already returned
// may be sent gliding to a new height as the column fills.
void CInteractive::ReturnAllChipsToColumn() {
    m_chipColumnX = m_wallArea.right + 2;
    m_stackY = 0;
    for (auto& chip : m_chips)
        ReturnChipToColumn(chip.get());
}

int CInteractive::CloseUpStack(const CChip* leaving) {
    // The stack is counted from the chips in it now, not from a running row that a page's layout
    // starts again: they close up from the area's top in the order they stand, so that no chip
    // lies on another and no gap stays.
    std::vector<CChip*> stacked;
    // The chip being stacked is left out, so that its old height neither takes up a step nor
    // affects the order.
    for (auto& chip : m_chips)
        if (chip.get() != leaving && chip->IsStacked())
            stacked.push_back(chip.get());
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const CChip* a, const CChip* b) { return a->m_stackY < b->m_stackY; });
    // With the area's top at 50 and chip height 40 the step is 36: chips at 50 and 122 close up to
    // 50 and 86, and 122 is returned as the next free height.
    const int step = GetChipHeight() - 4;
    int y = m_wallArea.top;
    for (CChip* chip : stacked) {
        if (chip->m_stackY != y || chip->m_targetY != y) {
            chip->m_stackY = chip->m_targetY = y;
            chip->m_targetX = chip->m_stackX;
            chip->m_moving = 1;
        }
        y += step;
    }
    m_stackY = y;
    return y;
}

void CInteractive::StackChipAside(CChip* chip) {
    if (!chip)
        return;
    // The chip goes below the others at the height CloseUpStack returns, and m_stackY moves on one
    // step past it. m_place isn't changed here; MoveOffWall sets it afterwards.
    const int y = CloseUpStack(chip);
    chip->m_stackX = chip->m_targetX = m_chipColumnX;
    chip->m_stackY = chip->m_targetY = y;
    m_stackY = y + GetChipHeight() - 4;
}

// Rebuilds the wall's lists from the cell each chip remembers. A chip whose cell lies outside the
// grid, for instance column 5 on a wall of four columns, becomes a waiting chip.
void CInteractive::RefileChips(CWall* wall) {
    if (!wall)
        return;
    ClearChipCells(wall);
    for (auto& chip : m_chips) {
        if (IsValidCell(wall, chip->m_column, chip->m_row)) {
            AddChipToCell(wall, chip->m_column, chip->m_row, chip.get());
        } else {
            chip->m_place = ChipPlace::Waiting;
            chip->m_column = chip->m_row = -1;
            chip->m_targetX = chip->m_columnX;
            chip->m_targetY = chip->m_columnY;
        }
    }
}

// --- moves on the wall ---

bool CChip::MoveOffWall(CInteractive& session, CWall* wall, ChipPlace place) {
    // OnWall names no cell, so the chip is sent to the top left one, under the rules of MoveTo.
    if (place == ChipPlace::OnWall)
        return MoveTo(session, wall, 0, 0, false);
    // Both are read before m_place changes, as they decide below whether the column or the stack
    // has to close up.
    const bool wasWaiting = IsWaiting();
    const bool wasStacked = IsStacked();
    if (place == ChipPlace::Waiting) {
        m_targetX = m_columnX;
        m_targetY = m_columnY;
    } else if (!IsStacked()) {
        session.StackChipAside(this);
    }
    m_targetSize = m_columnSize;
    m_moving = 1;
    // The list is found through the old cell, so the removal comes before the cell is reset.
    if (m_column >= 0)
        RemoveChipFromCell(wall, m_column, m_row, this);
    m_column = m_row = -1;
    m_place = place;
    // This runs after m_place is set, so that the column is counted with the chip's new state.
    if (wasWaiting != (place == ChipPlace::Waiting))
        session.LayoutChipColumn();
    if (wasStacked && place != ChipPlace::Stacked)
        session.CloseUpStack(nullptr);
    return true;
}

// Puts the chip on a cell, together with its tile if it holds one. Returns false when the cell is
// invalid, is the one the chip already stands on, or can't take the tile; the checks come before
// the changes, so a refused move leaves chip and tiles where they were.
bool CChip::MoveTo(CInteractive& session, CWall* wall, int column, int row, bool pushTiles) {
    const bool wasWaiting = IsWaiting();
    const bool wasStacked = IsStacked();
    if (!IsValidCell(wall, column, row) || (IsOnWall() && column == m_column && row == m_row))
        return false;

    // A chip carries a tile only while it holds one and already stands on a cell; otherwise it
    // moves alone, over tiles as well as free cells.
    tile* carried = m_grab != TileHold::None && m_column >= 0 ? wall->GetTileAt(m_column, m_row) : nullptr;
    if (carried) {
        if (!FitsGrid(wall, carried, column, row))
            return false;
        if (pushTiles && OtherTileIn(wall, carried, column, row)) {
            // A tile wider or higher than one cell steps by its whole span, onto a tile of the same
            // spans in its row or column, and the two change places.
            const int stepColumn = column - m_column;
            const int stepRow = row - m_row;
            // Example: a tile two wide at column 0 is asked to go to column 1, which it partly
            // covers itself. The target becomes 0 + 1 * 2 = 2, where a neighbour of the same width
            // would begin.
            if ((stepColumn == 1 || stepColumn == -1) && carried->m_columnSpan > 1)
                column = m_column + stepColumn * carried->m_columnSpan;
            if ((stepRow == 1 || stepRow == -1) && carried->m_rowSpan > 1)
                row = m_row + stepRow * carried->m_rowSpan;
            // The longer step may reach past the edge, although the first target fitted.
            if (!FitsGrid(wall, carried, column, row))
                return false;
            tile* other = wall->GetTileAt(column, row);
            // An exchange needs an unlocked tile whose corner is exactly the target, with equal
            // spans and in the same row or column. Both tiles then fill each other's old area
            // exactly, and no third tile is touched.
            if (!other || other == carried || other->m_column != column || other->m_row != row ||
                other->m_columnSpan != carried->m_columnSpan || other->m_rowSpan != carried->m_rowSpan ||
                (other->m_column != carried->m_column && other->m_row != carried->m_row) ||
                other->m_locked != 0)
                return false;
            std::swap(other->m_column, carried->m_column);
            std::swap(other->m_row, carried->m_row);
            other->m_moved = 1;
            // Chips on the exchanged tile stay in its list; just their remembered cell has to
            // follow.
            for (CWallChip* chip : other->m_chips) {
                chip->m_column = other->m_column;
                chip->m_row = other->m_row;
            }
        }
        // Without pushTiles this test is what refuses an area that another tile covers.
        if (OtherTileIn(wall, carried, column, row))
            return false;
        carried->m_column = column;
        carried->m_row = row;
        carried->m_moved = 1;
        // The tile must have its new position first, because the cells to empty are worked out
        // from it.
        MoveCellChipsIntoTile(wall, carried);
        // The chips on the tile, this one included, take its corner as their cell. The lists need
        // no change, since the tile brings its own along.
        for (CWallChip* chip : carried->m_chips) {
            chip->m_column = column;
            chip->m_row = row;
        }
    } else {
        // Out of the old list before into the new one, and both before m_column changes, so that
        // the chip is filed in one place.
        if (m_column >= 0)
            RemoveChipFromCell(wall, m_column, m_row, this);
        AddChipToCell(wall, column, row, this);
    }
    m_column = column;
    m_row = row;
    ClearPlacement();
    if (wasWaiting)
        session.LayoutChipColumn();
    if (wasStacked)
        session.CloseUpStack(nullptr);
    return true;
}

// Goes up one row whatever the chip stands on, unlike StepDown, which passes the whole tile
// beneath it. The sound is played only after a move that took place.
bool CChip::StepUp(CInteractive& session, CWall* wall, bool pushTiles) {
    if (!wall || !IsOnWall() || m_column < 0 || m_row < 1)
        return false;
    if (!MoveTo(session, wall, m_column, m_row - 1, pushTiles))
        return false;
    PlayMoveSound(wall, 18, -3000);
    return true;
}

bool CChip::StepLeft(CInteractive& session, CWall* wall, bool pushTiles) {
    if (!wall || !IsOnWall() || m_row < 0 || m_column < 1)
        return false;
    if (!MoveTo(session, wall, m_column - 1, m_row, pushTiles))
        return false;
    PlayMoveSound(wall, 18, -3000);
    return true;
}

bool CChip::StepDown(CInteractive& session, CWall* wall, bool pushTiles) {
    if (!wall || !IsOnWall() || m_column < 0 || m_row < 0)
        return false;
    const int rows = wall->GetRowCount();
    bool moved = false;
    // With a tile in hand one row is asked for; MoveTo lengthens the step itself when tiles are to
    // change places.
    if (m_grab != TileHold::None && m_row < rows - 1) {
        moved = MoveTo(session, wall, m_column, m_row + 1, pushTiles);
    } else {
        // A chip on its own steps past the tile it stands on, or it would land on the same tile
        // again. In three rows, a chip in row 0 on a tile two high goes to row 2; from row 1 the
        // test 1 < 3 - 2 fails and it stays.
        const tile* under = wall->GetTileAt(m_column, m_row);
        const int span = under ? under->m_rowSpan : 1;
        moved = m_row < rows - span && MoveTo(session, wall, m_column, m_row + span, pushTiles);
    }
    if (moved)
        PlayMoveSound(wall, 18, -3000);
    return moved;
}

bool CChip::StepRight(CInteractive& session, CWall* wall, bool pushTiles) {
    if (!wall || !IsOnWall() || m_column < 0 || m_row < 0)
        return false;
    const int columns = wall->GetColumnCount();
    bool moved = false;
    if (m_grab != TileHold::None && m_column < columns - 1) {
        moved = MoveTo(session, wall, m_column + 1, m_row, pushTiles);
    } else {
        // The same across: in four columns, a chip in column 1 on a tile two wide goes to column
        // 3.
        const tile* under = wall->GetTileAt(m_column, m_row);
        const int span = under ? under->m_columnSpan : 1;
        moved = m_column < columns - span && MoveTo(session, wall, m_column + span, m_row, pushTiles);
    }
    if (moved)
        PlayMoveSound(wall, 18, -3000);
    return moved;
}

// --- the start of a game ---

void CInteractive::PlaceChips(CWall* wall, bool place) {
    if (m_chips.empty() || !wall)
        return;
    const WizardKind kind = wall->GetType();
    // Cells are handed out in list order further down, so the lowest handset numbers get the first
    // ones.
    SortChips();
    for (auto& chip : m_chips) {
        // The hold is released before anything moves, so that the placing below moves chips alone
        // and leaves the tiles where they are.
        chip->m_grab = TileHold::None;
        chip->m_fade = 0;
        chip->MoveOffWall(*this, wall, ChipPlace::Waiting);
    }

    const GameType game = GetRunningGameType();
    const bool textGame = game == GameType::Text || game == GameType::Number;
    const int columns = std::clamp(wall->GetColumnCount(), 0, CWall::kMaxGrid);
    const int rows = std::clamp(wall->GetRowCount(), 0, CWall::kMaxGrid);
    // Starts out all false, so a cell without a tile is never given to a chip.
    bool usable[CWall::kCellStride][CWall::kCellStride] = {};
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            tile* t = wall->GetTileAt(c, r);
            if (!t)
                continue;
            bool ok = true;
            if (textGame && (!t->m_shown || t->m_locked))
                ok = false;
            // From here on the tests assign ok afresh: for the wizard kinds they name, they
            // replace the text game's rule instead of adding to it.
            if (kind == WizardKind::RegionBoard)
                ok = t->m_shown != 0;
            // The first row and first column of a table get no chips, so a table of four by four
            // offers nine cells at most.
            if (kind == WizardKind::Table)
                ok = c >= 1 && r >= 1;
            if (kind == WizardKind::MatchPairs && textGame) {
                // A tile over several cells is met once for each of them. The first visit clears
                // the "?", and the later ones still pass because the text is then empty.
                ok = t->m_shown && (t->m_faceText.isEmpty() || t->m_faceText == QStringLiteral("?"));
                // The pupils write on the tiles they get: only those lose their placeholder; the
                // teacher's texts on every other tile stay.
                if (ok && !t->m_faceText.isEmpty()) {
                    t->m_faceText.clear();
                    t->Invalidate();
                }
            }
            if (kind == WizardKind::MatchPairs && game == GameType::JoypadAnswer)
                ok = t->m_shown && !t->m_markedText.isEmpty();
            if (kind == WizardKind::MatchPairs && game == GameType::JoypadGrab)
                ok = c == 0;
            usable[c][r] = ok;
        }
    }

    ClearChipCells(wall);
    for (tile* t : wall->Tiles())
        t->ClearChipLayoutFlag();
    // Without placing, the work ends with the chips in the column and the lists empty; the
    // placeholders of a text game have been cleared by then.
    if (!place)
        return;

    std::vector<CChip*> players;
    for (auto& chip : m_chips)
        if (m_playMode == PlayMode::Everyone || chip->m_teamActive)
            players.push_back(chip.get());
    size_t next = 0;
    // A text game gives a tile to one chip, by the tile's corner and in the order SortTiles
    // leaves. The other games go cell by cell along the rows, so a tile covering two usable cells
    // can receive two chips. Players beyond the usable places stay waiting.
    if (textGame) {
        wall->SortTiles();
        for (tile* t : wall->Tiles()) {
            if (next >= players.size())
                break;
            if (t->m_column >= 0 && t->m_row >= 0 && t->m_column < columns && t->m_row < rows &&
                usable[t->m_column][t->m_row])
                players[next++]->MoveTo(*this, wall, t->m_column, t->m_row, false);
        }
    } else {
        for (int r = 0; r < rows && next < players.size(); ++r)
            for (int c = 0; c < columns && next < players.size(); ++c)
                if (usable[c][r])
                    players[next++]->MoveTo(*this, wall, c, r, false);
    }
}

int CInteractive::CountChipsOnWall() const {
    return int(std::count_if(m_chips.begin(), m_chips.end(),
                             [](const std::unique_ptr<CChip>& chip) { return chip->IsOnWall(); }));
}

// --- the mouse ---

bool CInteractive::ShowsChipOn(const CChip& chip, const CWall* wall) const {
    if (m_currentGame)
        return m_currentGame->ShowsChip(chip, wall);
    // With no game running, a chip that belongs to no wall counts as shown on whichever wall is
    // asked about.
    return !chip.m_wall || chip.m_wall == wall;
}

bool CInteractive::HitChip(CWall* wall, int x, int y) {
    CChip* hit = nullptr;
    for (auto& chip : m_chips) {
        if (!ShowsChipOn(*chip, wall))
            continue;
        // The edges count here but not in StartChipDrag: a chip at x 100 with size 30 is hit from
        // 100 to 130 and can be picked up from 101 to 129. Where chips overlap, the first in the
        // list is taken.
        if (x >= chip->m_x && x <= chip->m_x + chip->m_size && y >= chip->m_y &&
            y <= chip->m_y + chip->m_size) {
            hit = chip.get();
            break;
        }
    }
    // A second pass over the whole list ends the highlight of the chip the mouse has left, so that
    // at most the one hit keeps it.
    for (auto& chip : m_chips) {
        if (chip.get() == hit) {
            chip->StartHighlight();
            if (IsMode(SessionMode::Paused))
                chip->Touch();
        } else if (chip->m_highlight != 0) {
            chip->EndHighlight();
            if (IsMode(SessionMode::Paused))
                chip->Touch();
        }
    }
    m_chipHit = hit != nullptr;
    return m_chipHit;
}

bool CInteractive::StartChipDrag(CWall* wall, int x, int y) {
    if (!(IsMode(SessionMode::Paused) || IsMode(SessionMode::Running)) || !m_currentGame ||
        !m_chipDragAllowed)
        return false;
    // One chip is dragged at a time; DropChip clears m_draggedChip and so allows the next drag.
    if (m_draggedChip || m_gameDisplayMode != GameDisplay::Chips)
        return false;
    for (auto& chip : m_chips) {
        if (!ShowsChipOn(*chip, wall))
            continue;
        if (x > chip->m_x && x < chip->m_x + chip->m_size && y > chip->m_y && y < chip->m_y + chip->m_size) {
            m_draggedChip = chip.get();
            chip->SetDragMark(1);
            return true;
        }
    }
    return false;
}

bool CInteractive::DropChip(CWall* wall, int x, int y) {
    if (!m_draggedChip || !wall)
        return false;
    // Without an area to measure the point against there is no cell to drop on.
    if (m_wallArea.Width() <= 0 || m_wallArea.Height() <= 0)
        return false;
    CChip* chip = m_draggedChip;
    const int px = x - m_wallArea.left;
    const int py = y - m_wallArea.top;
    int column = -1, row = -1;
    // Points left of or above the area keep -1. Division rounds towards zero, so a point just
    // outside would otherwise count as column or row 0.
    if (px >= 0 && py >= 0) {
        // The product is taken in 64 bits so that it can't overflow. With width 600 and six
        // columns, 450 gives 2700 / 600 = 4, while 600 gives 6, which IsValidCell refuses.
        column = int(int64_t(px) * wall->GetColumnCount() / m_wallArea.Width());
        row = int(int64_t(py) * wall->GetRowCount() / m_wallArea.Height());
    }
    if (column != chip->m_column || row != chip->m_row) {
        if (IsValidCell(wall, column, row)) {
            chip->m_blocked = 0;
            chip->MoveTo(*this, wall, column, row, false);
        } else {
            chip->m_blocked = 1;
            chip->MoveOffWall(*this, wall, ChipPlace::Waiting);
        }
        // The hold ends only after the move, so a chip that was holding a tile takes it along to
        // the new cell.
        chip->m_grab = TileHold::None;
        UpdateHandsetScreen(chip);
    }
    chip->SetDragMark(0);
    chip->Touch();
    m_draggedChip = nullptr;
    return true;
}

// --- all chips ---

void CInteractive::SetAllChipsTextMode(TextEntryMode mode) {
    for (auto& chip : m_chips)
        chip->SetTextEntryMode(mode);
}

void CInteractive::StepCelebration() {
    if (m_celebration == 0)
        return;
    --m_celebration;
    CAppServices& app = CAppServices::Instance();
    // Zero is tested first because 0 % 25 is 0 too, and the end has its own sound and stops the
    // hopping. Before that, counts of 75, 50 and 25 pass -375, -250 and -125 as the second
    // argument.
    if (m_celebration == 0) {
        for (auto& chip : m_chips)
            chip->Hop(false);
        app.PlaySound(6, 0, 0, 62367);
    } else if (m_celebration % 25 == 0) {
        app.PlaySound(6, m_celebration * -5, 0, 44100);
    }
}
