/*
 * Drives the sound engine through fake and offline outputs and checks the exact samples that come
 * out of its mixer. A test hands Init an output, starts effects by number or files by path, then
 * pulls interleaved stereo frames itself, so time moves only as fast as the test renders. Voices
 * end as a result of that rendering, which is why many tests drain the mixer before they count
 * voices or measure the next sound. Files that need a decoder also need the Qt event loop to turn
 * between renders. The last test goes through the application object instead and checks how it
 * passes sound numbers on to the engine.
 */
#include "app/SoundEngine.h"
#include "app/ZephkoraApp.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/WaveFile.h"
#include "services/TextHelpers.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Start writes through the error pointer without a check, so a caller must pass a string.
class CFailingOutput : public CAudioOutput {
public:
    bool Start(CAudioMixer&, QString* error) override {
        *error = QStringLiteral("no audio output device");
        return false;
    }
    void Stop() override {}
};

// An output whose device can be pulled out and put back, as a headset is. The test renders the
// mixer as the device pulls it, and only while the output runs.
class CUnpluggableOutput : public CAudioOutput {
public:
    bool Start(CAudioMixer& mixer, QString* error) override {
        // Counted before the device check, so failed attempts count too; the lost-device test
        // relies on this to see that looking again really led to another Start.
        ++starts;
        if (!present) {
            *error = QStringLiteral("no audio output device");
            return false;
        }
        m_mixer = &mixer;
        return true;
    }
    void Stop() override { m_mixer = nullptr; }
    bool Running() const { return m_mixer != nullptr; }
    // A stopped output still answers 2 * frames samples, all zero because the vector is
    // value-initialised, so callers can compare lengths and contents without asking whether it
    // runs.
    std::vector<int16_t> Pull(int frames) {
        std::vector<int16_t> out(size_t(2 * frames));
        if (m_mixer)
            m_mixer->Render(out.data(), frames);
        return out;
    }
    // A real device reports one loss through more than one way (the sink's error, the list of
    // devices); the engine hears both.
    void Unplug() {
        // Cleared before the reports, so a Start made in answer to them would already fail. The
        // mixer pointer is left alone here: Running turns false only when the engine calls Stop.
        present = false;
        ReportLost(QStringLiteral("the audio device was removed"));
        ReportLost(QStringLiteral("the audio device stopped with error 2"));
    }
    // Announces a possible change without altering the device's presence, so the reopening attempt
    // can be tested both while the device is missing and, through PlugIn, once it is back.
    void LookAgain() { ReportMayReopen(); }
    void PlugIn() {
        present = true;
        ReportMayReopen();
    }

    bool present = true;
    int starts = 0;

private:
    // Not owned. It doubles as the running state: set by a successful Start, null before that and
    // after Stop.
    CAudioMixer* m_mixer = nullptr;
};

std::unique_ptr<CAudioOutput> Offline() {
    return std::make_unique<COfflineAudioOutput>();
}

// Two samples per frame, left then right, so 100 frames give 200 values. Each call moves the
// playing voices forward, so two calls in a row give successive stretches of sound.
std::vector<int16_t> Render(CAudioMixer& mixer, int frames) {
    std::vector<int16_t> out(size_t(2 * frames));
    mixer.Render(out.data(), frames);
    return out;
}

// Renders until no voice plays; answers the frames rendered (in 100-frame steps).
int RenderUntilSilent(CAudioMixer& mixer, int limit = 1 << 20) {
    // The answer is rounded up to whole steps: a sound of 7938 frames gives 8000. Callers
    // comparing lengths allow 100 frames for this. The limit stops a voice that never ends; with
    // the default of 1048576 the loop gives up after 1048600 frames.
    int frames = 0;
    while (mixer.PlayingVoiceCount() > 0 && frames < limit) {
        Render(mixer, 100);
        frames += 100;
    }
    return frames;
}

