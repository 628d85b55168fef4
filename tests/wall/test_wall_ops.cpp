// Wall operations on the tile selection, the grid and the drawing-object selection: choosing,
// typing, deleting, re-ordering, the ribbon's getters, grid edges and margins, wall-wide queries,
// aligning, distributing, rubber bands and the camera picture.

#include "test_sketch_support.h"

#include "platform/Random.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/SketchObject.h"
#include "wall/Wall.h"
#include "wall/WallDrawing.h"
#include "wall/WallGrid.h"
#include "wall/WallSelection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Writes the face text even when none is passed, so a tile added without one starts with an empty
// face whatever AddTile put there.
tile* Add(CWall& wall, int column, int row, int cs = 1, int rs = 1, const QString& face = QString()) {
    tile* t = wall.AddTile(column, row, cs, rs);
    t->m_faceText = face;
    return t;
}

// Makes every cache of the tile valid so that invalidation shows.
void Validate(tile* t) {
    t->m_faceCacheValid = t->m_markedCacheValid = t->m_coverCacheValid = 1;
}

// All three flags must be zero. A tile that lost only one or two of its caches counts as not
// invalid here, so EXPECT_FALSE(IsInvalid(t)) says only that the tile was not fully invalidated.
bool IsInvalid(const tile* t) {
    return t->m_faceCacheValid == 0 && t->m_markedCacheValid == 0 && t->m_coverCacheValid == 0;
}

// ---------------------------------------------------------------------------------------------
// Selection

TEST(WallSelection, SelectToggleClearAndSelectAll) {
    CWall wall;
    wall.m_columns = 4;
    tile* a = Add(wall, 0, 0);
    tile* b = Add(wall, 1, 0);
    CWallSelectionOps ops(wall);
    // A null tile is accepted and reported as 0, with nothing selected.
    EXPECT_EQ(ops.SelectTile(nullptr, false), 0);
    // The flags are set before the selection changes, because otherwise a tile whose caches were
    // never valid would pass the invalidation check below.
    Validate(a);
    Validate(b);
    ops.SelectTile(a, false);
    EXPECT_TRUE(IsInvalid(a));
    ops.SelectTile(b, true);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{a, b}));
    // With the second argument true the call toggles: a is already selected, so it is taken out
    // and b stays.
    ops.SelectTile(a, true);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{b}));
    EXPECT_EQ(ops.IsOneTileSelected(), 1);
    Validate(b);
    // With false the call replaces the selection. The dropped tile b must be invalidated too, or
    // it would keep a cached picture that shows it as selected.
    ops.SelectTile(a, false);
    EXPECT_TRUE(IsInvalid(b));
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{a}));

    // Only a is selected at this point, so the call completes the selection. Only when every tile
    // is already selected does it clear instead.
    ops.SelectAllTiles();
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{a, b}));
    Validate(a);
    ops.SelectAllTiles(); // all were selected: empties without invalidating
    EXPECT_TRUE(wall.m_selectedTiles.isEmpty());
    EXPECT_FALSE(IsInvalid(a));
}

// Steps through what the getters return for an empty, a uniform and a mixed selection. Colour and
// font size use -1 as their marker, alignment, bold and shape use 0, and the font name uses an
// empty string.
TEST(WallSelection, GettersReportMixedSelectionsWithTheirMarkers) {
    CWall wall;
    wall.m_columns = 5;
    tile* t[3] = {Add(wall, 0, 0), Add(wall, 1, 0), Add(wall, 2, 0)};
    CWallSelectionOps ops(wall);
    // Empty selection: every marker.
    EXPECT_EQ(ops.GetSelectionFillColour(), -1);
    EXPECT_EQ(ops.GetSelectionFontSize(), -1);
    EXPECT_EQ(ops.GetSelectionAlign(), 0);
    EXPECT_EQ(ops.GetSelectionBold(), 0);
    EXPECT_EQ(ops.GetSelectionShape(), 0);
    // Starts as a non-empty string so that the check proves the getter writes its marker, not that
    // it leaves the argument alone.
    QString font = "x";
    ops.GetSelectionFontName(font);
    EXPECT_EQ(font, "");

    for (tile* x : t)
        ops.SelectTile(x, true);
    // The first row mixes 1 and 2, so alignment reads as the marker 0. The second row agrees on 2
    // and reads as 2. Unlike shape below, alignment needs agreement and not a majority.
    const int aligns[][3] = {{1, 2, 1}, {2, 2, 2}};
    const int expectedAlign[] = {0, 2};
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i)
            t[i]->m_faceAlign = BYTE(aligns[k][i]);
        EXPECT_EQ(ops.GetSelectionAlign(), expectedAlign[k]);
    }
    t[0]->m_fontName = t[1]->m_fontName = t[2]->m_fontName = "Arial";
    ops.GetSelectionFontName(font);
    EXPECT_EQ(font, "Arial");
    // One tile that differs is enough to turn the shared name back into the empty marker.
    t[2]->m_fontName = "Tahoma";
    ops.GetSelectionFontName(font);
    EXPECT_EQ(font, "");

    // Majorities: ties to the lower value, 0 never reported.
    const struct {
        // In {0, 2, 0} the single 2 wins although two tiles hold 0. In {3, 5, 0} the values 3 and
        // 5 have one tile each, so the lower one, 3, is reported. In {5, 3, 5} the 5 wins by two
        // to one.
        std::vector<int> shapes;
        int expected;
    } shapeCases[] = {{{0, 0, 0}, 0}, {{0, 2, 0}, 2}, {{3, 5, 0}, 3}, {{5, 3, 5}, 5}};
    for (const auto& c : shapeCases) {
        for (int i = 0; i < 3; ++i)
            t[i]->m_shape = BYTE(c.shapes[size_t(i)]);
        EXPECT_EQ(ops.GetSelectionShape(), c.expected);
    }
    // Values outside the counter tables are not counted (and never written past them).
    t[0]->m_shape = 200;
    // Both 200 and 7 fall outside the shape counters, which leaves the single tile with shape 1 to
    // decide the result.
    t[1]->m_shape = 7;
    t[2]->m_shape = 1;
    EXPECT_EQ(ops.GetSelectionShape(), 1);
    // The same rule for borders: 9 and 255 are ignored, so the one tile with border 2 gives the
    // answer.
    t[0]->m_border = 9;
    t[1]->m_border = 255;
    t[2]->m_border = 2;
    EXPECT_EQ(ops.GetSelectionBorder(), 2);
    t[0]->m_faceEdge = 77;
    t[1]->m_faceEdge = t[2]->m_faceEdge = 3;
    EXPECT_EQ(ops.GetSelectionEdge(), 3);
}

