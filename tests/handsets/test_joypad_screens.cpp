// The joypad games' colour handset screens through the real colour driver with a simulated
// receiver: the pupils' keys move their chips and each screen is read back from the commands
// the driver committed.

#include "ColourReceiverFixture.h"
#include "games/JoypadAnswer.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QCryptographicHash>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace {

// Key codes injected together with handset number 9. What a key does depends on where the chip
// stands: while it waits, kAction brings it onto the wall, and once it is there the same key acts
// on the cell.
constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kLeft = 19;
constexpr int kAction = 32;
constexpr int kExit = 35;

// The nine places are three row bands by three column bands, place = 3 * row band + column band +
// 1, with the inner columns sharing the middle band. On this 4 by 3 wall the cells (1, 0) and (2,
// 0) are both place 2, and (3, 2) gives 3 * 2 + 2 + 1 = 9. The tests further down use the place to
// find the stored blocks from 62 on.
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
    // The divisions drop the fraction: column 1 gives 119 / 4 = 29 and x = 50, column 3 gives 90
    // and x = 111, row 2 gives 140 / 3 = 46 and y = 67. In column 0 the numerator is -2, which
    // integer division turns into 0, so the first marker stands at 21.
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerX(wall, 1), 20 + 119 / 4 + 1);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerX(wall, 3), 20 + 361 / 4 + 1);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerY(wall, 0), 21);
    EXPECT_EQ(CInterface_KV2_HID::GetMarkerY(wall, 2), 20 + 140 / 3 + 1);
}

// Plays one pupil on a 3 by 2 wall with a single tile at column 1, row 0. A test presses keys
// through the simulated receiver, the driver passes them to the game as its listener, and the
// commands the driver commits in answer are collected in the decoder, where the test reads the
// last screen.
class ColourJoypadScreens : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        UseClock(std::make_unique<SteppingClock>(1));
        ConnectAndPlay();
        wall.m_columns = 3;
        wall.m_rows = 2;
        tile* t = wall.AddTile(1, 0, 1, 1);
        t->m_faceText = QStringLiteral("Cat");
        t->m_shown = 1;
        driver.SetCurrentWall(&wall);
        session.SetWallArea(CRect(100, 100, 400, 300));
        game = session.GetGameOfType(GameType::Joypad);
        // The game must be current, attached to the session and the driver's listener before keys
        // can reach it. Tests that play another game repeat these steps for that game.
        session.SetCurrentGame(game);
        game->Attach(&session);
        driver.SetListener(game);
        session.SetMode(SessionMode::Running);
        chip = session.ConnectHandset(kHandset, -1, false, 0);
        ASSERT_NE(chip, nullptr);
        // The chip gets its wall by hand before it is sent to its column, so that it starts out
        // waiting beside this wall.
        chip->m_wall = &wall;
        session.ReturnChipToColumn(chip);
        // Set last, so that the decoder holds nothing of what the connection and the set-up sent.
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it is taken off before the fixture's
        // members go. The session lets go of the game for the same reason: the wall it plays on
        // belongs to the fixture.
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        // The injected key is only waiting in the simulated receiver until a tick lets the driver
        // take it and the game answer.
        Tick(1);
    }
    // Null as long as no screen was recorded for the handset, which is why tests assert on it
    // before the first use. The screens are never cleared by a key press, so after a refused key
    // this is still the earlier screen.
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
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
    // HasRegister takes the register, the first block and the number of blocks. Block 5 is the
    // stored one that holds "PRESS ANY KEY".
    EXPECT_TRUE(Last()->HasRegister(2, 5, 1)) << Last()->Describe().toStdString();

    // Any key enters the wall: an empty cell shows the map with the marker.
    Press(kAction);
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::EmptyCell);
    EXPECT_TRUE(Last()->HasRegister(1, 55, 1)) << Last()->Describe().toStdString();
    EXPECT_EQ(chip->m_lastMoveColumn, 0);

    // On the tile the tile's blocks and the bands of a top edge cell.
    Press(kRight);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    // The tile stands in the top row in an inner column, which is place 2. Each place owns three
    // blocks from 62 on, so its run starts at 62 + 3 * (2 - 1) = 65.
    EXPECT_TRUE(Last()->HasRegister(5, 62 + 3, 3)) << Last()->Describe().toStdString();

    // The exit key sends the chip home: the instructions again.
    Press(kExit);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);

    // A blocked pupil sees the notice.
    chip->m_blocked = 1;
    Press(kAction);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Blocked);
    EXPECT_TRUE(Last()->HasRegister(1, 54, 1)) << Last()->Describe().toStdString();
}

