// The program's workbook: sheets are kept in memory while the export fills them (so fills given
// before or after values, and the "white keeps the fill" rule, hold whatever the order), and the
// whole workbook is written as one .xlsx file through libxlsxwriter when it is saved. Formulas are
// stored with the results this program works out for them.

#include "results/SheetFormula.h"
#include "results/Workbook.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// The file format's limits.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
constexpr int kMaxSheetNameLength = 31;
constexpr int kMaxTextLength = 32767;
// Formulas that read formulas that read formulas...: deeper chains give an error value in place of
// running the stack out.
constexpr int kMaxFormulaDepth = 1000;
// libxlsxwriter places charts in pixels at 96 per inch, with a default chart of 480 x 288 pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kDefaultChartWidthPixels = 480;
constexpr double kDefaultChartHeightPixels = 288;
// The height of one line of the default font (Calibri 11), in points.
constexpr double kLineHeightPoints = 15;
// Rows are at most this high in the file format.
constexpr double kMaxRowHeightPoints = 409;

// The one place where the exports' colours (0x00BBGGRR) become the file's (0xRRGGBB). libxlsxwriter
// reads 0 as "no colour", so black has its own value there.
lxw_color_t ToFileColour(std::uint32_t colour) {
    const std::uint32_t red = colour & 0xFF;
    const std::uint32_t green = (colour >> 8) & 0xFF;
    const std::uint32_t blue = (colour >> 16) & 0xFF;
    const std::uint32_t rgb = (red << 16) | (green << 8) | blue;
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// A column's letters: A for 0, Z for 25, AA for 26.
QString ColumnLetters(int column) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return letters;
}

bool IsPlainDecimalNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    return pattern.match(text).hasMatch();
}

// The lines a text shows in its cell: one more than its line breaks (CR LF, LF or CR alone).
int LineCount(const QString& text) {
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) {
            ++lines;
        }
    }
    return lines;
}

