/*
 * Turns recorded sets of answers into a workbook with one row per listed pupil. The two entry
 * points at the end get a workbook from NewWorkbook and choose a sheet writer by the kind of each
 * set. Choice sets and text sets are written one by one, while the data-collection sets of a class
 * share one sheet. The writers here share a layout: pupil details in A to C, a count in D, answers
 * from E and a narrow margin column at the right. SaveIfWritten then saves the workbook or reports
 * that it has no sheets. Columns and rows count from 0 until CellName turns them into names.
 */
#include "results/SpreadsheetExport.h"
#include "platform/framework/WaitCursor.h"

#include "platform/framework/MessageBox.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/ExportFile.h"
#include "results/ResultSetList.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "services/TextHelpers.h"
#include "services/WebText.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

// Text ids of the export itself.
constexpr int kTextNoSheets = 1978;
constexpr int kTextWorkbookFilter = 1979;

// The colours of the text-answer sheet and of the data sheet.
constexpr std::uint32_t kTextTitleFill = 0x232561;
constexpr std::uint32_t kTextHeaderFill = 0x9597D9;
constexpr std::uint32_t kDataTitleFill = 0x51313F;
constexpr std::uint32_t kDataHeaderFill = 0xC7A1B2;

// The one place the replaceable factory is kept. It is returned by reference so that
// SetSpreadsheetWorkbookFactory can assign to it, and the local static exists from the first call
// on, whichever function makes it.
std::function<std::unique_ptr<CWorkbook>()>& WorkbookFactory() {
    static std::function<std::unique_ptr<CWorkbook>()> factory;
    return factory;
}

// An empty factory means the xlsx workbook. A factory that is set may still return null, so the
// callers check the result.
std::unique_ptr<CWorkbook> NewWorkbook() {
    return WorkbookFactory() ? WorkbookFactory()() : CreateXlsxWorkbook();
}

// The first written sheet is the one the teacher sees first.
void ActivateFirstSheet(CWorkbook& workbook) {
    if (CWorksheet* first = workbook.GetSheet(0))
        workbook.Activate(first);
}

// Asks where the workbook goes and writes it there; the file is then opened.
void SaveWorkbook(CWorkbook& workbook, const QString& proposedName) {
    // The callback holds the workbook by reference, so the workbook must stay alive until the
    // callback has run.
    SaveAndOpenExport(proposedName, QStringLiteral("xlsx"), GetText(kTextWorkbookFilter),
                      [&workbook](const QString& path, QString* reason) {
                          // The wait cursor belongs to the callback and so covers the writing
                          // alone, not the question about where to save.
                          CWaitCursor wait;
                          return workbook.Save(path, reason);
                      });
}

