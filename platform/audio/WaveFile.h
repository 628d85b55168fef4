#pragma once
// Reading RIFF "WAVE" files held in memory: the "fmt " record and the "data" samples of
// uncompressed PCM, checked against the bytes actually there.

#include "platform/Types.h"

#include <QByteArray>
#include <QString>
#include <memory>

struct CPcmClip;

// The wave format record as stored at the start of a "fmt " chunk.
struct WaveFormat {
    WORD formatTag = 0;
    WORD channels = 0;
    DWORD samplesPerSec = 0;
    DWORD avgBytesPerSec = 0;
    WORD blockAlign = 0;
    WORD bitsPerSample = 0;
};

enum class WaveStatus {
    Ok,
    NotWave,             // no RIFF chunk of form "WAVE"
    MissingFormat,       // no "fmt " chunk inside it
    ShortFormat,         // a "fmt " chunk too small for the format record
    MissingData,         // no "data" chunk after the "fmt " chunk
    ChunkOverrun,        // a chunk claims more bytes than its container holds
    BadFormat,           // inconsistent format values (block size, rate, channels)
    UnsupportedEncoding, // a well-formed file in an encoding other than 8- or 16-bit PCM
    EmptyData,           // no whole sample frame in the "data" chunk
};

struct WaveFile {
    WaveFormat format;
    QByteArray data; // the "data" chunk's bytes, cut to whole sample frames
};

// Finds the RIFF "WAVE" chunk, its "fmt " chunk and the "data" chunk that follows it. Chunk
// lengths are checked against the bytes given; a RIFF length beyond the end of the bytes is
// taken as "up to the end", as streaming writers leave it.
WaveStatus ParseWave(const QByteArray& bytes, WaveFile* out);
QString WaveStatusText(WaveStatus status);

// The samples of a parsed file as signed 16-bit frames (8-bit samples are widened).
std::shared_ptr<CPcmClip> WaveToClip(const WaveFile& wave);

// A canonical PCM file: 16-byte "fmt " chunk followed by the "data" chunk.
QByteArray BuildWave(int channels, DWORD samplesPerSec, int bitsPerSample, const QByteArray& data);
