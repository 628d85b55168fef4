#pragma once
// The tests' waits for an event: a window shown, a process ended, another thread's work done. A
// wait looks at its event for as long as a busy machine may take to bring it, so that load makes a
// test slower, never red. Only a hang reaches the limit: the wait then fails the running test,
// naming the line that waited and what for, and answers false, so that the test goes on to its
// end instead of holding its program until ctest's time-out.
//
// A test that must see that something does not happen waits for an event that comes after it
// would have (the window's own release of the click that must not reach the window below, a
// message sent after the one that must not be delivered), never for a stretch of real time.

#include "support/HangLimit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// The hang limit of one wait, from its start.
class HangWatch {
public:
    HangWatch(const char* file, int line)
        : m_file(file), m_line(line), m_end(std::chrono::steady_clock::now() + kHangLimit) {}
    bool Expired() const { return std::chrono::steady_clock::now() >= m_end; }
    // Fails the running test at the waiting line.
    void Report(const std::string& what) const {
        ADD_FAILURE_AT(m_file, m_line)
            << "waited " << kHangLimit.count() << " s of real time for "
            << (what.empty() ? "the event this line waits for" : what) << ", and it never came: a hang";
    }

private:
    const char* m_file;
    int m_line;
    std::chrono::steady_clock::time_point m_end;
};

// Runs the test thread's event loop until done() holds; answers it. done() is looked at after
// every event and at least every millisecond, for what no event of this thread announces (the X
// server's state, another process's).
inline bool PumpUntil(const std::function<bool()>& done, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE()) {
    const HangWatch watch(file, line);
    QTimer look;
    look.start(std::chrono::milliseconds(1));
    while (!done()) {
        if (watch.Expired()) {
            watch.Report({});
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop until done() holds or the moment has passed; answers done(). No wait for an
// event by itself: the step of one that nudges its event now and then (moves the pointer again
// until a tooltip shows), which PumpUntil repeats until the event comes or the wait hangs.
inline bool PumpAWhile(const std::function<bool()>& done, std::chrono::milliseconds moment) {
    const auto end = std::chrono::steady_clock::now() + moment;
    QTimer look;
    look.start(std::chrono::milliseconds(1));
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// The same for a condition that another thread of the program brings about (a driver's reader or
// writer), looked at from a test thread that runs no event loop meanwhile.
template <typename Condition>
bool WaitUntil(Condition condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const HangWatch watch(file, line);
    while (!condition()) {
        if (watch.Expired()) {
            watch.Report({});
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
