/*
 * Carries out edits on the tiles listed in the wall's m_selectedTiles, a list shared by reference
 * with the wall and read afresh by each operation. Its order matters: the first tile decides what
 * the toggles write and what the flag getters report, and sorting rearranges the list itself.
 * Small helpers first settle which face of a tile a property belongs to, and the many setters and
 * getters then pass a field or an accessor to shared templates. Two rules pick the face: edges and
 * colours go by the mark alone, while style and text also look at m_sharedStyle.
 */
#include "wall/WallSelection.h"

#include "wall/Tile.h"
#include "wall/TileShapes.h"
#include "wall/Wall.h"
#include "wall/WordList.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// Which side a per-side property is read from or written to.
enum class Side { Current, Other };

// Current and Other are resolved for each tile on its own. In a selection of one marked and one
// unmarked tile, Current means the marked fields of the first and the face fields of the second,
// and Other the reverse. Style sharing plays no part here.
bool UsesMarkedSide(const tile* t, Side side) {
    const bool marked = t->m_marked != 0;
    return side == Side::Current ? marked : !marked;
}

// The shared-style rule: a marked tile that does not share the face's style keeps its own
// alignment, bold, italic, text band and text on the marked face; every other tile on the face.
bool WritesMarkedStyle(const tile* t) {
    return t->m_marked && !t->m_sharedStyle;
}

// Returns a reference into the tile, so the same accessor serves setters and getters. The
// reference is good only as long as the tile lives.
BYTE& EdgeOf(tile* t, Side side) {
    return UsesMarkedSide(t, side) ? t->m_markedEdge : t->m_faceEdge;
}
CColour& FillOf(tile* t, Side side) {
    return UsesMarkedSide(t, side) ? t->m_markedFill : t->m_faceFill;
}
CColour& OutlineOf(tile* t, Side side) {
    return UsesMarkedSide(t, side) ? t->m_markedOutline : t->m_faceOutline;
}
CColour& TextColourOf(tile* t, Side side) {
    return UsesMarkedSide(t, side) ? t->m_markedTextColour : t->m_faceTextColour;
}

// The majority of values 1 .. limit - 1 among the selected tiles; ties go to the lower value and
// 0 is never reported. Values outside the table are not counted.
template <size_t N> int Majority(const QList<tile*>& selection, const std::function<int(tile*)>& value) {
    // Slot 0 is filled like the others but never compared below. Seven tiles with the values 0, 0,
    // 0, 3, 3, 2, 2 give 2: the three zeros are passed over, 2 is reached first with a count of
    // two, and 3 only equals that count.
    std::array<int, N> counts{};
    for (tile* t : selection) {
        const int v = value(t);
        if (v >= 0 && size_t(v) < N)
            ++counts[size_t(v)];
    }
    int best = 0;
    int bestCount = 0;
    for (size_t v = 1; v < N; ++v) {
        // The strict comparison is what gives ties to the lower value; with >= the higher one
        // would win.
        if (counts[v] > bestCount) {
            bestCount = counts[v];
            best = int(v);
        }
    }
    return best;
}

// The first selected tile's value when every other agrees, else the marker.
template <class T>
T CommonValue(const QList<tile*>& selection, const T& marker,
              const std::function<T(const tile*, bool first)>& value) {
    // This test must come before first() below, which needs a list that is not empty.
    if (selection.isEmpty())
        return marker;
    // The flag tells the reader function that this is the first tile, because CommonStyle picks
    // the face for that tile by a different rule than for the rest.
    const T first = value(selection.first(), true);
    for (qsizetype i = 1; i < selection.size(); ++i)
        if (value(selection[i], false) != first)
            return marker;
    return first;
}

// Takes one of the accessors above as a function pointer, so fill, outline and text colour share
// this code. The marker -1 cannot be mistaken for a colour whose top byte is zero.
int CommonColour(const QList<tile*>& selection, CColour& (*of)(tile*, Side), Side side) {
    return CommonValue<int>(selection, -1, [of, side](const tile* t, bool) {
        // The accessor wants a non-const tile because setters use it too; here the result is only
        // read.
        return int(of(const_cast<tile*>(t), side).GetColorRef());
    });
}

