/*
 * Sums the playing voices into 16-bit stereo, resampling each from its own rate to the output
 * rate. Control calls only change the state kept in a voice's slot; Render reads that state chunk
 * by chunk and has MixVoice add each voice to a float accumulator. One mutex guards slots and
 * output rate: the public calls that touch them take it, while the private helpers expect it held
 * and must not lock it again. Stream voices take the same path, but their clip grows at the back
 * and is trimmed at the front after rendering.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kChunkFrames = 512;
constexpr int kFracBits = 32;
constexpr uint64_t kFracOne = uint64_t(1) << kFracBits;
constexpr float kFracScale = 1.0f / float(kFracOne);
} // namespace

// One slot of m_voices. Its index is the voice id, so slots are reset and reused but not erased,
// which would shift the ids of the others. After ReleaseVoice the same id may go to a new voice.
struct CAudioMixer::Voice {
    bool inUse = false;
    bool playing = false;
    std::shared_ptr<const CPcmClip> clip;
    // Stream voices own their growing clip; `consumed` frames were dropped from its front.
    bool stream = false;
    bool streamEnded = false;
    // The writable handle to the object that `clip` also points to; null for a voice made from a
    // finished clip.
    std::shared_ptr<CPcmClip> streamClip;
    // Play position in frames, 32.32 fixed point, relative to the clip's present first frame.
    uint64_t position = 0;
    DWORD frequency = 0; // 0: the clip's own rate
    int32_t volume = 0;
    int32_t pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

// A rate of at least 1 keeps the division in MixVoice defined; SetOutputRate applies the same
// floor.
CAudioMixer::CAudioMixer(DWORD outputRate) : m_outputRate(std::max<DWORD>(outputRate, 1)) {}

CAudioMixer::~CAudioMixer() = default;

DWORD CAudioMixer::OutputRate() const {
    std::lock_guard lock(m_lock);
    return m_outputRate;
}

void CAudioMixer::SetOutputRate(DWORD rate) {
    std::lock_guard lock(m_lock);
    m_outputRate = std::max<DWORD>(rate, 1);
}

float CAudioMixer::AttenuationToGain(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeMin)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    // For example, -2000 (20 dB down) gives 0.1 and -600 gives about 0.5.
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

void CAudioMixer::UpdateGains(Voice& v) {
    // A pan attenuates the far side only; the volume applies to both.
    v.gainLeft = AttenuationToGain(v.volume - std::max(v.pan, 0));
    // With volume -500 and pan 1000, the left side gets -1500 (gain about 0.178) and the right
    // stays at -500 (about 0.562). A sum below the floor becomes silence.
    v.gainRight = AttenuationToGain(v.volume + std::min(v.pan, 0));
}

// Null for an id out of range or a released slot, which lets callers treat stale ids as a no-op or
// a failure. The result may be used only while m_lock is held.
CAudioMixer::Voice* CAudioMixer::Find(int voice) {
    if (voice < 0 || voice >= int(m_voices.size()) || !m_voices[size_t(voice)]->inUse)
        return nullptr;
    return m_voices[size_t(voice)].get();
}

const CAudioMixer::Voice* CAudioMixer::Find(int voice) const {
    if (voice < 0 || voice >= int(m_voices.size()) || !m_voices[size_t(voice)]->inUse)
        return nullptr;
    return m_voices[size_t(voice)].get();
}

// Takes the lowest free slot before growing the list, and starts it from default state so that no
// volume, pan or position is inherited.
int CAudioMixer::Allocate() {
    for (size_t i = 0; i < m_voices.size(); ++i) {
        if (!m_voices[i]->inUse) {
            *m_voices[i] = Voice();
            m_voices[i]->inUse = true;
            return int(i);
        }
    }
    m_voices.push_back(std::make_unique<Voice>());
    m_voices.back()->inUse = true;
    return int(m_voices.size() - 1);
}

int CAudioMixer::CreateVoice(std::shared_ptr<const CPcmClip> clip) {
    // The clip is checked here once, so MixVoice can rely on one or two channels and a valid rate.
    if (!clip || (clip->channels != 1 && clip->channels != 2) || clip->FrameCount() <= 0 ||
        clip->sampleRate < kFrequencyMin || clip->sampleRate > kFrequencyMax)
        return -1;
    std::lock_guard lock(m_lock);
    const int id = Allocate();
    m_voices[size_t(id)]->clip = std::move(clip);
    return id;
}

int CAudioMixer::CreateStreamVoice(int channels, DWORD sampleRate) {
    if ((channels != 1 && channels != 2) || sampleRate < kFrequencyMin || sampleRate > kFrequencyMax)
        return -1;
    std::lock_guard lock(m_lock);
    const int id = Allocate();
    Voice& v = *m_voices[size_t(id)];
    v.stream = true;
    v.streamClip = std::make_shared<CPcmClip>();
    v.streamClip->channels = channels;
    v.streamClip->sampleRate = sampleRate;
    // Sharing the object lets MixVoice read streams and finished clips alike, and appended frames
    // are seen at once.
    v.clip = v.streamClip;
    return id;
}

void CAudioMixer::AppendStream(int voice, const int16_t* interleaved, int64_t frames) {
    std::lock_guard lock(m_lock);
    Voice* v = Find(voice);
    if (!v || !v->stream || v->streamEnded || frames <= 0)
        return;
    // The length is in frames: 100 stereo frames copy 200 values. Growing the vector may move its
    // storage, so this must not overlap MixVoice, which holds a raw pointer into it; the lock
    // ensures that.
    v->streamClip->samples.insert(v->streamClip->samples.end(), interleaved,
                                  interleaved + frames * v->streamClip->channels);
}

void CAudioMixer::EndStream(int voice) {
    std::lock_guard lock(m_lock);
    // The voice keeps playing; MixVoice stops it when the remaining frames are used up.
    if (Voice* v = Find(voice); v && v->stream)
        v->streamEnded = true;
}

int64_t CAudioMixer::StreamBacklog(int voice) const {
    std::lock_guard lock(m_lock);
    const Voice* v = Find(voice);
    if (!v || !v->stream)
        return 0;
    // The position can step past the last frame when the source rate exceeds the output rate,
    // hence the floor at 0.
    return std::max<int64_t>(0, v->streamClip->FrameCount() - int64_t(v->position >> kFracBits));
}

void CAudioMixer::ReleaseVoice(int voice) {
    std::lock_guard lock(m_lock);
    // The reset also drops the slot's hold on its clip and marks it free for Allocate.
    if (Voice* v = Find(voice))
        *v = Voice();
}

bool CAudioMixer::SetVolume(int voice, int32_t hundredthsDb) {
    std::lock_guard lock(m_lock);
    Voice* v = Find(voice);
    if (!v || hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax)
        return false;
    v->volume = hundredthsDb;
    UpdateGains(*v);
    return true;
}

bool CAudioMixer::SetPan(int voice, int32_t hundredthsDb) {
    std::lock_guard lock(m_lock);
    Voice* v = Find(voice);
    if (!v || hundredthsDb < kPanLeft || hundredthsDb > kPanRight)
        return false;
    v->pan = hundredthsDb;
    UpdateGains(*v);
    return true;
}

bool CAudioMixer::SetFrequency(int voice, DWORD hertz) {
    std::lock_guard lock(m_lock);
    Voice* v = Find(voice);
    // Zero lies below the minimum but is let through, since it selects the clip's own rate.
    if (!v || (hertz != kFrequencyOriginal && (hertz < kFrequencyMin || hertz > kFrequencyMax)))
        return false;
    v->frequency = hertz;
    return true;
}

bool CAudioMixer::Play(int voice) {
    std::lock_guard lock(m_lock);
    Voice* v = Find(voice);
    if (!v)
        return false;
    v->playing = true;
    return true;
}

void CAudioMixer::Stop(int voice) {
    std::lock_guard lock(m_lock);
    if (Voice* v = Find(voice))
        v->playing = false;
}

void CAudioMixer::StopAll() {
    std::lock_guard lock(m_lock);
    for (auto& v : m_voices) {
        v->playing = false;
        // A stream's position is relative to what is left after trimming, so 0 would not be the
        // file's beginning.
        if (!v->stream)
            v->position = 0;
    }
}

bool CAudioMixer::IsPlaying(int voice) const {
    std::lock_guard lock(m_lock);
    const Voice* v = Find(voice);
    return v && v->playing;
}

int CAudioMixer::PlayingVoiceCount() const {
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_voices.begin(), m_voices.end(),
                             [](const auto& v) { return v->inUse && v->playing; }));
}

// Adds to `acc` without clearing it, so voices accumulate. A voice that runs out midway leaves the
// rest of the chunk as it was.
void CAudioMixer::MixVoice(Voice& v, float* acc, int frames) {
    const CPcmClip& clip = *v.clip;
    const int64_t count = clip.FrameCount();
    const DWORD rate = v.frequency ? v.frequency : clip.sampleRate;
    // Source frames per output frame in 32.32 fixed point, rounded to nearest by adding half the
    // divisor. A 22050 Hz clip at 44100 Hz output advances half a frame, 2^31, each time.
    const uint64_t step = ((uint64_t(rate) << kFracBits) + m_outputRate / 2) / m_outputRate;
    const int16_t* s = clip.samples.data();
    const float gl = v.gainLeft, gr = v.gainRight;

    for (int i = 0; i < frames; ++i) {
        const int64_t index = int64_t(v.position >> kFracBits);
        if (index >= count) {
            if (v.stream && !v.streamEnded)
                return; // waiting for more decoded samples
            v.playing = false;
            v.position = 0;
            return;
        }
        // Linear interpolation towards the next frame; the last frame holds its value.
        const float frac = float(v.position & (kFracOne - 1)) * kFracScale;
        const int64_t next = index + 1 < count ? index + 1 : index;
        if (clip.channels == 2) {
            const float l0 = s[2 * index], l1 = s[2 * next];
            const float r0 = s[2 * index + 1], r1 = s[2 * next + 1];
            acc[2 * i] += (l0 + (l1 - l0) * frac) * gl;
            acc[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
        } else {
            const float m0 = s[index], m1 = s[next];
            // Between samples 100 and 200 a fraction of 0.25 gives 125.
            const float m = m0 + (m1 - m0) * frac;
            acc[2 * i] += m * gl;
            acc[2 * i + 1] += m * gr;
        }
        v.position += step;
    }
}

// Writes 2 * `frames` values whatever is playing; with no voice active they are all zero.
void CAudioMixer::Render(int16_t* out, int frames) {
    std::lock_guard lock(m_lock);
    m_accumulator.resize(size_t(2 * kChunkFrames));
    float* acc = m_accumulator.data();
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        std::fill(acc, acc + 2 * n, 0.0f);
        for (auto& v : m_voices) {
            if (v->inUse && v->playing)
                MixVoice(*v, acc, n);
        }
        // Clipping waits until all voices are summed, so a loud peak can still be cancelled by
        // another voice. Clamping also keeps the conversion to 16 bits in range.
        for (int i = 0; i < 2 * n; ++i)
            out[i] = int16_t(std::nearbyint(std::clamp(acc[i], -32768.0f, 32767.0f)));
        out += 2 * n;
        frames -= n;
    }
    // Stream voices drop what they played once it amounts to a second, so a long file never
    // sits in memory whole.
    for (auto& v : m_voices) {
        if (!v->inUse || !v->stream)
            continue;
        // The position may lie beyond the last received frame; the min keeps the erase inside the
        // vector.
        const int64_t played =
            std::min<int64_t>(int64_t(v->position >> kFracBits), v->streamClip->FrameCount());
        if (played >= int64_t(v->streamClip->sampleRate)) {
            auto& samples = v->streamClip->samples;
            samples.erase(samples.begin(), samples.begin() + played * v->streamClip->channels);
            // Subtracting whole frames keeps the fraction, so playback goes on at the same point:
            // after 44100 dropped frames, position 44100.25 becomes 0.25.
            v->position -= uint64_t(played) << kFracBits;
        }
    }
}
