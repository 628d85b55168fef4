#include "wall/RenderThreads.h"

#include "platform/HandOver.h"
#include "platform/SanitizedPool.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::atomic<int> g_requested{0};

int DefaultCount() {
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Qt's shared pool. A wall's jobs run there, and so does work that takes a whole wall at a time
// (Start). Qt's own drawing shares out parts of large fills to this pool from threads outside it,
// and the parts of every large fill of every tile then waited for threads that were all busy with
// tiles (a tenth of a typical page's time went to waking and parking them); on the pool's own
// threads each fill is filled where it is asked for.
QThreadPool& Pool() {
    return *QThreadPool::globalInstance();
}

// The pool runs at most Count() threads at a time. A page's texts are measured and kept per
// thread, and its tiles are fitted and then rendered by drains that start on these same threads,
// each taking the tiles it fitted first: a text is then drawn where it was shaped. On a pool of
// more threads than drains, each drain would start on whichever thread had waited longest, and the
// texts would be shaped again where they are drawn.
//
// A new count only sets the pool's limit: nothing here waits for the pool. Drains that run hand on
// drains of their own through this function, so a caller that waited for the pool here (for its
// threads of the old count to end) while other callers' drains waited for it would wait for ever.
std::mutex g_countMutex;
int g_poolThreads = 0;

QThreadPool& RenderPool() {
    const int threads = RenderThreads::Count();
    std::lock_guard lock(g_countMutex);
    QThreadPool& pool = Pool();
    if (g_poolThreads != threads) {
        {
            const QtBooksUnseen books;
            pool.setMaxThreadCount(threads);
        }
        g_poolThreads = threads;
    }
    return pool;
}

// Whether the calling thread is one of the walls' workers: work it asks for stays with it, as a
// worker that waited for its own pool could wait for itself.
bool OnWorkerThread() {
    return Pool().contains(QThread::currentThread());
}

// Jobs are handed out from one counter, so threads that draw cheap tiles take more of them: a few
// at a time where there are many (a full wall's tiles), one at a time where there are few (a
// page's), so that the threads finish together.
int BatchFor(int count) {
    return count >= 64 ? 4 : 1;
}

// The jobs of a ForEachTogether call open now. Its caller takes them, and so does every drain of
// the wall's threads that runs out of its own jobs meanwhile: the page's background is drawn while
// its texts are fitted, by the page's thread and then by the fitting threads as they finish, and
// never takes a thread the fitting still needs.
struct Together {
    const std::function<void(int)>* work = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int helpers = 0; // under g_togetherMutex
    std::condition_variable done;
};
std::mutex g_togetherMutex;
std::vector<Together*> g_together;
// Whether the calling thread runs work alongside drains of its own (ForEach's alongside).
thread_local bool t_alongside = false;

void TakeJobs(Together& t) {
    for (int i = t.next.fetch_add(1); i < t.count; i = t.next.fetch_add(1))
        (*t.work)(i);
}

// Takes the jobs of every open ForEachTogether call until none is left.
void HelpTogether() {
    for (;;) {
        Together* t = nullptr;
        {
            std::lock_guard lock(g_togetherMutex);
            for (Together* open : g_together) {
                if (open->next.load() < open->count) {
                    t = open;
                    break;
                }
            }
            if (!t)
                return;
            ++t->helpers;
        }
        TakeJobs(*t);
        std::lock_guard lock(g_togetherMutex);
        if (--t->helpers == 0)
            t->done.notify_all();
    }
}

// What the pool's lock orders for the sanitizer: one key for every job, as the pool hands every job
// over under the same lock of its own.
const char kPoolHandOver = 0;

// A job as the pool runs it. The job is made whole on the starting thread, and the pooled thread
// takes the hand-over over before it reads anything of it; a job handed to the pool as a function
// was first read by Qt's own call of the function, where nothing of ours runs before it. The
// sanitizer watches the job whole, the end of its captures included (platform/SanitizedPool.h).
class HandedOverJob final : public QRunnable {
public:
    explicit HandedOverJob(std::function<void()> job) : m_job(std::move(job)) {}
    void run() override {
        const SanitizedPool::OurJob watched;
        TakeOver(&kPoolHandOver);
        m_job();
        m_job = nullptr;
    }

private:
    std::function<void()> m_job;
};

// Starts job on the pool, which hands it to one of its threads under a lock of Qt's own: the
// sanitizer is told of that hand-over (platform/HandOver.h) once the job is whole. The pool frees
// the job on its thread once it has run.
void StartOnPool(std::function<void()> job) {
    QRunnable* run = new HandedOverJob(std::move(job));
    HandOver(&kPoolHandOver);
    QThreadPool& pool = RenderPool();
    const QtBooksUnseen books;
    pool.start(run);
}

// The drains of one call and what the caller waits for.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    int active = 0;
    int finished = 0;
    // Drains not yet handed to the pool.
    std::atomic<int> unstarted{0};
    const std::function<void()>* drain = nullptr;
};

// Hands one drain to the pool. A drain that runs hands on two of those not yet started before it
// drains: waking a thread costs the waker as much as a small job, so the caller wakes two threads
// and the threads wake the others. Only the last drain to stop wakes the caller.
void Launch(const std::shared_ptr<Gate>& gate) {
    StartOnPool([gate] {
        {
            std::lock_guard lock(gate->mutex);
            if (gate->closed)
                return;
            ++gate->active;
        }
        for (int k = 0; k < 2 && gate->unstarted.fetch_sub(1) > 0; ++k)
            Launch(gate);
        (*gate->drain)();
        HelpTogether();
        std::lock_guard lock(gate->mutex);
        --gate->active;
        ++gate->finished;
        if (gate->active == 0)
            gate->changed.notify_all();
    });
}

