// The analysis window's document through its view: which display and grouping a set ends in,
// navigation over items and pupils, the 20 ms animation driven by the view's timer slot, the
// window closing when its set goes or has nothing left to show, the page status, and the
// handsets' review keys handed to the receiver.

#include "document/DocHost.h"
#include "handsets/ProgramSession.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/ResultsHost.h"
#include "results/TextSet.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "support/ListedSet.h"
#include "support/Printers.h"
#include "support/RecordingDriver.h"
#include "support/TestDocHosts.h"
#include "support/TestSupport.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisView.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr UINT kTimer = CAnalysisDoc::kAnimationTimer;

// A quiz set whose charts write down what they were asked to draw, with the progress given.
class RecordingQuizSet : public CQuestionSet {
public:
    using CQuestionSet::CQuestionSet;
    void DrawItemBars(QPainter&, const CRect&, bool footnote, bool mark, int item,
                      const int* progress) override {
        Note(QStringLiteral("ItemBars %1 %2 %3").arg(item).arg(int(footnote)).arg(int(mark)), progress);
    }
    void DrawItemPie(QPainter&, const CRect&, bool footnote, bool mark, int item,
                     const int* progress) override {
        Note(QStringLiteral("ItemPie %1 %2 %3").arg(item).arg(int(footnote)).arg(int(mark)), progress);
    }
    void DrawPupilBars(QPainter&, const CRect&, int pupil, const int* progress) override {
        Note(QStringLiteral("PupilBars %1").arg(pupil), progress);
    }
    void DrawPupilPie(QPainter&, const CRect&, int pupil, const int* progress) override {
        Note(QStringLiteral("PupilPie %1").arg(pupil), progress);
    }
    void DrawScoreDistribution(QPainter&, const CRect&, const int* progress) override {
        Note(QStringLiteral("Scores"), progress);
    }
    void Note(const QString& call, const int* progress) {
        calls << call;
        lastProgress = progress ? *progress : -1;
    }
    QStringList calls;
    int lastProgress = -1;
};

// A receiver driver that also writes down the review calls.
class ReviewDriver : public CRecordingDriver {
public:
    void DispatchReviewKeys(CRecordSet* set, AnalysisGrouping grouping, int item, int detail) override {
        calls << QStringLiteral("DispatchReviewKeys %1 %2 %3 %4")
                     .arg(set ? set->GetName() : "-")
                     .arg(QString::fromStdString(NameOf(grouping)))
                     .arg(item)
                     .arg(detail);
    }
    void SendReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int item, int detail) override {
        calls << QStringLiteral("SendReview %1 %2 %3 %4")
                     .arg(set ? set->GetName() : "-")
                     .arg(QString::fromStdString(NameOf(grouping)))
                     .arg(item)
                     .arg(detail);
    }
};

// The page status as the main window would show it, and the document it takes for the active one.
class StatusHost : public CResultsHost {
public:
    void SetPageStatus(const QString& label, int n, int m) override {
        status = QStringLiteral("%1 %2/%3").arg(label).arg(n).arg(m);
    }
    CDocument* GetActiveDocument() const override { return active; }
    QString status;
    CDocument* active = nullptr;
};

template <class Set> void AddQuestions(Set& set, int items, int pupils, int options = 4) {
    for (int i = 0; i < items; ++i) {
        auto record = std::make_unique<CRecord>();
        record->m_question = QStringLiteral("Question %1").arg(i + 1);
        record->m_optionCount = options;
        for (int o = 0; o < options; ++o)
            record->m_options << QStringLiteral("Option %1").arg(o + 1);
        record->m_correctIndex = 0;
        for (int p = 0; p < pupils; ++p)
            record->GetEntry(p).m_answerIndex = (p + i) % options;
        set.AppendRecord(std::move(record));
    }
}

