/*
 * Keeps a page's tiles, scheme, colours and selection in step; layout and drawing are done
 * elsewhere. Tiles live once in m_tileStore, while the tile list, the spare list, the selection
 * and the focus hold plain pointers into it, so a tile leaves those before the store destroys it.
 * Tiles read from a file may stay as records until Tiles() is first called, which makes them under
 * m_makingTiles. Reset and SetBlankGrid move the present tiles to the spare list rather than
 * destroy them, and only DeleteTilesOf and the destructor end tiles for good.
 */
#include "wall/Wall.h"

#include "platform/Random.h"
#include "wall/SchemeLibrary.h"
#include "wall/SketchArea.h"
#include "wall/WallChip.h"

#include <QSet>
#include <algorithm>

CWall::CWall() : CWall(QString()) {}

CWall::CWall(const QString& folder) : m_folder(folder) {
    Reset();
}

CWall::CWall(const CWall& source) {
    CopyFrom(source);
}

CWall::~CWall() {
    ReleaseBuffers();
    m_thumbnail = QImage();
    m_thumbnailWork = QImage();
    // Every tile lives once in the store, whichever lists point at it.
    m_selectedTiles.clear();
    // The list is cleared directly, not through Tiles(), which would make every pending tile just
    // to destroy it.
    m_tileList.clear();
    m_unmadeTiles.reset();
    m_spareTiles.clear();
    m_tileStore.Clear();
    m_sketch.reset();
}

void CWall::Reset() {
    m_recordSet = nullptr;
    m_record = nullptr;
    m_repaintPending = 0;
    m_coordinateMode = CoordinateMode::Number;
    m_buffersStale = 1;
    m_preview = 0;
    m_backgroundBuffer = QImage();
    m_wallBuffer = QImage();
    // The selected drawing objects belong to the layer that is replaced here; keeping them would
    // leave the selection pointing at objects of a layer that is gone.
    m_selectedObjects.clear();
    // After this the wall has a drawing layer, which CopyFrom relies on when it copies into
    // m_sketch without a test. The copy constructor gets its layer here too, through CopyFrom.
    m_sketch = std::make_unique<CSketchArea>();
    m_thumbnailWidth = m_thumbnailHeight = 0;
    m_showGrid = m_modeGrid = 0;
    m_focusTile = nullptr;
    m_gradient = 0;
    m_type = WizardKind::None;
    m_scheme.m_fontSize = 0;
    m_scheme.m_fontName = QStringLiteral("Tahoma");
    m_rows = 1;
    m_columns = 1;
    // Goes through Tiles(), so tiles still pending are made first and then join the spare list.
    DetachAllTiles();
    m_selectedTiles.clear();
    m_background.Clear();
    m_background.SetFolder(m_folder);
    m_extraValue = 0;
}

void CWall::InitFromWizard(WizardKind kind, const CScheme* scheme) {
    Reset();
    m_type = kind;
    ApplyScheme(scheme);
}

// The source must be another wall, because Reset empties this one before anything is read. The
// record pointer is shared, not owned, while the record set stays null as Reset left it.
// Selections start empty, since the source's point at its own tiles and drawing objects.
void CWall::CopyFrom(const CWall& s) {
    Reset();
    m_record = s.m_record;
    m_folder = s.m_folder;
    m_type = s.m_type;
    m_rows = s.m_rows;
    m_columns = s.m_columns;
    DetachAllTiles();
    if (s.m_sketch)
        m_sketch->CopyFrom(*s.m_sketch);
    // Asking the source for its tiles makes any it still holds as records, so copying a wall ends
    // its pending state.
    for (const tile* t : s.Tiles())
        AppendTile(std::make_unique<tile>(*t));
    m_scheme = s.m_scheme;
    m_colour.Assign(s.m_colour);
    m_gradient = s.m_gradient;
    // The picture copy resolves the source's media name in place; it shows the same afterwards.
    m_background.CopyFrom(const_cast<CWall&>(s).m_background);
    m_extraValue = s.m_extraValue;
    m_extraText = s.m_extraText;
    m_selectedTiles.clear();
    m_selectedObjects.clear();
    InvalidateTiles();
    UpdateAllShades();
}

