/*
 * Resizes the wall's grid by rewriting the row and column counts and moving tiles so that they
 * stay in place relative to each other. The object holds only a reference to the wall, so each
 * call works on the live tile list and counts. Removing and trimming first run the matching Can...
 * test and return 0 with nothing changed when it fails. AddMargin chains the rest: GetFreeMargin
 * gives the shortfall, GrowGrid changes the counts, then ShiftTiles centres the content. The
 * remaining methods scan or update the whole tile list for texts, numbers, sounds and random
 * pairs.
 */
#include "wall/WallGrid.h"

#include "platform/Random.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"

#include <algorithm>

namespace {

// Bounds the random search, which would otherwise never end when no two candidates match.
constexpr int kPairDraws = 500;

} // namespace

// Does no range check: callers must make sure that the shift keeps the tiles inside the grid.
void CWallGridOps::MoveAllTiles(int dc, int dr) {
    for (tile* t : m_wall.Tiles()) {
        t->m_column += dc;
        t->m_row += dr;
    }
}

int CWallGridOps::InsertFirstRow() {
    // Tested before anything changes, so a refused insert also leaves the selection as it was.
    if (m_wall.m_rows > CWall::kMaxGrid - 1)
        return 0;
    CWallSelectionOps(m_wall).ClearTileSelection();
    MoveAllTiles(0, 1);
    ++m_wall.m_rows;
    return 1;
}

int CWallGridOps::AppendRow() {
    if (m_wall.m_rows > CWall::kMaxGrid - 1)
        return 0;
    CWallSelectionOps(m_wall).ClearTileSelection();
    ++m_wall.m_rows;
    return 1;
}

int CWallGridOps::InsertFirstColumn() {
    if (m_wall.m_columns > CWall::kMaxGrid - 1)
        return 0;
    CWallSelectionOps(m_wall).ClearTileSelection();
    MoveAllTiles(1, 0);
    ++m_wall.m_columns;
    return 1;
}

int CWallGridOps::AppendColumn() {
    if (m_wall.m_columns > CWall::kMaxGrid - 1)
        return 0;
    CWallSelectionOps(m_wall).ClearTileSelection();
    ++m_wall.m_columns;
    return 1;
}

int CWallGridOps::CanRemoveFirstRow() const {
    if (m_wall.m_rows < 2)
        return 0;
    // Testing the starting row is enough, because a span extends downwards from it.
    return std::none_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                        [](const tile* t) { return t->m_row == 0; });
}

int CWallGridOps::CanRemoveLastRow() const {
    if (m_wall.m_rows < 2)
        return 0;
    const int rows = m_wall.m_rows;
    // The span counts here: with 5 rows, a tile at row 3 spanning 2 gives 3 + 2 >= 5 and blocks
    // the removal.
    return std::none_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                        [rows](const tile* t) { return t->m_row + t->m_rowSpan >= rows; });
}

int CWallGridOps::CanRemoveFirstColumn() const {
    if (m_wall.m_columns < 2)
        return 0;
    return std::none_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                        [](const tile* t) { return t->m_column == 0; });
}

int CWallGridOps::CanRemoveLastColumn() const {
    if (m_wall.m_columns < 2)
        return 0;
    const int columns = m_wall.m_columns;
    return std::none_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                        [columns](const tile* t) { return t->m_column + t->m_columnSpan >= columns; });
}

int CWallGridOps::RemoveFirstRow() {
    if (!CanRemoveFirstRow())
        return 0;
    --m_wall.m_rows;
    // The check above found no tile in row 0, so none ends up at row -1.
    MoveAllTiles(0, -1);
    return 1;
}

int CWallGridOps::RemoveLastRow() {
    if (!CanRemoveLastRow())
        return 0;
    --m_wall.m_rows;
    return 1;
}

int CWallGridOps::RemoveFirstColumn() {
    if (!CanRemoveFirstColumn())
        return 0;
    --m_wall.m_columns;
    MoveAllTiles(-1, 0);
    return 1;
}

