// The wizard's entry point and the plain grid layouts: the automatic size, given sizes, the fill
// order, and grids that stay within 40 x 40 whatever the record asks for.

#include "platform/Random.h"
#include "wall/Scheme.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A record of a kind with count entries "w<i>" padded with 'x' to length letters.
std::unique_ptr<CWizardSettings> Record(WizardKind kind, int count, int length, int rows = 0,
                                        int columns = 0) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = kind;
    s->rows = rows;
    s->columns = columns;
    for (int i = 0; i < count; ++i) {
        // The number comes first so that texts stay distinct: entry 7 with length 5 becomes
        // "7xxxx".
        QString text = QString::number(i);
        // The width is never below the number's own length, so entry 1234 with length 3 stays
        // "1234" and is one letter longer than asked.
        text = text.leftJustified(std::max(length, int(text.size())), QLatin1Char('x'));
        s->AddEntry(text);
    }
    return s;
}

// Every tile lies with its spans inside the grid, and the grid inside 1..40.
void ExpectValidGrid(const CWall& wall) {
    // A fatal assertion here leaves just this helper; the calling test goes on unless it checks
    // for the failure itself.
    ASSERT_GE(wall.m_columns, 1);
    ASSERT_LE(wall.m_columns, CWall::kMaxGrid);
    ASSERT_GE(wall.m_rows, 1);
    ASSERT_LE(wall.m_rows, CWall::kMaxGrid);
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        EXPECT_GE(t->m_column, 0);
        EXPECT_GE(t->m_row, 0);
        // Column plus span is the first column after the tile, so it may equal the grid's width:
        // column 2 with span 1 just fits 3 columns.
        EXPECT_LE(t->m_column + t->m_columnSpan, wall.m_columns) << i;
        EXPECT_LE(t->m_row + t->m_rowSpan, wall.m_rows) << i;
    }
}

} // namespace

TEST(GridLayouts, AutomaticSizeFollowsCountAndTextLength) {
    struct Case {
        int count;
        int length;
        int rows;
        int columns;
    };
    // Each case reads count, length, rows, columns. 7 is a prime within 40, so it stands in a
    // single column of 7 rows. 1700 entries exceed the largest grid, which is then filled
    // completely.
    for (const Case& c : {Case{12, 5, 4, 3}, Case{7, 6, 7, 1}, Case{24, 4, 6, 4}, Case{1, 3, 1, 1},
                          // a prime count above 40 is laid out as the next count with a pair: 42
                          Case{41, 3, 7, 6}, Case{1700, 3, 40, 40}}) {
        CWall wall;
        auto s = Record(WizardKind::WordGrid, c.count, c.length);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_rows, c.rows) << c.count << " of " << c.length;
        EXPECT_EQ(wall.m_columns, c.columns) << c.count << " of " << c.length;
        // The second bound matters for 1700 entries, of which 1600 are placed. The 41 entries
        // leave one of their 42 cells empty.
        EXPECT_EQ(wall.GetTileCount(), std::min(c.count, c.rows * c.columns));
        EXPECT_EQ(wall.GetType(), WizardKind::WordGrid);
        ExpectValidGrid(wall);
    }
}

TEST(GridLayouts, LongWordCountsAsShorterWhenSizing) {
    // 22 letters count as 10: 13 entries then stand in one column.
    CWall wall;
    // Twelve short entries plus the long one make 13, a prime, so a full grid without gaps has to
    // be a single line.
    auto s = Record(WizardKind::WordGrid, 12, 3);
    s->AddEntry(QString(22, QLatin1Char('a')));
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 13);
    EXPECT_EQ(wall.m_columns, 1);
}

TEST(GridLayouts, NoEntriesGiveOneEmptyCell) {
    // Zero stands for a count that is not given. With nothing to place, a given count is kept and
    // the other becomes 1, so {5, 0} ends as 5 rows by 1 column.
    for (auto [rows, columns] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 7}}) {
        CWall wall;
        auto s = Record(WizardKind::WordGrid, 0, 0, rows, columns);
        s->AddEntry(QString()); // blank entries are not placed
        EXPECT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.GetTileCount(), 0);
        EXPECT_EQ(wall.m_rows, rows ? rows : 1);
        EXPECT_EQ(wall.m_columns, columns ? columns : 1);
    }
}

