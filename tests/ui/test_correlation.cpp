// The correlation dialog on a small hand-counted class: the counts, row percentages and measure of
// each cell with their colours as drawn, the copied text, the lists it starts on, and closing at
// once when the session has no choice set. The dialog is driven by mouse clicks and keys.

#include "handsets/ProgramSession.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "support/WaitForEvent.h"
#include "ui/results/CorrelationDlg.h"

#include <QWindow>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

std::unique_ptr<CRecord> MakeRecord(const QString& question, const QStringList& options, int correct) {
    auto record = std::make_unique<CRecord>();
    record->m_question = question;
    record->m_options = options;
    record->m_optionCount = int(options.size());
    record->m_correctIndex = correct;
    return record;
}

class Correlation : public ::testing::Test {
protected:
    void SetUp() override {
        for (int slot = 0; slot < 8; ++slot)
            pupils.GetStudent(slot)->SetForename(QStringLiteral("P%1").arg(slot));
        pupils.RebuildListed();
        // The column question (A, B; A right) and the row question (X, Y, Z; Z right). By pupil:
        // (column answer, row answer); -1 is no answer, and such pupils count nowhere.
        const int answers[8][2] = {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 2}, {-1, 0}, {1, -1}, {-1, -1}};
        auto colour = MakeRecord("Colour", {"A", "B"}, 0);
        auto shape = MakeRecord("Shape", {"X", "Y", "Z"}, 2);
        for (int pupil = 0; pupil < 8; ++pupil) {
            colour->GetEntry(pupil).m_answerIndex = answers[pupil][0];
            shape->GetEntry(pupil).m_answerIndex = answers[pupil][1];
        }
        auto ownedQuiz = std::make_unique<CQuestionSet>(QStringLiteral("Quiz"));
        quiz = ownedQuiz.get();
        quiz->AppendRecord(std::move(colour));
        quiz->AppendRecord(std::move(shape));
        auto ownedPoll = std::make_unique<CPollSet>(QStringLiteral("Poll"));
        poll = ownedPoll.get();
        poll->AppendRecord(MakeRecord("Only", {"yes", "no"}, -1));
        session.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("Words")));
        session.AddResultSet(std::move(ownedPoll));
        session.AddResultSet(std::move(ownedQuiz));
    }

    // Opens the dialog as the analysis window does, on the quiz.
    std::unique_ptr<CCorrelationDlg> Open(CRecordSet* preset) {
        auto dlg = std::make_unique<CCorrelationDlg>(session);
        dlg->SetPresetSet(preset);
        dlg->OnInitDialog();
        dlg->show();
        EXPECT_TRUE(PumpUntil(
            [&] { return dlg->window()->windowHandle() && dlg->window()->windowHandle()->isExposed(); }));
        return dlg;
    }
    // The drawn grid; G starts at two fifths of the area's width and height.
    static QImage Shot(CCorrelationDlg& dlg) { return dlg.GetGridArea()->grab().toImage(); }
    static CRect CellRect(const CCorrelationDlg& dlg, int k, int l, int n, int m) {
        const int w = dlg.GetGridArea()->width();
        const int h = dlg.GetGridArea()->height();
        const CRect g(w * 2 / 5, h * 2 / 5, w, h);
        return CRect(g.left + g.Width() * k / n, g.top + g.Height() * l / m, g.left + g.Width() * (k + 1) / n,
                     g.top + g.Height() * (l + 1) / m);
    }
    static QColor FillAt(const QImage& shot, const CRect& cell) {
        return QColor(shot.pixel(cell.left + 4, cell.top + 4));
    }
    static void Click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    SessionServices services{
        {130, "Total"}, {1027, "Row Percentages"}, {1138, "Correlation"}, {1025, "Poll"}};
    FakeClock clock;
    CClass pupils;
    ProgramSession session{pupils};
    CQuestionSet* quiz = nullptr; // owned by the session
    CPollSet* poll = nullptr;
};

TEST_F(Correlation, CountsOnlyPupilsWhoAnsweredBoth) {
    CCorrelationDlg dlg(session);
    CRecord* colour = quiz->GetRecord(0);
    CRecord* shape = quiz->GetRecord(1);
    const int expected[3][2] = {{1, 0}, {2, 1}, {0, 1}}; // [row l][column k]
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(dlg.CountPupilsWithAnswers(colour, shape, k, l), expected[l][k]) << k << "," << l;
    // Counting makes no answer for a pupil who had none.
    EXPECT_FALSE(colour->HasEntry(9));
}

