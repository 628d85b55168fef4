#pragma once
// Spreadsheet export of result sets: one set (its summary and question sheets, its text sheet, or
// the sheet of every data-collection set) or every set of the session, saved as a workbook the
// teacher chooses and then opened.
//
// The sheet writers reach the workbook only through the cell and sheet operations below, so their
// layouts can be checked against any workbook. Rows and columns are zero-based here; the texts of
// formulas name cells as the spreadsheet shows them (A1). Colours are 0x00BBGGRR; kNoFill keeps a
// cell's fill.
//
// The formulas the writers produce use only SUM, COUNTA, COUNTIF, AVERAGE, MAX and IF, the
// operators + * / >, cells and ranges of their own sheet and single cells of another sheet named
// in apostrophes ('Q1'!B6).

#include "results/Workbook.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CChoiceSet;
class CClass;
class CRecordSet;
class CStudent;
class CTextSet;

// Nothing for a set that has no spreadsheet form. The pupils are those of the set's class list.
void ExportSetToSpreadsheet(const QString& title, CRecordSet* set);
// Every set of the session the class list works with.
void ExportAllSetsToSpreadsheet(const QString& title, const CClass& pupils);
// Where the entry points get their workbook: CreateXlsxWorkbook, or what a test installs (an
// empty function restores the program's own).
void SetSpreadsheetWorkbookFactory(std::function<std::unique_ptr<CWorkbook>()> factory);

// ===== cell and sheet operations
// Grey of the bands and label cells of every sheet.
constexpr std::uint32_t kSheetGrey = 0xD8D8D8;

// The letters of a column: A for 0, Z for 25, AA for 26, ZZ for 701, AAA for 702.
QString ColumnName(int column);
// The cell's reference: column 0 row 0 is A1, column 27 row 9 AB10.
QString CellName(int column, int row);
// The text as typed (a formula, an apostrophe's string, a number or a string); the fill first,
// unless it is kNoFill. An empty text leaves the cell empty.
void SetCell(CWorksheet& sheet, int column, int row, const QString& text, std::uint32_t fill = kNoFill);
// The same for a text that must stay the text it is (names, codes, answers, set and question
// texts, the program's own labels): never a formula or a number.
void SetTextCell(CWorksheet& sheet, int column, int row, const QString& text, std::uint32_t fill = kNoFill);
// Nothing for kNoFill.
void FillRange(CWorksheet& sheet, int column1, int row1, int column2, int row2, std::uint32_t colour);
void SetRangeFontColour(CWorksheet& sheet, int column1, int row1, int column2, int row2,
                        std::uint32_t colour);
void SetRangeNumberFormat(CWorksheet& sheet, int column1, int row1, int column2, int row2,
                          const QString& format);
void AlignRangeRight(CWorksheet& sheet, int column1, int row1, int column2, int row2);
void SetColumnWidth(CWorksheet& sheet, int column, double width);
// A new sheet after the active one, which it becomes.
CWorksheet* AddWorksheet(CWorkbook& workbook);
// The pupil-name block: its header in the row (forename, surname, code), then one row per listed
// pupil of the class below it.
void WritePupilColumns(CWorksheet& sheet, const CClass* pupils, int row);

// ===== what the sheet writers share
// The formula ranges of the pupil rows cover at least this many rows below the header, however
// few pupils are listed, so a sheet extended by hand keeps counting.
constexpr int kMinimumFormulaPupils = 251;
// A sheet has this many columns (A to XFD); columns a damaged set would put beyond are left out.
constexpr int kSheetColumns = 16384;
// How many of count data columns fit when others take the given number of columns.
int FitColumns(int count, int others);
// The listed pupils of the class; none without a class.
int ListedPupilCount(const CClass* pupils);
CStudent* ListedPupil(const CClass* pupils, int index);
// The zero-based row the pupil-row formulas reach for a header row: every listed pupil's row, and
// never less than kMinimumFormulaPupils rows below the header.
int LastFormulaRow(const CClass* pupils, int headerRow);
// The first character of a text (the short "Q" of "Question", "A" of "Answer").
QString FirstLetter(const QString& text);
// Widths: A 24, B 18, C 18, D 6, the data columns from the first up to the margin, the margin 4.
void SetFrameWidths(CWorksheet& sheet, int firstDataColumn, int marginColumn, double dataWidth);
// Row 1 a title bar in the sheet's colour with white text (A1 is written by the caller), row 2 a
// grey band, both to the margin column.
void WriteTitleRows(CWorksheet& sheet, int marginColumn, std::uint32_t titleFill);
// Row 3 of the summary and data sheets: A3 grey, B3 text 1006 and each data column's letter and
// number in the header colour, C3 and D3 and the margin grey.
void WriteNumberedHeaderRow(CWorksheet& sheet, int count, int marginColumn, std::uint32_t headerFill,
                            const QString& letter);

// ===== sheet writers: each adds its own sheets after the active one and activates its main sheet
// The sheet of a text-answer set.
void WriteTextSetSheet(const QString& title, CTextSet& set, CWorkbook& workbook);
// One sheet of every data-collection set of the session the class list works with; nothing
// without one.
void WriteDataSetsSheet(const QString& title, const CClass* pupils, CWorkbook& workbook);
// The summary sheet of a poll, quiz or link set; with question sheets (one set exported) the
// summary's numbers are references to one sheet per question, written after it.
void WriteChoiceSetSheets(const QString& title, CChoiceSet& set, CWorkbook& workbook,
                          bool withQuestionSheets);
// The sheet of the question at the zero-based index: counts per option, marks, every pupil's
// choice and a pie chart.
void WriteQuestionSheet(CChoiceSet& set, int index, CWorkbook& workbook);
