// The joypad answer game on keypad handsets, through the real driver: key reports from a simulated
// receiver reach the running game, which hands them to the receiver's answer keys. What the pupils
// answered is read from their chips, the wall and the medals the recording results kept.

#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/ResultSets.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/MedalLog.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace {

// Keypad codes of the digits 0..9, the arrows and the game's keys.
constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kUp = 19;
constexpr int kDown = 10;
constexpr int kLeft = 18;
constexpr int kRight = 16;
constexpr int kX = 17;
constexpr int kD = 5;
constexpr int kR = 15;

class JoypadAnswerKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        session.SetWallArea(CRect(20, 2, 620, 402));
        wall.m_columns = 3;
        wall.m_rows = 2;
        wall.SetType(WizardKind::WordGrid);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }

    // A hidden tile whose face shows the answer once revealed.
    tile* AddTile(int column, int row, const QString& text) {
        tile* t = wall.AddTile(column, row, 1, 1);
        t->m_faceText = text;
        t->m_shown = 0;
        return t;
    }
    // The document's part of a start: handsets join, the medal table is made and the game starts.
    void Start(std::initializer_list<int> handsets) {
        for (int id : handsets)
            ASSERT_NE(session.ConnectHandset(id, -1, true, 0), nullptr) << id;
        game = session.GetGameOfType(GameType::JoypadAnswer);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        auto made = CreateGameResultSet(2);
        set = made.get();
        session.AddResultSet(std::move(made));
        session.StartGame(&wall);
        services.sounds.clear();
        medalLog = CMedalLog(); // a new table: its medals start a new log
    }
    void Press(int handset, int key) {
        clock.ticks += 1000;
        sim.InjectKey(handset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
        medalLog.Observe(session.GetResultSet());
    }
    void Type(int handset, std::initializer_list<int> digits) {
        for (int d : digits)
            Press(handset, kDigitKey[d]);
    }
    // The reports the receiver got since the last look.
    QStringList Sent() {
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }
    CChip* Chip(int handset) const { return session.FindChip(handset); }
    int Pupil(int handset) const { return Chip(handset)->GetStudent()->m_id; }
    // The medals the table gained, in the order the pupils earned them.
    QStringList MedalCalls() {
        medalLog.Observe(session.GetResultSet());
        return medalLog.calls;
    }
    CMedalLog medalLog;
    bool Sounded(int sound) const {
        for (const QString& s : services.sounds)
            if (s.startsWith(QString::number(sound) + ' '))
                return true;
        return false;
    }

    FakeClock clock;
    SessionServices services;
    CClass pupils;
    SimulatedFirstGenReceiver sim;
    ProgramSession session{pupils};
    CInterface_KV1_HID driver;
    CWall wall;
    CGame* game = nullptr;
    CRecordSet* set = nullptr;
};

TEST_F(JoypadAnswerKeys, TypedDigitsAdvanceTheProgressAndTheLastOneEarnsAMedalAndRevealsTheTile) {
    tile* cat = AddTile(1, 0, QStringLiteral("CAT"));
    AddTile(2, 0, QStringLiteral("DOG"));
    Start({3});
    EXPECT_EQ(cat->m_answerKeys, QStringLiteral("228"));

    // Keys off the wall other than arrows do nothing; an arrow enters at column 0.
    Type(3, {2});
    EXPECT_TRUE(Chip(3)->IsInColumn());
    Press(3, kRight);
    ASSERT_TRUE(Chip(3)->IsOnWall());
    EXPECT_EQ(Chip(3)->m_column, 0);
    Press(3, kRight);
    ASSERT_EQ(Chip(3)->m_column, 1);

    Sent();
    Type(3, {2, 2});
    EXPECT_EQ(Chip(3)->GetLettersTyped(0), 2);
    EXPECT_TRUE(MedalCalls().isEmpty());
    // The handset shows the letters found so far: "CA_".
    const QStringList typed = Sent();
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_TRUE(typed.last().contains(QStringLiteral("43 41 5F"))) << typed.last().toStdString();
    EXPECT_FALSE(cat->m_shown);
    Type(3, {8});
    EXPECT_EQ(Chip(3)->GetLettersTyped(0), 3);
    EXPECT_TRUE(Chip(3)->IsTileAnswered(0));
    EXPECT_TRUE(Sounded(9));
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(3))});
    // Threshold 1: the first right answer reveals the tile and closes it.
    EXPECT_TRUE(cat->m_shown);
    EXPECT_TRUE(cat->m_answerKeys.isEmpty());
    EXPECT_EQ(dynamic_cast<CMedalSet*>(set)->m_firstTotal, 1);
    EXPECT_EQ(dynamic_cast<CMedalSet*>(set)->m_secondTotal, 0);
    // A closed tile takes no more answers.
    Type(3, {2});
    EXPECT_EQ(MedalCalls().size(), 1);
    // The other tile is still open: no celebration yet.
    EXPECT_EQ(session.GetCelebration(), 0);
    // Left in column 0 sends the chip home.
    Press(3, kLeft);
    Press(3, kLeft);
    EXPECT_TRUE(Chip(3)->IsInColumn());
}

