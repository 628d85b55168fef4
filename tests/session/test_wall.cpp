// The wall: life cycle, tile lookup, orderings, coordinate letters, schemes and text exports.

#include "platform/Random.h"
#include "session/Chip.h"
#include "wall/Scheme.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

namespace {

// Tiles in list order as "column,row" pairs.
QStringList Places(const CWall& wall) {
    // The order of the result is the order of the wall's own tile list, so comparing it against
    // expected pairs checks what a sort or shuffle did to that list.
    QStringList places;
    for (const tile* t : wall.Tiles())
        places << QStringLiteral("%1,%2").arg(t->m_column).arg(t->m_row);
    return places;
}

// Makes a one-cell tile that is owned by the wall. The wall's column and row counts are left
// alone, so a test can place tiles outside the grid, such as (2, 3) on a wall that is still 1 x 1.
tile* Add(CWall& wall, int column, int row, const QString& face = QString(), int code = 0) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_faceText = face;
    t->m_code = code;
    return t;
}

} // namespace

TEST(Wall, NewWallIsAnEmptyFreeOneByOne) {
    CWall wall(QStringLiteral("/media"));
    EXPECT_EQ(wall.m_folder, "/media");
    EXPECT_EQ(wall.m_columns, 1);
    EXPECT_EQ(wall.m_rows, 1);
    EXPECT_EQ(wall.m_type, WizardKind::None);
    EXPECT_EQ(wall.GetTileCount(), 0);
    // The drawing layer exists from construction on, empty but not null, so tests can add objects
    // to it at once.
    ASSERT_NE(wall.m_sketch, nullptr);
    EXPECT_FALSE(wall.m_sketch->HasObjects());
    EXPECT_EQ(wall.m_scheme.m_fontName, "Tahoma");
    EXPECT_EQ(wall.m_scheme.m_fontSize, 0);
    EXPECT_EQ(wall.m_buffersStale, 1);
    // The folder passed to the constructor reaches the background as well as the wall itself.
    EXPECT_EQ(wall.m_background.GetFolder(), "/media");
}

TEST(Wall, ResetKeepsOldTilesAliveAndTheDestructorDeletesEachOnce) {
    auto wall = std::make_unique<CWall>();
    wall->m_columns = 4;
    wall->m_rows = 3;
    wall->m_type = WizardKind::Columns;
    wall->m_extraValue = 9;
    wall->m_coordinateMode = CoordinateMode::ColumnRow;
    tile* a = Add(*wall, 0, 0, "a");
    tile* b = Add(*wall, 1, 0, "b");
    wall->m_selectedTiles = {a};
    wall->m_focusTile = b;
    // The sketch takes ownership through the unique_ptr. What comes back is a plain pointer, valid
    // only as long as that sketch lives.
    CSketchObject* drawn = wall->m_sketch->AddObject(std::make_unique<CSketchRect>(nullptr, 1.0f, 1.0f));
    wall->m_selectedObjects = {drawn};

    wall->Reset();
    EXPECT_EQ(wall->GetTileCount(), 0);
    // Reset moves the tiles to the spare list in their old order instead of deleting them, so
    // pointers held elsewhere still point at live tiles.
    EXPECT_EQ(wall->m_spareTiles, (QList<tile*>{a, b}));
    EXPECT_EQ(a->m_faceText, "a"); // still alive
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    // The drawing layer is new: a selection pointing into the old one would dangle.
    EXPECT_TRUE(wall->m_selectedObjects.isEmpty());
    EXPECT_FALSE(wall->m_sketch->HasObjects());
    EXPECT_EQ(wall->m_focusTile, nullptr);
    EXPECT_EQ(wall->m_columns, 1);
    EXPECT_EQ(wall->m_type, WizardKind::None);
    EXPECT_EQ(wall->m_extraValue, 0);
    EXPECT_EQ(wall->m_coordinateMode, CoordinateMode::Number);

    // A tile standing in both lists is still deleted only once.
    wall->Tiles().append(a);
    // The spare list already holds a and b. This second Reset appends without looking for
    // duplicates, which makes it a, b, a.
    wall->Reset();
    EXPECT_EQ(wall->m_spareTiles.count(a), 2);
    wall->Tiles().append(b);
    // Now a stands twice in the spare list, and b stands in both the spare list and the live one.
    // The destructor has to weed out duplicates within and across the lists; a double delete would
    // show as a crash here, as there is no value left to check.
    wall.reset();
    SUCCEED();
}

