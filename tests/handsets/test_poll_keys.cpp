// The polls' keys through the real drivers: key reports from a simulated receiver reach the poll
// game, which hands them to the receiver's poll key handling; what the pupils chose is read from
// their chips and what their handsets were sent from the bytes the receiver got.

#include "ColourReceiverFixture.h"
#include "PollTestGame.h"
#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "support/ColourScreenDecoder.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/WatchedReceivers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Keypad codes of the digits.
constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kClearKey = 5;
// With nine tiles a digit answers alone; with ten the typed number waits for this key, because a 1
// may still become 10.
constexpr int kSendKey = 17;

// ---- digit keypads ----

class FirstGenPollKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        game.session = &session;
        session.SetCurrentGame(&game, GameType::PublicPoll);
        driver.SetCurrentWall(&wall);
        session.SetMode(SessionMode::Running);
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        // Output queued and sounds played while connecting are dropped here, so that a test counts
        // only what its own keys cause.
        Sent();
        services.sounds.clear();
    }
    void TearDown() override {
        // The game and the driver are declared after the session and so are destroyed before it;
        // the session has to let go of both while they still exist.
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetCurrentReceiver(nullptr);
    }

    // One key of the pupil's handset, read and dispatched as the session's tick does; the keys
    // are a second apart.
    void Press(int key) {
        // Tests rely on this step in their arithmetic: Type({1, 0}) moves the clock on by 2000
        // ticks and a Press after it by another 1000.
        clock.ticks += 1000;
        sim.InjectKey(kHandset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        // Clearing follows the dispatch, so the next Press starts from an empty queue and hands on
        // a single key.
        driver.ClearKeyQueue();
    }
    // Takes digits, not key codes: the table turns 9 into key code 2. Each digit costs the second
    // that Press adds.
    void Type(std::initializer_list<int> digits) {
        for (int d : digits)
            Press(kDigitKey[d]);
    }
    // The screens the receiver got since the last look.
    QStringList Sent() {
        // Twenty rounds give queued output the chance to go out before the log is read. Clearing
        // the log afterwards is what limits the next call to newer reports.
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }
    // A recorded sound is a text such as "6 -1500 0 22050". The space after the number keeps 6
    // from matching a sound numbered 60.
    bool Sounded(int sound) const {
        for (const QString& s : services.sounds)
            if (s.startsWith(QString::number(sound) + ' '))
                return true;
        return false;
    }

    static constexpr int kHandset = 5;
    FakeClock clock;
    SessionServices services{{1911, QStringLiteral("N%")}, {1912, QStringLiteral("P%")}};
    SimulatedFirstGenReceiver sim;
    WatchedProgramSession session;
    CInterface_KV1_HID driver;
    CPollTestGame game;
    CWall wall;
    CChip* chip = nullptr;
};

// A choice is the tile's index, one less than the number typed: 9 gives 8 and 4 gives 3.
TEST_F(FirstGenPollKeys, NineTilesOneDigitAnswersAtOnceAndZeroNamesNoTile) {
    BuildPollWall(wall, 3, 3, 9);
    Type({9});
    EXPECT_EQ(chip->GetChoice(), 8);
    EXPECT_TRUE(chip->IsStacked());
    // Taking the flag also resets it, so the check after digit 0 sees what that key did and not
    // this answer.
    EXPECT_TRUE(session.TakeResultsChanged());
    EXPECT_TRUE(services.sounds.contains("8 -1500 0 22050")) << services.sounds.join(", ").toStdString();
    EXPECT_EQ(Sent().size(), 1);

    services.sounds.clear();
    Type({0});
    // The whole list is compared: a refused digit plays the error sound once and nothing besides.
    EXPECT_EQ(services.sounds, QStringList{"6 -1500 0 22050"});
    EXPECT_EQ(chip->GetChoice(), 8);
    EXPECT_FALSE(session.TakeResultsChanged());
    // A refused digit still brings the handset one new screen, although choice and results stay as
    // they were.
    EXPECT_EQ(Sent().size(), 1);

    // Another digit changes the answer.
    Type({4});
    EXPECT_EQ(chip->GetChoice(), 3);
}

