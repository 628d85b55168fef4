// The match games through the real colour driver: key reports from a simulated receiver reach the
// session's own match game, which hands them to the receiver's match keys; the pairs are read from
// the chips, the wall's arrangement from the tiles and the handsets' screens from the bytes sent.

#include "ColourReceiverFixture.h"
#include "ProgramSession.h"
#include "games/Games.h"
#include "results/ChoiceSet.h"
#include "results/Student.h"
#include "support/ColourScreenDecoder.h"
#include "support/WatchedReceivers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <memory>
#include <utility>

namespace {

// The page as the window shows it while the game runs, the chips left on their tiles.
constexpr CWallDrawContext kGameShown{
    .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};

// The colour handsets' key codes.
int LetterKey(char letter) {
    static const char* const kLetters = "\0QA\0\0\0\0P\0WS\0Z\0LO\0ED\0XMKI\0RF\0CNJU\0TG\0VBHY";
    for (int code = 0; code < 40; ++code)
        if (kLetters[code] == letter)
            return code;
    return -1;
}
constexpr int kDigitKey[10] = {7, 1, 9, 17, 25, 33, 39, 31, 23, 15};
constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kUp = 13;
constexpr int kLeft = 19;
constexpr int kExit = 35;

// A match-pair page: keywords in column 0, matches in the given column, one per row from the top.
void BuildMatchWall(CWall& wall, int keywords, int matches, int matchColumn = 2) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::MatchPairs);
    wall.m_columns = 4;
    wall.m_rows = std::max(keywords, matches);
    for (int i = 0; i < keywords; ++i) {
        tile* t = wall.AddTile(0, i, 1, 1);
        t->m_code = 151 + i;
        t->m_faceText = QStringLiteral("keyword %1").arg(i);
    }
    for (int k = 0; k < matches; ++k) {
        tile* t = wall.AddTile(matchColumn, k, 1, 1);
        t->m_code = 101 + k;
        t->m_faceText = QStringLiteral("match %1").arg(k);
    }
}

class StatusHost : public ReceiverTestHost {
public:
    void SetProgress(const QString& text, int position, int total) override {
        progress = QStringLiteral("%1 %2 %3").arg(text).arg(position).arg(total);
    }
    QString progress;
};

class MatchKeys : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        session.SetHost(&statusHost);
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
    // The session's own game of the type started on a page of that many keywords and matches,
    // with the handsets there; each pupil has pressed a key past the introduction.
    void Play(GameType type, int keywords, int matches, std::initializer_list<int> handsets) {
        BuildMatchWall(wall, keywords, matches);
        for (int id : handsets)
            ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
        session.BuildGameList();
        game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        session.SetCurrentGame(game);
        stepClock->step = 5;
        session.StartGame(&wall);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
        ASSERT_EQ(session.GetRunningGameType(), type);
        for (int id : handsets)
            Press(id, kExit);
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        Tick(1);
    }
    void Letters(int handset, const char* letters) {
        for (const char* l = letters; *l; ++l)
            Press(handset, LetterKey(*l));
    }
    CChip* Chip(int handset) const { return session.FindChip(handset); }
    // The pupil's match for each keyword.
    std::vector<int> Pairs(int handset, int keywords) const {
        std::vector<int> pairs;
        for (int i = 0; i < keywords; ++i)
            pairs.push_back(Chip(handset)->GetItemChoice(i));
        return pairs;
    }
    tile* Keyword(int i) const { return session.GetItemTile(i); }
    tile* Match(int k) const { return session.GetOptionTile(k); }
    const ColourScreenDecoder::Command* LastScreen(int handset) const { return screens.LastScreen(handset); }
    // The signals sent to the handset since the command count given.
    std::vector<int> Signals(int handset, size_t since) const {
        std::vector<int> sent;
        const auto& all = screens.Commands();
        for (size_t i = since; i < all.size(); ++i)
            if (all[i].kind == 0xC0 && all[i].bytes.size() == 4 && all[i].bytes[2] == handset)
                sent.push_back(all[i].bytes[3] - 0x20);
        return sent;
    }

    StatusHost statusHost;
    SteppingClock* stepClock = nullptr;
    CGame* game = nullptr;
    CWall wall;
    ColourScreenDecoder screens;
};

