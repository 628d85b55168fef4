#pragma once
// A wait of the main thread for what another thread delivers (the receiver's answers read by its
// reader thread), bounded by the program's clock. The event loop keeps running meanwhile, the
// user's input included: keys and clicks reach the windows at once, whatever the receiver does.
// The session is busy meanwhile, in which state its poll tick leaves the receiver alone. The
// commands the teacher gives during the wait (ribbon, menus, shortcut keys) run as soon as it has
// ended, in order, so that none cuts into the receiver's exchange: a page turned while the
// handsets start their new session sends its screens after the session's, and a reset asked for
// while a receiver starts comes after that start. The command router holding them is what tells
// that a wait runs (CCommandRouter::AreCommandsHeld). A wait is never started inside another: the
// inner one answers at once.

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
};