// The current side of a marked tile is its marked face and that of an unmarked tile is its plain
// face; the "Other" calls work on the opposite side. One selection can therefore read and write
// different fields in each tile.
TEST(WallSelection, ColourGettersReadEachTilesOwnSide) {
    CWall wall;
    wall.m_columns = 2;
    tile* marked = Add(wall, 0, 0);
    tile* plain = Add(wall, 1, 0);
    marked->m_marked = 1;
    CWallSelectionOps ops(wall);
    ops.SelectTile(marked, true);
    ops.SelectTile(plain, true);
    marked->m_markedFill.SetColorRef(kRed);
    plain->m_faceFill.SetColorRef(kRed);
    // The sides not showing get blue and green, so the first getter can return red only by reading
    // the current sides, and the "Other" getter sees a mixture and returns -1.
    marked->m_faceFill.SetColorRef(kBlue);
    plain->m_markedFill.SetColorRef(RGB(0, 255, 0));
    EXPECT_EQ(ops.GetSelectionFillColour(), int(kRed));
    EXPECT_EQ(ops.GetSelectionOtherFillColour(), -1);
    plain->m_markedFill.SetColorRef(kBlue);
    EXPECT_EQ(ops.GetSelectionOtherFillColour(), int(kBlue));

    // The setters return the number of tiles they changed, here both.
    EXPECT_EQ(ops.SetSelectionTextColour(RGB(1, 2, 3)), 2);
    EXPECT_EQ(marked->m_markedTextColour.GetColorRef(), RGB(1, 2, 3));
    EXPECT_EQ(plain->m_faceTextColour.GetColorRef(), RGB(1, 2, 3));
    EXPECT_EQ(ops.SetSelectionOtherOutlineColour(RGB(4, 5, 6)), 2);
    EXPECT_EQ(marked->m_faceOutline.GetColorRef(), RGB(4, 5, 6));
    EXPECT_EQ(plain->m_markedOutline.GetColorRef(), RGB(4, 5, 6));
    EXPECT_EQ(ops.SetSelectionOtherEdge(2), 2);
    EXPECT_EQ(marked->m_faceEdge, 2);
    EXPECT_EQ(plain->m_markedEdge, 2);
}

// A style change goes to the marked side only if the tile is marked and does not share its style.
// A marked tile with m_sharedStyle set takes the change on its face, as an unmarked tile does.
TEST(WallSelection, StyleSettersFollowTheSharedStyleRule) {
    CWall wall;
    wall.m_columns = 3;
    tile* own = Add(wall, 0, 0);    // marked, own style
    tile* shares = Add(wall, 1, 0); // marked, shares the face's style
    tile* plain = Add(wall, 2, 0);
    own->m_marked = shares->m_marked = 1;
    shares->m_sharedStyle = 1;
    CWallSelectionOps ops(wall);
    for (tile* t : {own, shares, plain})
        ops.SelectTile(t, true);
    EXPECT_EQ(ops.SetSelectionAlign(3), 3);
    EXPECT_EQ(own->m_markedAlign, 3);
    // The side that was not written keeps the 1 it had before the call. The same holds for the
    // marked side of the sharing tile below.
    EXPECT_EQ(own->m_faceAlign, 1);
    EXPECT_EQ(shares->m_faceAlign, 3);
    EXPECT_EQ(shares->m_markedAlign, 1);
    EXPECT_EQ(plain->m_faceAlign, 3);
    // The getter follows the same rule as the setter: it reads the marked side of the first tile
    // and the face of the other two, and finds 3 in each.
    EXPECT_EQ(ops.GetSelectionAlign(), 3);

    // Bold reads the first tile's current side and writes the negation everywhere.
    own->m_markedBold = 1;
    // The first selected tile reads 1 on its marked side, so 0 is written to all three tiles. The
    // result of 3 is the number of tiles written, not the new value.
    EXPECT_EQ(ops.ToggleSelectionBold(), 3);
    EXPECT_EQ(own->m_markedBold, 0);
    EXPECT_EQ(shares->m_faceBold, 0);
    EXPECT_EQ(ops.ToggleSelectionItalic(), 3);
    // Italic was off on the first tile's marked side, so 1 is written to each tile on the side
    // that its style comes from.
    EXPECT_EQ(own->m_markedItalic, 1);
    EXPECT_EQ(shares->m_faceItalic, 1);
    EXPECT_EQ(plain->m_faceItalic, 1);
    EXPECT_EQ(ops.GetSelectionItalic(), 1);

    EXPECT_EQ(ops.ToggleSelectionLocked(), 3);
    EXPECT_EQ(ops.GetSelectionLocked(), 1);
    EXPECT_EQ(plain->m_locked, 1);
    EXPECT_EQ(ops.ToggleSelectionSharedStyle(), 3); // first has 0: all become 1
    EXPECT_EQ(shares->m_sharedStyle, 1);
    EXPECT_EQ(own->m_sharedStyle, 1);

    // The first argument picks which sound is set: 1 reaches m_markSound. The value 3 is refused
    // below, with a result of 0 and m_clickSound left at 0.
    EXPECT_EQ(ops.SetSelectionSound(1, 101), 3);
    EXPECT_EQ(plain->m_markSound, 101);
    EXPECT_EQ(ops.SetSelectionSound(3, 5), 0);
    EXPECT_EQ(plain->m_clickSound, 0);
}