TEST_F(MatchKeys, LettersAndNumbersPairAKeywordAndTheKeyAloneChoosesItsLetter) {
    const struct {
        const char* name;
        std::vector<int> keys;
        int current;
        int letterTyped;
        std::vector<int> pairs;
    } cases[] = {
        // B, then the key of E and 3: the second keyword takes the third match.
        {"B then 3", {LetterKey('B'), kDigitKey[3]}, 1, 0, {-1, 2, -1, -1, -1}},
        // The same key without a letter first chooses the fifth keyword, E.
        {"3 alone", {kDigitKey[3]}, 4, 1, {-1, -1, -1, -1, -1}},
        // The 0 key, a letter and a number beyond the matches wait for a number still.
        {"A then 0, A, 9",
         {LetterKey('A'), kDigitKey[0], LetterKey('A'), kDigitKey[9]},
         0,
         1,
         {-1, -1, -1, -1, -1}},
        // A letter beyond the keywords is ignored.
        {"F", {LetterKey('F')}, 0, 0, {-1, -1, -1, -1, -1}},
        {"D then 5", {LetterKey('D'), kDigitKey[5]}, 3, 0, {-1, -1, -1, 4, -1}},
    };
    int handset = 1;
    std::initializer_list<int> handsets = {1, 2, 3, 4, 5};
    Play(GameType::PrivateMatch, 5, 5, handsets);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int key : c.keys)
            Press(handset, key);
        const CChip* chip = Chip(handset);
        EXPECT_EQ(chip->m_currentItem, c.current);
        EXPECT_EQ(chip->m_gameCounters[kMatchLetterTyped], c.letterTyped);
        EXPECT_EQ(Pairs(handset, 5), c.pairs);
        // The pupil's screen follows: the current keyword's blocks, and the letter box coloured while
        // a number is awaited.
        const auto* shown = LastScreen(handset);
        ASSERT_NE(shown, nullptr);
        const CLinkItem item = session.GetItem(c.current);
        EXPECT_TRUE(shown->HasRegister(11, item.m_firstBlock, item.m_blockCount))
            << shown->Describe().toStdString();
        EXPECT_EQ(!shown->All(0x23).empty() && shown->All(0x23)[0].operands.size() == 3, c.letterTyped == 1);
        ++handset;
    }
}

TEST_F(MatchKeys, RightAndLeftStepThroughTheMatchesAndUpAndDownThroughTheKeywords) {
    Play(GameType::PrivateMatch, 4, 3, {7});
    const struct {
        int key;
        int current;
        int choice; // of the current keyword
    } steps[] = {
        {kRight, 0, 0}, {kRight, 0, 1}, {kRight, 0, 2}, {kRight, 0, 0}, // right wraps to the first match
        {kDown, 1, -1}, {kLeft, 1, 2},  {kLeft, 1, 1},                  // left on none gives the last
        {kUp, 0, 0},    {kUp, 3, -1},   {kDown, 0, 0},                  // the keywords wrap both ways
        {kLeft, 0, 2},
    };
    for (const auto& s : steps) {
        Press(7, s.key);
        EXPECT_EQ(Chip(7)->m_currentItem, s.current) << s.key;
        EXPECT_EQ(Chip(7)->GetItemChoice(s.current), s.choice) << s.key;
    }
    // A cursor key ends a pending letter.
    Letters(7, "C");
    EXPECT_EQ(Chip(7)->m_gameCounters[kMatchLetterTyped], 1);
    Press(7, kRight);
    EXPECT_EQ(Chip(7)->m_gameCounters[kMatchLetterTyped], 0);
    EXPECT_EQ(Chip(7)->GetItemChoice(2), 0);
}

TEST_F(MatchKeys, TwoKeywordsOnOneMatchShowTheClashAndCountNeither) {
    Play(GameType::PrivateMatch, 3, 3, {9});
    auto count = [&] { return LastScreen(9)->TextOf(26, 0x50); };
    auto clashShown = [&] {
        for (const auto& i : LastScreen(9)->All(0x53))
            if (!i.operands.empty() && (i.operands[0] & 0x3F) == 24)
                return (i.operands[0] & 0x40) == 0;
        return false;
    };
    Press(9, LetterKey('A'));
    Press(9, kDigitKey[1]);
    EXPECT_EQ(count(), "1 ");
    EXPECT_FALSE(clashShown());
    Press(9, LetterKey('B'));
    Press(9, kDigitKey[1]);
    EXPECT_EQ(count(), "0 ");
    EXPECT_TRUE(clashShown());
    Press(9, LetterKey('C'));
    Press(9, kDigitKey[3]);
    // The clash stays with the two keywords, the current one is free of it.
    EXPECT_EQ(count(), "1 ");
    EXPECT_FALSE(clashShown());
    EXPECT_FALSE(MatchPairingComplete(*Chip(9)));
    Press(9, kUp);
    EXPECT_TRUE(clashShown());

    // Each match used once: complete.
    Press(9, LetterKey('B'));
    Press(9, kDigitKey[2]);
    EXPECT_EQ(count(), "3 ");
    EXPECT_TRUE(MatchPairingComplete(*Chip(9)));
}

