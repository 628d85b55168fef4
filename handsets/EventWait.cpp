#include "handsets/EventWait.h"

#include "games/Interactive.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>

namespace {
// Only the main thread waits.
bool g_waiting = false;
// How long the thread blocks between two turns of the event loop.
constexpr uint32_t kSliceMs = 10;
} // namespace

bool CEventWait::IsWaiting() {
    return g_waiting;
}

bool CEventWait::Wait(CInteractive* session, uint32_t timeoutMs, std::mutex& mutex,
                      std::condition_variable& wake, const std::function<bool()>& ready) {
    if (g_waiting) {
        std::lock_guard<std::mutex> lock(mutex);
        return ready();
    }
    g_waiting = true;
    int savedMode = 0;
    int savedPrevious = 0;
    if (session) {
        savedMode = session->GetMode();
        savedPrevious = session->GetPreviousMode();
        session->SetMode(1);
    }
    const uint32_t start = GetTickCount();
    bool done = false;
    for (;;) {
        const uint32_t elapsed = GetTickCount() - start;
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (ready()) {
                done = true;
                break;
            }
            if (elapsed >= timeoutMs)
                break;
            const uint32_t slice = std::min(kSliceMs, timeoutMs - elapsed);
            if (wake.wait_for(lock, std::chrono::milliseconds(slice), ready)) {
                done = true;
                break;
            }
        }
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (session) {
        // Put back both the mode and the one before it.
        session->SetMode(savedPrevious);
        session->SetMode(savedMode);
    }
    g_waiting = false;
    return done;
}
