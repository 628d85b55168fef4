// The program's workbook: formulas worked out by the program itself, sheet names made valid, and
// real .xlsx files read back by openpyxl (values and their types, formulas with the results stored
// beside them, fills, font colours, number formats, widths, the pie chart) and, where LibreOffice
// is installed, recalculated by it to the same results.

#include "results/SheetFormula.h"
#include "results/Workbook.h"
#include "results/XlsxReadBack.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <tuple>

using namespace xlsx_read_back;

namespace {

// ---- The formulas on their own ------------------------------------------------------------

// A few sheets of plain values, as the formulas below read them.
class FakeCells final : public CFormulaCells {
public:
    // The expected values in kFormulaCases rest on these cells. SUM(A1:B2), for one, adds 3, 4 and
    // 5 and passes over the text in B2, which gives 12. C5 to C9 are left unset on purpose of the
    // cases that read empty cells, so a value put there changes several results.
    FakeCells() {
        Set(0, "A1", FormulaValue::Number(3));
        Set(0, "B1", FormulaValue::Number(4));
        Set(0, "A2", FormulaValue::Number(5));
        Set(0, "B2", FormulaValue::String("x"));
        Set(0, "D1", FormulaValue::Number(0));
        Set(0, "D2", FormulaValue::Number(0));
        Set(0, "D3", FormulaValue::Number(7));
        Set(0, "E1", FormulaValue::String("abc"));
        Set(0, "B5", FormulaValue::Number(10));
        Set(0, "B7", FormulaValue::Number(4));
        Set(0, "F5", FormulaValue::Number(2));
        Set(0, "F6", FormulaValue::Number(0));
        Set(0, "G6", FormulaValue::Number(1));
        Set(0, "H6", FormulaValue::Number(0));
        Set(0, "I6", FormulaValue::Number(0));
        Set(1, "A1", FormulaValue::Number(10));
        Set(1, "A2", FormulaValue::Number(20));
        Set(2, "B2", FormulaValue::Number(21));
    }
    // A sheet's position here is the index used by Set, FindSheet and TypeInto. One name has a
    // space, so formulas must quote it, and "Q1" also reads as a cell address, so =Q1!B2 makes the
    // parser tell a sheet from a cell.
    static inline const QStringList kSheets{"Data", "Other sheet", "Q1"};

