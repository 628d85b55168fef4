// Rendering walls at 1920 x 1080, each case beside a baseline measured in the same run:
// - ColdRender: the full 40 x 40 wall from cold caches (layout, font fitting, background and every
//   visible tile side rendered, measured and shaped text forgotten; resolved fonts and their
//   loaded glyphs stay, as in a running program), against a plain QPainter drawing of the
//   same 1,600 rounded tiles with their texts at one font size on one thread, timed before each
//   drawing. Argument: render threads (0 as many as the machine has, 1 one thread).
// - WarmRepaint: the same wall from warm caches (two buffer copies and one cached render copied
//   per tile), against the plain drawing and against one full-frame image copy.
// - TypicalPageCold: a page of 6 x 5 tiles with pictures and drawing layers from cold caches,
//   against the plain drawing timed before each drawing.
// Counters: ms (median time of one drawing), baseline_ms, ratio = ms / baseline_ms (copy_ratio:
// against the frame copy).
// Each case must show its page with its texts: the screen differs from the same page drawn once
// with no text on its tiles. Under ZK_BENCH_HOLLOW_INPUT the measured page's tiles have no text,
// and the run must fail.

#include "../tests/wall/test_big_walls.h"
#include "BenchSupport.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"
#include "wall/RenderThreads.h"
#include "wall/Wall.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const CRect kScreen(0, 0, 1920, 1080);

// The baseline: 1,600 rounded rectangles with their numbers at one font size, drawn once with
// QPainter on one thread.
void DrawPlainWall(QImage& image) {
    static const QFont font = MakePixelFont(QStringLiteral("Tahoma"), 14);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    g.setFont(font);
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            const QRectF cell(1920.0 * column / 40, 1080.0 * row / 40, 1920.0 / 40, 1080.0 / 40);
            const QRectF box = cell.adjusted(1, 1, -1, -1);
            g.setPen(QPen(QColor(60, 0, 0), 1));
            g.setBrush(QColor(200, 120 + column, 60 + row));
            g.drawRoundedRect(box, 6, 6);
            g.setPen(Qt::black);
            g.drawText(box, Qt::AlignCenter, QString::number(row * 40 + column + 1));
        }
    }
}

double PlainWallMs() {
    QImage image = MakeDrawingImage(1920, 1080);
    return MedianMs([&] { DrawPlainWall(image); }, 9);
}

// One full-frame image copy, as the view copies the wall buffer to the screen.
double FrameCopyMs() {
    const QImage source = MakeDrawingImage(1920, 1080);
    QImage target = MakeDrawingImage(1920, 1080);
    return MedianMs(
        [&] {
            QPainter s(&target);
            s.setCompositionMode(QPainter::CompositionMode_Source);
            s.drawImage(0, 0, source);
        },
        51);
}

// The document's page drawing: lay out and fit when stale (the buffers and background made
// meanwhile), tiles, copy to the screen.
void DrawPage(CWall& wall, QImage& screen) {
    if (wall.m_buffersStale) {
        wall.LayoutTiles(kScreen);
        wall.ScaleTileFonts(kScreen, [&] {
            wall.CreateBuffers(kScreen, 1.0, kScreen);
            wall.RenderToDC(kScreen, 0);
        });
    }
    {
        QPainter g(&wall.m_wallBuffer);
        wall.BlitBuffer(g, kScreen);
        wall.DrawTiles(g, kScreen, DrawMode::Plain);
    }
    QPainter s(&screen);
    s.setCompositionMode(QPainter::CompositionMode_Source);
    s.drawImage(0, 0, wall.m_wallBuffer);
}

// What a drawn page leaves on the screen: laid out, and more than one colour (a page that never
// reached the drawing leaves the blank screen it started with).
bool ShowsThePage(const CWall& wall, const QImage& screen) {
    if (wall.m_buffersStale || wall.m_tiles.empty())
        return false;
    const QRgb first = screen.pixel(0, 0);
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4)
            if (screen.pixel(x, y) != first)
                return true;
    return false;
}

void StripTexts(CWall& wall) {
    for (tile* t : wall.m_tiles) {
        t->m_faceText.clear();
        t->m_markedText.clear();
    }
}

// The page to measure: as made, or without its texts under ZK_BENCH_HOLLOW_INPUT.
std::unique_ptr<CWall> AsMeasured(std::unique_ptr<CWall> wall) {
    if (HollowInput())
        StripTexts(*wall);
    return wall;
}

