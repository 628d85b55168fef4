/*
 * Checks the mixer's arithmetic by rendering into memory and comparing the samples with worked
 * results. The tests build their own mixers, hand them a clip or a stream, set the controls, start
 * the voice and render. Rendering moves a playing voice on, so a later call in the same test
 * continues where the last one ended. Most clips hold one constant value, which makes an output
 * sample the gain times that value wherever it falls in the clip. Output is interleaved stereo:
 * frame n lies at 2n (left) and 2n + 1 (right).
 */
#include "platform/audio/Mixer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// right counts only for two channels. Any other channel number still gets one sample per frame,
// which is enough for the three-channel clip that must be refused.
std::shared_ptr<CPcmClip> Constant(int channels, DWORD rate, int frames, int16_t left, int16_t right = 0) {
    auto clip = std::make_shared<CPcmClip>();
    clip->channels = channels;
    clip->sampleRate = rate;
    for (int i = 0; i < frames; ++i) {
        clip->samples.push_back(left);
        if (channels == 2)
            clip->samples.push_back(right);
    }
    return clip;
}

std::vector<int16_t> Render(CAudioMixer& mixer, int frames) {
    // The filler is not zero, so frames that rendering left unwritten would show up as sound
    // instead of passing for silence.
    std::vector<int16_t> out(size_t(2 * frames), 12345);
    mixer.Render(out.data(), frames);
    return out;
}

// Output frames rendered before the mixer falls silent.
int SoundingFrames(CAudioMixer& mixer, int limit) {
    const std::vector<int16_t> out = Render(mixer, limit);
    // Holds the position after the last frame with sound, not a count, so a silent gap inside
    // would be included. The limit must exceed the expected length, or a voice cut off by it looks
    // finished.
    int last = 0;
    for (int i = 0; i < limit; ++i) {
        if (out[size_t(2 * i)] != 0 || out[size_t(2 * i + 1)] != 0)
            last = i + 1;
    }
    return last;
}

} // namespace

// The gain is 10^(volume / 2000): -600 gives 0.5012, so 10000 becomes 5012. At -9999 the result is
// about 0.1 and rounds away within the tolerance of 1. The mono clip must reach both sides
// equally.
TEST(AudioMixer, AttenuationInHundredthsOfADecibel) {
    struct Case {
        int32_t volume;
        int expected;
    } cases[] = {{0, 10000}, {-600, 5012}, {-2000, 1000}, {-4000, 100}, {-9999, 0}, {-10000, 0}};
    for (const Case& c : cases) {
        CAudioMixer mixer(22050);
        const int v = mixer.CreateVoice(Constant(1, 22050, 100, 10000));
        ASSERT_TRUE(mixer.SetVolume(v, c.volume));
        ASSERT_TRUE(mixer.Play(v));
        const auto out = Render(mixer, 10);
        EXPECT_NEAR(out[4], c.expected, 1) << c.volume;
        EXPECT_NEAR(out[5], c.expected, 1) << c.volume;
    }
    EXPECT_FLOAT_EQ(CAudioMixer::AttenuationToGain(-2000), 0.1f);
    EXPECT_FLOAT_EQ(CAudioMixer::AttenuationToGain(0), 1.0f);
    // Compared exactly, because the lowest volume is true silence and not the 0.00001 the formula
    // would give.
    EXPECT_EQ(CAudioMixer::AttenuationToGain(-10000), 0.0f);
}

// A negative pan lowers the right side, a positive one the left, and the volume is added in the
// same unit. With volume -2000 and pan 2000 the left side gets -4000 (100) and the right -2000
// (1000). With -2000 and -9000 the right side would get -11000, below -10000.
TEST(AudioMixer, PanAttenuatesTheFarSideOnly) {
    struct Case {
        int32_t volume, pan;
        int left, right;
    } cases[] =
        {
            {0, 0, 10000, 10000},    {0, -10000, 10000, 0},  {0, 10000, 0, 10000},
            {0, -2000, 10000, 1000}, {0, 2000, 1000, 10000}, {-2000, 2000, 100, 1000},
            {-2000, -9000, 1000, 0}, // the sum passes the floor: silent
        };
    for (const Case& c : cases) {
        CAudioMixer mixer(22050);
        const int v = mixer.CreateVoice(Constant(1, 22050, 100, 10000));
        ASSERT_TRUE(mixer.SetPan(v, c.pan));
        ASSERT_TRUE(mixer.SetVolume(v, c.volume));
        mixer.Play(v);
        const auto out = Render(mixer, 10);
        EXPECT_NEAR(out[4], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[5], c.right, 1) << c.volume << " " << c.pan;
    }
}

