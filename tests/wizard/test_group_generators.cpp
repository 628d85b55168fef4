// The region board, group-sort and column generators through the wizard's entry point: regions
// drawn as rectangles with borders only where values change, entries at their own or the first
// free cell; groups with their names and hues, shuffled; columns of right and wrong answers with
// the right one moved along its row; grids within 40 x 40 for any record; a picture of each wall.

#include "platform/Random.h"
#include "wall/Colour.h"
#include "wall/PolygonShapes.h"
#include "wall/SchemeLibrary.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// The cell is stored unchecked, so a test can ask for a taken cell, one outside the grid, or -1
// for none.
wiztile PlacedEntry(const QString& text, int column, int row, const QString& text2 = QString()) {
    wiztile e;
    e.text = text;
    e.text2 = text2;
    e.column = column;
    e.row = row;
    return e;
}

// No cell is painted and there are no entries yet; a test adds what it needs through RegionCell
// and the entry list.
std::unique_ptr<CWizardSettings> RegionRecord(int columns, int rows) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::RegionBoard;
    s->columns = columns;
    s->rows = rows;
    return s;
}

// The names are one string with a name on each line, and groups[i] is the group of entry "w<i>". A
// group number may lie beyond the names, which is how entries without a named group are made.
std::unique_ptr<CWizardSettings> GroupRecord(const QString& names, const std::vector<int>& groups) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::GroupSort;
    s->groupLines = names;
    for (size_t i = 0; i < groups.size(); ++i)
        s->AddEntry(QStringLiteral("w%1").arg(i), groups[i]);
    return s;
}

// Entries "g<group>e<k>" for each group in turn, counts[g] of them.
std::unique_ptr<CWizardSettings> ColumnsRecord(const std::vector<int>& counts) {
    // Group 0 holds the right answers. Entries are appended group by group, so {3, 1, 2} gives
    // g0e0, g0e1, g0e2, g1e0, g2e0, g2e1; code that replaces texts by index relies on this order.
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::Columns;
    for (size_t g = 0; g < counts.size(); ++g)
        for (int k = 0; k < counts[g]; ++k)
            s->AddEntry(QStringLiteral("g%1e%2").arg(g).arg(k), int(g));
    return s;
}

// The pointers refer to objects held by the wall's sketch area, so a set of them must not be used
// after the wall is generated again.
struct LayerCounts {
    std::vector<const CSketchRect*> rects;
    std::vector<const CSketchLine*> lines;
};

// Keeps the drawing order within each list. An object that is neither a rectangle nor a line goes
// into neither list, so comparing the area's own count with the two sizes reveals strays. A wall
// without a sketch area gives two empty lists.
LayerCounts Objects(const CWall& wall) {
    LayerCounts out;
    const CSketchArea* layer = wall.m_sketch.get();
    for (int i = 0; layer && i < layer->GetObjectCount(); ++i) {
        const CSketchObject* obj = layer->GetObjectAt(i);
        if (auto* rect = dynamic_cast<const CSketchRect*>(obj))
            out.rects.push_back(rect);
        else if (auto* line = dynamic_cast<const CSketchLine*>(obj))
            out.lines.push_back(line);
    }
    return out;
}

// Gives the first match or null. Tests find tiles by text because shuffling and swapping change
// the cells, so the texts in a record should be distinct.
const tile* TileWithText(const CWall& wall, const QString& text) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_faceText == text)
            return wall.GetTile(i);
    return nullptr;
}

// Expected colours go through CColour as well, so rounding from HSV to RGB cannot cause a
// difference. The hue is in degrees; saturation and value run from 0 to 1.
COLORREF HsvColour(float hue, float saturation, float value) {
    CColour c;
    c.SetHSV(hue, saturation, value);
    return c.GetColorRef();
}

} // namespace

// --- region board ---

