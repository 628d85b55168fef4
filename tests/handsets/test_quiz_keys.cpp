// The quiz's keys through the real drivers and the real quiz games: key reports from simulated
// receivers of both handset families reach the game, which hands them to the receiver's quiz key
// handling; what the pupils chose is read from their chips.

#include "ColourReceiverFixture.h"
#include "ProgramSession.h"
#include "games/Games.h"
#include "handsets/FirstGenHidReceiver.h"
#include "support/ColourScreenDecoder.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/WatchedReceivers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Keypad codes of the digits 0..9, and the cursor keys.
constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kLeft = 18;
constexpr int kRight = 16;
constexpr int kX = 17;
// The colour handset's keys carrying the digits 1..6.
constexpr int kColourDigit[7] = {0, 1, 9, 17, 25, 33, 39};

// A question page: the question (role 30), the answers in reverse order of their roles 10..,
// so that their numbers come from the roles and not from where they stand, and the option count
// tile (role 19 + answers).
void BuildQuizPage(CWall& wall, int answers) {
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 4;
    wall.m_rows = 4;
    tile* question = wall.AddTile(0, 0, 4, 1);
    question->m_code = 30;
    question->m_faceText = QStringLiteral("Which one?");
    for (int i = answers - 1; i >= 0; --i) {
        const int cell = answers - 1 - i;
        tile* t = wall.AddTile(cell % 4, 1 + cell / 4, 1, 1);
        t->m_code = 10 + i;
        t->m_faceText = QStringLiteral("Answer %1").arg(i + 1);
    }
    if (answers > 0)
        wall.AddTile(3, 3, 1, 1)->m_code = 19 + answers;
}

// The index of the first tile with the role code, -1 when none.
int TileWithRole(const CWall& wall, int role) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_code == role)
            return i;
    return -1;
}

// ---- digit keypads ----

class FirstGenQuizKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        BuildQuizPage(wall, 4);
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        Play(GameType::PublicQuiz);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
    }
    void Play(GameType type) {
        CGame* game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.StartGame(&wall);
        ASSERT_EQ(session.GetMode(), SessionMode::Running);
        Sent();
        services.sounds.clear();
    }
    // One key of the pupil's handset, read and dispatched as the session's tick does; the keys
    // are a second apart.
    void Press(int key) {
        clock.ticks += 1000;
        sim.InjectKey(kHandset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    QStringList Sent() {
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }
    void Unanswer() {
        chip->m_choice = -1;
        chip->m_selection = 0;
        session.ReturnAllChipsToColumn();
        session.TakeResultsChanged();
        services.sounds.clear();
        Sent();
    }

    static constexpr int kHandset = 5;
    FakeClock clock;
    SessionServices services;
    SimulatedFirstGenReceiver sim;
    WatchedProgramSession session;
    CInterface_KV1_HID driver;
    CWall wall;
    CChip* chip = nullptr;
};

TEST_F(FirstGenQuizKeys, TheAnswersAreNumberedByTheirRole) {
    for (int role = 10; role <= 13; ++role)
        EXPECT_EQ(wall.GetTile(TileWithRole(wall, role))->m_number, role - 9) << role;
    EXPECT_EQ(wall.GetTile(TileWithRole(wall, 30))->m_number, 0);
    EXPECT_EQ(wall.GetTile(TileWithRole(wall, 23))->m_number, 0);
    EXPECT_EQ(wall.m_coordinateMode, CoordinateMode::Number);
}

TEST_F(FirstGenQuizKeys, DigitsAnswerAtOnceAndAWrongNumberSoundsSix) {
    const struct {
        std::vector<int> digits;
        int role; // the answer's role, 0 for none
        bool wrongSound;
    } cases[] = {
        {{5}, 0, true},      // a page with four answers has no fifth
        {{3}, 12, false},    // the third answer by role
        {{7, 2}, 0, true},   // 7 then 2 reads 72
        {{1, 4}, 13, false}, // each digit 1..6 answers at once: 1, then 4
        {{0}, 0, false},     // 0 and 7..9 answer nothing on their own
        {{8}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.digits));
        Unanswer();
        for (int d : c.digits)
            Press(kDigitKey[d]);
        EXPECT_EQ(chip->GetChoice(), c.role ? TileWithRole(wall, c.role) : -1);
        EXPECT_EQ(chip->IsStacked(), c.role != 0);
        EXPECT_EQ(session.TakeResultsChanged(), c.role != 0);
        EXPECT_EQ(services.sounds.contains("6 -1500 0 22050"), c.wrongSound)
            << services.sounds.join(", ").toStdString();
        // The chip's jump to the side stack sounds 8.
        EXPECT_EQ(!services.sounds.filter(QRegularExpression("^8 ")).isEmpty(), c.role != 0);
        // Every key redraws the handset's screen.
        EXPECT_EQ(Sent().size(), int(c.digits.size()));
    }
}

