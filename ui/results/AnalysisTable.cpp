// The analysis window's table of a result set. One body serves every set kind: what a cell shows
// depends on the kind only through the set's getters and its seven column switches, and a column
// whose switch is off shows "-". Three layouts, one per grouping: by item, by pupil and the
// whole-class grid. Pupils are the class's listed pupils in list order, with the counters
// the last class statistics wrote.

#include "ui/results/AnalysisTable.h"

#include "results/Class.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "ui/results/AnalysisListCtrl.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

const QString kDash = QStringLiteral("-");

enum Column : int {
    NameColumn = 0,
    ForenameColumn = 1,
    SurnameColumn = 2,
    CodeColumn = 3,
    ItemNumberColumn = 4,
    ItemTextColumn = 5,
    AnswerNumberColumn = 6,
    AnswerTextColumn = 7,
    ScoreColumn = 8,
    PercentColumn = 9,
    TimeColumn = 10,
    ValueColumn = 11,
};

QString QuotedAnswer(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Percent(int correct, int base) {
    return FormatFixedPoint(correct * 100.0 / base, 1);
}

// The listed pupils of the set's class; none without one.
std::vector<CStudent*> ListedPupils(const CRecordSet& set) {
    std::vector<CStudent*> pupils;
    const CClass* list = set.GetClassList();
    if (!list)
        return pupils;
    pupils.reserve(size_t(list->GetListedCount()));
    for (int i = 0; i < list->GetListedCount(); ++i)
        if (CStudent* pupil = list->GetListedStudent(i))
            pupils.push_back(pupil);
    return pupils;
}

// The numbers and texts lists of answers, one entry per answer given to them.
struct AnswerLists {
    QStringList numbers;
    QStringList texts;
};

// Writes one filled row after another and hands the list the whole table at the end, in one
// change of each kind: told of each cell apart, the list's view worked out where every cell lies
// and measured rows again, which took longer than filling the table.
class TableWriter {
public:
    explicit TableWriter(CAnalysisListCtrl& list)
        : m_list(list), m_columns(std::max(list.GetColumnCount(), 1)) {}

    void Begin() {
        m_cells = QStringList(m_columns);
        m_written.assign(size_t(m_columns), false);
    }
    void Set(int column, const QString& text) {
        if (column >= 0 && column < m_columns) {
            m_cells[column] = text;
            m_written[size_t(column)] = true;
        }
    }
    // A row reused from an earlier fill keeps what it showed in cells left unset.
    void End() {
        const int row = int(m_rows.size());
        if (row < m_list.GetItemCount())
            for (int column = 0; column < m_columns; ++column)
                if (!m_written[size_t(column)])
                    m_cells[column] = m_list.GetItemText(row, column);
        m_rows.push_back(std::move(m_cells));
    }
    // A separator row, left blank. A reused row is blanked, so that nothing of an earlier fill
    // shows between the groups.
    void Separator() {
        Begin();
        for (int column = 0; column < m_list.GetColumnCount(); ++column)
            Set(column, QString());
        End();
    }
    // Writes the rows into the list; the rows beyond them go.
    void Finish() { m_list.SetAllItemTexts(m_rows); }
    void Names(const CStudent& pupil) {
        Set(NameColumn, CRecordSet::GetShortName(pupil));
        Set(ForenameColumn, pupil.m_forename);
        Set(SurnameColumn, pupil.m_surname);
        Set(CodeColumn, pupil.m_code);
    }

private:
    CAnalysisListCtrl& m_list;
    // Cells a row can hold: column 0 even without columns, as the list's own rows.
    const int m_columns;
    std::vector<QStringList> m_rows;
    // The row being written, and which of its cells it wrote.
    QStringList m_cells;
    std::vector<bool> m_written;
};

class TableFiller {
public:
    explicit TableFiller(CRecordSet& set, CAnalysisListCtrl& list)
        : m_set(set), m_out(list), m_pupils(ListedPupils(set)), m_items(set.GetItemCount()),
          m_textsOnly(set.ListsAnswerTextsOnly()), m_itemNumber(set.ShowsItemNumber()),
          m_itemText(set.ShowsItemText()), m_answerNumber(set.ShowsAnswerNumber()),
          m_answerText(set.ShowsAnswerText()), m_score(set.ShowsScore()), m_time(set.ShowsAnswerTime()),
          m_value(set.HasAnswerModeAboveOne()) {}

    void Fill(AnalysisGrouping grouping) {
        switch (grouping) {
        case AnalysisGrouping::ByItem:
            ByItem();
            break;
        case AnalysisGrouping::ByPupil:
            ByPupil();
            break;
        case AnalysisGrouping::WholeClass:
            WholeClass();
            break;
        default:
            break;
        }
        m_out.Finish();
    }

private:
    void Add(AnswerLists& lists, int item, int pupil) {
        const QString text = m_set.GetAnswerText(item, pupil);
        if (m_textsOnly) {
            if (!text.isEmpty())
                lists.texts << text;
            return;
        }
        lists.numbers << IntToString(m_set.GetAnswerIndex(item, pupil) + 1);
        lists.texts << QuotedAnswer(text);
    }

    void Detail(const CStudent& pupil, int item) {
        const int id = pupil.m_id;
        m_out.Begin();
        m_out.Names(pupil);
        m_out.Set(ItemNumberColumn, m_itemNumber ? IntToString(item + 1) : kDash);
        m_out.Set(ItemTextColumn, m_itemText ? m_set.GetItemText(item) : kDash);
        m_out.Set(AnswerNumberColumn,
                  m_answerNumber ? IntToString(m_set.GetAnswerIndex(item, id) + 1) : kDash);
        m_out.Set(AnswerTextColumn, m_answerText ? m_set.GetAnswerText(item, id) : kDash);
        m_out.Set(ScoreColumn,
                  m_score ? QString(m_set.IsCorrect(item, id) ? QStringLiteral("1") : QStringLiteral("0"))
                          : kDash);
        m_out.Set(PercentColumn, kDash);
        m_out.Set(TimeColumn, m_time ? m_set.GetAnswerTimeText(item, id) : kDash);
        if (m_value)
            m_out.Set(ValueColumn, m_set.GetAnswerValueText(item, id));
        m_out.End();
    }

    void ByPupil() {
        for (const CStudent* pupil : m_pupils) {
            AnswerLists lists;
            for (int item = 0; item < m_items; ++item)
                Add(lists, item, pupil->m_id);
            m_out.Begin();
            m_out.Names(*pupil);
            m_out.Set(ItemNumberColumn, m_itemNumber ? GetText(1006) : kDash);
            m_out.Set(ItemTextColumn, kDash);
            m_out.Set(AnswerNumberColumn, m_answerNumber ? lists.numbers.join(QLatin1Char(',')) : kDash);
            m_out.Set(AnswerTextColumn, m_answerText ? lists.texts.join(QLatin1Char(',')) : kDash);
            m_out.Set(ScoreColumn, m_score ? IntToString(pupil->m_correct) : kDash);
            m_out.Set(PercentColumn, m_score && m_items > 0 ? Percent(pupil->m_correct, m_items) : kDash);
            m_out.Set(TimeColumn, m_time ? pupil->GetAverageTimeText() : kDash);
            if (m_value)
                m_out.Set(ValueColumn, pupil->GetAverageValueText());
            m_out.End();
        }
        m_out.Separator();
        for (const CStudent* pupil : m_pupils) {
            for (int item = 0; item < m_items; ++item)
                Detail(*pupil, item);
            m_out.Separator();
        }
    }

    void ByItem() {
        const int listed = int(m_pupils.size());
        for (int item = 0; item < m_items; ++item) {
            AnswerLists lists;
            for (const CStudent* pupil : m_pupils)
                Add(lists, item, pupil->m_id);
            const int correct = m_set.GetCorrectCount(item);
            m_out.Begin();
            m_out.Set(NameColumn, GetText(1006));
            m_out.Set(ForenameColumn, kDash);
            m_out.Set(SurnameColumn, kDash);
            m_out.Set(CodeColumn, kDash);
            m_out.Set(ItemNumberColumn, m_itemNumber ? IntToString(item + 1) : kDash);
            m_out.Set(ItemTextColumn, m_itemText ? m_set.GetItemText(item) : kDash);
            m_out.Set(AnswerNumberColumn, m_answerNumber ? lists.numbers.join(QLatin1Char(',')) : kDash);
            m_out.Set(AnswerTextColumn, m_answerText ? lists.texts.join(QLatin1Char(',')) : kDash);
            m_out.Set(ScoreColumn, m_score ? IntToString(correct) : kDash);
            m_out.Set(PercentColumn, m_score && listed > 0 ? Percent(correct, listed) : kDash);
            m_out.Set(TimeColumn, m_time ? m_set.GetAverageTimeText(item) : kDash);
            if (m_value)
                m_out.Set(ValueColumn, kDash);
            m_out.End();
        }
        m_out.Separator();
        for (int item = 0; item < m_items; ++item) {
            for (const CStudent* pupil : m_pupils)
                Detail(*pupil, item);
            m_out.Separator();
        }
    }

    void WholeClass() {
        const int itemColumns = m_textsOnly ? 0 : m_items;
        for (const CStudent* pupil : m_pupils) {
            const int id = pupil->m_id;
            m_out.Begin();
            m_out.Names(*pupil);
            for (int item = 0; item < itemColumns; ++item) {
                QString cell;
                if (m_answerNumber)
                    cell = IntToString(m_set.GetAnswerIndex(item, id) + 1);
                if (m_answerNumber && m_answerText)
                    cell += QStringLiteral(" \"");
                if (m_answerText)
                    cell += m_set.GetAnswerText(item, id);
                if (m_answerNumber && m_answerText)
                    cell += QLatin1Char('"');
                m_out.Set(ItemNumberColumn + item, cell);
            }
            m_out.Set(itemColumns + 4, m_score ? IntToString(pupil->m_correct) : kDash);
            m_out.Set(itemColumns + 5, m_score && m_items > 0 ? Percent(pupil->m_correct, m_items) : kDash);
            m_out.End();
        }
    }

    CRecordSet& m_set;
    TableWriter m_out;
    const std::vector<CStudent*> m_pupils;
    const int m_items;
    const bool m_textsOnly;
    const bool m_itemNumber;
    const bool m_itemText;
    const bool m_answerNumber;
    const bool m_answerText;
    const bool m_score;
    const bool m_time;
    const bool m_value;
};

QString Headed(const QString& first, const QString& second) {
    return first + QStringLiteral(" (") + second + QLatin1Char(')');
}

} // namespace

