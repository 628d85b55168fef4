// The teacher's keys and clicks while the program waits for a receiver that does not answer: real
// keys and clicks, through the X server, reach the main window while the wait still runs, one after
// the other. The waits are real ones of the real drivers: a colour receiver that does not confirm
// its mode, a serial port that opens but does not answer, and a colour receiver that does not start
// a new handset session. The test's clock stands while the keys and clicks go, so only the wait's
// own turns of the event loop can bring them in; once they are in, the clock runs and the wait runs
// out as the receiver never answers. Skipped without a display (run under xvfb-run).

#include "DesktopSupport.h"
#include "app/ZephkoraApp.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestSupport.h"
#include "support/WatchedReceivers.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <functional>

namespace {

constexpr unsigned kWaitInputKeysym = 0x007A; // Z: no command without a modifier
// How many keys and clicks each go in turn while the wait runs.
constexpr int kWaitInputRounds = 3;
// How long a key or click may take to reach the window before the test calls it a hang and lets
// the wait run out: the tests' hang limit, far beyond what the X server takes on a busy machine.
const qint64 kWaitInputArrivalMs = HangLimitMs();
// How far the clock moves at each reading once the keys and clicks are in.
constexpr uint32_t kWaitRunOutStepMs = 25;

// One key or click sent through the X server: whether its press and its release reached the
// main window, and whether the press came while a receiver wait ran.
struct SentInput {
    bool sent = false;
    bool pressed = false;
    bool released = false;
    bool pressedDuringWait = false;
};

// Once a receiver wait runs, presses a key through the X server, and when it has reached the
// main window a click on the empty page area, kWaitInputRounds times, each only after the last
// press and release arrived; then lets the clock run so that the wait runs out. A key or click
// that does not arrive in time ends the sending, named in what went wrong.
class RealInputDuringWait : public QObject {
public:
    RealInputDuringWait(QWidget* window, QWidget* clickTarget, SteppingClock& clock)
        : m_window(window), m_clickTarget(clickTarget), m_clock(clock) {
        qApp->installEventFilter(this);
        connect(&m_turns, &QTimer::timeout, this, [this] { Turn(); });
        m_turns.start(0);
    }
    ~RealInputDuringWait() override { qApp->removeEventFilter(this); }