TEST_F(JoypadAnswerKeys, AWrongKeyLocksTheTileUntilTheNextRightAnswerOnlyWithTheAnswerCheck) {
    struct Case {
        bool check;
        int progressAfterRetry;
    };
    for (const Case c : {Case{true, -1}, Case{false, 1}}) {
        SCOPED_TRACE(c.check);
        wall.Reset();
        wall.m_columns = 3;
        wall.m_rows = 1;
        wall.SetType(WizardKind::WordGrid);
        AddTile(0, 0, QStringLiteral("CAT"));
        AddTile(1, 0, QStringLiteral("7"));
        session.SetAnswerLockOut(c.check);
        Start({4});
        Press(4, kUp); // onto the first tile
        ASSERT_EQ(Chip(4)->m_column, 0);
        Type(4, {3});
        EXPECT_EQ(Chip(4)->GetLettersTyped(0), -1);
        EXPECT_TRUE(Chip(4)->IsTileAnswered(0));
        EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("RecordSecondMedal %1 0").arg(Pupil(4))});
        // The right first digit: locked with the check, a new attempt without.
        Type(4, {2});
        EXPECT_EQ(Chip(4)->GetLettersTyped(0), c.progressAfterRetry);
        // A right answer elsewhere lifts every lock.
        Press(4, kRight);
        Type(4, {7});
        EXPECT_EQ(Chip(4)->GetLettersTyped(1), 1);
        EXPECT_GE(Chip(4)->GetLettersTyped(0), 0);
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
    session.SetAnswerLockOut(true);
}

TEST_F(JoypadAnswerKeys, TheRevealThresholdCountsThePupilsWhoAnsweredRight) {
    struct Case {
        int threshold;
        bool revealedAfterFirst;
        bool revealedAfterSecond;
    };
    // Above the class size (two pupils) the tile is never revealed.
    for (const Case c : {Case{1, true, true}, Case{2, false, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.threshold);
        wall.Reset();
        wall.m_columns = 2;
        wall.m_rows = 1;
        wall.SetType(WizardKind::WordGrid);
        tile* t = AddTile(0, 0, QStringLiteral("5"));
        AddTile(1, 0, QStringLiteral("6"));
        session.SetRevealThreshold(c.threshold);
        Start({1, 2});
        Press(1, kUp);
        Press(2, kUp);
        ASSERT_TRUE(Chip(1)->IsOnWall());
        ASSERT_TRUE(Chip(2)->IsOnWall());
        Type(1, {5});
        EXPECT_EQ(bool(t->m_shown), c.revealedAfterFirst);
        if (!c.revealedAfterFirst) {
            Type(2, {5});
            EXPECT_EQ(bool(t->m_shown), c.revealedAfterSecond);
        }
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
    session.SetRevealThreshold(1);
}

TEST_F(JoypadAnswerKeys, TheClassCelebratesWhenEveryTileIsSolved) {
    wall.m_rows = 1;
    AddTile(0, 0, QStringLiteral("1"));
    AddTile(1, 0, QStringLiteral("2"));
    Start({8});
    Press(8, kRight);
    Type(8, {1});
    EXPECT_EQ(session.GetCelebration(), 0);
    Press(8, kRight);
    Type(8, {2});
    EXPECT_EQ(session.GetCelebration(), 200);
    EXPECT_EQ(dynamic_cast<CMedalSet*>(set)->m_firstTotal, 2);
}

TEST_F(JoypadAnswerKeys, AKindFourWallOffersNumberedAnswersChosenWithDAndR) {
    wall.m_rows = 1;
    wall.SetType(WizardKind::GroupSort);
    tile* first = AddTile(0, 0, QStringLiteral("red"));
    tile* second = AddTile(1, 0, QStringLiteral("blue"));
    AddTile(2, 0, QStringLiteral("green"));
    Start({6});
    ASSERT_EQ(session.GetAnswerTextCount(), 3);
    EXPECT_EQ(first->m_answerKeys, QStringLiteral("1"));
    EXPECT_EQ(second->m_answerKeys, QStringLiteral("2"));
    EXPECT_EQ(Chip(6)->m_selectedAnswer, 1);

    Sent();
    Press(6, kDown); // onto "red"
    // On the tile the handset shows the numbered choice.
    const QStringList screens = Sent();
    ASSERT_FALSE(screens.isEmpty());
    // "= red": the first answer is selected.
    EXPECT_TRUE(screens.last().endsWith(QStringLiteral("3D 20 72 65 64"))) << screens.last().toStdString();
    Press(6, kD);
    EXPECT_EQ(Chip(6)->m_selectedAnswer, 3); // below 1 wraps to the count
    Press(6, kR);
    EXPECT_EQ(Chip(6)->m_selectedAnswer, 1); // above the count wraps to 1
    Press(6, kR);
    Press(6, kX); // 2 is wrong here
    EXPECT_EQ(Chip(6)->m_selectedAnswer, 0);
    EXPECT_EQ(Chip(6)->GetLettersTyped(0), -1);
    // Answered once, locked: the right number changes nothing now.
    Press(6, kR);
    Press(6, kX);
    EXPECT_EQ(Chip(6)->GetLettersTyped(0), -1);
    EXPECT_FALSE(first->m_shown);

    Press(6, kRight); // "blue"
    Press(6, kR);
    Press(6, kR);
    Press(6, kX);
    EXPECT_EQ(Chip(6)->GetLettersTyped(1), 1);
    EXPECT_TRUE(second->m_shown);
    // The numbered path sets the mark rather than toggling it.
    EXPECT_TRUE(second->m_answerKeys.isEmpty());
    EXPECT_EQ(MedalCalls(), (QStringList{QStringLiteral("RecordSecondMedal %1 0").arg(Pupil(6)),
                                         QStringLiteral("AwardMedal %1 1").arg(Pupil(6))}));
}

TEST_F(JoypadAnswerKeys, TenDistinctTextsOnAKindFourWallAreTyped) {
    wall.m_columns = 5;
    wall.m_rows = 2;
    wall.SetType(WizardKind::GroupSort);
    for (int i = 0; i < 10; ++i)
        AddTile(i % 5, i / 5, QString::number(10 + i));
    Start({9});
    EXPECT_EQ(session.GetAnswerTextCount(), 0);
    EXPECT_EQ(wall.GetTile(0)->m_answerKeys, QStringLiteral("10"));
    Press(9, kUp);
    Type(9, {1, 0});
    EXPECT_TRUE(wall.GetTile(0)->m_shown);
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(9))});
}

