#include "platform/audio/AudioOutput.h"

#include "platform/audio/Mixer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace {

constexpr int kBytesPerFrame = 4; // 16-bit stereo
constexpr int kPreferredRate = 44100;
constexpr int kLatencyMs = 60;

// A read-only device whose every read mixes the next frames: the sink pulls, the mixer renders.
class CMixerDevice : public QIODevice {
public:
    explicit CMixerDevice(CAudioMixer& mixer) : m_mixer(mixer) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 16) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 frames = maxSize / kBytesPerFrame;
        if (frames <= 0)
            return 0;
        m_mixer.Render(reinterpret_cast<int16_t*>(data), int(std::min<qint64>(frames, 1 << 20)));
        return std::min<qint64>(frames, 1 << 20) * kBytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CAudioMixer& m_mixer;
};

class CDeviceAudioOutput : public CAudioOutput {
public:
    ~CDeviceAudioOutput() override { Stop(); }

    bool Start(CAudioMixer& mixer, QString* error) override {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            if (error)
                *error = QStringLiteral("no audio output device");
            return false;
        }
        QAudioFormat format;
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        format.setSampleRate(kPreferredRate);
        if (!device.isFormatSupported(format)) {
            format.setSampleRate(device.preferredFormat().sampleRate());
            if (format.sampleRate() <= 0 || !device.isFormatSupported(format)) {
                if (error)
                    *error = QStringLiteral("the audio device takes no 16-bit stereo format");
                return false;
            }
        }
        mixer.SetOutputRate(DWORD(format.sampleRate()));
        m_device = std::make_unique<CMixerDevice>(mixer);
        m_device->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setBufferSize(format.sampleRate() * kBytesPerFrame * kLatencyMs / 1000);
        m_sink->start(m_device.get());
        if (m_sink->error() != QAudio::NoError) {
            if (error)
                *error =
                    QStringLiteral("the audio device did not start (error %1)").arg(int(m_sink->error()));
            Stop();
            return false;
        }
        return true;
    }

    void Stop() override {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_device.reset();
    }

private:
    std::unique_ptr<CMixerDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

std::unique_ptr<CAudioOutput> CreateDeviceAudioOutput() {
    return std::make_unique<CDeviceAudioOutput>();
}
