#pragma once
// Work handed from one thread to another through Qt's own queues (its thread pool's queue, its
// posted events) reaches the other thread under Qt's locks, which wait on futexes directly and which
// ThreadSanitizer does not see: it then reports what the handing thread made (the job, what the job
// captured) as racing with the thread that runs it. In a build for ThreadSanitizer, HandOver(key)
// before the hand-over and TakeOver(key) as the job begins tell it what Qt's queue guarantees: all
// the handing thread did before comes before the job. Elsewhere they are nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_acquire(void* address);

inline void HandOver(const void* key) {
    __tsan_release(const_cast<void*>(key));
}
inline void TakeOver(const void* key) {
    __tsan_acquire(const_cast<void*>(key));
}
#else
inline void HandOver(const void*) {}
inline void TakeOver(const void*) {}
#endif
