/*
 * Digests bytes block by block: MD5Update cuts its input into 64-byte blocks and Compress folds
 * each into the four chaining words. The state carries the bit count and the unfinished block
 * between calls, so input may arrive in pieces of any size. MD5Init must come first; MD5Final
 * feeds its padding through MD5Update, so the state needs MD5Init again before another digest.
 */
#include "document/Md5.h"

#include <algorithm>
#include <cstring>

namespace {
// Per-step shift amounts and the sine-derived constants of RFC 1321.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint32_t RotateLeft(uint32_t x, uint32_t n) {
    // n must stay within 1 to 31, as in kShift: shifting a 32-bit value by 32 is undefined.
    return (x << n) | (x >> (32 - n));
}

void Compress(uint32_t state[4], const uint8_t block[64]) {
    uint32_t m[16];
    // Assembled byte by byte, so the words come out the same whatever the machine's byte order or
    // the block's alignment.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Taken before the words move along, because it needs the old a and b.
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
} // namespace

void MD5Init(Md5State& md5) {
    md5.count[0] = md5.count[1] = 0;
    md5.state[0] = 0x67452301;
    md5.state[1] = 0xefcdab89;
    md5.state[2] = 0x98badcfe;
    md5.state[3] = 0x10325476;
    std::memset(md5.buffer, 0, sizeof md5.buffer);
}

void MD5Update(Md5State& md5, const void* bytes, int64_t n) {
    if (n < 1)
        return;
    const auto* input = static_cast<const uint8_t*>(bytes);
    // Bits to bytes, modulo 64: a count of 800 bits is 100 bytes, so 36 wait in the buffer. Must
    // be read before the count moves on.
    size_t used = (md5.count[0] >> 3) & 0x3F;
    const uint64_t bits = (uint64_t(md5.count[1]) << 32 | md5.count[0]) + (uint64_t(n) << 3);
    md5.count[0] = uint32_t(bits);
    md5.count[1] = uint32_t(bits >> 32);

    size_t left = size_t(n);
    if (used > 0) {
        const size_t take = std::min(left, 64 - used);
        std::memcpy(md5.buffer + used, input, take);
        used += take;
        input += take;
        left -= take;
        if (used < 64)
            return;
        Compress(md5.state, md5.buffer);
    }
    // Whole blocks straight from the input while the buffer is empty.
    for (; left >= 64; input += 64, left -= 64)
        Compress(md5.state, input);
    // The tail's length is not stored; the next call works it out from the count.
    std::memcpy(md5.buffer, input, left);
}

void MD5Final(Md5State& md5, uint8_t digest[kMd5DigestSize]) {
    uint8_t length[8];
    // The count is saved before padding, since MD5Update would add the padding to it.
    for (int i = 0; i < 4; ++i) {
        length[i] = uint8_t(md5.count[0] >> (8 * i));
        length[4 + i] = uint8_t(md5.count[1] >> (8 * i));
    }
    const size_t used = (md5.count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With 3 bytes used, 53 are
    // added; with 60 used, 60 are added and the length ends a second block. The result runs from 1
    // to 64, so the 0x80 marker always goes in and kPadding is never overrun.
    const size_t pad = used < 56 ? 56 - used : 120 - used;
    static const uint8_t kPadding[64] = {0x80};
    MD5Update(md5, kPadding, int64_t(pad));
    MD5Update(md5, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = uint8_t(md5.state[i] >> (8 * j));
}

void MD5Buffer(const void* bytes, int64_t n, uint8_t digest[kMd5DigestSize]) {
    Md5State md5;
    MD5Init(md5);
    MD5Update(md5, bytes, n);
    MD5Final(md5, digest);
}