QString LimitText(const QString& text) {
    if (text.size() <= kMaxTextLength) {
        return text;
    }
    qsizetype length = kMaxTextLength;
    if (text[length - 1].isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}

struct Cell {
    enum class Kind { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
    std::optional<std::uint32_t> fill;
    std::optional<std::uint32_t> fontColour;
    QString numberFormat;
    bool alignRight = false;

    // The formula read once per save, and its result while the workbook is written.
    std::shared_ptr<CSheetFormula> formula;
    enum class State { NotDone, Working, Done };
    State state = State::NotDone;
    FormulaValue result;
};

// How a cell looks; cells that look alike share one format in the file.
struct CellLook {
    std::optional<std::uint32_t> fill;
    std::optional<std::uint32_t> fontColour;
    QString numberFormat;
    bool alignRight = false;
    // A text of several lines shows them one under the other.
    bool wrap = false;

    bool IsPlain() const { return !fill && !fontColour && numberFormat.isEmpty() && !alignRight && !wrap; }
    bool operator<(const CellLook& other) const {
        return std::tie(fill, fontColour, numberFormat, alignRight, wrap) <
               std::tie(other.fill, other.fontColour, other.numberFormat, other.alignRight, other.wrap);
    }
};

class CXlsxWorkbook;

class CXlsxWorksheet final : public CWorksheet {
public:
    CXlsxWorksheet(CXlsxWorkbook& book, const QString& name) : m_book(book), m_name(name) {}

    void SetName(const QString& name) override;
    QString GetName() const override { return m_name; }

    void SetValue(int column, int row, const QString& value, CellInput input) override {
        if (!IsInside(column, row)) {
            return;
        }
        Cell& cell = m_cells[{row, column}];
        cell.kind = Cell::Kind::Empty;
        cell.text.clear();
        cell.number = 0;
        cell.formula.reset();
        if (value.isEmpty()) {
            return;
        }
        if (input == CellInput::Text) {
            cell.kind = Cell::Kind::Text;
            cell.text = LimitText(value);
        } else if (input == CellInput::Typed && value.size() > 1 && value.startsWith(u'=')) {
            cell.kind = Cell::Kind::Formula;
            cell.text = value;
        } else if (input == CellInput::Typed && value.startsWith(u'\'')) {
            cell.text = LimitText(value.mid(1));
            cell.kind = cell.text.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
        } else if (IsPlainDecimalNumber(value) && std::isfinite(value.toDouble())) {
            cell.kind = Cell::Kind::Number;
            cell.number = value.toDouble();
        } else {
            cell.kind = Cell::Kind::Text;
            cell.text = LimitText(value);
        }
    }

    void SetFill(int column1, int row1, int column2, int row2, std::uint32_t colour) override {
        if (colour == kNoFill) {
            return;
        }
        ForBlock(column1, row1, column2, row2, [colour](Cell& cell) { cell.fill = colour; });
    }

    void SetFontColour(int column1, int row1, int column2, int row2, std::uint32_t colour) override {
        ForBlock(column1, row1, column2, row2, [colour](Cell& cell) { cell.fontColour = colour; });
    }

    void SetNumberFormat(int column1, int row1, int column2, int row2, const QString& format) override {
        ForBlock(column1, row1, column2, row2, [&format](Cell& cell) { cell.numberFormat = format; });
    }

    void AlignRight(int column1, int row1, int column2, int row2) override {
        ForBlock(column1, row1, column2, row2, [](Cell& cell) { cell.alignRight = true; });
    }

    void SetColumnWidth(int column, double width) override {
        if (column >= 0 && column < kMaxColumns && std::isfinite(width) && width >= 0 && width <= 255) {
            m_widths[column] = width;
        }
    }

    void AddPieChart(const SheetPieChart& chart) override { m_charts.push_back(chart); }

    static bool IsInside(int column, int row) {
        return column >= 0 && column < kMaxColumns && row >= 0 && row < kMaxRows;
    }

    std::map<std::pair<int, int>, Cell>& Cells() { return m_cells; }
    const std::map<int, double>& Widths() const { return m_widths; }
    const std::vector<SheetPieChart>& Charts() const { return m_charts; }
    void SetNameDirectly(const QString& name) { m_name = name; }

private:
    template <typename Change> void ForBlock(int column1, int row1, int column2, int row2, Change change) {
        if (column2 < column1) {
            std::swap(column1, column2);
        }
        if (row2 < row1) {
            std::swap(row1, row2);
        }
        column1 = std::max(column1, 0);
        row1 = std::max(row1, 0);
        column2 = std::min(column2, kMaxColumns - 1);
        row2 = std::min(row2, kMaxRows - 1);
        for (int row = row1; row <= row2; ++row) {
            for (int column = column1; column <= column2; ++column) {
                change(m_cells[{row, column}]);
            }
        }
    }

    CXlsxWorkbook& m_book;
    QString m_name;
    // Keyed by (row, column), so a sheet is walked row by row as the file wants it.
    std::map<std::pair<int, int>, Cell> m_cells;
    std::map<int, double> m_widths;
    std::vector<SheetPieChart> m_charts;
};

class CXlsxWorkbook final : public CWorkbook, private CFormulaCells {
public:
    CWorksheet* AddWorksheet() override {
        auto sheet = std::make_unique<CXlsxWorksheet>(*this, FreeDefaultName());
        CXlsxWorksheet* added = sheet.get();
        const auto at = std::find_if(m_sheets.begin(), m_sheets.end(),
                                     [this](const auto& s) { return s.get() == m_active; });
        m_sheets.insert(at == m_sheets.end() ? m_sheets.end() : at + 1, std::move(sheet));
        m_active = added;
        return added;
    }

    void Activate(CWorksheet* sheet) override {
        for (const auto& s : m_sheets) {
            if (s.get() == sheet) {
                m_active = s.get();
            }
        }
    }

    CWorksheet* GetActiveSheet() const override { return m_active; }
    int GetSheetCount() const override { return int(m_sheets.size()); }
    CWorksheet* GetSheet(int index) const override {
        return index >= 0 && index < GetSheetCount() ? m_sheets[index].get() : nullptr;
    }

    bool Save(const QString& path, QString* reason) override;

    // A valid sheet name as close to the wanted one as the file format allows, not used by any
    // other sheet than self.
    QString ValidName(const QString& wanted, const CXlsxWorksheet* self) const {
        QString name;
        for (const QChar c : wanted) {
            const bool forbidden = QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20;
            name += forbidden ? QChar(u'_') : c;
        }
        name = Shorten(name, kMaxSheetNameLength);
        // An apostrophe may stand inside a name but not at either end.
        if (name.startsWith(u'\'')) {
            name[0] = u'_';
        }
        if (name.endsWith(u'\'')) {
            name[name.size() - 1] = u'_';
        }
        if (name.trimmed().isEmpty()) {
            return FreeDefaultName(self);
        }
        if (!IsTaken(name, self)) {
            return name;
        }
        for (int number = 2;; ++number) {
            const QString suffix = QStringLiteral(" (%1)").arg(number);
            const QString candidate = Shorten(name, kMaxSheetNameLength - int(suffix.size())) + suffix;
            if (!IsTaken(candidate, self)) {
                return candidate;
            }
        }
    }

private:
    static QString Shorten(const QString& text, int length) {
        if (text.size() <= length) {
            return text;
        }
        QString shortened = text.left(length);
        if (shortened.back().isHighSurrogate()) {
            shortened.chop(1);
        }
        return shortened;
    }

    bool IsTaken(const QString& name, const CXlsxWorksheet* self) const {
        // Excel keeps this name for itself.
        if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        return std::any_of(m_sheets.begin(), m_sheets.end(), [&](const auto& sheet) {
            return sheet.get() != self && sheet->GetName().compare(name, Qt::CaseInsensitive) == 0;
        });
    }

    QString FreeDefaultName(const CXlsxWorksheet* self = nullptr) const {
        for (int number = 1;; ++number) {
            const QString name = QStringLiteral("Sheet%1").arg(number);
            if (!IsTaken(name, self)) {
                return name;
            }
        }
    }

    // Formula results, worked out on demand while saving.
    int FindSheet(const QString& name) const override {
        for (int i = 0; i < GetSheetCount(); ++i) {
            if (m_sheets[i]->GetName().compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }

    FormulaValue GetCell(int sheet, int column, int row) override {
        auto& cells = m_sheets[sheet]->Cells();
        const auto found = cells.find({row, column});
        if (found == cells.end()) {
            return {};
        }
        return ValueOf(sheet, found->second);
    }

    void VisitCells(int sheet, int column1, int row1, int column2, int row2,
                    const std::function<void(const FormulaValue&)>& visit) override {
        auto& cells = m_sheets[sheet]->Cells();
        for (auto it = cells.lower_bound({row1, column1}); it != cells.end() && it->first.first <= row2;
             ++it) {
            const int column = it->first.second;
            if (column < column1 || column > column2) {
                continue;
            }
            const FormulaValue value = ValueOf(sheet, it->second);
            if (value.kind != FormulaValue::Kind::Empty) {
                visit(value);
            }
        }
    }

    FormulaValue ValueOf(int sheet, Cell& cell) {
        switch (cell.kind) {
        case Cell::Kind::Empty:
            return {};
        case Cell::Kind::Number:
            return FormulaValue::Number(cell.number);
        case Cell::Kind::Text:
            return FormulaValue::String(cell.text);
        case Cell::Kind::Formula:
            return FormulaResult(sheet, cell);
        }
        return {};
    }

    FormulaValue FormulaResult(int sheet, Cell& cell) {
        if (cell.state == Cell::State::Done) {
            return cell.result;
        }
        if (cell.state == Cell::State::Working) {
            // A formula that reads itself (directly or round others) has no result.
            return FormulaValue::Error(QStringLiteral("#REF!"));
        }
        if (m_depth >= kMaxFormulaDepth) {
            // Too deep for one go: this cell is worked out first in the next round, and whatever
            // read it now is worked out again then.
            m_pending.push_back({sheet, &cell});
            ++m_cutOff;
            return FormulaValue::Error(QStringLiteral("#REF!"));
        }
        const int cutOffBefore = m_cutOff;
        cell.state = Cell::State::Working;
        ++m_depth;
        if (!cell.formula) {
            cell.formula = CSheetFormula::Parse(cell.text);
        }
        cell.result = cell.formula ? cell.formula->Evaluate(sheet, *this)
                                   : FormulaValue::Error(QStringLiteral("#NAME?"));
        --m_depth;
        cell.state = m_cutOff == cutOffBefore ? Cell::State::Done : Cell::State::NotDone;
        return cell.result;
    }

    // Works out every formula of the workbook. Long chains of formulas are worked out from their
    // far end in rounds, each round no deeper than kMaxFormulaDepth.
    void ComputeResults() {
        std::vector<std::pair<int, Cell*>> formulas;
        for (int index = 0; index < GetSheetCount(); ++index) {
            for (auto& [where, cell] : m_sheets[index]->Cells()) {
                cell.state = Cell::State::NotDone;
                cell.formula.reset();
                if (cell.kind == Cell::Kind::Formula) {
                    formulas.push_back({index, &cell});
                }
            }
        }
        m_depth = 0;
        m_pending.clear();
        bool progress = true;
        while (progress) {
            progress = false;
            std::vector<std::pair<int, Cell*>> order(m_pending.rbegin(), m_pending.rend());
            m_pending.clear();
            order.insert(order.end(), formulas.begin(), formulas.end());
            for (const auto& [sheet, cell] : order) {
                if (cell->state != Cell::State::Done) {
                    FormulaResult(sheet, *cell);
                    progress = progress || cell->state == Cell::State::Done;
                }
            }
            if (m_pending.empty()) {
                break;
            }
        }
        // Whatever is left over has no result the file could show.
        for (const auto& [sheet, cell] : formulas) {
            if (cell->state != Cell::State::Done) {
                cell->result = FormulaValue::Error(QStringLiteral("#REF!"));
                cell->state = Cell::State::Done;
            }
        }
        m_pending.clear();
    }

    std::vector<std::unique_ptr<CXlsxWorksheet>> m_sheets;
    CXlsxWorksheet* m_active = nullptr;
    int m_depth = 0;
    // Cells met too deep in a chain, and how many were met so far.
    std::vector<std::pair<int, Cell*>> m_pending;
    int m_cutOff = 0;
};

void CXlsxWorksheet::SetName(const QString& name) {
    m_name = m_book.ValidName(name, this);
}

// Writes one workbook; keeps the first error libxlsxwriter reports.
class CFileWriterSession {
public:
    explicit CFileWriterSession(lxw_workbook* book) : m_book(book) {}

    void Note(lxw_error error) {
        if (error != LXW_NO_ERROR && m_error == LXW_NO_ERROR) {
            m_error = error;
        }
    }
    lxw_error Error() const { return m_error; }

    lxw_format* FormatFor(const CellLook& look) {
        if (look.IsPlain()) {
            return nullptr;
        }
        const auto found = m_formats.find(look);
        if (found != m_formats.end()) {
            return found->second;
        }
        lxw_format* format = workbook_add_format(m_book);
        if (look.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, ToFileColour(*look.fill));
        }
        if (look.fontColour) {
            format_set_font_color(format, ToFileColour(*look.fontColour));
        }
        if (!look.numberFormat.isEmpty()) {
            format_set_num_format(format, look.numberFormat.toUtf8().constData());
        }
        if (look.alignRight) {
            format_set_align(format, LXW_ALIGN_RIGHT);
        }
        if (look.wrap) {
            format_set_text_wrap(format);
        }
        m_formats.emplace(look, format);
        return format;
    }

private:
    lxw_workbook* m_book;
    lxw_error m_error = LXW_NO_ERROR;
    std::map<CellLook, lxw_format*> m_formats;
};

void WriteCell(CFileWriterSession& session, lxw_worksheet* sheet, int row, int column, const Cell& cell,
               lxw_format* format) {
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    switch (cell.kind) {
    case Cell::Kind::Empty:
        if (format) {
            session.Note(worksheet_write_blank(sheet, r, c, format));
        }
        return;
    case Cell::Kind::Number:
        session.Note(worksheet_write_number(sheet, r, c, cell.number, format));
        return;
    case Cell::Kind::Text:
        session.Note(worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), format));
        return;
    case Cell::Kind::Formula:
        break;
    }
    if (!cell.formula) {
        // Text that only looks like a formula is kept as the text it is, so the file stays readable.
        session.Note(worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), format));
        return;
    }
    const QByteArray formula = cell.text.toUtf8();
    const FormulaValue& result = cell.result;
    switch (result.kind) {
    case FormulaValue::Kind::Number:
    case FormulaValue::Kind::Boolean:
    case FormulaValue::Kind::Empty:
        session.Note(worksheet_write_formula_num(sheet, r, c, formula.constData(), format, result.number));
        return;
    case FormulaValue::Kind::Text:
    case FormulaValue::Kind::Error:
        session.Note(worksheet_write_formula_str(sheet, r, c, formula.constData(), format,
                                                 LimitText(result.text).toUtf8().constData()));
        return;
    }
}