// TypeIntoSelection takes a character and a key code. Enter arrives with character 0 and key 13,
// Backspace with 8 for both, and the text that changes is the one on the side the tile shows.
TEST(WallSelection, TypingEnterAndBackspace) {
    CWall wall;
    wall.m_columns = 2;
    tile* t = Add(wall, 0, 0);
    tile* m = Add(wall, 1, 0, 1, 1, "face");
    m->m_marked = 1;
    CWallSelectionOps ops(wall);
    ops.SelectTile(t, false);
    ops.TypeIntoSelection(0, 13);
    ops.TypeIntoSelection(0, 13);
    // Two Enters leave a single line feed, so a second one straight after the first adds nothing.
    EXPECT_EQ(t->m_faceText, QString(QChar(10)));
    ops.TypeIntoSelection(8, 8);
    // The first Backspace removes the line feed. This one meets an empty text and must leave it
    // empty.
    ops.TypeIntoSelection(8, 8);
    EXPECT_EQ(t->m_faceText, "");
    ops.TypeIntoSelection('A', 13); // a character wins over the key code
    // A character beyond ASCII is appended like any other, even with a key code of 0.
    ops.TypeIntoSelection(0x00E9, 0);
    EXPECT_EQ(t->m_faceText, QStringLiteral("Aé"));
    // A marked tile with its own style takes the typing on its marked face.
    ops.SelectTile(m, false);
    ops.TypeIntoSelection('x', 0);
    EXPECT_EQ(m->m_markedText, "x");
    EXPECT_EQ(m->m_faceText, "face");
}

// The wide tile covers columns 0 and 1, and columns 2 and 3 are empty. Moving right must pass over
// its own second cell and both gaps before it reaches the tile in column 4.
TEST(WallSelection, ArrowKeysSkipToTheNextDifferentTile) {
    CWall wall;
    wall.m_columns = 6;
    wall.m_rows = 2;
    tile* wide = Add(wall, 0, 0, 2, 1);
    tile* next = Add(wall, 4, 0);
    CWallSelectionOps ops(wall);
    ops.SelectTile(wide, false);
    ops.MoveSelection(1, 0);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{next}));
    ops.MoveSelection(1, 0); // nothing more to the right: stays
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{next}));
    // Row 1 exists but holds no tile, so moving down keeps the selection as it is and does not
    // empty it.
    ops.MoveSelection(0, 1);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{next}));
}

TEST(WallSelection, DeletingMovesTilesToTheSpareListInDescendingOrder) {
    CWall wall;
    wall.m_columns = 4;
    tile* a = Add(wall, 0, 0);
    tile* b = Add(wall, 1, 0);
    tile* c = Add(wall, 2, 0);
    CWallSelectionOps ops(wall);
    // With nothing selected the call returns 0 and the wall keeps its three tiles.
    EXPECT_EQ(ops.DeleteSelectedTiles(), 0);
    EXPECT_EQ(wall.GetTileCount(), 3);
    ops.SelectTile(a, true);
    ops.SelectTile(c, true);
    // The result is 1 although two tiles go, so it tells that something was deleted and is not a
    // count.
    EXPECT_EQ(ops.DeleteSelectedTiles(), 1);
    EXPECT_EQ(wall.Tiles(), (QList<tile*>{b}));
    // The tile later in the list goes first: c, then a. Removing from the back leaves the
    // positions of the tiles still to be removed unchanged. Deleted tiles stay alive in the spare
    // list, so their pointers can still be compared.
    EXPECT_EQ(wall.m_spareTiles, (QList<tile*>{c, a}));
    EXPECT_TRUE(wall.m_selectedTiles.isEmpty());
}

// The grid has 40 x 40 = 1600 cells, and the loop adds two tiles more. Numbers 1600 and 1601 wrap
// round to cells (0, 0) and (1, 0), on top of earlier tiles, so the tile count exceeds the cell
// count.
TEST(WallSelection, DeletingBeyondSixteenHundredTilesStaysInBounds) {
    CWall wall;
    wall.m_columns = 40;
    wall.m_rows = 40;
    for (int i = 0; i < 1602; ++i)
        Add(wall, i % 40, (i / 40) % 40);
    tile* last = wall.Tiles().back();
    CWallSelectionOps ops(wall);
    ops.SelectTile(last, false);
    EXPECT_EQ(ops.DeleteSelectedTiles(), 1);
    EXPECT_EQ(wall.GetTileCount(), 1601);
    EXPECT_EQ(wall.m_spareTiles, (QList<tile*>{last}));
}