TEST_F(MatchKeys, ThePublicWallMovesTheMatchMostPupilsChoseBesideItsKeyword) {
    Play(GameType::PublicMatch, 5, 5, {1, 2, 3});
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Totals);
    // Every keyword is numbered by its letter, every match by its number.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Keyword(i)->m_number, 1001 + i);
        EXPECT_EQ(Match(i)->m_number, i + 1);
    }
    tile* second = Match(1);
    const int keywordRow = Keyword(0)->m_row;
    Letters(1, "A");
    Press(1, kDigitKey[2]);
    Letters(2, "A");
    Press(2, kDigitKey[2]);
    // One pupil for another match does not outweigh two.
    Letters(3, "A");
    Press(3, kDigitKey[4]);
    EXPECT_EQ(session.GetMatchedOption(0), 1);
    EXPECT_EQ(second->m_row, keywordRow);
    EXPECT_EQ(second->m_column, Keyword(0)->m_column + Keyword(0)->m_columnSpan);
    // No two tiles share a cell.
    ExpectWholeGrid(wall);
    EXPECT_EQ(session.GetItemResponseCount(0), 3);
    EXPECT_EQ(session.GetTallyCount(0, 1), 2);
    EXPECT_TRUE(session.TakeResultsChanged());
}

TEST_F(MatchKeys, ThePrivateGameLocksItsAnswersAndArrangesOnlyWhenTheViewChanges) {
    Play(GameType::PrivateMatch, 3, 3, {4});
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    // Keyword A with the third match: nothing moves while the answers are hidden.
    Letters(4, "A");
    Press(4, kDigitKey[3]);
    EXPECT_EQ(Match(2)->m_row, 2);

    const size_t before = screens.Commands().size();
    session.CycleGameDisplay(&wall);
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Totals);
    EXPECT_EQ(Match(2)->m_row, Keyword(0)->m_row);
    ExpectWholeGrid(wall);
    // The handset learns its answers are locked (signal 7), and then keys change nothing.
    EXPECT_EQ(Signals(4, before), std::vector<int>{7});
    Press(4, kRight);
    EXPECT_EQ(Chip(4)->GetItemChoice(0), 2);
    // Round to hidden again: the answers open (signal 8); the chips view sends no signal.
    const size_t later = screens.Commands().size();
    session.CycleGameDisplay(&wall);
    session.CycleGameDisplay(&wall);
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_EQ(Signals(4, later), std::vector<int>{8});
    Press(4, kRight);
    EXPECT_EQ(Chip(4)->GetItemChoice(0), 0);
}

TEST_F(MatchKeys, TheStatusCountsThePupilsOutOfTheColumn) {
    Play(GameType::PrivateMatch, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    for (int id : {1, 2, 3})
        Chip(id)->MoveOffWall(session, &wall, ChipPlace::Stacked);
    game->ShowStatus(&session, &wall);
    EXPECT_EQ(statusHost.progress, "3/10 3 10");
}

TEST_F(MatchKeys, APupilsFirstKeyOnlyTakesHimPastTheIntroduction) {
    BuildMatchWall(wall, 3, 3);
    ASSERT_NE(session.ConnectHandset(12, -1, false, 0), nullptr);
    session.BuildGameList();
    session.SetCurrentGame(session.GetGameOfType(GameType::PublicMatch));
    stepClock->step = 5;
    session.StartGame(&wall);
    stepClock->step = 0;
    game = session.GetGameOfType(GameType::PublicMatch);
    game->OnChipJoined(Chip(12), &session);
    const auto* intro = LastScreen(12);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->HasRegister(0, 0, 1));
    EXPECT_TRUE(intro->HasRegister(9, 17, 9));
    Press(12, LetterKey('B'));
    EXPECT_EQ(Chip(12)->m_currentItem, 0);
    EXPECT_EQ(Chip(12)->m_gameCounters[kMatchLetterTyped], 0);
    const auto* pairing = LastScreen(12);
    EXPECT_TRUE(pairing->HasRegister(0, 26, 5)) << pairing->Describe().toStdString();
    Press(12, LetterKey('B'));
    EXPECT_EQ(Chip(12)->m_currentItem, 1);
}

