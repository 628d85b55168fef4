// The timed sequences of a full 40 x 40 page at 1920 x 1080: one shuffle step (a swap and the two
// tiles repainted), one row of a sweep (40 tiles changed, each with its animation made), and each
// frame of the animations a sweep row or a peek starts (every running animation stepped onto the
// screen, as the view's animation timer does). A sweep row is measured with warm tile renders and
// with the side its tiles turn to not yet rendered, as on the first sweep over a page. Each has to fit well
// inside one tick of the animation timer (10 ms): the target is 5 ms. The machine's speed is given by a
// baseline measured in the same run, one copy of a full-screen image, and every result is printed as a ratio
// to it.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "document/ZephkoraDoc.h"
#include "platform/Random.h"
#include "tests/support/TestDocHosts.h"
#include "wall/Animation.h"
#include "wall/Wall.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const CRect kScreen(0, 0, 1920, 1080);
constexpr double kBudgetMs = 5.0;

void FillWall(CWall& wall) {
    wall.m_columns = 40;
    wall.m_rows = 40;
    wall.m_colour.SetRGB(255, 255, 255);
    wall.SetGradient(14);
    wall.UpdateBackgroundShades();
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            tile* t = wall.AddTile(column, row, 1, 1);
            t->m_shape = BYTE(1 + (row + column) % 6);
            t->m_faceFill.SetRGB(200, 120 + column, 60 + row);
            t->m_markedFill.SetRGB(60, 200, 120);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_faceText = QString::number(row * 40 + column + 1);
            t->UpdateShades();
        }
    }
}

// A document with a laid-out full page, drawn once onto the screen image.
struct Page {
    TestDocHosts hosts;
    CZephkoraDoc doc{hosts};
    QImage screen{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    Page() {
        FillWall(*doc.m_pWall);
        QPainter dc(&screen);
        doc.DrawPage(dc, kScreen, CWallDrawContext::Plain());
    }
    // One tick of the animation timer: every running animation stepped onto the screen.
    void StepAnimations(QPainter& dc) {
        auto& anims = doc.m_anims;
        for (size_t i = 0; i < anims.size();) {
            if (anims[i]->Step(dc))
                anims.erase(anims.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
    }
    // Starts a mark (or unmark) sweep on one row and runs the tick that changes it.
    void SweepRow(QPainter& dc, int row) {
        tile* first = doc.m_pWall->GetTileAt(0, row);
        if (first && first->m_marked)
            doc.m_nUnmarkRow = row;
        else
            doc.m_nMarkRow = row;
        doc.StepSequences(dc);
        if (doc.m_nMarkRow == row || doc.m_nUnmarkRow == row)
            doc.StepSequences(dc); // the sweep waits a tick before each row
        doc.m_nMarkRow = doc.m_nUnmarkRow = -1;
    }
};

void Baseline_FullFrameCopy(benchmark::State& state) {
    QImage source(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::darkCyan);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, source);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void ShuffleStep(benchmark::State& state) {
    Page page;
    CrtSrand(1);
    QPainter dc(&page.screen);
    for (auto _ : state) {
        page.doc.m_nSwapsLeft = 1000;
        page.doc.StepSequences(dc);
        benchmark::DoNotOptimize(page.screen.constBits());
    }
    if (page.doc.m_nSwapsLeft == 1000)
        state.SkipWithError("the shuffle made no swap");
    page.doc.m_nSwapsLeft = 0;
}

void SweepRow(benchmark::State& state) {
    Page page;
    QPainter dc(&page.screen);
    int row = 0;
    bool wasMarked = page.doc.m_pWall->GetTileAt(0, row)->m_marked;
    for (auto _ : state) {
        page.SweepRow(dc, row);
        state.PauseTiming();
        if (page.doc.m_pWall->GetTileAt(0, row)->m_marked == wasMarked)
            state.SkipWithError("the sweep did not turn its row");
        wasMarked = page.doc.m_pWall->GetTileAt(0, (row + 1) % 40)->m_marked;
        page.doc.m_anims.clear();
        row = (row + 1) % 40;
        state.ResumeTiming();
    }
}

// The first sweep over a page renders the side each tile turns to afresh.
void SweepRowColdTiles(benchmark::State& state) {
    Page page;
    QPainter dc(&page.screen);
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int column = 0; column < 40; ++column) {
            // The side the sweep turns to has not been drawn yet.
            tile* t = page.doc.m_pWall->GetTileAt(column, row);
            (t->m_marked ? t->m_faceCacheValid : t->m_markedCacheValid) = 0;
        }
        state.ResumeTiming();
        page.SweepRow(dc, row);
        state.PauseTiming();
        page.doc.m_anims.clear();
        row = (row + 1) % 40;
        state.ResumeTiming();
    }
}

void SweepRowAnimationFrame(benchmark::State& state) {
    Page page;
    QPainter dc(&page.screen);
    int row = 0;
    for (auto _ : state) {
        if (page.doc.m_anims.empty()) {
            state.PauseTiming();
            page.SweepRow(dc, row);
            row = (row + 1) % 40;
            state.ResumeTiming();
        }
        page.StepAnimations(dc);
        benchmark::DoNotOptimize(page.screen.constBits());
    }
}

void PeekAnimationFrame(benchmark::State& state) {
    Page page;
    QPainter dc(&page.screen);
    int index = 0;
    for (auto _ : state) {
        if (page.doc.m_anims.empty()) {
            state.PauseTiming();
            // The peek run lets one tile peek at a time.
            page.doc.m_nPeekIndex = index;
            page.doc.m_nPeekTicks = 10;
            page.doc.StepSequences(dc);
            page.doc.m_nPeekIndex = -1;
            index = (index + 1) % 1600;
            state.ResumeTiming();
        }
        page.StepAnimations(dc);
        benchmark::DoNotOptimize(page.screen.constBits());
    }
}

} // namespace

BENCHMARK(Baseline_FullFrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(ShuffleStep)->Unit(benchmark::kMillisecond);
BENCHMARK(SweepRow)->Unit(benchmark::kMillisecond);
BENCHMARK(SweepRowColdTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(SweepRowAnimationFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(PeekAnimationFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto base = collector.ms.find("Baseline_FullFrameCopy");
    if (base == collector.ms.end() || base->second <= 0)
        return 0;
    std::printf("\nbaseline (one 1920 x 1080 image copy): %.3f ms\n", base->second);
    for (const auto& [name, ms] : collector.ms) {
        if (name == base->first)
            continue;
        std::printf("%-26s %8.3f ms  %6.2f x baseline  %s\n", name.c_str(), ms, ms / base->second,
                    ms < kBudgetMs ? "within 5 ms" : "OVER 5 ms");
    }
    return 0;
}
