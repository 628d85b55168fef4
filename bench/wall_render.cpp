// Rendering walls at 1920 x 1080, each case beside a baseline measured in the same run:
// - ColdRender: the full 40 x 40 wall from cold caches (layout, font fitting, background and every
//   visible tile side rendered, measured and shaped text forgotten; resolved fonts, their
//   loaded glyphs and the tile shapes' masks stay, as in a running program), against a plain
//   QPainter drawing of the same 1,600 rounded tiles with their texts at one font size on one
//   thread. Argument: render threads (0 as many as the machine has, 1 one thread, 2 as on a
//   two-core laptop).
// - WarmRepaint: the same wall from warm caches (the page's buffer copied to the screen), against the
//   plain drawing and against a full-frame image copy timed right before each repaint (copy_ratio,
//   the figure judged).
// - TypicalPageCold: a page of 6 x 5 tiles with pictures and drawing layers from cold caches; its
//   pictures must have been read.
// Every drawing is timed right after a plain drawing of its own, so that a slow moment of the
// machine meets both. Counters: ms and baseline_ms (the medians of ours and of the plain drawing),
// ratio (the median of the runs' own ratios) with ratio_low and ratio_high (their 10th and 90th
// percentiles: the spread), copy_ratio (against the frame copy). After the table each figure is
// printed against its goal.
// Each case must show its page with its texts: the screen differs from the same page drawn once
// with no text on its tiles; and the typical page must show its pictures, read from their file.
// Each check has its own hollow input (ZK_BENCH_HOLLOW_INPUT): "no_texts" measures pages whose
// tiles have no text, "no_pictures" a typical page whose picture file is missing; each must fail
// the run by its check. A machine without fonts stops the run before it measures anything.

#include "../tests/wall/test_big_walls.h"
#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"
#include "wall/RenderThreads.h"
#include "wall/Wall.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const CRect kScreen(0, 0, 1920, 1080);

// Each case's figures, for the goals printed after the table.
struct Figure {
    double ratio = 0;
    double low = 0;
    double high = 0;
    double ms = 0;
    int runs = 0;
};
std::map<std::string, Figure>& Figures() {
    static std::map<std::string, Figure> figures;
    return figures;
}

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

// The document's page drawing: lay out and fit when stale (the buffers and background made
// meanwhile), tiles, copy to the screen.
void DrawPage(CWall& wall, QImage& screen) {
    if (wall.m_buffersStale) {
        wall.LayoutTiles(kScreen);
        wall.ScaleTileFonts(kScreen, [&] {
            // A page of a lesson with no game shown, in the normal window.
            wall.CreateBuffers(kScreen, CWallDrawContext::Plain(), 1.0, kScreen);
            wall.RenderToDC(kScreen, CWallDrawContext::Plain());
        });
    }
    wall.PaintWallLayer(kScreen, DrawMode::Plain);
    QPainter s(&screen);
    s.setCompositionMode(QPainter::CompositionMode_Source);
    s.drawImage(0, 0, wall.m_wallBuffer);
}

// What a drawn page leaves on the screen: laid out, and more than one colour (a page that never
// reached the drawing leaves the blank screen it started with).
bool ShowsThePage(const CWall& wall, const QImage& screen) {
    if (wall.m_buffersStale || wall.Tiles().empty())
        return false;
    const QRgb first = screen.pixel(0, 0);
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4)
            if (screen.pixel(x, y) != first)
                return true;
    return false;
}

// Whether the page's tiles with pictures show them, read from their files: a page whose pictures
// could not be read draws faster than a teacher's.
bool ShowsItsPictures(CWall& wall) {
    bool any = false;
    for (tile* t : wall.Tiles()) {
        CwImage* picture = t->GetFaceImage();
        if (picture->GetFileName().isEmpty())
            continue;
        if (!picture->IsLoaded())
            return false;
        any = true;
    }
    return any;
}

void StripTexts(CWall& wall) {
    for (tile* t : wall.Tiles()) {
        t->m_faceText.clear();
        t->m_markedText.clear();
    }
}

