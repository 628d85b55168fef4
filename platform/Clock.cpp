/*
 * Reads the system's monotonic and local time, unless another clock is installed.
 */
#include "platform/Clock.h"

#include <ctime>

uint32_t Clock::TickCount() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    // The cast keeps the low 32 bits, which makes the count wrap.
    return uint32_t(ms);
}

QDateTime Clock::LocalTime() const {
    return QDateTime::currentDateTime();
}

Clock& Clock::Instance() {
    static Clock systemClock;
    Clock* installed = InstalledSlot<Clock>::Get();
    return installed ? *installed : systemClock;
}
