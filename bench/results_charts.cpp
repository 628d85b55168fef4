// One animated frame of each result chart at 1024 x 768, as the analysis window redraws it every
// 20 ms into its off-screen picture: a quiz set of 5 questions with 4 options each, answered by a
// class of 40 listed pupils, its statistics computed. Each frame has to stay under 10 ms (half the
// animation step); each figure is also given as a ratio to one copy of a full 1024 x 768 frame
// measured in the same run.
//
// Each chart must stand at what the class gave: the counts it draws (the options each question
// had, each pupil's right, wrong and unanswered questions) are checked against the answers the
// fixture gave, a class of no pupil measures nothing, and the drawing must not be blank. Each check
// has its own hollow input (ZK_BENCH_HOLLOW_INPUT): "no_answers" has no pupil answer, "no_pupils"
// has a class of no pupil; each must fail the run by its check.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "platform/drawing/Fonts.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/Student.h"
#include "session/Interactive.h"
#include "tests/support/ListedSet.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

const CRect kChart(0, 0, 1024, 768);
constexpr int kPupils = 40;
constexpr int kQuestions = 5;
constexpr int kOptions = 4;
constexpr double kFrameBudgetMs = 10.0;
double g_baselineNs = 0;

// The pupils of the class: none for the hollow class.
int Pupils() {
    return HollowInput("no_pupils") ? 0 : kPupils;
}

// The option pupil p chose for question q: the right one (q's own) for five of every nine.
int AnswerOf(int p, int q) {
    return (p * 7 + q * 3) % 9 < 5 ? q % kOptions : (p + q) % kOptions;
}

// The class and its quiz: every pupil answered every question, some right, some not, in
// different times.
struct Quiz {
    CClass pupils;
    CInteractive session{pupils};
    CQuestionSet& set = ListedSet<CQuestionSet>(session);
    QImage picture = MakeDrawingImage(kChart.Width(), kChart.Height());

    Quiz() {
        static const char* const forenames[] = {"Anna", "Ben",  "Chloe", "David",
                                                "Emma", "Finn", "Grace", "Henry"};
        static const char* const surnames[] = {"Adams", "Brown", "Clark", "Dixon", "Evans"};
        for (int p = 0; p < Pupils(); ++p) {
            CStudent* pupil = pupils.GetStudent(p);
            pupil->SetForename(QString::fromLatin1(forenames[p % 8]));
            pupil->SetSurname(QString::fromLatin1(surnames[p % 5]) + QString::number(p));
            pupil->GetDisplayNameBuffer() = pupil->GetForename();
        }
        pupils.RebuildListed();
        for (int q = 0; q < kQuestions; ++q) {
            auto record = std::make_unique<CRecord>();
            record->m_question =
                QStringLiteral("Question %1: which of these answers is the right one?").arg(q + 1);
            for (int o = 0; o < kOptions; ++o)
                record->m_options
                    << QStringLiteral("Answer %1 of question %2").arg(QChar('A' + o)).arg(q + 1);
            record->m_optionCount = kOptions;
            record->m_correctIndex = q % kOptions;
            for (int p = 0; p < Pupils() && !HollowInput("no_answers"); ++p) {
                CRecordEntry& entry = record->GetEntry(pupils.GetStudent(p)->GetNumber());
                entry.m_answerIndex = AnswerOf(p, q);
                entry.m_responseTime = uint32_t(800 + (p * 37 + q * 101) % 4000);
            }
            set.AppendRecord(std::move(record));
        }
        set.SetPupilCount(Pupils());
        set.ComputeStatistics();
    }
};

Quiz* g_quiz = nullptr;

