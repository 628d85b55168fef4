// The answer game on keypad handsets, through the real driver: pupils type an answer with the
// keypad's letters and send it with X. What they found is read from their chips, the wall and the
// medals the recording results kept.

#include "ProgramSession.h"
#include "games/Games.h"
#include "handsets/FirstGenHidReceiver.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/ResultSets.h"
#include "session/Chip.h"
#include "session/Dictionary.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/MedalLog.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>

namespace {

constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kX = 17;
constexpr int kModeKey = 1;

class AnswerKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The letters of the keypad's keys, as the language file gives them.
        const char* const letters[] = {"abc2", "def3", "ghi4", "jkl5", "mno6", "pqrs7", "tuv8", "wxyz9"};
        for (int i = 0; i < 8; ++i)
            services.SetText(400 + i, QString::fromLatin1(letters[i]));
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        session.SetWallArea(CRect(20, 2, 620, 402));
        wall.m_columns = 4;
        wall.m_rows = 2;
        wall.SetType(WizardKind::WordSearch);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
        session.SetRevealThreshold(1);
    }

    tile* AddTile(int column, int row, const QString& face, bool shown) {
        tile* t = wall.AddTile(column, row, 1, 1);
        t->m_faceText = face;
        t->m_shown = shown ? 1 : 0;
        return t;
    }
    // The document's part of a start: handsets join, the medal table is made and the game starts.
    void Start(std::initializer_list<int> handsets) {
        for (int id : handsets)
            ASSERT_NE(session.ConnectHandset(id, -1, true, 0), nullptr) << id;
        game = session.GetGameOfType(GameType::Answer);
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
    void Press(int handset, int key, uint32_t after = 1500) {
        clock.ticks += after;
        sim.InjectKey(handset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
        medalLog.Observe(session.GetResultSet());
    }
    // A word in multi-tap: a letter's key pressed once per step, quickly; a pause between letters.
    void TypeWord(int handset, const char* word) {
        static const char* const kLetters[10] = {"",    "",    "abc",  "def", "ghi",
                                                 "jkl", "mno", "pqrs", "tuv", "wxyz"};
        for (const char* c = word; *c; ++c) {
            for (int digit = 2; digit <= 9; ++digit) {
                const char* at = strchr(kLetters[digit], *c);
                if (!at)
                    continue;
                for (int step = 0; step <= at - kLetters[digit]; ++step)
                    Press(handset, kDigitKey[digit], step == 0 ? 1500 : 100);
                break;
            }
        }
    }
    // A pupil's text as if typed, then X.
    void Send(int handset, const QString& text) {
        Chip(handset)->m_text = text;
        Chip(handset)->m_cursor = int(text.size());
        Press(handset, kX);
    }
    QStringList Sent() {
        for (int i = 0; i < 40; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }
    CChip* Chip(int handset) const { return session.FindChip(handset); }
    int Pupil(int handset) const { return Chip(handset)->GetStudent()->m_id; }
    // The medals the table gained, in the order the pupils earned them (since the last call).
    QStringList MedalCalls() {
        medalLog.Observe(session.GetResultSet());
        return medalLog.Take();
    }
    CMedalLog medalLog;
    int Sounds(int sound) {
        int count = 0;
        for (const QString& s : services.sounds)
            count += s.startsWith(QString::number(sound) + ' ') ? 1 : 0;
        return count;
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

TEST_F(AnswerKeys, WithThresholdThreeTheThirdFinderTurnsTheTileAndLaterOnesOnlyEarnMedals) {
    struct Case {
        bool shown;  // the tile shows its face at the start
        bool marked; // ...and its marked side
        bool turnedShown;
        bool turnedMarked;
    };
    // A hidden tile appears; a shown tile changes its side.
    for (const Case c :
         {Case{false, false, true, false}, Case{true, false, true, true}, Case{true, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << " marked " << c.marked);
        wall.Reset();
        wall.m_columns = 4;
        wall.m_rows = 2;
        wall.SetType(WizardKind::WordSearch);
        tile* t = AddTile(0, 0, QStringLiteral("face"), c.shown);
        t->m_marked = c.marked ? 1 : 0;
        t->m_coverText = QStringLiteral("PARIS");
        AddTile(1, 0, QStringLiteral("ROME"), false);
        session.SetRevealThreshold(3);
        Start({1, 2, 3, 4});
        ASSERT_EQ(t->m_answerText, "PARIS");
        EXPECT_FALSE(t->m_answerKeys.isEmpty());

        for (int handset = 1; handset <= 4; ++handset) {
            SCOPED_TRACE(handset);
            Send(handset, QStringLiteral("paris"));
            EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(handset))});
            EXPECT_EQ(Chip(handset)->m_answerState, 1);
            EXPECT_EQ(Chip(handset)->GetTileAnswerState(0), TileAnswer::Right);
            EXPECT_TRUE(Chip(handset)->IsTileAnswered(0));
            EXPECT_TRUE(Chip(handset)->m_text.isEmpty());
            EXPECT_EQ(Sounds(9), handset);
            if (handset < 3) {
                EXPECT_EQ(bool(t->m_shown), c.shown);
                EXPECT_EQ(bool(t->m_marked), c.marked);
                EXPECT_FALSE(t->m_answerKeys.isEmpty());
            } else {
                // Turned once, by the third; the fourth leaves it as it is.
                EXPECT_EQ(bool(t->m_shown), c.turnedShown);
                EXPECT_EQ(bool(t->m_marked), c.turnedMarked);
                EXPECT_TRUE(t->m_answerKeys.isEmpty());
            }
        }
        // The same answer again finds nothing new: a wrong send.
        Send(1, QStringLiteral("PARIS"));
        EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("RecordSecondMedal %1 -1").arg(Pupil(1))});
        EXPECT_EQ(Chip(1)->m_answerState, -1);
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
}

TEST_F(AnswerKeys, TypedLettersAreSentWithXAndCaseIsNoPartOfTheAnswer) {
    // Keys 3, 5, 7 and 9 only: the digits 2, 4, 6 and 8 are also the arrows of these handsets.
    tile* cat = AddTile(0, 0, QStringLiteral("FLY"), false);
    tile* other = AddTile(1, 0, QStringLiteral("fly"), false);
    AddTile(2, 0, QStringLiteral("DOG"), false);
    Start({5});
    // Letters are the way of typing of a page of words.
    EXPECT_EQ(Chip(5)->m_textMode, TextEntryMode::LowerCase);

    TypeWord(5, "fly");
    EXPECT_EQ(Chip(5)->m_text.toLower(), "fly");
    EXPECT_EQ(Chip(5)->m_answerState, 0);
    Press(5, kX);
    // Both tiles with that answer are found by one send.
    EXPECT_EQ(Chip(5)->m_answerState, 2);
    EXPECT_EQ(MedalCalls(), (QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(5)),
                                         QStringLiteral("AwardMedal %1 1").arg(Pupil(5))}));
    EXPECT_TRUE(cat->m_shown);
    EXPECT_TRUE(other->m_shown);
    EXPECT_EQ(Sounds(9), 1);
    EXPECT_TRUE(Chip(5)->m_text.isEmpty());
    EXPECT_EQ(Chip(5)->m_cursor, 0);
    // The handset shows the tick with the number found.
    EXPECT_FALSE(Sent().isEmpty());

    // The next key starts typing again.
    Press(5, kDigitKey[3]);
    EXPECT_EQ(Chip(5)->m_answerState, 0);
}