TEST_F(MatchKeys, TheChipsViewPutsEveryChipOnWhatItsPupilPairedWithTheSelectedTile) {
    Play(GameType::PrivateMatch, 3, 3, {1, 2});
    // Pupil 1 pairs every keyword (A 2, B 1, C 3), pupil 2 only A with 2.
    for (const auto& [letter, digit] : {std::pair{"A", 2}, {"B", 1}, {"C", 3}}) {
        Letters(1, letter);
        Press(1, kDigitKey[digit]);
    }
    Letters(2, "A");
    Press(2, kDigitKey[2]);
    ASSERT_TRUE(MatchPairingComplete(*Chip(1)));
    ASSERT_FALSE(MatchPairingComplete(*Chip(2)));
    session.ForceGameMode(GameDisplay::Chips);
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    auto draw = [&] { game->Draw(painter, CRect(0, 0, 600, 400), &wall, kGameShown); };
    auto standsOn = [&](int handset, const tile* t) {
        const CChip* chip = Chip(handset);
        return chip->IsOnWall() && chip->m_column == t->m_column && chip->m_row == t->m_row;
    };

    // A keyword: every chip on the match paired with it.
    wall.SelectTile(Keyword(0), 0);
    draw();
    EXPECT_TRUE(standsOn(1, Match(1)));
    EXPECT_TRUE(standsOn(2, Match(1)));
    // A match: on the keyword paired with it; a pupil without one waits in the column.
    wall.SelectTile(Match(0), 0);
    draw();
    EXPECT_TRUE(standsOn(1, Keyword(1)));
    EXPECT_TRUE(Chip(2)->IsWaiting());
    // No selection: the complete pairing goes to the side stack.
    wall.m_selectedTiles.clear();
    draw();
    EXPECT_TRUE(Chip(1)->IsStacked());
    EXPECT_TRUE(Chip(2)->IsWaiting());
}

// ---- the arrangement on its own ----

class MatchArrangement : public ::testing::Test {
protected:
    // Every pupil pairs keyword i with match pairs[i].
    void Pair(std::initializer_list<int> pairs, int pupils = 1) {
        session.BuildItemLists(&wall, GameType::PublicMatch);
        for (int p = 0; p < pupils; ++p) {
            CChip* chip = session.FindChip(100 + p);
            if (!chip)
                chip = session.ConnectHandset(100 + p, -1, false, 0);
            ASSERT_NE(chip, nullptr);
            ResetMatchPairs(*chip);
            int i = 0;
            for (int m : pairs)
                chip->SetItemChoice(i++, m);
        }
        session.GetGameOfType(GameType::PublicMatch)->ArrangeWall(session, &wall);
    }
    ReceiverTestServices services;
    WatchedProgramSession session;
    CWall wall;
};

TEST_F(MatchArrangement, MovesTrimsAndNeverLeavesTheFortyByFortyGrid) {
    {
        SCOPED_TRACE("matches in reverse order");
        BuildMatchWall(wall, 3, 3);
        Pair({2, 1, 0});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(session.GetOptionTile(2 - i)->m_row, i);
            EXPECT_EQ(session.GetOptionTile(2 - i)->m_column, 1);
        }
        ExpectWholeGrid(wall);
    }
    {
        SCOPED_TRACE("a wide keyword at the right edge: the grid grows to hold the match");
        BuildMatchWall(wall, 1, 1, 0);
        wall.m_columns = 3;
        wall.m_rows = 2;
        tile* keyword = wall.GetTile(0);
        keyword->m_column = 1;
        keyword->m_columnSpan = 2;
        tile* match = wall.GetTile(1);
        match->m_row = 1;
        Pair({0});
        EXPECT_EQ(match->m_row, keyword->m_row);
        EXPECT_EQ(match->m_column, keyword->m_column + 2);
        EXPECT_EQ(wall.m_columns, match->m_column + 1);
        ExpectWholeGrid(wall);
    }
    {
        SCOPED_TRACE("at the fortieth column the match keeps its place");
        BuildMatchWall(wall, 1, 1);
        wall.m_columns = CWall::kMaxGrid;
        wall.GetTile(0)->m_column = CWall::kMaxGrid - 1;
        wall.GetTile(1)->m_column = 0;
        Pair({0});
        EXPECT_EQ(session.GetOptionTile(0)->m_column, 0);
        ExpectWholeGrid(wall);
    }
    {
        SCOPED_TRACE("more keywords than matches: the last stays unmatched");
        BuildMatchWall(wall, 3, 2);
        Pair({0, 1, 1});
        EXPECT_EQ(session.GetMatchedOption(2), -1);
        ExpectWholeGrid(wall);
    }
    {
        SCOPED_TRACE("a match nobody chose standing in the way changes places");
        BuildMatchWall(wall, 2, 3, 1);
        Pair({2, 1}, 2);
        EXPECT_EQ(session.GetOptionTile(2)->m_row, 0);
        EXPECT_EQ(session.GetOptionTile(0)->m_row, 2);
        ExpectWholeGrid(wall);
    }
}

