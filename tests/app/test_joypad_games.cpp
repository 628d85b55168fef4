// A whole Joypad Grab game in the main window: thirty keypads in team play take turns to carry a
// tile across the wall with the receiver's own joypad keys and the session's poll tick; the page
// is photographed while a tile is carried. Keypads behind the real first-generation driver join
// a running game by their first key, except during team play.

#include "SessionTestSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "services/CommandIds.h"
#include "support/SimulatedFirstGenReceiver.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kPupils = 30;
constexpr BYTE kUp = 19;
constexpr BYTE kDown = 10;
constexpr BYTE kRight = 16;
constexpr BYTE kAction = 17;

struct JoypadGames : SessionFixture<CRecordingDriver> {
    JoypadGames() {
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    void Press(int handset, BYTE key) {
        driver.incoming.push_back(Key(handset, key));
        Tick();
    }
    CChip* ActiveOfTeam(int team) const {
        for (int i = 0; i < app.m_session.GetChipCount(); ++i)
            if (CChip* chip = app.m_session.GetChip(i); chip->m_colour == team && chip->m_teamActive)
                return chip;
        return nullptr;
    }
};

// Writes down the chips whose frame step changed what their handset shows.
class PinballDriver : public CRecordingDriver {
public:
    void OnChipEvent(CChip* chip) override { events << chip->m_handset; }
    QList<int> events;
};

struct PinballGame : SessionFixture<PinballDriver> {
    // One frame of the page as the document's animation composes it.
    void Compose() {
        QImage screen(1024, 768, QImage::Format_RGB32);
        QPainter dc(&screen);
        doc->ComposeFrame(dc, doc->m_rcWall, doc->m_anims, frame->PageDrawContext());
    }
    void Press(int handset) {
        driver.incoming.push_back(Key(handset, 5));
        clock.ticks += 10;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
};

// Thirty keypads behind the real first-generation driver and a simulated receiver.
struct JoypadKeypads : SessionFixture<CInterface_KV1_HID> {
    SimulatedFirstGenReceiver sim;

    JoypadKeypads() {
        // The receiver is there now: the driver starts again on it.
        app.m_session.SetCurrentReceiver(nullptr);
        EXPECT_EQ(driver.Initialise(&app.m_session), 1);
        app.m_session.SetCurrentReceiver(&driver);
        for (int i = 0; i < 400 && driver.IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(driver.IsSetupPending());
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    void Press(int handset, int key) {
        sim.InjectKey(handset, key);
        Tick();
    }
    // The reports the receiver got since the last look.
    QStringList Sent() {
        for (int i = 0; i < 20; ++i)
            Tick();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }
};

} // namespace

TEST(JoypadGames, APinballRunIsSteppedWithThePageFrames) {
    PinballGame f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::Pinball));
    ASSERT_EQ(f.app.m_session.GetCurrentGameType(), GameType::Pinball);
    CChip* chip = f.app.m_session.FindChip(3);
    ASSERT_NE(chip, nullptr);
    f.Press(3);
    ASSERT_EQ(chip->m_pinballState, PinballState::Swinging);
    f.clock.ticks += 9000;
    f.driver.events.clear();
    f.Compose();
    EXPECT_EQ(chip->m_pinballCounter, 900);
    EXPECT_TRUE(f.driver.events.contains(3));
    f.Press(3);
    ASSERT_EQ(chip->m_pinballState, PinballState::Right);
    // The session's tick may have drawn a frame of the run already: the steps still to go.
    const int steps = chip->m_pinballCounter;
    EXPECT_GE(steps, 899);
    int frames = 0;
    while (chip->m_pinballState != PinballState::None && frames < 2000) {
        f.Compose();
        ++frames;
    }
    EXPECT_EQ(frames, steps);
    EXPECT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->m_statusSymbol, -10);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
}

