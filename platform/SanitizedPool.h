#pragma once
// What ThreadSanitizer watches on Qt's shared thread pool. Besides our jobs, the pool runs Qt's own
// work: the parts of a large drawing that Qt shares out from a thread outside the pool (smooth
// scaling, conversions between formats), each writing the asking thread's picture and handing it
// back under a semaphore of Qt's own before the drawing call returns, and its own books (its queue
// and its idle threads, on its threads and on the thread that starts a job) under a lock of its
// own. The sanitizer sees neither lock, and Qt's functions there bear no name in its reports (Qt's
// own symbols are not shipped), so no line of tests/support/tsan.supp can name them: it would report
// Qt's work against the thread that asked for it. In a build for ThreadSanitizer, the pool's threads
// therefore leave Qt's own work unseen and watch our jobs whole; what our code copies through Qt
// (on any of our threads, and inside our jobs) stays watched. Our call that starts a job leaves
// Qt's books on its own thread unseen (QtBooksUnseen, platform/HandOver.h). Elsewhere these are
// nothing.

namespace SanitizedPool {

// Starts every thread of Qt's shared pool with a job of ours and keeps them (no expiry), so that no
// thread runs Qt's work watched. Called once at a program's start, before any drawing (the
// application through RenderThreads::SetUpSharedPool, the tests' main), with the pool idle.
void Prepare();

// Made first in each job of ours that the pool runs and destroyed after everything of the job
// (its captures too): the job is watched whole, the pool's work after it is not.
class OurJob {
public:
    OurJob();
    ~OurJob();
    OurJob(const OurJob&) = delete;
    OurJob& operator=(const OurJob&) = delete;
};

} // namespace SanitizedPool
