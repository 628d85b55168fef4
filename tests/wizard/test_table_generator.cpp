// The table kind through the wizard's entry point: the table's size from the groups, the place of
// every entry, header cells and the hidden corner, the marks of a converted quiz, and tables that
// stay within the wall's grid whatever the record holds.

#include "platform/Random.h"
#include "wall/PolygonShapes.h"
#include "wall/Scheme.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizTileOps.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Entry {
    const char* text;
    int group;
};

void SetEntries(CWizardSettings& s, std::initializer_list<Entry> list) {
    s.entries.clear();
    for (const Entry& e : list)
        s.entries.append(MakeWizTile(QString::fromUtf8(e.text), e.group));
}

struct TableRecord {
    CWizardSettings settings;
    CScheme scheme;
    CWall wall;
    TableRecord() {
        scheme.m_markedFill = RGB(200, 40, 40);
        settings.kind = WizardKind::Table;
        settings.scheme = &scheme;
    }
    bool Generate() { return GenerateFromWizard(wall, settings); }
    // The cell of the table at column c, row r (the tile at grid cell 2c + 1, 2r + 1).
    tile* Cell(int c, int r) const { return wall.GetTileAtOrigin(2 * c + 1, 2 * r + 1); }
};

int MarkedMark(const tile* t) {
    CSketchArea* layer = t->GetMarkedLayer();
    return layer && layer->GetObjectCount() == 1 ? layer->GetObjectAt(0)->GetTypeCode() : -1;
}

} // namespace

// Groups 0, 1 and 2 with 3, 1 and 2 entries: 3 x 3 cells of 2 x 2 with a free margin, the first
// row and column as header cells, each entry in its group's column.
TEST(TableGenerator, ThreeGroupsGiveAThreeByThreeTableWithHeaders) {
    TableRecord t;
    SetEntries(t.settings, {{"", 0}, {"a", 0}, {"b", 0}, {"one", 1}, {"x", 2}, {"y", 2}});
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(t.wall.GetType(), WizardKind::Table);
    EXPECT_EQ(t.wall.m_columns, 8);
    EXPECT_EQ(t.wall.m_rows, 8);
    ASSERT_EQ(t.wall.GetTileCount(), 9);

    const char* texts[3][3] = {{"", "one", "x"}, {"a", "", "y"}, {"b", "", ""}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const tile* cell = t.Cell(c, r);
            ASSERT_NE(cell, nullptr) << c << "," << r;
            EXPECT_EQ(cell->m_columnSpan, 2);
            EXPECT_EQ(cell->m_rowSpan, 2);
            EXPECT_EQ(cell->m_faceText, QString::fromUtf8(texts[r][c])) << c << "," << r;
            EXPECT_EQ(cell->m_sharedStyle, 1);
            const bool header = c == 0 || r == 0;
            EXPECT_EQ(cell->m_shape, header ? 2 : 3) << c << "," << r;
            EXPECT_EQ(cell->m_faceTextColour.GetColorRef(),
                      header ? RGB(64, 64, 64) : t.scheme.m_faceTextColour);
            EXPECT_EQ(cell->m_faceFill.GetColorRef() == RGB(255, 255, 255), !header) << c << "," << r;
        }
    }

    // The scheme's colours: a light marked fill, the wall and headers in the opposite hue.
    CColour light;
    light.SetColorRef(RGB(200, 40, 40));
    light.SetSaturationValue(0.4f, 0.95f);
    CColour opposite = light;
    opposite.RotateHue(180);
    EXPECT_EQ(t.wall.m_scheme.m_markedFill, light.GetColorRef());
    EXPECT_EQ(t.Cell(0, 1)->m_faceFill.GetColorRef(), opposite.GetColorRef());
    EXPECT_EQ(t.wall.m_scheme.m_shape, 3);
    EXPECT_EQ(t.wall.m_scheme.m_faceOutline, RGB(64, 64, 64));
    EXPECT_GT(t.wall.m_colour.GetBlue(), t.wall.m_colour.GetRed()); // red turned to cyan-ish
}

TEST(TableGenerator, ABlankEntryKeepsItsRow) {
    TableRecord t;
    t.settings.headerRow = 0;
    t.settings.headerColumn = 0;
    SetEntries(t.settings, {{"a", 0}, {"", 0}, {"b", 0}});
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(t.wall.m_rows, 2 * 3 + 2);
    EXPECT_EQ(t.Cell(0, 0)->m_faceText, "a");
    EXPECT_EQ(t.Cell(0, 1)->m_faceText, "");
    EXPECT_EQ(t.Cell(0, 2)->m_faceText, "b");
}

