// The class register's list for a busy school year: 500 pupils and 1000 result sets of every kind
// (1005 columns in layout 2), in a view shown at 1024 x 768. Rebuilding layout 2 (every column
// and every row made again, as a change of layout or a new set does) has to fit in 1 s, and
// refreshing one changed pupil's row (as the sign-in poll does) in 5 ms. Each figure is also given
// as a ratio to one copy of a 1024 x 768 frame measured in the same run.

#include "BenchSupport.h"
#include "ClassRecordFixture.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A small class for the tests' checks.
const int kPupils = MeasuredOrChecked(500, 20);
const int kSets = MeasuredOrChecked(1000, 20);
constexpr double kRebuildBudgetMs = 1000.0;
constexpr double kRowBudgetMs = 5.0;
double g_baselineNs = 0;

struct Register {
    CClass pupils;
    CInteractive session;
    QWidget window;
    CRegistrationView* view = nullptr;

    Register() {
        SetCurrentClass(&pupils);
        pupils.SetSession(&session);
        ClassRecordFixtureOptions options;
        options.pupils = kPupils;
        options.sets = kSets;
        MakeClassRecordFixture(pupils, session, options);
        window.resize(1024, 768);
        view = new CRegistrationView(&window);
        view->setGeometry(0, 0, 1024, 768);
        window.show();
        QApplication::processEvents();
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~Register() {
        delete view;
        session.RemoveAllResultSets();
        SetCurrentClass(nullptr);
    }
};

Register* g_register = nullptr;

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        CopyFrame(screen, frame);
}

// Layout 2 made again from layout 0, as the teacher's switch back to the details does.
void RebuildDetails(benchmark::State& state) {
    Register& r = *g_register;
    QElapsedTimer clock;
    qint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.view->Rebuild(RegisterLayout::ChipIcons);
        state.ResumeTiming();
        clock.start();
        r.view->Rebuild(RegisterLayout::NamesAndResults);
        QApplication::processEvents();
        total += clock.nsecsElapsed();
    }
    if (state.iterations() > 0 && g_baselineNs > 0)
        state.counters["x_frame_copy"] = double(total) / double(state.iterations()) / g_baselineNs;
    state.counters["rows"] = r.view->GetListCtrl()->GetItemCount();
    if (r.view->GetListCtrl()->GetItemCount() < kPupils)
        state.SkipWithError("the register does not list every pupil");
    state.counters["columns"] = r.view->GetListCtrl()->GetColumnCount();
}

// One pupil changed (a name typed on a handset): its row is filled again and shown.
void RefreshOneRow(benchmark::State& state) {
    Register& r = *g_register;
    r.view->Rebuild(RegisterLayout::NamesAndResults);
    CStudent* pupil = r.pupils.GetStudent(7);
    int round = 0;
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        pupil->SetForename(QStringLiteral("Renamed%1").arg(++round));
        r.view->RefreshRows(7);
        QApplication::processEvents();
    });
    state.counters["columns"] = r.view->GetListCtrl()->GetColumnCount();
}

void MeasureBaseline() {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildDetails)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrChecked(3, 1));
BENCHMARK(RefreshOneRow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const OffscreenSandbox sandbox;
    QApplication app(argc, argv);
    MeasureBaseline();
    Register shown;
    g_register = &shown;
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    g_register = nullptr;

    const double baselineMs = g_baselineNs / 1e6;
    std::printf("\nbaseline (one 1024 x 768 image copy): %.3f ms\n", baselineMs);
    for (const auto& [name, ms] : collector.ms) {
        const bool rebuild = name.rfind("Rebuild", 0) == 0;
        if (!rebuild && name.rfind("Refresh", 0) != 0)
            continue;
        const double budget = rebuild ? kRebuildBudgetMs : kRowBudgetMs;
        PrintAgainstFrameBaseline(name, ms, baselineMs, budget);
    }
    return 0;
}
