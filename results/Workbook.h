#pragma once
// The workbook the spreadsheet exports fill: sheets of cells with values, fills, font colours,
// number formats, right alignment, column widths and pie charts. The export's sheet writers see
// only this interface; the program's workbook writes a real .xlsx file at the end, tests record.
//
// Columns and rows are zero-based. Colours are 0x00BBGGRR; kNoFill (white) stands for no fill, so
// a fill with it leaves whatever fill a cell already has.

#include <QString>

#include <cstdint>
#include <memory>

constexpr std::uint32_t kNoFill = 0xFFFFFF;

// How a cell's text is taken.
enum class CellInput {
    // As if typed: "=..." a formula, "'..." the rest as text, a plain decimal number a number,
    // anything else text.
    Typed,
    // Always text as it stands (names, codes, pupils' answers, set and question texts).
    Text,
    // A number or score a pupil gave: a plain decimal number a number, so sums over it count;
    // anything else text as it stands, never a formula.
    Number,
};

// A pie chart over a block of a sheet: the first row of the block holds the category names, the
// second the values. Placed in points from the sheet's top left corner.
struct SheetPieChart {
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = 0;
    int lastRow = 0;
    QString title;
    double left = 0;
    double top = 0;
    double width = 300;
    double height = 300;
    // The chart area's border colour (0x00BBGGRR).
    std::uint32_t borderColour = 0xFFFFFF;
};

class CWorksheet {
public:
    virtual ~CWorksheet() = default;

    virtual void SetName(const QString& name) = 0;
    virtual QString GetName() const = 0;
    virtual void SetValue(int column, int row, const QString& value, CellInput input) = 0;
    virtual void SetFill(int column1, int row1, int column2, int row2, std::uint32_t colour) = 0;
    virtual void SetFontColour(int column1, int row1, int column2, int row2, std::uint32_t colour) = 0;
    virtual void SetNumberFormat(int column1, int row1, int column2, int row2, const QString& format) = 0;
    virtual void AlignRight(int column1, int row1, int column2, int row2) = 0;
    virtual void SetColumnWidth(int column, double width) = 0;
    virtual void AddPieChart(const SheetPieChart& chart) = 0;
};

class CWorkbook {
public:
    virtual ~CWorkbook() = default;

    // A new sheet after the active one; it becomes the active sheet. Owned by the workbook.
    virtual CWorksheet* AddWorksheet() = 0;
    virtual void Activate(CWorksheet* sheet) = 0;
    virtual CWorksheet* GetActiveSheet() const = 0;
    virtual int GetSheetCount() const = 0;
    // The sheet at a position (0 the first), or null.
    virtual CWorksheet* GetSheet(int index) const = 0;
    // Writes the workbook to a file; false with a reason the teacher can read.
    virtual bool Save(const QString& path, QString* reason) = 0;
};

// The program's workbook: kept in memory, written as .xlsx by Save.
std::unique_ptr<CWorkbook> CreateXlsxWorkbook();
