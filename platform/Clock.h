#pragma once
// The program's one source of time: a 32-bit millisecond tick count and the local date and time.
// Tests put another in its place (InstalledSlot<Clock>) to make timing deterministic.

#include "platform/InstalledSlot.h"

#include <QDateTime>
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like GetTickCount.
    virtual uint32_t TickCount() const;
    virtual QDateTime LocalTime() const;
    // How long a wait for another thread may block before it reads the clock again, at most
    // wantedMs. The system clock lets it block as long as it asks; a clock whose time moves with
    // each reading rather than with the blocking (a test's) may ask for less.
    virtual uint32_t BlockMs(uint32_t wantedMs) const { return wantedMs; }

    // The clock installed; the system's while none is.
    static Clock& Instance();
};

inline uint32_t GetTickCount() {
    return Clock::Instance().TickCount();
}
