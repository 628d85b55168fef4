// The main thread's wait for the receiver: the event loop keeps running (timers fire, the user's
// keys reach their window at once), the session is busy meanwhile and gets its modes
// back, and a wait asked for inside a wait answers at once.

#include "ProgramSession.h"
#include "handsets/EventWait.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SimulatedColourReceiver.h"
#include "support/WatchedReceivers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

} // namespace

TEST(EventWait, RunsTheEventLoopWithTheUsersInputAndKeepsTheSessionBusy) {
    FakeClock clock; // never moves: only the delivery ends the wait
    WatchedProgramSession session;
    session.SetMode(SessionMode::Running);
    session.SetMode(SessionMode::Unused);
    std::mutex mutex;
    std::condition_variable wake;
    bool delivered = false;

    KeyCounter widget;
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    SessionMode modeDuring = SessionMode::Idle;
    int keysDuring = -1;
    bool nestedAnswer = true;
    bool nestedWaiting = false;
    // The timer comes after the key: the key was delivered on an earlier turn of the loop.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            modeDuring = session.GetMode();
            keysDuring = widget.keys;
            nestedWaiting = CCommandRouter::Instance().AreCommandsHeld();
            nestedAnswer = CEventWait::Wait(&session, 60000, mutex, wake, [] { return false; });
            std::lock_guard<std::mutex> lock(mutex);
            delivered = true;
            wake.notify_all();
        });
    });

    EXPECT_TRUE(CEventWait::Wait(&session, 60000, mutex, wake, [&] { return delivered; }));
    EXPECT_EQ(modeDuring, SessionMode::Busy);
    EXPECT_EQ(keysDuring, 1);
    EXPECT_TRUE(nestedWaiting);
    EXPECT_FALSE(nestedAnswer);
    EXPECT_FALSE(CCommandRouter::Instance().AreCommandsHeld());
    EXPECT_EQ(session.GetMode(), SessionMode::Unused);
    EXPECT_EQ(session.GetPreviousMode(), SessionMode::Running);
    // Delivered once, not again when the wait is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.keys, 1);
}

TEST(EventWait, EndsByTheClockWithoutADelivery) {
    SteppingClock clock(7);
    std::mutex mutex;
    std::condition_variable wake;
    const uint32_t start = GetTickCount();
    EXPECT_FALSE(CEventWait::Wait(nullptr, 50, mutex, wake, [] { return false; }));
    EXPECT_GE(GetTickCount() - start, 50u);
}

TEST(EventWait, AnotherThreadsDeliveryEndsTheWait) {
    FakeClock clock;
    std::mutex mutex;
    std::condition_variable wake;
    bool delivered = false;
    std::thread deliverer([&] {
        std::lock_guard<std::mutex> lock(mutex);
        delivered = true;
        wake.notify_all();
    });
    EXPECT_TRUE(CEventWait::Wait(nullptr, 60000, mutex, wake, [&] { return delivered; }));
    deliverer.join();
}
