// The sheets of a choice set (poll, quiz, link set): the summary with one column per question and
// one row per pupil, and, when one set is exported, a sheet per question that the summary reads.
#include "results/ChoiceSet.h"
#include "results/Record.h"
#include "results/SpreadsheetExport.h"
#include "results/Student.h"
#include "services/TextHelpers.h"

#include <QStringList>

#include <vector>

namespace {

constexpr std::uint32_t kSummaryTitleFill = 0x614025;
constexpr std::uint32_t kSummaryHeaderFill = 0xD7B395;
constexpr std::uint32_t kQuestionTitleFill = 0x28624F;
constexpr std::uint32_t kQuestionHeaderFill = 0x9AD6C2;
constexpr std::uint32_t kMarkRowFill = 0xDDF1EA;
constexpr std::uint32_t kChartBorder = 0xFFFFFF;

const QString kPercent = QStringLiteral("0.0%");

// A reference to a cell of another sheet; apostrophes inside the name are doubled.
QString SheetReference(const QString& sheetName, const QString& cell) {
    QString quoted = sheetName;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1String("'!") + cell;
}

// The average of the ratios in a row, empty while none of them is a number (no pupils, no
// questions, no marks), where a plain average would show a division error.
QString AverageOrEmpty(const QString& range) {
    // The ratios are never negative, so ">=0" counts exactly the cells that hold one.
    return QStringLiteral("=IF(COUNTIF(%1,\">=0\")>0,AVERAGE(%1),\"\")").arg(range);
}

// A share of the listed pupils, written as a number; empty without pupils.
QString ShareOfPupils(int count, int pupils) {
    return pupils > 0 ? FormatDoubleCompact(double(count) / double(pupils)) : QString();
}

// The options a question sheet has columns for: F for no answer, G onwards up to the sheet's edge.
int QuestionSheetOptions(const CRecord& record) {
    return FitColumns(record.GetOptionCount(), 7);
}

// The column of the marked option among a question's options, -1 when it has none: a correct
// index outside the options marks nothing, not even the pupils without an answer.
int MarkedOption(const CRecord& record) {
    const int correct = record.GetCorrectIndex();
    return correct >= 0 && correct < QuestionSheetOptions(record) ? correct : -1;
}

// One question's figures over the listed pupils, counted from the set's own record as its
// question sheet counts them. A summary without question sheets writes them as numbers: neither
// a poll's own counts (it keeps none) nor the pupils' counters (they hold whichever set was
// counted last) would be this set's.
struct QuestionFigures {
    int answered = 0;
    int marked = 0;
    int unanswered = 0;
    bool hasMark = false;
};

QuestionFigures CountQuestion(CRecord& record, const CClass* pupils) {
    QuestionFigures figures;
    const int options = QuestionSheetOptions(record);
    const int mark = MarkedOption(record);
    figures.hasMark = mark >= 0;
    for (int p = 0; p < ListedPupilCount(pupils); ++p) {
        const CStudent* pupil = ListedPupil(pupils, p);
        if (!pupil)
            continue;
        const int chosen = record.GetAnswerIndex(pupil->m_id);
        if (chosen == -1) {
            ++figures.unanswered;
        } else if (chosen >= 0 && chosen < options) {
            ++figures.answered;
            figures.marked += chosen == mark ? 1 : 0;
        }
    }
    return figures;
}

// A pupil's mark over the set: the questions where the pupil chose the marked option.
int CountMarks(CChoiceSet& set, int items, const CStudent& pupil) {
    int marks = 0;
    for (int i = 0; i < items; ++i) {
        CRecord* record = set.GetRecord(i);
        const int mark = record ? MarkedOption(*record) : -1;
        marks += mark >= 0 && record->GetAnswerIndex(pupil.m_id) == mark ? 1 : 0;
    }
    return marks;
}

} // namespace