class AnalysisDocTest : public ::testing::Test {
protected:
    // The analysis windows are made with the session, as the application's template makes them.
    TestDocHosts hosts;
    void SetUp() override {
        hosts.session = &session;
        made =
            CMultiDocTemplate::Make<CAnalysisDoc, CMDIChildWnd, CAnalysisView>(214, QString(), hosts.Hosts());
    }
    void TearDown() override {
        made.reset();
        QCoreApplication::processEvents();
        session.SetCurrentReceiver(nullptr);
    }

    void Name(int count) {
        for (int i = 0; i < count; ++i)
            pupils.GetStudent(i)->SetForename(QStringLiteral("Pupil%1").arg(i));
        pupils.RebuildListed();
    }
    CAnalysisDoc* Open(CRecordSet& set, AnalysisGrouping grouping) {
        CAnalysisDoc* doc = CAnalysisDoc::Show(*made, &set, grouping);
        if (doc && doc->GetAnalysisView())
            doc->GetAnalysisView()->resize(640, 480);
        return doc;
    }
    // The command through the view's own routing: view, document, frame, application.
    static void Command(CAnalysisDoc* doc, UINT id) { doc->GetAnalysisView()->SendMessage(WM_COMMAND, id); }
    static bool Enabled(CAnalysisDoc* doc, UINT id) {
        CCmdUI ui(id);
        doc->UpdateCommand(&ui);
        return ui.enabled;
    }
    static void Tick(CAnalysisDoc* doc, int steps) {
        for (int i = 0; i < steps; ++i)
            doc->GetAnalysisView()->OnTimer(kTimer);
    }
    bool IsOpen(CAnalysisDoc* doc) const {
        QCoreApplication::processEvents();
        return CAnalysisDoc::OpenIn(made.get()).contains(doc);
    }

    TestSandbox sandbox;
    CClass pupils;
    ProgramSession session{pupils};
    std::unique_ptr<CDocTemplate> made;

private:
};

TEST_F(AnalysisDocTest, EachSetKindEndsInADisplayItCanShow) {
    Name(3);
    CPollSet& poll = ListedSet<CPollSet>(session, QStringLiteral("poll"));
    AddQuestions(poll, 1, 3);
    CTextSet& texts = ListedSet<CTextSet>(session, QStringLiteral("texts"));
    texts.AddText(0, QStringLiteral("apple"));
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 2, 3);

    // Poll sets show the class only as a table.
    CAnalysisDoc* doc = Open(poll, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDisplay(), AnalysisDisplay::Table);
    EXPECT_EQ(doc->GetGrouping(), AnalysisGrouping::WholeClass);
    EXPECT_EQ(doc->GetTitle(), "poll");

    // A text set is a table whatever is asked for.
    for (AnalysisGrouping grouping : kAnalysisGroupings) {
        SCOPED_TRACE(int(grouping));
        CAnalysisDoc* text = Open(texts, grouping);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetDisplay(), AnalysisDisplay::Table);
        EXPECT_EQ(text->GetGrouping(), grouping);
        for (UINT chart : {8272u, 8271u, 8275u}) {
            EXPECT_FALSE(Enabled(text, chart)) << chart;
            Command(text, chart);
            EXPECT_EQ(text->GetDisplay(), AnalysisDisplay::Table) << chart;
        }
    }

    // A quiz keeps the display it shows when the grouping allows it; the score distribution of
    // single items is not drawn, so asking for it by item moves to the class.
    CAnalysisDoc* q = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetDisplay(), AnalysisDisplay::BarChart);
    EXPECT_EQ(q->GetGrouping(), AnalysisGrouping::ByItem);
    Command(q, ID_ANALYSIS_SCORES);
    EXPECT_EQ(q->GetDisplay(), AnalysisDisplay::ScoreDistribution);
    EXPECT_EQ(q->GetGrouping(), AnalysisGrouping::WholeClass);
    // Grouping by pupil again keeps no score distribution: the first display it can show.
    Command(q, ID_ANALYSIS_BY_PUPIL);
    EXPECT_EQ(q->GetGrouping(), AnalysisGrouping::ByPupil);
    EXPECT_EQ(q->GetDisplay(), AnalysisDisplay::BarChart);
    Command(q, ID_ANALYSIS_TABLE_BY_QUESTION);
    EXPECT_EQ(q->GetDisplay(), AnalysisDisplay::Table);
    EXPECT_EQ(q->GetGrouping(), AnalysisGrouping::ByItem);
}