// Lets the decoders run while the mixer renders in real-time-sized steps, until the file ends (a
// file that never ends fails the test as a hang).
std::vector<int16_t> RenderFile(CSoundEngine& engine, const char* file = __builtin_FILE(),
                                int line = __builtin_LINE()) {
    // The file and line defaults are filled in at the call, so a hang is reported against the test
    // that called and not against this helper. On a hang the samples gathered so far are still
    // returned.
    std::vector<int16_t> all;
    const HangWatch hang(file, line);
    while (engine.IsFilePlaying()) {
        if (hang.Expired()) {
            hang.Report("the sound file's end");
            break;
        }
        // No event loop runs inside a test, so events are handled here, for up to 20 ms a turn.
        // Without this a file that relies on the decoders would never receive its samples or its
        // end.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // 441 frames are 10 ms at the mixer's 44100 frames per second.
        const auto block = Render(engine.Mixer(), 441);
        all.insert(all.end(), block.begin(), block.end());
    }
    return all;
}

// A frame counts once if either side sounds. Silent gaps are left out, which suits decoded files,
// where the mixer may wait for data in between.
int NonZeroFrames(const std::vector<int16_t>& stereo) {
    int count = 0;
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        count += (stereo[2 * i] || stereo[2 * i + 1]) ? 1 : 0;
    return count;
}