tile* CWall::AddTile(int column, int row, int columnSpan, int rowSpan) {
    tile* t = AppendTile(std::make_unique<tile>(column, row, columnSpan, rowSpan));
    t->ApplyScheme(m_scheme);
    return t;
}

tile* CWall::AppendTile(std::unique_ptr<tile> t) {
    return AppendTile(TileStore::Own(std::move(t)));
}

// The handle must hold a tile made on its own or by this wall's MakeTileInRun; Keep gives null for
// one from another store's block. Pending tiles are made before the append, so the new tile comes
// after them in list order.
tile* CWall::AppendTile(TileStore::Handle t) {
    tile* raw = m_tileStore.Keep(std::move(t));
    Tiles().append(raw);
    return raw;
}

// Records are taken only by a wall whose list is empty and which has none pending; otherwise they
// are dropped and the wall is unchanged. The flag is cleared last, once the count and records are
// in place.
void CWall::SetUnmadeTiles(std::unique_ptr<CUnmadeTiles> tiles) {
    std::lock_guard lock(m_makingTiles);
    if (!tiles || !m_tileList.isEmpty() || !m_tilesMade.load(std::memory_order_relaxed))
        return;
    m_unmadeCount = tiles->Count();
    m_unmadeTiles = std::move(tiles);
    m_tilesMade.store(false, std::memory_order_release);
}

// The lock is held while use runs, so no other thread can make the tiles and free the records
// meanwhile. For the same reason use must not call Tiles() or GetTileCount() on this wall: they
// would take the same non-recursive mutex again.
bool CWall::UseUnmadeTiles(const std::function<void(const CUnmadeTiles&)>& use) const {
    std::lock_guard lock(m_makingTiles);
    if (!m_unmadeTiles)
        return false;
    use(*m_unmadeTiles);
    return true;
}

void CWall::MakeTiles() {
    std::lock_guard lock(m_makingTiles);
    // A thread that waited for the lock while another made the tiles finds them made here and
    // leaves.
    if (m_tilesMade.load(std::memory_order_relaxed))
        return;
    if (m_unmadeTiles) {
        std::vector<TileStore::Handle> made = m_unmadeTiles->Make(m_tileStore);
        m_tileList.reserve(qsizetype(made.size()));
        // Fills m_tileList itself, because Tiles() would come back here and lock the mutex a
        // second time.
        for (TileStore::Handle& t : made)
            m_tileList.append(m_tileStore.Keep(std::move(t)));
        m_unmadeTiles.reset();
    }
    // Set last and with release, so a thread that reads true in Tiles() without the lock also sees
    // the complete list.
    m_tilesMade.store(true, std::memory_order_release);
}

// Answers from the records' count while tiles are pending, without making them. If another thread
// made them in the meantime, the records are gone and the list's size is used.
int CWall::GetTileCount() const {
    if (!m_tilesMade.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_makingTiles);
        if (m_unmadeTiles)
            return m_unmadeCount;
    }
    return int(m_tileList.size());
}

tile* CWall::GetTile(int index) const {
    return (index >= 0 && index < Tiles().size()) ? Tiles()[index] : nullptr;
}

tile* CWall::GetTileAt(int column, int row) const {
    int index = 0;
    return FindTileAt(column, row, index);
}

// Finds the tile covering the cell, spans included: a tile at column 2 with span 3 covers columns
// 2, 3 and 4. Where tiles overlap, the first in list order wins. index is left untouched when
// nothing is found.
tile* CWall::FindTileAt(int column, int row, int& index) const {
    for (int i = 0; i < Tiles().size(); ++i) {
        const tile* t = Tiles()[i];
        if (column >= t->m_column && column < t->m_column + t->m_columnSpan && row >= t->m_row &&
            row < t->m_row + t->m_rowSpan) {
            index = i;
            return Tiles()[i];
        }
    }
    return nullptr;
}

