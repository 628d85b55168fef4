#pragma once
// A clock that tests move by hand; installed while it lives.

#include "platform/Clock.h"

class FakeClock : public Clock {
public:
    FakeClock() { Clock::SetInstance(this); }
    ~FakeClock() override { Clock::SetInstance(nullptr); }
    uint32_t TickCount() const override { return ticks; }
    QDateTime LocalTime() const override { return localTime; }

    uint32_t ticks = 1000;
    QDateTime localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
};