// The first argument chooses the comparison, 1 by number and 0 by text, and the second asks for
// descending order. Sorting moves tiles between the cells they already occupy.
TEST(WallSelection, ReorderByTextAndByNumber) {
    CWall wall;
    wall.m_columns = 3;
    wall.m_rows = 1;
    tile* t10 = Add(wall, 0, 0, 1, 1, "10");
    tile* t9 = Add(wall, 1, 0, 1, 1, "9");
    tile* tx = Add(wall, 2, 0, 1, 1, "x");
    CWallSelectionOps ops(wall);
    // No tile is selected, so the whole wall is sorted. The text "x" counts as 0, which gives x,
    // 9, 10; a comparison by text would put "10" before "9".
    ops.ReorderSelectedTiles(1, false, false);
    EXPECT_EQ(tx->m_column, 0);
    EXPECT_EQ(t9->m_column, 1);
    EXPECT_EQ(t10->m_column, 2);
    EXPECT_TRUE(wall.m_selectedTiles.isEmpty());
    // Descending reverses the cells, not the comparison.
    ops.ReorderSelectedTiles(1, true, false);
    // The order is still x, 9, 10, but the cells are filled from column 2 down to 0, so x lands
    // last and 10 first.
    EXPECT_EQ(tx->m_column, 2);
    EXPECT_EQ(t10->m_column, 0);

    tx->m_faceText = "";
    t9->m_faceText = "Banana";
    t10->m_faceText = "apple";
    // By text, "apple" comes before "Banana", so case does not decide, and the tile without text
    // goes to the end.
    ops.ReorderSelectedTiles(0, false, true);
    EXPECT_EQ(t10->m_column, 0);
    EXPECT_EQ(t9->m_column, 1);
    EXPECT_EQ(tx->m_column, 2);

    // Tiles of different spans are not reordered at all.
    wall.m_columns = 5;
    tile* wide = Add(wall, 3, 0, 2, 1, "0");
    ops.ReorderSelectedTiles(1, false, false);
    EXPECT_EQ(wide->m_column, 3);
    EXPECT_EQ(t10->m_column, 0);
}

TEST(WallSelection, SelectionMarkIsDrawnInTheTilesOwnCoordinates) {
    CWall wall;
    tile* t = Add(wall, 0, 0);
    t->m_rect = CRect(0, 0, 60, 40);
    t->m_shape = 1;
    QImage canvas = WhiteCanvas(60, 40);
    {
        // The inner block ends the painter before the canvas is read back.
        QPainter g(&canvas);
        CWallSelectionOps(wall).DrawSelectedTileMark(g, t, true);
    }
    // The point (30, 2) lies at the middle of the top edge of the 60 x 40 tile, where the strong
    // red outline must show.
    const QColor edge = PixelAt(canvas, 30, 2);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 120);
    // The centre has only a light tint: red is above green, yet green stays above 200, so the tile
    // underneath remains visible.
    const QColor inside = PixelAt(canvas, 30, 20);
    EXPECT_GT(inside.red(), inside.green()); // the faint fill
    EXPECT_GT(inside.green(), 200);
}

// ---------------------------------------------------------------------------------------------
// Grid

TEST(WallGrid, EdgesAppendAndRemove) {
    CWall wall;
    CWallGridOps grid(wall);
    // The last remaining column cannot be removed from either end, even on a wall with no tiles.
    // The same goes for the last row below.
    wall.m_columns = 1;
    wall.m_rows = 5;
    EXPECT_EQ(grid.RemoveFirstColumn(), 0);
    EXPECT_EQ(grid.RemoveLastColumn(), 0);
    wall.m_columns = 5;
    wall.m_rows = 1;
    EXPECT_EQ(grid.RemoveFirstRow(), 0);
    EXPECT_EQ(grid.RemoveLastRow(), 0);

    wall.m_columns = 6;
    wall.m_rows = 4;
    // Covers columns 1 and 2 and rows 1 and 2, which leaves one free column on the left and one
    // free row at each end.
    tile* t = Add(wall, 1, 1, 2, 2);
    EXPECT_EQ(grid.RemoveFirstColumn(), 1);
    EXPECT_EQ(wall.m_columns, 5);
    // Removing column 0 moves the tile left by one. It now touches the edge, so a second removal
    // is refused.
    EXPECT_EQ(t->m_column, 0);
    EXPECT_EQ(grid.CanRemoveFirstColumn(), 0);
    EXPECT_EQ(grid.RemoveLastRow(), 1); // the tile ends in row 2 of 4
    EXPECT_EQ(grid.CanRemoveLastRow(), 0);

    CWallSelectionOps(wall).SelectTile(t, false);
    // Inserting in front moves the tile from row 1 to row 2 and also drops the selection, which is
    // why a tile was selected first.
    EXPECT_EQ(grid.InsertFirstRow(), 1);
    EXPECT_EQ(t->m_row, 2);
    EXPECT_TRUE(wall.m_selectedTiles.isEmpty());

    // One column below the limit: a single append reaches 40, and after that both ends refuse to
    // grow and leave the count alone.
    wall.m_columns = 39;
    EXPECT_EQ(grid.AppendColumn(), 1);
    EXPECT_EQ(wall.m_columns, 40);
    EXPECT_EQ(grid.AppendColumn(), 0);
    EXPECT_EQ(grid.InsertFirstColumn(), 0);
    EXPECT_EQ(wall.m_columns, 40);
}

