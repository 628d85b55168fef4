#pragma once
// A compressed sound file (MP3 and whatever else the system's decoders read) decoded by Qt
// Multimedia while it plays through one stream voice of the mixer.

#include <QAudioDecoder>
#include <QString>
#include <QTimer>
#include <functional>

class CAudioMixer;
class QAudioBuffer;

class CAudioFileStream {
public:
    // Starts decoding at once; `onError` hears of a file that cannot be decoded (called later,
    // from the event loop).
    CAudioFileStream(CAudioMixer& mixer, const QString& path, std::function<void(const QString&)> onError);
    ~CAudioFileStream();
    CAudioFileStream(const CAudioFileStream&) = delete;
    CAudioFileStream& operator=(const CAudioFileStream&) = delete;

    // True while the file is still being decoded or its voice still sounds.
    bool IsPlaying() const;

private:
    void Pump();
    void Append(const QAudioBuffer& buffer);

    CAudioMixer& m_mixer;
    QAudioDecoder m_decoder;
    QTimer m_timer;
    std::function<void(const QString&)> m_onError;
    int m_voice = -1;
    int m_channels = 0;
    int m_rate = 1;
    bool m_decodeDone = false;
    bool m_ended = false;
    bool m_failed = false;
};
