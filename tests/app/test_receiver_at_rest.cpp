// The receivers between games, in the main window: the status line names a receiver only while one
// is connected, a colour receiver given up after three start-ups is left alone (not opened at
// all) until the device notices report it plugged in again or the teacher resets the receiver,
// and a colour receiver with nothing to do lets the window sleep until it speaks or a game starts.

#include "SessionTestSupport.h"

#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/ClassRecordFile.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/FakeDeviceMonitor.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"
#include "support/ThreadWakes.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/RegistrationDoc.h"

#include <QLabel>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// No serial receiver is plugged in while the test runs, and the colour receiver is the simulated
// one, present or not as the test says.
struct ReceiverRoom {
    // A list that names no port.
    ReceiverRoom() { serialPorts.Set(","); }
    SerialPortListKept serialPorts;
    SimulatedColourReceiver sim;
};

// A stepping clock that counts the waits that the receiver link's own threads ask it about (any
// thread but the test's): a link at rest asks none, its writer sleeping until it has something to
// send instead of waking every few milliseconds to look.
class LinkWaitClock : public SteppingClock {
public:
    using SteppingClock::SteppingClock;
    uint32_t BlockMs(uint32_t wantedMs) const override {
        if (std::this_thread::get_id() == m_testThread)
            return SteppingClock::BlockMs(wantedMs);
        ++linkWaits;
        return wantedMs;
    }
    mutable std::atomic<int> linkWaits{0};

private:
    const std::thread::id m_testThread = std::this_thread::get_id();
};

struct ReceiverWindow : ReceiverRoom, SessionFixture<CRecordingDriver> {
    ReceiverWindow() { app.m_session.SetCurrentReceiver(nullptr); }
    QString ConnectionLine() const { return frame->GetStatusBar()->m_pConnectionPane->text(); }
};

} // namespace

TEST(ReceiverAtRest, WithNoReceiverTheStatusLineNamesNoneAfterAClassRecordIsOpened) {
    ReceiverWindow f;
    f.sim.present = false;
    f.app.m_session.ConnectReceiver();
    ASSERT_FALSE(f.app.m_session.IsReceiverConnected());
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    const QString path = f.sandbox.Path() + QStringLiteral("/class.zcr");
    ASSERT_TRUE(SaveClassRecordFile(path, f.app.m_classList));

    f.app.OpenDocumentFile(path);
    QCoreApplication::processEvents();
    ASSERT_NE(CRegistrationDoc::LiveDocuments().value(0), nullptr) << "the class record did not open";
    EXPECT_EQ(f.ConnectionLine(), GetText(1011));
    EXPECT_FALSE(f.ConnectionLine().contains(GetText(1018)));
}

TEST(ReceiverAtRest, AColourReceiverGivenUpIsNotOpenedUntilItsArrivalOrAReset) {
    ReceiverWindow f;
    auto* monitor = new CFakeDeviceMonitor;
    f.frame->SetDeviceMonitor(monitor);
    ASSERT_TRUE(f.app.m_session.HasDeviceNotices());
    SteppingClock stepping(5);
    f.sim.modeAnswer = -1;
    const auto idle = [&](int seconds) { RunSessionTimerFor(*f.frame, seconds); };
    idle(20);
    ASSERT_TRUE(f.app.m_session.HasGivenUpReceiver());
    const int opened = f.sim.Opens();
    EXPECT_EQ(opened, 3);

    idle(30);
    EXPECT_EQ(f.sim.Opens(), opened) << "a receiver given up was opened again";

    // Plugged in again: three more start-ups, then left alone again.
    monitor->Plug(QStringLiteral("/dev/hidraw4"));
    idle(30);
    EXPECT_EQ(f.sim.Opens(), opened + 3);
    EXPECT_TRUE(f.app.m_session.HasGivenUpReceiver());

    // Reset Receiver tries it again at once.
    ASSERT_TRUE(f.Ribbon(ID_HARDWARE_RESET));
    EXPECT_EQ(f.sim.Opens(), opened + 4);
}

