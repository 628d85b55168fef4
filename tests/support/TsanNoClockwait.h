#pragma once
// Force-included by the ThreadSanitizer build (see the README): GCC 12's ThreadSanitizer runtime
// hands pthread_cond_clockwait the wrong mutex, which leaves the waiting thread's own mutex locked
// and starves the others. Without this macro the timed waits of std::condition_variable go
// through pthread_cond_timedwait, which the runtime handles.
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