// The corner cell hides only when both headers are on and it has no text.
TEST(TableGenerator, CornerHiddenOnlyWhenBothHeadersAndEmpty) {
    struct Case {
        int headerColumn, headerRow;
        const char* corner;
        int shown;
    };
    const Case cases[] = {{1, 1, "", 0}, {1, 1, "q", 1}, {1, 0, "", 1}, {0, 1, "", 1}, {0, 0, "", 1}};
    for (const Case& c : cases) {
        TableRecord t;
        t.settings.headerColumn = c.headerColumn;
        t.settings.headerRow = c.headerRow;
        SetEntries(t.settings, {{c.corner, 0}, {"a", 0}, {"b", 1}});
        ASSERT_TRUE(t.Generate());
        EXPECT_EQ(t.Cell(0, 0)->m_shown, c.shown) << c.headerColumn << c.headerRow << c.corner;
    }
}

// Groups 20..24 do not widen the table, and nothing is placed outside an existing cell.
TEST(TableGenerator, HighGroupsNeitherWidenTheTableNorLandOutsideIt) {
    TableRecord t;
    SetEntries(t.settings, {{"a", 0}, {"b", 1}, {"far", 22}, {"farther", 24}, {"gone", 30}});
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(t.wall.m_columns, 2 * 2 + 2);
    EXPECT_EQ(t.wall.GetTileCount(), 2);
    for (int i = 0; i < t.wall.GetTileCount(); ++i)
        EXPECT_TRUE(t.wall.GetTile(i)->m_faceText == "a" || t.wall.GetTile(i)->m_faceText == "b");

    // Only blank entries below group 20, or none: nothing to lay out.
    SetEntries(t.settings, {{"", 0}, {"", 3}, {"x", 20}});
    EXPECT_FALSE(t.Generate());
    t.settings.entries.clear();
    EXPECT_FALSE(t.Generate());
}

// Asked sizes are used, but a table never outgrows the wall's 40 x 40 grid: 19 x 19 cells.
TEST(TableGenerator, GivenSizesAreUsedWithinNineteenCells) {
    struct Case {
        int columns, rows, gridColumns, gridRows;
    };
    const Case cases[] = {{4, 2, 10, 6}, {60, 60, 40, 40}, {19, 1, 40, 4}, {-5, 0, 4, 4}};
    for (const Case& c : cases) {
        TableRecord t;
        t.settings.columns = c.columns;
        t.settings.rows = c.rows;
        SetEntries(t.settings, {{"a", 0}});
        ASSERT_TRUE(t.Generate()) << c.columns;
        EXPECT_EQ(t.wall.m_columns, c.gridColumns) << c.columns << " x " << c.rows;
        EXPECT_EQ(t.wall.m_rows, c.gridRows) << c.columns << " x " << c.rows;
        EXPECT_EQ(t.wall.GetTileCount(), (c.gridColumns - 2) / 2 * ((c.gridRows - 2) / 2));
    }
    {
        // Header cells without an entry: group byte 1 in the first row, 2 below it.
        TableRecord t;
        t.settings.columns = 3;
        t.settings.rows = 3;
        SetEntries(t.settings, {{"a", 0}});
        ASSERT_TRUE(t.Generate());
        EXPECT_EQ(t.Cell(2, 0)->m_group, 1);
        EXPECT_EQ(t.Cell(0, 2)->m_group, 2);
        EXPECT_EQ(t.Cell(1, 1)->m_group, 0);
        EXPECT_EQ(t.Cell(1, 1)->m_shape, 3);
    }
    // Twenty groups of entries: the twentieth column does not fit and is left out.
    TableRecord t;
    for (int g = 0; g < 20; ++g)
        t.settings.entries.append(MakeWizTile(QString::number(g), g));
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(t.wall.m_columns, 40);
    EXPECT_EQ(t.Cell(18, 0)->m_faceText, "18");
}

