// The joypad answer game on colour handsets, through the real driver: arrow keys from a simulated
// receiver steer the pupil's chip, whole texts answer the tile under it, and on a word search the
// action key claims the word whose end letter the chip stands on.

#include "ColourReceiverFixture.h"
#include "games/Game.h"
#include "games/JoypadAnswer.h"
#include "games/ResultsSeam.h"
#include "results/Class.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kUp = 13;
constexpr int kLeft = 19;
constexpr int kAction = 32;

class StepClock : public FakeClock {
public:
    uint32_t TickCount() const override { return now.fetch_add(step.load()) + step.load(); }
    std::atomic<uint32_t> step{0};
    mutable std::atomic<uint32_t> now{1000};
};

class JoypadAnswerColour : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        SetCurrentClass(&pupils);
        auto owned = std::make_unique<StepClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetWallArea(CRect(20, 2, 620, 402));
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, 0);
        session.RemoveAllResultSets();
        SetCurrentClass(nullptr);
    }
    tile* AddTile(int column, int row, const QString& face, int role = 0) {
        tile* t = wall.AddTile(column, row, 1, 1);
        t->m_faceText = face;
        t->m_code = role;
        return t;
    }
    // The game's rules take over the wall; the handset's stored blocks are not needed here.
    void Play() {
        JoypadAnswer::PrepareTiles(&wall);
        JoypadAnswer::BuildItems(session, &wall);
        answerGame = session.GetGameOfType(6);
        answerGame->Attach(&session);
        session.SetCurrentGame(answerGame);
        session.SetMode(4);
        driver.SetCurrentWall(&wall);
        set = session.GetResults().PrepareGameResultSet(2);
        session.AddResultSet(set);
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        chip->m_wall = &wall;
        Results().calls.clear();
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
    }
    void Send(const QByteArray& text) {
        sim.InjectText(kHandset, 1, 1, 1, text);
        Tick(1);
    }
    CRecordingResults& Results() { return static_cast<CRecordingResults&>(session.GetResults()); }
    QStringList MedalCalls() {
        QStringList medals;
        for (const QString& call : Results().calls)
            if (call.contains(QStringLiteral("Medal")))
                medals << call;
        return medals;
    }
    int Pupil() const { return chip && chip->GetStudent() ? chip->GetStudent()->m_id : -1; }

    static constexpr int kHandset = 21;
    CClass pupils;
    CWall wall;
    CGame* answerGame = nullptr;
    CResultSet* set = nullptr;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
    StepClock* stepClock = nullptr;
};

TEST_F(JoypadAnswerColour, TypedAnswersIgnoreLetterCaseAndSpacesAtTheEnds) {
    wall.m_columns = 4;
    wall.m_rows = 1;
    wall.SetType(1);
    // A hidden tile whose face is the answer, a shown tile with an answer text of its own, one
    // whose only answer is its marked text, and a tile without text.
    tile* capital = AddTile(0, 0, QStringLiteral("Paris"));
    capital->m_shown = 0;
    tile* own = AddTile(1, 0, QStringLiteral("2 + 2"));
    own->m_answerText = QStringLiteral("Four");
    tile* marked = AddTile(2, 0, QStringLiteral("Hund"));
    marked->m_markedText = QStringLiteral("dog");
    AddTile(3, 0, QString());
    Play();

    Press(kAction); // any key enters the wall
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->m_screenState, 4);
    Send("  pARIS ");
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil())});
    EXPECT_EQ(chip->m_screenState, 5);
    EXPECT_EQ(chip->m_gameCounters[0], 1);
    EXPECT_EQ(chip->m_gameCounters[2], 1);
    // Threshold 1: every pupil's state for it becomes solved, and the wall shows it.
    EXPECT_EQ(chip->GetTileAnswerState(0), 3);
    EXPECT_TRUE(capital->m_shown);

    // A text while the result shows is not an answer; the next key shows the tile again.
    Send("four");
    EXPECT_EQ(MedalCalls().size(), 1);
    Press(kUp);
    EXPECT_EQ(chip->m_screenState, 8); // solved by the class
    Press(kRight);
    EXPECT_EQ(chip->m_screenState, 4);
    // An empty answer is never right: wrong, and locked with the answer check.
    Send("   ");
    EXPECT_EQ(chip->GetTileAnswerState(1), 2);
    EXPECT_EQ(chip->m_gameCounters[1], 1);
    EXPECT_EQ(chip->m_gameCounters[2], 0);
    Press(kUp);
    EXPECT_EQ(chip->m_screenState, 7);
    Send(" FOUR");
    EXPECT_EQ(chip->GetTileAnswerState(1), 2);
    // A right answer elsewhere lifts the lock.
    Press(kRight);
    Send("DOG");
    EXPECT_TRUE(marked->m_marked);
    EXPECT_EQ(chip->GetTileAnswerState(1), 0);
    Press(kUp);
    Press(kLeft);
    EXPECT_EQ(chip->m_screenState, 4);
    Send(" FOUR");
    EXPECT_EQ(chip->GetTileAnswerState(1), 3);
    // The tile without text takes no answer; with every other tile solved the class celebrates.
    Press(kUp);
    Press(kRight);
    Press(kRight);
    ASSERT_EQ(chip->m_column, 3);
    Send("x");
    EXPECT_EQ(MedalCalls(), (QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil()),
                                         QStringLiteral("RecordSecondMedal %1 1").arg(Pupil()),
                                         QStringLiteral("AwardMedal %1 2").arg(Pupil()),
                                         QStringLiteral("AwardMedal %1 1").arg(Pupil())}));
    EXPECT_EQ(session.GetCelebration(), 200);
}

