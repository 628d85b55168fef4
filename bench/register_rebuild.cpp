// The class register's list for a busy school year: 500 pupils and 1000 result sets of every kind
// (1005 columns in layout 2), in a view shown at 1024 x 768. Rebuilding layout 2 (every column
// and every row made again, as a change of layout or a new set does) has to fit in 1 s, and
// refreshing one changed pupil's row (as the sign-in poll does) in 5 ms. Each figure is also given
// as a ratio to one copy of a 1024 x 768 frame measured in the same run.
// The list must show what the class holds: every pupil of the class by name in its row, a column
// for every set, and the changed pupil's new name after its row's refresh; a class of no pupil
// measures nothing. Under ZK_BENCH_HOLLOW_INPUT=no_pupils the class has no pupil, and the run must
// fail.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "ClassRecordFixture.h"
#include "tests/handsets/ProgramSession.h"
#include "tests/support/InstalledClass.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// A small class for the tests' checks.
const int kPupils = MeasuredOrChecked(500, 20);
const int kSets = MeasuredOrChecked(1000, 20);
constexpr double kRebuildBudgetMs = 1000.0;
constexpr double kRowBudgetMs = 5.0;
// The details layout's columns before the sets': name, forename, surname, code, handset address.
constexpr int kFixedColumns = 5;
double g_baselineNs = 0;

struct Register {
    CClass pupils;
    std::optional<CInstalledClass> installedClass;
    ProgramSession session;
    QWidget window;
    CRegistrationView* view = nullptr;

    Register() {
        installedClass.emplace(pupils);
        pupils.SetSession(&session);
        ClassRecordFixtureOptions options;
        options.pupils = HollowInput("no_pupils") ? 0 : kPupils;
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
        installedClass.reset();
    }
};

Register* g_register = nullptr;

// Why the list does not show the class as it stands (every pupil by name in the class's order,
// the fixed columns and one for each set), or empty.
std::string ListDiffersFromClass(const Register& r) {
    const CRegListCtrl* list = r.view->GetListCtrl();
    int pupils = 0;
    int listed = 0;
    for (int p = 0; p < r.pupils.GetStudentCount(); ++p) {
        const CStudent* pupil = r.pupils.GetStudent(p);
        if (pupil->m_empty)
            continue;
        ++pupils;
        listed += p < list->GetItemCount() && list->GetItemText(p, 1) == pupil->GetForename() &&
                          list->GetItemText(p, 2) == pupil->GetSurname()
                      ? 1
                      : 0;
    }
    if (pupils == 0)
        return "the class has no pupil";
    if (listed != pupils)
        return "the register lists " + std::to_string(listed) + " of the class's " + std::to_string(pupils) +
               " pupils";
    const int sets = r.session.GetResultSetCount();
    if (sets == 0 || list->GetColumnCount() != kFixedColumns + sets)
        return "the register has " + std::to_string(list->GetColumnCount()) + " columns for " +
               std::to_string(sets) + " sets";
    return {};
}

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
    state.counters["columns"] = r.view->GetListCtrl()->GetColumnCount();
    const std::string differs = ListDiffersFromClass(r);
    if (!differs.empty())
        state.SkipWithError(differs.c_str());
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
    const std::string differs = ListDiffersFromClass(r);
    if (!differs.empty())
        state.SkipWithError(differs.c_str());
    else if (r.view->GetListCtrl()->GetItemText(7, 1) != QStringLiteral("Renamed%1").arg(round))
        state.SkipWithError("the refreshed row does not show the pupil's new name");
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
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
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