TEST(RegionBoard, BordersOnlyWhereTheValueChanges) {
    struct Cell {
        int column, row, value;
    };
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        int rects;
        int lines;
        int linesAtX160; // vertical lines on the edge between columns 1 and 2
    };
    // A painted cell has four sides, and equal neighbours both drop the side they share: 2 * 4 - 2
    // = 6 lines. Different neighbours both keep it, which makes 8 lines with two on the same edge.
    // Value 7 draws nothing, yet the cell beside it keeps its side there. With all 4 x 3 cells
    // equal, just the outline is left: 4 + 4 + 3 + 3 = 14.
    const Case cases[] = {
        {"one cell", {{2, 1, 2}}, 1, 4, 1},
        {"equal neighbours", {{1, 1, 3}, {2, 1, 3}}, 2, 6, 0},
        {"different neighbours", {{1, 1, 3}, {2, 1, 4}}, 2, 8, 2},
        {"unknown value beside a region", {{1, 1, 7}, {2, 1, 1}}, 1, 4, 1},
        {"every cell",
         {{0, 0, 1},
          {1, 0, 1},
          {2, 0, 1},
          {3, 0, 1},
          {0, 1, 1},
          {1, 1, 1},
          {2, 1, 1},
          {3, 1, 1},
          {0, 2, 1},
          {1, 2, 1},
          {2, 2, 1},
          {3, 2, 1}},
         12,
         14,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = RegionRecord(4, 3);
        for (const Cell& cell : c.cells)
            s->RegionCell(cell.column, cell.row) = BYTE(cell.value);
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.GetType(), WizardKind::RegionBoard);
        EXPECT_EQ(wall.m_columns, 4);
        EXPECT_EQ(wall.m_rows, 3);
        // With this width the four columns are 80 wide, which puts the edge between columns 1 and
        // 2 at x = 160.
        EXPECT_EQ(*wall.m_sketch->GetRect(), CRect(0, 0, 320, 200));
        const LayerCounts objects = Objects(wall);
        EXPECT_EQ(int(objects.rects.size()), c.rects);
        EXPECT_EQ(int(objects.lines.size()), c.lines);
        // The sum rules out objects of other types, which the two lists would not show.
        EXPECT_EQ(wall.m_sketch->GetObjectCount(), c.rects + c.lines);
        // Both ends must lie at 160. A horizontal side that merely starts there, such as one from
        // 160 to 240, is not counted.
        int atEdge = 0;
        for (const CSketchLine* line : objects.lines)
            if (line->GetPoint(0)->X == 160.0f && line->GetPoint(1)->X == 160.0f)
                ++atEdge;
        EXPECT_EQ(atEdge, c.linesAtX160);
    }
}