// AddMargin takes the margin wanted on the tightest side, not an amount to add. It compares this
// with GetFreeMargin and changes the grid by twice the difference, so the same call can grow,
// shrink or do nothing.
TEST(WallGrid, MarginsAndTrimming) {
    CWall wall;
    CWallGridOps grid(wall);
    wall.m_columns = 10;
    wall.m_rows = 10;
    // With no tiles there is no margin to measure, and -1 stands for that.
    EXPECT_EQ(grid.GetFreeMargin(), -1);
    CRect bounds;
    grid.GetTileBounds(bounds);
    // With no tiles the bounds come back inverted, left and top at 40 and right and bottom at 0,
    // so a caller must not treat them as a real area.
    EXPECT_EQ(bounds, CRect(40, 40, 0, 0));
    grid.AddMargin(2); // empty: 2 x (2 + 5 - 5)
    EXPECT_EQ(wall.m_columns, 14);
    EXPECT_EQ(wall.m_rows, 14);

    wall.m_columns = 10;
    wall.m_rows = 10;
    Add(wall, 2, 1, 6, 8); // columns 2..7, rows 1..8: margin 1
    EXPECT_EQ(grid.GetFreeMargin(), 1);
    // The margin is already 1, so neither the grid nor the tile changes.
    grid.AddMargin(1);
    EXPECT_EQ(wall.m_columns, 10);
    EXPECT_EQ(wall.Tiles()[0]->m_column, 2);
    grid.AddMargin(3); // d = 2: grows by 4 and shifts by 2
    EXPECT_EQ(wall.m_columns, 14);
    EXPECT_EQ(wall.m_rows, 14);
    EXPECT_EQ(wall.Tiles()[0]->m_column, 4);
    EXPECT_EQ(wall.Tiles()[0]->m_row, 3);
    EXPECT_EQ(grid.GetFreeMargin(), 3);
    // Going from 3 to 0 takes three cells off each side, so the tile moves from column 4, row 3 to
    // column 1, row 0.
    grid.AddMargin(0); // shrinks
    EXPECT_EQ(grid.GetFreeMargin(), 0);

    wall.m_columns = 39;
    wall.m_rows = 20;
    // The margin is 0 here, so a margin of 1 would need 39 + 2 = 41 columns. That is over the
    // limit, and the grid stays as it was.
    grid.AddMargin(1);
    EXPECT_EQ(wall.m_columns, 39);

    // GrowGrid stops one short of what AppendColumn allows: 39 + 1 = 40 is refused here, while
    // AppendColumn reaches 40.
    EXPECT_FALSE(grid.GrowGrid(1, 0)); // 40 is refused
    // Taking away 39 of 39 columns would leave an empty grid, so this is refused as well.
    EXPECT_FALSE(grid.GrowGrid(-39, 0));

    wall.m_columns = 12;
    wall.m_rows = 12;
    ASSERT_EQ(grid.CanTrimToTiles(), 1);
    // The tile spans 6 x 8 cells, so the 12 x 12 grid shrinks to exactly that and the tile moves
    // to the origin. A second call finds nothing to cut and returns 0.
    EXPECT_EQ(grid.TrimToTiles(), 1);
    EXPECT_EQ(wall.m_columns, 6);
    EXPECT_EQ(wall.m_rows, 8);
    EXPECT_EQ(wall.Tiles()[0]->m_column, 0);
    EXPECT_EQ(grid.TrimToTiles(), 0);
}

// The layer keeps its size of 100 while the number of columns changes, so its objects must be
// scaled or moved to stay over the same cells.
TEST(WallGrid, GrowingScalesAndShiftingMovesTheWallsDrawing) {
    CWall wall;
    CWallGridOps grid(wall);
    wall.m_columns = 10;
    wall.m_rows = 10;
    wall.m_sketch->SetRect(CRect(0, 0, 100, 100));
    auto box = std::make_unique<CSketchRect>(wall.m_sketch.get(), 10, 10);
    box->Resize(20, 20);
    // The layer takes over the object, and the returned pointer is used from here on because box
    // is empty after the move.
    CSketchObject* obj = wall.m_sketch->AddObject(std::move(box));
    ASSERT_TRUE(grid.GrowGrid(10, 0));
    // Going from 10 to 20 columns halves the width of a cell, so x goes from 10 to 5. The rows did
    // not change, so y stays at 10.
    EXPECT_FLOAT_EQ(obj->m_points[0].X, 5.0f);
    EXPECT_FLOAT_EQ(obj->m_points[0].Y, 10.0f);
    grid.ShiftTiles(2, 0); // two of twenty columns: a tenth of the layer
    EXPECT_FLOAT_EQ(obj->m_points[0].X, 15.0f);
}

