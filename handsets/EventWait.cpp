#include "handsets/EventWait.h"

#include "platform/Clock.h"
#include "session/Interactive.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {
// Only the main thread waits.
bool g_waiting = false;

// Holds back the user's input that reaches the application during a wait (the window system's
// own input stays in its queue meanwhile) and hands it on, in order, when the wait ends.
class InputHoldBack : public QObject {
public:
    InputHoldBack() {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~InputHoldBack() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        for (auto& [receiver, event] : m_held) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event);
            else
                delete event;
        }
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!IsUserInput(event->type()))
            return false;
        m_held.emplace_back(QPointer<QObject>(receiver), event->clone());
        return true;
    }

private:
    static bool IsUserInput(QEvent::Type type) {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
    std::vector<std::pair<QPointer<QObject>, QEvent*>> m_held;
};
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
    {
        const InputHoldBack holdBack;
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
                const uint32_t slice = Clock::Instance().BlockMs(std::min(kSliceMs, timeoutMs - elapsed));
                if (wake.wait_for(lock, std::chrono::milliseconds(slice), ready)) {
                    done = true;
                    break;
                }
            }
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (session) {
        // Put back both the mode and the one before it.
        session->SetMode(savedPrevious);
        session->SetMode(savedMode);
    }
    g_waiting = false;
    return done;
}
