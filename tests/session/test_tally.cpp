// The tally of the current question: the item and option lists each pairing game takes from a
// wall, the count of the pupils' choices and the match of options to items, and the ordinal
// suffixes of the rank game.

#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

tile* Add(CWall& wall, int column, int row, int code, const QString& text, int kindFlag = 0) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_code = code;
    t->m_faceText = text;
    t->m_group = BYTE(kindFlag);
    return t;
}

QStringList Items(const CInteractive& session) {
    QStringList texts;
    for (int i = 0; i < session.GetItemCount(); ++i)
        texts << session.GetItemText(i);
    return texts;
}

QStringList Options(const CInteractive& session) {
    QStringList texts;
    for (int i = 0; i < session.GetOptionCount(); ++i)
        texts << session.GetOptionText(i);
    return texts;
}

class Tally : public ::testing::Test {
protected:
    // A pupil whose handset answers with one option per item (-1 none).
    CChip* Pupil(int handset, std::initializer_list<int> choices, bool active = true) {
        CChip* chip = session.ConnectHandset(handset, -1, false, 0);
        chip->m_active = active ? 1 : 0;
        int item = 0;
        for (int choice : choices)
            chip->SetItemChoice(item++, choice);
        return chip;
    }
    // Lists of n items and m options made from texts alone.
    void Lists(int items, int options) {
        session.BuildItemLists(nullptr, GameType::PublicPoll);
        for (int i = 0; i < items; ++i)
            session.AddItem(CLinkItem(QStringLiteral("item %1").arg(i)));
        for (int i = 0; i < options; ++i)
            session.AddOption(CLinkItem(QStringLiteral("option %1").arg(i)));
    }

    SessionServices services;
    FakeClock clock;
    CInteractive session;
};

} // namespace

TEST(OrdinalSuffix, FollowsEnglishUpToAndBeyondTheTeens) {
    const std::pair<int, const char*> cases[] = {
        {0, "th"},   {1, "st"},  {2, "nd"},   {3, "rd"},       {4, "th"},      {5, "th"},
        {10, "th"},  {11, "th"}, {12, "th"},  {13, "th"},      {19, "th"},     {20, "th"},
        {21, "st"},  {22, "nd"}, {23, "rd"},  {24, "th"},      {101, "st"},    {111, "st"},
        {112, "nd"}, {-3, "rd"}, {-12, "th"}, {INT_MIN, "th"}, {INT_MAX, "th"}};
    for (const auto& [n, suffix] : cases)
        EXPECT_EQ(GetOrdinalSuffix(n), QString::fromLatin1(suffix)) << n;
    // Every number 0..112, against the rule written out once more.
    for (int n = 0; n <= 112; ++n) {
        const int last = n % 10;
        const bool teen = n % 100 >= 11 && n % 100 <= 19 && n < 20;
        const char* expected = teen || last == 0 || last > 3 ? "th"
                               : last == 1                   ? "st"
                               : last == 2                   ? "nd"
                                                             : "rd";
        EXPECT_EQ(GetOrdinalSuffix(n), QString::fromLatin1(expected)) << n;
    }
}

TEST(LeadingNumberOfText, ReadsOnlyTheDigitsAtTheStart) {
    const std::pair<const char*, int> cases[] = {
        {"12 apples", 12}, {"7", 7},    {"apples 12", 0}, {"", 0},
        {"-4", 0},         {"007b", 7}, {"3.5", 3},       {"99999999999", INT_MAX}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingDigitsValue(QString::fromLatin1(text)), value) << text;
}