// Measures from the first sounding frame to the last, both included, so silence inside the sound
// counts towards its length. With sound at frames 3 and 7 the answer is 5, where NonZeroFrames
// would say 2. Complete silence gives 0.
int SoundingFrames(const std::vector<int16_t>& stereo) {
    int first = -1, last = -1;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (stereo[2 * i] || stereo[2 * i + 1]) {
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Silent MPEG-1 layer III frames: 128 kbit/s, 44100 Hz, mono, zero side information.
QByteArray SilentMp3(int frames) {
    QByteArray bytes;
    for (int f = 0; f < frames; ++f) {
        // The frame length follows from the format: 1152 samples at 128000 bits and 44100 samples
        // per second take 1152 / 8 * 128000 / 44100 = 417.96 bytes, cut to 417 for a frame without
        // padding. A decoder finds the next header by this length, so it must agree with the
        // header bytes.
        QByteArray frame(417, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0x90);
        frame[3] = char(0xC0);
        bytes += frame;
    }
    return bytes;
}

// A WAVE file of 32-bit float samples, which our reader leaves to the system's decoders.
QByteArray FloatWave(int frames, float value) {
    // The fields are written in little-endian order explicitly, so the file is the same whatever
    // the byte order of the machine.
    auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        QByteArray s(4, '\0');
        qToLittleEndian(value, s.data());
        data += s;
    }
    // Format tag 3 marks float samples. The byte rate and block size must match one channel of
    // 4-byte samples: 22050 * 4 = 88200 bytes per second and 4 bytes per frame.
    const QByteArray fmt = u16(3) + u16(1) + u32(22050) + u32(22050 * 4) + u16(4) + u16(32);
    // The RIFF size counts everything after itself: the WAVE tag (4), the fmt header (8) and body
    // (16), the data header (8) and the samples. For 11025 frames that is 36 + 44100 = 44136.
    return "RIFF" + u32(quint32(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" + "fmt " + u32(16) + fmt +
           "data" + u32(quint32(data.size())) + data;
}

// How many copies of each effect can sound at once. Effects are numbered from 1, so effect n is at
// index n - 1: effect 18 has 8 voices and effect 21 has one.
const int kVoiceCounts[21] = {5, 3, 3, 3, 3, 5, 5, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 8, 5, 3, 1};

} // namespace

TEST(SoundEngine, LoadsTheTwentyOneEffectsWithTheirVoicesAndNames) {
    CSoundEngine engine;
    EXPECT_EQ(engine.GetCount(), 0);
    ASSERT_TRUE(engine.Init(Offline()));
    EXPECT_TRUE(engine.IsStarted());
    ASSERT_EQ(engine.GetCount(), 21);
    const char* resources[21] = {
        "WAV_CLICK1", "WAV_MARK1", "WAV_MARK2", "WAV_HIDE1",  "WAV_PEEK1", "WAV_BEEP1", "WAV_BEEP2",
        "WAV_BEEP3",  "WAV_SEQ1",  "WAV_SEQ2",  "WAV_SEQ3",   "WAV_SEQ4",  "WAV_SEQ5",  "WAV_DRUM1",
        "WAV_DRUM2",  "WAV_DRUM3", "WAV_PEEK2", "WAV_SLIDE1", "WAV_SEQ6",  "WAV_SEQ7",  "WAV_CAMERA"};
    // The text numbers do not simply run with the effects: effect 18 takes 832 while 19 and 20
    // take 830 and 831, and effect 21 shares 813 with effect 1.
    const int texts[21] = {813, 814, 815, 816, 817, 818, 819, 820, 821, 822, 823,
                           824, 825, 826, 827, 828, 829, 832, 830, 831, 813};
    for (int n = 1; n <= 21; ++n) {
        const CSound& sound = *engine.m_sounds[size_t(n - 1)];
        EXPECT_EQ(sound.m_resourceName, QLatin1String(resources[n - 1])) << n;
        EXPECT_EQ(sound.m_voiceCount, kVoiceCounts[n - 1]) << n;
        // Slots below the voice count hold a mixer voice (0 or more) and the rest stay negative.
        // Effect 2, with 3 voices, fills slots 0 to 2.
        for (int i = 0; i < CSound::kMaxVoices; ++i)
            EXPECT_EQ(sound.m_voices[i] >= 0, i < sound.m_voiceCount) << n << " voice " << i;
        // Effects 1 and 21 share a text, so the last one carries a "2" to keep the two names apart
        // in a list.
        const QString expected = GetText(texts[n - 1]) + (n == 21 ? QStringLiteral("2") : QString());
        EXPECT_EQ(engine.GetName(n), expected) << n;
    }
    EXPECT_EQ(engine.GetName(0), QString());
    EXPECT_EQ(engine.GetName(-1), QString());
    EXPECT_EQ(engine.GetName(22), QString());
}

TEST(SoundEngine, VoiceCountsAreClampedAndMissingResourcesStaySilent) {
    // Declared before the sounds that are given its address, so it is destroyed after them.
    CAudioMixer mixer;
    CSound many(QStringLiteral("x"), QStringLiteral("WAV_CLICK1"), 40, &mixer);
    // The count is held between 1 and 16: a request for 40 gives 16, and one for 0 gives 1.
    EXPECT_EQ(many.m_voiceCount, 16);
    CSound none(QStringLiteral("y"), QStringLiteral("WAV_CLICK1"), 0, &mixer);
    EXPECT_EQ(none.m_voiceCount, 1);
    CSound missing(QStringLiteral("z"), QStringLiteral("WAV_NOWHERE"), 3, &mixer);
    // A missing resource keeps the requested count; what makes it silent is that its slots hold no
    // mixer voice, so Play answers false.
    EXPECT_EQ(missing.m_voiceCount, 3);
    EXPECT_EQ(missing.m_voices[0], -1);
    EXPECT_FALSE(missing.Play(0, 0, 22050));
    // Sixteen bytes whose size field claims far more than is there: the loader must answer -1
    // instead of reading on.
    EXPECT_EQ(CSound::LoadVoice(QByteArray("RIFF\xFF\xFF\xFF\xFFWAVEfmt "), &mixer), -1);
    EXPECT_EQ(CSound::LoadVoice(QByteArray(), nullptr), -1);
}

TEST(SoundEngine, ABusyEffectDropsTheExtraPlay) {
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));
    CAudioMixer& mixer = engine.Mixer();
    // These four cover each voice count in the table except none twice: 5, 8, 1 and 3.
    for (int n : {1, 18, 21, 2}) {
        const int voices = kVoiceCounts[n - 1];
        for (int i = 0; i < voices; ++i)
            EXPECT_TRUE(engine.Play(n, 0, 0, 22050)) << n << " play " << i;
        EXPECT_FALSE(engine.Play(n, 0, 0, 22050)) << n;
        EXPECT_EQ(mixer.PlayingVoiceCount(), voices) << n;
        // Dropping stopped nothing; once the copies have finished the effect plays again.
        Render(mixer, 100);
        EXPECT_EQ(mixer.PlayingVoiceCount(), voices) << n;
        RenderUntilSilent(mixer);
        EXPECT_TRUE(engine.Play(n, 0, 0, 22050)) << n;
        // Drains the replayed copy, since PlayingVoiceCount covers the whole mixer and the next
        // effect expects only its own voices in it.
        RenderUntilSilent(mixer);
    }
}

