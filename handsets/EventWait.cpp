#include "handsets/EventWait.h"

#include "platform/Clock.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>

namespace {
// How long the thread blocks between two turns of the event loop: a key or a click waits no
// longer than this for its window.
constexpr uint32_t kEventWaitSliceMs = 10;

// The teacher's commands wait for the end of the receiver's exchange.
class CommandsHeldDuringExchange {
public:
    CommandsHeldDuringExchange() : m_holding(QCoreApplication::instance() != nullptr) {
        if (m_holding)
            CCommandRouter::Instance().HoldCommands();
    }
    ~CommandsHeldDuringExchange() {
        if (m_holding)
            CCommandRouter::Instance().ReleaseCommands();
    }
    // Only a receiver's wait holds the commands, and only the main thread waits: commands already
    // held mean that this wait would run inside another one.
    static bool AWaitRuns() {
        return QCoreApplication::instance() && CCommandRouter::Instance().AreCommandsHeld();
    }
    CommandsHeldDuringExchange(const CommandsHeldDuringExchange&) = delete;
    CommandsHeldDuringExchange& operator=(const CommandsHeldDuringExchange&) = delete;

private:
    bool m_holding;
};
} // namespace

bool CEventWait::Wait(CInteractive* session, uint32_t timeoutMs, std::mutex& mutex,
                      std::condition_variable& wake, const std::function<bool()>& ready) {
    if (CommandsHeldDuringExchange::AWaitRuns()) {
        std::lock_guard<std::mutex> lock(mutex);
        return ready();
    }
    // A session already busy (a reconnection under way) keeps its modes as they are.
    if (session && session->IsMode(SessionMode::Busy))
        session = nullptr;
    SessionMode savedMode = SessionMode::Idle;
    SessionMode savedPrevious = SessionMode::Idle;
    if (session) {
        savedMode = session->GetMode();
        savedPrevious = session->GetPreviousMode();
        session->SetMode(SessionMode::Busy);
    }
    const uint32_t start = GetTickCount();
    bool done = false;
    {
        const CommandsHeldDuringExchange held;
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
                const uint32_t slice =
                    Clock::Instance().BlockMs(std::min(kEventWaitSliceMs, timeoutMs - elapsed));
                if (wake.wait_for(lock, std::chrono::milliseconds(slice), ready)) {
                    done = true;
                    break;
                }
            }
            // Everything, the user's input included: no wait holds the teacher's keys and clicks.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    if (session) {
        // Put back both the mode and the one before it.
        session->SetMode(savedPrevious);
        session->SetMode(savedMode);
    }
    return done;
}
