// The list-game generators through the wizard's entry point: matching pairs (partners deranged,
// role codes shared by index, layouts that hide one side) and the opinion board (headers per
// choice, entries stacked below), and grids that stay within 40 x 40 for any record.

#include "platform/Random.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Group 0 holds the items and group 1 their partners. The number in each text is its index, so a
// test can tell which two belong together, and the sides may differ in length.
std::unique_ptr<CWizardSettings> PairsRecord(int left, int right, int layout) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::MatchPairs;
    s->pairLayout = layout;
    for (int i = 0; i < left; ++i)
        s->AddEntry(QStringLiteral("item%1").arg(i), 0);
    for (int i = 0; i < right; ++i)
        s->AddEntry(QStringLiteral("partner%1").arg(i), 1);
    return s;
}

// The choices go into one text, a line for each, and the entries are added without naming a group.
std::unique_ptr<CWizardSettings> OpinionRecord(const QString& choices, int entries) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::OpinionBoard;
    s->colourText1 = choices;
    for (int i = 0; i < entries; ++i)
        s->AddEntry(QStringLiteral("entry%1").arg(i));
    return s;
}

// Gives the first match in tile order, or null, so callers assert before they use it. It suits
// codes that occur once, not the opinion entries, which all share 410.
const tile* TileWithCode(const CWall& wall, int code) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_code == code)
            return wall.GetTile(i);
    return nullptr;
}

} // namespace

TEST(MatchPairs, ThreePairsMakeFourColumnsBySixRowsWithSharedHues) {
    CrtSrand(7);
    CWall wall;
    auto s = PairsRecord(3, 3, 2);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetType(), WizardKind::MatchPairs);
    EXPECT_EQ(wall.m_columns, 4);
    EXPECT_EQ(wall.m_rows, 6);
    ASSERT_EQ(wall.GetTileCount(), 6);
    for (int k = 0; k < 3; ++k) {
        // Items are coded from 151 and partners from 101, so pair k is 151 + k with 101 + k
        // wherever the partner ended up.
        const tile* item = TileWithCode(wall, 151 + k);
        const tile* partner = TileWithCode(wall, 101 + k);
        ASSERT_TRUE(item && partner) << k;
        EXPECT_EQ(item->m_faceText, QStringLiteral("item%1").arg(k));
        EXPECT_EQ(partner->m_faceText, QStringLiteral("partner%1").arg(k));
        EXPECT_EQ(item->m_column, 0);
        // Each pair takes two rows, which makes 6 rows for 3 pairs. The item covers columns 0 and
        // 1, and the partner takes the rest.
        EXPECT_EQ(item->m_row, 2 * k);
        EXPECT_EQ(item->m_columnSpan, 2);
        EXPECT_EQ(partner->m_column, 2);
        EXPECT_EQ(partner->m_columnSpan, 2);
        EXPECT_EQ(partner->m_rowSpan, 2);
        EXPECT_NE(partner->m_row, item->m_row);
        // Partners share the colour of the marked side, which is how a pair can be recognised once
        // it is turned.
        EXPECT_EQ(item->m_markedFill.GetColorRef(), partner->m_markedFill.GetColorRef()) << k;
        EXPECT_EQ(item->m_markedText, item->m_faceText);
    }
    ExpectWholeGrid(wall);
}

TEST(MatchPairs, LayoutTwoNeverPutsAPartnerLevelWithItsItem) {
    // Starts at 2, because a single pair has no other row for its partner to go to.
    for (int n = 2; n <= 20; ++n) {
        for (uint32_t seed = 0; seed < 40; ++seed) {
            CrtSrand(seed * 7919u + uint32_t(n));
            CWall wall;
            auto s = PairsRecord(n, n, 2);
            ASSERT_TRUE(GenerateFromWizard(wall, *s));
            // One slot for each two-row place. Partners must start on even rows and no slot may be
            // used twice, so n partners fill the n slots exactly once.
            std::vector<bool> rowTaken(size_t(n), false);
            for (int k = 0; k < n; ++k) {
                const tile* item = TileWithCode(wall, 151 + k);
                const tile* partner = TileWithCode(wall, 101 + k);
                ASSERT_TRUE(item && partner);
                ASSERT_NE(partner->m_row, item->m_row) << "n " << n << " seed " << seed << " pair " << k;
                ASSERT_EQ(partner->m_row % 2, 0);
                ASSERT_FALSE(rowTaken[size_t(partner->m_row / 2)]);
                rowTaken[size_t(partner->m_row / 2)] = true;
            }
            ExpectWholeGrid(wall);
        }
    }
}