// ---- the link set's page records ----

TEST(MatchLinkPages, TheLinkSetRecordsTheItemsOfThePageAndNothingComesBack) {
    ReceiverTestServices services;
    CStudent anna(4);
    CStudent ben(9);
    WatchedProgramSession session;
    // The session owns the set it records in.
    auto owned = std::make_unique<CLinkSet>();
    CLinkSet& set = *owned;
    CChip* first = session.ConnectHandset(1, -1, false, 0);
    CChip* second = session.ConnectHandset(2, -1, false, 0);
    ASSERT_TRUE(first && second);
    first->m_student = &anna;
    second->m_student = &ben;

    CWall page0;
    BuildMatchWall(page0, 2, 2);
    session.BuildItemLists(&page0, GameType::PublicMatch);
    first->SetItemChoice(0, 1);
    first->SetItemChoice(1, 0);
    second->SetItemChoice(0, 1);
    session.AddResultSet(std::move(owned));
    session.StoreWallAnswers(&page0, 0);
    ASSERT_EQ(set.GetItemCount(), 2);
    EXPECT_EQ(set.GetItemText(0), "keyword 0");
    EXPECT_EQ(set.GetOptionCount(0), 2);
    EXPECT_EQ(set.GetOptionText(0, 1), "match 1");
    EXPECT_EQ(set.GetRecord(0)->GetHandsetCount(), 2);
    const struct { int item, pupil, answer; } page0Cases[] = {{0, 4, 1}, {0, 9, 1}, {1, 4, 0}, {1, 9, -1}};
    for (const auto& c : page0Cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " pupil " << c.pupil);
        EXPECT_EQ(set.GetAnswerIndex(c.item, c.pupil), c.answer);
        EXPECT_EQ(set.GetAnswerText(c.item, c.pupil),
                  c.answer < 0 ? QString() : set.GetOptionText(c.item, c.answer));
    }

    // The next page has three keywords; the pupils start it without pairs. Its items take records
    // of their own after the first page's, which keep their answers.
    CWall page1;
    BuildMatchWall(page1, 3, 2);
    page1.GetTile(0)->m_faceText = QStringLiteral("first of page 1");
    session.BuildItemLists(&page1, GameType::PublicMatch);
    ResetMatchPairs(*first);
    ResetMatchPairs(*second);
    first->SetItemChoice(2, 1);
    session.StoreWallAnswers(&page1, 1);
    ASSERT_EQ(set.GetItemCount(), 5);
    EXPECT_EQ(set.GetItemText(2), "first of page 1");
    EXPECT_EQ(set.GetAnswerIndex(2, 4), -1);
    EXPECT_EQ(set.GetAnswerIndex(4, 4), 1);
    EXPECT_EQ(set.GetAnswerIndex(4, 9), -1);
    EXPECT_EQ(set.GetAnswerIndex(0, 4), 1);
    EXPECT_EQ(set.GetAnswerIndex(1, 4), 0);
    EXPECT_TRUE(set.HasAnyAnswers());

    // Recording the page again notes a changed answer; restoring gives nothing back.
    set.SetChanged(false);
    first->SetItemChoice(2, 0);
    session.StoreWallAnswers(&page1, 1);
    EXPECT_TRUE(set.IsChanged());
    ASSERT_EQ(set.GetItemCount(), 5);
    EXPECT_EQ(set.GetAnswerIndex(4, 4), 0);
    ResetMatchPairs(*first);
    session.RestoreWallAnswers(&page0, 0);
    EXPECT_EQ(first->GetItemChoice(0), -1);
    EXPECT_EQ(first->GetChoice(), -1);

    first->m_student = nullptr;
    second->m_student = nullptr;
}

} // namespace