    // Ignores case, so 'q1' in a formula finds index 2. The -1 for an unknown name is what the
    // 'Missing' case turns into #REF!.
    int FindSheet(const QString& name) const override {
        for (int i = 0; i < kSheets.size(); ++i) {
            if (kSheets[i].compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }
    // The arguments come column first, but the map key is row first. A cell that was not set gives
    // a default FormulaValue, which the case =C5 expects to count as 0.
    FormulaValue GetCell(int sheet, int column, int row) override {
        const auto found = m_cells.find({sheet, row, column});
        return found == m_cells.end() ? FormulaValue() : found->second;
    }
    // Bounds are zero-based and inclusive. Only stored cells are passed on, so for COUNTA(C5:C9)
    // visit is not called at all and the count stays 0.
    void VisitCells(int sheet, int column1, int row1, int column2, int row2,
                    const std::function<void(const FormulaValue&)>& visit) override {
        for (const auto& [where, value] : m_cells) {
            const auto [s, row, column] = where;
            if (s == sheet && row >= row1 && row <= row2 && column >= column1 && column <= column2) {
                visit(value);
            }
        }
    }

    // The same values typed into sheets of a workbook.
    void TypeInto(CWorkbook& book) const {
        // All sheets are made before any cell is written, so the sheet index in a key can be used
        // directly in this vector. The workbook should have no sheets yet: WriteFormulaTable takes
        // sheet 0 to be "Data".
        std::vector<CWorksheet*> sheets;
        for (const QString& name : kSheets) {
            CWorksheet* sheet = book.AddWorksheet();
            sheet->SetName(name);
            sheets.push_back(sheet);
        }
        for (const auto& [where, value] : m_cells) {
            const auto [s, row, column] = where;
            // Numbers go in as typed input so that they become numeric cells, text as Text so that
            // its content is not interpreted. QString::number keeps six significant digits, which
            // is enough for the small whole numbers set above.
            sheets[s]->SetValue(
                column, row,
                value.kind == FormulaValue::Kind::Number ? QString::number(value.number) : value.text,
                value.kind == FormulaValue::Kind::Number ? CellInput::Typed : CellInput::Text);
        }
    }

private:
    // Reads one column letter followed by a one-based row: "B5" becomes column 1, row 4. Addresses
    // with two letters do not work here.
    void Set(int sheet, const char* cell, const FormulaValue& value) {
        const int column = cell[0] - 'A';
        const int row = QByteArray(cell + 1).toInt() - 1;
        m_cells[{sheet, row, column}] = value;
    }
    // Keyed by sheet, row and column, all zero-based, so iteration runs sheet by sheet and row by
    // row.
    std::map<std::tuple<int, int, int>, FormulaValue> m_cells;
};

// One formula with the value it gives when it stands on the first sheet of FakeCells. The same
// table serves the direct evaluation, the results stored in a saved file and the comparison with
// LibreOffice.
struct FormulaCase {
    const char* formula;
    FormulaValue expected;
    // Whether a spreadsheet program gives the same value of the same kind (text numbers in SUM,
    // unknown sheets and names, truth values shown as such differ between programs).
    bool sameEverywhere;
};

// The order matters: a case's position is its row in column K, which the file tests count along to
// find the cell. As a worked case, MAX(F6:I6) is 1 and B5 is 10, so the nested IF tests 10 > 0 and
// returns B7/10 = 0.4. COUNTIF(A1:D3,">4") counts the 5 in A2 and the 7 in D3, giving 2.
const FormulaCase kFormulaCases[] = {
    {"=1+1", FormulaValue::Number(2), true},
    {"=2*3-4/2", FormulaValue::Number(4), true},
    {"= 1 + 2 ", FormulaValue::Number(3), true},
    {"=(1+2)*3", FormulaValue::Number(9), true},
    {"=-A1+10", FormulaValue::Number(7), true},
    {"=A1*$B$1", FormulaValue::Number(12), true},
    {"=1e3/4", FormulaValue::Number(250), true},
    {"=D1+D2+D3", FormulaValue::Number(7), true},
    {"=C5", FormulaValue::Number(0), true},
    {"=SUM(A1:B2)", FormulaValue::Number(12), true},
    {"=SUM(E1)", FormulaValue::Number(0), true},
    {"=SUM(A1,2,\"3\")", FormulaValue::Number(8), false},
    {"=COUNTA(A1:B2)", FormulaValue::Number(4), true},
    {"=COUNTA(C5:C9)", FormulaValue::Number(0), true},
    {"=COUNTIF(D1:D3,\"=0\")", FormulaValue::Number(2), true},
    {"=COUNTIF(A1:D3,\">4\")", FormulaValue::Number(2), true},
    {"=AVERAGE(A1:B1)", FormulaValue::Number(3.5), true},
    {"=AVERAGE(A1:B2)", FormulaValue::Number(4), true},
    {"=AVERAGE(C5:C9)", FormulaValue::Error("#DIV/0!"), true},
    {"=MAX(A1:B2)", FormulaValue::Number(5), true},
    {"=MAX(C5:C9)", FormulaValue::Number(0), true},
    {"=MAX(F6:I6)*B5", FormulaValue::Number(10), true},
    {"=IF(A1>2,\"big\",\"small\")", FormulaValue::String("big"), true},
    {"=IF(B2=\"X\",1,2)", FormulaValue::Number(1), true},
    {"=IF((MAX(F6:I6)*B5)>0,B7/(MAX(F6:I6)*B5),\"\")", FormulaValue::Number(0.4), true},
    {"=IF(C5>0,F5/C5,\"\")", FormulaValue::String(""), true},
    {"=IF(A1>5,1)", FormulaValue::Boolean(false), false},
    {"='Other sheet'!A1+1", FormulaValue::Number(11), true},
    {"=SUM('Other sheet'!A1:A2)", FormulaValue::Number(30), true},
    {"=Q1!B2*2", FormulaValue::Number(42), true},
    {"='q1'!$B$2", FormulaValue::Number(21), true},
    {"=A1/0", FormulaValue::Error("#DIV/0!"), true},
    {"=A1+E1", FormulaValue::Error("#VALUE!"), true},
    {"=\"a\"&\"b\"&A1", FormulaValue::String("ab3"), true},
    {"=\"say \"\"hi\"\"\"", FormulaValue::String("say \"hi\""), true},
    {"=A1>E1", FormulaValue::Boolean(false), false},
    {"=A1:B2", FormulaValue::Error("#VALUE!"), false},
    {"='Missing'!A1", FormulaValue::Error("#REF!"), false},
    {"=NOSUCH(1)", FormulaValue::Error("#NAME?"), false},
    // Past the last column or row a reference is a name, and no name is known.
    {"=XFE1+1", FormulaValue::Error("#NAME?"), false},
    {"=A1048577", FormulaValue::Error("#NAME?"), false},
};

::testing::AssertionResult SameValue(const FormulaValue& actual, const FormulaValue& expected) {
    // Kinds are compared first, since a truth value and a number may hold the same number and
    // would otherwise pass as equal.
    if (actual.kind != expected.kind) {
        return ::testing::AssertionFailure()
               << "kind " << int(actual.kind) << " (" << actual.number << ", " << actual.text.toStdString()
               << "), expected " << int(expected.kind);
    }
    // Text and errors are told apart by their text, and an error's text is its code, such as
    // #DIV/0!.
    if (expected.kind == FormulaValue::Kind::Text || expected.kind == FormulaValue::Kind::Error) {
        if (actual.text != expected.text) {
            return ::testing::AssertionFailure()
                   << actual.text.toStdString() << " != " << expected.text.toStdString();
        }
    } else if (std::abs(actual.number - expected.number) > 1e-12) {
        // Truth values are compared here too, by the number they hold. The small tolerance allows
        // for binary rounding.
        return ::testing::AssertionFailure() << actual.number << " != " << expected.number;
    }
    return ::testing::AssertionSuccess();
}

// The values of FakeCells in sheets of a workbook, and each case's formula in column K of the first.
void WriteFormulaTable(CWorkbook& book) {
    // This has to come first, because it creates the sheet that the formulas are written to.
    FakeCells().TypeInto(book);
    int row = 0;
    for (const FormulaCase& c : kFormulaCases) {
        // Column index 10 is K. No case refers to column K, so no formula in the table reads
        // itself or another one.
        book.GetSheet(0)->SetValue(10, row++, QString::fromUtf8(c.formula), CellInput::Typed);
    }
}

TEST(SheetFormula, WorksOutTheFormulasTheExportsWrite) {
    FakeCells cells;
    for (const FormulaCase& c : kFormulaCases) {
        const auto formula = CSheetFormula::Parse(QString::fromUtf8(c.formula));
        // Parse returns null for text it cannot read. The failure is recorded and the loop goes
        // on, so one unreadable formula does not hide the results of the others.
        if (!formula) {
            ADD_FAILURE() << "not read: " << c.formula;
            continue;
        }
        // The 0 is the sheet the formula stands on, where references without a sheet name are
        // looked up: A1 is 3 here, not the 10 of "Other sheet".
        EXPECT_TRUE(SameValue(formula->Evaluate(0, cells), c.expected)) << c.formula;
    }
}

TEST(SheetFormula, TextThatIsNoFormulaIsRefusedWithoutHarm) {
    // Each text breaks off or lacks one piece: an operand, a closing bracket or quote, the second
    // corner of a range, an operator between two numbers, or the exclamation mark after a quoted
    // sheet name.
    const char* const broken[] = {
        "=", "=1+", "=(1", "=\"abc", "=SUM(A1", "=A1:", "=$", "=1 2", "=A1:B", "=)", "=SUM(1,", "='Q1'A1"};
    for (const char* text : broken) {
        EXPECT_EQ(CSheetFormula::Parse(QString::fromUtf8(text)), nullptr) << text;
    }
    // Nesting deeper than any export writes is refused, not followed down the stack.
    const QString deep = "=" + QString(100000, '(') + "1" + QString(100000, ')');
    EXPECT_EQ(CSheetFormula::Parse(deep), nullptr);
    // A run of minus signs nests just as brackets do, since each sign applies to the whole
    // expression after it. The depth limit therefore has to cover signs as well.
    const QString negated = "=" + QString(100000, '-') + "1";
    EXPECT_EQ(CSheetFormula::Parse(negated), nullptr);
}

TEST(SheetFormula, AnyMixOfPiecesGivesAValueOrIsRefused) {
    // Pieces of formulas thrown together at random: each text is refused or gives a value.
    const char* const pieces[] = {"A1",       "$B$2",     "'Other sheet'!",
                                  "Q1!",      "Missing!", ":",
                                  "C5:C9",    "(",        ")",
                                  ",",        "+",        "-",
                                  "*",        "/",        ">",
                                  "<=",       "&",        "\"",
                                  "\"x\"",    "1",        "0",
                                  "2.5e",     "SUM(",     "IF(",
                                  "MAX(",     "AVERAGE(", "COUNTA(",
                                  "COUNTIF(", "\"=0\"",   " ",
                                  "'",        "$",        "XFD1048576"};
    FakeCells cells;
    // The fixed seed gives the same texts on every run, so a failure can be repeated. Taking the
    // remainder instead of using a standard distribution keeps the sequence the same across
    // standard libraries.
    std::mt19937 random(48);
    int read = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text = "=";
        // Between 1 and 12 pieces follow the equals sign.
        const int count = 1 + int(random() % 12);
        for (int j = 0; j < count; ++j) {
            text += QString::fromUtf8(pieces[random() % std::size(pieces)]);
        }
        const auto formula = CSheetFormula::Parse(text);
        if (formula) {
            ++read;
            const FormulaValue value = formula->Evaluate(0, cells);
            // Even a formula that only points to an empty cell has a value of its own, 0, so Empty
            // is no valid result of Evaluate.
            EXPECT_TRUE(value.kind != FormulaValue::Kind::Empty) << text.toStdString();
        }
    }
    // Without a lower bound the test would also pass with a parser that refuses everything, as
    // Evaluate would then not run at all.
    EXPECT_GT(read, 100);
}

// ---- Sheets in memory ------------------------------------------------------------------------

TEST(XlsxWorkbook, SheetsAreAddedAfterTheActiveOneWhichTheNewOneBecomes) {
    const auto book = CreateXlsxWorkbook();
    ASSERT_NE(book, nullptr);
    CWorksheet* first = book->AddWorksheet();
    CWorksheet* second = book->AddWorksheet();
    EXPECT_EQ(book->GetActiveSheet(), second);
    // With the first sheet active again, the next one goes in between the two instead of at the
    // end.
    book->Activate(first);
    CWorksheet* between = book->AddWorksheet();
    EXPECT_EQ(book->GetActiveSheet(), between);
    ASSERT_EQ(book->GetSheetCount(), 3);
    EXPECT_EQ(book->GetSheet(0), first);
    EXPECT_EQ(book->GetSheet(1), between);
    EXPECT_EQ(book->GetSheet(2), second);
    // An index past either end gives null, not the nearest sheet.
    EXPECT_EQ(book->GetSheet(3), nullptr);
    EXPECT_EQ(book->GetSheet(-1), nullptr);
    // Every new sheet has a name of its own before it is given one.
    EXPECT_EQ(first->GetName(), "Sheet1");
    EXPECT_EQ(second->GetName(), "Sheet2");
    // The number follows the order in which the sheets were made, not their position: the middle
    // sheet was made third.
    EXPECT_EQ(between->GetName(), "Sheet3");
}

TEST(XlsxWorkbook, SheetNamesAreMadeValidAndUniqueIgnoringCase) {
    const auto book = CreateXlsxWorkbook();
    // This sheet and the next hold the names that the cases below collide with.
    CWorksheet* results = book->AddWorksheet();
    results->SetName("Results");
    CWorksheet* q1 = book->AddWorksheet();
    q1->SetName("Q1");
    const struct {
        QString wanted;
        QString given;
    } cases[] = {
        {"Q2", "Q2"},
        {"Q1", "Q1 (2)"},
        {"results", "results (2)"},
        {"a/b\\c:d*e?f[g]h", "a_b_c_d_e_f_g_h"},
        {"'quoted'", "_quoted_"},
        {"Tom's quiz", "Tom's quiz"},
        {"", "Sheet1"},
        {"   ", "Sheet1"},
        {"history", "history (2)"},
        {QString(40, 'x'), QString(31, 'x')},
        {"Line\nbreak", "Line_break"},
        // Cut to 31 characters, the last of them an apostrophe.
        {QString(30, 'z') + "'s quiz", QString(30, 'z') + "_"},
    };
    for (const auto& c : cases) {
        CWorksheet* sheet = book->AddWorksheet();
        sheet->SetName(c.wanted);
        EXPECT_EQ(sheet->GetName(), c.given) << c.wanted.toStdString();
        EXPECT_LE(sheet->GetName().size(), 31);
        // Free the name again for the next case.
        sheet->SetName("other " + QString::number(book->GetSheetCount()));
    }
    // A long name in use: the suffix still fits in 31 characters.
    CWorksheet* longOne = book->AddWorksheet();
    longOne->SetName(QString(31, 'y'));
    CWorksheet* again = book->AddWorksheet();
    // The 35 letters clash with the 31 of the sheet before, ignoring case. The name is cut to 27
    // characters so that the four of " (2)" bring it to exactly 31.
    again->SetName(QString(35, 'Y'));
    EXPECT_EQ(again->GetName(), QString(27, 'Y') + " (2)");
    // A sheet keeps its own name when given it again.
    q1->SetName("q1");
    // The search for a clash has to leave out the sheet being named, or its own "Q1" would turn
    // this into "q1 (2)". The new spelling replaces the old one.
    EXPECT_EQ(q1->GetName(), "q1");
}

// ---- Real files ------------------------------------------------------------------------------

class XlsxWorkbookFile : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString PathOf(const QString& name) const { return folder.path() + '/' + name; }