TEST_F(FirstGenPollKeys, TenTilesTakeTheTypedNumberWithKey17) {
    BuildPollWall(wall, 5, 2, 10);
    Type({1});
    // At this point 1 could mean tile 1 or the start of 10, so nothing is chosen yet.
    EXPECT_EQ(chip->GetChoice(), -1);
    Type({0});
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_FALSE(session.TakeResultsChanged());
    Press(kSendKey);
    EXPECT_EQ(chip->GetChoice(), 9);
    EXPECT_TRUE(chip->IsStacked());
    EXPECT_TRUE(session.TakeResultsChanged());

    // Single digits too wait for key 17 now; a number beyond the tiles is an error.
    Type({3});
    // The earlier answer, tile 10 at index 9, stands while a new number is being typed; key 17
    // then replaces it with index 2.
    EXPECT_EQ(chip->GetChoice(), 9);
    Press(kSendKey);
    EXPECT_EQ(chip->GetChoice(), 2);
    services.sounds.clear();
    // 11 is one more than the wall holds. The choice stays at index 2, and the exact list of
    // sounds shows that typing the digits is silent.
    Type({1, 1});
    Press(kSendKey);
    EXPECT_EQ(chip->GetChoice(), 2);
    EXPECT_EQ(services.sounds, QStringList{"6 -1500 0 22050"});
}