TEST_F(Correlation, StartsOnThePresetSetWithTheSecondQuestionAsRows) {
    auto dlg = Open(quiz);
    EXPECT_EQ(dlg->windowTitle(), "Correlation");
    ASSERT_EQ(dlg->GetOfferedSets().size(), 2u); // the text set is no choice set
    EXPECT_EQ(dlg->GetColumnSet(), quiz);
    EXPECT_EQ(dlg->GetRowSet(), quiz);
    EXPECT_EQ(dlg->GetDlgItemText(CCorrelationDlg::IDC_COLUMN_SET), "Quiz");
    EXPECT_EQ(dlg->GetDlgItemText(CCorrelationDlg::IDC_COLUMN_QUESTION), "1 - Colour");
    EXPECT_EQ(dlg->GetDlgItemText(CCorrelationDlg::IDC_ROW_QUESTION), "2 - Shape");
    EXPECT_EQ(dlg->GetDlgItemText(CCorrelationDlg::IDC_MODE_PERCENT), "Row Percentages");
    EXPECT_EQ(dlg->IsDlgButtonChecked(CCorrelationDlg::IDC_MODE_COUNTS), 1);

    // A preset that is not offered selects the first set, whose single question is both rows and
    // columns.
    CTextSet stranger(QStringLiteral("Stranger"));
    auto other = Open(&stranger);
    EXPECT_EQ(other->GetColumnSet(), poll);
    EXPECT_EQ(other->GetDlgItemText(CCorrelationDlg::IDC_ROW_QUESTION), "1 - Poll 1");
}

TEST_F(Correlation, EachModeDrawsTheHandCountedCells) {
    auto dlg = Open(quiz);
    dlg->resize(dlg->size());
    const QColor white(Qt::white);
    // Counts: A is the right column, Z the right row; the diagonal is grey.
    struct Expect {
        int k, l;
        QColor fill;
    };
    const Expect counts[] = {{0, 0, CCorrelationDlg::kLightRed},  {1, 0, white},
                             {0, 1, CCorrelationDlg::kLightRed},  {1, 1, CCorrelationDlg::kGrey},
                             {0, 2, CCorrelationDlg::kLightBlue}, {1, 2, CCorrelationDlg::kLightGreen}};
    QImage shot = Shot(*dlg);
    for (const Expect& e : counts)
        EXPECT_EQ(FillAt(shot, CellRect(*dlg, e.k, e.l, 2, 3)), e.fill) << "counts " << e.k << "," << e.l;
    // The two-pixel black outline.
    const CRect first = CellRect(*dlg, 0, 0, 2, 3);
    EXPECT_EQ(QColor(shot.pixel(first.left, first.top + 10)), QColor(Qt::black));

    Click(dlg->GetDlgItem(CCorrelationDlg::IDC_MODE_PERCENT));
    EXPECT_EQ(dlg->GetMode(), CCorrelationDlg::ModePercent);
    EXPECT_EQ(dlg->IsDlgButtonChecked(CCorrelationDlg::IDC_MODE_COUNTS), 0);
    shot = Shot(*dlg);
    for (const Expect& e : counts)
        EXPECT_EQ(FillAt(shot, CellRect(*dlg, e.k, e.l, 2, 3)), white) << "percent " << e.k << "," << e.l;

    Click(dlg->GetDlgItem(CCorrelationDlg::IDC_MODE_CORRELATION));
    EXPECT_EQ(dlg->GetMode(), CCorrelationDlg::ModeCorrelation);
    shot = Shot(*dlg);
    // No pupil chose B and X, or A and Z: "-" on grey.
    EXPECT_EQ(FillAt(shot, CellRect(*dlg, 1, 0, 2, 3)), CCorrelationDlg::kGrey);
    EXPECT_EQ(FillAt(shot, CellRect(*dlg, 0, 2, 2, 3)), CCorrelationDlg::kGrey);
    EXPECT_EQ(FillAt(shot, CellRect(*dlg, 0, 1, 2, 3)), white);
    QDir().mkpath(QStringLiteral("test-output/results"));
    EXPECT_TRUE(dlg->grab().toImage().save(QStringLiteral("test-output/results/correlation_measure.png")));
}

