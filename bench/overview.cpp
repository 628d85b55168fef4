// The page overview of an activity of 30 pages of 40 x 40 tiles at 1920 x 1080: a warm redraw
// from the cached thumbnails has to fit in one frame at 60 Hz (16.7 ms), one step of a thumbnail
// drag in 2 ms; the cold rebuild renders every page's thumbnail again (reported per page).
// Each is also given as a ratio to a baseline measured in the same run: one copy of a full
// 1920 x 1080 frame, the least any redraw of the screen costs.

#include "BenchSupport.h"
#include "document/ZephkoraDoc.h"
#include "wall/Wall.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const CRect kScreen(0, 0, 1920, 1080);
const int kPages = MeasuredOrChecked(30, 2);
double g_baselineNs = 0;

std::unique_ptr<CWall> MakeWall(const QString& folder, int page) {
    auto wall = std::make_unique<CWall>(folder);
    wall->m_columns = 40;
    wall->m_rows = 40;
    wall->m_colour.SetRGB(BYTE(150 + page * 3), 255, 255);
    wall->SetGradient(14);
    wall->UpdateBackgroundShades();
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            tile* t = wall->AddTile(column, row, 1, 1);
            t->m_shape = BYTE(1 + (row + column) % 6);
            t->m_faceFill.SetRGB(200, 120 + column, 60 + row);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_faceText = QString::number(row * 40 + column + 1);
            t->UpdateShades();
        }
    }
    return wall;
}

std::unique_ptr<CZephkoraDoc> MakeActivity() {
    auto doc = std::make_unique<CZephkoraDoc>();
    doc->DeleteAllPages();
    for (int i = 0; i < kPages; ++i)
        doc->m_pages.push_back(MakeWall(doc->m_strTempFolder, i));
    doc->m_nPage = 0;
    doc->m_pWall = doc->m_pages.front().get();
    return doc;
}

QImage MakeScreen() {
    QImage screen(kScreen.Width(), kScreen.Height(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    return screen;
}

template <typename Body> void Timed(benchmark::State& state, Body body) {
    TimedAgainstFrameCopy(state, g_baselineNs, body);
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen = MakeScreen();
    const QImage frame = MakeScreen();
    Timed(state, [&] {
        CopyFrame(screen, frame);
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void WarmOverviewRedraw(benchmark::State& state) {
    auto doc = MakeActivity();
    QImage screen = MakeScreen();
    {
        QPainter dc(&screen);
        doc->DrawThumbnails(dc, kScreen, true);
    }
    if (doc->m_thumbRects.size() != kPages || Blank(screen)) {
        state.SkipWithError("the overview did not draw every page");
        return;
    }
    Timed(state, [&] {
        QPainter dc(&screen);
        doc->DrawThumbnails(dc, kScreen, false);
        dc.end();
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void OverviewDragStep(benchmark::State& state) {
    auto doc = MakeActivity();
    QImage screen = MakeScreen();
    {
        QPainter dc(&screen);
        doc->DrawThumbnails(dc, kScreen, true);
    }
    const CRect first = doc->m_thumbRects[0];
    const int x = (first.left + first.right) / 2;
    const int y = (first.top + first.bottom) / 2;
    doc->OverviewLButtonDown(x, y);
    int step = 0;
    Timed(state, [&] {
        // Back and forth across the page, as a hand drags.
        const int k = 20 + (step++ % 60) * 10;
        QPainter dc(&screen);
        doc->OverviewDrag(dc, x + k, y + k / 3);
        dc.end();
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void ColdOverviewRebuild(benchmark::State& state) {
    auto doc = MakeActivity();
    QImage screen = MakeScreen();
    QElapsedTimer clock;
    qint64 total = 0;
    Timed(state, [&] {
        clock.start();
        QPainter dc(&screen);
        doc->DrawThumbnails(dc, kScreen, true);
        dc.end();
        total += clock.nsecsElapsed();
        benchmark::DoNotOptimize(screen.constBits());
    });
    if (doc->m_thumbRects.size() != kPages)
        state.SkipWithError("the rebuild did not draw every page");
    if (state.iterations() > 0)
        state.counters["ms_per_page"] = double(total) / double(state.iterations()) / kPages / 1e6;
}

// The baseline once before the benchmarks, so every ratio has it.
void MeasureBaseline() {
    QImage screen = MakeScreen();
    const QImage frame = MakeScreen();
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmOverviewRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdOverviewRebuild)->Unit(benchmark::kMillisecond)->Apply(MinTimeOrOnce<2000>);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MeasureBaseline();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