TEST(WallGrid, QueriesNumbersSoundsAndPairs) {
    CWall wall;
    CWallGridOps grid(wall);
    wall.m_columns = 4;
    wall.m_rows = 1;
    tile* a = Add(wall, 0, 0);
    tile* b = Add(wall, 1, 0);
    a->m_marked = 1;
    b->m_locked = 1;
    // Tile a is marked and tile b is locked, so neither counts as open.
    EXPECT_EQ(grid.HasOpenTile(), 0);
    EXPECT_EQ(grid.HasMarkedUnlockedTile(), 1);
    EXPECT_EQ(grid.HasShownUnlockedTile(), 1);
    EXPECT_FALSE(grid.HasHiddenSideText());
    a->m_faceText = "under"; // the face of a shown marked tile is what unmarking reveals
    EXPECT_TRUE(grid.HasHiddenSideText());

    b->m_showSound = 7;
    EXPECT_TRUE(grid.HasSound(7));
    // Returns how many sounds were replaced; only b used sound 7.
    EXPECT_EQ(grid.ReplaceSound(7, 103), 1);
    EXPECT_FALSE(grid.HasSound(7));
    EXPECT_EQ(b->m_showSound, 103);

    // Numbering: only tile a numbered, then excluded: all read 0.
    b->m_noNumber = 1;
    grid.ToggleTileNumber(0, 0); // a excluded
    EXPECT_EQ(a->m_number, 0);
    EXPECT_EQ(b->m_number, 0);
    grid.ToggleTileNumber(1, 0); // b included again
    // Tile a is still excluded, so b is the first tile counted and gets 1, although it stands in
    // the second column.
    EXPECT_EQ(b->m_number, 1);

    tile* x = nullptr;
    tile* y = nullptr;
    // Locked tiles do not qualify, and b is locked, which leaves only a. On failure the two
    // pointers are left null.
    EXPECT_EQ(grid.FindRandomPairSameSpan(x, y, -1), 0); // one unlocked tile
    EXPECT_EQ(x, nullptr);
    Add(wall, 2, 0, 2, 1); // a different size
    EXPECT_EQ(grid.FindRandomPairSameSpan(x, y, -1), 0);
    // Has the same 1 x 1 span as a and so completes a pair. It overlaps the wide tile, which does
    // not matter to the search.
    tile* c = Add(wall, 3, 0);
    // The seed makes the draw repeatable. The check still accepts both orders, since only the pair
    // itself is part of the rule.
    CrtSrand(1);
    ASSERT_EQ(grid.FindRandomPairSameSpan(x, y, -1), 1);
    EXPECT_TRUE((x == a && y == c) || (x == c && y == a));
}

// ---------------------------------------------------------------------------------------------
// Drawing objects

class WallDrawingTest : public ::testing::Test {
protected:
    // The expected positions in the tests below follow from this layer size of 400 x 120, so
    // changing it means working them out again.
    void SetUp() override {
        wall.m_columns = 4;
        wall.m_rows = 4;
        wall.m_sketch->SetRect(CRect(0, 0, 400, 120));
    }
    // Resize takes the opposite corner and not a size, hence x + w and y + h. The layer owns the
    // box, and the returned pointer is valid only while the layer keeps it.
    CSketchRect* Box(CSketchArea* layer, float x, float y, float w, float h) {
        auto box = std::make_unique<CSketchRect>(layer, x, y);
        box->Resize(x + w, y + h);
        return static_cast<CSketchRect*>(layer->AddObject(std::move(box)));
    }

    // Members are built in this order and destroyed in reverse: the host outlives the wall, and
    // the wall exists before ops is bound to it.
    TestSketchHost hosts;
    CWall wall;
    CWallDrawingOps ops{wall};
};

TEST_F(WallDrawingTest, SelectionTogglesAndLayers) {
    CSketchArea* layer = wall.m_sketch.get();
    CSketchRect* a = Box(layer, 10, 10, 10, 10);
    CSketchRect* b = Box(layer, 30, 10, 10, 10);
    ops.SelectSketchObject(a, false);
    ops.SelectSketchObject(b, true);
    EXPECT_EQ(ops.CanGroupSelectedSketches(), 1);
    // Selecting a again with true takes it out, just as for tiles.
    ops.SelectSketchObject(a, true);
    EXPECT_EQ(wall.m_selectedObjects, (QList<CSketchObject*>{b}));
    ops.SelectSketchObject(a, false);
    EXPECT_EQ(wall.m_selectedObjects, (QList<CSketchObject*>{a}));

    // Objects in different layers: no aligning, no handles.
    tile* t = Add(wall, 0, 0);
    t->GetFaceLayer()->SetRect(CRect(0, 0, 100, 30));
    CSketchRect* inTile = Box(t->GetFaceLayer(), 50, 10, 10, 10);
    ops.SelectSketchObject(inTile, true);
    EXPECT_EQ(ops.SelectedSketchesShareLayer(), 0);
    ops.AlignSketchTops();
    EXPECT_FLOAT_EQ(inTile->GetTop(), 10.0f);
    // The point lies inside a, which would count as a hit if the selected objects shared one
    // layer.
    EXPECT_EQ(ops.HitTestSelectionHandles(15, 15), 0);
    ops.DistributeSketchesVertically();
    EXPECT_FLOAT_EQ(a->GetTop(), 10.0f);

    // Deleting takes the objects off their layers and invalidates the tile that shows one.
    Validate(t);
    ops.DeleteSelectedSketchObjects();
    EXPECT_TRUE(wall.m_selectedObjects.isEmpty());
    // Only a was selected on the wall's layer, so b is still there. The tile's layer loses its one
    // object.
    EXPECT_EQ(layer->GetObjectCount(), 1);
    EXPECT_EQ(t->GetFaceLayer()->GetObjectCount(), 0);
    EXPECT_TRUE(IsInvalid(t));
}

