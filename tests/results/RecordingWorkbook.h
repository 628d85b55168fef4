/*
 * Stands in for a workbook in memory, so sheet-writing code can run against the CWorkbook and
 * CWorksheet interfaces while a test inspects the outcome. The book owns its sheets in display
 * order and tracks the active one; each sheet stores cells by zero-based column and row. Writers
 * fill that state through the overridden setters, then tests query it by references such as "D8"
 * or read the public members directly. Settings such as saveResult and renameDuplicates must be in
 * place before the call they influence.
 */
#pragma once
// A workbook that keeps what the sheet writers asked for: each sheet's cells (value and how it
// was given), fills, font colours, number formats, right alignment, column widths, name and pie
// charts, the order of the sheets and the active one. Fills, fonts and formats are kept per cell
// in the order the calls came, so a test reads the state a real workbook would end in.

#include "results/SpreadsheetExport.h"
#include "results/Workbook.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The texts the sheets read, in short test wording.
inline constexpr std::pair<int, const char*> kSpreadsheetTestTexts[] = {{123, "#"},
                                                                        {130, "Total"},
                                                                        {131, "Pupil"},
                                                                        {157, "Right"},
                                                                        {159, "No answer"},
                                                                        {160, "Time"},
                                                                        {161, "Score"},
                                                                        {168, "Forename"},
                                                                        {169, "Surname"},
                                                                        {321, "Title"},
                                                                        {1006, "Totals"},
                                                                        {1137, "Code"},
                                                                        {1617, "Question"},
                                                                        {1619, "Answer"},
                                                                        {1702, "Text"},
                                                                        {1741, "Collect Data"},
                                                                        {1978, "Nothing to export"},
                                                                        {1979, "Spreadsheet workbook"}};

// A sheet points back to its book, whose class comes later, so SetName is defined at the end, once
// both classes are complete.
class CRecordingWorkbook;

class CRecordingWorksheet : public CWorksheet {
public:
    explicit CRecordingWorksheet(const CRecordingWorkbook* book = nullptr) : m_book(book) {}

    struct Cell {
        QString value;
        CellInput input = CellInput::Typed;
        // Tells a cell that was given a value, even an empty one, from a cell that exists only
        // because a fill, font, format or alignment touched it.
        bool hasValue = false;
        std::optional<std::uint32_t> fill;
        std::optional<std::uint32_t> font;
        QString format;
        bool right = false;
    };
    using Key = std::pair<int, int>; // column, row

    // Like the program's workbook, a name another sheet has (ignoring case) may be made unique.
    void SetName(const QString& name) override;
    QString GetName() const override { return m_name; }
    void SetValue(int column, int row, const QString& value, CellInput input) override {
        Cell& cell = cells[{column, row}];
        cell.value = value;
        cell.input = input;
        cell.hasValue = true;
        // Counts calls, not cells: writing the same cell twice adds 2 here but leaves one entry in
        // cells.
        ++valueWrites;
    }
    void SetFill(int column1, int row1, int column2, int row2, std::uint32_t colour) override {
        ForRange(column1, row1, column2, row2, [colour](Cell& c) { c.fill = colour; });
        // The two-text arg fills %1 and %2 together, then the colour takes %3 as six zero-padded
        // hex digits, so 0xFF00 is logged as "00ff00". The corners are logged as passed, before
        // ForRange puts them in order.
        calls << QStringLiteral("SetFill %1 %2 %3")
                     .arg(CellName(column1, row1), CellName(column2, row2))
                     .arg(colour, 6, 16, QLatin1Char('0'));
    }
    void SetFontColour(int column1, int row1, int column2, int row2, std::uint32_t colour) override {
        ForRange(column1, row1, column2, row2, [colour](Cell& c) { c.font = colour; });
    }
    void SetNumberFormat(int column1, int row1, int column2, int row2, const QString& format) override {
        ForRange(column1, row1, column2, row2, [&format](Cell& c) { c.format = format; });
    }
    void AlignRight(int column1, int row1, int column2, int row2) override {
        ForRange(column1, row1, column2, row2, [](Cell& c) { c.right = true; });
    }
    void SetColumnWidth(int column, double width) override { widths[column] = width; }
    void AddPieChart(const SheetPieChart& chart) override { charts.push_back(chart); }

    // By the spreadsheet's own reference ("D8").
    const Cell* Find(const QString& reference) const {
        // Compares the name of each stored cell, so the caller needs no reference parser. The
        // pointer stays good while more cells are added, since std::map doesn't move its entries.
        for (const auto& [key, cell] : cells)
            if (CellName(key.first, key.second) == reference)
                return &cell;
        return nullptr;
    }
    // A cell without a value and one given an empty text both compare equal to an empty string
    // here; HasValue tells them apart.
    QString Value(const QString& reference) const {
        const Cell* cell = Find(reference);
        return cell && cell->hasValue ? cell->value : QString();
    }
    bool IsText(const QString& reference) const {
        const Cell* cell = Find(reference);
        return cell && cell->hasValue && cell->input == CellInput::Text;
    }
    bool HasValue(const QString& reference) const {
        const Cell* cell = Find(reference);
        return cell && cell->hasValue;
    }
    // The cell's fill, kNoFill when none was set.
    std::uint32_t Fill(const QString& reference) const {
        const Cell* cell = Find(reference);
        // A fill explicitly set to kNoFill reads the same as no fill at all; the optional in the
        // cell, or the calls log, shows the difference.
        return cell && cell->fill ? *cell->fill : kNoFill;
    }
    std::optional<std::uint32_t> Font(const QString& reference) const {
        const Cell* cell = Find(reference);
        return cell ? cell->font : std::nullopt;
    }
    QString Format(const QString& reference) const {
        const Cell* cell = Find(reference);
        return cell ? cell->format : QString();
    }
    bool IsRight(const QString& reference) const {
        const Cell* cell = Find(reference);
        return cell && cell->right;
    }
    // The width set for a column, 0 when none was.
    double Width(int column) const {
        const auto it = widths.find(column);
        return it == widths.end() ? 0 : it->second;
    }
    // The highest row any value was written to (zero-based), -1 when none.
    int LastValueRow() const {
        int last = -1;
        // Keys sort by column first, so the last entry need not hold the highest row: with values
        // at (0, 9) and (1, 2) the last key has row 2, but the answer is 9. Cells that only carry
        // formatting are skipped.
        for (const auto& [key, cell] : cells)
            if (cell.hasValue)
                last = std::max(last, key.second);
        return last;
    }