TEST(SoundEngine, OnlyEffectNumbersPlay) {
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));
    // Numbers from 100 up are refused here as well; the application, not the engine, treats those
    // as a separate range.
    for (int n : {0, -1, -100, 22, 50, 99, 100, 101, 1000}) {
        EXPECT_FALSE(engine.Play(n, 0, 0, 22050)) << n;
        EXPECT_EQ(engine.Mixer().PlayingVoiceCount(), 0) << n;
    }
    for (int n = 1; n <= 21; ++n) {
        EXPECT_TRUE(engine.Play(n, 0, 0, 22050)) << n;
        const auto out = Render(engine.Mixer(), 22050);
        // A true answer from Play shows only that a voice was claimed; the peak shows that the
        // effect has audible samples.
        EXPECT_GT(*std::max_element(out.begin(), out.end()), 5000) << n;
        RenderUntilSilent(engine.Mixer());
    }
}

TEST(SoundEngine, VolumePanAndFrequencyReachTheEffect) {
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));
    CAudioMixer& mixer = engine.Mixer();
    // Side 0 is left and side 1 is right; stepping by 2 stays on one side of the interleaved
    // samples. Widening to int lets -32768 become 32768, which an int16_t cannot hold.
    auto peak = [](const std::vector<int16_t>& out, int side) {
        int p = 0;
        for (size_t i = size_t(side); i < out.size(); i += 2)
            p = std::max(p, std::abs(int(out[i])));
        return p;
    };
    // A beep: full, then 20 dB down, then panned hard left.
    engine.Play(6, 0, 0, 22050);
    // One second is far longer than the beep of about 0.18 s, so each render also finishes the
    // voice before the next play.
    const auto full = Render(mixer, 44100);
    engine.Play(6, -2000, 0, 22050);
    const auto quiet = Render(mixer, 44100);
    // Volume is in hundredths of a decibel: -2000 is -20 dB, a factor of 10^(-20/20) = 1/10. The
    // margin of 2 allows for rounding to whole samples.
    EXPECT_NEAR(peak(quiet, 0), peak(full, 0) / 10.0, 2.0);
    engine.Play(6, 0, -10000, 22050);
    const auto left = Render(mixer, 44100);
    // Panning fully left silences the right side and leaves the left at its full level, without a
    // boost.
    EXPECT_EQ(peak(left, 1), 0);
    EXPECT_EQ(peak(left, 0), peak(full, 0));
    // Twice the recorded rate: half as long.
    engine.Play(6, 0, 0, 22050);
    const int normal = RenderUntilSilent(mixer);
    engine.Play(6, 0, 0, 44100);
    const int fast = RenderUntilSilent(mixer);
    EXPECT_NEAR(fast, normal / 2, 100);
    // 0.18 s is 7938 frames, which the 100-frame steps round to 8000; at the doubled rate 3969
    // becomes 4000.
    EXPECT_NEAR(normal, 0.18 * 44100, 100);
}