TEST_F(FirstGenPollKeys, DigitsOlderThanFiveSecondsCountAsNone) {
    BuildPollWall(wall, 5, 2, 10);
    // The limit is inclusive: 5000 ticks after the last digit the number still counts, at 5001 it
    // does not. Age runs from the last digit, for at 5000 the "1" is already 6000 ticks old and 10
    // is still accepted.
    const struct {
        uint32_t wait;
        int choice;
    } cases[] = {{4000, 9}, {5000, 9}, {5001, -1}, {60000, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        // Without this reset the choice of the case before could pass for an answer in this one.
        chip->m_choice = -1;
        services.sounds.clear();
        Type({1, 0});
        // Press adds a second of its own.
        clock.ticks += c.wait - 1000;
        Press(kSendKey);
        EXPECT_EQ(chip->GetChoice(), c.choice);
        // Digits that have run out leave key 17 without a number, which sounds as an error just
        // like a wrong number.
        EXPECT_EQ(Sounded(6), c.choice < 0);
    }
}

TEST_F(FirstGenPollKeys, KeyFiveClearsTheTypedDigits) {
    BuildPollWall(wall, 5, 2, 10);
    Type({1});
    Press(kClearKey);
    Type({0});
    Press(kSendKey);
    // "0" alone names no tile; without the clear it would have been 10.
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_TRUE(Sounded(6));
}

TEST_F(FirstGenPollKeys, UnnumberedTileCannotBeChosen) {
    // Tile 2 has the no-number flag: the tiles after it number on from 3.
    BuildPollWall(wall, 3, 3, 9, {2});
    Type({3});
    EXPECT_EQ(chip->GetChoice(), 3);
    // Even with a number left over from an earlier game it is not chosen.
    wall.GetTile(2)->m_number = 9;
    chip->m_choice = -1;
    Type({9});
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_TRUE(Sounded(6));
}

TEST_F(FirstGenPollKeys, PrivatePollTakesKeysOnlyInDisplayModeZero) {
    BuildPollWall(wall, 3, 3, 9);
    const struct {
        bool privatePoll;
        GameDisplay mode;
        bool answers;
    } cases[] = {{true, GameDisplay::Hidden, true},
                 {true, GameDisplay::Totals, false},
                 {true, GameDisplay::Chips, false},
                 {false, GameDisplay::Totals, true},
                 {false, GameDisplay::Chips, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("private %1 mode %2").arg(c.privatePoll).arg(int(c.mode)).toStdString());
        chip->m_choice = -1;
        game.privatePoll = c.privatePoll;
        game.SetMode(c.mode);
        // Whatever the change of mode may have sent is taken out first, so the count below belongs
        // to the key.
        Sent();
        Type({5});
        EXPECT_EQ(chip->GetChoice(), c.answers ? 4 : -1);
        // A key that is ignored sends no screen at all, unlike a refused digit, which is answered
        // with one.
        EXPECT_EQ(Sent().size(), c.answers ? 1 : 0);
    }
}

TEST_F(FirstGenPollKeys, WaitingChipLosesItsStatusSymbol) {
    BuildPollWall(wall, 5, 2, 10);
    chip->SetStatusSymbol(1003);
    ASSERT_TRUE(chip->IsWaiting());
    // On ten tiles this digit chooses nothing yet, so it is the key itself that removes the
    // symbol, not an answer.
    Type({1});
    EXPECT_EQ(chip->m_statusSymbol, 0);
}

// ---- colour handsets ----

// Letter keys of the full keyboard.
int LetterKey(char letter) {
    // The position in the string is the key code: 'A' stands at 2 and 'Y' at 39. A \0 marks a code
    // without a letter, so the search runs over a fixed 40 places instead of stopping at a
    // terminator.
    static const char* const kLetters = "\0QA\0\0\0\0P\0WS\0Z\0LO\0ED\0XMKI\0RF\0CNJU\0TG\0VBHY";
    for (int code = 0; code < 40; ++code)
        if (kLetters[code] == letter)
            return code;
    // The table holds capitals only; a lower-case letter ends up here.
    return -1;
}
constexpr int kCancelKey = 32;
// This code and the cancel key's are \0 places in LetterKey's table, so no letter can be mistaken
// for them.
constexpr int kClearLetterKey = 6;

class ColourPollKeys : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        // TheSameTileTwiceChangesNothing casts the fixture's clock back to this type to move it
        // on, and the cast throws if another clock is installed.
        UseClock(std::make_unique<SteppingClock>());
        ConnectAndPlay();
        pollGame.session = &session;
        session.SetCurrentGame(&pollGame, GameType::PublicPoll);
        session.SetMode(SessionMode::Running);
        driver.SetCurrentWall(&wall);
        chip = session.ConnectHandset(kHandset, -1, false, 0);
        ASSERT_NE(chip, nullptr);
        // Set last, so that screens sent while connecting are not collected; several tests expect
        // a count of zero before the first accepted key.
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        // The observer writes into screens, a member that is gone before the inherited driver is
        // destroyed, so it has to be removed first.
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
    void Use(int tiles, int columns, int rows, std::initializer_list<int> unnumbered = {}) {
        BuildPollWall(wall, columns, rows, tiles, unnumbered);
        // One letter each is enough for 26 tiles; from the 27th on a tile needs a column and a row
        // letter.
        wall.SetCoordinateMode(tiles < 27 ? CoordinateMode::Letter : CoordinateMode::ColumnRow);
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        // Each key gets a tick of its own, so a column letter is dealt with before the row letter
        // arrives.
        Tick(1);
    }
    void Letters(const char* letters) {
        for (const char* l = letters; *l; ++l)
            Press(LetterKey(*l));
    }
    int ScreenCount() const { return int(screens.Screens(kHandset).size()); }
    QString LetterField() const {
        const ColourScreenDecoder::Command* last = screens.LastScreen(kHandset);
        return last ? last->TextOf(26, 0x50) : QStringLiteral("<none>");
    }

    static constexpr int kHandset = 17;
    CPollTestGame pollGame;
    CWall wall;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
};