void WriteChart(CFileWriterSession& session, lxw_workbook* book, lxw_worksheet* sheet,
                const QString& sheetName, std::map<std::pair<int, int>, Cell>& cells,
                const SheetPieChart& pie) {
    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_PIE);
    if (!chart) {
        session.Note(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    const QByteArray name = sheetName.toUtf8();
    const int firstColumn = std::min(pie.firstColumn, pie.lastColumn);
    const int lastColumn = std::max(pie.firstColumn, pie.lastColumn);
    const int firstRow = std::min(pie.firstRow, pie.lastRow);
    if (sheetName.contains(u'\'')) {
        // libxlsxwriter puts such a name in apostrophes itself and finds the sheet by it.
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, name.constData(), lxw_row_t(firstRow), lxw_col_t(firstColumn),
                                    lxw_row_t(firstRow), lxw_col_t(lastColumn));
        chart_series_set_values(series, name.constData(), lxw_row_t(firstRow + 1), lxw_col_t(firstColumn),
                                lxw_row_t(firstRow + 1), lxw_col_t(lastColumn));
    } else {
        // Other names in apostrophes too: libxlsxwriter leaves names like "Q1", which read as a
        // cell, bare.
        auto rowReference = [&](int row) {
            return QStringLiteral("='%1'!$%2$%3:$%4$%3")
                .arg(sheetName, ColumnLetters(firstColumn), QString::number(row + 1),
                     ColumnLetters(lastColumn))
                .toUtf8();
        };
        chart_add_series(chart, rowReference(firstRow).constData(), rowReference(firstRow + 1).constData());
    }
    if (!pie.title.isEmpty()) {
        if (pie.title.startsWith(u'=')) {
            // libxlsxwriter takes a title starting with "=" as a reference: point at a cell holding
            // the text where there is one, else keep the text readable behind a blank.
            const auto holder = std::find_if(cells.begin(), cells.end(), [&](const auto& entry) {
                return entry.second.kind == Cell::Kind::Text && entry.second.text == pie.title;
            });
            if (holder != cells.end()) {
                chart_title_set_name_range(chart, name.constData(), lxw_row_t(holder->first.first),
                                           lxw_col_t(holder->first.second));
            } else {
                chart_title_set_name(chart, (u' ' + pie.title).toUtf8().constData());
            }
        } else {
            chart_title_set_name(chart, pie.title.toUtf8().constData());
        }
    }
    lxw_chart_line border{};
    border.color = ToFileColour(pie.borderColour);
    chart_chartarea_set_line(chart, &border);

    lxw_chart_options options{};
    options.x_offset = std::int32_t(std::lround(std::max(0.0, pie.left) * kPixelsPerPoint));
    options.y_offset = std::int32_t(std::lround(std::max(0.0, pie.top) * kPixelsPerPoint));
    options.x_scale = std::max(1.0, pie.width * kPixelsPerPoint) / kDefaultChartWidthPixels;
    options.y_scale = std::max(1.0, pie.height * kPixelsPerPoint) / kDefaultChartHeightPixels;
    session.Note(worksheet_insert_chart_opt(sheet, 0, 0, chart, &options));
}

