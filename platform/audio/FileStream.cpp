/*
 * Feeds decoded audio from a QAudioDecoder into one stream voice of the mixer. Decoder signals and
 * a poll timer both lead to Pump, which reads buffers until enough is queued ahead of playback.
 * Append converts each buffer to 16 bits and creates the voice on the first usable one, when rate
 * and channel count become known. At the end of decoding the stream is marked ended, and the mixer
 * plays out what it still holds.
 */
#include "platform/audio/FileStream.h"

#include "platform/audio/Mixer.h"

#include <QAudioBuffer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Decoding runs ahead of playback by at most this many seconds, so a long file is never held
// decoded whole.
constexpr int kBacklogSeconds = 5;
constexpr int kPollMs = 50;

int16_t SampleAt(const QAudioBuffer& buffer, qsizetype index) {
    switch (buffer.format().sampleFormat()) {
    case QAudioFormat::UInt8:
        // Unsigned 8-bit samples are centred on 128: 0 gives -32768, 128 gives 0 and 255 gives
        // 32512.
        return int16_t((int(buffer.constData<quint8>()[index]) - 128) * 256);
    case QAudioFormat::Int16:
        return buffer.constData<qint16>()[index];
    case QAudioFormat::Int32:
        return int16_t(buffer.constData<qint32>()[index] >> 16);
    case QAudioFormat::Float: {
        const float f = buffer.constData<float>()[index];
        // Only NaN differs from itself; clamp would let it through, and converting it to an
        // integer is undefined.
        if (!(f == f))
            return 0;
        return int16_t(std::nearbyint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f)));
    }
    default:
        return 0;
    }
}
} // namespace

CAudioFileStream::CAudioFileStream(CAudioMixer& mixer, const QString& path,
                                   std::function<void(const QString&)> onError)
    : m_mixer(mixer), m_onError(std::move(onError)) {
    QObject::connect(&m_decoder, &QAudioDecoder::bufferReady, &m_decoder, [this] { Pump(); });
    QObject::connect(&m_decoder, &QAudioDecoder::finished, &m_decoder, [this] {
        // Buffers may still be waiting unread here, so this only sets the flag; Pump ends the
        // stream once it has drained them.
        m_decodeDone = true;
        Pump();
    });
    QObject::connect(&m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &m_decoder,
                     [this](QAudioDecoder::Error) {
                         if (m_failed)
                             return;
                         m_failed = true;
                         m_decodeDone = true;
                         m_timer.stop();
                         if (m_voice >= 0)
                             m_mixer.EndStream(m_voice);
                         if (m_onError)
                             m_onError(m_decoder.errorString());
                     });
    // Pump leaves buffers unread while the backlog is full, so the timer must bring it back as
    // playback uses up the voice.
    QObject::connect(&m_timer, &QTimer::timeout, &m_decoder, [this] { Pump(); });
    m_timer.start(kPollMs);
    m_decoder.setSource(QUrl::fromLocalFile(path));
    m_decoder.start();
}

CAudioFileStream::~CAudioFileStream() {
    m_timer.stop();
    m_decoder.stop();
    if (m_voice >= 0)
        m_mixer.ReleaseVoice(m_voice);
}

bool CAudioFileStream::IsPlaying() const {
    if (m_voice >= 0)
        return m_mixer.IsPlaying(m_voice);
    // No voice exists before the first usable buffer, so a file still being decoded counts as
    // playing.
    return !m_decodeDone && !m_failed;
}

void CAudioFileStream::Pump() {
    if (m_ended || m_failed)
        return;
    while (m_decoder.bufferAvailable()) {
        // Both sides count frames at the file's own rate: at 44100 Hz reading pauses at 220500
        // frames.
        if (m_voice >= 0 && m_mixer.StreamBacklog(m_voice) >= int64_t(kBacklogSeconds) * m_rate)
            return; // enough decoded ahead; the poll timer comes back
        Append(m_decoder.read());
        // Append sets this when the mixer refuses the voice.
        if (m_failed)
            return;
    }
    if (m_decodeDone) {
        m_ended = true;
        m_timer.stop();
        if (m_voice >= 0)
            m_mixer.EndStream(m_voice);
    }
}

void CAudioFileStream::Append(const QAudioBuffer& buffer) {
    const QAudioFormat format = buffer.format();
    const int channels = format.channelCount();
    const qsizetype frames = buffer.frameCount();
    if (!buffer.isValid() || channels <= 0 || frames <= 0)
        return;

    if (m_voice < 0) {
        // The first buffer fixes the channel count and rate of the voice; later buffers are fitted
        // to that channel count.
        m_channels = std::min(channels, 2);
        m_rate = std::max(format.sampleRate(), 1);
        m_voice = m_mixer.CreateStreamVoice(m_channels, DWORD(format.sampleRate()));
        if (m_voice < 0) {
            m_failed = true;
            m_decodeDone = true;
            m_timer.stop();
            m_decoder.stop();
            if (m_onError)
                m_onError(QStringLiteral("unsupported sample rate %1").arg(format.sampleRate()));
            return;
        }
        // Playing before any samples are appended is fine: an open stream voice stays playing
        // while it waits.
        m_mixer.Play(m_voice);
    }
    // Mono stays mono; anything wider keeps its first two channels.
    std::vector<int16_t> samples(size_t(frames * m_channels));
    for (qsizetype f = 0; f < frames; ++f) {
        // The inner min repeats the last channel, so a mono buffer arriving in a stereo stream
        // fills both sides.
        for (int c = 0; c < m_channels; ++c)
            samples[size_t(f * m_channels + c)] = SampleAt(buffer, f * channels + std::min(c, channels - 1));
    }
    m_mixer.AppendStream(m_voice, samples.data(), frames);
}