TEST_F(WallDrawingTest, DistributeAndAlignNumbers) {
    CSketchArea* layer = wall.m_sketch.get();
    CSketchRect* tall = Box(layer, 10, 80, 10, 30);
    CSketchRect* small = Box(layer, 30, 0, 10, 10);
    CSketchRect* mid = Box(layer, 50, 40, 10, 20);
    for (CSketchObject* o : {(CSketchObject*)tall, (CSketchObject*)small, (CSketchObject*)mid})
        ops.SelectSketchObject(o, true);
    // The free height 120 - 60 = 60 is split into four equal gaps of 15. The tops are then 15, 15
    // + 10 + 15 = 40 and 40 + 20 + 15 = 75.
    ops.DistributeSketchesVertically(); // heights 10, 20, 30 in 120: tops 15, 40, 75
    EXPECT_FLOAT_EQ(small->GetTop(), 15.0f);
    EXPECT_FLOAT_EQ(mid->GetTop(), 40.0f);
    EXPECT_FLOAT_EQ(tall->GetTop(), 75.0f);
    // Distributing also sorts the selection by position, so code that relies on the order of
    // choosing must not run after it.
    EXPECT_EQ(wall.m_selectedObjects, (QList<CSketchObject*>{small, mid, tall}));

    // The free width 400 - 30 = 370 gives four gaps of 92.5, and each next box starts 10 + 92.5
    // further right.
    ops.DistributeSketchesHorizontally();     // widths 30 in 400: gaps 92.5
    EXPECT_FLOAT_EQ(tall->m_bounds.X, 92.5f); // by their middles: tall, small, mid
    EXPECT_FLOAT_EQ(small->m_bounds.X, 195.0f);
    EXPECT_FLOAT_EQ(mid->m_bounds.X, 297.5f);

    // The common top is the smallest one, 15, held by small.
    ops.AlignSketchTops();
    EXPECT_FLOAT_EQ(tall->GetTop(), 15.0f);
    EXPECT_FLOAT_EQ(mid->GetTop(), 15.0f);
    // The tops are all 15, so the lowest bottom is that of tall, 15 + 30 = 45, and the others move
    // down to it.
    ops.AlignSketchBottoms();
    EXPECT_FLOAT_EQ(small->GetBottom(), 45.0f);
    ops.AlignSketchLefts();
    EXPECT_FLOAT_EQ(tall->m_bounds.X, 92.5f);
    ops.AlignSketchRights();
    // The lefts were aligned at 92.5 and every box is 10 wide, so the common right edge is 102.5.
    EXPECT_FLOAT_EQ(mid->m_bounds.X + mid->m_bounds.Width, 102.5f);
}

TEST_F(WallDrawingTest, StyleValuesWithAndWithoutASelection) {
    // With nothing selected the getters fall back to fixed values: width 1, no fill as -1, opaque
    // and dash style 0.
    EXPECT_FLOAT_EQ(ops.GetSketchLineWidth(), 1.0f);
    EXPECT_EQ(ops.GetSketchFillColour(), -1);
    EXPECT_EQ(ops.GetSketchTransparency(), 0);
    EXPECT_EQ(ops.GetSketchDashStyle(), 0);
    CSketchRect* box = Box(wall.m_sketch.get(), 10, 10, 20, 20);
    box->SetLineWidth(5.0f);
    box->SetFillColour(int(kBlue));
    box->SetTransparency(55);
    box->SetDashStyle(2);
    ops.SelectSketchObject(box, false);
    EXPECT_FLOAT_EQ(ops.GetSketchLineWidth(), 5.0f);
    EXPECT_EQ(ops.GetSketchFillColour(), int(kBlue));
    EXPECT_EQ(ops.GetSketchTransparency(), 55);
    EXPECT_EQ(ops.GetSketchDashStyle(), 2);
}

// If the band holds a whole tile, only tiles are chosen and the object selection stays. If it
// holds only objects, they replace both selections. If it holds neither, the objects are cleared
// and the tiles stay.
TEST_F(WallDrawingTest, RubberBandPrefersWholeTiles) {
    tile* t = Add(wall, 0, 0);
    t->m_rect = CRect(0, 0, 50, 50);
    t->GetFaceLayer()->SetRect(t->m_rect);
    CSketchRect* free = Box(wall.m_sketch.get(), 60, 10, 20, 20);
    CSketchRect* other = Box(wall.m_sketch.get(), 200, 10, 20, 20);
    ops.SelectSketchObject(other, false);

    ops.SelectInRect(CRect(0, 0, 100, 60)); // holds the tile and an object
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{t}));
    // The free object lies inside the band too, yet it is not chosen, and the earlier choice of
    // other is untouched.
    EXPECT_EQ(wall.m_selectedObjects, (QList<CSketchObject*>{other}));
    // The bottom-right corner on the band's edge is outside.
    ops.SelectInRect(CRect(0, 0, 50, 60));
    // The band ends at x = 50, exactly on the tile's right edge, so the tile does not count as
    // held and the band is treated as empty.
    EXPECT_TRUE(wall.m_selectedObjects.isEmpty());
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{t}));
    ops.SelectInRect(CRect(55, 5, 100, 40)); // only the free object
    EXPECT_EQ(wall.m_selectedObjects, (QList<CSketchObject*>{free}));
    EXPECT_TRUE(wall.m_selectedTiles.isEmpty());

    CWallSelectionOps(wall).SelectTile(t, false);
    ops.SelectInRect(CRect(300, 100, 310, 110)); // nothing at all
    EXPECT_TRUE(wall.m_selectedObjects.isEmpty());
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{t}));
}