    int ArrivedDuringWait() const {
        int count = 0;
        for (const Round& round : m_rounds)
            count += (round.key.pressedDuringWait ? 1 : 0) + (round.click.pressedDuringWait ? 1 : 0);
        return count;
    }
    // Every press and release sent has reached the window: nothing is left held or on its way.
    bool Settled() const {
        for (const Round& round : m_rounds)
            for (const SentInput* input : {&round.key, &round.click})
                if (input->sent && !(input->pressed && input->released))
                    return false;
        return true;
    }
    // What did not happen, empty when everything did.
    QString Fault() const {
        if (!m_fault.isEmpty())
            return m_fault;
        if (m_rounds.empty())
            return QStringLiteral("no key was sent: the test's timer never ran during the wait");
        for (size_t i = 0; i < m_rounds.size(); ++i) {
            if (m_rounds[i].key.sent && !m_rounds[i].key.pressedDuringWait)
                return QStringLiteral("key %1 reached the window only after the wait").arg(i + 1);
            if (m_rounds[i].click.sent && !m_rounds[i].click.pressedDuringWait)
                return QStringLiteral("click %1 reached the window only after the wait").arg(i + 1);
        }
        return {};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window || m_rounds.empty())
            return false;
        // An event handed on to the parents of the widget that ignored it is still one: the due
        // press or release takes the first.
        Round& round = m_rounds.back();
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Z && !key->isAutoRepeat())
                Arrived(round.key, event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: // a press soon after another one near it
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                Arrived(round.click, event->type() != QEvent::MouseButtonRelease);
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Round {
        SentInput key;
        SentInput click;
    };

    static void Arrived(SentInput& input, bool press) {
        if (!input.sent)
            return;
        if (press && !input.pressed) {
            input.pressed = true;
            input.pressedDuringWait = CCommandRouter::Instance().AreCommandsHeld();
        } else if (!press && input.pressed) {
            input.released = true;
        }
    }
    static bool Done(const SentInput& input) { return input.pressed && input.released; }

    void Turn() {
        if (m_finished || !CCommandRouter::Instance().AreCommandsHeld())
            return;
        if (m_rounds.empty() || (Done(m_rounds.back().key) && Done(m_rounds.back().click))) {
            if (int(m_rounds.size()) == kWaitInputRounds)
                return RunOut();
            m_rounds.emplace_back();
            Send(m_rounds.back().key, X11Overlay::PressKey(kWaitInputKeysym), "key");
        } else if (Done(m_rounds.back().key) && !m_rounds.back().click.sent) {
            // Two clicks in a row at one place would make a double click, also from one test to
            // the next.
            static int clicks = 0;
            const QPoint at(m_clickTarget->width() / 2 + (++clicks % 2 ? 20 : -20),
                            m_clickTarget->height() / 2);
            Send(m_rounds.back().click, X11Overlay::ClickAt(m_clickTarget->mapToGlobal(at)), "click");
        } else if (m_sentAt.elapsed() > kWaitInputArrivalMs) {
            const bool key = !Done(m_rounds.back().key);
            m_fault = QStringLiteral("%1 %2 sent while the wait ran had not reached the window after %3 ms")
                          .arg(QLatin1String(key ? "key" : "click"))
                          .arg(m_rounds.size())
                          .arg(kWaitInputArrivalMs);
            RunOut();
        }
    }
    void Send(SentInput& input, bool taken, const char* what) {
        input.sent = taken;
        m_sentAt.start();
        if (!taken) {
            m_fault = QStringLiteral("the X server took no %1").arg(QLatin1String(what));
            RunOut();
        }
    }
    // The receiver stays silent: with the clock running, its wait and the driver's further ones
    // end by their deadlines.
    void RunOut() {
        m_finished = true;
        m_clock.step = kWaitRunOutStepMs;
    }

    QWidget* m_window;
    QWidget* m_clickTarget;
    SteppingClock& m_clock;
    QTimer m_turns;
    QElapsedTimer m_sentAt;
    std::vector<Round> m_rounds;
    QString m_fault;
    bool m_finished = false;
};

class ReceiverWaitInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        // No serial receiver unless a test plugs one in.
        serialPorts.Set("/nonexistent/zephkora-test-port");
        app.LoadLanguage();
        app.ReadSettings();
        frame = new CMainFrame();
        ASSERT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        frame->show();
        frame->raise();
        frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return frame->isActiveWindow(); }))
            << "the main window did not become the active window";
        X11Overlay::Sync();
    }
    void TearDown() override {
        session.ShutdownReceiver();
        session.SetCurrentReceiver(nullptr);
        AfxSetMainWnd(nullptr);
        delete frame;
        frame = nullptr;
        FlushDeletes();
    }

    // Runs the wait with keys and clicks going to the window, and lets every one of them arrive
    // before the test goes on.
    void CheckInputDuring(const std::function<void()>& wait) {
        clock.step = 0;
        RealInputDuringWait input(frame, frame->GetMdiArea(), clock);
        wait();
        EXPECT_TRUE(PumpUntil([&] { return input.Settled(); }))
            << "a key or click sent during the wait never reached the window (or its release did not)";
        EXPECT_EQ(input.Fault(), QString());
        EXPECT_EQ(input.ArrivedDuringWait(), 2 * kWaitInputRounds)
            << "keys and clicks that arrived while the wait ran";
    }
    SerialPortListKept serialPorts;
    // Where the pointer was before the clicks.
    PointerKeptInPlace pointer;
    SteppingClock clock{kWaitRunOutStepMs};
    TestSandbox sandbox;
    SimulatedColourReceiver sim;
    CZephkoraApp app;
    const ColourLinkWatch colourLinkWatch{app.m_session};
    CInteractive& session = app.m_session;
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(ReceiverWaitInput, RealKeysAndClicksArriveWhileAColourReceiverDoesNotConfirmItsMode) {
    sim.modeAnswer = -1;
    CheckInputDuring([&] { session.ConnectReceiver(); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
}

TEST_F(ReceiverWaitInput, RealKeysAndClicksArriveWhileASerialPortDoesNotAnswer) {
    sim.present = false;
    PseudoTerminal silentPort;
    ASSERT_TRUE(silentPort.IsValid());
    serialPorts.Set(silentPort.SlavePath().toLocal8Bit());
    CheckInputDuring([&] { session.ConnectReceiver(); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    // The port was opened and asked for its version: the wait was the serial receiver's.
    EXPECT_TRUE(silentPort.TakeWritten().contains(QByteArray("\x7E\x01\x29\xCE", 4)));
}

TEST_F(ReceiverWaitInput, RealKeysAndClicksArriveWhileAColourReceiverDoesNotStartAHandsetSession) {
    sim.answersSession = false;
    // The receiver answers everything else at once.
    clock.step = 0;
    session.ConnectReceiver();
    ASSERT_TRUE(session.IsColourReceiver());
    // The class register's sign-in screens start with a new handset session.
    CheckInputDuring([&] { session.SetReceiverSignInMode(nullptr, SignInMode::NameEntry); });
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr) << "the link of a receiver that never answers is shut";
}
