// The joypad games' keys through the real first-generation driver: key reports from a simulated
// receiver reach the session's real Joypad, Joypad Grab, Jump and Pinball games, which hand them
// to the receiver's key handling; where the chips went is read from the chips and the wall.

#include "handsets/FirstGenHidReceiver.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The Jump and Pinball tests below mostly press the bare code 5, which is none of these five keys.
// In Jump it works like kAction: either one sends the chip to the selected tile.
constexpr int kUp = 19;
constexpr int kDown = 10;
constexpr int kLeft = 18;
constexpr int kRight = 16;
constexpr int kAction = 17;

// The real driver, noting each join screen it draws for the whole class.
class PromptNotingDriver : public CInterface_KV1_HID {
public:
    // Noting the argument and then calling the base keeps the driver's output as it would be
    // without the test. An argument of 0 stands for the join screen with the cross.
    void ShowJoypadPrompt(int noCross) override {
        prompts.push_back(noCross);
        CInterface_KV1_HID::ShowJoypadPrompt(noCross);
    }
    std::vector<int> prompts;
};

// The fixture wires the real driver to a simulated receiver and a session. Members are built in
// the order declared, so the clock, the services and the receiver exist before the session and the
// driver, and are destroyed after them.
class JoypadKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        // The area is 400 wide and 300 high, so three rows are 100 high each. The home height test
        // computes its rows from this top edge and height.
        session.SetWallArea(CRect(100, 100, 500, 400));
        wall.m_columns = 4;
        wall.m_rows = 3;
        driver.SetCurrentWall(&wall);
    }
    void TearDown() override {
        // The driver is declared after the session and so destroyed before it. Detaching the game
        // and the receiver here keeps the session from holding a pointer to a driver that is gone.
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
    }
    // The session's own game of that type, current and listening to the receiver.
    CGame* Play(GameType type) {
        // Keys reach the game through the driver's listener, so being the session's current game
        // is not enough. A test that changes games calls this again for the next type.
        CGame* game = session.GetGameOfType(type);
        session.SetCurrentGame(game);
        game->Attach(&session);
        driver.SetListener(game);
        session.SetMode(SessionMode::Running);
        return game;
    }
    CChip* Join(int handset) {
        // The result may be null, and it is passed on so that a test can assert on it. A chip that
        // did join gets the wall and then starts at home, waiting.
        CChip* chip = session.ConnectHandset(handset, -1, true, 0);
        if (chip) {
            chip->m_wall = &wall;
            session.ReturnChipToColumn(chip);
        }
        return chip;
    }
    void Press(int handset, int key) {
        // Time moves before the key is injected, so a chip's move tick equals the clock after the
        // press. Pinball tests must reckon with these 1000 ticks too.
        clock.ticks += 1000;
        sim.InjectKey(handset, key);
        // A failed ASSERT in a helper returns from the helper alone; the test that called it runs
        // on with the failure recorded.
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    tile* AddTile(int column, int row, const QString& text = QStringLiteral("T")) {
        tile* t = wall.AddTile(column, row, 1, 1);
        t->m_faceText = text;
        return t;
    }
    // Column first, then row, as in the expected pairs of the tests.
    static std::pair<int, int> Cell(const CChip* chip) { return {chip->m_column, chip->m_row}; }
    // The reports the receiver got since the last look.
    QStringList Sent() {
        // Reports wait in the driver until its output is serviced, so forty rounds give them time
        // to go out. Clearing the receiver's record afterwards means a call whose result is
        // dropped discards what came before.
        for (int i = 0; i < 40; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }

    FakeClock clock;
    SessionServices services;
    SimulatedFirstGenReceiver sim;
    CInteractive session;
    PromptNotingDriver driver;
    CWall wall;
};

TEST_F(JoypadKeys, ArrowsEnterAtTheHomeRowStepAndLeftInColumnZeroSendsHome) {
    Play(GameType::Joypad);
    CChip* chip = Join(3);
    ASSERT_NE(chip, nullptr);
    // A key that is not an arrow leaves a waiting chip at home.
    Press(3, kAction);
    EXPECT_TRUE(chip->IsWaiting());
    // The arrow that brings a chip in is used up by entering: Right puts it in column 0, not
    // column 1.
    Press(3, kRight);
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(Cell(chip), std::make_pair(0, 0));
    // The third Down finds the chip on the last of three rows, so it stays at (1, 2). The final
    // Left ends in column 0, still on the wall; it takes one more Left to go home.
    const struct {
        int key;
        int column, row;
    } steps[] = {{kRight, 1, 0}, {kDown, 1, 1}, {kDown, 1, 2}, {kDown, 1, 2},
                 {kRight, 2, 2}, {kUp, 2, 1},   {kLeft, 1, 1}, {kLeft, 0, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        Press(3, s.key);
        EXPECT_EQ(Cell(chip), std::make_pair(s.column, s.row));
    }
    EXPECT_EQ(chip->m_lastMoveColumn, 0);
    EXPECT_EQ(chip->m_lastMoveRow, 1);
    EXPECT_EQ(chip->m_lastMoveTick, clock.ticks);
    Press(3, kLeft);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(chip->m_lastMoveChanged, 1);
}

TEST_F(JoypadKeys, TheRowMatchesTheHomeHeight) {
    Play(GameType::Joypad);
    CChip* chip = Join(3);
    // Home halfway down the wall area: the middle of three rows.
    chip->m_columnY = 100 + 150;
    // Up enters like the other arrows and does not also step up. The row comes from the height:
    // 150 of 300 is 1.5 rows, which gives row 1.
    Press(3, kUp);
    EXPECT_EQ(Cell(chip), std::make_pair(0, 1));
    session.ReturnChipToColumn(chip);
    // One unit above the bottom edge: 299 of 300 is 2.99 rows, cut down to row 2, the last one.
    chip->m_columnY = 100 + 299;
    Press(3, kUp);
    EXPECT_EQ(Cell(chip), std::make_pair(0, 2));
    session.ReturnChipToColumn(chip);
    // Height 0 lies above the wall area, which begins at 100, and is held to row 0 instead of
    // giving a negative row.
    chip->m_columnY = 0;
    Press(3, kUp);
    EXPECT_EQ(Cell(chip), std::make_pair(0, 0));
}

TEST_F(JoypadKeys, RoomForFortyAndBlockedPupilsStayHome) {
    // The wall has 50 cells, so the limit of forty is not a lack of cells. Chips enter in column 0
    // with its five rows, so they share cells here.
    wall.m_columns = 10;
    wall.m_rows = 5;
    Play(GameType::Joypad);
    for (int id = 1; id <= 41; ++id)
        ASSERT_NE(Join(id), nullptr);
    for (int id = 1; id <= 41; ++id)
        Press(id, kRight);
    EXPECT_EQ(session.CountChipsOnWall(), 40);
    EXPECT_TRUE(session.FindChip(41)->IsWaiting());

    // With room again a blocked pupil still waits.
    session.ReturnChipToColumn(session.FindChip(1));
    CChip* blocked = session.FindChip(41);
    // With pupil 1 home again there are 39 chips on the wall, so the flag alone keeps this pupil
    // out. The same key works once it is cleared.
    blocked->m_blocked = 1;
    Press(41, kRight);
    EXPECT_TRUE(blocked->IsWaiting());
    blocked->m_blocked = 0;
    Press(41, kRight);
    EXPECT_TRUE(blocked->IsOnWall());
}

TEST_F(JoypadKeys, EachReceiverRedrawsTheJoinScreenOnlyWhenTheRoomOnTheWallChanges) {
    // A new receiver's handsets were drawn with room on the wall: the first pupil in needs no
    // new join screen, whatever a receiver before this one last showed.
    wall.m_columns = 10;
    wall.m_rows = 5;
    for (GameType type : {GameType::Joypad, GameType::JoypadGrab}) {
        SCOPED_TRACE(StoredValue(type));
        session.RemoveAllChips();
        Play(type);
        // Emptied after Play so that the earlier round and the change of game leave nothing in the
        // list.
        driver.prompts.clear();
        for (int id = 1; id <= 41; ++id)
            ASSERT_NE(Join(id), nullptr);
        Press(1, kRight);
        EXPECT_TRUE(driver.prompts.empty());
        // The fortieth chip fills the wall: the next pupil's key shows the cross to everyone.
        for (int id = 2; id <= 41; ++id)
            Press(id, kRight);
        // Exactly one entry: the presses that filled the wall drew no join screen for the class,
        // and the one refused pupil drew it once.
        EXPECT_EQ(driver.prompts, std::vector<int>{0});
    }
}

TEST_F(JoypadKeys, TheActionKeyHopsOnlyWithFortyChipsOrFewer) {
    wall.m_columns = 10;
    wall.m_rows = 5;
    // The limit is on the chips that joined, not those on the wall: just pupil 1 is on the wall in
    // both rounds, yet at 41 his chip does not hop.
    for (int count : {40, 41}) {
        SCOPED_TRACE(count);
        session.RemoveAllChips();
        Play(GameType::Joypad);
        for (int id = 1; id <= count; ++id)
            Join(id);
        CChip* chip = session.FindChip(1);
        Press(1, kRight);
        // Zeroed after the chip came in, so the value checked below can come from the action key
        // alone.
        chip->m_bounceSpeed = 0;
        Press(1, kAction);
        EXPECT_EQ(chip->m_bounceSpeed, count <= 40 ? 1.0 : 0.0);
        EXPECT_TRUE(chip->IsOnWall());
    }
}

TEST_F(JoypadKeys, WithFortyOneChipsTheGrabAndTheJumpMoveButNoChipHops) {
    wall.m_columns = 10;
    wall.m_rows = 5;
    tile* t = AddTile(0, 0);
    for (int count : {40, 41}) {
        SCOPED_TRACE(count);
        // Joypad Grab: the tile is taken either way; only the bounce depends on the class size.
        session.RemoveAllChips();
        Play(GameType::JoypadGrab);
        // Taking a tile needs the grab-allowed flag, which this sets; without it the action key
        // would leave m_grab at None.
        session.InitGrabAllowed();
        for (int id = 1; id <= count; ++id)
            Join(id);
        CChip* chip = session.FindChip(1);
        Press(1, kRight);
        ASSERT_EQ(Cell(chip), std::make_pair(0, 0));
        chip->m_bounceSpeed = 0;
        Press(1, kAction);
        EXPECT_EQ(chip->m_grab, TileHold::Holding);
        EXPECT_EQ(chip->m_bounceSpeed, count <= 40 ? 0.4 : 0.0);
        // Letting go leaves the tile free and in its cell for the second round, which expects it
        // at (0, 0) again.
        Press(1, kAction);
        EXPECT_EQ(chip->m_grab, TileHold::None);

        // Jump: the chip jumps onto the selected tile either way.
        session.RemoveAllChips();
        Play(GameType::Jump);
        wall.SelectTile(t, 0);
        for (int id = 1; id <= count; ++id)
            Join(id);
        // Pupil 2 has pressed no arrow, so the jump takes his chip straight from home to the tile.
        chip = session.FindChip(2);
        chip->m_bounceSpeed = 0;
        Press(2, kAction);
        EXPECT_EQ(Cell(chip), std::make_pair(0, 0));
        EXPECT_EQ(chip->m_bounceSpeed, count <= 40 ? 1.0 : 0.0);
        // A jump needs exactly one selected tile. Clearing the list keeps this round's selection
        // out of the next.
        wall.m_selectedTiles.clear();
    }
}

TEST_F(JoypadKeys, ActionKeyPassesTheTurnInPlayModeOne) {
    Play(GameType::Joypad);
    CChip* a = Join(1);
    CChip* b = Join(2);
    // The same colour puts both pupils in one team, and the turn passes between team mates.
    a->SetColour(0);
    b->SetColour(0);
    session.SetPlayMode(PlayMode::TeamTurns);
    a->m_teamActive = 1;
    // The inactive team mate's keys are ignored off the wall.
    Press(2, kRight);
    EXPECT_TRUE(b->IsWaiting());
    Press(1, kRight);
    ASSERT_TRUE(a->IsOnWall());
    Press(1, kAction);
    EXPECT_EQ(b->m_teamActive, 1);
    // The team mate is put on the wall by the pass itself; his own arrow was ignored while he
    // waited. The key was spent on the pass, so the first chip does not hop either.
    EXPECT_TRUE(b->IsOnWall());
    EXPECT_FALSE(a->IsOnWall());
    EXPECT_EQ(a->m_bounceSpeed, 0.0);
}

TEST_F(JoypadKeys, GrabTakesCarriesAndMarksTheTileMoved) {
    tile* t = AddTile(0, 0);
    Play(GameType::JoypadGrab);
    session.InitGrabAllowed();
    CChip* chip = Join(1);
    Press(1, kRight);
    ASSERT_EQ(Cell(chip), std::make_pair(0, 0));
    Press(1, kAction);
    EXPECT_EQ(chip->m_grab, TileHold::Holding);
    // Taking a tile gives a bounce of 0.4 and letting go gives -0.4, so the sign tells the two
    // apart.
    EXPECT_DOUBLE_EQ(chip->m_bounceSpeed, 0.4);
    Press(1, kRight);
    EXPECT_EQ(Cell(chip), std::make_pair(1, 0));
    EXPECT_EQ(t->m_column, 1);
    EXPECT_EQ(t->m_moved, 1);
    // Holding a tile the chip stays on the wall in column 0.
    Press(1, kLeft);
    Press(1, kLeft);
    EXPECT_TRUE(chip->IsOnWall());
    EXPECT_EQ(t->m_column, 0);
    Press(1, kAction);
    EXPECT_EQ(chip->m_grab, TileHold::None);
    EXPECT_DOUBLE_EQ(chip->m_bounceSpeed, -0.4);
    // The same key in the same column as before, but with empty hands it sends the chip home.
    Press(1, kLeft);
    EXPECT_TRUE(chip->IsWaiting());
}

TEST_F(JoypadKeys, GrabSwapsTilesOnlyWithTheMoveOption) {
    tile* a = AddTile(0, 0, QStringLiteral("A"));
    tile* b = AddTile(1, 0, QStringLiteral("B"));
    Play(GameType::JoypadGrab);
    session.InitGrabAllowed();
    CChip* chip = Join(1);
    Press(1, kRight);
    Press(1, kAction);
    ASSERT_EQ(chip->m_grab, TileHold::Holding);
    // B stands in the cell to the right. With the option off the move is refused and A keeps both
    // its place and its unmoved mark; with it on the two tiles change columns.
    session.SetMoveOption(false);
    Press(1, kRight);
    EXPECT_EQ(a->m_column, 0);
    EXPECT_EQ(a->m_moved, 0);
    session.SetMoveOption(true);
    Press(1, kRight);
    EXPECT_EQ(a->m_column, 1);
    EXPECT_EQ(b->m_column, 0);
    EXPECT_EQ(a->m_moved, 1);
}

TEST_F(JoypadKeys, NoGrabOfALockedOrHeldTile) {
    tile* locked = AddTile(0, 0);
    locked->m_locked = 1;
    AddTile(0, 1);
    Play(GameType::JoypadGrab);
    session.InitGrabAllowed();
    CChip* a = Join(1);
    CChip* b = Join(2);
    Press(1, kRight);
    ASSERT_EQ(Cell(a), std::make_pair(0, 0));
    Press(1, kAction);
    EXPECT_EQ(a->m_grab, TileHold::None);
    Press(1, kDown);
    Press(1, kAction);
    EXPECT_EQ(a->m_grab, TileHold::Holding);
    // Pupil 2 enters at row 0 and steps down onto the cell where pupil 1 holds the tile. Chips may
    // share a cell, but a held tile cannot be taken by a second one.
    Press(2, kRight);
    Press(2, kDown);
    ASSERT_EQ(Cell(b), std::make_pair(0, 1));
    Press(2, kAction);
    EXPECT_EQ(b->m_grab, TileHold::None);
    // Without the grab-allowed flag nothing is taken.
    Press(1, kAction);
    // Pupil 1 has just let go and the tile is not locked, so the flag, now switched off, is the
    // one thing left to stop the grab.
    session.ToggleGrabAllowed();
    Press(2, kAction);
    EXPECT_EQ(b->m_grab, TileHold::None);
}

TEST_F(JoypadKeys, JumpGoesToTheOneSelectedTileAndHomeWithTwo) {
    tile* a = AddTile(2, 1);
    tile* b = AddTile(3, 2);
    Play(GameType::Jump);
    CChip* chip = Join(1);
    wall.SelectTile(a, 0);
    Press(1, 5);
    EXPECT_EQ(Cell(chip), std::make_pair(2, 1));
    EXPECT_EQ(chip->m_bounceSpeed, 1.0);
    // Now two tiles are selected and there is no single target, so the key sends the chip home
    // instead.
    wall.SelectTile(b, 1);
    Press(1, 5);
    EXPECT_TRUE(chip->IsWaiting());
    // A blocked pupil at home does not jump in.
    wall.SelectTile(b, 0);
    chip->m_blocked = 1;
    Press(1, 5);
    EXPECT_TRUE(chip->IsWaiting());
}

class PinballRun : public JoypadKeys {
protected:
    // Steps the chip as the frame composition does; answers the steps until the run ended.
    int RunToEnd(CChip* chip) {
        int steps = 0;
        // The bound ends the loop even if a run does not finish; the caller's step count then
        // fails the test instead of hanging it.
        while (chip->m_pinballState != PinballState::None && steps < 100000) {
            chip->StepPinball(session, &wall, QRect());
            ++steps;
        }
        return steps;
    }
};

TEST_F(PinballRun, SwingLaunchAndANineSecondSwingMakesNineHundredSteps) {
    Play(GameType::Pinball);
    CChip* chip = Join(1);
    Press(1, 5);
    EXPECT_EQ(chip->m_pinballState, PinballState::Swinging);
    EXPECT_EQ(Cell(chip), std::make_pair(0, 0));
    // The swing counts one step per 10 ticks, so 12000 ticks would make 1200, but the count comes
    // to 900.
    clock.ticks += 12000;
    EXPECT_TRUE(chip->StepPinball(session, &wall, QRect()));
    EXPECT_EQ(chip->m_pinballCounter, 900);
    EXPECT_EQ(chip->m_statusSymbol, 1020);
    // No time has passed since the last call, so the swing did not advance and the call answers
    // false.
    EXPECT_FALSE(chip->StepPinball(session, &wall, QRect()));
    Press(1, 5);
    EXPECT_EQ(chip->m_pinballState, PinballState::Right);
    // Keys are ignored while the chip travels.
    Press(1, 5);
    EXPECT_EQ(chip->m_pinballState, PinballState::Right);
    // Travel uses up one count per call whatever the clock says. The 1000 ticks of the launching
    // press added nothing to the 900.
    EXPECT_EQ(RunToEnd(chip), 900);
    EXPECT_EQ(chip->m_statusSymbol, -10);
}

TEST_F(PinballRun, TheRunSnakesThroughTheRowsAndTurnsOnTheBottomRow) {
    wall.m_columns = 3;
    wall.m_rows = 2;
    AddTile(1, 1);
    Play(GameType::Pinball);
    CChip* chip = Join(1);
    Press(1, 5);
    clock.ticks += 1000; // 100 steps: five cells
    chip->StepPinball(session, &wall, QRect());
    Press(1, 5);
    std::vector<std::pair<int, int>> cells;
    while (chip->m_pinballState != PinballState::None) {
        const auto before = Cell(chip);
        chip->StepPinball(session, &wall, QRect());
        // Just changes are noted, so the starting cell (0, 0) is not in the list. A cell takes 20
        // steps, so 100 steps give five entries.
        if (Cell(chip) != before)
            cells.push_back(Cell(chip));
    }
    // Right along row 0, down at the end, left along row 1, and on the bottom row a turn back.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
    EXPECT_EQ(cells, expected);
    // The run crossed the tile at (1, 1) without stopping and ended on the empty cell (0, 1). An
    // empty cell gives -0.5, a tile 1.5.
    EXPECT_EQ(chip->m_bounceSpeed, -0.5);
}

TEST_F(PinballRun, LandingOnATileBounces) {
    wall.m_columns = 3;
    wall.m_rows = 1;
    AddTile(1, 0);
    Play(GameType::Pinball);
    CChip* chip = Join(1);
    Press(1, 5);
    clock.ticks += 200; // 20 steps: one cell
    chip->StepPinball(session, &wall, QRect());
    Press(1, 5);
    RunToEnd(chip);
    EXPECT_EQ(Cell(chip), std::make_pair(1, 0));
    EXPECT_EQ(chip->m_bounceSpeed, 1.5);
    EXPECT_EQ(chip->m_bounceCountdown, 50);
}

TEST_F(PinballRun, AChipSentHomeEndsItsRun) {
    Play(GameType::Pinball);
    CChip* chip = Join(1);
    Press(1, 5);
    session.ReturnChipToColumn(chip);
    const int x = chip->m_x;
    // Enough time for 300 more swing steps. The chip is home, though, so the next step ends the
    // run and leaves its position alone.
    clock.ticks += 3000;
    chip->StepPinball(session, &wall, QRect());
    EXPECT_EQ(chip->m_pinballState, PinballState::None);
    EXPECT_EQ(chip->m_x, x);
    // A launch at once, before the swing counted a step, lands where it is.
    Press(1, 5);
    Press(1, 5);
    // Set by hand to stand for a launch with no swing counted. The single step then finds nothing
    // left to travel and ends the run in the starting cell.
    chip->m_pinballCounter = 0;
    ASSERT_EQ(chip->m_pinballState, PinballState::Right);
    EXPECT_EQ(RunToEnd(chip), 1);
    EXPECT_EQ(Cell(chip), std::make_pair(0, 0));
}

TEST_F(PinballRun, BottomRowLastColumnTurnsLeft) {
    wall.m_columns = 3;
    wall.m_rows = 1;
    Play(GameType::Pinball);
    CChip* chip = Join(1);
    // The chip is placed and its run set up directly, without a swing, so that it starts in the
    // last column of the only row.
    chip->MoveTo(session, &wall, 2, 0, false);
    chip->m_pinballState = PinballState::Right;
    // The count runs down and a cell takes 20 steps. At 40, a multiple of 20, this one step
    // changes the cell, so the turn and the move to column 1 happen together.
    chip->m_pinballCounter = 40;
    chip->StepPinball(session, &wall, QRect());
    EXPECT_EQ(chip->m_pinballState, PinballState::Left);
    EXPECT_EQ(Cell(chip), std::make_pair(1, 0));
}

// ---- the keypad handsets' screens ----

TEST_F(JoypadKeys, TheTileUnderAGrabbingChipIsFramed) {
    AddTile(0, 0, QStringLiteral("M"));
    Play(GameType::JoypadGrab);
    session.InitGrabAllowed();
    Join(1);
    Press(1, kRight);
    // Drops the screens drawn while the chip came in, so what follows belongs to the action key.
    Sent();
    Press(1, kAction);
    const QStringList held = Sent();
    ASSERT_FALSE(held.isEmpty());
    // The screen of the free tile ends at the 08; the five bytes after it are there just while the
    // tile is held.
    EXPECT_TRUE(held.last().endsWith("08 05 15 02 5D 1D")) << held.join(" | ").toStdString();
    Press(1, kAction);
    const QStringList free = Sent();
    ASSERT_FALSE(free.isEmpty());
    EXPECT_TRUE(free.last().endsWith(" 08")) << free.join(" | ").toStdString();
    // Home again: the idle command.
    Press(1, kLeft);
    const QStringList home = Sent();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(home.last(), "00 02 20 01");
}

TEST_F(JoypadKeys, TheJumpPointerRocksBetweenZeroAndThree) {
    tile* t = AddTile(1, 1);
    CGame* game = Play(GameType::Jump);
    wall.SelectTile(t, 0);
    std::vector<int> places;
    for (int i = 0; i < 8; ++i) {
        game->SendToHandsets();
        for (const QString& report : Sent()) {
            // The pointer's place is the byte in front of this fixed run. In "0A 03 02 02 03 95"
            // the match is at 5, and the two digits from 3 read "03", place 3. Reports without the
            // run give -1 and are skipped.
            const int at = report.indexOf(" 02 02 03 95");
            if (at >= 3)
                places.push_back(report.mid(at - 2, 2).toInt(nullptr, 16));
        }
    }
    ASSERT_EQ(places.size(), 8u);
    bool sawBottom = false;
    bool sawTop = false;
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_GE(places[i], 0);
        EXPECT_LE(places[i], 3);
        sawBottom = sawBottom || places[i] == 0;
        sawTop = sawTop || places[i] == 3;
        if (i > 0) {
            // Neighbouring draws differ by exactly one, so the pointer turns at 0 and 3 without
            // resting there. Eight draws are enough to reach both ends.
            EXPECT_EQ(std::abs(places[i] - places[i - 1]), 1) << i;
        }
    }
    EXPECT_TRUE(sawBottom);
    EXPECT_TRUE(sawTop);
}

TEST_F(JoypadKeys, EachReceiverStartsTheJumpPointerAtTheBottom) {
    // The pointer's swing is this receiver's own: a receiver before it leaves no trace.
    tile* t = AddTile(1, 1);
    CGame* game = Play(GameType::Jump);
    wall.SelectTile(t, 0);
    std::vector<int> places;
    for (int i = 0; i < 7; ++i) {
        game->SendToHandsets();
        for (const QString& report : Sent()) {
            const int at = report.indexOf(" 02 02 03 95");
            if (at >= 3)
                places.push_back(report.mid(at - 2, 2).toInt(nullptr, 16));
        }
    }
    // The first draw already shows 1, one step up from the bottom. Seven draws cover the way up,
    // the way down and the turn at 0.
    EXPECT_EQ(places, (std::vector<int>{1, 2, 3, 2, 1, 0, 1}));
}

TEST_F(PinballRun, TheSwingsPowerBarReachesTheHandset) {
    Play(GameType::Pinball);
    CChip* chip = Join(1);
    Press(1, 5);
    Sent();
    clock.ticks += 9000;
    ASSERT_TRUE(chip->StepPinball(session, &wall, QRect()));
    // No frame loop runs in the test, so the chip's change is handed to the driver by hand, as is
    // the second one below.
    driver.OnChipEvent(chip);
    const QStringList swing = Sent();
    // One event makes one report. Its tail is compared, which leaves the leading bytes of the
    // report open.
    ASSERT_EQ(swing.size(), 1);
    EXPECT_TRUE(swing[0].endsWith("05 01 10 5E 1B 06 03 2D 02 12 12 08 08")) << swing[0].toStdString();
    // Near its end the run shows single units.
    chip->m_pinballState = PinballState::Right;
    // State and count are set directly, which saves stepping a whole run to reach its last 21
    // steps.
    chip->m_pinballCounter = 21;
    driver.OnChipEvent(chip);
    const QStringList end = Sent();
    ASSERT_EQ(end.size(), 1);
    EXPECT_TRUE(end[0].endsWith("05 01 10 5E 1B 03 03 12 08 03 05 12 08")) << end[0].toStdString();
}

} // namespace
