#pragma once
// A counting allocator for the benchmarks that report the most heap they held (peak_MB): every
// malloc of the process passes here, and g_live / g_peak follow the bytes in use. Include it in
// one source of a benchmark program only: it defines the process's malloc family.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

// Left out under AddressSanitizer and ThreadSanitizer, which have allocators of their own (the
// latter's start-up allocates before a malloc of the program's could be used); peak_MB is then 0.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZK_COUNTING_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZK_COUNTING_ALLOCATOR 0
#endif
#endif
#ifndef ZK_COUNTING_ALLOCATOR
#define ZK_COUNTING_ALLOCATOR 1
#endif

namespace {
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
} // namespace

#if ZK_COUNTING_ALLOCATOR
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
inline void Count(void* p) {
    if (!p)
        return;
    const int64_t now = g_live.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed) +
                        int64_t(malloc_usable_size(p));
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
inline void Uncount(void* p) {
    if (p)
        g_live.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    Count(p);
    return p;
}
void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    Count(p);
    return p;
}
void* realloc(void* old, size_t n) {
    const int64_t before = old ? int64_t(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p || n == 0)
        g_live.fetch_sub(before, std::memory_order_relaxed);
    else
        return p; // the old block stays
    Count(p);
    return p;
}
void free(void* p) {
    Uncount(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    void* p = __libc_memalign(alignment, n);
    Count(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) {
    return memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    void* p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t n) {
    return memalign(4096, n);
}
}
#endif