int SetColour(const QList<tile*>& selection, CColour& (*of)(tile*, Side), Side side, COLORREF colour) {
    for (tile* t : selection)
        of(t, side).SetColorRef(colour);
    return int(selection.size());
}

// Alignment, bold and italic: the first tile reads its current side regardless of sharing; the
// others follow the shared-style rule.
template <class T> T CommonStyle(const QList<tile*>& selection, T marker, T tile::*face, T tile::*marked) {
    return CommonValue<T>(selection, marker, [face, marked](const tile* t, bool first) {
        const bool useMarked = first ? t->m_marked != 0 : WritesMarkedStyle(t);
        return useMarked ? t->*marked : t->*face;
    });
}

// The face is chosen per tile, so one call may write the marked field of some tiles and the face
// field of others. The first tile gets no special treatment here, unlike in CommonStyle.
template <class T> void WriteStyle(const QList<tile*>& selection, T tile::*face, T tile::*marked, T value) {
    for (tile* t : selection)
        (WritesMarkedStyle(t) ? t->*marked : t->*face) = value;
}

template <class T> int ToggleFlag(const QList<tile*>& selection, T tile::*flag) {
    if (selection.isEmpty())
        return 0;
    // Worked out once before the loop, which overwrites the first tile as well. Flags 1, 0, 0 all
    // become 0, and a second call makes them all 1, so a mixed selection ends up uniform instead
    // of each tile flipping its own flag.
    const T value = selection.first()->*flag ? 0 : 1;
    for (tile* t : selection)
        t->*flag = value;
    return int(selection.size());
}

// Looks at the first tile alone, the same one ToggleFlag decides by, so the reported state is the
// one the next toggle will reverse. A mixed selection is not singled out.
template <class T> int FirstFlag(const QList<tile*>& selection, T tile::*flag) {
    return selection.isEmpty() ? 0 : int(selection.first()->*flag);
}

// A tile's text for sorting: the marked text when the tile is marked (and, by text, when it has
// one), else the face text.
const QString& SortText(const tile* t, bool needsText) {
    // With needsText set, a marked tile whose marked text is empty is sorted by its face text.
    // Without it, as in the number sort, the empty marked text itself is returned.
    if (t->m_marked && (!needsText || !t->m_markedText.isEmpty()))
        return t->m_markedText;
    return t->m_faceText;
}

// Folds only A to Z; other letters keep their code, so accented capitals and small letters stay
// different.
char16_t FoldAsciiCase(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u;
}

// Compares 16-bit code units after folding, not by language rules: "10" comes before "9", "Ab"
// equals "aB", and when one text begins with the other, the shorter comes first ("ab" before
// "abc").
int CompareFolded(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = FoldAsciiCase(a[i]), y = FoldAsciiCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Choosing tiles

int CWallSelectionOps::SelectTile(tile* t, bool toggle) {
    if (!t)
        return 0;
    QList<tile*>& selection = m_wall.m_selectedTiles;
    if (toggle) {
        t->Invalidate();
        // removeOne reports whether the tile was there, so one call both tests and removes. A tile
        // newly added goes to the end, which leaves the first tile, the one toggles go by,
        // unchanged.
        if (!selection.removeOne(t))
            selection.append(t);
    } else {
        for (tile* s : selection)
            s->Invalidate();
        selection.clear();
        selection.append(t);
        t->Invalidate();
    }
    return 1;
}

void CWallSelectionOps::ClearTileSelection() {
    for (tile* t : m_wall.m_selectedTiles)
        t->Invalidate();
    m_wall.m_selectedTiles.clear();
}

void CWallSelectionOps::SelectAllTiles() {
    QList<tile*>& selection = m_wall.m_selectedTiles;
    // Works as a switch: when everything is selected already, the call deselects instead.
    // Comparing sizes is enough because the selection holds tiles of this wall, each at most once;
    // a caller that needs all tiles selected must make sure they are not selected yet.
    if (selection.size() == m_wall.Tiles().size()) {
        selection.clear();
        return;
    }
    selection.clear();
    for (tile* t : m_wall.Tiles()) {
        selection.append(t);
        t->Invalidate();
    }
}

int CWallSelectionOps::IsTileSelected(const tile* t) const {
    return m_wall.m_selectedTiles.contains(const_cast<tile*>(t)) ? 1 : 0;
}

int CWallSelectionOps::IsOneTileSelected() const {
    return m_wall.m_selectedTiles.size() == 1 ? 1 : 0;
}

int CWallSelectionOps::DeleteSelectedTiles() {
    QList<tile*>& tiles = m_wall.Tiles();
    // One flag per tile of the list, however long it is: a fixed table of 1600 would be overrun by
    // a longer list.
    std::vector<char> flags(size_t(tiles.size()), 0);
    bool any = false;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        // Membership is noted for the whole list before the selection is cleared, since it could
        // not be looked up afterwards. Clearing it before tiles leave the wall keeps the selection
        // from naming a removed tile.
        flags[size_t(i)] = m_wall.m_selectedTiles.contains(tiles[i]) ? 1 : 0;
        any = any || flags[size_t(i)];
    }
    m_wall.m_selectedTiles.clear();
    // Runs backwards because takeAt shifts later tiles down by one. With A, B, C, D and B and D
    // selected, D is taken at 3 and then B at 1, and the flags still match the indexes not yet
    // visited.
    for (qsizetype i = tiles.size() - 1; i >= 0; --i) {
        if (!flags[size_t(i)])
            continue;
        // Kept alive: undo records may still point at the tile.
        m_wall.m_spareTiles.append(tiles.takeAt(i));
    }
    return any ? 1 : 0;
}