TEST_F(AnalysisDocTest, TheTableDisplayShowsInTheGroupingsLayout) {
    Name(3);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 2, 3);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    CAnalysisListCtrl* list = doc->GetAnalysisView()->GetListCtrl();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isHidden());
    Command(doc, ID_ANALYSIS_TABLE_CLASS);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->GetAnalysisHeader().GetGrouping(), AnalysisGrouping::WholeClass);
    // One row per listed pupil; the names, two answer columns and the two score columns.
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetColumnCount(), 8);
    EXPECT_EQ(list->GetItemText(1, 1), "Pupil1");
    Command(doc, ID_ANALYSIS_TABLE_BY_PUPIL);
    EXPECT_EQ(list->GetAnalysisHeader().GetGrouping(), AnalysisGrouping::ByPupil);
    EXPECT_EQ(list->GetColumnCount(), 11);
    // A pupil more is in the table at the next refresh.
    Name(4);
    Command(doc, ID_ANALYSIS_TABLE_CLASS);
    EXPECT_EQ(list->GetItemCount(), 4);
    Command(doc, ID_ANALYSIS_BARS);
    EXPECT_TRUE(list->isHidden());
}

TEST_F(AnalysisDocTest, NextAndLastStopAtTheLastItemAndPupil) {
    Name(4);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 3, 4);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(Enabled(doc, ID_PAGE_FIRST));
    EXPECT_FALSE(Enabled(doc, ID_PAGE_PREVIOUS));
    EXPECT_TRUE(Enabled(doc, ID_PAGE_NEXT));
    Command(doc, ID_PAGE_NEXT);
    Command(doc, ID_PAGE_NEXT);
    EXPECT_EQ(doc->GetQuestionIndex(), 2);
    EXPECT_FALSE(Enabled(doc, ID_PAGE_NEXT));
    EXPECT_FALSE(Enabled(doc, ID_PAGE_LAST));
    Command(doc, ID_PAGE_NEXT);
    EXPECT_EQ(doc->GetQuestionIndex(), 2);
    EXPECT_TRUE(Enabled(doc, ID_PAGE_PREVIOUS));
    Command(doc, ID_PAGE_PREVIOUS);
    EXPECT_EQ(doc->GetQuestionIndex(), 1);
    Command(doc, ID_PAGE_FIRST);
    EXPECT_EQ(doc->GetQuestionIndex(), 0);
    Command(doc, ID_PAGE_LAST);
    EXPECT_EQ(doc->GetQuestionIndex(), 2);

    // By pupil the same commands walk the listed pupils.
    Command(doc, ID_ANALYSIS_BY_PUPIL);
    ASSERT_EQ(doc->GetGrouping(), AnalysisGrouping::ByPupil);
    Command(doc, ID_PAGE_LAST);
    EXPECT_EQ(doc->GetPupilIndex(), 3);
    EXPECT_FALSE(Enabled(doc, ID_PAGE_NEXT));
    Command(doc, ID_PAGE_NEXT);
    EXPECT_EQ(doc->GetPupilIndex(), 3);
    Command(doc, ID_PAGE_PREVIOUS);
    EXPECT_EQ(doc->GetPupilIndex(), 2);
    // The class has nothing to walk.
    Command(doc, ID_ANALYSIS_CLASS);
    for (UINT id : {8000u, 8001u, 8002u, 8003u})
        EXPECT_FALSE(Enabled(doc, id)) << id;
}