void InsertAnalysisTableColumns(CRecordSet& set, CAnalysisListCtrl& list, AnalysisGrouping grouping) {
    // The columns go in as one change: the header measures every section again after each.
    std::vector<CMFCListCtrl::ColumnInfo> columns;
    auto add = [&columns](const QString& heading, int width) {
        columns.push_back({heading, LVCFMT_LEFT, width});
    };
    const int items = set.GetItemCount();
    add(GetText(171), 100);
    add(GetText(168), 80);
    add(GetText(169), 80);
    add(GetText(1137), 80);
    const QString score = GetText(161) + QStringLiteral(" / ") + IntToString(items);
    const QString percent = QStringLiteral("% ") + GetText(161);
    if (grouping == AnalysisGrouping::WholeClass) {
        if (!set.ListsAnswerTextsOnly())
            for (int item = 0; item < items; ++item)
                add(IntToString(item + 1) + QStringLiteral(") ") + set.GetItemText(item), 120);
        add(score, 80);
        add(percent, 80);
    } else {
        add(Headed(GetText(1617), GetText(1703)), 120);
        add(Headed(GetText(1617), GetText(1702)), 120);
        add(Headed(GetText(1704), GetText(1703)), 120);
        add(Headed(GetText(1704), GetText(1702)), 120);
        add(score, 80);
        add(percent, 80);
        add(GetText(160), 80);
        if (set.HasAnswerModeAboveOne())
            add(GetText(170), 70);
    }
    list.AddColumns(columns);
}

void FillAnalysisTable(CRecordSet& set, CAnalysisListCtrl& list, AnalysisGrouping grouping) {
    TableFiller(set, list).Fill(grouping);
}