TEST(RegionBoard, OneCellIsARectangleInItsColourWithFourSides) {
    auto s = RegionRecord(4, 3);
    s->RegionCell(2, 1) = 2;
    CWall wall;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    const LayerCounts objects = Objects(wall);
    ASSERT_EQ(objects.rects.size(), 1u);
    ASSERT_EQ(objects.lines.size(), 4u);
    const CSketchRect* rect = objects.rects[0];
    EXPECT_EQ(rect->GetFillColour(), int(RGB(243, 99, 78)));
    // The rectangle has -1 as its line colour, and its sides are separate line objects. That is
    // what allows a single side to be left out between equal cells.
    EXPECT_EQ(rect->GetLineColour(), -1);
    // Cell (2, 1) of 4 x 3 on 320 x 200: x 160..240, y 200/3..400/3.
    const float y0 = float(200.0L / 3);
    // The division is done in long double and rounded to float once at the end, giving about 66.67
    // and 133.33.
    const float y1 = float(400.0L / 3);
    EXPECT_FLOAT_EQ(rect->GetPoint(0)->X, 160.0f);
    EXPECT_FLOAT_EQ(rect->GetPoint(0)->Y, y0);
    EXPECT_FLOAT_EQ(rect->GetPoint(1)->X, 240.0f);
    EXPECT_FLOAT_EQ(rect->GetPoint(1)->Y, y1);
    // Left, right, top, bottom.
    const float expected[4][4] = {
        {160, y0, 160, y1}, {240, y0, 240, y1}, {160, y0, 240, y0}, {160, y1, 240, y1}};
    for (int i = 0; i < 4; ++i) {
        const CSketchLine* line = objects.lines[size_t(i)];
        EXPECT_FLOAT_EQ(line->GetPoint(0)->X, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(line->GetPoint(0)->Y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(line->GetPoint(1)->X, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(line->GetPoint(1)->Y, expected[i][3]) << i;
    }
    // Indexed by the region value; entry 0 is a filler, since the loop starts at 1.
    const int colours[5] = {-1, int(RGB(245, 245, 245)), int(RGB(243, 99, 78)), int(RGB(78, 243, 99)),
                            int(RGB(99, 78, 243))};
    // The same wall is generated again for each value, so the objects are fetched anew and the
    // earlier pointers are no longer used. A size of 1 each time also shows that the previous
    // rectangle was removed.
    for (int value = 1; value <= 4; ++value) {
        s->RegionCell(2, 1) = BYTE(value);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ASSERT_EQ(Objects(wall).rects.size(), 1u);
        EXPECT_EQ(Objects(wall).rects[0]->GetFillColour(), colours[value]) << value;
    }
    EXPECT_EQ(wall.m_showGrid, 1);
    EXPECT_EQ(wall.m_gradient, 11);
}

TEST(RegionBoard, EntriesTakeTheirCellOrTheFirstFreeOne) {
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(dir.filePath("p.png"), "PNG"));
    CwImage picture;
    ASSERT_TRUE(picture.LoadFile(dir.filePath("p.png")));
    CSketchArea drawing;
    // The tick is built with the area it is added to as its parent, and the area takes over
    // ownership.
    drawing.AddObject(std::make_unique<CSketchTick>(&drawing, 0.0f, 0.0f, 10.0f, 10.0f));

    CScheme scheme;
    scheme.m_markedFill = RGB(200, 40, 40);
    auto s = RegionRecord(3, 2);
    s->scheme = &scheme;
    // Entries are placed in a single pass in list order, and no cell is reserved for a later
    // entry. That is why B may take (0, 0) although G asks for it further down, while F still
    // finds its own cell free.
    s->entries = {
        PlacedEntry("A", 1, 1, "a"), // its own cell
        PlacedEntry("B", 1, 1),      // same cell: first free in reading order (0, 0)
        PlacedEntry("", 2, 1),       // blank: not an entry
        PlacedEntry("C", 5, 0),      // outside the grid: (1, 0)
        PlacedEntry("D", -1, -1),    // no cell: (2, 0)
        PlacedEntry("E", 0, 1),      // its own cell
        PlacedEntry("F", 2, 1),      // its own cell, the last one free
        PlacedEntry("G", 0, 0),      // taken, and nothing is free: left out
    };
    // The blank entry counts in this list, so index 3 is C and index 4 is D. The record holds
    // plain pointers to the local picture and drawing, which must live until the wall has been
    // generated.
    s->entries[3].pictures[wiztile::Marked] = &picture;
    s->entries[4].drawings[wiztile::Marked] = &drawing;
    CWall wall;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ExpectWholeGrid(wall);
    // The grid has 3 x 2 = 6 cells, so one of the seven entries that are not blank has to be left
    // out.
    ASSERT_EQ(wall.GetTileCount(), 6);
    struct Where {
        const char* text;
        int column, row;
    };
    for (const Where& w : {Where{"A", 1, 1}, Where{"B", 0, 0}, Where{"C", 1, 0}, Where{"D", 2, 0},
                           Where{"E", 0, 1}, Where{"F", 2, 1}}) {
        const tile* t = TileWithText(wall, QString::fromLatin1(w.text));
        ASSERT_TRUE(t) << w.text;
        EXPECT_EQ(t->m_column, w.column) << w.text;
        EXPECT_EQ(t->m_row, w.row) << w.text;
        EXPECT_EQ(t->m_columnSpan, 1);
        EXPECT_EQ(t->m_rowSpan, 1);
    }
    EXPECT_FALSE(TileWithText(wall, QStringLiteral("G")));
    // The working entries carry the cells they were given.
    ASSERT_EQ(s->workEntries.size(), 7);
    // Index 1 is B in both lists, because the blank entry that was dropped came after it. Its
    // request for (1, 1) has been overwritten with the cell it received.
    EXPECT_EQ(s->workEntries[1].column, 0);
    EXPECT_EQ(s->workEntries[1].row, 0);

    // The marked side falls back on what the entry lacks.
    const tile* a = TileWithText(wall, QStringLiteral("A"));
    const tile* b = TileWithText(wall, QStringLiteral("B"));
    const tile* c = TileWithText(wall, QStringLiteral("C"));
    const tile* d = TileWithText(wall, QStringLiteral("D"));
    // A value of 1 means that the marked side uses what the face has. A brought a second text and
    // so has a marked style of its own; B did not. In the same way C has its own marked picture
    // and D its own marked drawing.
    EXPECT_EQ(a->m_sharedStyle, 0);
    EXPECT_EQ(b->m_sharedStyle, 1);
    EXPECT_EQ(a->m_sharedPicture, 1);
    EXPECT_EQ(c->m_sharedPicture, 0);
    EXPECT_EQ(a->m_sharedDrawing, 1);
    EXPECT_EQ(d->m_sharedDrawing, 0);
    // The marked fill turned half round the wheel.
    CColour turned;
    turned.SetColorRef(RGB(200, 40, 40));
    // The expected value takes the same route through CColour, so both sides round alike.
    turned.RotateHue(180.0);
    EXPECT_EQ(a->m_markedFill.GetColorRef(), turned.GetColorRef());
    // Guards the check above: if turning the hue had no effect, the two colours would still agree
    // there, but this line would fail.
    EXPECT_NE(a->m_markedFill.GetColorRef(), RGB(200, 40, 40));
}

TEST(RegionBoard, RegeneratingReplacesTheRegionsAndTheDrawingOnlyCallKeepsTheTiles) {
    auto s = RegionRecord(4, 4);
    s->RegionCell(0, 0) = 1;
    s->entries = {PlacedEntry("A", 3, 3)};
    CWall wall;
    // The size is set before generating, and the generator keeps it. Four columns over 640 are 160
    // wide, so cell (0, 0) ends at x = 160.
    wall.m_sketch->SetRect(CRect(0, 0, 640, 400));
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(*wall.m_sketch->GetRect(), CRect(0, 0, 640, 400));
    ASSERT_EQ(Objects(wall).rects.size(), 1u);
    EXPECT_FLOAT_EQ(Objects(wall).rects[0]->GetPoint(1)->X, 160.0f);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // One rectangle and four sides. If the second run had added to the first, there would be 10
    // objects.
    EXPECT_EQ(wall.m_sketch->GetObjectCount(), 5);
    ASSERT_EQ(wall.GetTileCount(), 1);
    // Taken after the last full generation, so that the address can show whether the next call
    // leaves the tile alone.
    tile* kept = wall.GetTile(0);

    s->RegionCell(0, 0) = 0;
    s->RegionCell(1, 1) = 4;
    s->RegionCell(2, 1) = 4;
    // With false as its last argument the call redraws the regions from the changed cells and does
    // not touch the tiles. The two equal neighbours then give two rectangles and 8 - 2 = 6 lines,
    // and nothing of cell (0, 0) remains.
    ASSERT_TRUE(GenerateRegionBoard(wall, *s, false));
    ASSERT_EQ(wall.GetTileCount(), 1);
    EXPECT_EQ(wall.GetTile(0), kept);
    EXPECT_EQ(Objects(wall).rects.size(), 2u);
    EXPECT_EQ(Objects(wall).lines.size(), 6u);
}

// --- group sort ---

TEST(GroupSort, EntriesOfUnnamedGroupsAreLeftOut) {
    CrtSrand(3);
    // There are three names, for groups 0 to 2. Entry w3 is in group 5, has no name and gets no
    // tile, which leaves four of the five entries.
    auto s = GroupRecord(QStringLiteral("Animals\r\nPlants\r\nRocks\r\n"), {0, 1, 2, 5, 1});
    CWall wall;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetType(), WizardKind::GroupSort);
    ExpectWholeGrid(wall);
    ASSERT_EQ(wall.GetTileCount(), 4);
    EXPECT_FALSE(TileWithText(wall, QStringLiteral("w3")));
    const QString names[] = {QStringLiteral("Animals"), QStringLiteral("Plants"), QStringLiteral("Rocks")};
    // w4 is in group 1, so the position in the list and the group differ here; a mix-up of the two
    // would show.
    for (const auto& [text, group] : {std::pair{"w0", 0}, {"w1", 1}, {"w2", 2}, {"w4", 1}}) {
        const tile* t = TileWithText(wall, QString::fromLatin1(text));
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(t->m_group, group);
        // The code is the group number counted from 41, so w2 in group 2 has 43.
        EXPECT_EQ(t->m_code, 41 + group);
        EXPECT_EQ(t->m_coverText, names[group]);
        EXPECT_EQ(t->m_markedText, names[group]); // mark mode 1 by default
        EXPECT_EQ(t->m_shape, 1);
        EXPECT_EQ(t->m_border, 1);
        EXPECT_EQ(t->m_markedEdge, 2);
        EXPECT_EQ(t->m_faceFill.GetColorRef(), RGB(210, 210, 210));
    }
    EXPECT_EQ(wall.m_colour.GetColorRef(), RGB(210, 210, 210));
    EXPECT_EQ(wall.m_gradient, 0);
}

TEST(GroupSort, GroupHuesSpreadOverAtLeastThreeGroups) {
    struct Case {
        int groupCount;
        float hue1; // of group 1; group 0 always 0
    };
    // The step between hues is 360 divided by the group count in whole numbers, with a count of at
    // least 3. Counts 2, 0 and -4 therefore all give 120, 6 gives 60, and 7 gives 51 because the
    // fraction is dropped. The count comes from the record: there are two names in all five cases.
    for (const Case& c :
         {Case{2, 120.0f}, Case{0, 120.0f}, Case{-4, 120.0f}, Case{6, 60.0f}, Case{7, 51.0f}}) {
        auto s = GroupRecord(QStringLiteral("one\ntwo"), {0, 1});
        s->groupCount = c.groupCount;
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        const tile* first = TileWithText(wall, QStringLiteral("w0"));
        const tile* second = TileWithText(wall, QStringLiteral("w1"));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->m_markedFill.GetColorRef(), HsvColour(0.0f, 0.5f, 0.85f)) << c.groupCount;
        EXPECT_EQ(second->m_markedFill.GetColorRef(), HsvColour(c.hue1, 0.5f, 0.85f)) << c.groupCount;
    }
}