TEST_F(AnalysisDocTest, GoToQuestionZeroGoesToTheFirstItem) {
    Name(2);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 3, 2);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    doc->GoToQuestion(2);
    EXPECT_EQ(doc->GetQuestionIndex(), 2);
    doc->GoToQuestion(0);
    EXPECT_EQ(doc->GetQuestionIndex(), 0);
    // Beyond the items (or below them) the item stays.
    doc->GoToQuestion(1);
    doc->GoToQuestion(3);
    doc->GoToQuestion(-1);
    EXPECT_EQ(doc->GetQuestionIndex(), 1);
}

TEST_F(AnalysisDocTest, AChartGrowsToFullSizeIn34TimerSteps) {
    Name(3);
    RecordingQuizSet& quiz = ListedSet<RecordingQuizSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 2, 3);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetDisplay(), AnalysisDisplay::BarChart);
    Tick(doc, 33);
    EXPECT_EQ(doc->GetItemGrowth(0), 99);
    EXPECT_EQ(quiz.lastProgress, 99);
    Tick(doc, 1);
    EXPECT_EQ(doc->GetItemGrowth(0), 100);
    EXPECT_EQ(quiz.lastProgress, 100);
    EXPECT_EQ(quiz.calls.last(), "ItemBars 0 0 1");
    // Full grown charts are not drawn again by the timer.
    const qsizetype drawn = quiz.calls.size();
    Tick(doc, 5);
    EXPECT_EQ(quiz.calls.size(), drawn);

    // Another grouping grows its own chart; coming back starts nothing new for item 0.
    Command(doc, ID_ANALYSIS_BY_PUPIL);
    EXPECT_EQ(doc->GetPupilGrowth(0), 0);
    Tick(doc, 2);
    EXPECT_EQ(doc->GetPupilGrowth(0), 6);
    EXPECT_EQ(quiz.calls.last(), "PupilBars 0");
    Command(doc, ID_ANALYSIS_BY_QUESTION);
    EXPECT_EQ(doc->GetItemGrowth(0), 100);
    Command(doc, ID_PAGE_NEXT);
    EXPECT_EQ(doc->GetItemGrowth(1), 0);
    Tick(doc, 1);
    EXPECT_EQ(doc->GetItemGrowth(1), 3);
    EXPECT_EQ(doc->GetItemGrowth(0), 100);
    // The table does not animate.
    Command(doc, ID_ANALYSIS_TABLE_CLASS);
    Tick(doc, 3);
    EXPECT_EQ(doc->GetClassGrowth(), 0);
}

TEST_F(AnalysisDocTest, EveryPupilOfAClassOf500Animates) {
    Name(500);
    ASSERT_EQ(pupils.GetListedCount(), 500);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 2, 500);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByPupil);
    ASSERT_NE(doc, nullptr);
    Command(doc, ID_PAGE_LAST);
    ASSERT_EQ(doc->GetPupilIndex(), 499);
    Tick(doc, 34);
    EXPECT_EQ(doc->GetPupilGrowth(499), 100);
    Command(doc, ID_PAGE_PREVIOUS);
    Tick(doc, 1);
    EXPECT_EQ(doc->GetPupilGrowth(498), 3);
    EXPECT_EQ(doc->GetPupilGrowth(499), 100);
}