// Matches only a tile's own column and row, so a cell covered merely by its span gives null,
// unlike GetTileAt.
tile* CWall::GetTileAtOrigin(int column, int row) const {
    for (tile* t : Tiles())
        if (t->m_column == column && t->m_row == row)
            return t;
    return nullptr;
}

tile* CWall::FindTileByCode(int code) const {
    for (tile* t : Tiles())
        if (t->m_code == code)
            return t;
    return nullptr;
}

int CWall::GetOptionCount() const {
    int count = 1;
    // The loop does not stop at a match, so list order decides, not the highest code: codes 20
    // then 23 give 4, but 23 then 20 give 1.
    for (const tile* t : Tiles())
        if (t->m_code >= 20 && t->m_code <= 25)
            count = t->m_code - 19;
    return count;
}

tile* CWall::TileFromPoint(int x, int y) const {
    for (tile* t : Tiles())
        if (t->ContainsPoint(x, y))
            return t;
    return nullptr;
}

int CWall::CountNumberedTiles() const {
    return int(std::count_if(Tiles().begin(), Tiles().end(), [](const tile* t) { return t->m_number > 0; }));
}

bool CWall::IsTileInState(const tile* t, int state) {
    switch (state) {
    case 1:
        return t->m_shown && !t->m_marked;
    case 2:
        return t->m_shown && t->m_marked;
    case 3:
        return !t->m_shown;
    default:
        return false;
    }
}

int CWall::CountTilesByState(int state) const {
    return int(std::count_if(Tiles().begin(), Tiles().end(),
                             [state](const tile* t) { return IsTileInState(t, state); }));
}

bool CWall::IsTileSelected(const tile* t) const {
    return m_selectedTiles.contains(const_cast<tile*>(t));
}

void CWall::SelectOnly(tile* t) {
    m_selectedTiles.clear();
    if (t)
        m_selectedTiles.append(t);
}

// Searches forward from the selected tile, wrapping at the end, for an unlocked tile in the given
// state and group (-1 takes any group). Without exactly one selected tile it first selects the
// first tile, and that selection remains even when the search fails.
bool CWall::SelectNextTile(int state, int group) {
    if (state == 0 || Tiles().size() < 2)
        return false;
    if (m_selectedTiles.size() != 1)
        SelectOnly(Tiles().first());
    tile* p = GetSingleSelectedTile();
    if (!p)
        return false;
    int i = std::max(0, int(Tiles().indexOf(p)));
    // With four tiles and p at index 2, the indexes looked at are 3, 0, 1 and then 2, which is p
    // and is passed over. The count of cells bounds the search when nothing matches.
    for (int n = 0; n < m_rows * m_columns; ++n) {
        i = (i + 1) % Tiles().size();
        tile* q = Tiles()[i];
        if (q != p && !q->m_locked && (group == -1 || q->m_group == group) && IsTileInState(q, state)) {
            SelectOnly(q);
            return true;
        }
    }
    return false;
}

// A ring has no tile whose origin lies inside the border; spans are not looked at. Below 3 columns
// or rows there is no inside, so the plain reading order is used.
bool CWall::IsRingLayout() const {
    if (m_columns < 3 || m_rows < 3)
        return false;
    for (const tile* t : Tiles())
        if (t->m_column > 0 && t->m_column < m_columns - 1 && t->m_row > 0 && t->m_row < m_rows - 1)
            return false;
    return true;
}

// With 4 columns and 3 rows, the ring keys run 0 to 3 along the top, 5 and 6 down the right, 12 to
// 14 leftwards along the bottom, and 19 for the left cell of row 1. The tests' order gives each
// corner to the earlier run.
int CWall::SortKey(const tile* t, bool ring) const {
    const int C = m_columns;
    const int R = m_rows;
    if (!ring)
        return t->m_row * C + t->m_column;
    // Clockwise round the border from the top-left corner; each run continues the previous one.
    if (t->m_row == 0)
        return t->m_column;
    if (t->m_column == C - 1)
        return C + t->m_row;
    if (t->m_row == R - 1)
        return 2 * C + R + (C - 1 - t->m_column);
    return 3 * C + 2 * R + (R - 1 - t->m_row);
}