TEST_F(JoypadAnswerKeys, XPassesTheTurnInPlayModeOneUnlessANumberIsChosen) {
    struct Case {
        WizardKind wallKind;
        bool passes;
    };
    // Typed answers: X has nothing else to do. Numbered answers: the first number is chosen at the
    // start, so X sends it; once sent, X passes.
    for (const Case c : {Case{WizardKind::WordGrid, true}, Case{WizardKind::GroupSort, false}}) {
        SCOPED_TRACE(StoredValue(c.wallKind));
        wall.Reset();
        wall.m_columns = 2;
        wall.m_rows = 1;
        wall.SetType(c.wallKind);
        AddTile(0, 0, QStringLiteral("red"));
        AddTile(1, 0, QStringLiteral("blue"));
        Start({1, 2});
        Chip(1)->SetColour(0);
        Chip(2)->SetColour(0);
        session.SetPlayMode(PlayMode::TeamTurns);
        Chip(1)->m_teamActive = 1;
        Chip(2)->m_teamActive = 0;
        // The waiting team mate's keys are ignored off the wall.
        Press(2, kUp);
        EXPECT_TRUE(Chip(2)->IsInColumn());
        Press(1, kUp);
        ASSERT_TRUE(Chip(1)->IsOnWall());
        Sent();
        Press(1, kX);
        if (c.passes) {
            EXPECT_FALSE(Chip(1)->IsOnWall());
            EXPECT_EQ(Chip(1)->m_teamActive, 0);
            ASSERT_TRUE(Chip(2)->IsOnWall());
            EXPECT_EQ(Chip(2)->m_teamActive, 1);
            EXPECT_EQ(Chip(2)->m_column, 0);
            EXPECT_TRUE(Sounded(6));
            EXPECT_TRUE(MedalCalls().isEmpty());
            // Both pupils' handsets were drawn again: the one who left rests, the other sees the tile.
            EXPECT_EQ(Sent().size(), 2);
            // The new player answers on the same tile.
            Type(2, {7, 3, 3});
            EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(2))});
        } else {
            EXPECT_TRUE(Chip(1)->IsOnWall());
            EXPECT_EQ(Chip(2)->m_teamActive, 0);
            EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(1))});
            // Nothing chosen now: the next X passes the turn.
            Press(1, kX);
            EXPECT_FALSE(Chip(1)->IsOnWall());
            EXPECT_EQ(Chip(2)->m_teamActive, 1);
        }
        session.SetPlayMode(PlayMode::Everyone);
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
}

