#include "document/PageThumbnails.h"

#include "platform/HandOver.h"
#include "wall/RenderThreads.h"
#include "wall/Wall.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

struct CPageThumbnails::Shared {
    enum class State { Waiting, Drawing, Done, Dropped };
    struct Job {
        CWall* wall = nullptr;
        int width = 0;
        int height = 0;
        CWallDrawContext context;
        State state = State::Waiting;
        QImage framed;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Job>> jobs;
    // Where a finished job is announced; null once the owner is gone.
    QObject* receiver = nullptr;
    bool announced = false;
    // Threads taking jobs now, and at most how many: one of the shared threads stays free for
    // the work this thread waits for (a page drawn here, Qt's own drawing work), so that the
    // window never waits behind a thumbnail.
    int runners = 0;
    int maxRunners = 1;

    bool Any(State state) const {
        return std::any_of(jobs.begin(), jobs.end(), [state](const auto& j) { return j->state == state; });
    }
    std::shared_ptr<Job> Find(const CWall* wall) const {
        for (const auto& j : jobs)
            if (j->wall == wall &&
                (j->state == State::Waiting || j->state == State::Drawing || j->state == State::Done))
                return j;
        return nullptr;
    }
};

namespace {
QEvent::Type ReadyEventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

// A worker announces finished thumbnails with an event posted to this object on the asking thread.
// Qt's queue orders the event after everything the worker did before posting it, under a lock of
// Qt's own that ThreadSanitizer does not see: the worker hands over (the thumbnails' shared state
// as the key) before it posts, and the hand-over is taken over here before anything of the
// thumbnails is read (platform/HandOver.h). The event carries nothing: the thumbnails are taken
// under their own lock.
class CPageThumbnails::Receiver : public QObject {
public:
    Receiver(const Shared* key, std::function<void()> onReady) : m_key(key), m_onReady(std::move(onReady)) {}

    static void Announce(QObject* receiver, const Shared* key) {
        const QEvent::Type type = ReadyEventType();
        HandOver(key);
        // The event is Qt's from here, read by Qt and by every event filter on the way here.
        const QtBooksUnseen books;
        QCoreApplication::postEvent(receiver, new QEvent(type));
    }

protected:
    bool event(QEvent* event) override {
        TakeOver(m_key);
        if (event->type() != ReadyEventType())
            return QObject::event(event);
        m_onReady();
        return true;
    }

private:
    const Shared* m_key;
    std::function<void()> m_onReady;
};

CPageThumbnails::CPageThumbnails(Ready ready)
    : m_shared(std::make_shared<Shared>()), m_ready(std::move(ready)),
      m_receiver(std::make_unique<Receiver>(m_shared.get(), [this] { HandBack(); })) {
    m_shared->receiver = m_receiver.get();
}

CPageThumbnails::~CPageThumbnails() {
    Stop();
    std::lock_guard lock(m_shared->mutex);
    m_shared->receiver = nullptr;
}

void CPageThumbnails::Request(CWall* wall, int width, int height, const CWallDrawContext& context) {
    if (!wall)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        if (const auto found = m_shared->Find(wall)) {
            if (found->state == Shared::State::Waiting) {
                found->width = width;
                found->height = height;
                found->context = context;
            }
            return;
        }
        auto job = std::make_shared<Shared::Job>();
        job->wall = wall;
        job->width = width;
        job->height = height;
        job->context = context;
        m_shared->jobs.push_back(job);
    }
    bool startRunner = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->maxRunners = std::max(1, RenderThreads::Count() - 1);
        if (m_shared->runners < m_shared->maxRunners) {
            ++m_shared->runners;
            startRunner = true;
        }
    }
    if (startRunner)
        RenderThreads::StartInBackground([shared = m_shared] { Run(*shared); });
}

void CPageThumbnails::Run(Shared& shared) {
    for (;;) {
        std::shared_ptr<Shared::Job> job;
        int width = 0;
        int height = 0;
        CWallDrawContext context;
        {
            std::lock_guard lock(shared.mutex);
            for (const auto& j : shared.jobs) {
                if (j->state == Shared::State::Waiting) {
                    job = j;
                    break;
                }
            }
            if (!job) {
                --shared.runners;
                return;
            }
            job->state = Shared::State::Drawing;
            width = job->width;
            height = job->height;
            context = job->context;
        }
        QImage framed = job->wall->RenderThumbnailPicture(width, height, context);
        std::lock_guard lock(shared.mutex);
        job->framed = std::move(framed);
        job->state = Shared::State::Done;
        shared.changed.notify_all();
        // One announcement at a time: the hand-over takes every job finished by then. Posted under
        // the lock, so the receiver cannot go away meanwhile.
        if (shared.receiver && !shared.announced) {
            shared.announced = true;
            Receiver::Announce(shared.receiver, &shared);
        }
    }
}

bool CPageThumbnails::IsBusy(const CWall* wall) const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->Find(wall) != nullptr;
}

bool CPageThumbnails::IsBusy() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->Any(Shared::State::Waiting) || m_shared->Any(Shared::State::Drawing) ||
           m_shared->Any(Shared::State::Done);
}

void CPageThumbnails::Finish() {
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [&] {
            return !m_shared->Any(Shared::State::Waiting) && !m_shared->Any(Shared::State::Drawing);
        });
    }
    HandBack();
}

void CPageThumbnails::Stop() {
    {
        std::unique_lock lock(m_shared->mutex);
        for (const auto& job : m_shared->jobs)
            if (job->state == Shared::State::Waiting)
                job->state = Shared::State::Dropped;
        m_shared->changed.wait(lock, [&] { return !m_shared->Any(Shared::State::Drawing); });
    }
    HandBack();
}

void CPageThumbnails::HandBack() {
    std::vector<std::shared_ptr<Shared::Job>> done;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->announced = false;
        auto& jobs = m_shared->jobs;
        for (const auto& job : jobs)
            if (job->state == Shared::State::Done)
                done.push_back(job);
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [](const auto& j) {
                                      return j->state == Shared::State::Done ||
                                             j->state == Shared::State::Dropped;
                                  }),
                   jobs.end());
    }
    for (const auto& job : done)
        m_ready(job->wall, job->framed);
}