TEST(MatchPairs, UnevenSidesAndTheHiddenSideOfEachLayout) {
    struct Case {
        int layout;
        bool leftFaceEmpty;
        bool rightFaceEmpty;
    };
    // Layout 0 empties the faces on the left, layout 1 those on the right, and layout 2 shows
    // both.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        CrtSrand(3);
        CWall wall;
        auto s = PairsRecord(4, 2, c.layout);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        // The longer side sets the size: 4 items need 4 * 2 = 8 rows, though there are only 2
        // partners.
        EXPECT_EQ(wall.m_rows, 8) << c.layout;
        EXPECT_EQ(wall.m_columns, 5) << c.layout;
        ASSERT_EQ(wall.GetTileCount(), 6);
        for (int k = 0; k < 2; ++k) {
            const tile* partner = TileWithCode(wall, 101 + k);
            ASSERT_TRUE(partner);
            EXPECT_EQ(partner->m_columnSpan, 3);
            // Only layout 2 moves the partners. In the other two, partner k stays level with item
            // k at row 2 * k.
            if (c.layout != 2) {
                EXPECT_EQ(partner->m_row, 2 * k) << c.layout;
            }
            EXPECT_EQ(partner->m_faceText.isEmpty(), c.rightFaceEmpty) << c.layout;
            // A hidden face loses nothing: the marked side holds the text in every layout.
            EXPECT_EQ(partner->m_markedText, QStringLiteral("partner%1").arg(k));
        }
        for (int k = 0; k < 4; ++k) {
            const tile* item = TileWithCode(wall, 151 + k);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->m_faceText.isEmpty(), c.leftFaceEmpty) << c.layout;
            EXPECT_EQ(item->m_markedText, QStringLiteral("item%1").arg(k));
        }
        ExpectWholeGrid(wall);
    }
}

TEST(MatchPairs, OnePairKeepsItsRowAndStaysInsideTheGrid) {
    CrtSrand(11);
    CWall wall;
    auto s = PairsRecord(1, 1, 2);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 2);
    EXPECT_EQ(wall.m_columns, 3);
    const tile* partner = TileWithCode(wall, 101);
    ASSERT_TRUE(partner);
    // Layout 2 would move the partner, but with one pair it has to stay in row 0.
    EXPECT_EQ(partner->m_row, 0);
    EXPECT_EQ(partner->m_column, 2);
    // The item takes two of the three columns, which leaves one.
    EXPECT_EQ(partner->m_columnSpan, 1);
    ExpectWholeGrid(wall);
}

TEST(MatchPairs, MoreThanTwentyPairsAreCutToTwenty) {
    CrtSrand(5);
    CWall wall;
    // Both sides are above the limit, and each is cut to 20. That gives 20 * 2 = 40 rows, the most
    // a grid may have, and 20 + 20 = 40 tiles.
    auto s = PairsRecord(60, 25, 2);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 40);
    EXPECT_EQ(wall.m_columns, 21);
    EXPECT_EQ(wall.GetTileCount(), 40);
    ExpectWholeGrid(wall);
}

TEST(OpinionBoard, ThreeChoicesAndTwoEntries) {
    CWall wall;
    // The line end after the last choice must not count as a fourth, empty choice.
    auto s = OpinionRecord(QStringLiteral("Agree\r\nNot sure\r\nDisagree\r\n"), 2);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // Each choice is 4 columns wide, so 3 choices make 12.
    EXPECT_EQ(wall.m_columns, 12);
    EXPECT_EQ(wall.m_rows, 7);
    const QString names[] = {QStringLiteral("Agree"), QStringLiteral("Not sure"), QStringLiteral("Disagree")};
    for (int i = 0; i < 3; ++i) {
        const tile* header = TileWithCode(wall, 400 + i);
        ASSERT_TRUE(header) << i;
        EXPECT_EQ(header->m_faceText, names[i]);
        EXPECT_EQ(header->m_column, 4 * i);
        EXPECT_EQ(header->m_row, 0);
        EXPECT_EQ(header->m_columnSpan, 4);
        EXPECT_TRUE(header->m_locked);
        EXPECT_EQ(header->m_group, 1);
    }
    int entries = 0;
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        // All entries share one code, so they are picked out by a loop and counted, not looked up
        // one by one.
        if (t->m_code != 410)
            continue;
        // Column 4 is where the second of the three headers starts. The entries stack below it
        // from row 1, in the order of the record.
        EXPECT_EQ(t->m_column, 4);
        EXPECT_EQ(t->m_row, entries + 1);
        EXPECT_EQ(t->m_faceText, QStringLiteral("entry%1").arg(entries));
        EXPECT_EQ(t->m_group, 0);
        ++entries;
    }
    EXPECT_EQ(entries, 2);
    ExpectWholeGrid(wall);
}