TEST_F(ColourPollKeys, TwentySixTilesTakeOneLetterEach) {
    Use(26, 13, 2);
    ASSERT_EQ(wall.m_coordinateMode, CoordinateMode::Letter);
    // No letter repeats the one before it: choosing the same tile again would not mark the results
    // as changed.
    const struct {
        char letter;
        int choice;
    } cases[] = {{'A', 0}, {'C', 2}, {'Z', 25}, {'M', 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        Letters(std::string(1, c.letter).c_str());
        EXPECT_EQ(chip->GetChoice(), c.choice);
        EXPECT_TRUE(chip->IsStacked());
        EXPECT_TRUE(session.TakeResultsChanged());
        // The chosen screen names the tile by its letter.
        ASSERT_NE(screens.LastScreen(kHandset), nullptr);
        EXPECT_EQ(screens.LastScreen(kHandset)->TextOf(21), QString(QChar(c.letter)));
    }
}

TEST_F(ColourPollKeys, TwentySevenTilesTakeTheColumnThenTheRowLetter) {
    Use(27, 9, 3);
    ASSERT_EQ(wall.m_coordinateMode, CoordinateMode::ColumnRow);
    Letters("B");
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_EQ(LetterField(), "B");
    Letters("C");
    // The index is row times columns plus column: C is row 2 and B column 1, which gives 19.
    EXPECT_EQ(chip->GetChoice(), 2 * 9 + 1);
    EXPECT_TRUE(chip->IsStacked());
    EXPECT_TRUE(session.TakeResultsChanged());
    const ColourScreenDecoder::Command* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->TextOf(21), "C");
    EXPECT_EQ(shown->TextOf(22), "B");

    // A column no tile stands in is not taken; a row without a tile clears the field.
    const int before = ScreenCount();
    // The nine columns are A to I, so J is dropped without even a new screen.
    Letters("J");
    EXPECT_EQ(ScreenCount(), before);
    Letters("ID");
    EXPECT_EQ(chip->GetChoice(), 2 * 9 + 1);
    EXPECT_EQ(LetterField(), "   ");
}

TEST_F(ColourPollKeys, KeySixClearsAPendingColumnLetter) {
    Use(27, 9, 3);
    Letters("B");
    Press(kClearLetterKey);
    EXPECT_EQ(LetterField(), "   ");
    // The next letter is a column letter again.
    Letters("C");
    // Had B still been pending, this C would have completed it to tile 19.
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_EQ(LetterField(), "C");
    Letters("A");
    EXPECT_EQ(chip->GetChoice(), 2);

    // Without a pending letter key 6 sends nothing.
    const int before = ScreenCount();
    Press(kClearLetterKey);
    EXPECT_EQ(ScreenCount(), before);
}

TEST_F(ColourPollKeys, CancelWithdrawsAChoiceAndDoesNothingWithout) {
    Use(26, 13, 2);
    Press(kCancelKey);
    EXPECT_EQ(ScreenCount(), 0);
    EXPECT_TRUE(chip->IsWaiting());

    Letters("D");
    ASSERT_EQ(chip->GetChoice(), 3);
    ASSERT_TRUE(chip->IsStacked());
    Press(kCancelKey);
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_TRUE(chip->IsWaiting());
    const ColourScreenDecoder::Command* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    // Register 2 with block 5 puts up the notice shown to a pupil who has not chosen.
    EXPECT_TRUE(shown->HasRegister(2, 5, 1)) << shown->Describe().toStdString();
}

TEST_F(ColourPollKeys, TheSameTileTwiceChangesNothing) {
    Use(26, 13, 2);
    Letters("E");
    ASSERT_EQ(chip->GetChoice(), 4);
    session.TakeResultsChanged();
    const uint32_t tick = chip->m_choiceTick;
    const int before = ScreenCount();
    // The clock moves on so that a choice wrongly stamped again would show in m_choiceTick.
    dynamic_cast<SteppingClock&>(*clock).now += 500;
    Letters("E");
    EXPECT_EQ(chip->GetChoice(), 4);
    EXPECT_EQ(chip->m_choiceTick, tick);
    EXPECT_EQ(ScreenCount(), before);
    EXPECT_FALSE(session.TakeResultsChanged());

    // With two letters the field is cleared and nothing else happens.
    CWall pairs;
    BuildPollWall(pairs, 9, 3, 27);
    pairs.SetCoordinateMode(CoordinateMode::ColumnRow);
    driver.SetCurrentWall(&pairs);
    chip->m_wall = &pairs;
    chip->m_choice = -1;
    Letters("AB");
    ASSERT_EQ(chip->GetChoice(), 9);
    session.TakeResultsChanged();
    Letters("AB");
    EXPECT_EQ(chip->GetChoice(), 9);
    EXPECT_EQ(LetterField(), "   ");
    EXPECT_FALSE(session.TakeResultsChanged());
    // Chip and driver go back to the fixture's wall before the local one is destroyed at the end
    // of the test.
    chip->m_wall = &wall;
    driver.SetCurrentWall(&wall);
}