// The page to measure: as made, or without its texts under the hollow input "no_texts".
std::unique_ptr<CWall> AsMeasured(std::unique_ptr<CWall> wall) {
    if (HollowInput("no_texts"))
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

// The plain drawing, timed right before each drawing it is the baseline of: the two then meet the
// machine in the same state, where a baseline timed once before the case can find it faster or
// slower than the case does on a shared machine. Each drawing's ratio is to its own baseline run;
// the figure is the median of those ratios, with their spread.
class InterleavedBaseline {
public:
    InterleavedBaseline() : m_image(MakeDrawingImage(1920, 1080)) {
        DrawPlainWall(m_image); // its glyphs found once, as the case's fonts are
    }
    // Times the plain drawing (outside the case's timing), then the case's drawing; name is the
    // benchmark's, for a slowdown planted in it (ZK_BENCH_SLOWER).
    // before runs between the two, untimed by the case: a baseline of its own, timed right before it.
    template <typename Draw, typename Before = void (*)()>
    void TimePair(
        benchmark::State& state, const char* name, Draw draw, Before before = [] {}) {
        state.PauseTiming();
        m_plain.push_back(TimeMs([&] { DrawPlainWall(m_image); }));
        before();
        state.ResumeTiming();
        m_ours.push_back(TimeMs([&] {
            const SectionStart start = StartSection();
            draw();
            PlantSlowdown(name, start);
        }));
    }
    void Report(benchmark::State& state, const std::string& name) const {
        std::vector<double> ratios;
        for (size_t i = 0; i < m_ours.size(); ++i)
            if (m_plain[i] > 0)
                ratios.push_back(m_ours[i] / m_plain[i]);
        std::sort(ratios.begin(), ratios.end());
        state.counters["ms"] = Median(m_ours);
        state.counters["baseline_ms"] = Median(m_plain);
        state.counters["ratio"] = Median(ratios);
        if (!ratios.empty()) {
            state.counters["ratio_low"] = ratios[ratios.size() / 10];
            state.counters["ratio_high"] = ratios[ratios.size() - 1 - ratios.size() / 10];
        }
        Figures()[name] = {Median(ratios), ratios.empty() ? 0 : ratios[ratios.size() / 10],
                           ratios.empty() ? 0 : ratios[ratios.size() - 1 - ratios.size() / 10],
                           Median(m_ours), int(ratios.size())};
    }
    const std::vector<double>& Ours() const { return m_ours; }

private:
    QImage m_image;
    std::vector<double> m_plain;
    std::vector<double> m_ours;
};

// From cold: every tile render and both buffers stale, and no text measured before.
void ColdRender(benchmark::State& state) {
    RenderThreads::SetCount(int(state.range(0)));
    InterleavedBaseline pairs;
    auto wall = AsMeasured(MakeFullWall(QStringLiteral("Tahoma")));
    QImage screen = MakeDrawingImage(1920, 1080);
    DrawPage(*wall, screen); // fonts found and worker threads started once, as in a running program
    for (auto _ : state) {
        pairs.TimePair(state, "ColdRender", [&] {
            wall->ReleaseBuffers();
            ClearTextMeasureCache();
            DrawPage(*wall, screen);
        });
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!ShowsThePage(*wall, screen))
        state.SkipWithError("the page was not drawn");
    else if (screen == FullWallWithoutTexts())
        state.SkipWithError("the page's texts were not drawn");
    pairs.Report(state, "ColdRender/threads:" + std::to_string(state.range(0)));
    RenderThreads::SetCount(0);
}

// A warm repaint copies the page's buffers to the screen: its judged figure (bench/ratio_goals.sh)
// is to a frame copy timed right before each repaint (copy_ratio, the mean of the fastest fifth of
// the repaints over that of the copies), which waits on memory as the repaint does. Its ratio to
// the plain drawing (ratio, shown), a drawing fifty times as long that moves with the processor's
// load instead, read 0.018 to 0.045 in four runs of one build, quiet and on two busy processors:
// a repaint twice as slow stayed under a line above the quiet figures.
void WarmRepaint(benchmark::State& state) {
    InterleavedBaseline pairs;
    auto wall = AsMeasured(MakeFullWall(QStringLiteral("Tahoma")));
    QImage screen = MakeDrawingImage(1920, 1080);
    DrawPage(*wall, screen);
    const QImage source = MakeDrawingImage(1920, 1080);
    QImage target = MakeDrawingImage(1920, 1080);
    std::vector<double> copies;
    for (auto _ : state) {
        pairs.TimePair(
            state, "WarmRepaint", [&] { DrawPage(*wall, screen); },
            [&] {
                copies.push_back(TimeMs([&] {
                    QPainter s(&target);
                    s.setCompositionMode(QPainter::CompositionMode_Source);
                    s.drawImage(0, 0, source);
                }));
            });
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!ShowsThePage(*wall, screen))
        state.SkipWithError("the page was not drawn");
    else if (screen == FullWallWithoutTexts())
        state.SkipWithError("the page's texts were not drawn");
    pairs.Report(state, "WarmRepaint");
    const double copy = FastestFifth(copies);
    state.counters["copy_ms"] = copy;
    state.counters["copy_ratio"] = copy > 0 ? FastestFifth(pairs.Ours()) / copy : 0;
}

void TypicalPageCold(benchmark::State& state) {
    InterleavedBaseline pairs;
    const BenchFolder folder;
    const QString path = folder.path() + "/bands.png";
    if (!HollowInput("no_pictures") && !MakeTestPicture().save(path))
        BenchEnvironment::Fail(QStringLiteral("cannot write the picture %1").arg(path));
    auto wall = AsMeasured(MakeTypicalPage(QStringLiteral("Tahoma"), path));
    QImage screen = MakeDrawingImage(1920, 1080);
    DrawPage(*wall, screen);
    for (auto _ : state) {
        pairs.TimePair(state, "TypicalPageCold", [&] {
            wall->ReleaseBuffers();
            ClearTextMeasureCache();
            DrawPage(*wall, screen);
        });
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!ShowsThePage(*wall, screen))
        state.SkipWithError("the page was not drawn");
    else if (!ShowsItsPictures(*wall))
        state.SkipWithError("the page's pictures were not read");
    else if (screen == DrawnWithoutTexts(MakeTypicalPage(QStringLiteral("Tahoma"), path)))
        state.SkipWithError("the page's texts were not drawn");
    pairs.Report(state, "TypicalPageCold");
}

// Each case's figures against its goal, after the table.
void PrintGoals() {
    struct Goal {
        const char* run;
        const char* what;
        double ratio;
        double ms;
    };
    const Goal goals[] = {
        {"ColdRender/threads:0", "the cold full wall on every core", 1.0, 0},
        {"ColdRender/threads:1", "the cold full wall on one thread", 2.0, 0},
        {"ColdRender/threads:2", "the cold full wall on two threads (a two-core laptop: two frames)", 0,
         33.3},
        {"TypicalPageCold", "the typical page cold", 0.33, 0},
        {"WarmRepaint", "the warm repaint of the full wall", 0.13, 0},
    };
    std::printf(
        "Ratios: the median of the ratios of interleaved runs (ours / the plain drawing just before);\n"
        "spread: the 10th to the 90th percentile of those ratios.\n");
    for (const Goal& g : goals) {
        for (const auto& [name, f] : Figures()) {
            if (name.rfind(g.run, 0) != 0)
                continue;
            const bool met = g.ms > 0 ? f.ms <= g.ms : f.ratio <= g.ratio;
            if (g.ms > 0)
                std::printf("%-68s %7.2f ms (goal %.1f ms: %s), %.2f x [%.2f-%.2f], %d runs\n", g.what, f.ms,
                            g.ms, met ? "met" : "NOT MET", f.ratio, f.low, f.high, f.runs);
            else
                std::printf("%-68s %.2f x [%.2f-%.2f] (goal %.2f x: %s), %.2f ms, %d runs\n", g.what, f.ratio,
                            f.low, f.high, g.ratio, met ? "met" : "NOT MET", f.ms, f.runs);
        }
    }
}

} // namespace

// A drawing and the plain one before it are timed together as many times each run: a minimum time
// of the drawings alone (the plain ones' time paused) made Google Benchmark's guess of the count
// run 100 cold walls in one run and 382 in the next, and 1,200 to 1,800 warm repaints, each with
// its plain drawing of 16 to 50 ms, a minute of the tests' ratio step.
BENCHMARK(ColdRender)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(100, 1));
BENCHMARK(WarmRepaint)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrChecked(300, 1));
BENCHMARK(TypicalPageCold)->Unit(benchmark::kMillisecond)->Apply(MinTimeOrOnce<1000>);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!ChecksOnly())
        PrintGoals();
    return 0;
}
