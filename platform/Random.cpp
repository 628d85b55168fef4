#include "platform/Random.h"

#include <atomic>

namespace {
std::atomic<uint32_t> randState{1};
}

int32_t CrtRand() {
    uint32_t next = randState.load(std::memory_order_relaxed) * 214013u + 2531011u;
    randState.store(next, std::memory_order_relaxed);
    return int32_t((next >> 16) & 0x7FFF);
}

void CrtSrand(uint32_t seed) {
    randState.store(seed, std::memory_order_relaxed);
}

int32_t RandomIndex(int32_t n) {
    // The product is taken in 32 bits with wrap-around, as the original arithmetic did.
    const int32_t product = int32_t(uint32_t(n) * uint32_t(CrtRand()));
    const int32_t value = product / kCrtRandMax;
    return (value >= 0 && value < n) ? value : 0;
}