TEST_F(Tally, EachGameTypeTakesItsItemsAndOptionsFromTheWall) {
    CWall wall;
    // Match: keywords 151.. are the items, the tiles 101.. the options, both by row.
    Add(wall, 0, 2, 101, "dog");
    Add(wall, 1, 0, 152, "bark");
    Add(wall, 0, 0, 102, "cat");
    Add(wall, 1, 1, 151, "meow");
    Add(wall, 2, 2, 30, "question");
    // Opinion: topics 410.. by row, choices 400.. by column.
    Add(wall, 4, 3, 410, "homework");
    Add(wall, 6, 0, 401, "agree");
    Add(wall, 5, 0, 400, "disagree");
    Add(wall, 4, 1, 411, "holidays");
    // Answer game: flagged tiles without a code are the items, clue starts the options, both by
    // their leading number.
    Add(wall, 8, 0, 0, "12 across", 1);
    Add(wall, 9, 0, 201, "3");
    Add(wall, 8, 1, 0, "2 down", 1);
    Add(wall, 9, 1, 202, "1");
    Add(wall, 9, 2, 0, "plain");

    const struct {
        GameType type;
        QStringList items, options;
    } cases[] = {
        {GameType::PublicMatch, {"bark", "meow"}, {"cat", "dog"}},
        {GameType::PrivateMatch, {"bark", "meow"}, {"cat", "dog"}},
        {GameType::PublicOpinion, {"holidays", "homework"}, {"disagree", "agree"}},
        {GameType::PrivateOpinion, {"holidays", "homework"}, {"disagree", "agree"}},
        {GameType::Answer, {"2 down", "12 across"}, {"1", "3"}},
        {GameType::PrivatePoll, {}, {}},
        {GameType::SelfPaced, {}, {}},
    };
    for (const auto& c : cases) {
        session.BuildItemLists(&wall, c.type);
        EXPECT_EQ(Items(session), c.items) << StoredValue(c.type);
        EXPECT_EQ(Options(session), c.options) << StoredValue(c.type);
    }
    session.BuildItemLists(&wall, GameType::PublicMatch);
    EXPECT_EQ(session.GetItemTile(1)->m_faceText, "meow");
    EXPECT_EQ(session.GetItem(1).m_row, 1);
    EXPECT_EQ(session.GetOptionTile(5), nullptr);
    EXPECT_EQ(session.GetItemText(-1), QString());
}

TEST_F(Tally, ARankWallRanksEveryTileAndALetterGridListsItsWords) {
    CWall rank;
    Add(rank, 1, 1, 0, "e");
    Add(rank, 0, 0, 0, "a");
    Add(rank, 1, 0, 0, "b");
    Add(rank, 0, 1, 0, "d");
    tile* blank = Add(rank, 2, 0, 0, "");
    blank->m_markedText = QStringLiteral("c");
    for (GameType type : {GameType::PublicRank, GameType::PrivateRank}) {
        session.BuildItemLists(&rank, type);
        EXPECT_EQ(Items(session), QStringList({"a", "b", "c", "d", "e"})) << StoredValue(type);
        EXPECT_EQ(Options(session), QStringList({"1st", "2nd", "3rd", "4th", "5th"})) << StoredValue(type);
    }

    CWall grid;
    grid.SetType(WizardKind::WordSearch);
    Add(grid, 0, 0, 0, "CAT");
    Add(grid, 1, 0, 0, "");
    Add(grid, 2, 0, 0, "DOG");
    Add(grid, 3, 0, 0, "CAT");
    Add(grid, 4, 0, 0, "cat");
    session.BuildItemLists(&grid, GameType::PublicMatch);
    EXPECT_EQ(Items(session), QStringList({"CAT", "DOG", "cat"}));
    EXPECT_EQ(session.GetOptionCount(), 0);
    EXPECT_EQ(session.GetItemTile(0), nullptr);
}

TEST_F(Tally, AWallOfMoreThan40KeepsTheFirst40AndSaysSo) {
    CWall wall;
    for (int i = 0; i < 45; ++i) {
        Add(wall, i % 40, i / 40, 151 + (i % 30), QStringLiteral("k%1").arg(i));
        Add(wall, i % 40, 2 + i / 40, 101 + (i % 30), QStringLiteral("t%1").arg(i));
    }
    session.BuildItemLists(&wall, GameType::PublicMatch);
    EXPECT_EQ(session.GetItemCount(), 40);
    EXPECT_EQ(session.GetOptionCount(), 40);
    EXPECT_TRUE(services.log.contains("Tally: more than 40 items on the page, the rest left out"));
    EXPECT_TRUE(services.log.contains("Tally: more than 40 options on the page, the rest left out"));
    EXPECT_FALSE(session.AddItem(CLinkItem(QStringLiteral("one more"))));
    // Every pupil choosing option 39 for item 39 is counted in the last cell.
    CChip* chip = session.ConnectHandset(1, -1, false, 0);
    chip->m_active = 1;
    chip->SetItemChoice(39, 39);
    session.Tally();
    EXPECT_EQ(session.GetTallyCount(39, 39), 1);
    EXPECT_EQ(session.GetOptionRankSum(39), 40);
}

