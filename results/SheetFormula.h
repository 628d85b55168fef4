#pragma once
// The formulas the spreadsheet exports write, worked out by the program itself: the .xlsx file keeps
// each formula together with its result, so readers that do not recalculate still show the right
// numbers. Only what the exports use is understood: numbers, strings, cell references (with $ and
// with a sheet name, quoted or not), ranges, + - * / & and the comparisons, and the functions SUM,
// COUNTA, COUNTIF, AVERAGE, MAX and IF. Anything else gives an error value, never a crash.

#include <QString>

#include <functional>
#include <memory>

// A value as a cell or a formula gives it.
struct FormulaValue {
    enum class Kind { Empty, Number, Text, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0;
    // The text of a Text value, the code ("#DIV/0!", ...) of an Error value.
    QString text;

    static FormulaValue Number(double value) { return {Kind::Number, value, {}}; }
    static FormulaValue String(const QString& value) { return {Kind::Text, 0, value}; }
    static FormulaValue Boolean(bool value) { return {Kind::Boolean, value ? 1.0 : 0.0, {}}; }
    static FormulaValue Error(const QString& code) { return {Kind::Error, 0, code}; }

    bool IsError() const { return kind == Kind::Error; }
};

// The cells a formula reads. Sheets are found by name (ignoring case); a cell holding a formula gives
// that formula's result, so the source decides how to guard against cycles.
class CFormulaCells {
public:
    virtual ~CFormulaCells() = default;

    // The sheet's index, or -1 when no sheet has that name.
    virtual int FindSheet(const QString& name) const = 0;
    virtual FormulaValue GetCell(int sheet, int column, int row) = 0;
    // Calls visit for every cell of the block that holds something, in no particular order.
    virtual void VisitCells(int sheet, int column1, int row1, int column2, int row2,
                            const std::function<void(const FormulaValue&)>& visit) = 0;
};

// A formula read once, evaluated as often as needed.
class CSheetFormula {
public:
    // text is the formula with or without its leading "=".
    static std::unique_ptr<CSheetFormula> Parse(const QString& text);
    virtual ~CSheetFormula() = default;

    // The result on the given sheet (the one references without a sheet name read).
    virtual FormulaValue Evaluate(int sheet, CFormulaCells& cells) const = 0;
};