    std::map<Key, Cell> cells;
    std::map<int, double> widths;
    std::vector<SheetPieChart> charts;
    // Log of SetName and SetFill calls in the order they came; the other setters leave no entry.
    QStringList calls;
    int valueWrites = 0;

private:
    // Both corners are included and may come in either order: columns 2 to 0 on row 5 visit
    // columns 0, 1 and 2. Indexing the map creates missing cells, so formatting an untouched range
    // adds entries with hasValue false.
    template <typename F> void ForRange(int column1, int row1, int column2, int row2, F apply) {
        for (int c = std::min(column1, column2); c <= std::max(column1, column2); ++c)
            for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
                apply(cells[{c, r}]);
    }

    // Not owned, and null for a sheet made on its own, in which case SetName keeps names as given.
    const CRecordingWorkbook* m_book;
    QString m_name;
};

class CRecordingWorkbook : public CWorkbook {
public:
    CWorksheet* AddWorksheet() override {
        auto sheet = std::make_unique<CRecordingWorksheet>(this);
        CRecordingWorksheet* added = sheet.get();
        // The new sheet goes right after the active one, or at the end when no sheet of this book
        // is active. With A, B, C and A active, the position is 1, giving A, new, B, C.
        int at = int(m_sheets.size());
        for (int i = 0; i < int(m_sheets.size()); ++i)
            if (m_sheets[size_t(i)].get() == m_active)
                at = i + 1;
        m_sheets.insert(m_sheets.begin() + at, std::move(sheet));
        // The added sheet becomes active, so sheets added in a row keep their order. This doesn't
        // count in activations, which only Activate raises.
        m_active = added;
        return added;
    }
    void Activate(CWorksheet* sheet) override {
        m_active = sheet;
        ++activations;
    }
    CWorksheet* GetActiveSheet() const override { return m_active; }
    int GetSheetCount() const override { return int(m_sheets.size()); }
    CWorksheet* GetSheet(int index) const override {
        return index >= 0 && index < int(m_sheets.size()) ? m_sheets[size_t(index)].get() : nullptr;
    }
    // Writes no file. The path is recorded even when the save is set to fail, and reason is
    // touched only on failure and when it isn't null.
    bool Save(const QString& path, QString* reason) override {
        savedPaths << path;
        if (!saveResult && reason)
            *reason = saveFailure;
        return saveResult;
    }

    // Unlike GetSheet, which gives null, an index out of range throws std::out_of_range here; a
    // negative one turns into a huge size_t and throws too.
    CRecordingWorksheet& Sheet(int index) const { return *m_sheets.at(size_t(index)); }
    QStringList SheetNames() const {
        QStringList names;
        for (const auto& sheet : m_sheets)
            names << sheet->GetName();
        return names;
    }
    // Gives -1 when nothing is active or when Activate was handed a sheet this book doesn't hold.
    int ActiveIndex() const {
        for (int i = 0; i < int(m_sheets.size()); ++i)
            if (m_sheets[size_t(i)].get() == m_active)
                return i;
        return -1;
    }

    // Whether a repeated name gets " (2)", " (3)", ... as the program's workbook makes names unique.
    bool renameDuplicates = false;
    int activations = 0;
    QStringList savedPaths;
    bool saveResult = true;
    QString saveFailure;

private:
    // Holding pointers keeps each sheet at its address when an insertion shifts the order, so
    // m_active and pointers given to callers stay valid.
    std::vector<std::unique_ptr<CRecordingWorksheet>> m_sheets;
    CWorksheet* m_active = nullptr;
};

inline void CRecordingWorksheet::SetName(const QString& name) {
    // Logs the name asked for, which may differ from the one finally stored.
    calls << QStringLiteral("SetName %1").arg(name);
    QString unique = name;
    if (m_book && m_book->renameDuplicates) {
        const auto taken = [this](const QString& candidate) {
            for (int i = 0; i < m_book->GetSheetCount(); ++i) {
                const CWorksheet* other = m_book->GetSheet(i);
                // Skips the sheet itself, so setting its present name again adds no suffix.
                if (other != this && other->GetName().compare(candidate, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        // The number is added to the original name each time, not to the last attempt: if "Total"
        // and "total (2)" are taken, the result is "Total (3)".
        for (int k = 2; taken(unique); ++k)
            unique = QStringLiteral("%1 (%2)").arg(name).arg(k);
    }
    m_name = unique;
}