TEST_F(JoypadAnswerKeys, DClearsTheDigitsTypedSoFarButNotALock) {
    wall.m_rows = 1;
    tile* cat = AddTile(0, 0, QStringLiteral("CAT"));
    AddTile(1, 0, QStringLiteral("OX"));
    Start({5});
    Press(5, kUp);
    ASSERT_EQ(Chip(5)->m_column, 0);
    Type(5, {2, 2});
    EXPECT_EQ(Chip(5)->GetLettersTyped(0), 2);
    Press(5, kD);
    EXPECT_EQ(Chip(5)->GetLettersTyped(0), 0);
    Type(5, {2, 2, 8});
    EXPECT_TRUE(cat->m_shown);
    // With the answer check on a lock stays through D.
    Press(5, kRight);
    Type(5, {2});
    ASSERT_EQ(Chip(5)->GetLettersTyped(1), -1);
    Press(5, kD);
    EXPECT_EQ(Chip(5)->GetLettersTyped(1), -1);
    Type(5, {6, 9});
    EXPECT_EQ(MedalCalls(), (QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(5)),
                                         QStringLiteral("RecordSecondMedal %1 1").arg(Pupil(5))}));
}

TEST_F(JoypadAnswerKeys, OnAWordSearchAWordEarnsOneMedalAndOtherLettersTakeNoAnswers) {
    wall.m_columns = 3;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordSearch);
    // A letter of no word first, then the word ON.
    tile* filler = AddTile(0, 0, QStringLiteral("Q"));
    filler->m_shown = 1;
    const QString on = QStringLiteral("ON");
    for (int column : {1, 2}) {
        tile* letter = AddTile(column, 0, column == 1 ? QStringLiteral("O") : QStringLiteral("N"));
        letter->m_shown = 1;
        letter->m_code = 500;
        letter->m_coverText = on;
    }
    session.SetRevealThreshold(2);
    Start({1, 2});
    ASSERT_EQ(session.GetItemCount(), 1);
    EXPECT_EQ(wall.GetTile(1)->m_answerKeys, QStringLiteral("66"));

    // A letter of no listed word takes no answer: no lock, no medal, not revealed.
    Press(1, kUp);
    ASSERT_EQ(Chip(1)->m_column, 0);
    Type(1, {7});
    Type(1, {2});
    EXPECT_EQ(Chip(1)->GetLettersTyped(0), 0);
    EXPECT_FALSE(filler->m_marked);
    EXPECT_TRUE(MedalCalls().isEmpty());

    Press(1, kRight);
    Type(1, {6, 6});
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(1))});
    // The medal table counts the words left: none.
    EXPECT_EQ(dynamic_cast<CMedalSet*>(set)->GetEntry(Pupil(1)).m_unanswered, 0);
    // Every letter of the word is typed in full for him: typing it again elsewhere earns nothing.
    Press(1, kRight);
    ASSERT_EQ(Chip(1)->m_column, 2);
    EXPECT_EQ(Chip(1)->GetLettersTyped(2), 2);
    Type(1, {6, 6});
    EXPECT_EQ(MedalCalls().size(), 1);
    EXPECT_FALSE(wall.GetTile(1)->m_marked);

    // The second pupil's find reaches the threshold: the word is marked, and with every word
    // found the class celebrates.
    Press(2, kUp);
    Press(2, kRight);
    ASSERT_EQ(Chip(2)->m_column, 1);
    Type(2, {6, 6});
    EXPECT_TRUE(wall.GetTile(1)->m_marked);
    EXPECT_TRUE(wall.GetTile(2)->m_marked);
    EXPECT_FALSE(filler->m_marked);
    EXPECT_EQ(session.GetCelebration(), 200);
    session.SetRevealThreshold(1);
}

TEST_F(JoypadAnswerKeys, OnlyRightNumberedAnswersCountTowardsTheRevealThreshold) {
    wall.m_rows = 1;
    wall.SetType(WizardKind::GroupSort);
    tile* red = AddTile(0, 0, QStringLiteral("red"));
    AddTile(1, 0, QStringLiteral("blue"));
    session.SetRevealThreshold(2);
    Start({1, 2, 3});
    for (int id : {1, 2, 3})
        Press(id, kUp);
    // Pupil 1 picks "blue" (wrong), pupil 2 "red": one right answer of the two needed.
    Press(1, kR);
    Press(1, kX);
    Press(2, kX);
    EXPECT_FALSE(red->m_shown);
    Press(3, kX);
    EXPECT_TRUE(red->m_shown);
    session.SetRevealThreshold(1);
}

} // namespace
