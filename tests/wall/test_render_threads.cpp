// The walls' threads on Qt's shared pool (wall/RenderThreads.h): every job runs once and sees all
// that the thread handing it over did before, whichever of the pool's threads runs it, and the
// caller sees all the jobs did once its call returns. The pool keeps its threads between calls, so
// the jobs here go to threads that ran jobs before: a thread the pool starts for a job would be
// ordered after its starter by its start alone. In a ThreadSanitizer build (docs/TESTING.md) these
// are the tests that report a hand-over the sanitizer is told of only after the pooled thread has
// read something of the job.

#include "support/WaitForEvent.h"
#include "wall/RenderThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

// Jobs on as many threads as the pool runs, so that it keeps them for the jobs that follow.
void StartThePoolsThreads() {
    std::atomic<int> ran{0};
    RenderThreads::ForEach(4 * RenderThreads::Count(), [&](int) { ran.fetch_add(1); });
    ASSERT_EQ(ran.load(), 4 * RenderThreads::Count());
}

} // namespace

TEST(RenderThreads, EachJobSeesWhatItsCallerWroteJustBeforeTheCall) {
    StartThePoolsThreads();
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        // Written by the calling thread right before each call, read by the jobs on the pool's threads,
        // which write their own slots that the caller reads after the call.
        const std::vector<int> values(256, round);
        const auto sum = [&] { return std::accumulate(values.begin(), values.end(), 0L); };
        std::vector<long> spread(size_t(2 * RenderThreads::Count()), 0);
        RenderThreads::ForEach(int(spread.size()), [&](int i) { spread[size_t(i)] = sum(); });
        // The parts of one picture: the caller takes jobs too, the pool's threads as they come free.
        std::vector<long> together(size_t(3 * RenderThreads::Count()), 0);
        RenderThreads::ForEachTogether(int(together.size()), [&](int i) { together[size_t(i)] = sum(); });
        for (const std::vector<long>* sums : {&spread, &together})
            ASSERT_EQ(std::count(sums->begin(), sums->end(), 256L * round), std::ptrdiff_t(sums->size()));
    }
}

TEST(RenderThreads, AJobStartedInTheBackgroundSeesWhatItsStarterMadeForIt) {
    StartThePoolsThreads();
    constexpr int kJobs = 24;
    std::mutex mutex;
    std::vector<long> sums;
    for (int k = 1; k <= kJobs; ++k) {
        // Made for the job alone before it is handed over, and carried by it.
        auto values = std::make_shared<const std::vector<int>>(128, k);
        RenderThreads::StartInBackground([values, &mutex, &sums] {
            const long sum = std::accumulate(values->begin(), values->end(), 0L);
            std::lock_guard lock(mutex);
            sums.push_back(sum);
        });
    }
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return sums.size() == size_t(kJobs);
    }));
    std::lock_guard lock(mutex);
    std::sort(sums.begin(), sums.end());
    for (int k = 1; k <= kJobs; ++k)
        EXPECT_EQ(sums[size_t(k - 1)], 128L * k);
}
