#pragma once
// MD5 message digest (RFC 1321) with a streaming interface; the web upload fingerprints the file
// it sends with it.

#include <cstdint>

struct Md5State {
    uint32_t count[2]; // bits digested so far, low half first
    uint32_t state[4]; // chaining words A, B, C, D
    uint8_t buffer[64];
};

constexpr int kMd5DigestSize = 16;

void MD5Init(Md5State& md5);
// Digests n more bytes; n below 1 does nothing.
void MD5Update(Md5State& md5, const void* bytes, int64_t n);
// Pads, appends the bit count and writes A, B, C, D, each least significant byte first.
void MD5Final(Md5State& md5, uint8_t digest[kMd5DigestSize]);
void MD5Buffer(const void* bytes, int64_t n, uint8_t digest[kMd5DigestSize]);
