#pragma once
// Spreads independent jobs of wall drawing (fitting one tile's fonts, rendering one tile into
// its own cache) over a few worker threads. Each job touches only its own tile and its own
// picture; the wall's shared buffers are only read. The calling thread returns when every job is
// done, so callers see the same results as from a plain loop.

#include <functional>
#include <thread>

namespace RenderThreads {

// How many threads share the work; 1 runs the jobs one after another.
int Count();
// Sets the count (tests compare a render on one thread with one on several); 0 means as many as
// the machine has cores, at most 8. It may change while other threads draw: the jobs handed out
// from then on share the new count of threads.
void SetCount(int threads);

// The jobs run on Qt's shared pool (QThreadPool::globalInstance()), whose settings are the
// drawing's: as many threads as Count(), and threads kept while idle, since each keeps the fonts
// it measured. The application sets the pool up so once at its start; nothing else changes its
// settings. Without that (a test, a benchmark) the pool keeps Qt's expiry of idle threads.
void SetUpSharedPool();

// Calls work(i) for every i in [0, count), in no particular order, on up to Count() threads.
// The caller itself runs alongside() meanwhile (or after the jobs when they stay on the caller),
// for work that must stay on the calling thread.
void ForEach(int count, const std::function<void(int)>& work, const std::function<void()>& alongside = {});

// As ForEach, each job preferably on the thread preferred(i) names (threads keep what they measured
// of the texts); a thread that has none of its own left takes the others' jobs.
void ForEachPreferring(int count, const std::function<std::thread::id(int)>& preferred,
                       const std::function<void(int)>& work, const std::function<void()>& alongside = {});

// As ForEach, the calling thread taking jobs too: for work that needs no thread of its own (the
// parts of one picture), which the pool's threads join as they come free of other work.
void ForEachTogether(int count, const std::function<void(int)>& work);

// Hands job to the same threads without waiting for it, behind the waiting callers' jobs: work
// that takes a whole wall at a time, such as the overview's thumbnails. A job started so runs
// the wall's own jobs on its thread, one after another.
void StartInBackground(std::function<void()> job);

} // namespace RenderThreads
