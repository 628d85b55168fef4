/*
 * Checks the MD5 code three ways: fixed text and digest pairs, one message fed in uneven pieces
 * against the same message in one call, and generated messages compared with Qt's own MD5.
 */
#include "document/Md5.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {
QByteArray Digest(const QByteArray& bytes) {
    uint8_t digest[kMd5DigestSize];
    MD5Buffer(bytes.constData(), bytes.size(), digest);
    return QByteArray(reinterpret_cast<const char*>(digest), kMd5DigestSize).toHex();
}

// Since 7 is odd, the values repeat only after 256 bytes, so a 64-byte block hashed twice or out
// of order changes the digest; i = 37 gives 262, kept as 6.
QByteArray Pattern(int n) {
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}
} // namespace

TEST(Md5, StandardVectors) {
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(QByteArray(c.input)), QByteArray(c.digest)) << c.input;
}

TEST(Md5, UpdatesInPiecesEqualOneUpdate) {
    const QByteArray bytes = Pattern(129);
    Md5State md5;
    MD5Init(md5);
    MD5Update(md5, bytes.constData(), 63);
    // With 63 bytes pending, the first byte here fills the 64-byte block and the second starts the
    // next.
    MD5Update(md5, bytes.constData() + 63, 2);
    MD5Update(md5, bytes.constData(), 0);  // nothing
    MD5Update(md5, bytes.constData(), -5); // nothing
    // Joins the one pending byte: 65 bytes, so one block is completed and one byte is left for
    // MD5Final.
    MD5Update(md5, bytes.constData() + 65, 64);
    uint8_t digest[kMd5DigestSize];
    MD5Final(md5, digest);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), kMd5DigestSize).toHex(), Digest(bytes));
}

TEST(Md5, MatchesReferenceAroundThePaddingBoundaries) {
    // Padding needs one marker byte and an 8-byte length: 55 + 9 fills one block exactly, while 56
    // spills into a second; 119 and 120 repeat this a block later.
    for (int n : {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 65537}) {
        const QByteArray bytes = Pattern(n);
        EXPECT_EQ(Digest(bytes), QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) << n;
    }
}
