#pragma once
// Zip archives made by hand for the tests of unpacking: the smallest standard layout of local
// headers with their data, the central directory and the end record, with any field as a test
// wants it.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <vector>
#include <zlib.h>

namespace ziptest {

// One entry of a hand-made zip archive.
struct ZipEntry {
    QByteArray name;
    QByteArray data; // stored as it is, whatever the method says
    uint16_t method = 0;
    int64_t crc = -1;          // -1: the data's real checksum
    int64_t declaredSize = -1; // -1: the data's size
};

inline void Put16(QByteArray& out, uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
inline void Put32(QByteArray& out, uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline uint32_t Crc(const QByteArray& data) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// The smallest standard layout: local headers with data, central directory, end record.
inline QByteArray BuildZip(const std::vector<ZipEntry>& entries) {
    QByteArray out, directory;
    for (const ZipEntry& e : entries) {
        const uint32_t crc = e.crc < 0 ? Crc(e.data) : uint32_t(e.crc);
        const uint32_t size = e.declaredSize < 0 ? uint32_t(e.data.size()) : uint32_t(e.declaredSize);
        const uint32_t offset = uint32_t(out.size());
        auto common = [&](QByteArray& h) {
            Put16(h, 20);
            Put16(h, 0); // flags
            Put16(h, e.method);
            Put16(h, 0);      // time
            Put16(h, 0x0021); // date
            Put32(h, crc);
            Put32(h, uint32_t(e.data.size()));
            Put32(h, size);
            Put16(h, uint16_t(e.name.size()));
            Put16(h, 0); // extra
        };
        Put32(out, 0x04034b50);
        common(out);
        out += e.name + e.data;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        common(directory);
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += e.name;
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint16_t(entries.size()));
    Put16(out, uint16_t(entries.size()));
    Put32(out, uint32_t(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

// The data deflated (raw, as a zip entry holds it) up to at, then a block of the one type deflate
// does not have: whatever unpacks it gets the data before at and then an error, never a short or
// changed stream.
inline QByteArray DeflatedThenDamaged(const QByteArray& data, qsizetype at) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(at)) + 16), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(at);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // A full flush ends on a whole byte: the next block header starts the next byte.
    deflate(&z, Z_FULL_FLUSH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    out.append(char(0x06)); // not the last block, type 3: reserved
    out.append(QByteArray(64, char(0xA5)));
    return out;
}

// A zip archive of one deflated entry that announces data's size and checksum.
inline QByteArray DeflatedZip(const QByteArray& name, const QByteArray& deflated, const QByteArray& data) {
    return BuildZip({{name, deflated, Z_DEFLATED, Crc(data), data.size()}});
}

} // namespace ziptest