TEST_F(AnswerKeys, AnEmptyOrUnknownSendIsAWrongAnswer) {
    AddTile(0, 0, QStringLiteral("CAT"), false);
    Start({6});
    for (const QString& text : {QString(), QStringLiteral("cow")}) {
        SCOPED_TRACE(text.toStdString());
        Send(6, text);
        EXPECT_EQ(Chip(6)->m_answerState, -1);
        EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("RecordSecondMedal %1 -1").arg(Pupil(6))});
        EXPECT_EQ(Sounds(9), 0);
        EXPECT_TRUE(Chip(6)->m_text.isEmpty());
        EXPECT_FALSE(wall.GetTile(0)->m_shown);
    }
}

TEST_F(AnswerKeys, TheModeKeyKeepsToLettersAndDigitsAndTheTextToTwentyCharacters) {
    AddTile(0, 0, QStringLiteral("CAT"), false);
    Start({7});
    ASSERT_EQ(Chip(7)->m_textMode, TextEntryMode::LowerCase);
    Press(7, kModeKey);
    EXPECT_EQ(Chip(7)->m_textMode, TextEntryMode::Numeric);
    Press(7, kModeKey);
    EXPECT_EQ(Chip(7)->m_textMode, TextEntryMode::LowerCase);
    Press(7, kModeKey);
    for (int i = 0; i < 25; ++i)
        Press(7, kDigitKey[i % 10]);
    EXPECT_EQ(Chip(7)->m_textMode, TextEntryMode::Numeric);
    EXPECT_EQ(Chip(7)->m_text.size(), 20);
    EXPECT_LE(Chip(7)->m_cursor, 20);
}

TEST_F(AnswerKeys, APageOfNumbersStartsEveryPupilInDigits) {
    struct Case {
        std::initializer_list<const char*> answers;
        TextEntryMode mode;
    };
    for (const Case& c :
         {Case{{"12", "7", "CAT"}, TextEntryMode::Numeric}, Case{{"12", "CAT"}, TextEntryMode::LowerCase},
          Case{{"DOG", "CAT", "5"}, TextEntryMode::LowerCase}}) {
        wall.Reset();
        wall.m_columns = 4;
        wall.m_rows = 2;
        wall.SetType(WizardKind::WordSearch);
        int column = 0;
        for (const char* a : c.answers)
            AddTile(column++, 0, QString::fromLatin1(a), false);
        Start({8});
        EXPECT_EQ(driver.GetAnswerEntryMode(), c.mode);
        EXPECT_EQ(Chip(8)->m_textMode, c.mode);
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
}

TEST(AnswerTexts, TheCoverTextElseTheHiddenSideElseTheFace) {
    struct Case {
        const char* cover;
        bool shown;
        bool marked;
        const char* answer;
    };
    for (const Case& c :
         {Case{"COVER", true, false, "COVER"}, Case{"", true, false, "MARKED"},
          Case{"", false, true, "MARKED"}, Case{"", false, false, "FACE"}, Case{"", true, true, "FACE"}}) {
        CWall wall;
        tile* t = wall.AddTile(0, 0, 1, 1);
        t->m_faceText = QStringLiteral("FACE");
        t->m_markedText = QStringLiteral("MARKED");
        t->m_coverText = QString::fromLatin1(c.cover);
        t->m_shown = c.shown ? 1 : 0;
        t->m_marked = c.marked ? 1 : 0;
        CGame_Answer::PrepareAnswerTexts(&wall);
        EXPECT_EQ(t->m_answerText, QString::fromLatin1(c.answer)) << c.cover << c.shown << c.marked;
        EXPECT_EQ(t->m_answerKeys, WordToKeypadDigits(t->m_answerText));
    }
}

} // namespace
