#pragma once
// A clock that tests move by hand; installed while it lives.

#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

class FakeClock : public Clock {
public:
    FakeClock() { Clock::SetInstance(this); }
    ~FakeClock() override { Clock::SetInstance(nullptr); }
    uint32_t TickCount() const override { return ticks; }
    QDateTime LocalTime() const override { return localTime; }

    uint32_t ticks = 1000;
    QDateTime localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
};

// A clock that tests move by hand, for waits that another party ends: a receiver simulated on the
// event loop, which the wait turns between its looks. Each look blocks a moment instead of the
// slice the wait asks for; the time still passes only as the test moves it.
class PromptClock : public FakeClock {
public:
    uint32_t BlockMs(uint32_t wantedMs) const override { return std::min<uint32_t>(wantedMs, 1); }
};

// A clock that every reading moves on by the step (0: it stands still until a test moves it), so
// that bounded waits end after a known number of looks instead of real time. Read from the
// drivers' threads too.
class SteppingClock : public FakeClock {
public:
    explicit SteppingClock(uint32_t stepMs = 0) : step(stepMs) {}
    uint32_t TickCount() const override {
        const uint32_t by = step.load();
        return now.fetch_add(by) + by;
    }
    // Its time passes with each reading: a wait blocks a moment between readings, long enough for
    // another thread to answer, not the milliseconds it counts. A standing clock leaves waits as
    // they are, as only the other thread can end them.
    uint32_t BlockMs(uint32_t wantedMs) const override {
        return step.load() ? std::min<uint32_t>(wantedMs, 1) : wantedMs;
    }

    std::atomic<uint32_t> step;
    mutable std::atomic<uint32_t> now{1000};
};