    // Saves the workbook and reads it back; skips the test where openpyxl is missing.
    QJsonObject SaveAndRead(CWorkbook& book, const QString& name = "book.xlsx") {
        // Returns an empty object in three cases: the save failed, openpyxl is missing, or the
        // file could not be read. The first and last have already recorded a failure, the second
        // sets skipped. Saving comes before the look for openpyxl, so that it is tested even where
        // nothing can read the file back. Callers go on with READ_OR_SKIP, which tells these cases
        // apart.
        const QString path = PathOf(name);
        QString reason;
        const bool saved = book.Save(path, &reason);
        EXPECT_TRUE(saved) << reason.toStdString();
        if (!saved) {
            return {};
        }
        if (PythonWithOpenpyxl().isEmpty()) {
            skipped = true;
            return {};
        }
        QString error;
        QJsonObject read = ReadXlsx(path, &error);
        EXPECT_FALSE(read.isEmpty()) << error.toStdString();
        return read;
    }

    // Addresses have the form "Values!A1" with one-based rows, while SetValue takes a zero-based
    // column and row. A missing cell gives an empty object, which the tests use to check that a
    // cell is empty.
    static QJsonObject CellOf(const QJsonObject& read, const QString& address) {
        return read["cells"].toObject()[address].toObject();
    }