TEST(GroupSort, MarkModeChoosesWhatTheMarkedSideShows) {
    struct Case {
        int mode;
        QString marked;
    };
    // Mode 0 shows the entry's own text, 1 the group name, and 2 both with a line break between
    // them. Mode 7 stands for a value outside the list and behaves like 2.
    for (const Case& c : {Case{0, QStringLiteral("w0")}, Case{1, QStringLiteral("Birds")},
                          Case{2, QStringLiteral("w0\nBirds")}, Case{7, QStringLiteral("w0\nBirds")}}) {
        auto s = GroupRecord(QStringLiteral("Birds\r\nFish"), {0});
        s->groupMarkMode = BYTE(c.mode);
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ASSERT_EQ(wall.GetTileCount(), 1);
        EXPECT_EQ(wall.GetTile(0)->m_markedText, c.marked) << c.mode;
        // The cover shows the group name whatever the mode is.
        EXPECT_EQ(wall.GetTile(0)->m_coverText, QStringLiteral("Birds"));
    }
}

TEST(GroupSort, NoGroupNameFailsAndBlankLinesAreNoNames) {
    // Strings made of line breaks alone hold no name, just like the empty one, and generation
    // answers false for all three.
    for (const QString& names : {QString(), QStringLiteral("\r\n\r\n"), QStringLiteral("\n")}) {
        auto s = GroupRecord(names, {0, 0});
        CWall wall;
        EXPECT_FALSE(GenerateFromWizard(wall, *s));
        // Even after a failure the wall must have a consistent grid, since the caller still holds
        // it.
        ExpectWholeGrid(wall);
    }
    // Blank lines between names do not shift the groups.
    auto s = GroupRecord(QStringLiteral("\r\nfirst\r\n\r\nsecond\r\n"), {1});
    CWall wall;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ASSERT_EQ(wall.GetTileCount(), 1);
    // Blank lines are dropped before the groups are numbered, so "first" is group 0 and "second"
    // is group 1, although it stands on the fourth line.
    EXPECT_EQ(wall.GetTile(0)->m_coverText, QStringLiteral("second"));
}