void CWall::SortTiles() {
    const bool ring = IsRingLayout();
    // An exchange sort: tiles with equal keys keep their order.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i + 1 < Tiles().size(); ++i) {
            // The comparison must stay strict: exchanging equal keys would set exchanged on every
            // pass and the loop would never end.
            if (SortKey(Tiles()[i], ring) > SortKey(Tiles()[i + 1], ring)) {
                Tiles().swapItemsAt(i, i + 1);
                exchanged = true;
            }
        }
    }
}

// Makes five random exchanges per tile, so 10 tiles get 50. Only places change: list order and
// spans stay with each tile, and a draw of the same tile twice does nothing.
void CWall::ShuffleTiles() {
    const int n = int(Tiles().size());
    if (n < 2)
        return;
    for (int k = 0; k < 5 * n; ++k) {
        const int a = RandomIndex(n);
        const int b = RandomIndex(n);
        SwapTilePositions(Tiles()[a], Tiles()[b]);
    }
}

void CWall::SwapTilePositions(tile* a, tile* b) {
    if (!a || !b || a == b)
        return;
    std::swap(a->m_column, b->m_column);
    std::swap(a->m_row, b->m_row);
}

void CWall::SwapTileChips(tile* a, tile* b) {
    if (!a || !b || a == b)
        return;
    // Both lists are copied before either is cleared, and each chip then takes the cell of the
    // tile it moves to.
    const QList<CWallChip*> onA = a->m_chips;
    const QList<CWallChip*> onB = b->m_chips;
    a->m_chips.clear();
    b->m_chips.clear();
    for (CWallChip* chip : onB) {
        chip->m_column = a->m_column;
        chip->m_row = a->m_row;
        a->m_chips.append(chip);
    }
    for (CWallChip* chip : onA) {
        chip->m_column = b->m_column;
        chip->m_row = b->m_row;
        b->m_chips.append(chip);
    }
}

void CWall::SetCoordinateMode(CoordinateMode mode) {
    m_coordinateMode = mode;
    if (mode != CoordinateMode::ColumnRow)
        return;
    bool usedRow[kMaxGrid] = {};
    bool usedColumn[kMaxGrid] = {};
    for (const tile* t : Tiles()) {
        if (t->m_row >= 0 && t->m_row < kMaxGrid)
            usedRow[t->m_row] = true;
        if (t->m_column >= 0 && t->m_column < kMaxGrid)
            usedColumn[t->m_column] = true;
    }
    char16_t rowLetter[kMaxGrid];
    char16_t columnLetter[kMaxGrid];
    char16_t rowCounter = u'A';
    char16_t columnCounter = u'A';
    for (int k = 0; k < kMaxGrid; ++k) {
        // The letter is noted before the counter moves, so only used rows and columns use one up:
        // tiles starting in columns 0, 3 and 5 get A, B and C.
        rowLetter[k] = rowCounter;
        if (usedRow[k])
            ++rowCounter;
        columnLetter[k] = columnCounter;
        if (usedColumn[k])
            ++columnCounter;
    }
    // A tile outside the 40 x 40 grid (a damaged file) gets no letter.
    for (tile* t : Tiles()) {
        t->m_columnLetter = (t->m_column >= 0 && t->m_column < kMaxGrid) ? columnLetter[t->m_column] : 0;
        t->m_rowLetter = (t->m_row >= 0 && t->m_row < kMaxGrid) ? rowLetter[t->m_row] : 0;
    }
}

void CWall::DetachAllTiles() {
    // The tiles just taken off go before the earlier spares. Selection and focus are not touched
    // here; their pointers stay valid because the tiles live on.
    m_spareTiles = Tiles() + m_spareTiles;
    Tiles().clear();
}

// Cells are stored column by column, so (2, 3) is entry 2 * 41 + 3 = 85. Indexes 0 to 40 are
// accepted, one beyond the last grid cell.
QList<CWallChip*>* CWall::GetCellChips(int column, int row) {
    if (column < 0 || column >= kCellStride || row < 0 || row >= kCellStride)
        return nullptr;
    if (!m_cells)
        m_cells = std::make_unique<ChipCells>();
    return &(*m_cells)[column * kCellStride + row];
}