TEST(SoundEngine, WithoutADeviceEverythingIsSilentAndLoggedOnce) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.WriteLog(QStringLiteral("start"), LogStart::NewLog);
    CSoundEngine engine;
    EXPECT_FALSE(engine.Init(std::make_unique<CFailingOutput>()));
    EXPECT_FALSE(engine.IsStarted());
    // The effects are still listed, for the sound menus and the tiles' stored choices.
    EXPECT_EQ(engine.GetCount(), 21);
    EXPECT_EQ(engine.GetName(1), GetText(813));
    EXPECT_EQ(engine.GetName(22), QString());
    EXPECT_FALSE(engine.Play(1, 0, 0, 22050));
    EXPECT_EQ(engine.Mixer().PlayingVoiceCount(), 0);
    QString error;
    // With no output the request counts as accepted and does nothing, so even a path that does not
    // exist gives true and no error text.
    EXPECT_TRUE(engine.PlayFile(QStringLiteral("/nonexistent.wav"), &error));
    EXPECT_TRUE(error.isEmpty());
    // A second try neither starts nor lists the effects twice.
    EXPECT_FALSE(engine.Init(std::make_unique<CFailingOutput>()));
    EXPECT_EQ(engine.GetCount(), 21);
    CSoundEngine second;
    EXPECT_FALSE(second.Init(std::make_unique<CFailingOutput>()));
    const QByteArray log = ReadFileBytes(app.LogFilePath());
    // Three Init calls on two engines leave a single line, so the failure is not repeated for a
    // second engine either.
    EXPECT_EQ(log.count("Sound output failed to start (no audio output device)"), 1) << log.constData();
}

TEST(SoundEngine, ALostDeviceFreesTheVoicesAndTheOutputReopensWhenOneIsBack) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.WriteLog(QStringLiteral("start"), LogStart::NewLog);
    CSoundEngine engine;
    // The engine takes ownership in Init; this plain pointer is kept to play the device's part and
    // is good only while the engine holds the output.
    auto* output = new CUnpluggableOutput;
    ASSERT_TRUE(engine.Init(std::unique_ptr<CAudioOutput>(output)));
    CAudioMixer& mixer = engine.Mixer();
    QByteArray data;
    for (int i = 0; i < 22050; ++i)
        data += QByteArray("\x10\x27", 2);
    // One second of sound: 22050 samples of 0x2710, which is 10000, at 22050 per second.
    const QString file = sandbox.Path() + "/~zksfx0.wav";
    WriteFileBytes(file, BuildWave(1, 22050, 16, data));

    // The slide effect is cut off in its middle by the loss, with every click voice busy and a
    // file playing.
    ASSERT_TRUE(engine.Play(18, 0, 0, 22050));
    // Taken while the slide is the only voice, so it can be compared sample for sample with the
    // slide played after the reopening. It must come before the clicks and the file start, or they
    // would be mixed in.
    const auto slideStart = output->Pull(2000);
    EXPECT_GT(NonZeroFrames(slideStart), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(engine.Play(1, 0, 0, 22050));
    EXPECT_FALSE(engine.Play(1, 0, 0, 22050));
    ASSERT_TRUE(engine.PlayFile(file));
    ASSERT_TRUE(engine.IsFilePlaying());

    output->Unplug();
    EXPECT_TRUE(engine.IsOutputLost());
    EXPECT_FALSE(output->Running());
    // The slide, the five clicks and the file all had voices; the loss must free them at once,
    // because a mixer nobody pulls would never let them finish.
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
    EXPECT_FALSE(engine.IsFilePlaying());
    // Requests while no device is there play nothing and pile nothing up for later.
    EXPECT_FALSE(engine.Play(1, 0, 0, 22050));
    // The two requests answer differently without a device: an effect reports that it did not
    // play, while a file reports no failure.
    EXPECT_TRUE(engine.PlayFile(file));
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
    EXPECT_EQ(engine.GetCount(), 21);

    // Looking again while there is still no device changes nothing.
    const int startsBefore = output->starts;
    output->LookAgain();
    // One announcement leads to exactly one attempt to start, which fails here and leaves the
    // engine waiting for the next.
    EXPECT_EQ(output->starts, startsBefore + 1);
    EXPECT_TRUE(engine.IsOutputLost());

    output->PlugIn();
    EXPECT_FALSE(engine.IsOutputLost());
    ASSERT_TRUE(output->Running());
    // Every voice is free again, and the slide starts from its beginning.
    ASSERT_TRUE(engine.Play(18, 0, 0, 22050));
    // Equality shows both that the slide did not resume where it was cut, 2000 frames in, and that
    // nothing requested during the loss is sounding along with it.
    EXPECT_EQ(output->Pull(2000), slideStart);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(engine.Play(1, 0, 0, 22050)) << i;
    EXPECT_TRUE(engine.PlayFile(file));
    EXPECT_TRUE(engine.IsFilePlaying());
    EXPECT_GT(NonZeroFrames(output->Pull(4410)), 0);

    const QByteArray log = ReadFileBytes(app.LogFilePath());
    EXPECT_EQ(log.count("Sound output lost (the audio device was removed)"), 1) << log.constData();
    // The shorter text would also match a line with the second reason, so together with the count
    // above it shows that only the first of the two reports was logged.
    EXPECT_EQ(log.count("Sound output lost"), 1) << log.constData();
    EXPECT_EQ(log.count("Sound output reopened"), 1) << log.constData();
}