TEST(JoypadGames, TeamsCarryATileAcrossTheWallInTurns) {
    JoypadGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::JoypadGrab));
    ASSERT_EQ(f.app.m_session.GetCurrentGameType(), GameType::JoypadGrab);
    f.app.m_session.SetPlayMode(PlayMode::TeamTurns);
    f.app.m_session.InitTeamTurns();
    ASSERT_TRUE(f.app.m_session.IsGrabAllowed());
    CWall* wall = f.doc->m_pWall;
    tile* carried = wall->Tiles()[0];
    ASSERT_EQ(carried->m_column, 1);
    ASSERT_EQ(carried->m_row, 1);

    CChip* player = f.ActiveOfTeam(0);
    ASSERT_NE(player, nullptr);
    // A team mate who is not playing cannot come on.
    CChip* mate = nullptr;
    for (int i = 0; i < f.app.m_session.GetChipCount() && !mate; ++i)
        if (CChip* chip = f.app.m_session.GetChip(i); chip->m_colour == 0 && chip != player)
            mate = chip;
    ASSERT_NE(mate, nullptr);
    f.Press(mate->m_handset, kRight);
    EXPECT_TRUE(mate->IsWaiting());

    // The player comes on in column 0, goes to row 1 and onto the tile's top left cell.
    f.Press(player->m_handset, kRight);
    ASSERT_TRUE(player->IsOnWall());
    for (int guard = 0; guard < 8 && player->m_row > 1; ++guard)
        f.Press(player->m_handset, kUp);
    for (int guard = 0; guard < 8 && player->m_row < 1; ++guard)
        f.Press(player->m_handset, kDown);
    f.Press(player->m_handset, kRight);
    ASSERT_EQ(player->m_column, 1);
    ASSERT_EQ(player->m_row, 1);

    // Take the tile and carry it two rows down.
    f.Press(player->m_handset, kAction);
    ASSERT_EQ(player->m_grab, TileHold::Holding);
    f.Press(player->m_handset, kDown);
    f.Press(player->m_handset, kDown);
    // (The page's frame takes the tile's moved flag when it draws the tile at its new place.)
    EXPECT_EQ(carried->m_row, 3);
    EXPECT_EQ(carried->m_column, 1);

    QDir().mkpath(QStringLiteral("test-output/games"));
    QCoreApplication::processEvents();
    const QPixmap page = f.ViewOf(f.doc)->grab();
    EXPECT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(QStringLiteral("test-output/games/joypad_grab_carried.png")));

    // Letting go hands the turn to the next team mate, who stands where the tile was left.
    f.Press(player->m_handset, kAction);
    CChip* next = f.ActiveOfTeam(0);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, player);
    EXPECT_TRUE(next->IsOnWall());
    EXPECT_EQ(next->m_row, 3);
    EXPECT_FALSE(player->IsOnWall());
    EXPECT_EQ(carried->m_row, 3);
    EXPECT_EQ(carried->m_column, 1);

    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Idle);
}

TEST(JoypadGames, KeypadsJoinARunningGameExceptDuringTeamPlay) {
    JoypadKeypads f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::JoypadGrab));
    ASSERT_EQ(f.app.m_session.GetCurrentGameType(), GameType::JoypadGrab);
    ASSERT_EQ(f.app.m_session.GetChipCount(), kPupils);

    // In team play a new keypad's key is dropped: no chip, nothing sent to it.
    f.app.m_session.SetPlayMode(PlayMode::TeamTurns);
    f.app.m_session.InitTeamTurns();
    f.Sent();
    f.Press(31, kRight);
    EXPECT_EQ(f.app.m_session.FindChip(31), nullptr);
    EXPECT_EQ(f.app.m_session.GetChipCount(), kPupils);
    for (const QString& report : f.Sent())
        EXPECT_FALSE(report.startsWith(QStringLiteral("00 02 20 1F"))) << report.toStdString();

    // Each for himself, the keypad joins: its chip waits at home and the handset gets its waiting
    // screen, the idle command; its next arrow key takes it onto the wall.
    f.app.m_session.SetPlayMode(PlayMode::Everyone);
    f.Press(32, kAction);
    CChip* joined = f.app.m_session.FindChip(32);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(f.app.m_session.GetChipCount(), kPupils + 1);
    EXPECT_TRUE(joined->IsWaiting());
    EXPECT_EQ(joined->GetGameScreen(), GameScreen::Waiting);
    EXPECT_EQ(joined->m_wall, f.doc->m_pWall);
    EXPECT_TRUE(f.Sent().contains(QStringLiteral("00 02 20 20")));
    f.Press(32, kRight);
    EXPECT_TRUE(joined->IsOnWall());
    EXPECT_EQ(joined->m_column, 0);

    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
}

TEST(JoypadGames, AKeypadsPinballScreenGoesOutWhenItChangesNotWithEveryFrame) {
    JoypadKeypads f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::Pinball));
    ASSERT_EQ(f.app.m_session.GetCurrentGameType(), GameType::Pinball);
    f.Sent();
    CChip* chip = f.app.m_session.FindChip(3);
    ASSERT_NE(chip, nullptr);
    f.Press(3, kAction);
    ASSERT_EQ(chip->m_pinballState, PinballState::Swinging);

    // Five seconds of swinging, frame by frame as the page's animation draws them, the receiver
    // served at every frame.
    QImage screen(1024, 768, QImage::Format_RGB32);
    for (int frame = 0; frame < 500; ++frame) {
        f.clock.ticks += 10;
        {
            QPainter dc(&screen);
            f.doc->ComposeFrame(dc, f.doc->m_rcWall, f.doc->m_anims, f.frame->PageDrawContext());
        }
        f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    ASSERT_EQ(chip->m_pinballState, PinballState::Swinging);
    // The screens of handset 3 (command 0x21 to handset 3).
    QStringList screens;
    for (const QString& report : f.sim.WrittenHex()) {
        const QStringList bytes = report.split(' ');
        if (bytes.size() > 3 && bytes[2] == QLatin1String("21") && bytes[3] == QLatin1String("03"))
            screens << report;
    }
    // The swing's power bar grows a step every 200 ms: a screen for each step, none twice.
    EXPECT_GE(screens.size(), 20);
    EXPECT_LE(screens.size(), 30);
    int repeated = 0;
    for (int i = 1; i < screens.size(); ++i)
        repeated += screens[i] == screens[i - 1] ? 1 : 0;
    EXPECT_EQ(repeated, 0) << "screens sent again unchanged, of " << screens.size();
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
}