    // Each test has a fixture of its own and so a folder of its own, which is deleted with its
    // files when the fixture goes.
    QTemporaryDir folder;
    // Lets SaveAndRead report the missing reader to its caller, as a function that returns a value
    // cannot use GTEST_SKIP itself.
    bool skipped = false;
};

// This is a macro because GTEST_SKIP and ASSERT_FALSE return from the function they stand in,
// which must be the test body. The skip is checked first, since the object is empty in that case
// too and would count as a failure.
#define READ_OR_SKIP(read)                                                                                   \
    if (skipped) {                                                                                           \
        GTEST_SKIP() << "python3 with openpyxl is not installed";                                            \
    }                                                                                                        \
    ASSERT_FALSE((read).isEmpty())

// A 1 followed by zeros, past the largest double of about 1.8e308.
const char* const kHugeNumber =
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000";

TEST_F(XlsxWorkbookFile, ValuesKeepTheirTypes) {
    const auto book = CreateXlsxWorkbook();
    CWorksheet* sheet = book->AddWorksheet();
    sheet->SetName("Values");
    // The same text can give different cells depending on its input kind. "=1+1" is plain text as
    // Text or Number, and as Typed it takes a leading apostrophe to keep it from being a formula.
    // That apostrophe is dropped for Typed but kept for Number, so "'7" stays as it is there.
    // Typed text that only resembles a number, such as "1e3" or "12 ", remains text.
    const struct {
        const char* text;
        CellInput input;
        const char* type; // as openpyxl names it; "" for an empty cell
        QJsonValue value;
    } cases[] = {
        {"12", CellInput::Typed, "n", 12},
        {"3.5", CellInput::Typed, "n", 3.5},
        {"-2", CellInput::Typed, "n", -2},
        {".25", CellInput::Typed, "n", 0.25},
        {"007", CellInput::Text, "s", "007"},
        {"'007", CellInput::Typed, "s", "007"},
        {"12", CellInput::Text, "s", "12"},
        {"=1+1", CellInput::Text, "s", "=1+1"},
        {"'=1+1", CellInput::Typed, "s", "=1+1"},
        {"abc", CellInput::Typed, "s", "abc"},
        {"1,5", CellInput::Typed, "s", "1,5"},
        {"1e3", CellInput::Typed, "s", "1e3"},
        {"12 ", CellInput::Typed, "s", "12 "},
        // Too large for a number: kept as typed.
        {kHugeNumber, CellInput::Typed, "s", kHugeNumber},
        {"Grüße <&> \"x\"", CellInput::Text, "s", "Grüße <&> \"x\""},
        {"=1+", CellInput::Typed, "s", "=1+"},
        // A pupil's number: a number when it is one, else the text as typed, never a formula.
        {"7", CellInput::Number, "n", 7},
        {"-2.5", CellInput::Number, "n", -2.5},
        {"=1+1", CellInput::Number, "s", "=1+1"},
        {"'7", CellInput::Number, "s", "'7"},
        {"1,5", CellInput::Number, "s", "1,5"},
        {"", CellInput::Typed, "", QJsonValue()},
        {"'", CellInput::Typed, "", QJsonValue()},
    };
    int row = 0;
    for (const auto& c : cases) {
        sheet->SetValue(0, row++, QString::fromUtf8(c.text), c.input);
    }
    // A later value replaces an earlier one; an empty one empties the cell.
    sheet->SetValue(1, 0, "=1+1", CellInput::Typed);
    // The cell held a formula before, and nothing of it may be left beside the plain 5.
    sheet->SetValue(1, 0, "5", CellInput::Typed);
    sheet->SetValue(1, 1, "5", CellInput::Typed);
    sheet->SetValue(1, 1, "", CellInput::Text);

    const QJsonObject read = SaveAndRead(*book);
    READ_OR_SKIP(read);
    row = 0;
    for (const auto& c : cases) {
        // Raised before use, because rows in addresses start at 1: the case written to row 0 is
        // read from A1.
        const QString address = QStringLiteral("Values!A%1").arg(++row);
        const QJsonObject cell = CellOf(read, address);
        if (*c.type == '\0') {
            // Applies to the empty text and to the lone apostrophe, which has nothing left once it
            // is dropped.
            EXPECT_TRUE(cell.isEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(cell["type"].toString(), c.type) << c.text;
        // QJsonValue compares the type along with the content, so the number 12 does not pass for
        // the text "12".
        EXPECT_EQ(cell["value"], c.value) << c.text;
    }
    EXPECT_EQ(CellOf(read, "Values!B1")["value"], 5);
    EXPECT_TRUE(CellOf(read, "Values!B2").isEmpty());
}

TEST_F(XlsxWorkbookFile, SheetOrderNamesAndTheActiveSheetReachTheFile) {
    const auto book = CreateXlsxWorkbook();
    CWorksheet* summary = book->AddWorksheet();
    summary->SetName("Quiz: 1/2");
    for (int i = 1; i <= 3; ++i) {
        book->AddWorksheet()->SetName("Q" + QString::number(i));
    }
    book->Activate(summary);
    // Goes in right after the active summary, ahead of Q1 to Q3. Its name differs only in case
    // from "Quiz_ 1_2", which the summary's name was turned into, so it gets the suffix.
    CWorksheet* spare = book->AddWorksheet();
    spare->SetName("quiz_ 1_2");
    // Adding the spare sheet made that one active, so the summary has to be activated again to be
    // the sheet the file opens on.
    book->Activate(summary);

    const QJsonObject read = SaveAndRead(*book);
    READ_OR_SKIP(read);
    EXPECT_EQ(read["sheets"].toArray(), (QJsonArray{"Quiz_ 1_2", "quiz_ 1_2 (2)", "Q1", "Q2", "Q3"}));
    EXPECT_EQ(read["active"].toString(), "Quiz_ 1_2");
}

TEST_F(XlsxWorkbookFile, FillsFontColoursNumberFormatsAlignmentAndWidthsReachTheFile) {
    const auto book = CreateXlsxWorkbook();
    CWorksheet* sheet = book->AddWorksheet();
    sheet->SetName("Looks");
    // Fill first, then the value; the value first, then the fill.
    sheet->SetFill(0, 0, 2, 0, 0x614025);
    sheet->SetFontColour(0, 0, 2, 0, 0xFFFFFF);
    sheet->SetValue(0, 0, "Title", CellInput::Text);
    sheet->SetValue(0, 1, "Label", CellInput::Text);
    sheet->SetFill(0, 1, 0, 1, 0xD8D8D8);
    // White keeps whatever fill a cell has.
    sheet->SetFill(0, 0, 0, 1, kNoFill);
    // Black is a colour too.
    sheet->SetFontColour(1, 1, 1, 1, 0x000000);
    sheet->SetValue(1, 1, "black", CellInput::Text);
    sheet->SetValue(1, 2, "0.25", CellInput::Typed);
    sheet->SetNumberFormat(1, 2, 1, 2, "0.0%");
    sheet->AlignRight(0, 3, 0, 3);
    sheet->SetValue(0, 3, "right", CellInput::Text);
    // A filled cell without a value still shows its fill.
    sheet->SetFill(4, 4, 4, 4, 0x9AD6C2);
    sheet->SetColumnWidth(0, 24);
    sheet->SetColumnWidth(1, 18);
    sheet->SetColumnWidth(3, 4);
    // Many cells, few looks: the file holds each look once.
    sheet->SetFill(0, 10, 40, 60, 0xD8D8D8);
    sheet->SetNumberFormat(5, 10, 40, 60, "0.0%");

    const QJsonObject read = SaveAndRead(*book);
    READ_OR_SKIP(read);
    const QJsonObject title = CellOf(read, "Looks!A1");
    // Colours are passed with red in the lowest byte and read back as alpha, red, green, blue.
    // 0x614025 has red 25, green 40 and blue 61, which gives FF254061.
    EXPECT_EQ(title["fill"].toString(), "FF254061");
    EXPECT_EQ(title["font"].toString(), "FFFFFFFF");
    EXPECT_EQ(title["value"].toString(), "Title");
    EXPECT_EQ(CellOf(read, "Looks!C1")["fill"].toString(), "FF254061");
    EXPECT_EQ(CellOf(read, "Looks!A2")["fill"].toString(), "FFD8D8D8");
    EXPECT_EQ(CellOf(read, "Looks!B2")["font"].toString(), "FF000000");
    // A font colour alone must not bring a fill with it.
    EXPECT_TRUE(CellOf(read, "Looks!B2")["fill"].isNull());
    EXPECT_EQ(CellOf(read, "Looks!B3")["format"].toString(), "0.0%");
    EXPECT_EQ(CellOf(read, "Looks!B3")["value"].toDouble(), 0.25);
    EXPECT_EQ(CellOf(read, "Looks!A4")["align"].toString(), "right");
    // White, black and grey read the same in either byte order, so only this colour and the
    // title's show whether red and blue were exchanged.
    EXPECT_EQ(CellOf(read, "Looks!E5")["fill"].toString(), "FFC2D69A");
    EXPECT_EQ(CellOf(read, "Looks!F20")["format"].toString(), "0.0%");
    EXPECT_EQ(CellOf(read, "Looks!F20")["fill"].toString(), "FFD8D8D8");
    const QJsonObject widths = read["widths"].toObject();
    // The width in the file may include the padding of the cell and so differ by a fraction from
    // the one set, hence the tolerance of 1.
    EXPECT_NEAR(widths["Looks!A"].toDouble(), 24, 1);
    EXPECT_NEAR(widths["Looks!B"].toDouble(), 18, 1);
    EXPECT_NEAR(widths["Looks!D"].toDouble(), 4, 1);
    // Looks: none, title, grey, black font, percent, right, green, grey percent.
    const QString styles = read["xml"].toObject()["xl/styles.xml"].toString();
    // This counts the cell formats in the style sheet. A format written per cell instead of per
    // look would push it into the thousands.
    EXPECT_TRUE(styles.contains("<cellXfs count=\"8\">")) << styles.toStdString();
}

TEST_F(XlsxWorkbookFile, PieChartIsPlacedOverItsBlock) {
    const auto book = CreateXlsxWorkbook();
    CWorksheet* sheet = book->AddWorksheet();
    sheet->SetName("Tom's quiz");
    sheet->SetValue(6, 3, "Red", CellInput::Text);
    sheet->SetValue(7, 3, "Green", CellInput::Text);
    sheet->SetValue(8, 3, "Blue", CellInput::Text);
    sheet->SetValue(6, 4, "3", CellInput::Typed);
    sheet->SetValue(7, 4, "=1+1", CellInput::Typed);
    sheet->SetValue(8, 4, "0", CellInput::Typed);
    SheetPieChart pie;
    // The block is G4 to I5: its first row holds the option names, its second the values.
    pie.firstColumn = 6;
    pie.firstRow = 3;
    pie.lastColumn = 8;
    pie.lastRow = 4;
    pie.title = "Which colour?";
    pie.left = 660;
    pie.top = 0;
    pie.width = 300;
    pie.height = 300;
    pie.borderColour = 0xFFFFFF;
    sheet->AddPieChart(pie);
    // A title that looks like a formula is shown as the text it is: from the cell holding it, or
    // behind a blank.
    sheet->SetValue(1, 3, "=2+2", CellInput::Text);
    // The same structure is changed and added again, while the first chart is still expected to
    // show its first title. AddPieChart therefore must not depend on the caller's structure after
    // it returns.
    pie.title = "=2+2";
    sheet->AddPieChart(pie);
    pie.title = "=3+3";
    sheet->AddPieChart(pie);

    const QJsonObject read = SaveAndRead(*book);
    READ_OR_SKIP(read);
    EXPECT_TRUE(read["files"].toArray().contains("xl/charts/chart1.xml"));
    const QJsonObject xml = read["xml"].toObject();
    const QString chart = xml["xl/charts/chart1.xml"].toString();
    EXPECT_TRUE(chart.contains("<c:pieChart>")) << chart.toStdString();
    // An apostrophe inside a quoted sheet name is doubled in a reference. G4:I4 are the names of
    // the slices, G5:I5 their sizes.
    EXPECT_TRUE(chart.contains("<c:f>'Tom''s quiz'!$G$4:$I$4</c:f>")) << chart.toStdString();
    EXPECT_TRUE(chart.contains("<c:f>'Tom''s quiz'!$G$5:$I$5</c:f>")) << chart.toStdString();
    EXPECT_TRUE(chart.contains("Which colour?"));
    // The option names go with the chart for readers that do not look them up.
    EXPECT_TRUE(chart.contains("<c:v>Red</c:v>"));
    // B4 holds exactly this title, so the chart points to that cell. No cell holds "=3+3", so the
    // third chart stores the text itself after a blank.
    EXPECT_TRUE(xml["xl/charts/chart2.xml"].toString().contains("<c:f>'Tom''s quiz'!$B$4</c:f>"));
    EXPECT_TRUE(xml["xl/charts/chart3.xml"].toString().contains("<a:t> =3+3</a:t>"))
        << xml["xl/charts/chart3.xml"].toString().toStdString();
    EXPECT_TRUE(chart.contains("<c:legend>"));
    EXPECT_TRUE(chart.contains("<a:srgbClr val=\"FFFFFF\"/>"));
    // 660 points from the left are 880 pixels: 13 columns of 64 pixels and 48 pixels (457200 EMU)
    // into the 14th; 300 points square are 400 pixels, up to column 21 and row 21.
    const QString drawing = xml["xl/drawings/drawing1.xml"].toString();
    // The drawing counts columns and rows from zero. The right edge is at 880 + 400 = 1280 pixels,
    // which is 20 columns of 64, and the lower edge at 400 pixels, which is 20 rows of 20, so both
    // end offsets are 0. One pixel is 9525 EMU, which makes 48 pixels 457200.
    EXPECT_TRUE(
        drawing.contains("<xdr:from><xdr:col>13</xdr:col><xdr:colOff>457200</xdr:colOff><xdr:row>0</xdr:row>"
                         "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>20</xdr:col><xdr:colOff>0"
                         "</xdr:colOff><xdr:row>20</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"))
        << drawing.toStdString();
}

TEST_F(XlsxWorkbookFile, FormulasAreStoredWithTheResultsTheProgramWorksOut) {
    const auto book = CreateXlsxWorkbook();
    WriteFormulaTable(*book);
    CWorksheet* table = book->AddWorksheet();
    table->SetName("Table");
    // Cycles have no result but still give a file.
    table->SetValue(2, 0, "=D1+1", CellInput::Typed);
    table->SetValue(3, 0, "=C1", CellInput::Typed);
    table->SetValue(4, 0, "=E1", CellInput::Typed);
    // A long chain both ways is worked out to its end.
    const int chain = 5000;
    for (int i = 0; i < chain; ++i) {
        // Formula rows are one-based, so i + 2 is the row below this one: row 0 holds "=F2+1". For
        // column G, i is the row above.
        table->SetValue(5, i, i + 1 < chain ? QStringLiteral("=F%1+1").arg(i + 2) : "1", CellInput::Typed);
        table->SetValue(6, i, i > 0 ? QStringLiteral("=SUM(G%1)+1").arg(i) : "1", CellInput::Typed);
    }

    const QJsonObject read = SaveAndRead(*book);
    READ_OR_SKIP(read);
    int row = 0;
    for (const FormulaCase& c : kFormulaCases) {
        const QJsonObject cell = CellOf(read, QStringLiteral("Data!K%1").arg(++row));
        EXPECT_EQ(cell["type"].toString(), "f") << c.formula;
        EXPECT_EQ(cell["value"].toString(), QString::fromUtf8(c.formula)) << c.formula;
        const QJsonValue cached = cell["cached"];
        switch (c.expected.kind) {
        case FormulaValue::Kind::Number:
        case FormulaValue::Kind::Boolean:
            // Truth values are expected as numbers too, FALSE as 0. The fallback of -1 matches no
            // expected value, so a missing result fails where a fallback of 0 could pass.
            EXPECT_DOUBLE_EQ(cached.toDouble(-1), c.expected.number) << c.formula;
            break;
        case FormulaValue::Kind::Text:
        case FormulaValue::Kind::Error:
            EXPECT_EQ(cached.toString(), c.expected.text) << c.formula;
            break;
        // No case expects an empty value; the branch is there to name every kind in the switch.
        case FormulaValue::Kind::Empty:
            break;
        }
    }
    // The error carries through the addition in C1, so each cell of the cycle shows it.
    EXPECT_EQ(CellOf(read, "Table!C1")["cached"].toString(), "#REF!");
    EXPECT_EQ(CellOf(read, "Table!D1")["cached"].toString(), "#REF!");
    EXPECT_EQ(CellOf(read, "Table!E1")["cached"].toString(), "#REF!");
    EXPECT_EQ(CellOf(read, "Table!F1")["cached"].toDouble(), chain);
    EXPECT_EQ(CellOf(read, QStringLiteral("Table!G%1").arg(chain))["cached"].toDouble(), chain);
}

TEST_F(XlsxWorkbookFile, AFailedSaveSaysWhyAndLeavesNoFile) {
    const auto book = CreateXlsxWorkbook();
    book->AddWorksheet()->SetValue(0, 0, "1", CellInput::Typed);
    QString reason;
    // A folder that cannot exist: its parent is a file.
    QFile blocker(PathOf("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The empty file stays on disk, and a path that goes on below it cannot be created.
    blocker.close();
    const QString impossible = PathOf("plain-file/book.xlsx");
    EXPECT_FALSE(book->Save(impossible, &reason));
    EXPECT_TRUE(reason.contains(impossible)) << reason.toStdString();
    // The reason must hold the library's own message as well as the path.
    EXPECT_TRUE(reason.contains(QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE))))
        << reason.toStdString();
    // A folder the user may not write to.
    if (geteuid() != 0) {
        const QString locked = PathOf("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Emptied so that the check below cannot pass on the text left by the save before.
        reason.clear();
        EXPECT_FALSE(book->Save(locked + "/book.xlsx", &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(QFile::exists(locked + "/book.xlsx"));
        // Gives write permission back before the fixture deletes its folder, because files inside
        // a folder without it cannot be removed. The checks above do not end the test when they
        // fail, so this line is still reached.
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A workbook without sheets is no file either.
    reason.clear();
    EXPECT_FALSE(CreateXlsxWorkbook()->Save(PathOf("empty.xlsx"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFile::exists(PathOf("empty.xlsx")));
}

// ---- LibreOffice ------------------------------------------------------------------------------

TEST_F(XlsxWorkbookFile, LibreOfficeRecalculatesToTheStoredResults) {
    if (Soffice().isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    if (PythonWithOpenpyxl().isEmpty()) {
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    // The check itself: a file whose stored result is wrong must come back corrected, or
    // LibreOffice did not recalculate.
    const QString wrong = PathOf("wrong.xlsx");
    {
        // Written with libxlsxwriter directly, because a stored result of 5 for =1+1 cannot come
        // from CWorkbook, which works out its results itself.
        lxw_workbook* raw = workbook_new(QFile::encodeName(wrong).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(raw, "Sheet1");
        worksheet_write_formula_num(sheet, 0, 0, "=1+1", nullptr, 5);
        // Closing writes the file and frees the workbook, so raw and sheet must not be used
        // afterwards.
        ASSERT_EQ(workbook_close(raw), LXW_NO_ERROR);
    }
    const auto book = CreateXlsxWorkbook();
    WriteFormulaTable(*book);
    QStringList compared;
    int row = 0;
    for (const FormulaCase& c : kFormulaCases) {
        // Counted for each case, also those left out of the comparison, because every case takes
        // up a row in column K.
        ++row;
        if (c.sameEverywhere) {
            compared << QStringLiteral("Data!K%1").arg(row);
        }
    }
    const QString ours = PathOf("ours.xlsx");
    QString reason;
    ASSERT_TRUE(book->Save(ours, &reason)) << reason.toStdString();

    // Both files in one run of LibreOffice: starting it is most of the time taken.
    const QString out = PathOf("recalculated");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_EQ(ExpectLibreOfficeAgrees({wrong, ours}, out, compared), compared.size());
    QString error;
    const QJsonObject corrected = ReadXlsx(out + "/wrong.xlsx", &error);
    // A 5 here would mean that the stored result was merely copied, and the agreement checked
    // above would then prove nothing.
    EXPECT_EQ(corrected["cells"].toObject()["Sheet1!A1"].toObject()["cached"], 2) << error.toStdString();
}

} // namespace
