// The joypad games' colour handset screens through the real colour driver with a simulated
// receiver: the pupils' keys move their chips and each screen is read back from the commands
// the driver committed.

#include "ColourReceiverFixture.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kLeft = 19;
constexpr int kAction = 32;
constexpr int kExit = 35;

class JoypadStepClock : public FakeClock {
public:
    uint32_t TickCount() const override { return now.fetch_add(1) + 1; }
    mutable std::atomic<uint32_t> now{1000};
};

TEST(JoypadColourGeometry, CellPositionsAndMarkers) {
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 3;
    const struct {
        int column, row, position;
    } cells[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 2}, {3, 0, 3}, {0, 1, 4},
                 {1, 1, 5}, {3, 1, 6}, {0, 2, 7}, {2, 2, 8}, {3, 2, 9}};
    for (const auto& c : cells) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.column).arg(c.row).toStdString());
        EXPECT_EQ(CInterface_KV2_HID::GetCellPosition(wall, c.column, c.row), c.position);
    }
    // x = 20 + (121 column - 2) / columns + 1, y = 20 + (71 row - 2) / rows + 1.
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerX(wall, 0), 21);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerX(wall, 1), 20 + 119 / 4 + 1);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerX(wall, 3), 20 + 361 / 4 + 1);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerY(wall, 0), 21);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerY(wall, 2), 20 + 140 / 3 + 1);
}

class ColourJoypadScreens : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        UseClock(std::make_unique<JoypadStepClock>());
        ConnectAndPlay();
        wall.m_columns = 3;
        wall.m_rows = 2;
        tile* t = wall.AddTile(1, 0, 1, 1);
        t->m_faceText = QStringLiteral("Cat");
        t->m_shown = 1;
        driver.SetCurrentWall(&wall);
        session.SetWallArea(CRect(100, 100, 400, 300));
        game = session.GetGameOfType(5);
        session.SetCurrentGame(game);
        game->Attach(&session);
        driver.SetListener(game);
        session.SetMode(4);
        chip = session.ConnectHandset(kHandset, -1, false, 0);
        ASSERT_NE(chip, nullptr);
        chip->m_wall = &wall;
        session.ReturnChipToColumn(chip);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
    }
    const ColourScreenDecoder::Command* Last() const { return screens.LastScreen(kHandset); }

    static constexpr int kHandset = 9;
    CGame* game = nullptr;
    CWall wall;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
};

TEST_F(ColourJoypadScreens, StatesFollowTheChip) {
    game->UpdatePupilScreen(chip);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(chip->m_screenState, 0);
    EXPECT_TRUE(Last()->HasRegister(2, 5, 1)) << Last()->Describe().toStdString();

    // Any key enters the wall: an empty cell shows the map with the marker.
    Press(kAction);
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->m_screenState, 2);
    EXPECT_TRUE(Last()->HasRegister(1, 55, 1)) << Last()->Describe().toStdString();
    EXPECT_EQ(chip->m_lastMoveColumn, 0);

    // On the tile the tile's blocks and the bands of a top edge cell.
    Press(kRight);
    EXPECT_EQ(chip->m_screenState, 4);
    EXPECT_TRUE(Last()->HasRegister(5, 62 + 3, 3)) << Last()->Describe().toStdString();

    // The exit key sends the chip home: the instructions again.
    Press(kExit);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(chip->m_screenState, 0);

    // A blocked pupil sees the notice.
    chip->m_blocked = 1;
    Press(kAction);
    EXPECT_EQ(chip->m_screenState, 3);
    EXPECT_TRUE(Last()->HasRegister(1, 54, 1)) << Last()->Describe().toStdString();
}

TEST_F(ColourJoypadScreens, LeftInColumnZeroIsARefusedStep) {
    Press(kAction);
    ASSERT_TRUE(chip->IsOnWall());
    const size_t before = screens.Screens(kHandset).size();
    Press(kLeft);
    EXPECT_TRUE(chip->IsOnWall());
    EXPECT_EQ(screens.Screens(kHandset).size(), before);
    Press(kDown);
    EXPECT_EQ(chip->m_row, 1);
}

TEST_F(ColourJoypadScreens, PausedShowsThePausedNoticeAndIgnoresKeys) {
    session.SetMode(3);
    Press(kAction);
    EXPECT_TRUE(chip->IsWaiting());
    game->UpdatePupilScreen(chip);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(2, 89, 1)) << Last()->Describe().toStdString();
}

