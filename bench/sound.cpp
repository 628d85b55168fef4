// What playing a sound costs: one play request, and mixing one second of eight voices.

#include "BenchEnvironment.h"
#include "app/SoundEngine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::shared_ptr<CPcmClip> Tone(int channels, int seconds) {
    auto clip = std::make_shared<CPcmClip>();
    clip->channels = channels;
    clip->sampleRate = 22050;
    for (int i = 0; i < 22050 * seconds * channels; ++i)
        clip->samples.push_back(int16_t((i * 37) % 20000 - 10000));
    return clip;
}

// Play requests on the click: the five voices fill up one by one (each request walks the busy
// ones first), then a stop per voice makes room again. Time per iteration covers five plays and
// five stops.
void BM_PlaySound(benchmark::State& state) {
    CSoundEngine engine;
    engine.Init(std::make_unique<COfflineAudioOutput>());
    const CSound& click = *engine.m_sounds[0];
    int played = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i)
            played += engine.Play(1, -600, 1200, 22050) ? 1 : 0;
        for (int i = 0; i < 5; ++i)
            engine.Mixer().Stop(click.m_voices[i]);
    }
    state.SetItemsProcessed(state.iterations() * 5);
    if (played != state.iterations() * 5)
        state.SkipWithError("a play request found no voice");
}
BENCHMARK(BM_PlaySound);

// One second of 44100 Hz output from eight voices resampled from 22050 Hz, half of them stereo.
void BM_MixOneSecondOfEightVoices(benchmark::State& state) {
    CAudioMixer mixer(44100);
    std::vector<int> voices;
    for (int i = 0; i < 8; ++i) {
        const int v = mixer.CreateVoice(Tone(i % 2 ? 2 : 1, 4));
        mixer.SetVolume(v, -300 * i);
        mixer.SetPan(v, i * 1000 - 4000);
        mixer.SetFrequency(v, DWORD(22050 + i * 1000));
        voices.push_back(v);
    }
    std::vector<int16_t> out(2 * 44100);
    for (auto _ : state) {
        for (int v : voices)
            mixer.Play(v);
        mixer.Render(out.data(), 44100);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        for (int v : voices)
            mixer.Stop(v);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 44100);
    if (std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }))
        state.SkipWithError("the voices were not mixed into the output");
}
BENCHMARK(BM_MixOneSecondOfEightVoices)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