TEST(OpinionBoard, RowsFollowTheEntriesWithinTheLimits) {
    struct Case {
        QString choices;
        int entries;
        int columns;
        int rows;
        int tiles;
    };
    const QString many = QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl"); // 12 lines
    // Ten entries and the header row need 11 rows, while no entries still give 7. Twelve choices
    // are cut to 10, which fills 40 columns, and 50 entries are cut to the 39 rows left below the
    // headers.
    for (const Case& c : {Case{QStringLiteral("yes\nno"), 10, 8, 11, 12},
                          Case{QStringLiteral("yes\nno"), 0, 8, 7, 2}, Case{many, 50, 40, 40, 10 + 39}}) {
        CWall wall;
        auto s = OpinionRecord(c.choices, c.entries);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_columns, c.columns) << c.entries;
        EXPECT_EQ(wall.m_rows, c.rows) << c.entries;
        EXPECT_EQ(wall.GetTileCount(), c.tiles) << c.entries;
        ExpectWholeGrid(wall);
    }
}

TEST(OpinionBoard, FewerThanTwoChoicesFailAndLeaveTheWall) {
    // Blank lines are not choices, so the third text holds just one.
    for (const QString& choices :
         {QStringLiteral("only one"), QString(), QStringLiteral("\r\n\r\nalone\r\n")}) {
        CWall wall;
        // A word grid of three tiles is made first, so that there is a wall to leave alone. The
        // failing record has four entries, so a wall it had changed would not pass for the old one
        // by its count.
        auto grid = OpinionRecord(QString(), 3);
        grid->kind = WizardKind::WordGrid;
        ASSERT_TRUE(GenerateFromWizard(wall, *grid));
        auto s = OpinionRecord(choices, 4);
        EXPECT_FALSE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.GetTileCount(), 3);
    }
}

TEST(PairsGenerators, RandomRecordsAlwaysGiveSoundGrids) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        CrtSrand(seed);
        auto s = std::make_unique<CWizardSettings>();
        // Odd seeds test the pairs and even seeds the opinion board, 200 of each.
        s->kind = (seed % 2) ? WizardKind::MatchPairs : WizardKind::OpinionBoard;
        s->rows = RandomIndex(61);
        s->columns = RandomIndex(61);
        s->pairLayout = RandomIndex(4) - 1; // -1..2: a file may hold anything
        const int entries = RandomIndex(61);
        for (int i = 0; i < entries; ++i) {
            // some blank entries and groups beyond the two sides
            const QString text = RandomIndex(5) == 0 ? QString() : QStringLiteral("e%1").arg(i);
            s->AddEntry(text, RandomIndex(4));
        }
        // Up to 15 lines with about one in four blank, so both more than ten choices and fewer
        // than two can occur.
        const int lines = RandomIndex(16);
        for (int i = 0; i < lines; ++i)
            s->colourText1 +=
                (RandomIndex(4) == 0 ? QString() : QStringLiteral("c%1").arg(i)) + QStringLiteral("\r\n");
        CWall wall;
        const bool ok = GenerateFromWizard(wall, *s);
        // Pairs must succeed for any record, even one with no entries. An opinion board may fail
        // for want of two choices, so its result is not checked, only the grid.
        if (s->kind == WizardKind::MatchPairs) {
            EXPECT_TRUE(ok) << seed;
        }
        ExpectWholeGrid(wall);
        // A fatal failure in the helper does not end this test by itself. The check stops the loop
        // at the first bad grid and names its seed.
        if (HasFatalFailure())
            FAIL() << "seed " << seed;
    }
}
