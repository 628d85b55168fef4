#include "platform/SanitizedPool.h"

#include "platform/HandOver.h"

#if defined(__SANITIZE_THREAD__)

#include <QRunnable>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Whether this thread (one of the pool's) now leaves what it does unseen. The sanitizer ends a
// program whose thread ends so: the pool's threads end inside Qt (when the pool goes at the
// program's end), and this ends the unseen stretch as the thread's own objects go, just before.
struct PoolThread {
    bool unseen = false;
    ~PoolThread() {
        if (unseen)
            EndUnseen();
    }
};
thread_local PoolThread t_poolThread;

void Watch() {
    if (t_poolThread.unseen) {
        EndUnseen();
        t_poolThread.unseen = false;
    }
}

void LeaveUnseen() {
    if (!t_poolThread.unseen) {
        BeginUnseen();
        t_poolThread.unseen = true;
    }
}

// One of the jobs that start the pool's threads: each waits until all have begun, so that every
// thread takes one.
class StartingJob final : public QRunnable {
public:
    struct Start {
        std::mutex mutex;
        std::condition_variable changed;
        int threads = 0;
        int begun = 0;
        int ended = 0;
    };
    explicit StartingJob(std::shared_ptr<Start> start) : m_start(std::move(start)) {}
    void run() override {
        const SanitizedPool::OurJob job;
        Start& start = *m_start;
        std::unique_lock lock(start.mutex);
        ++start.begun;
        start.changed.notify_all();
        // A thread of the pool already busy would keep the others waiting: past a minute they go on.
        start.changed.wait_for(lock, std::chrono::minutes(1), [&] { return start.begun >= start.threads; });
        ++start.ended;
        start.changed.notify_all();
    }

private:
    std::shared_ptr<Start> m_start;
};

} // namespace

namespace SanitizedPool {

void Prepare() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setExpiryTimeout(-1);
    const auto start = std::make_shared<StartingJob::Start>();
    start->threads = pool.maxThreadCount();
    for (int i = 0; i < start->threads; ++i) {
        const QtBooksUnseen books;
        pool.start(new StartingJob(start));
    }
    std::unique_lock lock(start->mutex);
    start->changed.wait_for(lock, std::chrono::minutes(2), [&] { return start->ended >= start->threads; });
}

OurJob::OurJob() {
    Watch();
}

OurJob::~OurJob() {
    LeaveUnseen();
}

} // namespace SanitizedPool

#else

namespace SanitizedPool {

void Prepare() {}
OurJob::OurJob() = default;
OurJob::~OurJob() = default;

} // namespace SanitizedPool

#endif