TEST(GroupSort, ShuffledTilesStillFillTheWordGrid) {
    // Gathered over all twenty seeds, because a single shuffle may happen to leave the tiles where
    // they were.
    bool moved = false;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        CrtSrand(seed);
        auto s = GroupRecord(QStringLiteral("a\nb\nc"), {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2});
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ExpectWholeGrid(wall);
        // Twelve entries fill their grid without a gap, so shuffling can do no more than exchange
        // cells.
        ASSERT_EQ(wall.GetTileCount(), wall.m_columns * wall.m_rows);
        // The word grid puts entry i at its reading-order cell; the shuffle moves some.
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = TileWithText(wall, QStringLiteral("w%1").arg(i));
            ASSERT_TRUE(t);
            // The cell is turned back into a reading-order number; without a shuffle it would
            // equal i.
            moved = moved || t->m_row * wall.m_columns + t->m_column != i;
        }
    }
    EXPECT_TRUE(moved);
}

// --- columns ---

TEST(Columns, ThreeGroupsOfThreeOneAndTwo) {
    CrtSrand(1);
    // Three groups give three columns, and the largest group, with three entries, gives three
    // rows.
    auto s = ColumnsRecord({3, 1, 2});
    CWall wall;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetType(), WizardKind::Columns);
    ExpectWholeGrid(wall);
    EXPECT_EQ(wall.m_columns, 3);
    EXPECT_EQ(wall.m_rows, 3);
    // Generation writes this into the record: one less than the number of columns, here 3 - 1.
    EXPECT_EQ(s->columnCount, 2);
    EXPECT_EQ(wall.m_colour.GetColorRef(), RGB(128, 128, 128));
    EXPECT_EQ(wall.m_gradient, 3);
    EXPECT_EQ(wall.m_extraValue, 1);
    ASSERT_EQ(wall.GetTileCount(), 6);
    // Cells below the shorter groups stay empty: the right answers only swap with a tile.
    EXPECT_FALSE(wall.GetTileAt(1, 1));
    // GetTileAt takes the column first. Group 1 has a single entry, so column 1 is empty below row
    // 0; group 2 has two, so column 2 is empty in row 2.
    EXPECT_FALSE(wall.GetTileAt(1, 2));
    EXPECT_FALSE(wall.GetTileAt(2, 2));
    // The texts are compared as sets because the right answer may have changed places within its
    // row, but an entry may never leave that row.
    const std::set<QString> rows[3] = {{"g0e0", "g1e0", "g2e0"}, {"g0e1", "g2e1"}, {"g0e2"}};
    for (int r = 0; r < 3; ++r) {
        std::set<QString> texts;
        int right = 0;
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            if (t->m_row != r)
                continue;
            texts.insert(t->m_faceText);
            const bool isRight = t->m_faceText.startsWith(QStringLiteral("g0"));
            // Adds 1 for a right answer and 0 otherwise; the total must be 1 in each row, even in
            // row 2, where the right answer stands alone.
            right += isRight;
            EXPECT_EQ(t->m_code, isRight ? 10 : 0) << t->m_faceText.toStdString();
            EXPECT_EQ(t->m_markSound, isRight ? 9 : 20);
            // The tile's group is its row here, not the group the entry had in the record.
            EXPECT_EQ(t->m_group, r);
            EXPECT_EQ(t->m_sharedStyle, 1);
            EXPECT_EQ(t->m_border, 2);
            EXPECT_EQ(t->m_faceTextColour.GetColorRef(), RGB(0, 0, 0));
            // The hue follows the row: 0, 120 and 240 degrees. A row shares its colours, so they
            // do not give the right answer away.
            EXPECT_EQ(t->m_faceFill.GetColorRef(), HsvColour(float(r * 120), 0.2f, 0.85f));
            EXPECT_EQ(t->m_markedFill.GetColorRef(), HsvColour(float(r * 120), 0.6f, 0.85f));
            EXPECT_EQ(t->m_markedOutline.GetColorRef(), t->m_markedFill.GetColorRef());
            // A tick on the right answer, a cross on the others, across the middle three fifths.
            const CSketchArea* layer = t->GetMarkedLayer();
            ASSERT_TRUE(layer);
            EXPECT_EQ(*layer->GetRect(), CRect(0, 0, 320, 240));
            ASSERT_EQ(layer->GetObjectCount(), 1);
            const CSketchObject* mark = layer->GetObjectAt(0);
            EXPECT_EQ(mark->GetTypeCode(), isRight ? 24 : 25);
            // A fifth of the 320 x 240 layer is left free on each side: 320 / 5 = 64 and 240 / 5 =
            // 48, so the mark ends at 256 and 192. The tolerance allows for small differences in
            // the bounds.
            EXPECT_NEAR(mark->m_bounds.X, 64.0f, 1.0f);
            EXPECT_NEAR(mark->m_bounds.Y, 48.0f, 1.0f);
            EXPECT_NEAR(mark->m_bounds.X + mark->m_bounds.Width, 256.0f, 1.0f);
            EXPECT_NEAR(mark->m_bounds.Y + mark->m_bounds.Height, 192.0f, 1.0f);
        }
        EXPECT_EQ(texts, rows[r]) << r;
        EXPECT_EQ(right, 1) << r;
    }
}

