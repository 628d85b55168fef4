// The joypad games' starts and joins through the session: where the chips go, the display mode,
// the tile numbers, the text-entry reset of Joypad Grab and what a joining pupil is sent.

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

namespace {

// Runs joypad games in a session whose receiver is a recording driver, so no hardware is involved.
// SetUp joins driver and session, prepares the wall and connects handsets 1 to 3; each test then
// gets its game through Start or asks the session for it directly, and TearDown clears the
// session's current game and receiver.
class JoypadStart : public ::testing::Test {
protected:
    void SetUp() override {
        driver.Initialise(&session);
        session.SetCurrentReceiver(&driver);
        session.SetWallArea(CRect(20, 2, 620, 402));
        wall.SetBlankGrid(3, 3);
        wall.SetType(WizardKind::WordGrid);
        tile* t = wall.AddTile(1, 1, 1, 1);
        t->m_number = 4;
        for (int id = 1; id <= 3; ++id)
            session.ConnectHandset(id, -1, true, 0);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
    }
    // The game has to be current and attached before StartGame, which is given only the wall and
    // works on the session's current game.
    CGame* Start(GameType type) {
        CGame* game = session.GetGameOfType(type);
        session.SetCurrentGame(game);
        game->Attach(&session);
        session.StartGame(&wall);
        return game;
    }

    // Members are destroyed in reverse order: the wall first, then the session, while the driver,
    // services and clock still exist. TearDown has cleared the current game and receiver by then.
    FakeClock clock;
    SessionServices services;
    CRecordingDriver driver;
    CInteractive session;
    CWall wall;
};

TEST_F(JoypadStart, StartsShowTheChipsWithoutTileNumbers) {
    // The session sends every chip home before any game starts.
    const struct {
        GameType type;
        bool home;
    } cases[] = {{GameType::Joypad, true},
                 {GameType::JoypadGrab, true},
                 {GameType::Jump, true},
                 {GameType::Pinball, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.type));
        CChip* chip = session.GetChip(0);
        chip->m_wall = &wall;
        chip->MoveTo(session, &wall, 2, 2, false);
        // Without this check, a chip that never reached the wall would pass the test for having
        // been sent home.
        ASSERT_TRUE(chip->IsOnWall());
        // Set again on each pass, because the previous start left the number at 0 and a start that
        // cleared nothing would go unnoticed.
        wall.GetTile(0)->m_number = 4;
        CGame* game = Start(c.type);
        EXPECT_EQ(game->GetMode(), GameDisplay::Chips);
        EXPECT_EQ(wall.GetTile(0)->m_number, 0);
        EXPECT_EQ(chip->IsOnWall(), !c.home);
        EXPECT_EQ(chip->m_pinballState, PinballState::None);
        session.SetCurrentGame(nullptr);
    }
}

TEST_F(JoypadStart, GrabResetsTheWayOfTyping) {
    // Numeric differs from the expected SentenceCase, so a start that leaves the mode alone fails.
    for (int i = 0; i < session.GetChipCount(); ++i)
        session.GetChip(i)->SetTextEntryMode(TextEntryMode::Numeric);
    Start(GameType::JoypadGrab);
    for (int i = 0; i < session.GetChipCount(); ++i)
        EXPECT_EQ(session.GetChip(i)->m_textMode, TextEntryMode::SentenceCase);
    EXPECT_TRUE(session.IsGrabAllowed());
}

TEST_F(JoypadStart, AJoiningPupilStartsWaiting) {
    for (GameType type : {GameType::Joypad, GameType::Jump}) {
        SCOPED_TRACE(StoredValue(type));
        CGame* game = Start(type);
        CChip* chip = session.GetChip(1);
        chip->m_wall = &wall;
        chip->MoveTo(session, &wall, 0, 0, false);
        // The screen and the counter get values a fresh pupil would not have, so the checks below
        // show that OnChipJoined reset them.
        chip->SetGameScreen(GameScreen::OnTile);
        chip->m_gameCounters[2] = 7;
        game->OnChipJoined(chip, &session);
        EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
        EXPECT_EQ(chip->m_gameCounters[2], 0);
        // Jump and Pinball send the joining chip home; Joypad leaves it where it is.
        EXPECT_EQ(chip->IsOnWall(), type == GameType::Joypad);
        session.SetCurrentGame(nullptr);
    }
}

TEST_F(JoypadStart, Suitability) {
    CGame* jump = session.GetGameOfType(GameType::Jump);
    CGame* pinball = session.GetGameOfType(GameType::Pinball);
    CGame* grab = session.GetGameOfType(GameType::JoypadGrab);
    EXPECT_EQ(jump->GetSuitability(&wall, true), 0);
    EXPECT_EQ(jump->GetSuitability(&wall, false), 1);
    EXPECT_EQ(pinball->GetSuitability(&wall, true), 0);
    // The wall was a WordGrid up to here; the next two scores are for a PictureGrid.
    wall.SetType(WizardKind::PictureGrid);
    EXPECT_EQ(pinball->GetSuitability(&wall, false), 0);
    EXPECT_EQ(grab->GetSuitability(&wall, false), 3);
    // Has a size and a kind but no added tiles: Joypad Grab scores 0 here, against 3 on the
    // fixture's PictureGrid wall.
    CWall empty;
    empty.m_columns = 2;
    empty.m_rows = 2;
    empty.SetType(WizardKind::PictureGrid);
    EXPECT_EQ(grab->GetSuitability(&empty, false), 0);
}

} // namespace