TEST_F(ColourJoypadScreens, GrabCarriesShowsGrabbedAndExitLetsGo) {
    game = session.GetGameOfType(7);
    session.SetCurrentGame(game);
    game->Attach(&session);
    driver.SetListener(game);
    session.InitGrabAllowed();
    tile* t = wall.GetTile(0);
    Press(kAction);
    Press(kRight);
    ASSERT_EQ(chip->m_column, 1);
    Press(kAction);
    ASSERT_EQ(chip->m_grab, 2);
    EXPECT_EQ(Last()->TextOf(16), QStringLiteral("GRABBED")) << Last()->Describe().toStdString();
    Press(kDown);
    EXPECT_EQ(t->m_row, 1);
    EXPECT_EQ(t->m_moved, 1);
    // A step off the grid is refused and sends nothing.
    const size_t before = screens.Screens(kHandset).size();
    Press(kDown);
    EXPECT_EQ(screens.Screens(kHandset).size(), before);
    Press(kExit);
    EXPECT_EQ(chip->m_grab, 0);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(t->m_row, 1);
}

TEST_F(ColourJoypadScreens, StoredBlocksHoldTheTilesAndTheNotices) {
    game->SendToHandsets();
    const ColourScreenDecoder::Command* tileBlock = screens.Block(90);
    ASSERT_NE(tileBlock, nullptr);
    EXPECT_EQ(tileBlock->TextOf(10), QStringLiteral("Cat"));
    EXPECT_EQ(wall.GetTile(0)->m_receiverSlot, 90);
    EXPECT_EQ(wall.GetTile(0)->m_receiverSlotCount, 1);
    ASSERT_NE(screens.Block(89), nullptr);
    EXPECT_TRUE(screens.Block(89)->TextList().contains(QStringLiteral("PAUSED")));
    ASSERT_NE(screens.Block(5), nullptr);
    EXPECT_TRUE(screens.Block(5)->TextList().contains(QStringLiteral("PRESS ANY KEY")));
    ASSERT_NE(screens.Block(54), nullptr);
    EXPECT_EQ(screens.Block(54)->TextOf(3), QStringLiteral("BLOCKED"));
    ASSERT_NE(screens.Block(4), nullptr);
    EXPECT_EQ(screens.Block(4)->TextOf(0), QStringLiteral("Joypad"));
    for (int place = 1; place <= 9; ++place)
        EXPECT_NE(screens.Block(62 + 3 * (place - 1) + 2), nullptr) << place;
}

// The main window as the receiver sees it when a handset joins: its active document is the
// activity the game runs on.
class ActivityDocument : public ReceiverTestDocument {
public:
    bool IsActivityDoc() const override { return true; }
};
class ActivityHost : public ReceiverTestHost {
public:
    CDocument* GetActiveDocument() const override { return active; }
    CDocument* active = nullptr;
};

TEST_F(ColourJoypadScreens, AHandsetJoiningTheRunningGameGetsTheInstructions) {
    ActivityDocument activity;
    ActivityHost windowHost;
    windowHost.active = &activity;
    session.SetHost(&windowHost);
    game = session.GetGameOfType(7);
    session.SetCurrentGame(game);
    game->Attach(&session);
    driver.SetListener(game);
    session.InitGrabAllowed();
    for (const int playMode : {0, 1}) {
        SCOPED_TRACE(playMode);
        session.SetPlayMode(playMode);
        // The handset joins the running game as a new one, in team play too.
        ASSERT_TRUE(chip->IsWaiting());
        chip->m_needsReset = 1;
        chip->m_gameCounters[0] = 5;
        screens.Clear();
        sim.InjectJoin({kHandset});
        Tick(1);
        const ColourScreenDecoder::Command* shown = Last();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(chip->m_screenState, 0);
        EXPECT_EQ(chip->m_gameCounters[0], 0);
        EXPECT_EQ(chip->m_needsReset, 0);
        EXPECT_TRUE(shown->HasRegister(1, 1, 4)) << shown->Describe().toStdString();
        EXPECT_TRUE(shown->HasRegister(2, 5, 1)) << shown->Describe().toStdString();
        EXPECT_EQ(shown->TextOf(17), QString::number(kHandset));
    }
    // While the session is paused the joining handset reads "PAUSED".
    session.SetPlayMode(0);
    session.SetMode(3);
    chip->m_needsReset = 1;
    screens.Clear();
    sim.InjectJoin({kHandset});
    Tick(1);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(2, 89, 1)) << Last()->Describe().toStdString();
    session.SetMode(4);
    session.SetHost(&host);
}

} // namespace