TEST_F(AnalysisDocTest, EachGroupingAndDisplayDrawsItsChart) {
    Name(2);
    RecordingQuizSet& quiz = ListedSet<RecordingQuizSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 2, 2);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    const struct {
        UINT grouping;
        UINT display;
        const char* drawn;
    } cases[] = {
        {ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS_BARS, "ItemBars 0 0 1"},
        {ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS_PIE, "ItemPie 0 0 1"},
        {ID_ANALYSIS_BY_PUPIL, ID_ANALYSIS_BARS, "PupilBars 0"},
        {ID_ANALYSIS_BY_PUPIL, ID_ANALYSIS_PIE, "PupilPie 0"},
        {ID_ANALYSIS_CLASS, ID_ANALYSIS_BARS, "PupilBars -1"},
        {ID_ANALYSIS_CLASS, ID_ANALYSIS_PIE, "PupilPie -1"},
        {ID_ANALYSIS_CLASS, ID_ANALYSIS_SCORES, "Scores"},
    };
    for (const auto& c : cases) {
        Command(doc, c.grouping);
        Command(doc, c.display);
        quiz.calls.clear();
        doc->RedrawView();
        ASSERT_FALSE(quiz.calls.isEmpty()) << c.drawn;
        EXPECT_EQ(quiz.calls.last(), c.drawn);
    }
    // The footnote and the correct mark reach the item charts.
    Command(doc, ID_ANALYSIS_BY_QUESTION);
    Command(doc, ID_ANALYSIS_BARS);
    Command(doc, ID_ANALYSIS_FOOTNOTE);
    Command(doc, ID_ANALYSIS_MARK_CORRECT);
    EXPECT_EQ(quiz.calls.last(), "ItemBars 0 1 0");
    // The table draws no chart.
    Command(doc, ID_ANALYSIS_TABLE_CLASS);
    quiz.calls.clear();
    doc->RedrawView();
    EXPECT_TRUE(quiz.calls.isEmpty());
}

// The pixel shows a chart fill of the hue (saturation 0.5, lighter and darker by the gradient).
bool HasHue(QRgb p, int hue) {
    const QColor c = QColor::fromRgb(p);
    if (c.hsvSaturation() < 60)
        return false;
    const int d = std::abs(c.hsvHue() - hue) % 360;
    return std::min(d, 360 - d) <= 6;
}

// The first row from the top where the column shows the hue: the top of the bar standing there.
int BarTop(const QImage& image, int x, int hue) {
    for (int y = 0; y < image.height(); ++y)
        if (HasHue(image.pixel(x, y), hue))
            return y;
    return -1;
}

TEST_F(AnalysisDocTest, WholeClassBarsStandAtTheirAveragesOnAScaleThatReachesThem) {
    // Five pupils answer three questions (option 0 right, -1 no answer): 8 right answers, 5 wrong
    // and 2 unanswered, averages 1.6, 1.0 and 0.4 a pupil; then 9, 5 and 1: 1.8, 1.0 and 0.2.
    const struct {
        int answers[3][5];
        double averages[3];
    } classes[] = {
        {{{0, 0, 0, 0, 0}, {0, 0, 1, 1, -1}, {0, 1, 1, -1, 1}}, {1.6, 1.0, 0.4}},
        {{{0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 1, 1, 1, -1}}, {1.8, 1.0, 0.2}},
    };
    Name(5);
    for (const auto& c : classes) {
        CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
        for (const auto& question : c.answers) {
            auto record = std::make_unique<CRecord>();
            record->m_optionCount = 2;
            record->m_options << QStringLiteral("yes") << QStringLiteral("no");
            record->m_correctIndex = 0;
            for (int p = 0; p < 5; ++p)
                record->GetEntry(p).m_answerIndex = question[p];
            quiz.AppendRecord(std::move(record));
        }
        CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::WholeClass);
        ASSERT_NE(doc, nullptr);
        Command(doc, ID_ANALYSIS_CLASS);
        Command(doc, ID_ANALYSIS_BARS);
        Tick(doc, 34);
        QApplication::clipboard()->clear();
        Command(doc, ID_EDIT_COPY);
        const QImage chart = QApplication::clipboard()->image();
        ASSERT_EQ(chart.size(), QSize(1024, 768));
        // At 1024 x 768 the baseline lies at y 637 with 515 pixels up to the scale's top, the
        // slots are 274 wide from x 131. The scale runs to 2, the largest average rounded up:
        // every bar stands at its own average.
        const int hues[3] = {120, 0, 240};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(BarTop(chart, 131 + 274 * i + 137, hues[i]), 637 - 515 * c.averages[i] / 2, 3)
                << c.averages[i];
        // The set goes: its window closes with it.
        doc->OnRecordSetDeleted(&quiz);
        EXPECT_FALSE(IsOpen(doc));
    }
}