void WriteQuestionSheet(CChoiceSet& set, int index, CWorkbook& workbook) {
    CRecord* record = set.GetRecord(index);
    if (!record)
        return;
    CWorksheet* sheet = AddWorksheet(workbook);
    if (!sheet)
        return;
    CWorksheet& s = *sheet;
    // A to F and the margin beside the options.
    const int n = QuestionSheetOptions(*record);
    // F stands for no answer, G onwards for the options; X is the last choice column.
    constexpr int noAnswer = 5;
    const int x = noAnswer + n;
    const int last = n + 6;
    const CClass* list = set.GetClassList();
    const int pupils = ListedPupilCount(list);
    constexpr int header = 10;
    const int lastRow = LastFormulaRow(list, header);
    const int firstPupilRow = header + 1;
    const QString o = FirstLetter(GetText(1619));
    const int mark = MarkedOption(*record);
    const int markColumn = mark >= 0 ? noAnswer + 1 + mark : -1;

    s.SetName(FirstLetter(GetText(1617)) + QString::number(index + 1));
    SetFrameWidths(s, 4, last, 6);

    SetTextCell(s, 0, 0, set.GetName());
    SetTextCell(s, 1, 0, s.GetName());
    WriteTitleRows(s, last, kQuestionTitleFill);

    FillRange(s, 0, 2, 0, 2, kSheetGrey);
    SetTextCell(s, 1, 2, GetText(1006), kQuestionHeaderFill);
    FillRange(s, 2, 2, 4, 2, kSheetGrey);
    for (int c = noAnswer; c <= x; ++c)
        SetTextCell(s, c, 2, o + QString::number(c - noAnswer), kQuestionHeaderFill);
    FillRange(s, last, 2, last, 2, kSheetGrey);

    SetTextCell(s, 0, 3, GetText(1617), kSheetGrey);
    AlignRangeRight(s, 0, 3, 0, 9);
    SetTextCell(s, 1, 3, record->GetQuestion());
    SetTextCell(s, 2, 3, QStringLiteral(" "));
    SetTextCell(s, 4, 3, GetText(1619));
    AlignRangeRight(s, 4, 3, 4, 5);
    for (int k = 0; k < n; ++k)
        SetTextCell(s, noAnswer + 1 + k, 3, record->GetOptionText(k));
    FillRange(s, 2, 3, 4, 3, kSheetGrey);
    FillRange(s, last, 3, last, 3, kSheetGrey);

    SetTextCell(s, 0, 4, GetText(131), kSheetGrey);
    SetCell(s, 1, 4, QString::number(pupils));
    SetTextCell(s, 4, 4, GetText(130));
    FillRange(s, 2, 4, 4, 4, kSheetGrey);
    for (int c = noAnswer; c <= x; ++c)
        SetCell(s, c, 4, QStringLiteral("=SUM(%1:%2)").arg(CellName(c, firstPupilRow), CellName(c, lastRow)));
    FillRange(s, last, 4, last, 4, kSheetGrey);

    SetTextCell(s, 0, 5, GetText(130), kSheetGrey);
    SetCell(s, 1, 5, QStringLiteral("=SUM(%1:%2)").arg(CellName(noAnswer + 1, 4), CellName(x, 4)));
    SetTextCell(s, 4, 5, GetText(161));
    FillRange(s, 2, 5, 4, 5, kSheetGrey);
    for (int c = noAnswer; c <= x; ++c)
        SetCell(s, c, 5, c == markColumn ? QStringLiteral("1") : QStringLiteral("0"));
    FillRange(s, noAnswer, 5, x, 5, kMarkRowFill);
    FillRange(s, last, 5, last, 5, kSheetGrey);

    SetTextCell(s, 0, 6, GetText(161), kSheetGrey);
    SetCell(s, 1, 6, QStringLiteral("=SUM(%1:%2)").arg(CellName(3, firstPupilRow), CellName(3, lastRow)));
    FillRange(s, 2, 6, last, 6, kSheetGrey);

    const QString highest = QStringLiteral("(MAX(%1:%2)*B5)").arg(CellName(noAnswer, 5), CellName(x, 5));
    SetTextCell(s, 0, 7, QStringLiteral("% ") + GetText(157), kSheetGrey);
    SetCell(s, 1, 7, QStringLiteral("=IF(%1>0,B7/%1,\"\")").arg(highest));
    SetRangeNumberFormat(s, 1, 7, 1, 7, kPercent);
    FillRange(s, 2, 7, last, 7, kSheetGrey);

    SetTextCell(s, 0, 8, QStringLiteral("% ") + GetText(159), kSheetGrey);
    // Without listed pupils there is no share to give.
    SetCell(s, 1, 8, QStringLiteral("=IF(B5>0,F5/B5,\"\")"));
    SetRangeNumberFormat(s, 1, 8, 1, 8, kPercent);
    FillRange(s, 2, 8, last, 8, kSheetGrey);

    FillRange(s, 0, 9, last, 9, kSheetGrey);

    WritePupilColumns(s, list, header);
    SetTextCell(s, 3, header, GetText(161));
    SetTextCell(s, 4, header, GetText(160));
    for (int c = noAnswer; c <= x; ++c)
        SetTextCell(s, c, header, o + QString::number(c - noAnswer));
    FillRange(s, 0, header, last, header, kQuestionHeaderFill);

    for (int p = 0; p < pupils; ++p) {
        const CStudent* pupil = ListedPupil(list, p);
        if (!pupil)
            continue;
        const int r = firstPupilRow + p;
        const int chosen = record->GetAnswerIndex(pupil->m_id);
        // An index outside the options (a damaged record) marks no column.
        const int chosenColumn =
            chosen == -1 ? noAnswer : (chosen >= 0 && chosen < n ? noAnswer + 1 + chosen : -1);
        QStringList terms;
        for (int c = noAnswer; c <= x; ++c) {
            SetCell(s, c, r, c == chosenColumn ? QStringLiteral("1") : QStringLiteral("0"));
            terms << CellName(c, r) + QLatin1Char('*') + ColumnName(c) + QStringLiteral("$6");
        }
        SetCell(s, 4, r, record->GetAnswerSecondsText(pupil->m_id));
        SetCell(s, 3, r, QLatin1Char('=') + terms.join(QLatin1Char('+')));
    }

    if (n > 0) {
        SheetPieChart chart;
        chart.firstColumn = noAnswer + 1;
        chart.firstRow = 3;
        chart.lastColumn = x;
        chart.lastRow = 4;
        chart.title = record->GetQuestion();
        chart.left = 660;
        chart.top = 0;
        chart.width = 300;
        chart.height = 300;
        chart.borderColour = kChartBorder;
        s.AddPieChart(chart);
    }
}