TEST_F(Correlation, CellTextsAndColoursByMode) {
    // Row and column totals of the quiz: rows 1, 3, 1; columns 3, 2; five answers in all.
    const struct {
        int mode, count, rowTotal, columnTotal, total, k, l;
        QString text;
        QColor fill;
    } cases[] = {
        // Counts: the right column and row together are light blue, even on the diagonal.
        {0, 2, 3, 3, 5, 0, 0, "2", CCorrelationDlg::kLightBlue},
        {0, 0, 3, 3, 5, 2, 1, "0", QColor(Qt::white)},
        // Row percentages.
        {1, 2, 3, 3, 5, 0, 1, "66.7", QColor(Qt::white)},
        {1, 1, 3, 2, 5, 1, 1, "33.3", QColor(Qt::white)},
        {1, 0, 3, 2, 5, 1, 1, "0.0", QColor(Qt::white)},
        // The measure: (x - e) / (1 - e) above the expected share, (x - e) / e below it.
        {2, 1, 1, 3, 5, 0, 0, "1.00", QColor(Qt::white)},
        {2, 2, 3, 3, 5, 0, 1, "0.17", QColor(Qt::white)},
        {2, 1, 3, 2, 5, 1, 1, "-0.17", QColor(Qt::white)},
        {2, 0, 3, 2, 5, 1, 1, "-", CCorrelationDlg::kGrey},
        // Strong enough to survive every move of the band: green above, red below.
        {2, 16, 16, 16, 32, 0, 1, "1.00", CCorrelationDlg::kLightGreen},
        {2, 1, 16, 16, 32, 0, 1, "-0.88", CCorrelationDlg::kLightRed},
        // A measure of 1/8 reads the same whether it comes out exactly or a hair below.
        {2, 9, 16, 8, 16, 0, 1, "0.13", QColor(Qt::white)},
        {2, 3, 4, 5, 7, 0, 1, "0.13", QColor(Qt::white)},
        // One column holds every answer: the measure would divide by zero.
        {2, 3, 3, 5, 5, 0, 1, "-", QColor(Qt::white)},
        // Its band reaches a share of 1 on one side: the number shows, uncoloured.
        {2, 2, 2, 4, 6, 0, 1, "1.00", QColor(Qt::white)},
    };
    for (const auto& c : cases) {
        const CCorrelationDlg::Cell cell =
            CCorrelationDlg::MakeCell(c.mode, c.count, c.rowTotal, c.columnTotal, c.total, c.k, c.l, 0, 0);
        EXPECT_EQ(cell.text, c.text) << c.mode << " " << c.count << "/" << c.rowTotal;
        EXPECT_EQ(cell.fill, c.fill) << c.mode << " " << c.count << "/" << c.rowTotal;
    }
}

TEST_F(Correlation, ChangingSetsAndQuestionsByKeyboardRedrawsTheRightRecords) {
    auto dlg = Open(quiz);
    auto* columnSets = dlg->GetDlgItem<QComboBox>(CCorrelationDlg::IDC_COLUMN_SET);
    auto* rowQuestions = dlg->GetDlgItem<QComboBox>(CCorrelationDlg::IDC_ROW_QUESTION);
    ASSERT_NE(columnSets, nullptr);
    // Row question 2 -> 1: the grid now crosses Colour with itself (the diagonal only).
    rowQuestions->setFocus();
    QTest::keyClick(rowQuestions, Qt::Key_Up);
    EXPECT_EQ(dlg->GetRowRecord(), quiz->GetRecord(0));
    Click(dlg->GetDlgItem(CCorrelationDlg::IDC_MODE_CORRELATION));
    const QImage shot = Shot(*dlg);
    EXPECT_EQ(FillAt(shot, CellRect(*dlg, 1, 0, 2, 2)), CCorrelationDlg::kGrey); // no pupil chose A and B
    // The column set goes back to the poll; its first question is chosen.
    columnSets->setFocus();
    QTest::keyClick(columnSets, Qt::Key_Up);
    EXPECT_EQ(dlg->GetColumnSet(), poll);
    EXPECT_EQ(dlg->GetColumnRecord(), poll->GetRecord(0));
    EXPECT_EQ(dlg->GetDlgItemText(CCorrelationDlg::IDC_COLUMN_QUESTION), "1 - Poll 1");
}

TEST_F(Correlation, CopyPutsTheCountTableOnTheClipboard) {
    auto dlg = Open(quiz);
    Click(dlg->GetDlgItem(CCorrelationDlg::IDC_MODE_PERCENT)); // the copy holds counts whatever the mode
    ASSERT_NE(dlg->GetCopyButton(), nullptr);
    EXPECT_EQ(dlg->GetCopyButton()->geometry(), QRect(60, 310, 40, 40));
    QApplication::clipboard()->clear();
    Click(dlg->GetCopyButton());
    EXPECT_EQ(QApplication::clipboard()->text(), "\t\t1 - Colour\r\n"
                                                 "\t\tA\tB\r\n"
                                                 "2 - Shape\tX\t1\t0\r\n"
                                                 "\tY\t2\t1\r\n"
                                                 "\tZ\t0\t1");
}

TEST(CorrelationWithoutChoiceSets, ClosesAtOnce) {
    SessionServices services;
    ProgramSession session;
    session.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("Words")));
    CCorrelationDlg dlg(session);
    bool stillOpen = false;
    // Would end a dialog left open (a hang); it must be gone long before then.
    QTimer::singleShot(kHangLimit, &dlg, [&] {
        stillOpen = dlg.isVisible();
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(dlg.GetOfferedSets().empty());
}

} // namespace