TEST_F(ColourJoypadScreens, LeftInColumnZeroIsARefusedStep) {
    Press(kAction);
    ASSERT_TRUE(chip->IsOnWall());
    // A refused step leaves the number of recorded screens as it was. The step down afterwards
    // proves that the refusal did not leave the chip stuck, and that it had entered in row 0.
    const size_t before = screens.Screens(kHandset).size();
    Press(kLeft);
    EXPECT_TRUE(chip->IsOnWall());
    EXPECT_EQ(screens.Screens(kHandset).size(), before);
    Press(kDown);
    EXPECT_EQ(chip->m_row, 1);
}

TEST_F(ColourJoypadScreens, PausedShowsThePausedNoticeAndIgnoresKeys) {
    session.SetMode(SessionMode::Paused);
    Press(kAction);
    EXPECT_TRUE(chip->IsWaiting());
    // The ignored key draws nothing that could be checked here, so the screen is asked for
    // directly. Register 2 then names block 89, the paused notice, where a running game names
    // block 5.
    game->UpdatePupilScreen(chip);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(2, 89, 1)) << Last()->Describe().toStdString();
}

// The chip enters at column 0, steps onto the tile in column 1 and takes hold of it. From then on
// a step moves the tile along with the chip: from row 0 to row 1, which is the last row of this
// wall, so the next step down is refused. The exit key drops the tile where it is and sends home
// the chip alone.
TEST_F(ColourJoypadScreens, GrabCarriesShowsGrabbedAndExitLetsGo) {
    game = session.GetGameOfType(GameType::JoypadGrab);
    session.SetCurrentGame(game);
    game->Attach(&session);
    driver.SetListener(game);
    // Called once the grab game is current and attached, before the first key that could take hold
    // of a tile.
    session.InitGrabAllowed();
    tile* t = wall.GetTile(0);
    Press(kAction);
    Press(kRight);
    ASSERT_EQ(chip->m_column, 1);
    Press(kAction);
    ASSERT_EQ(chip->m_grab, TileHold::Holding);
    EXPECT_EQ(Last()->TextOf(16), QStringLiteral("GRABBED")) << Last()->Describe().toStdString();
    Press(kDown);
    EXPECT_EQ(t->m_row, 1);
    EXPECT_EQ(t->m_moved, 1);
    // A step off the grid is refused and sends nothing.
    const size_t before = screens.Screens(kHandset).size();
    Press(kDown);
    EXPECT_EQ(screens.Screens(kHandset).size(), before);
    Press(kExit);
    EXPECT_EQ(chip->m_grab, TileHold::None);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(t->m_row, 1);
}

// The stored blocks lie next to each other: 62 to 88 for the nine places, 89 for the paused
// notice, and the tiles from 90 on. A shift of one range would make the screens of the other tests
// point at the wrong contents.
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
    // Looks at the third block of each place's run: 64 for place 1, 67 for place 2, and 88 for
    // place 9, just before the paused notice.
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
    // Not owned; the document has to outlive the host's use of it. Null stands for a window
    // without an active document.
    CDocument* active = nullptr;
};

// A join has to do two things: wipe what the chip kept from an earlier game, here a counter of 5,
// and send the handset its first screen without a key press. Each pass marks the chip for a reset
// again, because the join before has cleared the mark.
TEST_F(ColourJoypadScreens, AHandsetJoiningTheRunningGameGetsTheInstructions) {
    ActivityDocument activity;
    ActivityHost windowHost;
    windowHost.active = &activity;
    session.SetHost(&windowHost);
    game = session.GetGameOfType(GameType::JoypadGrab);
    session.SetCurrentGame(game);
    game->Attach(&session);
    driver.SetListener(game);
    session.InitGrabAllowed();
    for (const PlayMode playMode : {PlayMode::Everyone, PlayMode::TeamTurns}) {
        SCOPED_TRACE(int(playMode));
        session.SetPlayMode(playMode);
        // The handset joins the running game as a new one, in team play too.
        ASSERT_TRUE(chip->IsWaiting());
        chip->m_needsReset = 1;
        chip->m_gameCounters[0] = 5;
        // Emptied before the join, so that the screen found afterwards can only come from the join
        // itself and not from the pass before.
        screens.Clear();
        sim.InjectJoin({kHandset});
        Tick(1);
        const ColourScreenDecoder::Command* shown = Last();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
        EXPECT_EQ(chip->m_gameCounters[0], 0);
        EXPECT_EQ(chip->m_needsReset, 0);
        EXPECT_TRUE(shown->HasRegister(1, 1, 4)) << shown->Describe().toStdString();
        EXPECT_TRUE(shown->HasRegister(2, 5, 1)) << shown->Describe().toStdString();
        EXPECT_EQ(shown->TextOf(17), QString::number(kHandset));
    }
    // While the session is paused the joining handset reads "PAUSED".
    session.SetPlayMode(PlayMode::Everyone);
    session.SetMode(SessionMode::Paused);
    chip->m_needsReset = 1;
    screens.Clear();
    sim.InjectJoin({kHandset});
    Tick(1);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(2, 89, 1)) << Last()->Describe().toStdString();
    session.SetMode(SessionMode::Running);
    // The window host lives on this test's stack, so the session gets the fixture's own host back
    // before it goes out of scope.
    session.SetHost(&host);
}