TEST_F(AnalysisDocTest, TheWindowClosesWhenItsSetGoesOrHasNothingToShow) {
    Name(2);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 2, 2);
    CQuestionSet& other = ListedSet<CQuestionSet>(session, QStringLiteral("other"));
    AddQuestions(other, 1, 2);

    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    // Another set going leaves it open.
    doc->OnRecordSetDeleted(&other);
    EXPECT_TRUE(IsOpen(doc));
    doc->OnRecordSetDeleted(&quiz);
    EXPECT_EQ(doc->GetResultSet(), nullptr);
    EXPECT_FALSE(IsOpen(doc));

    // A set without answers never stays.
    CQuestionSet& empty = ListedSet<CQuestionSet>(session, QStringLiteral("empty"));
    CAnalysisDoc* none = Open(empty, AnalysisGrouping::WholeClass);
    EXPECT_FALSE(IsOpen(none));

    // The answers go while the window is open: the next animation step closes it.
    CAnalysisDoc* later = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_TRUE(IsOpen(later));
    quiz.Clear();
    quiz.SetChanged(true);
    Tick(later, 1);
    EXPECT_FALSE(IsOpen(later));

    // No listed pupils.
    CAnalysisDoc* lone = Open(other, AnalysisGrouping::WholeClass);
    ASSERT_TRUE(IsOpen(lone));
    for (int i = 0; i < 2; ++i)
        pupils.DeletePupil(0);
    pupils.RebuildListed();
    ASSERT_EQ(pupils.GetListedCount(), 0);
    Command(lone, ID_PAGE_LAST);
    EXPECT_FALSE(IsOpen(lone));
}

TEST_F(AnalysisDocTest, ThePageStatusNamesTheItemThePupilOrTheClass) {
    StatusHost host;
    const InstalledSlot<CResultsHost>::Installer installed(host);
    Name(5);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 3, 5);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    host.active = doc;
    Command(doc, ID_PAGE_NEXT);
    EXPECT_EQ(host.status, GetText(1617) + " 2/3");
    Command(doc, ID_ANALYSIS_BY_PUPIL);
    Command(doc, ID_PAGE_NEXT);
    EXPECT_EQ(host.status, GetText(131) + " 2/5");
    Command(doc, ID_ANALYSIS_CLASS);
    EXPECT_EQ(host.status, GetText(705) + " 1/1");
    // Not the active document: the status is left alone.
    host.active = nullptr;
    host.status.clear();
    Command(doc, ID_ANALYSIS_BY_PUPIL);
    EXPECT_TRUE(host.status.isEmpty());
}

TEST_F(AnalysisDocTest, TheSessionTickHandsTheReviewKeysToTheReceiver) {
    Name(2);
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("quiz"));
    AddQuestions(quiz, 3, 2);
    ReviewDriver driver;
    driver.deviceOpen = 1;
    session.SetCurrentReceiver(&driver);
    CAnalysisDoc* doc = Open(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    // Binding shows every handset its review.
    EXPECT_TRUE(driver.calls.contains("SendReview quiz ByItem 0 1")) << driver.calls.join('\n').toStdString();
    driver.calls.clear();
    Command(doc, ID_PAGE_NEXT);
    doc->UpdateSession();
    EXPECT_EQ(driver.calls.last(), "DispatchReviewKeys quiz ByItem 1 1");
    Command(doc, ID_ANALYSIS_MARK_CORRECT);
    doc->UpdateSession();
    EXPECT_EQ(driver.calls.last(), "DispatchReviewKeys quiz ByItem 1 0");
    // Without a receiver nothing is handed on.
    session.SetCurrentReceiver(nullptr);
    driver.calls.clear();
    doc->UpdateSession();
    doc->RefreshResults();
    EXPECT_TRUE(driver.calls.isEmpty());
}

} // namespace
