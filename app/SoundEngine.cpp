#include "app/SoundEngine.h"

#include "app/ZephkoraApp.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/FileStream.h"
#include "platform/audio/WaveFile.h"
#include "services/Log.h"
#include "services/TextHelpers.h"

#include <QFile>
#include <algorithm>

// The effects live in a resource file linked into the core library; a static library needs its
// resources registered by hand.
static void InitSoundResources() {
    Q_INIT_RESOURCE(sounds);
}

namespace {

struct EffectInfo {
    const char* resourceName;
    int voices;
    int textId;
};

// In number order: effect n is entry n - 1.
constexpr EffectInfo kEffects[] = {
    {"WAV_CLICK1", 5, 813}, {"WAV_MARK1", 3, 814},  {"WAV_MARK2", 3, 815}, {"WAV_HIDE1", 3, 816},
    {"WAV_PEEK1", 3, 817},  {"WAV_BEEP1", 5, 818},  {"WAV_BEEP2", 5, 819}, {"WAV_BEEP3", 5, 820},
    {"WAV_SEQ1", 3, 821},   {"WAV_SEQ2", 3, 822},   {"WAV_SEQ3", 3, 823},  {"WAV_SEQ4", 3, 824},
    {"WAV_SEQ5", 3, 825},   {"WAV_DRUM1", 3, 826},  {"WAV_DRUM2", 3, 827}, {"WAV_DRUM3", 3, 828},
    {"WAV_PEEK2", 3, 829},  {"WAV_SLIDE1", 8, 832}, {"WAV_SEQ6", 5, 830},  {"WAV_SEQ7", 3, 831},
    {"WAV_CAMERA", 1, 813},
};
constexpr int kCameraEffect = 21;

// Attached sound files are small; anything far larger is not read into memory.
constexpr qint64 kMaxWaveFileBytes = 64 * 1024 * 1024;

} // namespace

CSound::CSound(const QString& displayName, const QString& resourceName, int voiceCount, CAudioMixer* mixer)
    : m_voiceCount(std::clamp(voiceCount, 1, kMaxVoices)), m_resourceName(resourceName),
      m_displayName(displayName), m_mixer(mixer) {
    std::fill(std::begin(m_voices), std::end(m_voices), -1);
    QFile resource(QStringLiteral(":/sounds/") + resourceName + QStringLiteral(".wav"));
    const QByteArray data = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    for (int i = 0; i < m_voiceCount; ++i)
        m_voices[i] = LoadVoice(data, mixer);
}

CSound::~CSound() {
    for (int i = 0; i < m_voiceCount; ++i) {
        if (m_voices[i] >= 0)
            m_mixer->ReleaseVoice(m_voices[i]);
    }
}

int CSound::LoadVoice(const QByteArray& data, CAudioMixer* mixer) {
    if (!mixer)
        return -1;
    WaveFile wave;
    if (ParseWave(data, &wave) != WaveStatus::Ok)
        return -1;
    return mixer->CreateVoice(WaveToClip(wave));
}

bool CSound::Play(int volume, int pan, int frequency) {
    for (int i = 0; i < m_voiceCount; ++i) {
        const int voice = m_voices[i];
        if (voice < 0 || m_mixer->IsPlaying(voice))
            continue;
        // Values out of a control's range leave that control as it was, and the voice plays.
        m_mixer->SetFrequency(voice, DWORD(frequency));
        m_mixer->SetPan(voice, pan);
        m_mixer->SetVolume(voice, volume);
        return m_mixer->Play(voice);
    }
    return false;
}

CSoundEngine::CSoundEngine() = default;

CSoundEngine::~CSoundEngine() {
    StopFile();
    m_sounds.clear();
    if (m_output)
        m_output->Stop();
    m_output.reset();
}