// Every command the four joypad games send, byte for byte, over the simulated receiver: the
// stored blocks at the start and the frames of one pupil who enters the wall, moves over empty
// cells and tiles (text, long text, picture), opens what the game offers there and goes home.
// The table holds a digest of them, so that a change to how the screens are built that alters
// a single byte shows here.
struct JoypadFrames {
    GameType type;
    bool wordSearch;
    // The number of committed commands, kept beside the digest because it tells a lost or added
    // command from one whose bytes changed.
    int count;
    const char* digest;
};

// Replays a fixed course for each game and hashes what was sent. Anything that can reach the bytes
// is therefore pinned down: the walls, the order in which tiles are added, the keys and the clock.
// A change to one of them can alter the table's values without any change in the driver.
class JoypadFramesByGame : public ColourReceiverTest, public ::testing::WithParamInterface<JoypadFrames> {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        // The fixture hands the clock over but keeps a plain pointer, so that Run can change the
        // step while the driver is using the clock.
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetWallArea(CRect(100, 100, 400, 300));
        // The process number keeps test processes that run at the same time from writing or
        // removing each other's picture.
        picturePath = QDir::tempPath() + QStringLiteral("/joypad_frames_%1.png").arg(getpid());
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
        QFile::remove(picturePath);
    }
    // Has to stay void, because a failing ASSERT_TRUE in it returns without a value. The word
    // search wall has three letters in row 1 that share the cover text "CAT" and the code 500; the
    // other wall has a short, a long and a middle text and a covered tile with a picture.
    void BuildWall(bool wordSearch) {
        wall.m_columns = 4;
        wall.m_rows = 3;
        if (wordSearch) {
            wall.SetType(WizardKind::WordSearch);
            int column = 0;
            for (const char* letter : {"C", "A", "T"}) {
                tile* t = wall.AddTile(column++, 1, 1, 1);
                t->m_faceText = QString::fromLatin1(letter);
                t->m_coverText = QStringLiteral("CAT");
                t->m_code = 500;
                t->m_shown = 1;
            }
            return;
        }
        tile* cat = wall.AddTile(1, 0, 1, 1);
        cat->m_faceText = QStringLiteral("Cat");
        cat->m_markedText = QStringLiteral("12");
        cat->m_shown = 1;
        tile* longText = wall.AddTile(2, 1, 1, 1);
        longText->m_faceText =
            QStringLiteral("the capital city of a country that lies to the south of the sea");
        longText->m_markedText = QStringLiteral("answer");
        longText->m_shown = 1;
        tile* middle = wall.AddTile(3, 1, 1, 1);
        middle->m_faceText = QStringLiteral("a middle sized text");
        middle->m_shown = 1;
        // The picture goes through a PNG, which keeps the pixels exactly, so the colours that
        // reach the encoder are the same in each run. The upper 15 rows are yellow and the lower
        // 15 stay blue.
        QImage cover(40, 30, QImage::Format_RGB32);
        cover.fill(Qt::blue);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 40; ++x)
                cover.setPixel(x, y, qRgb(250, 200, 0));
        ASSERT_TRUE(cover.save(picturePath));
        tile* pictured = wall.AddTile(1, 1, 1, 1);
        pictured->m_faceText = QStringLiteral("Paris");
        pictured->m_shown = 0;
        ASSERT_TRUE(pictured->m_coverPicture.Load(picturePath, CwImage::AspectStretch));
    }
    // Runs the game of that type and answers the digest of everything it sent, with the count.
    std::pair<int, QByteArray> Run(GameType type, bool wordSearch) {
        BuildWall(wordSearch);
        driver.SetCurrentWall(&wall);
        // The answer game needs its tiles prepared and its items built from the wall before it is
        // attached.
        if (type == GameType::JoypadAnswer) {
            JoypadAnswer::PrepareTiles(&wall);
            JoypadAnswer::BuildItems(session, &wall);
        }
        CGame* game = session.GetGameOfType(type);
        game->Attach(&session);
        session.SetCurrentGame(game);
        driver.SetListener(game);
        session.SetMode(SessionMode::Running);
        CChip* chip = session.ConnectHandset(kHandset, -1, false, 0);
        chip->m_wall = &wall;
        session.ReturnChipToColumn(chip);
        QByteArray sent;
        int count = 0;
        driver.SetCommitObserver([&](const COutCom& c) {
            // The length goes in front of each payload, so the digest also covers where one
            // command ends. Without it the payloads "AB", "C" and "A", "BC" would hash the same.
            // At most 60 bytes long, it fits into one char.
            sent.append(char(c.Length()));
            sent.append(reinterpret_cast<const char*>(c.Payload()), c.Length());
            ++count;
        });
        // The step is 5 while the stored blocks go out and 0 for the pupil's part that follows.
        stepClock->step = 5;
        game->SendToHandsets();
        stepClock->step = 0;
        game->UpdatePupilScreen(chip);
        auto press = [&](int key) {
            sim.InjectKeys({{kHandset, key}});
            Tick(1);
        };
        auto send = [&](const QByteArray& text) {
            sim.InjectText(kHandset, 1, 1, 1, text);
            Tick(1);
        };
        // In at the left edge, over the map and the tiles, the game's own key on each.
        for (int key : {kRight, kRight, kAction, kDown, kRight, kAction, kRight, kAction, kDown, kLeft})
            press(key);
        if (type == GameType::JoypadAnswer)
            send(QByteArray("answer"));
        if (type == GameType::JoypadText)
            send(QByteArray("an idea"));
        for (int key : {kAction, kLeft, kLeft, kExit, kRight})
            press(key);
        chip->m_blocked = 1;
        game->UpdatePupilScreen(chip);
        // Taken back before the pause, so that the paused screen is drawn for a pupil who is not
        // blocked.
        chip->m_blocked = 0;
        session.SetMode(SessionMode::Paused);
        game->UpdatePupilScreen(chip);
        session.SetMode(SessionMode::Running);
        // The observer refers to locals of this method and must be gone before it returns. The
        // change back to running above still counts towards the digest if it sends anything.
        driver.SetCommitObserver(nullptr);
        return {count, QCryptographicHash::hash(sent, QCryptographicHash::Sha1).toHex().left(16)};
    }

    static constexpr int kHandset = 9;
    SteppingClock* stepClock = nullptr;
    CWall wall;
    QString picturePath;
};