void CWall::ApplyScheme(const CScheme* s) {
    if (!s)
        return;
    // With a selection, only the selected tiles are restyled and the page's colour and gradient
    // stay.
    if (!m_selectedTiles.isEmpty()) {
        for (tile* t : m_selectedTiles)
            t->ApplyScheme(*s);
    } else {
        m_colour.SetColorRef(s->m_wallColour);
        m_gradient = s->m_wallGradient;
        for (tile* t : Tiles())
            t->ApplyScheme(*s);
    }
    UpdateBackgroundShades();
    // Kept in both cases, so tiles added later take this scheme even when only a selection was
    // restyled.
    m_scheme = *s;
}

void CWall::UpdateBackgroundShades() {
    ComputeBackgroundShades(m_colour, m_gradient, m_lightShade, m_darkShade);
}

void CWall::UpdateAllShades() {
    UpdateBackgroundShades();
    for (tile* t : Tiles())
        t->UpdateShades();
}

void CWall::SelectTile(tile* t, int toggle) {
    if (!t)
        return;
    if (toggle == 0) {
        // The old tiles are invalidated first, because SelectOnly drops the pointers to them.
        for (tile* old : m_selectedTiles)
            old->Invalidate();
        SelectOnly(t);
    } else if (!m_selectedTiles.removeOne(t)) {
        m_selectedTiles.append(t);
    }
    t->Invalidate();
}

bool CWall::SetBlankGrid(int columns, int rows) {
    if (columns < 1 || columns > kMaxGrid || rows < 1 || rows > kMaxGrid)
        return false;
    DetachAllTiles();
    m_columns = columns;
    m_rows = rows;
    m_type = WizardKind::BlankGrid;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            AddTile(c, r, 1, 1);
    return true;
}

void CWall::DeleteTilesOf(QList<tile*>& list) {
    if (list.isEmpty())
        return;
    // Nothing may keep pointing at a tile that is about to go.
    for (tile* t : list) {
        m_selectedTiles.removeAll(t);
        if (m_focusTile == t)
            m_focusTile = nullptr;
    }
    // The set copies the pointers before the list is emptied, as the list may be the wall's own.
    // It also means a tile listed twice is destroyed once.
    const QSet<const tile*> gone(list.cbegin(), list.cend());
    list.clear();
    m_tileStore.Remove(gone);
}

void CWall::FreeSpareTiles() {
    DeleteTilesOf(m_spareTiles);
}

void CWall::DeleteAllTiles() {
    DeleteTilesOf(Tiles());
}

void CWall::ToggleTileMarkedAt(int column, int row) {
    if (tile* t = GetTileAt(column, row)) {
        t->m_marked = t->m_marked ? 0 : 1;
        t->Invalidate();
    }
}

void CWall::ToggleTileShownAt(int column, int row) {
    if (tile* t = GetTileAt(column, row)) {
        t->m_shown = t->m_shown ? 0 : 1;
        t->Invalidate();
    }
}

bool CWall::ResetToEmpty() {
    // One library serves every wall and is filled on the first call that finds it empty.
    static CSchemeLibrary library;
    if (library.GetSchemeCount() == 0)
        library.BuildSchemes(nullptr);
    return ResetToEmpty(library.GetRandomScheme());
}

bool CWall::ResetToEmpty(const CScheme* drawn) {
    Reset();
    m_columns = 24;
    m_rows = 18;
    m_type = WizardKind::None;
    m_gradient = 0;
    m_colour.SetRGB(255, 255, 255);
    // Copies the scheme without ApplyScheme, so the page stays white instead of taking the
    // scheme's wall colour. The settings below must follow, or the copy would overwrite them.
    if (drawn)
        m_scheme.CopyFrom(*drawn);
    // A free page starts with plain tiles: the plain shape and the automatic font size mode.
    m_scheme.m_shape = 0;
    m_scheme.m_fontSize = 0;
    m_scheme.m_faceEdge = 1;
    m_scheme.m_markedEdge = 1;
    return true;
}
