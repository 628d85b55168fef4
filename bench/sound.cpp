// What playing a sound costs: one play request, and mixing one second of eight voices, beside a
// plain sum of the same eight voices' samples into the output (no resampling, volume or pan).

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "app/SoundEngine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// A play request answers a click within a small part of a frame; mixing stays a small part of one
// core, so the sound never stalls the window or breaks up.
constexpr double kPlayBudgetMs = 0.1;
constexpr double kMixBudgetMs = 10;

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

// The least any mixer does: one second of the same eight voices' samples added into the output as
// they are, with saturation.
void Baseline_SumEightVoices(benchmark::State& state) {
    std::vector<int16_t> out(2 * 44100);
    std::vector<std::vector<int16_t>> voices;
    for (int v = 0; v < 8; ++v) {
        std::vector<int16_t>& samples = voices.emplace_back(out.size());
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((int(i) * 37 + v * 1000) % 20000 - 10000);
    }
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), int16_t(0));
        for (const std::vector<int16_t>& samples : voices)
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = int16_t(std::clamp(int(out[i]) + int(samples[i]), -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Baseline_SumEightVoices)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_SumEightVoices");
    const std::vector<double> play = collector.Times("BM_PlaySound");
    const std::vector<double> mix = collector.Times("BM_MixOneSecondOfEightVoices");
    if (base.empty() || play.empty() || mix.empty() || base[0] <= 0)
        return 0;
    std::printf("\nbaseline (one second of eight voices summed as they are): %.3f ms\n", base[0]);
    // Each iteration of the play benchmark makes five requests and five stops.
    const double request = play[0] / 5;
    std::printf("one play request: %.4f ms  %s %.1f ms\n", request,
                request < kPlayBudgetMs ? "within" : "OVER", kPlayBudgetMs);
    std::printf(
        "mixing one second of eight voices: %.3f ms (%.2f x baseline, %.2f %% of a core)  %s %.0f ms\n",
        mix[0], mix[0] / base[0], mix[0] / 10, mix[0] < kMixBudgetMs ? "within" : "OVER", kMixBudgetMs);
    return 0;
}