// Tiles beyond what the handsets can store (block 511 is the last) are not sent as blocks the
// receiver drops: they show an empty map.
TEST_F(JoypadFramesByGame, TilesPastTheLastStoredBlockShowAnEmptyMap) {
    wall.m_columns = 20;
    wall.m_rows = 12;
    // Long texts take two blocks each: 220 of them reach past block 511.
    for (int i = 0; i < 220; ++i) {
        tile* t = wall.AddTile(i % 20, i / 20, 1, 1);
        t->m_faceText =
            QStringLiteral("a long text %1 that needs three lines or more in the small font").arg(i);
        t->m_shown = 1;
    }
    driver.SetCurrentWall(&wall);
    CGame* game = session.GetGameOfType(GameType::Joypad);
    game->Attach(&session);
    session.SetCurrentGame(game);
    session.SetMode(SessionMode::Running);
    ColourScreenDecoder screens;
    driver.SetCommitObserver([&](const COutCom& c) { screens.Add(c); });
    stepClock->step = 5;
    game->SendToHandsets();
    stepClock->step = 0;
    ASSERT_FALSE(screens.BlockNumbers().empty());
    EXPECT_LT(screens.BlockNumbers().back(), 512);
    const tile* last = wall.GetTile(219);
    EXPECT_EQ(last->m_receiverSlotCount, 0);
    const tile* first = wall.GetTile(0);
    EXPECT_EQ(first->m_receiverSlot, 90);
    EXPECT_EQ(first->m_receiverSlotCount, 2);
}

TEST_P(JoypadFramesByGame, SendsTheSameBytes) {
    const JoypadFrames& g = GetParam();
    // When an intended change alters the bytes, the failure messages show the new count and digest
    // for the table.
    const auto [count, digest] = Run(g.type, g.wordSearch);
    EXPECT_EQ(count, g.count);
    EXPECT_EQ(digest.toStdString(), std::string(g.digest));
}

INSTANTIATE_TEST_SUITE_P(
    JoypadGames, JoypadFramesByGame,
    ::testing::Values(JoypadFrames{GameType::Joypad, false, 82, "2b36db9dba65692a"},
                      JoypadFrames{GameType::JoypadGrab, false, 86, "6e4a72c1c52f5cdd"},
                      JoypadFrames{GameType::JoypadAnswer, false, 108, "63eea8d0e063ecb1"},
                      JoypadFrames{GameType::JoypadAnswer, true, 312, "edd97f8076e1d1ea"},
                      JoypadFrames{GameType::JoypadText, false, 98, "61f8b61b4b38691b"}));

} // namespace
