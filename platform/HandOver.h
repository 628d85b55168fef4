#pragma once
// Work handed from one thread to another through Qt's own queues (its thread pool's queue, its
// posted events) reaches the other thread under Qt's locks, which wait on futexes directly and which
// ThreadSanitizer does not see: it then reports what the handing thread made (the job, what the job
// captured) as racing with the thread that runs it. In a build for ThreadSanitizer, HandOver(key)
// before the hand-over and TakeOver(key) as the job begins tell it what Qt's queue guarantees: all
// the handing thread did before comes before the job. Elsewhere they are nothing.
//
// The hand-over itself (Qt taking the job or the event into its queue, allocating and freeing what
// it keeps there) is Qt's own work on memory of its own, ordered by the same unseen lock, and its
// functions bear no name in the sanitizer's reports (Qt's own symbols are not shipped): our call
// that hands over keeps a QtBooksUnseen for its length, and what Qt does there is left unseen.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_acquire(void* address);
// ThreadSanitizer's documented dynamic annotations: the thread's reads and writes from the Begin to
// the End are left unseen.
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);

inline void HandOver(const void* key) {
    __tsan_release(const_cast<void*>(key));
}
inline void TakeOver(const void* key) {
    __tsan_acquire(const_cast<void*>(key));
}

// The calling thread's reads and writes from here to EndUnseen are left unseen.
inline void BeginUnseen() {
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
}
inline void EndUnseen() {
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
}

class QtBooksUnseen {
public:
    QtBooksUnseen() { BeginUnseen(); }
    ~QtBooksUnseen() { EndUnseen(); }
    QtBooksUnseen(const QtBooksUnseen&) = delete;
    QtBooksUnseen& operator=(const QtBooksUnseen&) = delete;
};
#else
inline void HandOver(const void*) {}
inline void TakeOver(const void*) {}

class QtBooksUnseen {
public:
    QtBooksUnseen() {}
    QtBooksUnseen(const QtBooksUnseen&) = delete;
    QtBooksUnseen& operator=(const QtBooksUnseen&) = delete;
};
#endif
