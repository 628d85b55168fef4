/*
 * Checks reading and building of WAVE files against bytes put together in memory. Small helpers
 * write the fields, Fmt and Samples16 make chunk bodies, Chunk and Riff wrap them, and both
 * wrappers can claim a false length to imitate damage. ParseWave turns the bytes into a status and
 * a WaveFile, which WaveToClip converts to the 16-bit samples the mixer plays. The tests go from
 * intact layouts through damaged ones to the effects in the program's resources.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/WaveFile.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Little-endian on every host, as RIFF demands.
QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray U16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// A negative claimedSize means the true length. Lengths are written as 32 bits, so 0xFFFFFFFF can
// be claimed.
QByteArray Chunk(const char* id, const QByteArray& body, qint64 claimedSize = -1) {
    QByteArray c = QByteArray(id, 4) + U32(quint32(claimedSize >= 0 ? claimedSize : body.size())) + body;
    // RIFF chunks start at even offsets. The padding byte is not part of the written length: a
    // body of 7 bytes says 7 and takes up 8.
    if (body.size() & 1)
        c.append('\0');
    return c;
}
QByteArray Riff(const QByteArray& inner, qint64 claimedSize = -1) {
    // The RIFF length covers the four bytes of the form type as well as the chunks, hence the + 4.
    return "RIFF" + U32(quint32(claimedSize >= 0 ? claimedSize : inner.size() + 4)) + "WAVE" + inner;
}
QByteArray Fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, quint16 blockAlign = 0) {
    // 0 asks for the matching block size, for example 2 * 16 / 8 = 4. A format with no channels or
    // no bits must therefore pass its own, or the field would become 0.
    if (!blockAlign)
        blockAlign = quint16(channels * bits / 8);
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * blockAlign) + U16(blockAlign) + U16(bits);
}
QByteArray Samples16(std::initializer_list<int> values) {
    QByteArray b;
    // The cast through qint16 keeps negative samples in two's complement: -1000 is stored as
    // 0xFC18, low byte first.
    for (int v : values)
        b += U16(quint16(qint16(v)));
    return b;
}

// Three stereo frames in 12 bytes, with both ends of the 16-bit range among them.
const QByteArray kStereoData = Samples16({1000, -1000, 2000, -2000, 32767, -32768});

} // namespace

TEST(WaveFile, TheEffectLayoutRoundTrips) {
    const QByteArray bytes = BuildWave(2, 22050, 16, kStereoData);
    // The canonical layout: 16-byte "fmt " chunk, then "data" at byte 36.
    EXPECT_EQ(bytes.size(), 44 + kStereoData.size());
    EXPECT_EQ(bytes.mid(12, 8), QByteArray("fmt ") + U32(16));
    EXPECT_EQ(bytes.mid(36, 4), QByteArray("data"));

    WaveFile wave;
    ASSERT_EQ(ParseWave(bytes, &wave), WaveStatus::Ok);
    EXPECT_EQ(wave.format.formatTag, 1);
    EXPECT_EQ(wave.format.channels, 2);
    EXPECT_EQ(wave.format.samplesPerSec, 22050u);
    // 22050 frames per second at 4 bytes each.
    EXPECT_EQ(wave.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(wave.format.blockAlign, 4);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    EXPECT_EQ(wave.data, kStereoData);
    const auto clip = WaveToClip(wave);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->FrameCount(), 3);
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{1000, -1000, 2000, -2000, 32767, -32768}));
}

TEST(WaveFile, EightBitSamplesAreUnsignedAndWidened) {
    // The length is given because the data begins with a zero byte, at which a plain string would
    // end.
    const QByteArray data("\x00\x80\xFF\x7F", 4);
    WaveFile wave;
    ASSERT_EQ(ParseWave(BuildWave(1, 11025, 8, data), &wave), WaveStatus::Ok);
    const auto clip = WaveToClip(wave);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 11025u);
    // Each byte b becomes (b - 128) * 256: 0x00 gives -32768, 0x80 gives 0, 0xFF gives 127 * 256 =
    // 32512 and 0x7F gives -256.
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{-32768, 0, 32512, -256}));
}

TEST(WaveFile, AcceptedLayouts) {
    const QByteArray mono16 = Samples16({5, 6, 7});
    // dataBytes is what must be left after parsing: the partial frame case holds 14 bytes and
    // keeps 12, three frames of 4. The LIST chunk has an odd length, so the chunks behind it are
    // found only if the padding is skipped. A RIFF length beyond the bytes is tolerated, unlike
    // such a length on a chunk.
    struct Case {
        const char* what;
        QByteArray bytes;
        int channels, bits;
        qsizetype dataBytes;
    } cases[] = {
        {"16-bit mono", BuildWave(1, 44100, 16, mono16), 1, 16, 6},
        {"8-bit stereo", BuildWave(2, 8000, 8, "\x01\x02\x03\x04"), 2, 8, 4},
        {"18-byte fmt with cbSize",
         Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16) + U16(0)) + Chunk("data", kStereoData)), 2, 16,
         kStereoData.size()},
        {"extensible PCM",
         Riff(Chunk("fmt ",
                    Fmt(0xFFFE, 2, 48000, 16) + U16(22) + U16(16) + U32(3) +
                        QByteArray("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16)) +
              Chunk("data", kStereoData)),
         2, 16, kStereoData.size()},
        {"other chunks around",
         Riff(Chunk("LIST", "INFOabc") + Chunk("fmt ", Fmt(1, 2, 22050, 16)) + Chunk("fact", U32(3)) +
              Chunk("data", kStereoData) + Chunk("smpl", "xx")),
         2, 16, kStereoData.size()},
        {"RIFF length past the end",
         Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16)) + Chunk("data", kStereoData), 0x7FFFFFFF), 2, 16,
         kStereoData.size()},
        {"partial last frame dropped",
         Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16)) + Chunk("data", kStereoData + "\x01\x02")), 2, 16,
         kStereoData.size()},
        {"fmt longer than the record",
         Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16) + QByteArray(30, 'z')) + Chunk("data", mono16)), 1, 16, 6},
        {"another top-level chunk first", Chunk("JUNK", "12345678") + BuildWave(1, 22050, 16, mono16), 1, 16,
         6},
    };
    for (const Case& c : cases) {
        WaveFile wave;
        // Ends the test at the first refusal, since the checks below need a filled record.
        ASSERT_EQ(ParseWave(c.bytes, &wave), WaveStatus::Ok) << c.what;
        EXPECT_EQ(wave.format.channels, c.channels) << c.what;
        EXPECT_EQ(wave.format.bitsPerSample, c.bits) << c.what;
        EXPECT_EQ(wave.data.size(), c.dataBytes) << c.what;
    }
}

TEST(WaveFile, DamagedFilesAreRefusedWithTheirReason) {
    const QByteArray fmt = Chunk("fmt ", Fmt(1, 2, 22050, 16));
    const QByteArray data = Chunk("data", kStereoData);
    // The format is looked for first and the data only behind it, so data before the format counts
    // as missing data. In the case of the chunk past the RIFF end, the claimed 4 + 24 + 8 = 36
    // bytes stop right after the data chunk's header: its samples are present but outside the
    // RIFF, which is an overrun. Three data bytes are less than one frame of 4 and count as empty.
    struct Case {
        const char* what;
        QByteArray bytes;
        WaveStatus expected;
    } cases[] = {
        {"empty", QByteArray(), WaveStatus::NotWave},
        {"RIFF alone", QByteArray("RIFF"), WaveStatus::NotWave},
        {"header only", QByteArray("RIFF\x04\x00\x00\x00WAV", 11), WaveStatus::NotWave},
        {"other form type", "RIFF" + U32(4 + fmt.size()) + "AVI " + fmt + data, WaveStatus::NotWave},
        {"text file", QByteArray("hello, this is not a sound file"), WaveStatus::NotWave},
        {"no chunks", Riff(QByteArray()), WaveStatus::MissingFormat},
        {"data without fmt", Riff(data), WaveStatus::MissingFormat},
        {"fmt without data", Riff(fmt), WaveStatus::MissingData},
        {"data before fmt", Riff(data + fmt), WaveStatus::MissingData},
        {"fmt too short", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16).left(14)) + data), WaveStatus::ShortFormat},
        {"fmt length past the end", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16), 0xFFFFFFFF) + data),
         WaveStatus::ChunkOverrun},
        {"data length past the end", Riff(fmt + Chunk("data", kStereoData, kStereoData.size() + 1)),
         WaveStatus::ChunkOverrun},
        {"data length 0xFFFFFFFF", Riff(fmt + Chunk("data", kStereoData, 0xFFFFFFFF)),
         WaveStatus::ChunkOverrun},
        {"chunk past the RIFF end", Riff(fmt + data, 4 + fmt.size() + 8), WaveStatus::ChunkOverrun},
        {"skipped chunk overruns", Riff(fmt + Chunk("LIST", "ab", 1000) + data), WaveStatus::ChunkOverrun},
        {"truncated data header", Riff(fmt + QByteArray("data\x10\x00", 6)), WaveStatus::MissingData},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 22050, 16, 4)) + data), WaveStatus::BadFormat},
        {"wrong block size", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16, 3)) + data), WaveStatus::BadFormat},
        {"zero rate", Riff(Chunk("fmt ", Fmt(1, 2, 0, 16)) + data), WaveStatus::BadFormat},
        {"absurd rate", Riff(Chunk("fmt ", Fmt(1, 2, 0x7FFFFFFF, 16)) + data), WaveStatus::BadFormat},
        {"24-bit", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 24)) + data), WaveStatus::UnsupportedEncoding},
        {"six channels", Riff(Chunk("fmt ", Fmt(1, 6, 22050, 16)) + data), WaveStatus::UnsupportedEncoding},
        {"float samples", Riff(Chunk("fmt ", Fmt(3, 2, 22050, 32)) + data), WaveStatus::UnsupportedEncoding},
        {"MP3 in WAVE", Riff(Chunk("fmt ", Fmt(0x55, 2, 22050, 0, 1)) + data),
         WaveStatus::UnsupportedEncoding},
        {"extensible but not PCM",
         Riff(Chunk("fmt ", Fmt(0xFFFE, 2, 48000, 16) + U16(22) + U16(16) + U32(3) + QByteArray(16, '\x07')) +
              data),
         WaveStatus::UnsupportedEncoding},
        {"empty data", Riff(fmt + Chunk("data", QByteArray())), WaveStatus::EmptyData},
        {"less than one frame", Riff(fmt + Chunk("data", "\x01\x02\x03")), WaveStatus::EmptyData},
    };
    for (const Case& c : cases) {
        WaveFile wave;
        // A marker that must survive: a refused file leaves the caller's record as it was.
        wave.data = "untouched";
        EXPECT_EQ(ParseWave(c.bytes, &wave), c.expected) << c.what;
        EXPECT_EQ(wave.data, QByteArray("untouched")) << c.what;
        EXPECT_FALSE(WaveStatusText(c.expected).isEmpty());
    }
}

TEST(WaveFile, EveryTruncationAndByteDamageIsHandled) {
    const QByteArray good = BuildWave(2, 22050, 16, kStereoData);
    // Every cut shorter than the whole header fails; longer ones keep the frames that are whole.
    for (qsizetype n = 0; n < good.size(); ++n) {
        // A null record asks for the status alone.
        const WaveStatus status = ParseWave(good.left(n), nullptr);
        // 44 header bytes and one frame of 4 are the least that can succeed. From there on the
        // data chunk claims 12 bytes and has fewer, and either status is accepted.
        if (n < 44 + 4)
            EXPECT_NE(status, WaveStatus::Ok) << n;
        else
            EXPECT_TRUE(status == WaveStatus::Ok || status == WaveStatus::ChunkOverrun) << n;
    }
    // Any byte set to any of a few values: a status, never a read past the bytes.
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            // A fresh copy each time, so that exactly one position is damaged at once.
            QByteArray damaged = good;
            damaged[i] = char(v);
            WaveFile wave;
            if (ParseWave(damaged, &wave) == WaveStatus::Ok) {
                // The whole is 56 bytes, so no damaged length may yield more than the 12 that
                // follow the header.
                EXPECT_LE(wave.data.size(), damaged.size() - 44);
                // Also relies on an accepted format having a block size other than 0, by which
                // this divides.
                EXPECT_EQ(wave.data.size() % wave.format.blockAlign, 0);
            }
        }
    }
}

TEST(WaveFile, TheBuiltInEffectsHaveTheirRecordedFormat) {
    // Registers the resources by hand, which Qt needs when they are linked in from a static
    // library. The macro may not be used inside a namespace, so the test has to stay outside the
    // one above.
    Q_INIT_RESOURCE(sounds);
    // The list is kept by hand: an effect missing here is not checked.
    const char* names[] = {"CLICK1", "MARK1", "MARK2", "HIDE1",  "PEEK1", "BEEP1", "BEEP2",
                           "BEEP3",  "SEQ1",  "SEQ2",  "SEQ3",   "SEQ4",  "SEQ5",  "DRUM1",
                           "DRUM2",  "DRUM3", "PEEK2", "SLIDE1", "SEQ6",  "SEQ7",  "CAMERA"};
    for (const char* name : names) {
        QFile file(QStringLiteral(":/sounds/WAV_%1.wav").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        WaveFile wave;
        ASSERT_EQ(ParseWave(bytes, &wave), WaveStatus::Ok) << name;
        // The resources must have the same plain layout that BuildWave writes, not merely one that
        // ParseWave accepts.
        EXPECT_EQ(bytes.mid(12, 8), QByteArray("fmt ") + U32(16)) << name;
        EXPECT_EQ(bytes.mid(36, 4), QByteArray("data")) << name;
        EXPECT_EQ(wave.format.formatTag, 1) << name;
        EXPECT_EQ(wave.format.samplesPerSec, 22050u) << name;
        EXPECT_EQ(wave.format.bitsPerSample, 16) << name;
        // CAMERA is the one mono effect. QByteArray makes this a comparison of the text; two char
        // pointers would be compared by address.
        EXPECT_EQ(wave.format.channels, QByteArray(name) == "CAMERA" ? 1 : 2) << name;
        EXPECT_GT(wave.data.size(), 1000) << name;
    }
}
