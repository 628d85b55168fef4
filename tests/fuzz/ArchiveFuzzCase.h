#pragma once
// One fuzz case for the zip reader and the archive primitives. The libFuzzer target and the corpus
// replay of the document tests both run it, so every corpus file is checked in every test run.
//
// The input is tried as a zip container; whatever unpacks must pack and unpack back to the same
// bytes. Then the input (and the unpacked entry) is read as a script of primitive reads: each
// step's first byte picks the primitive, its data follows. Every value read is written to a
// second archive, which must read back to the same values. Returns false when a check fails.

#include "document/Archive.h"
#include "document/Compress.h"

#include <QBuffer>
#include <cstdint>
#include <cstring>
#include <vector>

namespace archive_fuzz {

enum Op : int {
    kInt,
    kUInt,
    kWord,
    kByte,
    kBool,
    kInt64,
    kFloat,
    kDouble,
    kString,
    kRect,
    kRgba,
    kBytes,
    kSkip,
    kOpCount
};

struct Step {
    int op = 0;
    int64_t number = 0; // integers, bool, float and double bit patterns
    CRect rect;
    ArchiveRgba rgba;
    QString text;
    QByteArray bytes;
    bool operator==(const Step&) const = default;
};

// Reads one step; the op has already been read.
inline Step ReadStep(CArchive& ar, int op) {
    Step s;
    s.op = op;
    switch (op) {
    case kInt:
        s.number = ar.ReadInt();
        break;
    case kUInt:
        s.number = ar.ReadUInt();
        break;
    case kWord:
        s.number = ar.ReadWord();
        break;
    case kByte:
        s.number = ar.ReadByte();
        break;
    case kBool:
        s.number = ar.ReadBool();
        break;
    case kInt64:
        s.number = ar.ReadInt64();
        break;
    case kFloat: {
        const float f = ar.ReadFloat();
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        s.number = bits;
        break;
    }
    case kDouble: {
        const double d = ar.ReadDouble();
        std::memcpy(&s.number, &d, 8);
        break;
    }
    case kString:
        s.text = ar.ReadString();
        break;
    case kRect:
        s.rect = ar.ReadRect();
        break;
    case kRgba:
        s.rgba = ar.ReadRgba();
        break;
    case kBytes:
        s.bytes = ar.ReadBytes(ar.ReadByte(), 200);
        break;
    case kSkip:
        s.number = ar.ReadByte();
        ar.Skip(s.number);
        break;
    }
    return s;
}

inline void WriteStep(CArchive& ar, const Step& s) {
    ar.WriteByte(BYTE(s.op));
    switch (s.op) {
    case kInt:
        ar.WriteInt(int32_t(s.number));
        break;
    case kUInt:
        ar.WriteUInt(uint32_t(s.number));
        break;
    case kWord:
        ar.WriteWord(uint16_t(s.number));
        break;
    case kByte:
        ar.WriteByte(BYTE(s.number));
        break;
    case kBool:
        ar.WriteBool(s.number != 0);
        break;
    case kInt64:
        ar.WriteInt64(s.number);
        break;
    case kFloat: {
        const uint32_t bits = uint32_t(s.number);
        float f;
        std::memcpy(&f, &bits, 4);
        ar.WriteFloat(f);
        break;
    }
    case kDouble: {
        double d;
        std::memcpy(&d, &s.number, 8);
        ar.WriteDouble(d);
        break;
    }
    case kString:
        ar.WriteString(s.text);
        break;
    case kRect:
        ar.WriteRect(s.rect);
        break;
    case kRgba:
        ar.WriteRgba(s.rgba);
        break;
    case kBytes:
        ar.WriteByte(BYTE(s.bytes.size()));
        ar.WriteBytes(s.bytes);
        break;
    case kSkip:
        ar.WriteByte(BYTE(s.number));
        ar.WriteBytes(QByteArray(s.number, '\0'));
        break;
    }
}

inline std::vector<Step> ReadScript(CArchive& ar) {
    std::vector<Step> steps;
    while (!ar.AtEnd()) {
        const int op = ar.ReadByte() % kOpCount;
        Step s = ReadStep(ar, op);
        if (ar.Failed())
            break;
        steps.push_back(std::move(s));
    }
    return steps;
}

inline bool CheckPrimitives(const QByteArray& input, int* stepsRead = nullptr) {
    QByteArray data = input;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    CArchive reader(&in, CArchive::load);
    const std::vector<Step> steps = ReadScript(reader);
    if (stepsRead)
        *stepsRead += int(steps.size());
    if (reader.Failed() &&
        (reader.ErrorKind() != ArchiveErrorKind::Archive ||
         (reader.ErrorCause() != kArchiveGeneric && reader.ErrorCause() != kArchiveEndOfFile)))
        return false;

    QByteArray copy;
    QBuffer out(&copy);
    out.open(QIODevice::WriteOnly);
    CArchive writer(&out, CArchive::store);
    for (const Step& s : steps)
        WriteStep(writer, s);
    if (writer.Failed())
        return false;

    QBuffer again(&copy);
    again.open(QIODevice::ReadOnly);
    CArchive rereader(&again, CArchive::load);
    return ReadScript(rereader) == steps && !rereader.Failed();
}

inline bool CheckZip(const QByteArray& input, QByteArray* unpacked) {
    QByteArray data = input;
    QBuffer zip(&data);
    zip.open(QIODevice::ReadOnly);
    QBuffer target(unpacked);
    target.open(QIODevice::WriteOnly);
    QString reason;
    if (!MyCompress().DecompressStream(zip, target, &reason)) {
        unpacked->clear();
        return !reason.isEmpty();
    }
    if (unpacked->size() > MyCompress::kMaxUnpackedSize)
        return false;

    QByteArray source = *unpacked, repacked, back;
    QBuffer sourceDevice(&source), repackedDevice(&repacked), backDevice(&back);
    sourceDevice.open(QIODevice::ReadOnly);
    repackedDevice.open(QIODevice::ReadWrite);
    if (!MyCompress().CompressStream(sourceDevice, repackedDevice))
        return false;
    repackedDevice.seek(0);
    backDevice.open(QIODevice::WriteOnly);
    return MyCompress().DecompressStream(repackedDevice, backDevice) && back == *unpacked;
}

} // namespace archive_fuzz