TEST(Wall, FindsTilesByCellOriginCodeAndPoint) {
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 4;
    tile* big = wall.AddTile(1, 1, 2, 2);
    big->m_code = 30;
    tile* small = wall.AddTile(3, 0, 1, 1);
    for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        EXPECT_EQ(wall.GetTileAt(c, r), big) << c << "," << r;
    // This cell lies right of the big tile, whose columns are 1 and 2, and below the small one in
    // row 0, so nothing covers it.
    EXPECT_EQ(wall.GetTileAt(3, 1), nullptr);
    EXPECT_EQ(wall.GetTileAtOrigin(1, 1), big);
    // An origin lookup matches only a tile's top left cell. The big tile covers (2, 2) but starts
    // at (1, 1).
    EXPECT_EQ(wall.GetTileAtOrigin(2, 2), nullptr);
    int index = -5;
    EXPECT_EQ(wall.FindTileAt(3, 0, index), small);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(wall.FindTileAt(0, 0, index), nullptr);
    // A failed search leaves the index as it was. Callers must test the returned pointer, because
    // the index may still be that of an earlier hit.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(wall.FindTileByCode(30), big);
    EXPECT_EQ(wall.FindTileByCode(31), nullptr);

    // Each cell becomes 100 x 100 pixels, so the big tile runs from (100, 100) to (300, 300). The
    // left and top edges belong to it and the right and bottom ones do not: 299 hits, 300 misses.
    wall.LayoutTiles(CRect(0, 0, 400, 400));
    EXPECT_EQ(wall.TileFromPoint(100, 100), big);
    EXPECT_EQ(wall.TileFromPoint(299, 299), big);
    EXPECT_EQ(wall.TileFromPoint(300, 299), nullptr);
    EXPECT_EQ(wall.GetTile(1), small);
    EXPECT_EQ(wall.GetTile(2), nullptr);
    EXPECT_EQ(wall.GetTile(-1), nullptr);
}

TEST(Wall, NewTilesTakeTheWallScheme) {
    CWall wall;
    wall.m_scheme.Set(QStringLiteral("Impact"), 20, 2, 1, 1, 1, RGB(240, 165, 160), RGB(76, 40, 38), 0,
                      RGB(255, 255, 255), 0, 0, 0, 0, 0, 1, 1, RGB(100, 100, 100), 11);
    tile* t = wall.AddTile(0, 0, 1, 1);
    EXPECT_EQ(t->m_fontName, "Impact");
    EXPECT_EQ(t->m_shape, 2);
    EXPECT_EQ(t->m_faceFill.GetColorRef(), RGB(240, 165, 160));
    // The light shade lies halfway from the fill to white, rounded down: 240 + 15 / 2 = 247, 165 +
    // 90 / 2 = 210, 160 + 95 / 2 = 207.
    EXPECT_EQ(t->m_faceLight.GetColorRef(), RGB(247, 210, 207));
}