TEST(Columns, TheRightAnswerReachesEveryColumnOfAFullRow) {
    std::set<int> columns;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Seeds far apart: the first draws after nearby small seeds are all small.
        CrtSrand(seed * 100003u);
        // Four groups of one entry make a single row of four tiles, so the right answer has a
        // partner to swap with in each column.
        auto s = ColumnsRecord({1, 1, 1, 1});
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ExpectWholeGrid(wall);
        const tile* right = TileWithText(wall, QStringLiteral("g0e0"));
        ASSERT_TRUE(right);
        EXPECT_EQ(right->m_row, 0);
        columns.insert(right->m_column);
    }
    // All four columns must turn up over the 60 seeds, including column 0, where the right answer
    // starts.
    EXPECT_EQ(columns, (std::set<int>{0, 1, 2, 3}));
}

TEST(Columns, OneGroupStaysInColumnZeroAndBlanksKeepTheirCell) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        CrtSrand(seed);
        auto s = ColumnsRecord({3});
        // The entries become g0e0, blank, g0e1, g0e2. The blank one produces no tile but still
        // uses up row 1, so there are four rows for three tiles.
        s->entries.insert(1, wiztile()); // a blank second row
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_columns, 1);
        EXPECT_EQ(wall.m_rows, 4);
        // With one group there are no wrong answers, so nothing can be swapped and the tiles stay
        // in column 0.
        EXPECT_EQ(s->columnCount, 0);
        ASSERT_EQ(wall.GetTileCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(wall.GetTile(i)->m_column, 0) << seed;
        EXPECT_FALSE(wall.GetTileAt(0, 1));
        EXPECT_EQ(TileWithText(wall, QStringLiteral("g0e1"))->m_row, 2);
    }
}