void WriteChoiceSetSheets(const QString& title, CChoiceSet& set, CWorkbook& workbook,
                          bool withQuestionSheets) {
    set.ComputeStatistics();
    CWorksheet* sheet = AddWorksheet(workbook);
    if (!sheet)
        return;
    CWorksheet& s = *sheet;
    // A, B, C, D and the margin beside the questions.
    const int items = FitColumns(set.GetItemCount(), 5);
    const int last = items + 4;
    const CClass* list = set.GetClassList();
    const int pupils = ListedPupilCount(list);
    constexpr int header = 9;
    const QString q = FirstLetter(GetText(1617));

    // The names the question sheets were given, which the summary's formulas name.
    QStringList questionSheets;
    if (withQuestionSheets) {
        for (int i = 0; i < items; ++i) {
            WriteQuestionSheet(set, i, workbook);
            CWorksheet* written = workbook.GetActiveSheet();
            questionSheets << (written && written != sheet ? written->GetName() : q + QString::number(i + 1));
        }
    }

    SetFrameWidths(s, 4, last, 10);
    s.SetName(set.GetName());

    // E to the last question column of a summary row.
    const auto questionRange = [&](int row) {
        return CellName(4, row) + QLatin1Char(':') + CellName(3 + items, row);
    };

    SetTextCell(s, 0, 0, title);
    WriteTitleRows(s, last, kSummaryTitleFill);
    WriteNumberedHeaderRow(s, items, last, kSummaryHeaderFill, q);

    SetTextCell(s, 0, 3, GetText(321), kSheetGrey);
    AlignRangeRight(s, 0, 3, 0, 8);
    SetTextCell(s, 1, 3, set.GetName());
    FillRange(s, 2, 3, 2, 3, kSheetGrey);
    SetTextCell(s, 3, 3, GetText(1617), kSheetGrey);
    AlignRangeRight(s, 3, 3, 3, 8);
    for (int i = 0; i < items; ++i) {
        const CRecord* record = set.GetRecord(i);
        SetTextCell(s, 4 + i, 3, record ? record->GetQuestion() : QString());
    }
    FillRange(s, last, 3, last, 3, kSheetGrey);

    // Rows 5 to 8 of a question column: a reference to its question sheet, or the number itself.
    const auto figure = [&](int i, const QString& cell, const QString& value) {
        return withQuestionSheets ? QLatin1Char('=') + SheetReference(questionSheets.value(i), cell) : value;
    };
    std::vector<QuestionFigures> counted(static_cast<size_t>(items));
    if (!withQuestionSheets) {
        for (int i = 0; i < items; ++i)
            if (CRecord* record = set.GetRecord(i))
                counted[size_t(i)] = CountQuestion(*record, list);
    }

    SetTextCell(s, 0, 4, GetText(131), kSheetGrey);
    SetCell(s, 1, 4, QString::number(pupils));
    FillRange(s, 2, 4, 2, 4, kSheetGrey);
    SetTextCell(s, 3, 4, GetText(130), kSheetGrey);
    for (int i = 0; i < items; ++i)
        SetCell(s, 4 + i, 4, figure(i, QStringLiteral("B6"), QString::number(counted[size_t(i)].answered)));
    FillRange(s, last, 4, last, 4, kSheetGrey);

    SetTextCell(s, 0, 5, GetText(161), kSheetGrey);
    SetCell(s, 1, 5, QStringLiteral("=SUM(%1)").arg(questionRange(5)));
    FillRange(s, 2, 5, 2, 5, kSheetGrey);
    SetTextCell(s, 3, 5, GetText(161), kSheetGrey);
    for (int i = 0; i < items; ++i)
        SetCell(s, 4 + i, 5, figure(i, QStringLiteral("B7"), QString::number(counted[size_t(i)].marked)));
    FillRange(s, last, 5, last, 5, kSheetGrey);

    // The heads of a share row: its label in A and D, and in B the average share over the
    // question columns.
    const auto shareRowHeads = [&](int row, int labelText) {
        const QString label = QStringLiteral("% ") + GetText(labelText);
        SetTextCell(s, 0, row, label, kSheetGrey);
        SetCell(s, 1, row, AverageOrEmpty(questionRange(row)));
        SetRangeNumberFormat(s, 1, row, 1, row, kPercent);
        FillRange(s, 2, row, 2, row, kSheetGrey);
        SetTextCell(s, 3, row, label, kSheetGrey);
    };

    shareRowHeads(6, 157);
    for (int i = 0; i < items; ++i) {
        // A question without a marked option has no share of right answers, as on its sheet.
        const QuestionFigures& f = counted[size_t(i)];
        SetCell(s, 4 + i, 6,
                figure(i, QStringLiteral("B8"), f.hasMark ? ShareOfPupils(f.marked, pupils) : QString()));
        SetRangeNumberFormat(s, 4 + i, 6, 4 + i, 6, kPercent);
    }
    FillRange(s, last, 6, last, 6, kSheetGrey);

    shareRowHeads(7, 159);
    for (int i = 0; i < items; ++i)
        SetCell(s, 4 + i, 7,
                figure(i, QStringLiteral("B9"), ShareOfPupils(counted[size_t(i)].unanswered, pupils)));
    if (items > 0)
        SetRangeNumberFormat(s, 4, 7, 3 + items, 7, kPercent);
    FillRange(s, last, 7, last, 7, kSheetGrey);

    FillRange(s, 0, 8, last, 8, kSheetGrey);

    WritePupilColumns(s, list, header);
    SetTextCell(s, 3, header, GetText(161));
    for (int i = 0; i < items; ++i)
        SetTextCell(s, 4 + i, header, q + QString::number(i + 1));
    FillRange(s, 0, header, last, header, kSummaryHeaderFill);

    for (int p = 0; p < pupils; ++p) {
        CStudent* pupil = ListedPupil(list, p);
        if (!pupil)
            continue;
        const int r = header + 1 + p;
        QStringList marks;
        for (int i = 0; i < items; ++i) {
            CRecord* record = set.GetRecord(i);
            if (!record)
                continue;
            // The option's text as it stands: an option reading "12" or "=1+1" stays that text.
            SetTextCell(s, 4 + i, r, record->GetOptionText(record->GetAnswerIndex(pupil->m_id)));
            // The pupil's row on the question sheet is one further down than here.
            marks << SheetReference(questionSheets.value(i), CellName(3, r + 1));
        }
        if (withQuestionSheets)
            SetCell(s, 3, r, marks.isEmpty() ? QString() : QLatin1Char('=') + marks.join(QLatin1Char('+')));
        else
            SetCell(s, 3, r, QString::number(CountMarks(set, items, *pupil)));
    }
    workbook.Activate(sheet);
}
