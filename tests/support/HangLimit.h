#pragma once
// How long a test waits for an event before it calls the wait a hang: far beyond what any event
// of the tests takes on a machine busy with other work (load makes a test slower, never red), and
// short of ctest's time-out. The slowest event seen is the web engine's first page in a side pane:
// up to 76 s while a busy loop held each of eight cores. Every wait of the tests for a window, a process,
// another thread's answer or a dialog nobody answers gives up at this limit, failing the test and naming what
// it waited for (support/WaitForEvent.h, the test clocks' watch in support/FakeClock.h, the guard of dialogs
// left open in support/TestMain.cpp).
// A test that hangs where no such wait watches (a thread's or a condition's own wait, a loop) is
// ended by its program's watchdog once it has run for kTestRunLimit, naming it (support/TestMain.cpp);
// so is a hang in a suite's set-up or tear-down, a global environment's, or the program's end.

#include <chrono>

inline constexpr std::chrono::seconds kHangLimit{300};

// The hang limit in milliseconds, for the waits of Qt's own that take them (a process's end, a
// socket's connection).
inline int HangLimitMs() {
    return int(std::chrono::milliseconds(kHangLimit).count());
}

// A sanitizer makes the program several times slower, as a busy machine does: ThreadSanitizer five
// to fifteen times (a test that exports charts drawn on Qt's pooled threads ran 141 s and more
// than 360 s there), AddressSanitizer about twice. Its builds give a test that many times longer.
#if defined(__SANITIZE_THREAD__)
inline constexpr int kSanitizerSlowdown = 10;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerSlowdown = 3;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// How long one test (or a suite's set-up or tear-down, a global environment's, the program's end
// after its last test) may run before the tests' watchdog ends its program: the hang limit and a
// minute more, so that a wait that gave up at the hang limit reports itself first, and far short of
// ctest's time-out of one test (900 s), at which a hang would fail without a word of what hung;
// in a sanitizer's build, that many times more.
inline constexpr std::chrono::seconds kTestRunLimit =
    (kHangLimit + std::chrono::seconds(60)) * kSanitizerSlowdown;
