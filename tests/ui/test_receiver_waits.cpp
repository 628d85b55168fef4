// The teacher's input while the program waits for a receiver that never answers: keys and clicks
// posted to the main window reach it within 100 ms of the program's clock, while the wait still
// runs; a command given meanwhile runs once, right after the wait, never inside it. The waits are
// real ones of the real drivers: a colour receiver that never confirms its mode, a serial port that
// opens but never answers, and a colour receiver that never starts a new handset session.

#include "app/ZephkoraApp.h"
#include "handsets/EventWait.h"
#include "handsets/KV2Receiver.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/PseudoTerminal.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestSupport.h"
#include "ui/MainFrame.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A command of the tests' own, handled by the main window.
constexpr UINT kReceiverWaitProbeCommand = 0xE7F3;
constexpr uint32_t kReceiverWaitLongestDelayMs = 100;

// Posts a key press and a mouse click to the window whenever a receiver wait runs and the last
// pair has arrived, and measures in the program's clock how long each took to arrive. The first
// time, it also gives the window a command.
class InputDuringWaitProbe : public QObject {
public:
    explicit InputDuringWaitProbe(QWidget* window) : m_window(window) {
        window->installEventFilter(this);
        connect(&m_poster, &QTimer::timeout, this, [this] { PostIfWaiting(); });
        m_poster.start(0);
    }
    ~InputDuringWaitProbe() override { m_window->removeEventFilter(this); }

    int deliveredDuringWait = 0;
    int deliveredAfterWait = 0;
    uint32_t longestDelay = 0;
    bool commandGiven = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F19;
        const bool click = event->type() == QEvent::MouseButtonPress;
        if (watched != m_window || (!key && !click) || m_awaited == 0)
            return false;
        longestDelay = std::max(longestDelay, GetTickCount() - m_postedAt);
        ++(CEventWait::IsWaiting() ? deliveredDuringWait : deliveredAfterWait);
        --m_awaited;
        return false;
    }

private:
    void PostIfWaiting() {
        if (!CEventWait::IsWaiting() || m_awaited != 0)
            return;
        m_postedAt = GetTickCount();
        m_awaited = 2;
        QCoreApplication::postEvent(m_window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F19, Qt::NoModifier));
        const QPointF at(4, 4);
        QCoreApplication::postEvent(m_window,
                                    new QMouseEvent(QEvent::MouseButtonPress, at, m_window->mapToGlobal(at),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        if (!commandGiven) {
            commandGiven = true;
            CCommandRouter::Instance().Action(kReceiverWaitProbeCommand)->trigger();
        }
    }

    QWidget* m_window;
    QTimer m_poster;
    uint32_t m_postedAt = 0;
    int m_awaited = 0;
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
            commandRanInsideAWait = commandRanInsideAWait || CEventWait::IsWaiting();
        });
        // Its shared action, maybe made before without a handler, is enabled now.
        CCommandRouter::Instance().UpdateAction(kReceiverWaitProbeCommand);
        // No serial receiver unless a test plugs one in.
        qputenv("ZEPHKORA_SERIAL_PORTS", "/nonexistent/zephkora-test-port");
    }
    ~ReceiverWaitTest() override {
        if (m_hadPorts)
            qputenv("ZEPHKORA_SERIAL_PORTS", m_savedPorts);
        else
            qunsetenv("ZEPHKORA_SERIAL_PORTS");
        session.SetCurrentReceiver(nullptr);
        AfxSetMainWnd(nullptr);
        delete frame;
        FlushDeletes();
    }

    // Runs the wait with the probe at work, then lets the event loop take what is left.
    void CheckInputDuring(const std::function<void()>& wait) {
        {
            InputDuringWaitProbe probe(frame);
            wait();
            QCoreApplication::processEvents();
            EXPECT_GE(probe.deliveredDuringWait, 6) << "keys and clicks arrived while the wait ran";
            // Only the pair posted at the wait's last turn may arrive after it.
            EXPECT_LE(probe.deliveredAfterWait, 2);
            EXPECT_LT(probe.longestDelay, kReceiverWaitLongestDelayMs);
            EXPECT_TRUE(probe.commandGiven);
        }
        EXPECT_EQ(commandRuns, 1);
        EXPECT_FALSE(commandRanInsideAWait);
    }

    bool m_hadPorts = qEnvironmentVariableIsSet("ZEPHKORA_SERIAL_PORTS");
    QByteArray m_savedPorts = qgetenv("ZEPHKORA_SERIAL_PORTS");
    SteppingClock clock{5};
    TestSandbox sandbox;
    SimulatedColourReceiver sim;
    CZephkoraApp app;
    CInteractive& session = app.session;
    CMainFrame* frame = nullptr;
    int commandRuns = 0;
    bool commandRanInsideAWait = false;
};

} // namespace

TEST_F(ReceiverWaitTest, AColourReceiverThatNeverConfirmsItsModeHoldsNoInput) {
    sim.modeAnswer = -1;
    CheckInputDuring([&] { session.ConnectReceiver(); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
}

TEST_F(ReceiverWaitTest, ASerialPortThatNeverAnswersHoldsNoInput) {
    sim.present = false;
    PseudoTerminal silentPort;
    ASSERT_TRUE(silentPort.IsValid());
    qputenv("ZEPHKORA_SERIAL_PORTS", silentPort.SlavePath().toLocal8Bit());
    CheckInputDuring([&] { session.ConnectReceiver(); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    // The port was opened and asked for its version: the wait was the serial receiver's.
    EXPECT_TRUE(silentPort.TakeWritten().contains(QByteArray("\x7E\x01\x29\xCE", 4)));
}

TEST_F(ReceiverWaitTest, AColourReceiverThatNeverStartsAHandsetSessionHoldsNoInput) {
    sim.answersSession = false;
    session.ConnectReceiver();
    ASSERT_TRUE(session.IsColourReceiver());
    // The class register's sign-in screens start with a new handset session.
    CheckInputDuring([&] { session.SetReceiverSignInMode(nullptr, 1); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr) << "the link of a receiver that never answers is shut";
}