TEST_F(WallDrawingTest, HandlesAndEditsReachEverySelectedObject) {
    CSketchArea* layer = wall.m_sketch.get();
    CSketchRect* a = Box(layer, 10, 10, 100, 50);
    CSketchRect* b = Box(layer, 200, 10, 50, 50);
    ops.SelectSketchObject(a, false);
    QImage canvas = WhiteCanvas(400, 120);
    QPainter g(&canvas);
    EXPECT_EQ(ops.DrawSketchSelectionFrames(&g, layer), 1);
    // The point is the middle of a's right edge, at x = 10 + 100 and y = 10 + 25, and 7 is the
    // handle there.
    EXPECT_EQ(ops.HitTestSelectionHandles(110, 35), 7);
    ops.SelectSketchObject(b, true);
    // With two objects selected the resize handles are gone. A point on the right edge gives 0,
    // and a point inside gives 10, the code for moving.
    EXPECT_EQ(ops.HitTestSelectionHandles(110, 35), 0);
    EXPECT_EQ(ops.HitTestSelectionHandles(105, 35), 10);
    // Each object must be told where the drag starts, because the edit below moves it by the
    // distance from that point: (60, 40) - (50, 30) = (10, 10).
    for (CSketchObject* o : wall.m_selectedObjects)
        o->BeginDrag(50, 30);
    EXPECT_EQ(ops.MouseEditSelection(10, 60, 40), 1);
    EXPECT_FLOAT_EQ(a->m_bounds.X, 20.0f);
    EXPECT_FLOAT_EQ(b->m_bounds.Y, 20.0f);
    // Handle 0 means that nothing was hit, so no object is edited and the result is 0.
    EXPECT_EQ(ops.MouseEditSelection(0, 60, 40), 0);
}

TEST_F(WallDrawingTest, GroupingReplacesTheSelectionByTheGroup) {
    CSketchArea* layer = wall.m_sketch.get();
    CSketchRect* a = Box(layer, 10, 10, 10, 10);
    CSketchRect* b = Box(layer, 30, 10, 10, 10);
    ops.SelectSketchObject(a, false);
    // A group needs at least two objects.
    EXPECT_EQ(ops.IsSelectionGroupable(), 0);
    ops.SelectSketchObject(b, true);
    EXPECT_EQ(ops.IsSelectionGroupable(), 1);
    ops.GroupSelectedSketches();
    ASSERT_EQ(wall.m_selectedObjects.size(), 1);
    EXPECT_TRUE(wall.m_selectedObjects.first()->IsGroup());
    // The layer counts the group as one object, since its members have moved into it.
    EXPECT_EQ(layer->GetObjectCount(), 1);
    // Ungrouping through the wall selects the members again.
    layer->Ungroup(static_cast<CSketchGroup*>(wall.m_selectedObjects.first()), &ops);
    // The same pointers come back, so grouping keeps the member objects themselves and does not
    // copy them.
    EXPECT_EQ(wall.m_selectedObjects, (QList<CSketchObject*>{a, b}));
}

TEST_F(WallDrawingTest, CameraPictureIsSavedNumberedAndPlaced) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file name is appended directly to this string, so it must end with a slash.
    wall.m_folder = folder.path() + '/';
    CRect grabbed;
    // The grabber stands in for the real screen. It is static and refers to a local variable, so
    // it has to be reset before the test ends.
    CWallDrawingOps::SetScreenGrabber([&grabbed](const CRect& r) {
        grabbed = r;
        QImage img(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(200, 30, 30));
        return img;
    });
    // Too small after shrinking by 2 on each side.
    EXPECT_EQ(ops.CaptureCameraPicture(CRect(100, 100, 106, 140), CRect(0, 0, 800, 240)), nullptr);

    // Reversed corners are normalised. Wall 800 x 240 on screen, layer 400 x 120.
    CSketchImage* pic = ops.CaptureCameraPicture(CRect(502, 162, 98, 58), CRect(0, 0, 800, 240));
    ASSERT_NE(pic, nullptr);
    // The counter is shared by all instances, so the test reads its value and does not assume a
    // starting number.
    const int n = CWallDrawingOps::CameraCounter();
    // The corners are sorted to (98, 58, 502, 162) and then moved in by 2 on each side.
    EXPECT_EQ(grabbed, CRect(100, 60, 500, 160));
    EXPECT_EQ(pic->GetImage()->GetFileName(), wall.m_folder + "camera" + QString::number(n) + ".jpg");
    EXPECT_TRUE(QFile::exists(pic->GetImage()->GetFileName()));
    // Screen to layer is 400 / 800 = 120 / 240 = 0.5, so the grabbed left of 100 becomes 50, and
    // the size 400 x 100 becomes 200 x 50.
    EXPECT_FLOAT_EQ(pic->m_bounds.X, 50.0f);
    EXPECT_FLOAT_EQ(pic->m_bounds.Y, 30.0f);
    EXPECT_FLOAT_EQ(pic->m_bounds.Width, 200.0f);
    EXPECT_FLOAT_EQ(pic->m_bounds.Height, 50.0f);
    EXPECT_EQ(wall.m_sketch->GetObjectCount(), 1);
    // The picture is added to the layer but not selected.
    EXPECT_TRUE(wall.m_selectedObjects.isEmpty());

    CSketchImage* second = ops.CaptureCameraPicture(CRect(10, 10, 50, 50), CRect(0, 0, 800, 240));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImage()->GetFileName(), wall.m_folder + "camera" + QString::number(n + 1) + ".jpg");

    // A picture that cannot be written is not placed.
    wall.m_folder = folder.path() + "/missing/folder/";
    EXPECT_EQ(ops.CaptureCameraPicture(CRect(10, 10, 50, 50), CRect(0, 0, 800, 240)), nullptr);
    // Still the two pictures from before, so the failed save left nothing behind on the layer.
    EXPECT_EQ(wall.m_sketch->GetObjectCount(), 2);
    CWallDrawingOps::SetScreenGrabber(nullptr);
}

} // namespace
