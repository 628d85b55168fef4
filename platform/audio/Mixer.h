#pragma once
// The program's own software mixer: voices of 16-bit PCM played with the volume, pan and
// frequency rules of the Windows sound buffers the effects were designed for, mixed into 16-bit
// stereo. Rendering is a plain call, so it runs into any buffer, with or without a device.

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Decoded samples: interleaved signed 16-bit frames of one or two channels.
struct CPcmClip {
    int channels = 1;
    DWORD sampleRate = 22050;
    std::vector<int16_t> samples;
    int64_t FrameCount() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

class CAudioMixer {
public:
    // Control ranges, in the units the callers pass.
    static constexpr int32_t kVolumeMin = -10000; // hundredths of a decibel; this value is silence
    static constexpr int32_t kVolumeMax = 0;
    static constexpr int32_t kPanLeft = -10000; // right side attenuated by 100 dB
    static constexpr int32_t kPanRight = 10000;
    static constexpr DWORD kFrequencyOriginal = 0; // back to the clip's own rate
    static constexpr DWORD kFrequencyMin = 100;
    static constexpr DWORD kFrequencyMax = 200000;

    explicit CAudioMixer(DWORD outputRate = 44100);
    ~CAudioMixer();
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    DWORD OutputRate() const;
    void SetOutputRate(DWORD rate);

    // A voice plays one clip; several voices may share a clip. Returns the voice's id, -1 when
    // the clip is empty or has no usable format.
    int CreateVoice(std::shared_ptr<const CPcmClip> clip);
    // A voice whose samples arrive while it plays (a file being decoded). Until EndStream it waits
    // in silence when it catches up with the samples received.
    int CreateStreamVoice(int channels, DWORD sampleRate);
    void AppendStream(int voice, const int16_t* interleaved, int64_t frames);
    void EndStream(int voice);
    // Frames received but not yet played.
    int64_t StreamBacklog(int voice) const;
    void ReleaseVoice(int voice);

    // Each control keeps its previous value and answers false for a value out of its range.
    bool SetVolume(int voice, int32_t hundredthsDb);
    bool SetPan(int voice, int32_t hundredthsDb);
    bool SetFrequency(int voice, DWORD hertz);
    // Starts from the voice's present position; a voice that reached its end is back at the start.
    bool Play(int voice);
    void Stop(int voice);
    bool IsPlaying(int voice) const;
    int PlayingVoiceCount() const;
    // Stops every voice and puts clip voices back at their start, as when the output went away
    // in the middle of them: each is free to play again from the beginning.
    void StopAll();

    // Mixes every playing voice into `frames` interleaved stereo frames, clipping to 16 bits.
    void Render(int16_t* out, int frames);

    // Amplitude factor of an attenuation in hundredths of a decibel: 10^(v/2000); 0 at the floor.
    static float AttenuationToGain(int32_t hundredthsDb);

private:
    struct Voice;
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    int Allocate();
    static void UpdateGains(Voice& v);
    void MixVoice(Voice& v, float* acc, int frames);

    mutable std::mutex m_lock;
    DWORD m_outputRate;
    std::vector<std::unique_ptr<Voice>> m_voices;
    std::vector<float> m_accumulator;
};