void CWallSelectionOps::MoveSelection(int dx, int dy) {
    tile* start = m_wall.GetSingleSelectedTile();
    if (!start)
        return;
    int column = start->m_column;
    int row = start->m_row;
    // Walks from the tile's own column and row in steps of dx, dy until it meets another tile or
    // leaves the grid, in which case the selection stays as it was. The bound on the steps also
    // ends the walk when dx and dy are both 0.
    for (int step = 0; step < CWall::kMaxGrid; ++step) {
        column += dx;
        row += dy;
        if (column >= m_wall.m_columns || row >= m_wall.m_rows || column < 0 || row < 0)
            return;
        tile* next = m_wall.GetTileAt(column, row);
        // Cells without a tile are stepped over, and so are cells for which the lookup gives the
        // starting tile again.
        if (next && next != start) {
            SelectTile(next, false);
            return;
        }
    }
}

namespace {

// Control characters type nothing, DEL (Ctrl+Backspace) included.
bool IsTypedCharacter(UINT character) {
    // Enter and Backspace arrive with characters below 32, so they fail this test and are handled
    // by their key code instead. The upper limit is the last Unicode code point.
    return character >= 32 && character != 0x7F && character <= 0x10FFFF;
}

// Both typing methods get their text here, so the check and the edit look at the same face of a
// tile.
QString& TypedText(tile* t) {
    return WritesMarkedStyle(t) ? t->m_markedText : t->m_faceText;
}

// The length of the last whole character of a text: a surrogate pair goes as one.
qsizetype LastCharacterLength(const QString& text) {
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return 2;
    return n > 0 ? 1 : 0;
}

} // namespace

// Repeats the conditions of TypeIntoSelection without changing anything, so it can be asked before
// the edit. The two must be changed together. One tile that would change is enough: Backspace
// gives true if a single selected text is not empty.
bool CWallSelectionOps::TypingChanges(UINT character, UINT keyCode) const {
    for (tile* t : m_wall.m_selectedTiles) {
        const QString& text = TypedText(t);
        if (IsTypedCharacter(character) || (keyCode == 13 && !text.endsWith(QChar(10))) ||
            (keyCode == 8 && !text.isEmpty()))
            return true;
    }
    return false;
}