// Why the counts chart draws from differ from the answers the class gave, or empty when they
// agree.
QString CountsDifferFromAnswers(int chart, Quiz& quiz) {
    const int pupils = quiz.pupils.GetListedCount();
    if (pupils == 0)
        return QStringLiteral("the class has no pupil");
    if (pupils != Pupils())
        return QStringLiteral("%1 pupils listed of %2").arg(pupils).arg(Pupils());
    const bool itemChart = chart <= 1;
    if (itemChart) {
        for (int q = 0; q < kQuestions; ++q)
            for (int o = 0; o < kOptions; ++o) {
                int given = 0;
                for (int p = 0; p < pupils; ++p)
                    given += AnswerOf(p, q) == o ? 1 : 0;
                if (quiz.set.CountPupilsWithOption(q, o) != given)
                    return QStringLiteral("question %1 shows %2 pupils on option %3, the class gave %4")
                        .arg(q + 1)
                        .arg(quiz.set.CountPupilsWithOption(q, o))
                        .arg(o + 1)
                        .arg(given);
            }
        return QString();
    }
    for (int p = 0; p < pupils; ++p) {
        const CStudent* pupil = quiz.pupils.GetStudent(p);
        int right = 0;
        for (int q = 0; q < kQuestions; ++q)
            right += AnswerOf(p, q) == q % kOptions ? 1 : 0;
        if (pupil->m_correct != right || pupil->m_wrong != kQuestions - right || pupil->m_unanswered != 0)
            return QStringLiteral("pupil %1 shows %2 right, %3 wrong, %4 unanswered; the class gave %5 right")
                .arg(p + 1)
                .arg(pupil->m_correct)
                .arg(pupil->m_wrong)
                .arg(pupil->m_unanswered)
                .arg(right);
    }
    return QString();
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen = MakeDrawingImage(kChart.Width(), kChart.Height());
    const QImage frame = MakeDrawingImage(kChart.Width(), kChart.Height());
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        CopyFrame(screen, frame);
        benchmark::DoNotOptimize(screen.constBits());
    });
}

// Argument: the chart (0 item bars, 1 item pie, 2 a pupil's bars, 3 the class's bars, 4 a pupil's
// pie, 5 the class's pie, 6 the score distribution), drawn half way through its animation.
void ChartFrame(benchmark::State& state) {
    Quiz& quiz = *g_quiz;
    const int chart = int(state.range(0));
    const int progress = 50;
    int step = 0;
    quiz.picture.fill(Qt::magenta);
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        QPainter dc(&quiz.picture);
        const int item = step % kQuestions;
        const int pupil = step % kPupils;
        ++step;
        switch (chart) {
        case 0:
            quiz.set.DrawItemBars(dc, kChart, true, true, item, &progress);
            break;
        case 1:
            quiz.set.DrawItemPie(dc, kChart, true, true, item, &progress);
            break;
        case 2:
            quiz.set.DrawPupilBars(dc, kChart, pupil, &progress);
            break;
        case 3:
            quiz.set.DrawPupilBars(dc, kChart, -1, &progress);
            break;
        case 4:
            quiz.set.DrawPupilPie(dc, kChart, pupil, &progress);
            break;
        case 5:
            quiz.set.DrawPupilPie(dc, kChart, -1, &progress);
            break;
        default:
            quiz.set.DrawScoreDistribution(dc, kChart, &progress);
            break;
        }
        dc.end();
        benchmark::DoNotOptimize(quiz.picture.constBits());
    });
    const QString differ = CountsDifferFromAnswers(chart, quiz);
    if (!differ.isEmpty())
        state.SkipWithError(
            ("the chart does not stand at the class's answers: " + differ).toStdString().c_str());
    else if (Blank(quiz.picture))
        state.SkipWithError("the chart drew nothing");
}

void MeasureBaseline() {
    QImage screen = MakeDrawingImage(kChart.Width(), kChart.Height());
    const QImage frame = MakeDrawingImage(kChart.Width(), kChart.Height());
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartFrame)->DenseRange(0, 6)->ArgName("chart")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    Quiz quiz;
    g_quiz = &quiz;
    MeasureBaseline();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    static const char* const names[] = {"item bars", "item pie",  "pupil bars",  "class bars",
                                        "pupil pie", "class pie", "distribution"};
    const double baselineMs = g_baselineNs / 1e6;
    std::printf("\nbaseline (one 1024 x 768 image copy): %.3f ms\n", baselineMs);
    for (int chart = 0; chart < 7; ++chart) {
        const std::string name = "ChartFrame/chart:" + std::to_string(chart);
        const auto it = collector.ms.find(name);
        if (it == collector.ms.end())
            continue;
        const double ms = it->second;
        std::printf("%-14s %8.3f ms  %6.2f x baseline  %s\n", names[chart], ms,
                    baselineMs > 0 ? ms / baselineMs : 0.0,
                    ms < kFrameBudgetMs ? "within 10 ms" : "OVER 10 ms");
    }
    g_quiz = nullptr;
    return 0;
}