TEST(AudioMixer, StereoClipsKeepTheirSidesAndPanScalesEach) {
    CAudioMixer mixer(22050);
    const int v = mixer.CreateVoice(Constant(2, 22050, 100, 8000, -4000));
    mixer.SetPan(v, 10000);
    mixer.Play(v);
    auto out = Render(mixer, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -4000);
    // The pan of a playing voice takes effect at the next rendering, without a new start.
    mixer.SetPan(v, 0);
    out = Render(mixer, 4);
    EXPECT_EQ(out[0], 8000);
    EXPECT_EQ(out[1], -4000);
}

TEST(AudioMixer, FrequencyIsThePlaybackRate) {
    // 1000 frames recorded at 22050 per second, mixed at 44100.
    struct Case {
        // The sounding length is 1000 * 44100 / frequency, so 11025 gives 4000 frames. Frequency 0
        // stands for the clip's own rate and gives the same 2000 as 22050.
        DWORD frequency;
        int frames;
    } cases[] = {{22050, 2000}, {44100, 1000}, {11025, 4000}, {0, 2000}, {88200, 500}};
    for (const Case& c : cases) {
        CAudioMixer mixer(44100);
        const int v = mixer.CreateVoice(Constant(1, 22050, 1000, 5000));
        ASSERT_TRUE(mixer.SetFrequency(v, c.frequency));
        mixer.Play(v);
        // The limit of 10000 lies beyond the longest case, so the voice has run out when IsPlaying
        // is asked.
        EXPECT_EQ(SoundingFrames(mixer, 10000), c.frames) << c.frequency;
        EXPECT_FALSE(mixer.IsPlaying(v));
    }
}

TEST(AudioMixer, ResamplingInterpolatesBetweenFrames) {
    auto ramp = std::make_shared<CPcmClip>();
    ramp->channels = 1;
    ramp->sampleRate = 22050;
    for (int i = 0; i < 8; ++i)
        ramp->samples.push_back(int16_t(i * 1000));
    // The output rate is twice the clip's, so each output frame moves half a clip frame: output
    // frame 3 lies midway between 1000 and 2000 and must be 1500. Eight output frames stay short
    // of the ramp's last frame.
    CAudioMixer mixer(44100);
    const int v = mixer.CreateVoice(ramp);
    mixer.Play(v);
    const auto out = Render(mixer, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[size_t(2 * i)], i * 500) << i;
}

TEST(AudioMixer, ControlsOutOfRangeKeepTheirValue) {
    CAudioMixer mixer(22050);
    const int v = mixer.CreateVoice(Constant(1, 22050, 100, 10000));
    ASSERT_TRUE(mixer.SetVolume(v, -2000));
    EXPECT_FALSE(mixer.SetVolume(v, 1));
    EXPECT_FALSE(mixer.SetVolume(v, -10001));
    EXPECT_FALSE(mixer.SetPan(v, 10001));
    EXPECT_FALSE(mixer.SetPan(v, -10001));
    EXPECT_FALSE(mixer.SetFrequency(v, 99));
    EXPECT_FALSE(mixer.SetFrequency(v, 200001));
    // As an unsigned number this is 4294945246, far above the upper bound of 200000.
    EXPECT_FALSE(mixer.SetFrequency(v, DWORD(-22050)));
    EXPECT_TRUE(mixer.SetFrequency(v, 100));
    EXPECT_TRUE(mixer.SetFrequency(v, 200000));
    EXPECT_TRUE(mixer.SetFrequency(v, 22050));
    mixer.Play(v);
    const auto out = Render(mixer, 2);
    // 10000 at the -2000 set first is 1000. Equal sides show that the refused pans changed nothing
    // either.
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], 1000);
    // Unknown or released voices take nothing.
    EXPECT_FALSE(mixer.SetVolume(99, 0));
    // -1 is also what a failed CreateVoice returns, so a caller that passes it on gets a plain
    // refusal.
    EXPECT_FALSE(mixer.Play(-1));
    mixer.ReleaseVoice(v);
    EXPECT_FALSE(mixer.Play(v));
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

