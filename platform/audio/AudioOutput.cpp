#include "platform/audio/AudioOutput.h"

#include "platform/audio/Mixer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kBytesPerFrame = 4; // 16-bit stereo
constexpr int kPreferredRate = 44100;
constexpr int kLatencyMs = 60;
// While the device is gone, how often to look again when no change of devices is announced (a
// sound server that restarts may not announce itself).
constexpr int kRetryMs = 3000;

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
    CDeviceAudioOutput() {
        m_retry.setInterval(kRetryMs);
        QObject::connect(&m_retry, &QTimer::timeout, &m_context, [this] { ReportMayReopen(); });
    }
    ~CDeviceAudioOutput() override {
        m_retry.stop();
        Stop();
    }

    bool Start(CAudioMixer& mixer, QString* error) override {
        Stop();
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
        m_deviceId = device.id();
        m_lost = false;
        m_retry.stop();
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, &m_context,
                         [this](QAudio::State state) { OnStateChanged(state); });
        if (!m_devices) {
            m_devices = std::make_unique<QMediaDevices>();
            QObject::connect(m_devices.get(), &QMediaDevices::audioOutputsChanged, &m_context,
                             [this] { OnOutputsChanged(); });
        }
        return true;
    }

    void Stop() override {
        if (m_sink) {
            QObject::disconnect(m_sink.get(), nullptr, &m_context, nullptr);
            m_sink->stop();
        }
        m_sink.reset();
        m_device.reset();
    }

private:
    // A pull-mode sink fed by the mixer never runs dry; idle or stopped with a device error means
    // the device or the sound server went away.
    void OnStateChanged(QAudio::State state) {
        if (!m_sink || (state != QAudio::IdleState && state != QAudio::StoppedState))
            return;
        const QAudio::Error error = m_sink->error();
        if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError)
            MarkLost(QStringLiteral("the audio device stopped with error %1").arg(int(error)));
    }

    void OnOutputsChanged() {
        if (m_sink && !m_lost) {
            const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
            const bool present = std::any_of(outputs.begin(), outputs.end(),
                                             [this](const QAudioDevice& d) { return d.id() == m_deviceId; });
            if (!present)
                MarkLost(QStringLiteral("the audio device was removed"));
        }
        // Another device may be there already (the speakers when the headset went).
        if (m_lost)
            QMetaObject::invokeMethod(
                &m_context, [this] { ReportMayReopen(); }, Qt::QueuedConnection);
    }

    // The owner hears of the loss from the event loop, never inside the sink's own signal, so it
    // may stop and restart the output at once.
    void MarkLost(const QString& why) {
        if (m_lost)
            return;
        m_lost = true;
        m_retry.start();
        QMetaObject::invokeMethod(
            &m_context, [this, why] { ReportLost(why); }, Qt::QueuedConnection);
    }

    QObject m_context; // receives the signals; queued reports die with it
    QTimer m_retry;
    std::unique_ptr<QMediaDevices> m_devices;
    std::unique_ptr<CMixerDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_deviceId;
    bool m_lost = false;
};

} // namespace

std::unique_ptr<CAudioOutput> CreateDeviceAudioOutput() {
    return std::make_unique<CDeviceAudioOutput>();
}
