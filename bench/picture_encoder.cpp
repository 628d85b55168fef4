// What a picture tile costs the joypad game before it goes to the colour handsets: a 1600 x 1200
// photograph encoded for at most 48 x 36 pixels in at most 26 broadcast packets (depth trials,
// size search, palette and runs), beside a plain smooth scaling of the same photograph.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "handsets/PictureEncoder.h"
#include "wall/Image.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1200;
constexpr double kBudgetMs = 50;

// A landscape with the detail of a photograph: a graded sky with a sun, rolling hills of grass with
// light and shade, a lake, and sensor noise over everything, so that thousands of distinct colours
// reach the encoder.
QImage Photograph() {
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    uint32_t noise = 12345;
    for (int y = 0; y < kPhotoHeight; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) % 17) - 8;
            const double hills = 620 + 90 * std::sin(x / 170.0) + 40 * std::sin(x / 53.0 + 1.0);
            double r, g, b;
            const double sun = std::hypot(x - 1200.0, y - 260.0);
            if (sun < 110) {
                r = 255, g = 230, b = 120;
            } else if (y < hills) {
                const double t = y / hills;
                r = 70 + 120 * t, g = 130 + 90 * t, b = 235 - 20 * t;
                const double glow = std::max(0.0, 1 - sun / 500);
                r += 60 * glow, g += 40 * glow;
            } else if (y > 980 && x > 300 && x < 1100 + 80 * std::sin(y / 40.0)) {
                const double ripple = 15 * std::sin(x / 9.0 + y / 5.0);
                r = 40 + ripple, g = 90 + ripple, b = 160 + ripple;
            } else {
                const double shade = 0.6 + 0.4 * std::sin(x / 31.0) * std::cos(y / 23.0);
                r = 50 + 60 * shade, g = 110 + 90 * shade, b = 30 + 30 * shade;
            }
            const auto clamp = [](double v) { return std::clamp(int(v), 0, 255); };
            row[x] = qRgb(clamp(r + grain), clamp(g + grain), clamp(b + grain));
        }
    }
    return image;
}

CwImage* g_tile = nullptr;

void EncodeForJoypad(benchmark::State& state) {
    int packets = 0, width = 0, height = 0, depth = 0;
    for (auto _ : state) {
        HandsetImageEncoder encoder;
        if (!encoder.EncodeWithinBudget(*g_tile, 48, 36, 26)) {
            state.SkipWithError("no picture within the budget");
            return;
        }
        packets = encoder.GetPacketCount();
        width = encoder.GetWidth();
        height = encoder.GetHeight();
        depth = encoder.GetDepth();
        benchmark::DoNotOptimize(encoder.GetPixelBytes().data());
    }
    state.counters["packets"] = packets;
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["depth"] = depth;
}

void Baseline_SmoothScale(benchmark::State& state) {
    for (auto _ : state) {
        QImage small = g_tile->GetBitmap()->scaled(48, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(small.constBits());
    }
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    CwImage tile;
    tile.SetBitmap(Photograph());
    tile.SetAspectMode(CwImage::AspectFit);
    g_tile = &tile;

    benchmark::RegisterBenchmark("Baseline_SmoothScale", Baseline_SmoothScale)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EncodeForJoypad", EncodeForJoypad)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_SmoothScale");
    const std::vector<double> encode = collector.Times("EncodeForJoypad");
    if (base.empty() || encode.empty() || base[0] <= 0)
        return 0;
    std::printf("\nbaseline (QImage::scaled, smooth, %d x %d to 48 x 36): %.3f ms\n", kPhotoWidth,
                kPhotoHeight, base[0]);
    std::printf("picture for the handsets (48 x 36, 26 packets): %.3f ms (%.2f x baseline)  %s\n", encode[0],
                encode[0] / base[0], encode[0] < kBudgetMs ? "within 50 ms" : "OVER 50 ms");
    return 0;
}
