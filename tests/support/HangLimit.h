#pragma once
// How long a test waits for an event before it calls the wait a hang: far beyond what any event
// of the tests takes on a machine busy with other work (load makes a test slower, never red), and
// short of ctest's time-out. The slowest event seen is the web engine's first page in a side pane:
// up to 76 s while a busy loop held each of eight cores. Every wait of the tests for a window, a process,
// another thread's answer or a dialog nobody answers gives up at this limit, failing the test and naming what
// it waited for (support/WaitForEvent.h, the test clocks' watch in support/FakeClock.h, the guard of dialogs
// left open in support/TestMain.cpp).

#include <chrono>

inline constexpr std::chrono::seconds kHangLimit{300};

// The hang limit in milliseconds, for the waits of Qt's own that take them (a process's end, a
// socket's connection).
inline int HangLimitMs() {
    return int(std::chrono::milliseconds(kHangLimit).count());
}
