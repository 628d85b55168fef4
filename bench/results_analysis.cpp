// Binding a quiz set to the analysis window, for a class of 40 pupils and a quiz of 20 questions
// of four options: the class statistics, the choice of a showable display, and the first drawing
// of the chart into a 1024 x 768 view (the whole-class bars, the item bars and the score
// distribution), as the application does when the teacher opens the analysis. It has to fit in
// 10 ms (half an animation step of 20 ms); each figure is also given as a ratio to one copy of a
// 1024 x 768 frame measured in the same run.

#include "BenchSupport.h"
#include "ClassRecordFixture.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisView.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPupils = 40;
constexpr int kQuestions = 20;
constexpr int kOptions = 4;
constexpr double kBudgetMs = 10.0;
double g_baselineNs = 0;

struct Analysis {
    CClass pupils;
    CQuestionSet quiz{QStringLiteral("Quiz")};
    std::unique_ptr<CDocTemplate> made{
        CMultiDocTemplate::Make<CAnalysisDoc, CMDIChildWnd, CAnalysisView>(214, QString())};
    CAnalysisDoc* doc = nullptr;

    Analysis() {
        SetCurrentClass(&pupils);
        NameQuizClass(pupils, kPupils, false);
        FillAnsweredQuiz(quiz, kQuestions, kOptions, kPupils);
        doc = dynamic_cast<CAnalysisDoc*>(made->OpenDocumentFile(QString(), false, false));
        if (doc)
            doc->GetAnalysisView()->resize(1024, 768);
    }
    ~Analysis() {
        made.reset();
        SetCurrentClass(nullptr);
    }
};

Analysis* g_analysis = nullptr;

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        CopyFrame(screen, frame);
}

// grouping: 0 the first question's bars, 2 the class's bars.
void BindQuizSet(benchmark::State& state) {
    Analysis& a = *g_analysis;
    if (!a.doc) {
        state.SkipWithError("no analysis document");
        return;
    }
    const int grouping = int(state.range(0));
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        // Every bind finds the set changed, as after new answers.
        a.quiz.SetChanged(true);
        a.doc->SetResultSet(&a.quiz, grouping);
    });
}

void MeasureBaseline() {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BindQuizSet)->Arg(2)->Arg(0)->ArgName("grouping")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const OffscreenSandbox sandbox;
    QApplication app(argc, argv);
    MeasureBaseline();
    Analysis analysis;
    g_analysis = &analysis;
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    g_analysis = nullptr;

    const double baselineMs = g_baselineNs / 1e6;
    std::printf("\nbaseline (one 1024 x 768 image copy): %.3f ms\n", baselineMs);
    for (const auto& [name, ms] : collector.ms) {
        if (name.rfind("Bind", 0) != 0)
            continue;
        PrintAgainstFrameBaseline(name, ms, baselineMs, kBudgetMs);
    }
    return 0;
}
