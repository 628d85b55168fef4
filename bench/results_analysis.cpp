// Binding a quiz set to the analysis window, for a class of 40 pupils and a quiz of 20 questions
// of four options: the class statistics, the choice of a showable display, and the first drawing
// of the chart into a 1024 x 768 view (the whole-class bars, the item bars and the score
// distribution), as the application does when the teacher opens the analysis. It has to fit in
// 10 ms (half an animation step of 20 ms); each figure is also given as a ratio to one copy of a
// 1024 x 768 frame measured in the same run.
//
// After each binding the document must hold the quiz, and its view, grown to its full bars, must
// show the class's answers: not of one colour, not the picture of the analysis before anything
// was bound, and not the picture of the same questions that no pupil answered. Under
// ZK_BENCH_HOLLOW_INPUT no pupil answers the quiz, and the run must fail.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"
#include "session/Interactive.h"
#include "tests/support/ListedSet.h"
#include "tests/support/TestDocHosts.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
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

// The view at 1024 x 768: its window sized so that the window's layout gives the view that size.
void SizeView(QWidget& view) {
    QWidget* frame = view.window();
    for (int attempt = 0; attempt < 3 && view.size() != QSize(1024, 768); ++attempt) {
        frame->resize(frame->size() + QSize(1024, 768) - view.size());
        if (frame->layout())
            frame->layout()->activate();
    }
}

struct Analysis {
    CClass pupils;
    CInteractive session{pupils};
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    // The same questions, answered by nobody.
    CQuestionSet& unanswered = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    // The analysis windows work with the session, as the application's template makes them.
    TestDocHosts hosts{session};
    std::unique_ptr<CDocTemplate> made{
        CMultiDocTemplate::Make<CAnalysisDoc, CMDIChildWnd, CAnalysisView>(214, QString(), hosts.Hosts())};
    CAnalysisDoc* doc = nullptr;
    // The view before any set was bound.
    QImage empty;

    Analysis() {
        for (int i = 0; i < kPupils; ++i) {
            pupils.GetStudent(i)->SetForename(QStringLiteral("Pupil%1").arg(i + 1));
            pupils.GetStudent(i)->SetSurname(QStringLiteral("Family%1").arg(i % 7));
        }
        pupils.UpdateAllDisplayNames();
        pupils.RebuildListed();
        for (int q = 0; q < kQuestions; ++q) {
            auto record = std::make_unique<CRecord>();
            record->m_question = QStringLiteral("Question number %1 of the quiz").arg(q + 1);
            record->m_optionCount = kOptions;
            for (int o = 0; o < kOptions; ++o)
                record->m_options << QStringLiteral("Answer %1").arg(o + 1);
            record->m_correctIndex = q % kOptions;
            for (int p = 0; p < kPupils && !HollowInput(); ++p) {
                CRecordEntry& entry = record->GetEntry(p);
                entry.m_answerIndex = (p * 3 + q * 5) % (kOptions + 1) - 1;
                entry.m_responseTime =
                    entry.m_answerIndex >= 0 ? uint32_t(900 + 37 * p + 11 * q) : CRecordEntry::kNoTime;
            }
            auto blank = std::make_unique<CRecord>();
            blank->m_question = record->m_question;
            blank->m_optionCount = record->m_optionCount;
            blank->m_options = record->m_options;
            blank->m_correctIndex = record->m_correctIndex;
            unanswered.AppendRecord(std::move(blank));
            quiz.AppendRecord(std::move(record));
        }
        doc = dynamic_cast<CAnalysisDoc*>(made->OpenDocumentFile(QString(), false, false));
        if (doc) {
            SizeView(*doc->GetAnalysisView());
            empty = doc->GetAnalysisView()->grab().toImage();
        }
    }
    ~Analysis() { made.reset(); }
};

Analysis* g_analysis = nullptr;

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        CopyFrame(screen, frame);
}

// The view of set bound in grouping (null: the set bound now), its animation run to its end as
// the view's timer would run it: the bars at their full height.
QImage ViewOf(CAnalysisDoc& doc, CRecordSet* set, AnalysisGrouping grouping) {
    if (set)
        doc.SetResultSet(set, grouping);
    for (int step = 0; step <= 100 / CAnalysisDoc::kGrowthStep; ++step)
        doc.AnimateStep();
    return doc.GetAnalysisView()->grab().toImage();
}

// grouping: 0 the first question's bars, 2 the class's bars.
void BindQuizSet(benchmark::State& state) {
    Analysis& a = *g_analysis;
    if (!a.doc) {
        state.SkipWithError("no analysis document");
        return;
    }
    const AnalysisGrouping grouping = GroupingFromNumber(int(state.range(0)));
    const QImage nobodyAnswered = ViewOf(*a.doc, &a.unanswered, grouping);
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        // Every bind finds the set changed, as after new answers.
        a.quiz.SetChanged(true);
        a.doc->SetResultSet(&a.quiz, grouping);
    });
    if (a.doc->GetResultSet() != &a.quiz || a.doc->IsClosing()) {
        state.SkipWithError("the analysis did not keep the quiz bound");
        return;
    }
    const QImage shown = ViewOf(*a.doc, nullptr, grouping);
    if (Blank(shown) || shown == a.empty)
        state.SkipWithError("the analysis view shows no chart");
    else if (shown == nobodyAnswered)
        state.SkipWithError("the analysis view does not show the class's answers");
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
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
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