TEST(SoundEngine, TheDefaultDeviceIsUsedWhenThereIsOne) {
    CSoundEngine engine;
    // The expected result is taken from the machine, so the test holds both on a desktop with
    // sound and on a build host without it.
    const bool hasDevice = !QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(engine.Init(), hasDevice);
    EXPECT_EQ(engine.IsStarted(), hasDevice);
    EXPECT_EQ(engine.GetCount(), 21) << "listed with or without a device";
}

TEST(SoundEngine, AWaveFilePlaysAtItsOwnRateAndReplacesTheOnePlaying) {
    TestSandbox sandbox;
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));
    CAudioMixer& mixer = engine.Mixer();
    QByteArray data;
    for (int i = 0; i < 8000; ++i)
        data += QByteArray("\x10\x27", 2); // 10000
    // Both files hold the same 8000 samples and differ only in rate: one second at 8000, half a
    // second at 16000.
    const QString first = sandbox.Path() + "/~zksfx0.wav";
    WriteFileBytes(first, BuildWave(1, 8000, 16, data));
    const QString second = sandbox.Path() + "/~zksfx1.wav";
    WriteFileBytes(second, BuildWave(1, 16000, 16, data));

    QString error;
    ASSERT_TRUE(engine.PlayFile(first, &error)) << error.toStdString();
    EXPECT_TRUE(engine.IsFilePlaying());
    // Only half of the first file's second is rendered, so it is still playing when the second
    // file replaces it.
    auto out = Render(mixer, 22050);
    EXPECT_EQ(out[0], 10000);
    // A mono file goes to both sides at its full level.
    EXPECT_EQ(out[1], 10000);
    // The second file stops the first: only one of them sounds.
    ASSERT_TRUE(engine.PlayFile(second, &error));
    EXPECT_EQ(mixer.PlayingVoiceCount(), 1);
    out = Render(mixer, 44100);
    // 8000 samples at 16000 per second last 0.5 s, and 0.5 * 44100 = 22050 frames.
    EXPECT_EQ(SoundingFrames(out), 22050); // half a second at 16000 per second
    EXPECT_FALSE(engine.IsFilePlaying());
    // Effects and a file mix together.
    engine.PlayFile(first);
    engine.Play(1, 0, 0, 22050);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 2);
    engine.StopFile();
    EXPECT_FALSE(engine.IsFilePlaying());
    // StopFile ends the file's voice alone; the click goes on.
    EXPECT_EQ(mixer.PlayingVoiceCount(), 1);
}