TEST(AudioMixer, AVoiceThatEndedStartsAgainFromTheBeginning) {
    CAudioMixer mixer(22050);
    const int v = mixer.CreateVoice(Constant(1, 22050, 50, 3000));
    mixer.Play(v);
    EXPECT_EQ(SoundingFrames(mixer, 200), 50);
    EXPECT_FALSE(mixer.IsPlaying(v));
    mixer.Play(v);
    EXPECT_EQ(SoundingFrames(mixer, 200), 50);
    // A stopped voice keeps its place.
    mixer.Play(v);
    // 20 of the 50 frames are used up here. The silent rendering after Stop must not move the
    // place, which leaves 30 for the next Play.
    Render(mixer, 20);
    mixer.Stop(v);
    EXPECT_EQ(SoundingFrames(mixer, 200), 0);
    mixer.Play(v);
    EXPECT_EQ(SoundingFrames(mixer, 200), 30);
}

TEST(AudioMixer, VoicesAddUpAndClipToSixteenBits) {
    CAudioMixer mixer(22050);
    const auto clip = Constant(1, 22050, 100, 30000);
    const int a = mixer.CreateVoice(clip);
    const int b = mixer.CreateVoice(clip);
    const int c = mixer.CreateVoice(Constant(1, 22050, 100, -30000));
    mixer.Play(a);
    auto out = Render(mixer, 2);
    EXPECT_EQ(out[0], 30000);
    mixer.Play(b);
    out = Render(mixer, 2);
    // 60000 must stop at the upper bound; wrapped to 16 bits it would come out as -5536.
    EXPECT_EQ(out[0], 32767);
    mixer.Stop(a);
    mixer.Stop(b);
    mixer.Play(c);
    const int d = mixer.CreateVoice(Constant(1, 22050, 100, -30000));
    mixer.Play(d);
    out = Render(mixer, 2);
    EXPECT_EQ(out[0], -32768);
    // The two stopped voices are not counted, though their clips have not run out.
    EXPECT_EQ(mixer.PlayingVoiceCount(), 2);
}

TEST(AudioMixer, UnusableClipsMakeNoVoice) {
    CAudioMixer mixer;
    EXPECT_EQ(mixer.CreateVoice(nullptr), -1);
    EXPECT_EQ(mixer.CreateVoice(std::make_shared<CPcmClip>()), -1);
    EXPECT_EQ(mixer.CreateVoice(Constant(3, 22050, 10, 1)), -1);
    // A rate of 50 lies under 100, the lowest that SetFrequency accepts.
    EXPECT_EQ(mixer.CreateVoice(Constant(1, 50, 10, 1)), -1);
    EXPECT_EQ(mixer.CreateStreamVoice(0, 44100), -1);
    EXPECT_EQ(mixer.CreateStreamVoice(2, 0), -1);
}

TEST(AudioMixer, AStreamVoiceWaitsForSamplesUntilItsEnd) {
    // Mixer and stream share one rate, so one appended frame makes one output frame and the counts
    // below can be compared directly.
    CAudioMixer mixer(8000);
    const int v = mixer.CreateStreamVoice(1, 8000);
    ASSERT_GE(v, 0);
    mixer.Play(v);
    const std::vector<int16_t> block(1000, 2000);
    mixer.AppendStream(v, block.data(), 1000);
    EXPECT_EQ(SoundingFrames(mixer, 3000), 1000);
    EXPECT_TRUE(mixer.IsPlaying(v)); // starved, not finished
    EXPECT_EQ(mixer.StreamBacklog(v), 0);

    // Several seconds pass through while the played part is dropped from memory.
    for (int second = 0; second < 3; ++second) {
        const std::vector<int16_t> more(8000, int16_t(100 + second));
        mixer.AppendStream(v, more.data(), 8000);
    }
    EXPECT_EQ(mixer.StreamBacklog(v), 24000);
    const auto out = Render(mixer, 20000);
    // The new samples start at once: the 2000 silent frames of the starved stretch are not taken
    // off what arrives later.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2 * 8000], 101);
    EXPECT_EQ(out[2 * 16000], 102);
    EXPECT_EQ(mixer.StreamBacklog(v), 4000);
    // Ending the stream does not cut it off. The 4000 frames still waiting are played, and only
    // then does the voice stop.
    mixer.EndStream(v);
    EXPECT_EQ(SoundingFrames(mixer, 10000), 4000);
    EXPECT_FALSE(mixer.IsPlaying(v));
}