// Saves a workbook that has sheets, showing its first; an empty workbook would only puzzle the
// teacher, who is told why nothing was saved. False when there was nothing to save.
bool SaveIfWritten(CWorkbook& workbook, const QString& proposedName) {
    if (workbook.GetSheetCount() == 0) {
        AfxMessageBox(GetText(kTextNoSheets), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // This has to follow all the writing, because the text and data sheet writers each end by
    // activating their own sheet.
    ActivateFirstSheet(workbook);
    SaveWorkbook(workbook, proposedName);
    return true;
}

// The first usable file name of the candidates, empty when none is.
QString ProposedName(const QString& name, const QString& fallback) {
    // The fallback is cleaned by SafeFileName too, so the result is still empty when neither name
    // leaves anything usable.
    QString proposed = SafeFileName(name);
    return proposed.isEmpty() ? SafeFileName(fallback) : proposed;
}

} // namespace

// ===== layout helpers shared with the choice-set sheets

int ListedPupilCount(const CClass* pupils) {
    return pupils ? pupils->GetListedCount() : 0;
}

// Null when there is no class. Callers also check the result for each index and skip a null pupil,
// which leaves that row blank and keeps the others in place.
CStudent* ListedPupil(const CClass* pupils, int index) {
    return pupils ? pupils->GetListedStudent(index) : nullptr;
}

// The result is a row index counted from 0. Pupils start one row below the header, so with
// headerRow 8 and 300 listed pupils, above the minimum, they fill rows 9 to 308 and 308 is
// returned.
int LastFormulaRow(const CClass* pupils, int headerRow) {
    // Room for at least 251 pupils as the sheets always had, and for every listed pupil beyond.
    return headerRow + std::max(kMinimumFormulaPupils, ListedPupilCount(pupils));
}

// Limits the data columns to what is left beside the other columns. If a sheet had 256 columns,
// 300 items with 5 others would become 251. The inner max keeps the upper bound from going below
// 0, since std::clamp needs its bounds in order.
int FitColumns(int count, int others) {
    return std::clamp(count, 0, std::max(kSheetColumns - others, 0));
}

QString FirstLetter(const QString& text) {
    return text.left(1);
}

// ===== cell and sheet operations

QString ColumnName(int column) {
    // A negative column is treated as column A; without this the loop would not run and the name
    // would have no letters.
    if (column < 0)
        column = 0;
    // The letters come out last one first, hence the prepend. Column 27 starts with n = 28: 27 %
    // 26 gives B, then n becomes 1 and gives A, so the name is AB.
    QString letters;
    // Letters count from A = 1 with no zero digit: 26 is Z, 27 AA.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Takes indexes from 0 and gives the name formulas use: column 4, row 7 is E8. A negative row
// becomes row 1.
QString CellName(int column, int row) {
    return ColumnName(column) + QString::number(std::max(row, 0) + 1);
}

// For numbers and formulas the program builds itself, which go in as typed input. Names and
// answers go through SetTextCell instead, so that they are entered as text.
void SetCell(CWorksheet& sheet, int column, int row, const QString& text, std::uint32_t fill) {
    FillRange(sheet, column, row, column, row, fill);
    if (!text.isEmpty())
        sheet.SetValue(column, row, text, CellInput::Typed);
}

// The fill is applied even when the text is empty, so a call with an empty QString only colours
// the cell.
void SetTextCell(CWorksheet& sheet, int column, int row, const QString& text, std::uint32_t fill) {
    FillRange(sheet, column, row, column, row, fill);
    if (!text.isEmpty())
        sheet.SetValue(column, row, text, CellInput::Text);
}

// The value kNoFill leaves the range's present fill alone.
void FillRange(CWorksheet& sheet, int column1, int row1, int column2, int row2, std::uint32_t colour) {
    if (colour != kNoFill)
        sheet.SetFill(column1, row1, column2, row2, colour);
}

void SetRangeFontColour(CWorksheet& sheet, int column1, int row1, int column2, int row2,
                        std::uint32_t colour) {
    sheet.SetFontColour(column1, row1, column2, row2, colour);
}

void SetRangeNumberFormat(CWorksheet& sheet, int column1, int row1, int column2, int row2,
                          const QString& format) {
    sheet.SetNumberFormat(column1, row1, column2, row2, format);
}

void AlignRangeRight(CWorksheet& sheet, int column1, int row1, int column2, int row2) {
    sheet.AlignRight(column1, row1, column2, row2);
}

void SetColumnWidth(CWorksheet& sheet, int column, double width) {
    sheet.SetColumnWidth(column, width);
}

CWorksheet* AddWorksheet(CWorkbook& workbook) {
    return workbook.AddWorksheet();
}

// The given row is the header, and pupil p goes on row + 1 + p. The sheet writers work out the
// same row for the answers, so a change here must be made there as well.
void WritePupilColumns(CWorksheet& sheet, const CClass* pupils, int row) {
    SetTextCell(sheet, 0, row, GetText(168));
    SetTextCell(sheet, 1, row, GetText(169));
    SetTextCell(sheet, 2, row, GetText(1137));
    const int count = ListedPupilCount(pupils);
    for (int p = 0; p < count; ++p) {
        const CStudent* pupil = ListedPupil(pupils, p);
        if (!pupil)
            continue;
        const int r = row + 1 + p;
        // A pupil with no forename, surname or code would be an empty line, so a label with the
        // handset number takes the place of the forename. A negative number is shown as 0.
        if (pupil->IsForenameEmpty() && pupil->IsSurnameEmpty() && pupil->IsCodeEmpty()) {
            SetTextCell(sheet, 0, r, GetText(123) + QString::number(std::max(pupil->GetHandsetId(), 0)));
        } else {
            SetTextCell(sheet, 0, r, pupil->GetForename());
            SetTextCell(sheet, 1, r, pupil->GetSurname());
            SetTextCell(sheet, 2, r, pupil->GetCode());
        }
    }
}

// The widths every sheet shares: the name block, D, the data columns and the margin.
void SetFrameWidths(CWorksheet& sheet, int firstDataColumn, int marginColumn, double dataWidth) {
    SetColumnWidth(sheet, 0, 24);
    SetColumnWidth(sheet, 1, 18);
    SetColumnWidth(sheet, 2, 18);
    SetColumnWidth(sheet, 3, 6);
    // The margin column is not part of the loop. With no data columns, firstDataColumn equals
    // marginColumn and the loop does nothing.
    for (int c = firstDataColumn; c < marginColumn; ++c)
        SetColumnWidth(sheet, c, dataWidth);
    SetColumnWidth(sheet, marginColumn, 4);
}

// Only colours the first two rows. The title's font turns white here, to be read on the title
// fill, whoever wrote the text.
void WriteTitleRows(CWorksheet& sheet, int marginColumn, std::uint32_t titleFill) {
    FillRange(sheet, 0, 0, marginColumn, 0, titleFill);
    SetRangeFontColour(sheet, 0, 0, marginColumn, 0, 0xFFFFFF);
    FillRange(sheet, 0, 1, marginColumn, 1, kSheetGrey);
}

// Fills row index 2 from A to the margin. With count 3, letter "Q" and marginColumn 7, the cells
// E3 to G3 read Q1, Q2 and Q3, and H3 is the grey margin.
void WriteNumberedHeaderRow(CWorksheet& sheet, int count, int marginColumn, std::uint32_t headerFill,
                            const QString& letter) {
    SetTextCell(sheet, 0, 2, QString(), kSheetGrey);
    SetTextCell(sheet, 1, 2, GetText(1006), headerFill);
    FillRange(sheet, 2, 2, 3, 2, kSheetGrey);
    for (int i = 0; i < count; ++i)
        SetTextCell(sheet, 4 + i, 2, letter + QString::number(i + 1), headerFill);
    FillRange(sheet, marginColumn, 2, marginColumn, 2, kSheetGrey);
}

// ===== the text-answer sheet

void WriteTextSetSheet(const QString& title, CTextSet& set, CWorkbook& workbook) {
    set.ComputeStatistics();
    CWorksheet* sheet = AddWorksheet(workbook);
    if (!sheet)
        return;
    CWorksheet& s = *sheet;
    // A, B, C, D and the margin beside the items.
    const int items = FitColumns(set.GetItemCount(), 5);
    // Index of the margin column, directly after the items: 3 items take columns 4 to 6 and the
    // margin is 7. Without items it is column 4.
    const int last = items + 4;
    const CClass* list = set.GetClassList();
    const int pupils = ListedPupilCount(list);
    constexpr int header = 8;
    // Covers column D below the header. Formula rows count from 1, so the first pupil's row index
    // 9 is written as 10, and the last index also gets 1 added. With 300 pupils the range is
    // D10:D309.
    const QString sumRange = QStringLiteral("D%1:D%2").arg(header + 2).arg(LastFormulaRow(list, header) + 1);

    SetFrameWidths(s, 4, last, 10);
    s.SetName(set.GetName());

    SetTextCell(s, 0, 0, title);
    WriteTitleRows(s, last, kTextTitleFill);

    SetTextCell(s, 0, 2, QString(), kSheetGrey);
    SetTextCell(s, 1, 2, GetText(1006), kTextHeaderFill);
    FillRange(s, 2, 2, last, 2, kSheetGrey);

    SetTextCell(s, 0, 3, GetText(321), kSheetGrey);
    // One call aligns the labels of rows 3 to 6, including the three that are written further
    // down.
    AlignRangeRight(s, 0, 3, 0, 6);
    SetTextCell(s, 1, 3, set.GetName());
    FillRange(s, 2, 3, last, 3, kSheetGrey);

    SetTextCell(s, 0, 4, GetText(131), kSheetGrey);
    SetCell(s, 1, 4, QString::number(pupils));
    FillRange(s, 2, 4, last, 4, kSheetGrey);

    SetTextCell(s, 0, 5, GetText(130), kSheetGrey);
    SetCell(s, 1, 5, QStringLiteral("=SUM(%1)").arg(sumRange));
    FillRange(s, 2, 5, last, 5, kSheetGrey);

    SetTextCell(s, 0, 6, QStringLiteral("% ") + GetText(159), kSheetGrey);
    SetCell(s, 1, 6, QStringLiteral("=COUNTIF(%1,\"=0\")").arg(sumRange));
    FillRange(s, 2, 6, last, 6, kSheetGrey);

    FillRange(s, 0, 7, last, 7, kSheetGrey);

    WritePupilColumns(s, list, header);
    SetTextCell(s, 3, header, GetText(130));
    for (int i = 0; i < items; ++i)
        SetTextCell(s, 4 + i, header, GetText(1702) + QString::number(i + 1));
    // The colour is laid over the whole header row at once, after its texts, which is why those
    // are written without a fill.
    FillRange(s, 0, header, last, header, kTextHeaderFill);

    for (int p = 0; p < pupils; ++p) {
        const CStudent* pupil = ListedPupil(list, p);
        if (!pupil)
            continue;
        const int r = header + 1 + p;
        const QStringList& texts = set.GetTexts(pupil->m_id);
        // A pupil without texts gets a 0, not a blank: the COUNTIF above matches zeros but passes
        // over the empty rows below the last pupil. The number counts all the texts, even those
        // beyond the last item column.
        SetCell(s, 3, r, QString::number(texts.size()));
        // A pupil may have fewer texts than there are items, or more when FitColumns has cut the
        // items, so both limits are needed. Going past the second would write into the margin.
        for (int i = 0; i < std::min(int(texts.size()), items); ++i)
            SetTextCell(s, 4 + i, r, texts.at(i));
    }
    workbook.Activate(sheet);
}

// ===== the data sheet

void WriteDataSetsSheet(const QString& title, const CClass* list, CWorkbook& workbook) {
    // Collects pointers to the class's own sets and owns none of them. The cast relies on
    // IsDataCollection being true just for CDataSet objects. With no list, no result sets or no
    // data collection among them, the function returns before it adds a sheet.
    std::vector<CDataSet*> sets;
    if (const CResultSetList* resultSets = list ? list->GetResultSets() : nullptr)
        for (int i = 0; i < resultSets->GetResultSetCount(); ++i)
            if (CRecordSet* set = resultSets->GetResultSetAt(i); set && set->IsDataCollection())
                sets.push_back(static_cast<CDataSet*>(set));
    if (sets.empty())
        return;
    CWorksheet* sheet = AddWorksheet(workbook);
    if (!sheet)
        return;
    CWorksheet& s = *sheet;
    // Sets that do not fit on the sheet are dropped from the end. This must come before count is
    // taken, as the columns, the margin and the formulas are all derived from it.
    sets.resize(size_t(FitColumns(int(sets.size()), 5)));
    const int count = int(sets.size());
    const int last = count + 4;
    const int pupils = ListedPupilCount(list);
    constexpr int header = 6;
    const int lastRow = LastFormulaRow(list, header);
    // The same letter numbers the sets in row 2 and again in the pupil header, so both rows show
    // the same labels.
    const QString q = FirstLetter(GetText(1617));

    SetFrameWidths(s, 4, last, 10);
    s.SetName(GetText(1741));

    SetTextCell(s, 0, 0, title);
    WriteTitleRows(s, last, kDataTitleFill);
    WriteNumberedHeaderRow(s, count, last, kDataHeaderFill, q);

    SetTextCell(s, 0, 3, GetText(321), kSheetGrey);
    AlignRangeRight(s, 0, 3, 0, 5);
    SetTextCell(s, 1, 3, GetText(1741));
    FillRange(s, 2, 3, 2, 3, kSheetGrey);
    SetTextCell(s, 3, 3, GetText(1617), kSheetGrey);
    AlignRangeRight(s, 3, 3, 3, 5);
    for (int i = 0; i < count; ++i)
        SetTextCell(s, 4 + i, 3, sets[size_t(i)]->GetName());
    FillRange(s, last, 3, last, 3, kSheetGrey);

    SetTextCell(s, 0, 4, GetText(131), kSheetGrey);
    SetCell(s, 1, 4, QString::number(pupils));
    FillRange(s, 2, 4, 2, 4, kSheetGrey);
    SetTextCell(s, 3, 4, GetText(130), kSheetGrey);
    // Counts the answers to each set, down to the last formula row. CellName adds the 1 for the
    // row itself, so lastRow goes in unchanged: with 300 pupils it is 306, and the first set gets
    // E8:E307.
    for (int i = 0; i < count; ++i)
        SetCell(s, 4 + i, 4,
                QStringLiteral("=COUNTA(%1:%2)").arg(CellName(4 + i, header + 1), CellName(4 + i, lastRow)));
    FillRange(s, last, 4, last, 4, kSheetGrey);

    FillRange(s, 0, 5, last, 5, kSheetGrey);

    WritePupilColumns(s, list, header);
    SetTextCell(s, 3, header, QStringLiteral("Marks"));
    for (int i = 0; i < count; ++i)
        SetTextCell(s, 4 + i, header, q + QString::number(i + 1));
    FillRange(s, 0, header, last, header, kDataHeaderFill);

    for (int p = 0; p < pupils; ++p) {
        const CStudent* pupil = ListedPupil(list, p);
        if (!pupil)
            continue;
        const int r = header + 1 + p;
        for (int i = 0; i < count; ++i) {
            CDataSet* set = sets[size_t(i)];
            // Numbers and scores are numbers, so sums over them count; whatever else was typed
            // stays the text it is.
            const bool numeric = set->IsType(CDataSet::Number) || set->IsType(CDataSet::Score);
            // An empty answer leaves its cell unwritten, so that neither the COUNTA of the set nor
            // that of the pupil includes it.
            const QString answer = set->GetAnswer(pupil->m_id);
            if (!answer.isEmpty())
                s.SetValue(4 + i, r, answer, numeric ? CellInput::Number : CellInput::Text);
        }
        // Counts the pupil's answers across the set columns, leaving out the margin. With 3 sets
        // the first pupil, on row index 7, gets COUNTA(E8:G8).
        SetCell(s, 3, r, QStringLiteral("=COUNTA(%1:%2)").arg(CellName(4, r), CellName(3 + count, r)));
    }
    workbook.Activate(sheet);
}

// ===== the entry points

void SetSpreadsheetWorkbookFactory(std::function<std::unique_ptr<CWorkbook>()> factory) {
    // Applies to workbooks created from now on. Passing an empty function brings back the xlsx
    // workbook.
    WorkbookFactory() = std::move(factory);
}

// A data-collection set is not exported alone: the sheet takes in every such set of its class
// list, limited by the sheet's width, though the proposed file name comes from the given set.
void ExportSetToSpreadsheet(const QString& title, CRecordSet* set) {
    if (!set || !set->SupportsSpreadsheetExport())
        return;
    // Declared outside the block because it is still needed after the wait cursor has gone, when
    // the user is shown a message or asked for a file.
    std::unique_ptr<CWorkbook> workbook;
    {
        CWaitCursor wait;
        workbook = NewWorkbook();
        if (!workbook)
            return;
        if (set->IsChoiceSet())
            WriteChoiceSetSheets(title, *static_cast<CChoiceSet*>(set), *workbook, true);
        else if (set->SupportsTextFrequency())
            WriteTextSetSheet(title, *static_cast<CTextSet*>(set), *workbook);
        else if (set->IsDataCollection())
            WriteDataSetsSheet(title, set->GetClassList(), *workbook);
    }
    // A data set outside the session's list finds no data sheet to write: nothing is saved.
    SaveIfWritten(*workbook, ProposedName(set->GetName(), title));
}

// Puts all the sets of the class in one workbook, with choice and text sheets in list order. A
// class without usable sets gives an empty workbook, which SaveIfWritten reports instead of
// saving.
void ExportAllSetsToSpreadsheet(const QString& title, const CClass& list) {
    std::unique_ptr<CWorkbook> workbook;
    QString className;
    {
        CWaitCursor wait;
        workbook = NewWorkbook();
        if (!workbook)
            return;
        className = list.m_name;
        // Data sets are only noted during the loop. WriteDataSetsSheet gathers them from the list
        // itself, so calling it for each one would repeat the same sheet.
        bool hasDataSets = false;
        if (const CResultSetList* sets = list.GetResultSets()) {
            for (int i = 0; i < sets->GetResultSetCount(); ++i) {
                CRecordSet* set = sets->GetResultSetAt(i);
                if (!set)
                    continue;
                if (set->IsChoiceSet())
                    WriteChoiceSetSheets(title, *static_cast<CChoiceSet*>(set), *workbook, false);
                else if (set->SupportsTextFrequency())
                    WriteTextSetSheet(title, *static_cast<CTextSet*>(set), *workbook);
                else if (set->IsDataCollection())
                    hasDataSets = true;
            }
        }
        // The data sheet holds every data-collection set at once, so it comes last.
        if (hasDataSets)
            WriteDataSetsSheet(title, &list, *workbook);
    }
    // The class name is proposed for the file, with the title as the fallback.
    SaveIfWritten(*workbook, ProposedName(className, title));
}
