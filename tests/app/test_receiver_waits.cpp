// A command the teacher gives while the program waits for a receiver that never answers runs
// once, right after the wait, never inside it. The waits are real ones of the real drivers: a
// colour receiver that never confirms its mode, a serial port that opens but never answers, and a
// colour receiver that never starts a new handset session. (That keys and clicks reach the window
// meanwhile is shown with real input on a desktop, in the overlay tests.)

#include "app/ZephkoraApp.h"
#include "handsets/KV2Receiver.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestSupport.h"
#include "support/WatchedReceivers.h"
#include "ui/MainFrame.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A command of the tests' own, handled by the main window.
constexpr UINT kReceiverWaitProbeCommand = 0xE7F3;

// Gives the window the command, through its shared action, the first time a receiver wait runs.
class CommandDuringWait : public QObject {
public:
    CommandDuringWait() {
        connect(&m_turns, &QTimer::timeout, this, [this] {
            if (given || !CCommandRouter::Instance().AreCommandsHeld())
                return;
            given = true;
            CCommandRouter::Instance().Action(kReceiverWaitProbeCommand)->trigger();
        });
        m_turns.start(0);
    }

    bool given = false;

private:
    QTimer m_turns;
};

class ReceiverWaitTest : public ::testing::Test {
protected:
    ReceiverWaitTest() {
        app.LoadLanguage();
        app.ReadSettings();
        frame = new CMainFrame();
        EXPECT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        frame->OnCommand(kReceiverWaitProbeCommand, [this] {
            ++commandRuns;
            commandRanInsideAWait = commandRanInsideAWait || CCommandRouter::Instance().AreCommandsHeld();
        });
        // Its shared action, maybe made before without a handler, is enabled now.
        CCommandRouter::Instance().UpdateAction(kReceiverWaitProbeCommand);
        // No serial receiver unless a test plugs one in.
        serialPorts.Set("/nonexistent/zephkora-test-port");
    }
    ~ReceiverWaitTest() override {
        session.SetCurrentReceiver(nullptr);
        AfxSetMainWnd(nullptr);
        delete frame;
        FlushDeletes();
    }

    // Runs the wait with the command given during it, then lets the event loop take what is left.
    void CheckCommandDuring(const std::function<void()>& wait) {
        {
            CommandDuringWait command;
            wait();
            QCoreApplication::processEvents();
            EXPECT_TRUE(command.given) << "no receiver wait ran";
        }
        EXPECT_EQ(commandRuns, 1);
        EXPECT_FALSE(commandRanInsideAWait);
    }
    SerialPortListKept serialPorts;
    SteppingClock clock{5};
    TestSandbox sandbox;
    SimulatedColourReceiver sim;
    CZephkoraApp app;
    const ColourLinkWatch colourLinkWatch{app.m_session};
    CInteractive& session = app.m_session;
    CMainFrame* frame = nullptr;
    int commandRuns = 0;
    bool commandRanInsideAWait = false;
};

} // namespace

TEST_F(ReceiverWaitTest, AColourReceiverThatNeverConfirmsItsModeRunsACommandGivenMeanwhileRightAfterIt) {
    sim.modeAnswer = -1;
    CheckCommandDuring([&] { session.ConnectReceiver(); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
}

TEST_F(ReceiverWaitTest, ASerialPortThatNeverAnswersRunsACommandGivenMeanwhileRightAfterIt) {
    sim.present = false;
    PseudoTerminal silentPort;
    ASSERT_TRUE(silentPort.IsValid());
    serialPorts.Set(silentPort.SlavePath().toLocal8Bit());
    CheckCommandDuring([&] { session.ConnectReceiver(); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    // The port was opened and asked for its version: the wait was the serial receiver's.
    EXPECT_TRUE(silentPort.TakeWritten().contains(QByteArray("\x7E\x01\x29\xCE", 4)));
}

TEST_F(ReceiverWaitTest,
       AColourReceiverThatNeverStartsAHandsetSessionRunsACommandGivenMeanwhileRightAfterIt) {
    sim.answersSession = false;
    session.ConnectReceiver();
    ASSERT_TRUE(session.IsColourReceiver());
    // The class register's sign-in screens start with a new handset session.
    CheckCommandDuring([&] { session.SetReceiverSignInMode(nullptr, SignInMode::NameEntry); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr) << "the link of a receiver that never answers is shut";
}