TEST(Columns, NothingToLayOutFailsAndLargeRecordsAreCut) {
    {
        auto s = ColumnsRecord({});
        CWall wall;
        EXPECT_FALSE(GenerateFromWizard(wall, *s));
        // Without entries the grid still has the smallest valid size, one cell, although the call
        // fails.
        EXPECT_EQ(wall.m_columns, 1);
        EXPECT_EQ(wall.m_rows, 1);
        EXPECT_EQ(wall.GetTileCount(), 0);
    }
    {
        // Only groups from 20 on: no column holds anything.
        auto s = std::make_unique<CWizardSettings>();
        s->kind = WizardKind::Columns;
        // Columns exist for groups 0 to 19, so an entry in group 25 has nowhere to go.
        s->AddEntry(QStringLiteral("late"), 25);
        CWall wall;
        EXPECT_FALSE(GenerateFromWizard(wall, *s));
        ExpectWholeGrid(wall);
        EXPECT_EQ(wall.GetTileCount(), 0);
    }
    {
        // 60 right answers and a group far beyond 20: 20 columns of 40 rows.
        auto s = ColumnsRecord({60});
        s->AddEntry(QStringLiteral("far"), 200);
        // Group 19 is the last one with a column and stretches the grid to 20 columns, although
        // groups 1 to 18 are empty.
        s->AddEntry(QStringLiteral("wrong"), 19);
        CrtSrand(9);
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_columns, 20);
        EXPECT_EQ(wall.m_rows, 40);
        EXPECT_EQ(s->columnCount, 19);
        // Forty of the 60 right answers fit, and the one wrong answer makes 41. The entry in group
        // 200 is dropped.
        EXPECT_EQ(wall.GetTileCount(), 41);
        EXPECT_FALSE(TileWithText(wall, QStringLiteral("far")));
        ExpectWholeGrid(wall);
    }
}

// --- any record ---

TEST(GroupGenerators, RandomRecordsAlwaysGiveSoundGrids) {
    const WizardKind kinds[3] = {WizardKind::RegionBoard, WizardKind::GroupSort, WizardKind::Columns};
    // The kind depends on the seed modulo 3, so each of the three gets 200 records.
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        CrtSrand(seed);
        auto s = std::make_unique<CWizardSettings>();
        s->kind = kinds[seed % 3];
        s->rows = RandomIndex(61);
        s->columns = RandomIndex(61);
        s->rowMajor = BYTE(RandomIndex(2));
        // Runs from -5 to 25, which includes counts that are negative, zero and below the minimum
        // of three hues.
        s->groupCount = RandomIndex(31) - 5;
        s->groupMarkMode = BYTE(RandomIndex(4));
        const int entries = RandomIndex(61);
        for (int i = 0; i < entries; ++i) {
            wiztile e;
            e.text = RandomIndex(5) == 0 ? QString() : QStringLiteral("e%1").arg(i);
            // Runs from 0 to 24, so some entries lie beyond the 20 columns and many beyond the
            // group names.
            e.group = BYTE(RandomIndex(25));
            // Runs from -1 to 60, so entries come without a cell, inside the grid and outside it.
            e.column = RandomIndex(62) - 1;
            e.row = RandomIndex(62) - 1;
            s->entries.append(e);
        }
        const int lines = RandomIndex(16);
        // Cleared so that the names come from this loop alone, whatever a new record starts with.
        s->groupLines.clear();
        for (int i = 0; i < lines; ++i)
            s->groupLines +=
                (RandomIndex(4) == 0 ? QString() : QStringLiteral("n%1").arg(i)) + QStringLiteral("\r\n");
        const int painted = RandomIndex(200);
        // Values 0 to 5 include 0, which paints nothing, and 5, which has no region colour. A
        // later draw may overwrite a cell painted earlier.
        for (int i = 0; i < painted; ++i)
            s->RegionCell(RandomIndex(40), RandomIndex(40)) = BYTE(RandomIndex(6));
        CWall wall;
        const bool ok = GenerateFromWizard(wall, *s);
        // A region board needs neither names nor entries, so it must succeed for any record. The
        // other two kinds may rightly answer false, and for them the grid alone is checked.
        if (s->kind == WizardKind::RegionBoard) {
            EXPECT_TRUE(ok) << seed;
        }
        ExpectWholeGrid(wall);
        // A fatal failure inside the helper ends just the helper. This stops the loop at the first
        // bad record and names the seed that reproduces it.
        if (HasFatalFailure())
            FAIL() << "seed " << seed << " kind " << StoredValue(s->kind);
    }
}

// --- pictures of the three walls ---

