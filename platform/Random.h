#pragma once
// The random generator of the Windows C runtime. Generated activities and games must produce the
// same sequences as the files and tests expect, so program code uses these instead of std::rand.

#include <cstdint>

constexpr int32_t kCrtRandMax = 0x7FFF;

// x = x * 214013 + 2531011; result (x >> 16) & 0x7FFF. The state is per process.
int32_t CrtRand();
void CrtSrand(uint32_t seed);

// n * CrtRand() / 0x7FFF in 32-bit signed arithmetic; that value when it lies in 0 .. n - 1, else 0.
int32_t RandomIndex(int32_t n);