TEST(ReceiverAtRest, AQuietColourReceiverLetsTheWindowSleepUntilItSpeaksOrAGameStarts) {
    ReceiverWindow f;
    LinkWaitClock clock(5);
    CInterface_KV2_HID& driver = ColourReceiverOf(f.app.m_session);
    // The window's session timer finds the receiver, sets it up and asks for its channel.
    ASSERT_TRUE(WaitUntil([&] {
        f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        return f.app.m_session.IsColourReceiver() && f.app.m_session.IsReceiverConnected() &&
               !driver.IsSetupPending() && !driver.IsChannelQueryRunning();
    })) << "the receiver was not found, or its set-up or its channel query never ended";

    // From here the clock moves only as the window's session timer runs: by the interval the
    // window gave it, then it fires.
    clock.step = 0;
    const auto interval = [&] { return f.frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL); };
    const auto ticksIn = [&](uint32_t ms) {
        int ticks = 0;
        for (uint32_t passed = 0; passed < ms; ++ticks) {
            const uint32_t wait = uint32_t(std::max(interval(), 1));
            clock.now += wait;
            passed += wait;
            f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        }
        return ticks;
    };
    const int kShortPoll = int(CInteractive::kShortPollMs);
    // The set-up's last commands and the receiver's answers to them travel on the link's own
    // threads, which a busy machine may hold back: the rest counts once the link is quiet, its
    // writer asleep with nothing queued, nothing on its way in and the window at rest.
    const long writer = f.sim.LinkWriterThread();
    ASSERT_NE(writer, 0) << "the link's writer thread never wrote to the receiver";
    ASSERT_TRUE(WaitUntil([&] {
        ticksIn(2000);
        return IsAsleep(writer) && driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0 &&
               !f.sim.AnswerOnItsWay() && driver.GetIncomingCount() == 0 && interval() > kShortPoll;
    })) << "the link never went quiet after its set-up";
    // Nobody at the desk: the window wakes for the connection check, not a hundred times a second,
    // and the link's writer sleeps with nothing to send.
    EXPECT_LE(ticksIn(6000), 3);
    EXPECT_GT(interval(), kShortPoll);
    EXPECT_EQ(clock.linkWaits.load(), 0) << "the link's threads woke on their own to look for work";
    // Nor does it wake by a wait that asks no clock: watched asleep for a stretch of real time with
    // nothing to send, it goes to sleep no further time. A writer that woke every few milliseconds
    // to look would, however busy the machine; a busy machine cannot wake a sleeping one.
    ASSERT_TRUE(WaitUntil([&] { return IsAsleep(writer); })) << "the link's writer never went to sleep";
    const long sleeps = SleepsOf(writer);
    ASSERT_TRUE(IsAsleep(writer));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(SleepsOf(writer), sleeps) << "the link's writer woke on its own with nothing to send";

    // A handset registers. The turn of the window's event loop that gets the packet's wake, and
    // nothing else (no timer of the window fires in it), brings the session timer back to 10 ms
    // with the packet still waiting; the next tick takes it.
    const size_t registered = driver.GetRegistrations().size();
    f.sim.InjectRegistration(0x010203, 0x11223344, 300);
    ASSERT_TRUE(f.sim.WaitUntilRead());
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return interval() == kShortPoll;
    })) << "the receiver's packet did not wake the window's session timer";
    EXPECT_EQ(driver.GetIncomingCount(), 1u) << "the packet was taken before the wake";
    ticksIn(1);
    EXPECT_EQ(driver.GetIncomingCount(), 0u);
    EXPECT_EQ(driver.GetRegistrations().size(), registered + 1);

    // Quiet again, then the teacher starts a poll: every tick counts again from its start.
    ticksIn(5000);
    ASSERT_GT(interval(), kShortPoll);
    clock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    EXPECT_EQ(interval(), kShortPoll);
    clock.step = 0;
    EXPECT_EQ(ticksIn(1000), 1000 / kShortPoll);
    clock.step = 5;
}