TEST(GroupGenerators, PicturesOfTheThreeWalls) {
    CSchemeLibrary library;
    library.BuildSchemes(nullptr);
    ASSERT_GT(library.GetSchemeCount(), 0);
    CScheme listScheme;
    // The settings below point to these local copies, so the copies must live until the last wall
    // is drawn.
    listScheme.CopyFrom(*library.GetGroup(2).first());
    CScheme groupScheme;
    groupScheme.CopyFrom(*library.GetGroup(3).first());

    // A seating plan of 12 x 9: two tables, a reading corner and the teacher's desk.
    auto region = RegionRecord(12, 9);
    region->scheme = &listScheme;
    // Both corners are included: paint(1, 1, 4, 3, 2) covers columns 1 to 4 and rows 1 to 3,
    // twelve cells in all.
    auto paint = [&](int c0, int r0, int c1, int r1, int value) {
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                region->RegionCell(c, r) = BYTE(value);
    };
    paint(1, 1, 4, 3, 2);
    paint(7, 1, 10, 3, 3);
    paint(1, 5, 4, 7, 4);
    paint(8, 6, 10, 7, 1);
    const char* pupils[] = {"Ann", "Ben", "Cara", "Dev", "Eli", "Fay", "Gus", "Hana"};
    // The first four pupils sit in columns 1 to 4 and the next four in 7 to 10, all in row 2, the
    // middle row of both tables. Pupil 5 gets column 1 + 1 + 6 = 8.
    for (int i = 0; i < 8; ++i)
        region->entries.append(PlacedEntry(QString::fromLatin1(pupils[i]), 1 + (i % 4) + (i / 4) * 6, 2));
    // Cell (2, 2) already belongs to Ben, so this entry goes to the first free cell in reading
    // order, (0, 0).
    region->entries.append(PlacedEntry(QStringLiteral("Ann"), 2, 2)); // the same cell: moves on
    region->entries.append(PlacedEntry(QStringLiteral("Teacher"), 9, 7));

    // The tenth entry, "rock", is in group 5, which has no name, so the picture shows nine tiles.
    auto groups = GroupRecord(QStringLiteral("Mammals\r\nBirds\r\nFish"), {0, 1, 2, 0, 1, 2, 0, 1, 2, 5});
    const char* animals[] = {"cat", "owl", "cod", "dog", "wren", "eel", "bat", "kite", "carp", "rock"};
    for (int i = 0; i < 10; ++i)
        groups->entries[i].text = QString::fromLatin1(animals[i]);
    groups->groupCount = 3;
    groups->groupMarkMode = 2;
    groups->scheme = &groupScheme;

    auto columns = ColumnsRecord({3, 1, 2});
    columns->scheme = &groupScheme;
    // The order follows the record, group by group: Paris, Rome and Oslo are the right answers,
    // Lyon is the wrong one of group 1, and Milan and Bergen are those of group 2.
    const char* answers[] = {"Paris", "Rome", "Oslo", "Lyon", "Milan", "Bergen"};
    for (int i = 0; i < 6; ++i)
        columns->entries[i].text = QString::fromLatin1(answers[i]);

    // The settings pointer is borrowed from the records above, which stay alive throughout the
    // loop.
    struct Picture {
        const char* file;
        CWizardSettings* settings;
        int markedTiles;
    };
    // Seeded once for all three pictures, so changing their order or adding one can change how the
    // later walls are mixed.
    CrtSrand(5);
    for (const Picture& p :
         {Picture{"region_board.png", region.get(), 2}, Picture{"group_sort.png", groups.get(), 3},
          Picture{"columns.png", columns.get(), 6}}) {
        SCOPED_TRACE(p.file);
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, *p.settings));
        for (int i = 0; i < p.markedTiles && i < wall.GetTileCount(); ++i)
            wall.GetTile(i)->m_marked = 1;
        // The marks were written straight into the tiles, so the shades are brought up to date
        // before the wall is drawn.
        wall.UpdateAllShades();
        const QImage image = SaveGeneratedWall(wall, QString::fromLatin1(p.file));
        // Must come before the pixel test, because a null image has no pixel (0, 0) to compare
        // with.
        ASSERT_FALSE(image.isNull());
        // Not a blank page: the wall shows more than one colour.
        const QRgb corner = image.pixel(0, 0);
        bool varied = false;
        // Sampling one pixel in seven both ways is enough to notice tiles, and both loops stop at
        // the first pixel that differs.
        for (int y = 0; y < image.height() && !varied; y += 7)
            for (int x = 0; x < image.width() && !varied; x += 7)
                varied = image.pixel(x, y) != corner;
        EXPECT_TRUE(varied);
    }
}