TEST_F(Tally, CountsActiveChoicesAndMatchesTheMostChosenFreeOption) {
    Lists(3, 3);
    Pupil(1, {2, 0, 1});
    Pupil(2, {2, 1, 1});
    Pupil(3, {0, 1, -1});
    Pupil(4, {2, 2, 2}, false); // not in the game
    Pupil(5, {3, 7, -2});       // beyond the options
    session.Tally();
    ASSERT_TRUE(session.IsTallied());
    const int counts[3][3] = {{1, 0, 2}, {1, 2, 0}, {0, 2, 0}};
    for (int i = 0; i < 3; ++i)
        for (int o = 0; o < 3; ++o)
            EXPECT_EQ(session.GetTallyCount(i, o), counts[i][o]) << i << " " << o;
    EXPECT_EQ(session.GetItemResponseCount(0), 3);
    EXPECT_EQ(session.GetItemResponseCount(2), 2);
    EXPECT_EQ(session.GetOptionResponseCount(1), 4);
    // Rank sums: option o collects item + 1 for every choice of it.
    EXPECT_EQ(session.GetOptionRankSum(0), 1 + 2);
    EXPECT_EQ(session.GetOptionRankSum(1), 2 + 2 + 3 + 3);
    EXPECT_EQ(session.GetOptionRankSum(2), 1 + 1);
    // Item 0 takes option 2, item 1 option 1; item 2's favourite is taken, so it gets the one left
    // although nobody chose it.
    EXPECT_EQ(session.GetMatchedOption(0), 2);
    EXPECT_EQ(session.GetMatchedOptionCount(0), 2);
    EXPECT_EQ(session.GetMatchedOption(1), 1);
    EXPECT_EQ(session.GetMatchedOption(2), 0);
    EXPECT_EQ(session.GetMatchedOptionCount(2), 0);
    EXPECT_EQ(session.GetMatchedItem(1), 1);
    EXPECT_EQ(session.GetMatchedItemCount(2), 2);
    // Out of range: nothing, never a crash.
    EXPECT_EQ(session.GetTallyCount(3, 0), 0);
    EXPECT_EQ(session.GetMatchedOption(-1), -1);
    EXPECT_EQ(session.GetOptionRankSum(7), 0);

    // Building the lists again forgets the tally.
    session.BuildItemLists(nullptr, GameType::PublicMatch);
    EXPECT_FALSE(session.IsTallied());
}

TEST_F(Tally, TiesGoToTheLowerOptionAndSurplusItemsStayUnmatched) {
    Lists(4, 2);
    Pupil(1, {1, 0, 0, 1});
    Pupil(2, {0, 1, 1, 0});
    session.Tally();
    // Item 0: a tie of 1 and 1, option 0 wins.
    EXPECT_EQ(session.GetMatchedOption(0), 0);
    EXPECT_EQ(session.GetMatchedOption(1), 1);
    EXPECT_EQ(session.GetMatchedOption(2), -1);
    EXPECT_EQ(session.GetMatchedOption(3), -1);
    EXPECT_EQ(session.GetMatchedOptionCount(3), 0);
    // Rank sums stretch to the longer list.
    EXPECT_EQ(session.GetOptionRankSum(0), 1 + 2 + 3 + 4);

    // Nobody answered: options still go to items in order.
    session.RemoveAllChips();
    Lists(2, 3);
    session.Tally();
    EXPECT_EQ(session.GetMatchedOption(0), 0);
    EXPECT_EQ(session.GetMatchedOption(1), 1);
    EXPECT_EQ(session.GetMatchedItem(2), -1);
}