// The screen of twin, a page made as the measured one, drawn without its texts.
QImage DrawnWithoutTexts(std::unique_ptr<CWall> twin) {
    StripTexts(*twin);
    QImage bare = MakeDrawingImage(1920, 1080);
    DrawPage(*twin, bare);
    return bare;
}

// The full wall without its texts, drawn once for the cases that draw the full wall.
const QImage& FullWallWithoutTexts() {
    static const QImage bare = DrawnWithoutTexts(MakeFullWall(QStringLiteral("Tahoma")));
    return bare;
}

void ReportAgainst(benchmark::State& state, const std::vector<double>& times, double baseline,
                   const char* ratioName = "ratio") {
    const double ms = Median(times);
    state.counters["ms"] = ms;
    state.counters["baseline_ms"] = baseline;
    state.counters[ratioName] = baseline > 0 ? ms / baseline : 0;
}

// The plain drawing, timed right before each drawing it is the baseline of: the two then meet the
// machine in the same state, where a baseline timed once before the case can find it faster or
// slower than the case does on a shared machine.
class InterleavedBaseline {
public:
    InterleavedBaseline() : m_image(MakeDrawingImage(1920, 1080)) {
        DrawPlainWall(m_image); // its glyphs found once, as the case's fonts are
    }
    void TimeOnce(benchmark::State& state) {
        state.PauseTiming();
        m_times.push_back(TimeMs([&] { DrawPlainWall(m_image); }));
        state.ResumeTiming();
    }
    double Median() const { return ::Median(m_times); }

private:
    QImage m_image;
    std::vector<double> m_times;
};

// From cold: every tile render and both buffers stale, and no text measured before.
void ColdRender(benchmark::State& state) {
    RenderThreads::SetCount(int(state.range(0)));
    InterleavedBaseline baseline;
    auto wall = AsMeasured(MakeFullWall(QStringLiteral("Tahoma")));
    QImage screen = MakeDrawingImage(1920, 1080);
    DrawPage(*wall, screen); // fonts found and worker threads started once, as in a running program
    std::vector<double> times;
    for (auto _ : state) {
        baseline.TimeOnce(state);
        times.push_back(TimeMs([&] {
            wall->ReleaseBuffers();
            ClearTextMeasureCache();
            DrawPage(*wall, screen);
        }));
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!ShowsThePage(*wall, screen))
        state.SkipWithError("the page was not drawn");
    else if (screen == FullWallWithoutTexts())
        state.SkipWithError("the page's texts were not drawn");
    ReportAgainst(state, times, baseline.Median());
    RenderThreads::SetCount(0);
}

void WarmRepaint(benchmark::State& state) {
    const double baseline = PlainWallMs();
    const double copy = FrameCopyMs();
    auto wall = AsMeasured(MakeFullWall(QStringLiteral("Tahoma")));
    QImage screen = MakeDrawingImage(1920, 1080);
    DrawPage(*wall, screen);
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(TimeMs([&] { DrawPage(*wall, screen); }));
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!ShowsThePage(*wall, screen))
        state.SkipWithError("the page was not drawn");
    else if (screen == FullWallWithoutTexts())
        state.SkipWithError("the page's texts were not drawn");
    ReportAgainst(state, times, baseline);
    state.counters["copy_ms"] = copy;
    state.counters["copy_ratio"] = copy > 0 ? Median(times) / copy : 0;
}

void TypicalPageCold(benchmark::State& state) {
    InterleavedBaseline baseline;
    QTemporaryDir folder;
    const QString path = folder.path() + "/bands.png";
    MakeTestPicture().save(path);
    auto wall = AsMeasured(MakeTypicalPage(QStringLiteral("Tahoma"), path));
    QImage screen = MakeDrawingImage(1920, 1080);
    DrawPage(*wall, screen);
    std::vector<double> times;
    for (auto _ : state) {
        baseline.TimeOnce(state);
        times.push_back(TimeMs([&] {
            wall->ReleaseBuffers();
            ClearTextMeasureCache();
            DrawPage(*wall, screen);
        }));
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!ShowsThePage(*wall, screen))
        state.SkipWithError("the page was not drawn");
    else if (screen == DrawnWithoutTexts(MakeTypicalPage(QStringLiteral("Tahoma"), path)))
        state.SkipWithError("the page's texts were not drawn");
    ReportAgainst(state, times, baseline.Median());
}

} // namespace

BENCHMARK(ColdRender)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->Apply(MinTimeOrOnce<1000>);
BENCHMARK(WarmRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(TypicalPageCold)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