// A quiz converted to a table: a header row of answer numbers, a row per question, and under each
// answer a tick (right) or a cross (wrong) that shows when the cell is marked.
TEST(TableGenerator, ConvertedQuizShowsTickAndCrossWhenMarked) {
    TableRecord t;
    t.settings.kind = WizardKind::Quiz;
    CQuestion q1;
    q1.question = QStringLiteral("2 + 2?");
    q1.answerCount = 3;
    q1.answers[0] = "3";
    q1.answers[1] = "4";
    q1.answers[2] = "5";
    q1.correct[1] = 1;
    CQuestion q2;
    q2.question = QStringLiteral("Sky?");
    q2.answerCount = 2;
    q2.answers[0] = "blue";
    q2.answers[1] = "green";
    q2.correct[0] = 1;
    t.settings.questions = {q1, q2};
    ASSERT_TRUE(t.settings.ConvertTo(WizardKind::Table));
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(t.wall.m_columns, 2 * 4 + 2);
    EXPECT_EQ(t.wall.m_rows, 2 * 3 + 2);
    EXPECT_EQ(t.Cell(0, 0)->m_shown, 0);
    EXPECT_EQ(t.Cell(1, 0)->m_faceText, "1");
    EXPECT_EQ(t.Cell(0, 1)->m_faceText, "2 + 2?");
    EXPECT_EQ(t.Cell(0, 2)->m_faceText, "Sky?");

    struct Mark {
        int c, r, role, type;
    };
    const Mark marks[] = {
        {1, 1, 501, 25}, {2, 1, 500, 24}, {3, 1, 501, 25}, {1, 2, 500, 24}, {2, 2, 501, 25}};
    for (const Mark& m : marks) {
        tile* cell = t.Cell(m.c, m.r);
        EXPECT_EQ(cell->m_code, m.role) << m.c << "," << m.r;
        EXPECT_EQ(MarkedMark(cell), m.type) << m.c << "," << m.r;
        EXPECT_EQ(cell->m_sharedDrawing, 0);
        const CRect* area = cell->GetMarkedLayer()->GetRect();
        EXPECT_EQ(area->right - area->left, 320);
        EXPECT_EQ(area->bottom - area->top, 240);
        // Unmarked the face shows no mark; marking the cell shows it.
        EXPECT_EQ(cell->GetCurrentLayer(), cell->GetFaceLayer());
        t.wall.ToggleTileMarkedAt(2 * m.c + 1, 2 * m.r + 1);
        EXPECT_EQ(cell->GetCurrentLayer(), cell->GetMarkedLayer());
    }
    // The blank answer slot of the two-answer question stays a plain empty cell.
    EXPECT_EQ(t.Cell(3, 2)->m_faceText, "");
    EXPECT_EQ(MarkedMark(t.Cell(3, 2)), -1);

    // Generating again (the preview does, repeatedly) leaves one mark per cell, not two.
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(MarkedMark(t.Cell(2, 1)), 24);
}

// An entry with its own marked text keeps it on the marked face.
TEST(TableGenerator, OwnMarkedTextStopsSharingTheFaceText) {
    TableRecord t;
    t.settings.entries = {MakeWizTile(QStringLiteral("q"), QStringLiteral("answer")),
                          MakeWizTile("plain", 0)};
    ASSERT_TRUE(t.Generate());
    EXPECT_EQ(t.Cell(0, 0)->m_sharedStyle, 0);
    EXPECT_EQ(t.Cell(0, 0)->m_markedText, "answer");
    EXPECT_EQ(t.Cell(0, 1)->m_sharedStyle, 1);
}

// Random records over many seeds: every call returns, every tile lies with its spans in a 1..40
// grid and no two tiles overlap.
TEST(TableGenerator, RandomRecordsStayInsideTheGridWithoutOverlap) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        CrtSrand(seed);
        TableRecord t;
        t.settings.rows = RandomIndex(61);
        t.settings.columns = RandomIndex(61);
        t.settings.headerColumn = RandomIndex(2);
        t.settings.headerRow = RandomIndex(2);
        const int count = RandomIndex(61);
        for (int i = 0; i < count; ++i) {
            wiztile e = MakeWizTile(RandomIndex(4) == 0 ? QString() : QString::number(i), RandomIndex(30));
            const int role = RandomIndex(4);
            e.role = role == 0 ? 500 : role == 1 ? 501 : 0;
            t.settings.entries.append(e);
        }
        const bool ok = t.Generate();
        ASSERT_GE(t.wall.m_columns, 1) << seed;
        ASSERT_LE(t.wall.m_columns, CWall::kMaxGrid) << seed;
        ASSERT_GE(t.wall.m_rows, 1) << seed;
        ASSERT_LE(t.wall.m_rows, CWall::kMaxGrid) << seed;
        if (!ok) {
            EXPECT_EQ(t.wall.GetTileCount(), 0) << seed;
            continue;
        }
        std::vector<int> taken(size_t(CWall::kMaxGrid * CWall::kMaxGrid), -1);
        for (int i = 0; i < t.wall.GetTileCount(); ++i) {
            const tile* cell = t.wall.GetTile(i);
            ASSERT_GE(cell->m_column, 0) << seed;
            ASSERT_GE(cell->m_row, 0) << seed;
            ASSERT_LE(cell->m_column + cell->m_columnSpan, t.wall.m_columns) << seed;
            ASSERT_LE(cell->m_row + cell->m_rowSpan, t.wall.m_rows) << seed;
            for (int x = cell->m_column; x < cell->m_column + cell->m_columnSpan; ++x)
                for (int y = cell->m_row; y < cell->m_row + cell->m_rowSpan; ++y) {
                    int& owner = taken[size_t(y * CWall::kMaxGrid + x)];
                    ASSERT_EQ(owner, -1) << "seed " << seed << " tiles " << owner << " and " << i;
                    owner = i;
                }
        }
    }
}