bool CSoundEngine::Init(std::unique_ptr<CAudioOutput> output) {
    if (m_started)
        return true;
    // The effects are built whether or not a device answers: their names fill the sound menus,
    // and a tile keeps the effect chosen for it even while nothing plays.
    LoadEffects();
    m_output = output ? std::move(output) : CreateDeviceAudioOutput();
    m_output->SetEvents({[this](const QString& why) { OnOutputLost(why); }, [this] { OnOutputMayReopen(); }});
    QString why;
    if (!m_output->Start(m_mixer, &why)) {
        m_output.reset();
        AppendToLogOnce(QStringLiteral("Sound output failed to start (") + why +
                        QStringLiteral("); sounds are off"));
        return false;
    }
    m_started = true;
    return true;
}

void CSoundEngine::LoadEffects() {
    if (!m_sounds.empty())
        return;
    InitSoundResources();
    const int count = int(std::size(kEffects));
    for (int n = 1; n <= count; ++n) {
        const EffectInfo& e = kEffects[n - 1];
        QString name = GetText(e.textId);
        if (n == kCameraEffect)
            name += QLatin1Char('2');
        m_sounds.push_back(
            std::make_unique<CSound>(name, QString::fromLatin1(e.resourceName), e.voices, &m_mixer));
    }
}

void CSoundEngine::OnOutputLost(const QString& why) {
    if (!m_started || m_outputLost)
        return;
    m_outputLost = true;
    m_output->Stop();
    // Nothing renders the voices now: left playing they would never end, and every effect would
    // stay busy once the device is back.
    StopFile();
    m_mixer.StopAll();
    AppendToLog(QStringLiteral("Sound output lost (") + why +
                QStringLiteral("); sounds are off until it is back"));
}

void CSoundEngine::OnOutputMayReopen() {
    if (!m_started || !m_outputLost)
        return;
    QString why;
    if (!m_output->Start(m_mixer, &why))
        return; // still nothing there: the output says when to look again
    m_outputLost = false;
    AppendToLog(QStringLiteral("Sound output reopened"));
}

bool CSoundEngine::Play(int number, int volume, int pan, int frequency) {
    if (!m_started || m_outputLost || number < 1 || number > GetCount())
        return false;
    return m_sounds[size_t(number - 1)]->Play(volume, pan, frequency);
}

QString CSoundEngine::GetName(int number) const {
    if (number < 1 || number > GetCount())
        return QString();
    return m_sounds[size_t(number - 1)]->m_displayName;
}

void CSoundEngine::StopFile() {
    m_fileStream.reset();
    if (m_fileVoice >= 0)
        m_mixer.ReleaseVoice(m_fileVoice);
    m_fileVoice = -1;
}

bool CSoundEngine::IsFilePlaying() const {
    if (m_fileStream)
        return m_fileStream->IsPlaying();
    return m_fileVoice >= 0 && m_mixer.IsPlaying(m_fileVoice);
}

bool CSoundEngine::PlayFile(const QString& path, QString* error) {
    StopFile();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // With no output the start-up log line (or the line of the loss) has said why all is silent.
    if (!m_started || m_outputLost)
        return true;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray head = file.peek(12);
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") {
        if (file.size() > kMaxWaveFileBytes)
            return fail(QStringLiteral("file too large"));
        WaveFile wave;
        const WaveStatus status = ParseWave(file.readAll(), &wave);
        if (status == WaveStatus::Ok) {
            m_fileVoice = m_mixer.CreateVoice(WaveToClip(wave));
            if (m_fileVoice < 0 || !m_mixer.Play(m_fileVoice))
                return fail(QStringLiteral("cannot play the samples"));
            return true;
        }
        // Compressed encodings inside a well-formed file are left to the system's decoders.
        if (status != WaveStatus::UnsupportedEncoding)
            return fail(WaveStatusText(status));
    }
    file.close();
    m_fileStream = std::make_unique<CAudioFileStream>(
        m_mixer, path, [](const QString& why) { AppendToLog(QStringLiteral("Sound Play Error: ") + why); });
    return true;
}
