// Filling the analysis table of a quiz, for a class of 40 pupils and a quiz of 20 questions of
// four options, in each layout (by question, by pupil, the whole class), in a list shown at
// 1024 x 768. Two cases per layout: laid out afresh (every column removed and inserted again, the
// rows filled and the view's rows laid out, as on a change of set or grouping) and refilled over the rows
// already there (as on every refresh). Each has to fit in 10 ms (half an animation step of 20 ms); each
// figure is also given as a ratio to one copy of a 1024 x 768 frame measured in the same run.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "ClassRecordFixture.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"
#include "session/Interactive.h"
#include "tests/support/ListedSet.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kPupils = 40;
constexpr int kQuestions = 20;
constexpr int kOptions = 4;
constexpr double kBudgetMs = 10.0;
double g_baselineNs = 0;

struct Table {
    CClass pupils;
    CInteractive session{pupils};
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    QWidget window;
    CAnalysisListCtrl list;

    Table() {
        NameQuizClass(pupils, kPupils, true);
        FillAnsweredQuiz(quiz, kQuestions, kOptions, kPupils);
        quiz.SetPupilCount(kPupils);
        quiz.ComputeStatistics();
        window.resize(1024, 768);
        list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                    CRect(0, 0, 1024, 768), &window, 101);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        window.show();
        QApplication::processEvents();
    }

    void Layout(AnalysisGrouping grouping) {
        list.GetAnalysisHeader().SetGrouping(grouping);
        list.ResetColumns();
        InsertAnalysisTableColumns(quiz, list, grouping);
        FillAnalysisTable(quiz, list, grouping);
    }
};

Table* g_table = nullptr;

// The view lays its rows out when it is next asked where one lies. Asked after each layout, so that
// a round times its own view's layout and none left over from the layout before it.
void LayOutView(CAnalysisListCtrl& list) {
    CRect last;
    list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS);
    benchmark::DoNotOptimize(last);
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        CopyFrame(screen, frame);
}

// Every column again and every row written; the rows of another layout are overwritten or removed.
// The view's own layout of the rows is timed with it.
void LayOutTable(benchmark::State& state) {
    Table& t = *g_table;
    const AnalysisGrouping grouping = GroupingFromNumber(int(state.range(0)));
    const AnalysisGrouping other = GroupingFromNumber((int(state.range(0)) + 1) % 3);
    QElapsedTimer clock;
    qint64 total = 0;
    for (auto _ : state) {
        // Each round starts from the other layout, as a change of grouping does.
        state.PauseTiming();
        t.Layout(other);
        LayOutView(t.list);
        state.ResumeTiming();
        clock.start();
        t.Layout(grouping);
        LayOutView(t.list);
        total += clock.nsecsElapsed();
    }
    if (state.iterations() > 0 && g_baselineNs > 0)
        state.counters["x_frame_copy"] = double(total) / double(state.iterations()) / g_baselineNs;
    state.counters["rows"] = t.list.GetItemCount();
    if (t.list.GetItemCount() == 0 || t.list.GetColumnCount() == 0)
        state.SkipWithError("the quiz did not reach the table");
}

// The refresh: the same layout filled again over its own rows.
void RefillTable(benchmark::State& state) {
    Table& t = *g_table;
    const AnalysisGrouping grouping = GroupingFromNumber(int(state.range(0)));
    t.Layout(grouping);
    TimedAgainstFrameCopy(state, g_baselineNs, [&] { FillAnalysisTable(t.quiz, t.list, grouping); });
    state.counters["rows"] = t.list.GetItemCount();
    state.counters["cells"] = double(t.list.GetItemCount()) * t.list.GetColumnCount();
    if (t.list.GetItemCount() == 0 || t.list.GetColumnCount() == 0)
        state.SkipWithError("the quiz did not reach the table");
}

void MeasureBaseline() {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutTable)->Arg(0)->Arg(1)->Arg(2)->ArgName("grouping")->Unit(benchmark::kMillisecond);
BENCHMARK(RefillTable)->Arg(0)->Arg(1)->Arg(2)->ArgName("grouping")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    MeasureBaseline();
    Table table;
    g_table = &table;
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    g_table = nullptr;

    const double baselineMs = g_baselineNs / 1e6;
    std::printf("\nbaseline (one 1024 x 768 image copy): %.3f ms\n", baselineMs);
    for (const auto& [name, ms] : collector.ms) {
        if (name.rfind("LayOut", 0) != 0 && name.rfind("Refill", 0) != 0)
            continue;
        PrintAgainstFrameBaseline(name, ms, baselineMs, kBudgetMs);
    }
    return 0;
}