// How far a case went: the container unpacked (and packed back), and the primitives read from the
// unpacked entry.
struct ArchiveFuzzReach {
    int unpacked = 0;
    int entrySteps = 0;
};

// Input that reaches the zip reader and the primitives: a container the program packs, whose
// entry is a script of one step of every primitive.
inline QByteArray ArchiveFuzzSeed() {
    using namespace archive_fuzz;
    QByteArray script;
    {
        QBuffer out(&script);
        out.open(QIODevice::WriteOnly);
        CArchive writer(&out, CArchive::store);
        for (int op = 0; op < kOpCount; ++op) {
            Step s;
            s.op = op;
            s.number = op == kSkip ? 3 : op + 1;
            s.rect = CRect(1, 2, 3, 4);
            s.text = QStringLiteral("text");
            s.bytes = QByteArray("bytes");
            WriteStep(writer, s);
        }
    }
    QBuffer source(&script);
    source.open(QIODevice::ReadOnly);
    QByteArray zip;
    QBuffer packed(&zip);
    packed.open(QIODevice::ReadWrite);
    MyCompress().CompressStream(source, packed);
    return zip;
}

inline bool RunArchiveFuzzCase(const uint8_t* data, size_t size, ArchiveFuzzReach* reach = nullptr) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray unpacked;
    if (!archive_fuzz::CheckZip(input, &unpacked))
        return false;
    if (!archive_fuzz::CheckPrimitives(input))
        return false;
    if (reach && !unpacked.isEmpty())
        ++reach->unpacked;
    return unpacked.isEmpty() ||
           archive_fuzz::CheckPrimitives(unpacked, reach ? &reach->entrySteps : nullptr);
}