void CWallSelectionOps::TypeIntoSelection(UINT character, UINT keyCode) {
    for (tile* t : m_wall.m_selectedTiles) {
        QString& text = TypedText(t);
        if (IsTypedCharacter(character)) {
            // A character past the 16-bit range arrives as its code point and is kept whole.
            if (QChar::requiresSurrogates(character)) {
                // The high half must be appended first. Code point 0x1F600 becomes 0xD83D followed
                // by 0xDE00, which LastCharacterLength later recognises as one character.
                text += QChar(QChar::highSurrogate(character));
                text += QChar(QChar::lowSurrogate(character));
            } else {
                text += QChar(char16_t(character));
            }
        } else if (keyCode == 13) {
            // A line feed is added only if the text does not end in one, so pressing Enter
            // repeatedly never leaves a blank line in between.
            if (!text.endsWith(QChar(10)))
                text += QChar(10);
        } else if (keyCode == 8) {
            // For an empty text the length is 0 and nothing is removed.
            text.chop(LastCharacterLength(text));
        }
    }
}

// Checks the selection, or the whole wall when nothing is selected, the same set that
// ReorderSelectedTiles works on. A wall without tiles gives 0, which makes that method stop early.
int CWallSelectionOps::TilesHaveSameSpan() const {
    if (m_wall.Tiles().isEmpty())
        return 0;
    const QList<tile*>& list = m_wall.m_selectedTiles.isEmpty() ? m_wall.Tiles() : m_wall.m_selectedTiles;
    const tile* first = m_wall.m_selectedTiles.isEmpty() ? m_wall.Tiles().first() : list.first();
    for (const tile* t : list)
        if (t->m_columnSpan != first->m_columnSpan || t->m_rowSpan != first->m_rowSpan)
            return 0;
    return 1;
}

bool CWallSelectionOps::CompareTileTexts(const tile* a, const tile* b) {
    const QString& x = SortText(a, true);
    const QString& y = SortText(b, true);
    // Two empty texts must give false both ways round. The sort swaps neighbours for as long as
    // this function says true, so a true answer in both directions would keep it running forever.
    if (x.isEmpty() || y.isEmpty())
        return x.isEmpty() && !y.isEmpty(); // empty texts go last
    return CompareFolded(x, y) > 0;
}

bool CWallSelectionOps::CompareTileNumbers(const tile* a, const tile* b) {
    // Strictly greater, so equal numbers are not swapped and keep their order.
    return StringToDouble(SortText(a, false)) > StringToDouble(SortText(b, false));
}

// Sorts the occupied cells and the tiles separately, then gives the first tile the first cell and
// so on. Only cells already in use are handed out again, so gaps in the wall stay where they are.
// Equal spans are required because a tile of another size could overlap its neighbours in its new
// cell.
void CWallSelectionOps::ReorderSelectedTiles(int order, bool descending, bool byText) {
    if (!TilesHaveSameSpan())
        return;
    // Remembered now because the next step fills the selection. SelectAllTiles is sure to select
    // here and not to clear: the selection is empty, and the span check has ruled out a wall
    // without tiles.
    const bool wholeWall = m_wall.m_selectedTiles.isEmpty();
    if (wholeWall)
        SelectAllTiles();
    QList<tile*>& selection = m_wall.m_selectedTiles;

    struct Cell {
        int column;
        int row;
    };
    std::vector<Cell> cells;
    for (const tile* t : selection)
        cells.push_back({t->m_column, t->m_row});
    const int columns = m_wall.m_columns, rows = m_wall.m_rows;
    auto key = [&](const Cell& c) {
        // Turns a cell into one number in reading order. On a wall of 5 columns and 4 rows, column
        // 2, row 1 gives 1 * 5 + 2 = 7 row by row and 2 * 4 + 1 = 9 column by column.
        return order == 1 ? c.row * columns + c.column : c.column * rows + c.row;
    };
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            // Descending order reverses the cells, not the tiles, which are sorted upwards either
            // way. Tiles with empty texts, being last in the list, therefore land in the first
            // cells when descending.
            const bool outOfOrder =
                descending ? key(cells[i]) < key(cells[i + 1]) : key(cells[i]) > key(cells[i + 1]);
            if (outOfOrder) {
                std::swap(cells[i], cells[i + 1]);
                swapped = true;
            }
        }
    }
    const auto follows = byText ? &CompareTileTexts : &CompareTileNumbers;
    // Swaps neighbours until a pass finds nothing to swap, so tiles that compare equal keep their
    // selection order. This rearranges the wall's own selection list, and a selection made
    // beforehand stays in sorted order, possibly with a different first tile.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < selection.size(); ++i) {
            if (follows(selection[i], selection[i + 1])) {
                selection.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
    // Both lists have one entry per tile, so the indexes match. For "c", "a", "b" in columns 0, 1,
    // 2 of one row, ascending puts "a", "b", "c" in 0, 1, 2; descending has the cells as 2, 1, 0
    // and puts "a" in 2 and "c" in 0.
    for (size_t i = 0; i < cells.size(); ++i) {
        selection[qsizetype(i)]->m_column = cells[i].column;
        selection[qsizetype(i)]->m_row = cells[i].row;
    }
    if (wholeWall)
        ClearTileSelection();
}