TEST(Wall, SortRingLayoutClockwiseElseRowMajor) {
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 3;
    // Every border cell of a 4 x 3 wall, scrambled.
    const int cells[][2] = {{0, 2}, {3, 1}, {1, 0}, {0, 1}, {2, 2}, {3, 0}, {0, 0}, {3, 2}, {2, 0}, {1, 2}};
    for (auto [c, r] : cells)
        Add(wall, c, r);
    wall.SortTiles();
    // The ring starts in the top left corner and runs along the top, down the right side, back
    // along the bottom and up the left side.
    EXPECT_EQ(Places(wall),
              QStringList({"0,0", "1,0", "2,0", "3,0", "3,1", "3,2", "2,2", "1,2", "0,2", "0,1"}));

    // One tile inside the border switches the whole wall to row-major order.
    Add(wall, 1, 1);
    wall.SortTiles();
    EXPECT_EQ(Places(wall),
              QStringList({"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "3,1", "0,2", "1,2", "2,2", "3,2"}));
}

TEST(Wall, SortNarrowWallRowMajorKeepingEqualKeysInOrder) {
    // In a wall two columns wide each cell is a border cell, yet the order is by rows. Ring order
    // would put "last" at (1, 4) before "first" at (0, 1).
    CWall wall;
    wall.m_columns = 2;
    wall.m_rows = 5;
    Add(wall, 1, 4, "last");
    Add(wall, 0, 1, "first");
    Add(wall, 1, 0, "zero");
    Add(wall, 0, 1, "second"); // same place as "first": stays after it
    wall.SortTiles();
    QStringList faces;
    for (const tile* t : wall.Tiles())
        faces << t->m_faceText;
    EXPECT_EQ(faces, QStringList({"zero", "first", "second", "last"}));
}

TEST(Wall, ShuffleSwapsRandomPairs) {
    CWall one;
    Add(one, 2, 3);
    CrtSrand(7);
    // This is the first number after seeding. If the shuffle drew anything, the same call after it
    // would return a later number of the sequence.
    const int32_t before = CrtRand();
    CrtSrand(7);
    one.ShuffleTiles();
    EXPECT_EQ(CrtRand(), before); // one tile draws no numbers
    EXPECT_EQ(Places(one), QStringList({"2,3"}));

    // Two tiles: 10 attempts of two draws each; a pair of one tile changes nothing.
    CWall two;
    Add(two, 0, 0);
    Add(two, 5, 5);
    CrtSrand(12345);
    int swaps = 0;
    // Replays the shuffle's draws to predict its result. An attempt counts only if the two indices
    // differ. The order in which the two sides are evaluated does not matter, since the comparison
    // is symmetric.
    for (int k = 0; k < 10; ++k)
        swaps += RandomIndex(2) != RandomIndex(2);
    // The number that follows the replayed draws. Getting it again after the shuffle shows that
    // both used up equally many.
    const int32_t next = CrtRand();
    CrtSrand(12345);
    two.ShuffleTiles();
    EXPECT_EQ(CrtRand(), next);
    // With two tiles each real swap undoes the one before, so only an odd number of swaps leaves
    // them reversed.
    const bool swapped = swaps % 2 == 1;
    EXPECT_EQ(Places(two), swapped ? QStringList({"5,5", "0,0"}) : QStringList({"0,0", "5,5"}));
}

TEST(Wall, SwapPositionsAndChips) {
    CWall wall;
    tile* a = wall.AddTile(0, 0, 2, 1);
    tile* b = wall.AddTile(4, 3, 1, 1);
    CChip onA, onB;
    a->m_chips = {&onA};
    b->m_chips = {&onB};
    wall.SwapTilePositions(a, b);
    EXPECT_EQ(a->m_column, 4);
    EXPECT_EQ(a->m_row, 3);
    EXPECT_EQ(a->m_columnSpan, 2); // spans stay with each tile
    EXPECT_EQ(b->m_column, 0);
    wall.SwapTileChips(a, b);
    EXPECT_EQ(a->m_chips, QList<CWallChip*>{&onB});
    EXPECT_EQ(b->m_chips, QList<CWallChip*>{&onA});
    // A chip takes over the cell of the tile it lands on. Tile a already moved to (4, 3) in the
    // swap above, so that is where its new chip goes.
    EXPECT_EQ(onB.m_column, 4);
    EXPECT_EQ(onB.m_row, 3);
    EXPECT_EQ(onA.m_column, 0);
    // A null partner and a tile swapped with itself are both accepted and change nothing, as the
    // column check below confirms.
    wall.SwapTilePositions(a, nullptr);
    wall.SwapTileChips(a, a);
    EXPECT_EQ(a->m_column, 4);
}

TEST(Wall, LetterCoordinatesNameOccupiedLinesWithoutGaps) {
    CWall wall;
    wall.m_columns = 10;
    wall.m_rows = 10;
    tile* t0 = Add(wall, 0, 5);
    tile* t3 = Add(wall, 3, 2);
    tile* t7 = Add(wall, 7, 5);
    // This mode hands out no column letters; the field stays 0 until the switch to ColumnRow.
    wall.SetCoordinateMode(CoordinateMode::Letter);
    EXPECT_EQ(t0->m_columnLetter, 0);
    wall.SetCoordinateMode(CoordinateMode::ColumnRow);
    EXPECT_EQ(wall.m_coordinateMode, CoordinateMode::ColumnRow);
    // Letters count the occupied lines only. Columns 0, 3 and 7 become A, B and C, and rows 2 and
    // 5 become A and B, so the two tiles in row 5 share B.
    EXPECT_EQ(t0->m_columnLetter, u'A');
    EXPECT_EQ(t3->m_columnLetter, u'B');
    EXPECT_EQ(t7->m_columnLetter, u'C');
    EXPECT_EQ(t3->m_rowLetter, u'A');
    EXPECT_EQ(t0->m_rowLetter, u'B');
    EXPECT_EQ(t7->m_rowLetter, u'B');

    // A tile outside the grid (a damaged file) gets no letter and reaches past no table.
    tile* outside = Add(wall, 57, -2);
    wall.SetCoordinateMode(CoordinateMode::ColumnRow);
    EXPECT_EQ(outside->m_columnLetter, 0);
    EXPECT_EQ(outside->m_rowLetter, 0);

    // More than 26 occupied columns go on past "Z".
    CWall wide;
    wide.m_columns = 40;
    for (int c = 0; c < 40; ++c)
        Add(wide, c, 0);
    wide.SetCoordinateMode(CoordinateMode::ColumnRow);
    EXPECT_EQ(wide.Tiles()[25]->m_columnLetter, u'Z');
    // The letter is plain character arithmetic with no wrap to a second letter: the 27th column
    // gets 'A' + 26, which is the character after 'Z'.
    EXPECT_EQ(wide.Tiles()[26]->m_columnLetter, u'[');
}

TEST(Wall, CountsAndSelectNextTile) {
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 1;
    tile* a = Add(wall, 0, 0);
    tile* b = Add(wall, 1, 0);
    tile* c = Add(wall, 2, 0);
    tile* d = Add(wall, 3, 0);
    b->m_shown = 0;
    c->m_marked = 1;
    d->m_shown = 0;
    d->m_group = 3;
    a->m_number = 2;
    c->m_number = -1;
    // Only a counts: a number of -1 is not a numbered tile, and neither are the tiles whose number
    // was never set.
    EXPECT_EQ(wall.CountNumberedTiles(), 1);
    // The four tiles fall into three states: a is shown and unmarked (1), c is marked (2), b and d
    // are hidden (3). No tile is in state 0.
    EXPECT_EQ(wall.CountTilesByState(0), 0);
    EXPECT_EQ(wall.CountTilesByState(1), 1);
    EXPECT_EQ(wall.CountTilesByState(2), 1);
    EXPECT_EQ(wall.CountTilesByState(3), 2);

    EXPECT_FALSE(wall.SelectNextTile(0, -1));
    // No selection: the first tile is selected, then the next hidden one after it.
    EXPECT_TRUE(wall.SelectNextTile(3, -1));
    EXPECT_EQ(wall.GetSingleSelectedTile(), b);
    EXPECT_TRUE(wall.SelectNextTile(3, -1));
    EXPECT_EQ(wall.GetSingleSelectedTile(), d);
    EXPECT_TRUE(wall.SelectNextTile(3, -1)); // wraps round
    EXPECT_EQ(wall.GetSingleSelectedTile(), b);
    // The second argument limits the search to one group, and -1 admits any. Only d is in group 3.
    EXPECT_TRUE(wall.SelectNextTile(3, 3));
    EXPECT_EQ(wall.GetSingleSelectedTile(), d);
    EXPECT_FALSE(wall.SelectNextTile(3, 3)); // only itself is left
    b->m_locked = 1;
    // The selection is still d. Locked tiles are passed over, so with b locked the search finds no
    // other hidden tile and reports failure.
    EXPECT_FALSE(wall.SelectNextTile(3, -1));
}

TEST(Wall, ApplySchemeToSelectionOrWholeWall) {
    const CScheme scheme(QStringLiteral("Verdana"), 0, 4, 1, 1, 1, RGB(120, 10, 10), RGB(60, 5, 5),
                         RGB(255, 180, 180), RGB(255, 255, 255), RGB(120, 10, 10), RGB(120, 10, 10), 0, 0, 0,
                         1, 1, RGB(200, 100, 0), 2);
    CWall wall;
    tile* a = Add(wall, 0, 0);
    tile* b = Add(wall, 1, 0);
    wall.m_colour.SetRGB(1, 2, 3);
    wall.m_gradient = 0;

    wall.ApplyScheme(nullptr);
    // The colour was set above but the shade is still 0: SetRGB does not update the shades, and a
    // null scheme makes ApplyScheme return before it would.
    EXPECT_EQ(wall.m_lightShade.GetColorRef(), 0u); // not even the shades change

    wall.m_selectedTiles = {b};
    wall.ApplyScheme(&scheme);
    EXPECT_EQ(b->m_fontName, "Verdana");
    EXPECT_EQ(a->m_fontName, "Tahoma");
    // With a selection, only the selected tiles take the scheme's look. The wall keeps its own
    // colour and gradient, while its stored scheme and its shades are still updated.
    EXPECT_EQ(wall.m_colour.GetColorRef(), RGB(1, 2, 3));
    EXPECT_EQ(wall.m_gradient, 0);
    EXPECT_EQ(wall.m_scheme, scheme); // still replaced
    // With gradient 0 the light shade equals the colour itself.
    EXPECT_EQ(wall.m_lightShade.GetColorRef(), RGB(1, 2, 3));

    wall.m_selectedTiles.clear();
    wall.ApplyScheme(&scheme);
    EXPECT_EQ(a->m_fontName, "Verdana");
    EXPECT_EQ(wall.m_colour.GetColorRef(), RGB(200, 100, 0));
    EXPECT_EQ(wall.m_gradient, 2);
    // With gradient 2 the light shade goes a tenth of the way to white, rounded down (200 + 5, 100
    // + 15, 0 + 25), and the dark one keeps nine tenths of each channel.
    EXPECT_EQ(wall.m_lightShade.GetColorRef(), RGB(205, 115, 25));
    EXPECT_EQ(wall.m_darkShade.GetColorRef(), RGB(180, 90, 0));
}

TEST(Wall, CopyFromIsDeepAndClearsSelections) {
    CWall source(QStringLiteral("/src"));
    source.m_columns = 5;
    source.m_rows = 4;
    source.m_type = WizardKind::HiddenLetters;
    source.m_extraValue = 3;
    source.m_extraText = "extra";
    source.m_showGrid = 1;
    source.m_colour.SetRGB(200, 100, 0);
    source.m_gradient = 7;
    source.m_scheme.m_fontName = "Impact";
    tile* t = Add(source, 2, 1, "face");
    t->m_faceFill.SetRGB(200, 100, 0);
    // Pretends that the source tile has a drawn face cached. The copy must not inherit the flag.
    t->m_faceCacheValid = 1;
    source.m_sketch->AddObject(std::make_unique<CSketchRect>(nullptr, 1.0f, 1.0f));
    source.m_selectedTiles = {t};

    CWall copy(source);
    EXPECT_EQ(copy.m_folder, "/src");
    EXPECT_EQ(copy.m_columns, 5);
    EXPECT_EQ(copy.m_rows, 4);
    EXPECT_EQ(copy.m_type, WizardKind::HiddenLetters);
    EXPECT_EQ(copy.m_extraValue, 3);
    EXPECT_EQ(copy.m_extraText, "extra");
    EXPECT_EQ(copy.m_showGrid, 0); // not copied
    EXPECT_EQ(copy.m_gradient, 7);
    EXPECT_EQ(copy.m_scheme.m_fontName, "Impact");
    // With gradient 7 the light shade goes a fifth of the way to white: 200 + 11, 100 + 31, 0 +
    // 51. The source never had its shades worked out, so the copy computes them.
    EXPECT_EQ(copy.m_lightShade.GetColorRef(), RGB(211, 131, 51));
    ASSERT_EQ(copy.GetTileCount(), 1);
    EXPECT_NE(copy.GetTile(0), t);
    EXPECT_EQ(copy.GetTile(0)->m_faceText, "face");
    EXPECT_EQ(copy.GetTile(0)->m_faceCacheValid, 0);
    EXPECT_EQ(copy.GetTile(0)->m_faceLight.GetColorRef(), RGB(227, 177, 127));
    EXPECT_EQ(copy.m_sketch->GetObjectCount(), 1);
    EXPECT_NE(copy.m_sketch.get(), source.m_sketch.get());
    // The source's selection points at its own tile. Copying that pointer would tie the copy to a
    // tile it does not own.
    EXPECT_TRUE(copy.m_selectedTiles.isEmpty());
}

TEST(Wall, CellChipListsAreBoundsChecked) {
    CWall wall;
    // A wall holds no cells until a game asks for one.
    EXPECT_EQ(wall.m_cells, nullptr);
    QList<CWallChip*>* cell = wall.GetCellChips(2, 5);
    ASSERT_NE(wall.m_cells, nullptr);
    // Cells are stored column by column with 41 rows to a column: 2 * 41 + 5 = 87. Valid indices
    // run from 0 to 40 both ways, whatever the size of the wall, here 1 x 1.
    EXPECT_EQ(cell, &(*wall.m_cells)[87]);
    EXPECT_NE(wall.GetCellChips(40, 40), nullptr);
    EXPECT_EQ(wall.GetCellChips(41, 0), nullptr);
    EXPECT_EQ(wall.GetCellChips(0, -1), nullptr);
}

TEST(WallText, GridTextKeepsTabsForEmptyCells) {
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 3;
    Add(wall, 0, 0, "a");
    Add(wall, 2, 0, "");
    tile* marked = Add(wall, 2, 2, "face");
    marked->m_marked = 1;
    marked->m_markedText = "marked";
    // A marked tile without marked text falls back to its face text, hence "kept" in the output.
    tile* markedEmpty = Add(wall, 0, 2, "kept");
    markedEmpty->m_marked = 1;
    QString out;
    wall.GetGridText(out);
    // Used columns 0 and 2, used rows 0 and 2; a row's trailing tab goes once.
    EXPECT_EQ(out, "a\t\r\nkept\tmarked\r\n");

    CWall blank;
    blank.m_columns = 3;
    blank.m_rows = 2;
    Add(blank, 0, 0);
    Add(blank, 1, 0);
    Add(blank, 2, 1);
    blank.GetGridText(out);
    // Three used columns write three tabs per row and one is taken off, even when the whole row is
    // empty. The earlier content of out is replaced.
    EXPECT_EQ(out, "\t\t\r\n\t\t\r\n");
}

TEST(WallText, QuestionTextStopsAtTheFirstMissingAnswer) {
    CWall wall;
    wall.m_columns = 3;
    wall.m_rows = 3;
    QString out = "before\r\n";
    wall.GetQuestionText(out);
    EXPECT_EQ(out, "before\r\n"); // no question tiles: nothing appended
    Add(wall, 0, 0, "Question?", 30);
    Add(wall, 1, 0, "Hint", 31);
    tile* right = Add(wall, 0, 1, "Yes", 10);
    right->m_coverText = "x";
    Add(wall, 1, 1, "No", 11);
    // Answers are looked up by consecutive codes from 10. Code 12 is missing, so the search ends
    // there and 13 is never reached.
    Add(wall, 2, 1, "Skipped", 13);
    wall.GetQuestionText(out);
    // Text is appended to what out already held. Each answer line has its running number, its text
    // and a flag, which is 1 for "Yes" because that tile has a cover text.
    EXPECT_EQ(out, "before\r\nQuestion?\tHint\r\n\t1\tYes\t1\r\n\t2\tNo\t0\r\n\r\n");
}

TEST(WallText, OpinionTextLabelsByCategoryColumns) {
    CWall wall;
    wall.m_columns = 12;
    wall.m_rows = 3;
    Add(wall, 0, 0, "Disagree", 400);
    Add(wall, 4, 0, "Unsure", 401);
    Add(wall, 8, 0, "Agree", 402);
    Add(wall, 4, 1, "on one", 410);
    Add(wall, 5, 2, "between", 411);
    Add(wall, 11, 2, "beyond", 412);
    QString out = "old";
    wall.GetOpinionText(out);
    // Categories start at columns 0, 4 and 8, so the value is column / 4 + 1: column 4 gives 2.00,
    // 5 gives 2.25 and 11 gives 3.75. A tile between two categories names both, and one past the
    // last gets an empty label.
    EXPECT_EQ(out, "on one\tUnsure\t2.00\r\n"
                   "between\tUnsure / Agree\t2.25\r\n"
                   "beyond\t\t3.75\r\n");
}

TEST(WallText, TileListAndPairTextsSortFirst) {
    CWall wall;
    wall.m_columns = 2;
    wall.m_rows = 2;
    Add(wall, 1, 1, "d");
    tile* b = Add(wall, 1, 0, "b");
    b->m_marked = 1;
    b->m_markedText = "B";
    Add(wall, 0, 0, "a");
    Add(wall, 0, 1, "");
    QString out = "old";
    wall.GetTileListText(out, " ");
    // A separator follows each tile, including the empty one at (0, 1), which leaves two spaces in
    // a row. A marked tile gives its marked text.
    EXPECT_EQ(out, "a B  d ");
    wall.GetPairText(out);
    // Each line pairs face text with marked text, whether or not the tile is marked. The tile with
    // neither is left out here, unlike in the list above.
    EXPECT_EQ(out, "a\t\r\nb\tB\r\nd\t\r\n");
}