TEST_F(ColourPollKeys, PrivatePollInAnotherModeAndPauseIgnoreKeys) {
    Use(26, 13, 2);
    const struct {
        bool privatePoll;
        GameDisplay gameMode;
        SessionMode sessionMode;
        bool answers;
    } cases[] = {
        {true, GameDisplay::Hidden, SessionMode::Running, true},
        {true, GameDisplay::Totals, SessionMode::Running, false},
        {true, GameDisplay::Chips, SessionMode::Running, false},
        {false, GameDisplay::Totals, SessionMode::Running, true},
        {false, GameDisplay::Hidden, SessionMode::Paused, false},
        {true, GameDisplay::Hidden, SessionMode::Paused, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("private %1 game mode %2 session mode %3")
                         .arg(c.privatePoll)
                         .arg(int(c.gameMode))
                         .arg(int(c.sessionMode))
                         .toStdString());
        chip->m_choice = -1;
        pollGame.privatePoll = c.privatePoll;
        pollGame.SetMode(c.gameMode);
        session.SetMode(c.sessionMode);
        // Counted after the modes are set, so a screen sent by those changes is not taken for the
        // key's.
        const int before = ScreenCount();
        Letters("B");
        EXPECT_EQ(chip->GetChoice(), c.answers ? 1 : -1);
        EXPECT_EQ(ScreenCount(), before + (c.answers ? 1 : 0));
        // Cancel is ignored the same way.
        if (!c.answers) {
            // The choice is set by hand because the ignored letter left none that a cancel could
            // withdraw.
            chip->m_choice = 1;
            Press(kCancelKey);
            EXPECT_EQ(chip->GetChoice(), 1);
        }
        session.SetMode(SessionMode::Running);
    }
}

TEST_F(ColourPollKeys, KeysWithoutALetterAreIgnored) {
    Use(26, 13, 2);
    // Enter, space, comma, beyond the keyboard, the buzzer key, a damaged code.
    for (int key : {5, 16, 24, 40, 45, 100, 255}) {
        SCOPED_TRACE(key);
        Press(key);
        EXPECT_EQ(chip->GetChoice(), -1);
        EXPECT_EQ(ScreenCount(), 0);
    }
}

TEST_F(ColourPollKeys, UnnumberedTileCannotBeChosen) {
    // Tile 2 has no number: letter C names the tile after it, the third numbered one.
    Use(26, 13, 2, {2});
    Letters("C");
    EXPECT_EQ(chip->GetChoice(), 3);

    CWall pairs;
    // With two letters a tile keeps its place even without a number: tile 10 is row 1 times 9 plus
    // column 1. Both letters are valid here, and the flag alone has to refuse the choice.
    BuildPollWall(pairs, 9, 3, 27, {10});
    pairs.SetCoordinateMode(CoordinateMode::ColumnRow);
    driver.SetCurrentWall(&pairs);
    chip->m_wall = &pairs;
    chip->m_choice = -1;
    // Column B, row B is tile 10.
    Letters("BB");
    EXPECT_EQ(chip->GetChoice(), -1);
    EXPECT_EQ(LetterField(), "   ");
    chip->m_wall = &wall;
    driver.SetCurrentWall(&wall);
}

} // namespace
