// Receivers between games in the main window, where nobody is at the desk: a first-generation
// serial receiver set up and idle lets the window sleep between the keep-alive bytes its link still
// gets, and a key on its port wakes the window at once; a colour receiver given up after three
// start-ups is left alone (not opened at all) on a system that sends no device notices, until it is
// unplugged and plugged in again or the teacher resets the receiver.

#include "SessionTestSupport.h"
#include "app/SerialRoom.h"

#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"
#include "support/SimulatedColourReceiver.h"

#include <functional>
#include <memory>

namespace {

struct IdleSerialWindow : SerialRoom, SessionFixture<CRecordingDriver> {
    IdleSerialWindow() { app.m_session.SetCurrentReceiver(nullptr); }
    ~IdleSerialWindow() { app.m_session.ShutdownReceiver(); }
    CInterface_KV1_VCOM& Serial() { return FirstGenSerialReceiverOf(app.m_session); }
    int Interval() const { return frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL); }
    // The window's session timer for ms of the clock: the clock moves by the interval the window
    // gave the timer, then it fires. Answers the number of ticks.
    int TicksIn(uint32_t ms) {
        int ticks = 0;
        for (uint32_t passed = 0; passed < ms; ++ticks) {
            const uint32_t wait = uint32_t(std::max(Interval(), 1));
            clock.ticks += wait;
            passed += wait;
            frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        }
        return ticks;
    }
};

// No serial port is listed, and the colour receiver is the simulated one.
struct ColourRoom {
    ColourRoom() { serialPorts.Set(","); }
    SerialPortListKept serialPorts;
    SimulatedColourReceiver sim;
};

struct GivenUpWindow : ColourRoom, SessionFixture<CRecordingDriver> {
    GivenUpWindow() { app.m_session.SetCurrentReceiver(nullptr); }
};

} // namespace

TEST(IdleReceivers, AnIdleSerialReceiverLetsTheWindowSleepBetweenItsKeepAlivesUntilAKeyComes) {
    IdleSerialWindow f;
    // The window's session timer finds the receiver and runs its set-up.
    for (int i = 0; i < 1000 && f.app.m_session.GetCurrentReceiver() != &f.Serial(); ++i)
        f.TicksIn(1);
    ASSERT_EQ(f.app.m_session.GetCurrentReceiver(), &f.Serial()) << "the serial receiver was not found";
    for (int i = 0; i < 1000 && f.Serial().IsSetupPending(); ++i)
        f.TicksIn(1);
    ASSERT_FALSE(f.Serial().IsSetupPending());

    // The set-up's last screens and resends are over within seconds; then nobody is at the desk.
    f.TicksIn(5000);
    f.receiver.TakeSent();
    const int kShortPoll = int(CInteractive::kShortPollMs);
    const int ticks = f.TicksIn(6000);
    EXPECT_GT(f.Interval(), kShortPoll);
    // A tick for each keep-alive byte, every 200 ms, and the connection checks; not a hundred a
    // second.
    EXPECT_LE(ticks, 6000 / CInterface_KV1_VCOM::kKeepAliveMs + 3);
    // One zero byte every 200 ms, and nothing else.
    const QByteArray sent = f.receiver.TakeSent();
    const int keepAlives = 6000 / CInterface_KV1_VCOM::kKeepAliveMs;
    EXPECT_EQ(sent, QByteArray(int(sent.size()), '\0')) << sent.toHex().toStdString();
    EXPECT_GE(sent.size(), keepAlives - 1) << "the idle link is not kept alive";
    EXPECT_LE(sent.size(), keepAlives + 1);
    ASSERT_TRUE(f.app.m_session.IsReceiverConnected());

    // Handset 7 presses a key (7E 03 61 07 0E CE): its bytes on the port wake the window at once,
    // and the next tick joins the handset.
    ASSERT_EQ(f.app.m_session.FindChip(7), nullptr);
    f.receiver.pty.Send(QByteArray::fromHex("7E0361070ECE"));
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return f.Interval() == kShortPoll;
    })) << "the key on the port did not wake the window's session timer";
    f.TicksIn(1);
    EXPECT_NE(f.app.m_session.FindChip(7), nullptr);

    // Quiet again, then the teacher starts a poll: every tick counts again from its start.
    f.TicksIn(5000);
    ASSERT_GT(f.Interval(), kShortPoll);
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    EXPECT_EQ(f.Interval(), kShortPoll);
    EXPECT_EQ(f.TicksIn(1000), 1000 / kShortPoll);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
}

TEST(IdleReceivers, WithoutDeviceNoticesAColourReceiverGivenUpIsNotOpenedUntilItIsPluggedInAgainOrReset) {
    GivenUpWindow f;
    ASSERT_FALSE(f.app.m_session.HasDeviceNotices());
    SteppingClock stepping(5);
    f.sim.modeAnswer = -1;
    const auto idle = [&](int seconds) { RunSessionTimerFor(*f.frame, seconds); };
    idle(20);
    ASSERT_TRUE(f.app.m_session.HasGivenUpReceiver());
    const int opened = f.sim.Opens();
    EXPECT_EQ(opened, 3);
    idle(30);
    EXPECT_EQ(f.sim.Opens(), opened) << "a receiver given up was opened again";

    const struct {
        const char* how;
        std::function<void()> plug;
        int startUps;
    } comebacks[] = {
        {"unplugged for a while, then plugged in",
         [&] {
             f.sim.present = false;
             idle(6);
             f.sim.present = true;
         },
         3},
        {"unplugged and plugged in at once, under the same node", [&] { f.sim.ReplugUnderTheSameNode(); }, 3},
        {"under a new node", [&] { f.sim.Replug(); }, 3},
    };
    for (const auto& comeback : comebacks) {
        SCOPED_TRACE(comeback.how);
        const int before = f.sim.Opens();
        comeback.plug();
        idle(30);
        EXPECT_EQ(f.sim.Opens(), before + comeback.startUps);
        EXPECT_TRUE(f.app.m_session.HasGivenUpReceiver());
        // And left alone again.
        const int givenUp = f.sim.Opens();
        idle(15);
        EXPECT_EQ(f.sim.Opens(), givenUp);
    }

    // Reset Receiver tries it again at once.
    const int before = f.sim.Opens();
    ASSERT_TRUE(f.Ribbon(ID_HARDWARE_RESET));
    EXPECT_EQ(f.sim.Opens(), before + 1);
}
