#pragma once
// The built-in sound effects, each held in several voices so that it can overlap itself, and the
// playing of an activity's own sound files, all through one mixer and one audio output.

#include "platform/audio/Mixer.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class CAudioOutput;
class CAudioFileStream;

// One built-in effect.
class CSound {
public:
    static constexpr int kMaxVoices = 16;

    // Builds the effect and all its voices from the program resource of that name.
    CSound(const QString& displayName, const QString& resourceName, int voiceCount, CAudioMixer* mixer);
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Plays on the first idle voice; with every voice busy the request is dropped (false).
    bool Play(int volume, int pan, int frequency);
    // One voice from the bytes of a WAVE file; -1 when the file is unusable.
    static int LoadVoice(const QByteArray& data, CAudioMixer* mixer);

    int m_voiceCount = 1;
    QString m_resourceName;
    QString m_displayName;
    int m_voices[kMaxVoices]; // mixer voice ids; -1 where building the voice failed

private:
    CAudioMixer* m_mixer;
};

class CSoundEngine {
public:
    CSoundEngine();
    ~CSoundEngine();
    CSoundEngine(const CSoundEngine&) = delete;
    CSoundEngine& operator=(const CSoundEngine&) = delete;

    // Loads the effects and starts the output (the default audio device unless one is given).
    // Without a device the engine stays silent for the whole run and says so once in the log;
    // the effects are still listed by number and name.
    // A device lost later silences the engine until the output opens again (one log line each).
    bool Init(std::unique_ptr<CAudioOutput> output = nullptr);
    // Effect `number` (1..count); anything else plays nothing. True when a voice started.
    bool Play(int number, int volume, int pan, int frequency);
    QString GetName(int number) const;
    int GetCount() const { return int(m_sounds.size()); }

    // An activity's own sound file: stops the one playing before, then plays this one at its own
    // rate, volume and pan. WAVE files go through our reader, other formats through the system's
    // decoders. False with a reason when the file cannot be opened or read; a failure found
    // while decoding later is written to the log.
    bool PlayFile(const QString& path, QString* error = nullptr);
    void StopFile();
    bool IsFilePlaying() const;

    bool IsStarted() const { return m_started; }
    // The output went away after start and has not opened again yet.
    bool IsOutputLost() const { return m_outputLost; }
    CAudioMixer& Mixer() { return m_mixer; }

    bool m_started = false;
    std::vector<std::unique_ptr<CSound>> m_sounds; // element i is effect i + 1

private:
    void LoadEffects();
    void OnOutputLost(const QString& why);
    void OnOutputMayReopen();

    CAudioMixer m_mixer;
    std::unique_ptr<CAudioOutput> m_output;
    bool m_outputLost = false;
    int m_fileVoice = -1;
    std::unique_ptr<CAudioFileStream> m_fileStream;
};