TEST(SoundEngine, UnreadableFilesReportWhy) {
    TestSandbox sandbox;
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));
    const QString broken = sandbox.Path() + "/broken.wav";
    QByteArray bytes = BuildWave(2, 22050, 16, QByteArray(400, '\1'));
    bytes.truncate(100); // the data chunk claims more than is there
    WriteFileBytes(broken, bytes);
    QString error;
    EXPECT_FALSE(engine.PlayFile(broken, &error));
    EXPECT_EQ(error, WaveStatusText(WaveStatus::ChunkOverrun));
    EXPECT_FALSE(engine.PlayFile(sandbox.Path() + "/missing.mp3", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(engine.IsFilePlaying());
}

TEST(SoundEngine, CompressedFilesAreDecodedWhilePlaying) {
    TestSandbox sandbox;
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));

    // A float WAVE file: our reader passes it to the decoder; its samples come through.
    const QString wave = sandbox.Path() + "/~zksfx0.wav";
    WriteFileBytes(wave, FloatWave(11025, 0.25f));
    QString error;
    ASSERT_TRUE(engine.PlayFile(wave, &error)) << error.toStdString();
    // Rendering may run ahead of the decoder and wait in silence; every sample comes out once.
    auto out = RenderFile(engine);
    EXPECT_FALSE(engine.IsFilePlaying());
    // 11025 frames at 22050 per second become 22050 at the mixer's rate. Counting sounding frames
    // instead of the span keeps waits for the decoder out of the figure.
    EXPECT_NEAR(NonZeroFrames(out), 22050, 2);
    // Full scale is 32768, so 0.25 comes out as 8192.
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 8192, 2);

    // An MP3 file of 40 frames of 1152 samples at 44100 per second.
    const QString mp3 = sandbox.Path() + "/~zksfx1.mp3";
    WriteFileBytes(mp3, SilentMp3(40));
    ASSERT_TRUE(engine.PlayFile(mp3, &error)) << error.toStdString();
    EXPECT_TRUE(engine.IsFilePlaying());
    const int frames = int(RenderFile(engine).size() / 2);
    // It ends, and not before every decoded frame has been played.
    EXPECT_FALSE(engine.IsFilePlaying());
    // The decoded samples are silent, so only the running time can be checked: 40 * 1152 = 46080
    // frames. Blocks of 441 overshoot that, to 46305 at the least, hence no exact comparison.
    EXPECT_GE(frames, 40 * 1152);
}

TEST(SoundEngine, AFileTheDecodersRefuseIsLogged) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.WriteLog(QStringLiteral("start"), LogStart::NewLog);
    CSoundEngine engine;
    ASSERT_TRUE(engine.Init(Offline()));
    const QString junk = sandbox.Path() + "/~zksfx0.mp3";
    WriteFileBytes(junk, QByteArray(5000, 'j'));
    // PlayFile accepts the junk, since the decoders' refusal arrives only later as an event.
    // RenderFile must therefore run before the log is read.
    ASSERT_TRUE(engine.PlayFile(junk));
    RenderFile(engine);
    EXPECT_FALSE(engine.IsFilePlaying());
    EXPECT_TRUE(ReadFileBytes(app.LogFilePath()).contains("Sound Play Error: "));
}

TEST(AppSound, PlaySoundRoutesByNumberAndObeysTheSwitch) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.m_soundEngine.Init(Offline()));
    CAudioMixer& mixer = app.m_soundEngine.Mixer();
    EXPECT_EQ(app.GetSoundCount(), 21);

    // The switch must silence both ranges, the effects and the numbers from 100 up.
    app.m_soundOn = false;
    app.PlaySound(1, 0, 0, 22050);
    app.PlaySound(100, 0, 0, 22050);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);

    app.m_soundOn = true;
    for (int n : {0, -5, 22, 99, 100, 150})
        app.PlaySound(n, 0, 0, 22050);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0); // 100 and up: no activity document is active
    for (int i = 0; i < 6; ++i)
        app.PlaySound(1, 0, 0, 22050);
    // Six plays of effect 1 leave five sounding: it has 5 voices, and the sixth request is
    // dropped.
    EXPECT_EQ(mixer.PlayingVoiceCount(), 5);

    EXPECT_EQ(app.GetSoundName(0), QString());
    EXPECT_EQ(app.GetSoundName(1), GetText(813));
    EXPECT_EQ(app.GetSoundName(18), GetText(832));
    EXPECT_EQ(app.GetSoundName(21), GetText(813) + "2");
    EXPECT_EQ(app.GetSoundName(22), QString());
}