TEST(GridLayouts, OneGivenCountFixesTheOther) {
    {
        CWall wall;
        // Ten entries over 3 rows need 10 / 3 rounded up, which is 4 columns.
        auto s = Record(WizardKind::WordGrid, 10, 3, 3, 0);
        s->rowMajor = 1;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_columns, 4);
        EXPECT_EQ(wall.m_rows, 3);
        EXPECT_EQ(wall.GetTileCount(), 10);
        // Filling row by row puts 4 tiles in each of the first two rows, which leaves 10 - 8 = 2
        // for row 2.
        int lastRow = 0;
        for (int i = 0; i < wall.GetTileCount(); ++i)
            lastRow += wall.GetTile(i)->m_row == 2;
        EXPECT_EQ(lastRow, 2);
    }
    {
        CWall wall;
        // One row would need 50 columns. The width stops at 40, and the given row count is not
        // raised to make up for it, so ten entries are left out.
        auto s = Record(WizardKind::WordGrid, 50, 3, 1, 0);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_columns, 40);
        EXPECT_EQ(wall.m_rows, 1);
        EXPECT_EQ(wall.GetTileCount(), 40);
        ExpectValidGrid(wall);
    }
    {
        // Both given: used as they are, even with fewer cells than entries.
        CWall wall;
        auto s = Record(WizardKind::WordGrid, 10, 3, 2, 3);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_rows, 2);
        EXPECT_EQ(wall.m_columns, 3);
        EXPECT_EQ(wall.GetTileCount(), 6);
    }
}

TEST(GridLayouts, FillOrderFollowsRowMajor) {
    for (BYTE rowMajor : {BYTE(0), BYTE(1)}) {
        CWall wall;
        auto s = Record(WizardKind::WordGrid, 12, 2, 4, 3);
        s->rowMajor = rowMajor;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ASSERT_EQ(wall.GetTileCount(), 12);
        for (int i = 0; i < 12; ++i) {
            // Tile i holds working entry i in both fill orders; just the cell differs. Entry 7
            // lands in column 1, row 2 when filled by rows, and in column 1, row 3 when filled by
            // columns.
            const tile* t = wall.GetTile(i);
            EXPECT_EQ(t->m_faceText, s->workEntries[i].text);
            if (rowMajor) {
                EXPECT_EQ(t->m_column, i % 3);
                EXPECT_EQ(t->m_row, i / 3);
            } else {
                // column by column: the first four entries fill the first column
                EXPECT_EQ(t->m_column, i / 4);
                EXPECT_EQ(t->m_row, i % 4);
            }
        }
    }
}

TEST(GridLayouts, CountsFromARecordBeyondTheGridAreClamped) {
    struct Case {
        int rows;
        int columns;
        int wantRows;
        int wantColumns;
    };
    // The limit is applied before the other count is worked out: 100 rows become 40, and 30
    // entries then need one column. A negative count is treated as not given, so -5 with 3 columns
    // yields 30 / 3 = 10 rows.
    for (const Case& c :
         {Case{100, 0, 40, 1}, Case{0, 1000, 1, 40}, Case{-5, 3, 10, 3}, Case{50, 60, 40, 40}}) {
        CWall wall;
        auto s = Record(WizardKind::WordGrid, 30, 3, c.rows, c.columns);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_rows, c.wantRows) << c.rows << " x " << c.columns;
        EXPECT_EQ(wall.m_columns, c.wantColumns) << c.rows << " x " << c.columns;
        ExpectValidGrid(wall);
    }
}

TEST(GridLayouts, UnknownKindsAnswerFalseAfterTypeAndScheme) {
    CScheme scheme;
    scheme.m_wallColour = RGB(10, 20, 30);
    scheme.m_shape = 3;
    // Neither stored number has a generator. The call still sets the wall's type, scheme and
    // colour before it answers false, and it places no tiles.
    for (WizardKind kind : {WizardKindFromStored(19), WizardKindFromStored(-2)}) {
        CWall wall;
        auto s = Record(kind, 5, 3);
        s->scheme = &scheme;
        EXPECT_FALSE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.GetType(), kind);
        EXPECT_TRUE(wall.IsType(kind));
        EXPECT_EQ(wall.m_scheme, scheme);
        EXPECT_EQ(wall.m_colour.GetColorRef(), RGB(10, 20, 30));
        EXPECT_EQ(wall.GetTileCount(), 0);
    }
}