// ---------------------------------------------------------------------------------------------
// Properties

int CWallSelectionOps::SetSelectionShape(int shape) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_shape = BYTE(shape);
    return int(m_wall.m_selectedTiles.size());
}

// Counts shapes 1 to 6; a tile with any other value has no vote, so one tile of shape 4 among many
// of shape 0 gives 4.
int CWallSelectionOps::GetSelectionShape() const {
    return Majority<7>(m_wall.m_selectedTiles, [](tile* t) { return int(t->m_shape); });
}

int CWallSelectionOps::SetSelectionBorder(int border) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_border = BYTE(border);
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::GetSelectionBorder() const {
    return Majority<4>(m_wall.m_selectedTiles, [](tile* t) { return int(t->m_border); });
}

// Each tile's mark decides which edge is written, so in a mixed selection some tiles change their
// face edge and others their marked edge.
int CWallSelectionOps::SetSelectionEdge(int edge) {
    for (tile* t : m_wall.m_selectedTiles)
        EdgeOf(t, Side::Current) = BYTE(edge);
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::GetSelectionEdge() const {
    return Majority<4>(m_wall.m_selectedTiles, [](tile* t) { return int(EdgeOf(t, Side::Current)); });
}

int CWallSelectionOps::SetSelectionOtherEdge(int edge) {
    for (tile* t : m_wall.m_selectedTiles)
        EdgeOf(t, Side::Other) = BYTE(edge);
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::GetSelectionOtherEdge() const {
    return Majority<4>(m_wall.m_selectedTiles, [](tile* t) { return int(EdgeOf(t, Side::Other)); });
}

int CWallSelectionOps::SetSelectionFillColour(COLORREF colour) {
    return SetColour(m_wall.m_selectedTiles, FillOf, Side::Current, colour);
}
int CWallSelectionOps::GetSelectionFillColour() const {
    return CommonColour(m_wall.m_selectedTiles, FillOf, Side::Current);
}
// Writes the side not in force: the face fill of a marked tile, the marked fill of an unmarked
// one.
int CWallSelectionOps::SetSelectionOtherFillColour(COLORREF colour) {
    return SetColour(m_wall.m_selectedTiles, FillOf, Side::Other, colour);
}
int CWallSelectionOps::GetSelectionOtherFillColour() const {
    return CommonColour(m_wall.m_selectedTiles, FillOf, Side::Other);
}
int CWallSelectionOps::SetSelectionOutlineColour(COLORREF colour) {
    return SetColour(m_wall.m_selectedTiles, OutlineOf, Side::Current, colour);
}
int CWallSelectionOps::GetSelectionOutlineColour() const {
    return CommonColour(m_wall.m_selectedTiles, OutlineOf, Side::Current);
}
int CWallSelectionOps::SetSelectionOtherOutlineColour(COLORREF colour) {
    return SetColour(m_wall.m_selectedTiles, OutlineOf, Side::Other, colour);
}
int CWallSelectionOps::GetSelectionOtherOutlineColour() const {
    return CommonColour(m_wall.m_selectedTiles, OutlineOf, Side::Other);
}
int CWallSelectionOps::SetSelectionTextColour(COLORREF colour) {
    return SetColour(m_wall.m_selectedTiles, TextColourOf, Side::Current, colour);
}
int CWallSelectionOps::GetSelectionTextColour() const {
    return CommonColour(m_wall.m_selectedTiles, TextColourOf, Side::Current);
}
int CWallSelectionOps::SetSelectionOtherTextColour(COLORREF colour) {
    return SetColour(m_wall.m_selectedTiles, TextColourOf, Side::Other, colour);
}
int CWallSelectionOps::GetSelectionOtherTextColour() const {
    return CommonColour(m_wall.m_selectedTiles, TextColourOf, Side::Other);
}

int CWallSelectionOps::SetSelectionFontName(const QString& name) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_fontName = name;
    return int(m_wall.m_selectedTiles.size());
}

// A tile has one font name for both faces, so neither the mark nor style sharing matters; the same
// holds for the font size.
void CWallSelectionOps::GetSelectionFontName(QString& out) const {
    out = CommonValue<QString>(m_wall.m_selectedTiles, QString(),
                               [](const tile* t, bool) { return t->m_fontName; });
}

int CWallSelectionOps::SetSelectionFontSize(int size) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_fontSize = size;
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::GetSelectionFontSize() const {
    return CommonValue<int>(m_wall.m_selectedTiles, -1,
                            [](const tile* t, bool) { return int(t->m_fontSize); });
}

int CWallSelectionOps::SetSelectionAlign(int align) {
    WriteStyle<BYTE>(m_wall.m_selectedTiles, &tile::m_faceAlign, &tile::m_markedAlign, BYTE(align));
    return int(m_wall.m_selectedTiles.size());
}

// 0 is returned for a mixed selection and also when all tiles agree on 0, so the caller cannot
// tell the two apart.
int CWallSelectionOps::GetSelectionAlign() const {
    return int(CommonStyle<BYTE>(m_wall.m_selectedTiles, 0, &tile::m_faceAlign, &tile::m_markedAlign));
}

int CWallSelectionOps::ToggleSelectionBold() {
    const QList<tile*>& selection = m_wall.m_selectedTiles;
    if (selection.isEmpty())
        return 0;
    const tile* first = selection.first();
    // One value is worked out from the first tile before anything is written, so a mixed selection
    // is given a single value instead of each tile inverting its own.
    const int32_t value = (first->m_marked ? first->m_markedBold : first->m_faceBold) ? 0 : 1;
    WriteStyle<int32_t>(selection, &tile::m_faceBold, &tile::m_markedBold, value);
    return int(selection.size());
}

int CWallSelectionOps::GetSelectionBold() const {
    return CommonStyle<int32_t>(m_wall.m_selectedTiles, 0, &tile::m_faceBold, &tile::m_markedBold);
}

int CWallSelectionOps::ToggleSelectionItalic() {
    const QList<tile*>& selection = m_wall.m_selectedTiles;
    if (selection.isEmpty())
        return 0;
    const tile* first = selection.first();
    const int32_t value = (first->m_marked ? first->m_markedItalic : first->m_faceItalic) ? 0 : 1;
    WriteStyle<int32_t>(selection, &tile::m_faceItalic, &tile::m_markedItalic, value);
    return int(selection.size());
}

int CWallSelectionOps::GetSelectionItalic() const {
    return CommonStyle<int32_t>(m_wall.m_selectedTiles, 0, &tile::m_faceItalic, &tile::m_markedItalic);
}

// Follows the shared-style rule through WriteStyle, unlike edges and colours, which go by the mark
// alone.
int CWallSelectionOps::SetSelectionTextBand(int band) {
    WriteStyle<BYTE>(m_wall.m_selectedTiles, &tile::m_faceTextBand, &tile::m_markedTextBand, BYTE(band));
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::ToggleSelectionLocked() {
    return ToggleFlag(m_wall.m_selectedTiles, &tile::m_locked);
}
int CWallSelectionOps::GetSelectionLocked() const {
    return FirstFlag(m_wall.m_selectedTiles, &tile::m_locked);
}
int CWallSelectionOps::ToggleSelectionSharedStyle() {
    return ToggleFlag(m_wall.m_selectedTiles, &tile::m_sharedStyle);
}
int CWallSelectionOps::GetSelectionSharedStyle() const {
    return FirstFlag(m_wall.m_selectedTiles, &tile::m_sharedStyle);
}
int CWallSelectionOps::ToggleSelectionSharedPicture() {
    return ToggleFlag(m_wall.m_selectedTiles, &tile::m_sharedPicture);
}
int CWallSelectionOps::GetSelectionSharedPicture() const {
    return FirstFlag(m_wall.m_selectedTiles, &tile::m_sharedPicture);
}
int CWallSelectionOps::ToggleSelectionSharedDrawing() {
    return ToggleFlag(m_wall.m_selectedTiles, &tile::m_sharedDrawing);
}
int CWallSelectionOps::GetSelectionSharedDrawing() const {
    return FirstFlag(m_wall.m_selectedTiles, &tile::m_sharedDrawing);
}

int CWallSelectionOps::SetSelectionSound(int event, int number) {
    // The event picks the field once, and the loop then writes through the member pointer. An
    // unknown event returns before the loop, so the pointer is never used while null.
    BYTE tile::*sound = nullptr;
    switch (event) {
    case 0:
        sound = &tile::m_clickSound;
        break;
    case 1:
        sound = &tile::m_markSound;
        break;
    case 2:
        sound = &tile::m_showSound;
        break;
    default:
        return 0;
    }
    for (tile* t : m_wall.m_selectedTiles)
        t->*sound = BYTE(number);
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::SetSelectionCoverImage(CwImage& picture) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_coverPicture.CopyFrom(picture);
    return int(m_wall.m_selectedTiles.size());
}

// Fills the face picture whether or not the tile is marked; the picture setters name their side
// outright instead of taking it from the tile's current state.
int CWallSelectionOps::SetSelectionFaceImage(CwImage& picture) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_facePicture.CopyFrom(picture);
    return int(m_wall.m_selectedTiles.size());
}

int CWallSelectionOps::SetSelectionMarkedImage(CwImage& picture) {
    for (tile* t : m_wall.m_selectedTiles)
        t->m_markedPicture.CopyFrom(picture);
    return int(m_wall.m_selectedTiles.size());
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CWallSelectionOps::DrawSelectedTileMark(QPainter& g, const tile* t, bool fill) const {
    if (!t)
        return;
    const int hgap = t->HorizontalGap();
    const int vgap = t->VerticalGap();
    // The pen is 4 wide and centred on the outline, so insetting by 2 puts its outer edge exactly
    // on the gap. With a width of 100 and a gap of 5, x is 7 and w is 86; the right side lies at
    // 93 and the stroke reaches 95, which is 100 - 5.
    const float x = 2.0f + float(hgap);
    const float y = 2.0f + float(vgap);
    const float w = float(t->m_rect.Width() - 4 - 2 * hgap);
    const float h = float(t->m_rect.Height() - 4 - 2 * vgap);
    const QPen pen(QColor(240, 10, 10, 200), 4.0);
    const QBrush brush(QColor(240, 10, 10, 25));
    // Paired with the restore at the end, so the caller's pen, brush and render hints survive.
    // Every case must leave by break, not by return, or the saved state would stay on the
    // painter's stack.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(x, y, w, h);
    switch (t->m_shape) {
    case 6:
        g.setPen(Qt::NoPen);
        // The interior is painted first without a pen and the outline afterwards without a brush.
        // When fill is false the first pass has neither and draws nothing.
        g.setBrush(fill ? brush : QBrush(Qt::NoBrush));
        g.drawEllipse(r);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(r);
        break;
    case 5: {
        // The corners are the midpoints of the rectangle's sides, going round from the top: with x
        // 7 and w 86 the top one is at 50.
        const QPolygonF diamond{QPointF(x + w / 2, y), QPointF(x + w, y + h / 2), QPointF(x + w / 2, y + h),
                                QPointF(x, y + h / 2)};
        g.setPen(Qt::NoPen);
        g.setBrush(fill ? brush : QBrush(Qt::NoBrush));
        g.drawPolygon(diamond);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        g.drawPolygon(diamond);
        break;
    }
    case 4:
        if (fill)
            FillRoundedRect(g, brush, x, y, w, h, 1.0f, 1.0f);
        DrawRoundedRect(g, pen, int(x), int(y), int(w), int(h));
        break;
    // Shapes without a case of their own, 0 included, get a plain rectangle.
    default:
        if (fill)
            g.fillRect(r, brush);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        g.drawRect(r);
        break;
    }
    g.restore();
}