bool CXlsxWorkbook::Save(const QString& path, QString* reason) {
    auto fail = [&](const QString& why) {
        if (reason) {
            *reason = QStringLiteral("The workbook could not be written to %1: %2").arg(path, why);
        }
        return false;
    };
    if (m_sheets.empty()) {
        return fail(QStringLiteral("it has no sheets."));
    }
    // Results are worked out afresh, over the cells as they stand now.
    ComputeResults();

    const bool existedBefore = QFile::exists(path);
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(fileName.constData());
    if (!book) {
        return fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    }
    CFileWriterSession session(book);
    for (const auto& sheetObject : m_sheets) {
        const QByteArray sheetName = sheetObject->GetName().toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
        if (!sheet) {
            session.Note(LXW_ERROR_SHEETNAME_ALREADY_USED);
            continue;
        }
        for (const auto& [column, width] : sheetObject->Widths()) {
            session.Note(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));
        }
        // A row keeps the default height unless a text in it has several lines: then it is as
        // high as its longest text, which would otherwise spill over the row above.
        std::map<int, int> rowLines;
        for (const auto& [where, cell] : sheetObject->Cells()) {
            const int lines = cell.kind == Cell::Kind::Text ? LineCount(cell.text) : 1;
            const CellLook look{cell.fill, cell.fontColour, cell.numberFormat, cell.alignRight, lines > 1};
            WriteCell(session, sheet, where.first, where.second, cell, session.FormatFor(look));
            if (lines > 1) {
                rowLines[where.first] = std::max(rowLines[where.first], lines);
            }
        }
        for (const auto& [row, lines] : rowLines) {
            session.Note(worksheet_set_row(
                sheet, lxw_row_t(row), std::min(kMaxRowHeightPoints, lines * kLineHeightPoints), nullptr));
        }
        for (const SheetPieChart& pie : sheetObject->Charts()) {
            WriteChart(session, book, sheet, sheetObject->GetName(), sheetObject->Cells(), pie);
        }
        if (sheetObject.get() == m_active) {
            worksheet_activate(sheet);
        }
    }
    const lxw_error written = session.Error();
    const lxw_error closed = workbook_close(book);
    const lxw_error error = written != LXW_NO_ERROR ? written : closed;
    if (error != LXW_NO_ERROR) {
        if (!existedBefore) {
            // What was written is incomplete: it must not pass for the export.
            QFile::remove(path);
        }
        return fail(QString::fromUtf8(lxw_strerror(error)));
    }
    return true;
}

} // namespace

std::unique_ptr<CWorkbook> CreateXlsxWorkbook() {
    return std::make_unique<CXlsxWorkbook>();
}