TEST(GridLayouts, BlankGridInReadingOrderWithinLimits) {
    CWall wall;
    auto s = Record(WizardKind::BlankGrid, 0, 0, 3, 5);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ASSERT_EQ(wall.GetTileCount(), 15);
    // GetTileAt takes the column first, while the tile index runs along the rows: column 2 of row
    // 1 is tile 1 * 5 + 2 = 7.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(wall.GetTileAt(c, r), wall.GetTile(r * 5 + c));
    EXPECT_EQ(wall.GetType(), WizardKind::BlankGrid);

    // Outside 1..40 nothing changes.
    for (auto [columns, rows] : {std::pair{0, 3}, std::pair{41, 3}, std::pair{5, -1}, std::pair{5, 41}}) {
        // The pairs hold columns before rows, in the order of the call. A refused size must leave
        // the 15 tiles of the earlier grid in place, so the limits have to be tested before
        // anything is cleared.
        EXPECT_FALSE(wall.SetBlankGrid(columns, rows));
        EXPECT_EQ(wall.GetTileCount(), 15);
        EXPECT_EQ(wall.m_columns, 5);
        EXPECT_EQ(wall.m_rows, 3);
    }
    // The limit itself is allowed: 40 x 40 makes 1600 tiles.
    EXPECT_TRUE(wall.SetBlankGrid(40, 40));
    EXPECT_EQ(wall.GetTileCount(), 1600);
}

TEST(GridLayouts, SameLayoutForEverySeedAndEveryRandomCount) {
    // Sizes come from counts only: random counts and lengths always give a valid grid holding
    // min(count, cells) tiles, and generating twice gives the same layout.
    CrtSrand(1234);
    for (int round = 0; round < 200; ++round) {
        const int count = RandomIndex(1800);
        const int length = 1 + RandomIndex(30);
        // About one record in four gives a row count, from -10 to 49, so that negative, zero,
        // ordinary and too large counts all occur. The columns are drawn independently in the same
        // way.
        const int rows = RandomIndex(4) == 0 ? RandomIndex(60) - 10 : 0;
        const int columns = RandomIndex(4) == 0 ? RandomIndex(60) - 10 : 0;
        auto s = Record(WizardKind::WordGrid, count, length, rows, columns);
        CWall first;
        CWall second;
        ASSERT_TRUE(GenerateFromWizard(first, *s));
        // The same record is used again on purpose: what the first run left in it, such as its
        // working entries, must not change the second layout.
        ASSERT_TRUE(GenerateFromWizard(second, *s));
        ExpectValidGrid(first);
        EXPECT_EQ(first.m_rows, second.m_rows);
        EXPECT_EQ(first.m_columns, second.m_columns);
        EXPECT_EQ(first.GetTileCount(), std::min(count, first.m_rows * first.m_columns));
        // Zero and negative counts both mean automatic here, so entries are lost only beyond 1600
        // cells.
        if (rows <= 0 && columns <= 0 && count > 0) {
            EXPECT_EQ(first.GetTileCount(), std::min(count, 1600)) << count; // automatic size fits all
        }
    }
}

TEST(GridLayouts, WordGridReadBackAndGeneratedAgainIsTheSame) {
    CrtSrand(77);
    for (int round = 0; round < 100; ++round) {
        CWizardSettings first;
        first.kind = WizardKind::WordGrid;
        // Both records use the same fill order; otherwise equal entries could still land in
        // different cells.
        first.rowMajor = 1;
        // The count can be 0, in which case both walls have no tiles and the sizes alone are
        // compared.
        const int count = RandomIndex(60);
        for (int i = 0; i < count; ++i) {
            QString text;
            const int length = 1 + RandomIndex(12);
            for (int k = 0; k < length; ++k)
                text += QChar(u'a' + RandomIndex(26));
            // About half of the entries have no second text, so the marked side must survive the
            // round trip both with a text of its own and without one.
            QString text2 = RandomIndex(2) ? text.toUpper() : QString();
            first.AddEntry(text, text2);
        }
        CWall wall;
        ASSERT_TRUE(GenerateFromWizard(wall, first));

        CWizardSettings second;
        second.kind = WizardKind::WordGrid;
        second.rowMajor = 1;
        // Apart from the kind and the fill order, the second record gets its content from the
        // wall, so whatever reading back loses shows up as a difference below.
        second.ReadEntriesFromWall(wall, {});
        CWall again;
        ASSERT_TRUE(GenerateFromWizard(again, second));

        ASSERT_EQ(again.m_rows, wall.m_rows) << round;
        ASSERT_EQ(again.m_columns, wall.m_columns) << round;
        // Equal tile counts are required before the loop, since it uses the indices of the first
        // wall on the second one.
        ASSERT_EQ(again.GetTileCount(), wall.GetTileCount()) << round;
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* a = wall.GetTile(i);
            const tile* b = again.GetTile(i);
            EXPECT_EQ(b->m_faceText, a->m_faceText);
            EXPECT_EQ(b->m_markedText, a->m_markedText);
            EXPECT_EQ(b->m_column, a->m_column);
            EXPECT_EQ(b->m_row, a->m_row);
        }
    }
}