int CWallGridOps::RemoveLastColumn() {
    if (!CanRemoveLastColumn())
        return 0;
    --m_wall.m_columns;
    return 1;
}

void CWallGridOps::GetTileBounds(CRect& out) const {
    // Starts inside out, so the first tile replaces all four limits; without tiles this inverted
    // rectangle is what the caller gets.
    out = CRect(CWall::kMaxGrid, CWall::kMaxGrid, 0, 0);
    for (const tile* t : m_wall.Tiles()) {
        out.left = std::min(out.left, t->m_column);
        out.top = std::min(out.top, t->m_row);
        // The -1 makes the limit inclusive: a tile at column 3 spanning 2 ends at column 4.
        out.right = std::max(out.right, t->m_column + t->m_columnSpan - 1);
        out.bottom = std::max(out.bottom, t->m_row + t->m_rowSpan - 1);
    }
}

int CWallGridOps::CanTrimToTiles() const {
    // The inverted bounds of an empty wall would otherwise pass as trimmable and give TrimToTiles
    // a negative size.
    if (m_wall.Tiles().isEmpty())
        return 0;
    CRect b;
    GetTileBounds(b);
    const bool fills =
        b.left == 0 && b.top == 0 && b.right == m_wall.m_columns - 1 && b.bottom == m_wall.m_rows - 1;
    return fills ? 0 : 1;
}

int CWallGridOps::TrimToTiles() {
    if (!CanTrimToTiles())
        return 0;
    CRect b;
    GetTileBounds(b);
    // Tiles covering columns 2 to 6 of 10 move left by 2, and the count becomes 6 - 2 + 1 = 5.
    MoveAllTiles(-b.left, -b.top);
    m_wall.m_columns = b.right - b.left + 1;
    m_wall.m_rows = b.bottom - b.top + 1;
    return 1;
}

int CWallGridOps::GetFreeMargin() const {
    if (m_wall.Tiles().isEmpty())
        return -1;
    CRect b;
    GetTileBounds(b);
    return std::min({b.left, b.top, m_wall.m_columns - 1 - b.right, m_wall.m_rows - 1 - b.bottom});
}

bool CWallGridOps::GrowGrid(int dc, int dr) {
    const int c = m_wall.m_columns + dc;
    const int r = m_wall.m_rows + dr;
    // Refuses before touching the drawing or the counts, so a false result means nothing has
    // changed.
    if (c >= CWall::kMaxGrid || r >= CWall::kMaxGrid || c <= 0 || r <= 0)
        return false;
    // The drawing keeps its cells while the cells get smaller (or larger).
    if (m_wall.m_sketch)
        m_wall.m_sketch->ScaleAll(float(m_wall.m_columns) / float(c), float(m_wall.m_rows) / float(r));
    m_wall.m_columns = c;
    m_wall.m_rows = r;
    return true;
}

// The drawing's offset is a fraction of the current grid, so when the grid also changes, GrowGrid
// has to run first.
int CWallGridOps::ShiftTiles(int dc, int dr) {
    if (m_wall.m_sketch)
        m_wall.m_sketch->OffsetAll(float(dc) / float(m_wall.m_columns), float(dr) / float(m_wall.m_rows));
    MoveAllTiles(dc, dr);
    return int(m_wall.Tiles().size());
}

void CWallGridOps::AddMargin(int n) {
    if (m_wall.m_columns > 38 || m_wall.m_rows > 38)
        return;
    // With tiles, a wanted margin of 3 and a free margin of 1 give d = 2: the grid grows by 4 each
    // way and the tiles move by 2, leaving 3 at the nearest edge. A negative d shrinks the grid
    // instead. Without tiles, d comes from the column count alone.
    const int d = m_wall.Tiles().isEmpty() ? n + 5 - m_wall.m_columns / 2 : n - GetFreeMargin();
    if (!GrowGrid(2 * d, 2 * d))
        return;
    ShiftTiles(d, d);
}

