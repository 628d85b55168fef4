#pragma once
// Helpers of the record tests: bytes written by a record writer, and a loading archive over bytes.

#include "document/Archive.h"

#include <QBuffer>
#include <QByteArray>
#include <cstring>
#include <functional>

inline QByteArray StoredBytes(const std::function<void(CArchive&)>& write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    write(ar);
    return bytes;
}

struct LoadingArchive {
    explicit LoadingArchive(const QByteArray& bytes) : data(bytes), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    CArchive ar{&buffer, CArchive::load};
};

// Little-endian pieces for building expected streams by hand.
inline QByteArray LeInt(int32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}
inline QByteArray LeFloat(float f) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, 4);
    return LeInt(int32_t(bits));
}
inline QByteArray LeByte(int v) {
    return QByteArray(1, char(v));
}
