/*
 * Reads RIFF WAVE bytes into a format and raw sample data, turns those into a mixer clip, and
 * builds such files in memory. ParseWave finds the RIFF chunk, then "fmt " and, after it, "data"
 * through FindChunk, and checks that the encoding is 8- or 16-bit PCM in one or two channels.
 * WaveToClip relies on those checks and only converts samples. BuildWave writes the plain 16-byte
 * format record that ParseWave reads back.
 */
#include "platform/audio/WaveFile.h"

#include "platform/audio/Mixer.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr WORD kFormatPcm = 1;
constexpr WORD kFormatExtensible = 0xFFFE;
constexpr int kFormatRecordSize = 16;
constexpr int kExtensibleRecordSize = 40;
// The PCM sub-format identifier of an extensible record, as stored (little-endian fields).
constexpr unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Playback rates a voice accepts.
constexpr DWORD kMinRate = 100;
// Keep both limits within CAudioMixer's frequency range: CreateVoice refuses a clip whose rate
// lies outside it.
constexpr DWORD kMaxRate = 200000;

struct Chunk {
    QByteArray id;
    qint64 body = 0; // offset of the chunk's first data byte
    qint64 size = 0;
};

// The caller must have checked that four bytes exist at `at`. The offset need not be aligned.
DWORD ReadDword(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}
WORD ReadWord(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// Walks the chunks in [from, end) looking for `id`. Returns Ok and the chunk, MissingX when the
// walk reaches the end, ChunkOverrun when a chunk on the way does not fit.
WaveStatus FindChunk(const QByteArray& b, qint64 from, qint64 end, const char* id, WaveStatus missing,
                     Chunk* found) {
    qint64 at = from;
    // A chunk header takes 8 bytes, the id and the size; a shorter tail is ignored and counts as
    // the end.
    while (end - at >= 8) {
        const qint64 size = ReadDword(b, at + 4);
        const qint64 body = at + 8;
        // The size is a 32-bit value held in 64 bits, so neither this test nor the step to the
        // next chunk can overflow.
        if (size > end - body)
            return WaveStatus::ChunkOverrun;
        if (std::memcmp(b.constData() + at, id, 4) == 0) {
            *found = {QByteArray(b.constData() + at, 4), body, size};
            return WaveStatus::Ok;
        }
        // A 5-byte chunk at offset 12 has its body at 20 and is followed by the next header at 26,
        // after one pad byte.
        at = body + size + (size & 1); // chunks are word-aligned
    }
    return missing;
}

} // namespace