// Runs drain on up to threads of the pool's threads while the caller runs alongside, and returns
// when the jobs are done. The caller takes none of the jobs: it has its own work alongside, or
// none. It waits for the drains that began, not for all it asked for: once one drain has run out
// of jobs and none is running, those that come later have nothing to do, and the caller does not
// wait for threads busy with other work (a long activity's thumbnails).
void RunDrains(int threads, const std::function<void()>& drain, const std::function<void()>& alongside) {
    const auto gate = std::make_shared<Gate>();
    gate->drain = &drain;
    const int first = std::min(threads, 2);
    gate->unstarted = threads - first;
    for (int k = 0; k < first; ++k)
        Launch(gate);
    if (alongside) {
        const bool was = t_alongside;
        t_alongside = true;
        alongside();
        t_alongside = was;
    }
    std::unique_lock lock(gate->mutex);
    gate->changed.wait(lock, [&] { return gate->finished > 0 && gate->active == 0; });
    gate->closed = true;
}

} // namespace

namespace RenderThreads {

int Count() {
    const int requested = g_requested.load();
    return requested > 0 ? requested : DefaultCount();
}

void SetCount(int threads) {
    g_requested.store(std::max(0, threads));
}

void ForEach(int count, const std::function<void(int)>& work, const std::function<void()>& alongside) {
    const int kBatch = BatchFor(count);
    const int threads = std::max(1, std::min(Count(), (std::max(0, count) + kBatch - 1) / kBatch));
    // Work started on one of the pool's threads stays there: a pool thread that waited for the
    // pool could wait for itself. A job or two stays with the caller too: handing it over costs more.
    // Otherwise even one thread's worth of jobs goes to one pool thread, so that the caller's own
    // work runs alongside them.
    if (count < 2 || OnWorkerThread()) {
        for (int i = 0; i < count; ++i)
            work(i);
        if (alongside)
            alongside();
        return;
    }
    std::atomic<int> next{0};
    auto drain = [&] {
        for (;;) {
            const int start = next.fetch_add(kBatch);
            if (start >= count)
                return;
            const int end = std::min(count, start + kBatch);
            for (int i = start; i < end; ++i)
                work(i);
        }
    };
    RunDrains(threads, drain, alongside);
}

void ForEachPreferring(int count, const std::function<std::thread::id(int)>& preferred,
                       const std::function<void(int)>& work, const std::function<void()>& alongside) {
    // A page's few large tiles go one at a time, so that the threads finish together.
    const int kBatch = BatchFor(count);
    // The jobs grouped by the thread they prefer, each group taken from its own counter.
    struct Group {
        std::thread::id thread;
        std::vector<int> jobs;
        std::atomic<size_t> next{0};
    };
    std::vector<std::unique_ptr<Group>> groups;
    for (int i = 0; i < count; ++i) {
        const std::thread::id thread = preferred(i);
        auto found =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->thread == thread; });
        if (found == groups.end()) {
            groups.push_back(std::make_unique<Group>());
            groups.back()->thread = thread;
            found = groups.end() - 1;
        }
        (*found)->jobs.push_back(i);
    }
    auto drainGroup = [&](Group& g) {
        for (;;) {
            const size_t start = g.next.fetch_add(kBatch);
            if (start >= g.jobs.size())
                return;
            const size_t end = std::min(g.jobs.size(), start + kBatch);
            for (size_t k = start; k < end; ++k)
                work(g.jobs[k]);
        }
    };
    // Each worker drains its own group first, then every other group.
    auto drain = [&] {
        const std::thread::id self = std::this_thread::get_id();
        for (auto& g : groups)
            if (g->thread == self)
                drainGroup(*g);
        for (auto& g : groups)
            drainGroup(*g);
    };
    if (count < 2 || OnWorkerThread()) {
        drain();
        if (alongside)
            alongside();
        return;
    }
    RunDrains(std::max(1, std::min(Count(), (count + kBatch - 1) / kBatch)), drain, alongside);
}

void ForEachTogether(int count, const std::function<void(int)>& work) {
    if (count < 2 || Count() < 2 || OnWorkerThread()) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    Together together;
    together.work = &work;
    together.count = count;
    {
        std::lock_guard lock(g_togetherMutex);
        g_together.push_back(&together);
    }
    // Beside drains of its own the caller's drains join as they finish; else threads are asked for.
    if (!t_alongside) {
        for (int k = std::min(Count(), count) - 1; k > 0; --k)
            StartOnPool(HelpTogether);
    }
    TakeJobs(together);
    std::unique_lock lock(g_togetherMutex);
    g_together.erase(std::find(g_together.begin(), g_together.end(), &together));
    together.done.wait(lock, [&] { return together.helpers == 0; });
}

void StartInBackground(std::function<void()> job) {
    StartOnPool(std::move(job));
}

void SetUpSharedPool() {
    // Idle threads stay: each keeps the fonts it measured.
    Pool().setExpiryTimeout(-1);
    RenderPool();
    SanitizedPool::Prepare();
}

} // namespace RenderThreads
