#pragma once
// A wait of the main thread for what another thread delivers (the receiver's answers read by its
// reader thread), bounded by the program's clock. The event loop keeps running meanwhile, so the
// windows repaint and timers fire, but the user's input waits until the wait ends; the session is
// in mode 1, in which its poll tick leaves the receiver alone. A wait is never started inside
// another: the inner one answers at once.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CInteractive;

class CEventWait {
public:
    // Waits until ready() answers true or timeoutMs have passed; ready() is called with mutex
    // held, and wake is notified (under mutex) by the thread that delivers. session may be null.
    // Answers ready()'s last answer.
    static bool Wait(CInteractive* session, uint32_t timeoutMs, std::mutex& mutex,
                     std::condition_variable& wake, const std::function<bool()>& ready);
    // True while a wait runs.
    static bool IsWaiting();
};