// Both chunks are located before the encoding is judged, so a compressed file without data reports
// MissingData rather than UnsupportedEncoding. `out` may be null to check only, and is left
// untouched on failure.
WaveStatus ParseWave(const QByteArray& bytes, WaveFile* out) {
    const qint64 total = bytes.size();

    // The RIFF chunk of form "WAVE" among the top-level chunks.
    qint64 at = 0;
    qint64 riffBody = -1, riffEnd = 0;
    // Twelve bytes cover the id, the size and the form type compared below.
    while (total - at >= 12) {
        const qint64 size = ReadDword(bytes, at + 4);
        if (std::memcmp(bytes.constData() + at, "RIFF", 4) == 0 &&
            std::memcmp(bytes.constData() + at + 8, "WAVE", 4) == 0) {
            riffBody = at + 12;
            // A RIFF size beyond the file is cut to the file's end: 100 bytes claiming 200 are
            // searched up to 100. A size below 4 cannot hold the form type and leaves an empty
            // range, which ends in MissingFormat.
            riffEnd = size >= 4 ? std::min(total, at + 8 + size) : at + 12;
            break;
        }
        // A foreign chunk that does not fit ends the search, and the result is NotWave.
        if (size > total - at - 8)
            break;
        at += 8 + size + (size & 1);
    }
    if (riffBody < 0)
        return WaveStatus::NotWave;

    Chunk fmt;
    WaveStatus status = FindChunk(bytes, riffBody, riffEnd, "fmt ", WaveStatus::MissingFormat, &fmt);
    if (status != WaveStatus::Ok)
        return status;
    if (fmt.size < kFormatRecordSize)
        return WaveStatus::ShortFormat;

    WaveFormat format;
    format.formatTag = ReadWord(bytes, fmt.body);
    format.channels = ReadWord(bytes, fmt.body + 2);
    format.samplesPerSec = ReadDword(bytes, fmt.body + 4);
    format.avgBytesPerSec = ReadDword(bytes, fmt.body + 8);
    format.blockAlign = ReadWord(bytes, fmt.body + 12);
    format.bitsPerSample = ReadWord(bytes, fmt.body + 14);

    Chunk data;
    // The search starts behind the format chunk, so a "data" chunk placed before it is not found.
    status = FindChunk(bytes, fmt.body + fmt.size + (fmt.size & 1), riffEnd, "data", WaveStatus::MissingData,
                       &data);
    if (status != WaveStatus::Ok)
        return status;

    // An extensible record is PCM when its sub-format says so.
    bool pcm = format.formatTag == kFormatPcm;
    // The sub-format fills bytes 24 to 39 of the record, which is why 40 bytes are required before
    // reading it.
    if (format.formatTag == kFormatExtensible && fmt.size >= kExtensibleRecordSize)
        pcm = std::memcmp(bytes.constData() + fmt.body + 24, kPcmSubFormat, 16) == 0;
    if (!pcm || (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.channels > 2)
        return WaveStatus::UnsupportedEncoding;
    // 16-bit stereo must have a block size of 4. Passing this test also means blockAlign is at
    // least 1, which the remainder below needs.
    if (format.channels < 1 || format.blockAlign != format.channels * format.bitsPerSample / 8 ||
        format.samplesPerSec < kMinRate || format.samplesPerSec > kMaxRate)
        return WaveStatus::BadFormat;

    // Cuts an incomplete last frame: 10 bytes of 4-byte frames leave 8.
    const qint64 usable = data.size - data.size % format.blockAlign;
    if (usable <= 0)
        return WaveStatus::EmptyData;
    if (out) {
        out->format = format;
        out->data = bytes.mid(data.body, usable);
    }
    return WaveStatus::Ok;
}

QString WaveStatusText(WaveStatus status) {
    switch (status) {
    case WaveStatus::Ok:
        return QStringLiteral("no error");
    case WaveStatus::NotWave:
        return QStringLiteral("not a RIFF WAVE file");
    case WaveStatus::MissingFormat:
        return QStringLiteral("no \"fmt \" chunk");
    case WaveStatus::ShortFormat:
        return QStringLiteral("\"fmt \" chunk too short");
    case WaveStatus::MissingData:
        return QStringLiteral("no \"data\" chunk");
    case WaveStatus::ChunkOverrun:
        return QStringLiteral("chunk longer than the file");
    case WaveStatus::BadFormat:
        return QStringLiteral("inconsistent wave format");
    case WaveStatus::UnsupportedEncoding:
        return QStringLiteral("unsupported wave encoding");
    case WaveStatus::EmptyData:
        return QStringLiteral("no samples");
    }
    // Null string for a value that no case above lists.
    return QString();
}

// Expects a format that ParseWave accepted: a bit depth other than 8 is read as 16.
std::shared_ptr<CPcmClip> WaveToClip(const WaveFile& wave) {
    auto clip = std::make_shared<CPcmClip>();
    clip->channels = wave.format.channels;
    clip->sampleRate = wave.format.samplesPerSec;
    const auto* bytes = reinterpret_cast<const uchar*>(wave.data.constData());
    if (wave.format.bitsPerSample == 8) {
        clip->samples.resize(size_t(wave.data.size()));
        // Byte 128 is silence and 192 becomes 16384, so 8-bit clips span the 16-bit range.
        for (qsizetype i = 0; i < wave.data.size(); ++i)
            clip->samples[size_t(i)] = int16_t((int(bytes[i]) - 128) * 256);
    } else {
        // Rounds down, so an odd last byte is ignored.
        const qsizetype count = wave.data.size() / 2;
        clip->samples.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            clip->samples[size_t(i)] = qFromLittleEndian<qint16>(bytes + 2 * i);
    }
    return clip;
}

// The arguments are written as given, without checks; the caller passes whole frames in the stated
// format.
QByteArray BuildWave(int channels, DWORD samplesPerSec, int bitsPerSample, const QByteArray& data) {
    const WORD blockAlign = WORD(channels * bitsPerSample / 8);
    QByteArray out;
    auto put32 = [&out](quint32 v) {
        uchar b[4];
        qToLittleEndian(v, b);
        out.append(reinterpret_cast<const char*>(b), 4);
    };
    auto put16 = [&out](quint16 v) {
        uchar b[2];
        qToLittleEndian(v, b);
        out.append(reinterpret_cast<const char*>(b), 2);
    };
    out.append("RIFF", 4);
    // Counts everything after this field: form type, both chunk headers, format record, data and
    // padding. Five data bytes give 4 + 8 + 16 + 8 + 5 + 1 = 42.
    put32(quint32(4 + 8 + kFormatRecordSize + 8 + data.size() + (data.size() & 1)));
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(kFormatRecordSize);
    put16(kFormatPcm);
    put16(quint16(channels));
    put32(samplesPerSec);
    put32(samplesPerSec * blockAlign);
    put16(blockAlign);
    put16(quint16(bitsPerSample));
    out.append("data", 4);
    put32(quint32(data.size()));
    out.append(data);
    // The pad byte keeps the file word-aligned; it counts in the RIFF size but not in the data
    // chunk's own size.
    if (data.size() & 1)
        out.append('\0');
    return out;
}
