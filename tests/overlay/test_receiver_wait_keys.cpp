// A key pressed on a teacher's desktop while the program waits for a receiver that never answers
// (a colour receiver that never confirms its mode): the real key, through the X server, reaches
// the main window while the wait still runs, once, and is not stranded until the next input.
// Skipped without a display (run under xvfb-run).

#include "DesktopSupport.h"
#include "app/ZephkoraApp.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestSupport.h"
#include "support/WatchedReceivers.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <atomic>

namespace {

constexpr unsigned kReceiverWaitZKeysym = 0x007A;

// Counts the Z keys that reach the main window or a widget inside it, and when. A key pressed is
// on its way until it arrives: the test's stepping clock stands meanwhile, so that the receiver's
// wait lasts until the key comes however long a busy machine takes to deliver it.
class ReceiverWaitZKeyWatch : public QObject, public AnsweringParty {
public:
    explicit ReceiverWaitZKeyWatch(QWidget* window) : m_window(window) {
        qApp->installEventFilter(this);
        Join();
    }
    ~ReceiverWaitZKeyWatch() override {
        Leave();
        qApp->removeEventFilter(this);
    }
    bool AnswerOnItsWay() const override { return pressed.load() && duringWait + afterWait == 0; }
    std::atomic<bool> pressed{false};
    std::atomic<int> duringWait{0};
    std::atomic<int> afterWait{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::KeyPress || !widget || widget->window() != m_window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key passed on to the parents of the widget that ignored it is still one key.
        if (key->key() != Qt::Key_Z || key->isAutoRepeat() || key->timestamp() == m_lastTimestamp)
            return false;
        m_lastTimestamp = key->timestamp();
        ++(CCommandRouter::Instance().AreCommandsHeld() ? duringWait : afterWait);
        return false;
    }

private:
    QWidget* m_window;
    quint64 m_lastTimestamp = 0;
};

} // namespace

TEST(ReceiverWaitKeys, ARealKeyReachesTheWindowWhileTheReceiverWaitRuns) {
    if (!X11Overlay::IsAvailable())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(X11Overlay::HasWindowManager());
    TestSandbox sandbox;
    SimulatedColourReceiver receiver;
    receiver.modeAnswer = -1;
    const SerialPortListKept serialPorts("/nonexistent/zephkora-test-port");
    {
        CZephkoraApp app;
        const ColourLinkWatch colourLinkWatch(app.m_session);
        app.LoadLanguage();
        app.ReadSettings();
        auto* frame = new CMainFrame();
        ASSERT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        frame->show();
        frame->raise();
        frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return frame->isActiveWindow(); }));
        X11Overlay::Sync();

        ReceiverWaitZKeyWatch watch(frame);
        std::atomic<bool>& pressed = watch.pressed;
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            if (pressed || !CCommandRouter::Instance().AreCommandsHeld())
                return;
            pressed = X11Overlay::PressKey(kReceiverWaitZKeysym);
        });
        presser.start(0);
        {
            // The mode's waits end by the program's clock, which a reading moves on by 1 ms: the
            // wait lasts hundreds of turns of the event loop, and more while the key is on its way.
            SteppingClock clock(1);
            app.m_session.ConnectReceiver();
        }
        presser.stop();
        ASSERT_TRUE(pressed);
        EXPECT_EQ(app.m_session.GetCurrentReceiver(), nullptr);
        PumpUntil([&] { return watch.duringWait + watch.afterWait > 0; });
        EXPECT_EQ(watch.duringWait.load(), 1) << "the key arrived while the wait ran";
        EXPECT_EQ(watch.afterWait.load(), 0);

        AfxSetMainWnd(nullptr);
        delete frame;
        FlushDeletes();
    }
}