// ---------------------------------------------------------------------------------------------
// Wall-wide queries

int CWallGridOps::HasOpenTile() const {
    return std::any_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                       [](const tile* t) { return !t->m_marked && !t->m_locked; });
}

int CWallGridOps::HasMarkedUnlockedTile() const {
    return std::any_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                       [](const tile* t) { return t->m_marked && !t->m_locked; });
}

int CWallGridOps::HasShownUnlockedTile() const {
    return std::any_of(m_wall.Tiles().begin(), m_wall.Tiles().end(),
                       [](const tile* t) { return t->m_shown && !t->m_locked; });
}

bool CWallGridOps::HasHiddenSideText() const {
    // For a shown tile this looks at the side opposite to its marked state, for an unshown one at
    // the side of that state.
    return std::any_of(m_wall.Tiles().begin(), m_wall.Tiles().end(), [](const tile* t) {
        // What a show or mark step would reveal.
        if (t->m_shown)
            return !(t->m_marked ? t->m_faceText : t->m_markedText).isEmpty();
        return !(t->m_marked ? t->m_markedText : t->m_faceText).isEmpty();
    });
}

int CWallGridOps::ClearAllChips() {
    for (tile* t : m_wall.Tiles())
        t->ClearChips();
    // Counts the tiles visited, whether or not they had chips.
    return int(m_wall.Tiles().size());
}

int CWallGridOps::ClearTileNumbers() {
    for (tile* t : m_wall.Tiles()) {
        t->m_number = 0;
        t->m_handsetCodeLengths[0] = 255;
    }
    return int(m_wall.Tiles().size());
}

void CWallGridOps::ToggleTileNumber(int column, int row) {
    tile* hit = m_wall.GetTileAt(column, row);
    if (!hit)
        return;
    hit->m_noNumber = hit->m_noNumber ? 0 : 1;
    // Numbers follow list order, so the sort must come before the count. Tiles without a number
    // take 0 and use none up: three tiles with the middle one excluded get 1, 0, 2.
    m_wall.SortTiles();
    int k = 0;
    for (tile* t : m_wall.Tiles()) {
        t->m_handsetCodeLengths[0] = 255;
        t->m_number = t->m_noNumber ? 0 : ++k;
    }
}

bool CWallGridOps::HasSound(int number) const {
    return std::any_of(m_wall.Tiles().begin(), m_wall.Tiles().end(), [number](const tile* t) {
        return t->m_clickSound == number || t->m_markSound == number || t->m_showSound == number;
    });
}

// Counts replaced sound fields, not tiles, so one tile can add up to 3. The new number is cut to a
// byte when stored.
int CWallGridOps::ReplaceSound(int oldNumber, int newNumber) {
    int replaced = 0;
    for (tile* t : m_wall.Tiles()) {
        for (BYTE* sound : {&t->m_clickSound, &t->m_markSound, &t->m_showSound}) {
            if (*sound == oldNumber) {
                *sound = BYTE(newNumber);
                ++replaced;
            }
        }
    }
    return replaced;
}

// Returns 0 with both pointers null when no pair is found, which can happen by chance even though
// a matching pair exists.
int CWallGridOps::FindRandomPairSameSpan(tile*& a, tile*& b, int key) const {
    a = nullptr;
    b = nullptr;
    QList<tile*> candidates;
    for (tile* t : m_wall.Tiles())
        if (!t->m_locked && (key == -1 || t->m_group == key))
            candidates.append(t);
    if (candidates.isEmpty())
        return 0;
    const int n = int(candidates.size());
    for (int draw = 0; draw < kPairDraws; ++draw) {
        tile* x = candidates[RandomIndex(n)];
        tile* y = candidates[RandomIndex(n)];
        // Both draws come from the same list and may hit the same tile, so a single candidate
        // never makes a pair.
        if (x != y && x->m_columnSpan == y->m_columnSpan && x->m_rowSpan == y->m_rowSpan) {
            a = x;
            b = y;
            return 1;
        }
    }
    return 0;
}