TEST_F(JoypadAnswerColour, AWordIsFoundAtItsEndLetterButNotAtABend) {
    wall.m_columns = 4;
    wall.m_rows = 3;
    wall.SetType(3);
    // CAT along the top row; DOGS along the bottom row from the left, bending up at its S.
    const QString cat = QStringLiteral("CAT");
    const QString dogs = QStringLiteral("DOGS");
    int column = 0;
    for (const char* letter : {"C", "A", "T"})
        AddTile(column++, 0, QString::fromLatin1(letter), 500)->m_answerText = cat;
    AddTile(0, 2, QStringLiteral("D"), 501)->m_answerText = dogs;
    AddTile(1, 2, QStringLiteral("O"), 501)->m_answerText = dogs;
    AddTile(2, 2, QStringLiteral("G"), 501)->m_answerText = dogs;
    AddTile(2, 1, QStringLiteral("S"), 501)->m_answerText = dogs;
    AddTile(3, 1, QStringLiteral("X"));
    Play();
    ASSERT_EQ(session.GetItemCount(), 2);

    Press(kAction); // enters on C
    ASSERT_EQ(chip->m_column, 0);
    ASSERT_EQ(chip->m_row, 0);
    // The handset shows the first letters around the chip, row by row.
    const ColourScreenDecoder::Command* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->TextOf(30), QStringLiteral(" \tC\tA"));
    EXPECT_EQ(shown->TextOf(31), QStringLiteral(" \t \t "));
    Press(kAction);
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil())});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wall.GetTile(i)->m_marked);
    EXPECT_EQ(session.GetCelebration(), 0);

    Press(kRight); // leaves the result
    Press(kRight);
    Press(kRight);
    Press(kDown); // S, the end letter with two neighbours of its word around it
    ASSERT_EQ(chip->m_row, 1);
    Press(kAction);
    Press(kDown); // leaves the result
    Press(kDown); // G, the bend
    ASSERT_EQ(chip->m_row, 2);
    Press(kAction);
    EXPECT_EQ(MedalCalls().mid(1), (QStringList{QStringLiteral("RecordSecondMedal %1 1").arg(Pupil()),
                                                QStringLiteral("RecordSecondMedal %1 1").arg(Pupil())}));
    EXPECT_FALSE(wall.GetTile(3)->m_marked);

    Press(kLeft); // leaves the result
    Press(kLeft);
    Press(kLeft); // D
    ASSERT_EQ(chip->m_column, 0);
    Press(kAction);
    EXPECT_EQ(MedalCalls().last(), QStringLiteral("AwardMedal %1 1").arg(Pupil()));
    EXPECT_TRUE(wall.GetTile(6)->m_marked);
    // Every word found: the class celebrates.
    EXPECT_EQ(session.GetCelebration(), 200);
}

TEST_F(JoypadAnswerColour, TheStoredBlocksHoldTheStatusWordsAndAnOpenTileShowsTheAnswerField) {
    wall.m_columns = 2;
    wall.m_rows = 1;
    wall.SetType(1);
    AddTile(0, 0, QStringLiteral("Paris"))->m_shown = 0;
    AddTile(1, 0, QStringLiteral("-42"))->m_shown = 0;
    Play();
    // A new handset session first: its waits end on a stepping clock.
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    for (const ColourScreenDecoder::Command& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();
    const struct {
        int block;
        const char* word;
    } words[] = {{48, "CORRECT"}, {49, "INCORRECT"}, {52, "ANSWERED"}};
    for (const auto& w : words) {
        const ColourScreenDecoder::Command* block = screens.Block(w.block);
        ASSERT_NE(block, nullptr) << w.block;
        EXPECT_EQ(block->TextOf(13), QString::fromLatin1(w.word)) << w.block;
    }
    // The pupil waits with the instructions.
    EXPECT_EQ(chip->m_screenState, 0);

    Press(kAction);
    const ColourScreenDecoder::Command* open = screens.LastScreen(kHandset);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->HasRegister(1, 42, 1));
    EXPECT_TRUE(open->HasRegister(2, 50, 1)); // a word is expected
    EXPECT_EQ(open->TextOf(24), QString());   // a hidden tile shows no text
    Press(kRight);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(2, 51, 1)); // a number is expected
    Send("-42");
    Press(kLeft);
    Press(kRight);
    const ColourScreenDecoder::Command* solved = screens.LastScreen(kHandset);
    EXPECT_TRUE(solved->HasRegister(1, 52, 1));
    EXPECT_EQ(solved->TextOf(25), QStringLiteral("1")); // right answers
    EXPECT_EQ(solved->TextOf(24), QStringLiteral("-42"));
}

} // namespace