TEST_F(FirstGenQuizKeys, TheCursorWrapsThroughTheOptionsAndXAnswersWithTheHighlightedOne) {
    const struct {
        std::vector<int> keys;
        int selection;
        int role; // 0 for no answer
    } cases[] = {
        {{kLeft}, 4, 0},  // from no highlight to the last option
        {{kRight}, 1, 0}, // to the first
        {{kLeft, kLeft}, 3, 0},
        {{kRight, kRight, kRight, kRight}, 4, 0},
        {{kRight, kRight, kRight, kRight, kRight}, 0, 0}, // past the last: no highlight
        {{kLeft, kRight}, 0, 0},                          // back from the last to none
        {{kX}, 0, 0},                                     // X without a highlight does nothing
        {{kRight, kRight, kX}, 2, 11},
        {{kLeft, kX}, 4, 13},
        {{kLeft, kX, kRight, kRight}, 4, 13}, // once answered the cursor stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        Unanswer();
        for (int k : c.keys)
            Press(k);
        EXPECT_EQ(chip->m_selection, c.selection);
        EXPECT_EQ(chip->GetChoice(), c.role ? TileWithRole(wall, c.role) : -1);
        EXPECT_EQ(chip->IsStacked(), c.role != 0);
        EXPECT_TRUE(services.sounds.filter(QRegularExpression("^6 ")).isEmpty());
    }
}

TEST_F(FirstGenQuizKeys, ADigitStillChangesAnAnswerGiven) {
    Press(kDigitKey[2]);
    EXPECT_EQ(chip->GetChoice(), TileWithRole(wall, 11));
    Press(kDigitKey[4]);
    EXPECT_EQ(chip->GetChoice(), TileWithRole(wall, 13));
    EXPECT_TRUE(chip->IsStacked());
}

TEST_F(FirstGenQuizKeys, APrivateQuizIgnoresEveryKeyAfterTheViewChanged) {
    Play(GameType::PrivateQuiz);
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    Press(kDigitKey[1]);
    EXPECT_EQ(chip->GetChoice(), TileWithRole(wall, 10));
    services.sounds.clear();
    Sent();

    for (GameDisplay mode : {GameDisplay::Totals, GameDisplay::Chips}) {
        SCOPED_TRACE(int(mode));
        session.ForceGameMode(mode);
        for (int key : {kDigitKey[3], kRight, kLeft, kX, kDigitKey[5]})
            Press(key);
        EXPECT_EQ(chip->GetChoice(), TileWithRole(wall, 10));
        EXPECT_EQ(chip->m_selection, 0);
        EXPECT_TRUE(services.sounds.isEmpty()) << services.sounds.join(", ").toStdString();
        EXPECT_TRUE(Sent().isEmpty());
    }
    // Back to hidden answers: the pupils answer again.
    session.ForceGameMode(GameDisplay::Hidden);
    Press(kDigitKey[3]);
    EXPECT_EQ(chip->GetChoice(), TileWithRole(wall, 12));
}

// ---- colour handsets ----

class ColourQuizKeys : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        BuildQuizPage(wall, 4);
        pages = {&wall};
        chip = session.ConnectHandset(kHandset, -1, false, 0);
        ASSERT_NE(chip, nullptr);
        Play(GameType::PublicQuiz);
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
    }
    void Play(GameType type) {
        CGame* game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        driver.BindGame(&wall, game, CRect(0, 0, 800, 600), &pages);
        driver.ClearQuizSentFlag();
        stepClock->step = 5;
        session.StartGame(&wall);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
        ASSERT_TRUE(driver.IsQuizDataSent());
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
    }
    // The commands sent to the pupil's handset from now on.
    int Commands() {
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        return int(screens.Screens(kHandset).size());
    }

    static constexpr int kHandset = 7;
    SteppingClock* stepClock = nullptr;
    CWall wall;
    QList<CWall*> pages;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
};

TEST_F(ColourQuizKeys, TheFirstKeyLeavesTheIntroductionAndTheDigitKeysAnswer) {
    driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    ASSERT_FALSE(chip->m_screenShown);
    // Any key first only shows the question.
    Press(kColourDigit[2]);
    EXPECT_TRUE(chip->m_screenShown);
    EXPECT_EQ(chip->GetChoice(), -1);
    ASSERT_EQ(Commands(), 1);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(0, 17, 1));

    const struct {
        int key;
        int role;     // the choice after the key, 0 none
        int commands; // commands sent to the handset by the key
    } cases[] = {
        {kColourDigit[3], 12, 1},              // answer 3: the highlight
        {kColourDigit[3], 12, 0},              // the same answer again does nothing
        {kColourDigit[5], 12, 0},              // a page of four answers has no fifth: ignored silently
        {kColourDigit[6], 12, 0}, {32, 12, 0}, // other keys are ignored
        {kColourDigit[1], 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const int before = Commands();
        session.TakeResultsChanged();
        Press(c.key);
        EXPECT_EQ(chip->GetChoice(), c.role ? TileWithRole(wall, c.role) : -1);
        EXPECT_EQ(Commands() - before, c.commands);
        EXPECT_EQ(session.TakeResultsChanged(), c.commands != 0);
        EXPECT_TRUE(chip->IsStacked());
    }
}

TEST_F(ColourQuizKeys, APrivateQuizIgnoresKeysAfterTheViewChanged) {
    Play(GameType::PrivateQuiz);
    Press(kColourDigit[1]); // leaves the introduction
    ASSERT_TRUE(chip->m_screenShown);
    session.ForceGameMode(GameDisplay::Totals);
    Press(kColourDigit[2]);
    EXPECT_EQ(chip->GetChoice(), -1);
    session.ForceGameMode(GameDisplay::Chips);
    Press(kColourDigit[2]);
    EXPECT_EQ(chip->GetChoice(), -1);
    session.ForceGameMode(GameDisplay::Hidden);
    Press(kColourDigit[2]);
    EXPECT_EQ(chip->GetChoice(), TileWithRole(wall, 11));
}

} // namespace
