/*
 * Cross-tabulates the answers to two questions and paints the result as a grid. Opening the dialog
 * collects the session's choice sets into m_sets, whose order matches both set lists, so a list
 * index is also an index into the vector. The selected set and question give the column and row
 * records; DrawGrid counts the pupils for each pair of options, sums the totals and lets MakeCell
 * turn each count into text and colour for the mode. The counts are not kept: each paint and each
 * copy asks the records again. m_filling must be set around changes the code makes to the lists,
 * or their handlers would run on half-filled data.
 */
#include "ui/results/CorrelationDlg.h"

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/Student.h"
#include "services/Clipboard.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <optional>

const QColor CCorrelationDlg::kLightBlue(180, 180, 255);
const QColor CCorrelationDlg::kLightRed(255, 180, 180);
const QColor CCorrelationDlg::kLightGreen(180, 255, 180);
const QColor CCorrelationDlg::kGrey(180, 180, 180);
const QColor CCorrelationDlg::kDarkRed(150, 0, 0);

namespace {

// Positions are in dialog units. The Group style on the first radio button starts the group of the
// three modes; their captions are set in OnInitDialog.
DlgTemplate CorrelationTemplate() {
    DlgTemplate t;
    t.cx = 483;
    t.cy = 244;
    using K = DlgItemKind;
    t.items = {
        DlgItem::Make(CCorrelationDlg::IDC_MODE_COUNTS, K::RadioButton, 32, 132, 66, 12, QString(),
                      DlgStyle::Group),
        DlgItem::Make(CCorrelationDlg::IDC_MODE_PERCENT, K::RadioButton, 32, 143, 66, 12),
        DlgItem::Make(CCorrelationDlg::IDC_MODE_CORRELATION, K::RadioButton, 32, 154, 66, 12),
        DlgItem::Make(CCorrelationDlg::IDC_ROW_SET, K::DropDownList, 25, 22, 89, 14),
        DlgItem::Make(CCorrelationDlg::IDC_ROW_QUESTION, K::DropDownList, 25, 39, 89, 14),
        DlgItem::Make(CCorrelationDlg::IDC_COLUMN_SET, K::DropDownList, 25, 78, 89, 14),
        DlgItem::Make(CCorrelationDlg::IDC_COLUMN_QUESTION, K::DropDownList, 25, 95, 89, 14),
        DlgItem::Make(CCorrelationDlg::IDC_GRID, K::Frame, 133, 7, 343, 230),
        DlgItem::Make(IDC_STATIC, K::GroupBox, 7, 7, 117, 52, QStringLiteral("A")),
        DlgItem::Make(IDC_STATIC, K::GroupBox, 7, 64, 117, 52, QStringLiteral("B")),
        DlgItem::Make(IDC_STATIC, K::GroupBox, 7, 122, 117, 52),
    };
    return t;
}

// The comparison of a share b with an expected share a; nothing where it would divide by zero.
std::optional<double> Deviation(double a, double b) {
    // The difference is scaled by the room there is on its side: by a when b lies below, by 1 - a
    // otherwise. So b = 1 gives 1 and b = 0 gives -1 for an a between them. With a = 0.3 and b =
    // 0.5 the result is 0.2 / 0.7 = 0.29; with a = 0.5 and b = 0.2 it is -0.3 / 0.5 = -0.6. When
    // both are 1 the divisor is 0 and there is no result.
    const double divisor = a > b ? a : 1.0 - a;
    if (divisor == 0.0)
        return std::nullopt;
    return (b - a) / divisor;
}

QString QuestionLabel(int item, const CChoiceSet* set) {
    // Items count from 0 but are shown from 1: item 0 reads "1 - " and its text.
    return IntToString(item + 1) + QStringLiteral(" - ") + set->GetItemText(item);
}

} // namespace

CCorrelationDlg::CCorrelationDlg(CInteractive& session, QWidget* parent)
    : CDialog(CorrelationTemplate(), parent), m_session(session) {
    OnNotify(IDC_COLUMN_QUESTION, CBN_SELCHANGE, [this] {
        if (!m_filling)
            Redraw();
    });
    OnNotify(IDC_ROW_QUESTION, CBN_SELCHANGE, [this] {
        if (!m_filling)
            Redraw();
    });
    OnCommand(IDC_COPY, [this] { CopyGrid(); });
    OnCommand(IDC_MODE_COUNTS, [this] { SetMode(ModeCounts); });
    OnCommand(IDC_MODE_PERCENT, [this] { SetMode(ModePercent); });
    OnCommand(IDC_MODE_CORRELATION, [this] { SetMode(ModeCorrelation); });
    OnNotify(IDC_ROW_SET, CBN_SELCHANGE, [this] {
        if (!m_filling)
            OnRowSetChanged();
    });
    OnNotify(IDC_COLUMN_SET, CBN_SELCHANGE, [this] {
        if (!m_filling)
            OnColumnSetChanged();
    });
    // The grid is a plain frame control, so its paint events are caught in eventFilter and drawn
    // there.
    if (QWidget* grid = GetGridArea())
        grid->installEventFilter(this);
}

CCorrelationDlg::~CCorrelationDlg() = default;

QComboBox* CCorrelationDlg::Combo(int id) const {
    return GetDlgItem<QComboBox>(id);
}

bool CCorrelationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_copy = new QPushButton(this);
    m_copy->setGeometry(CRect(60, 310, 100, 350).ToQRect());
    m_copy->setIcon(QIcon(QStringLiteral(":/icons/table.svg")));
    m_copy->setIconSize(QSize(32, 32));
    m_copy->show();
    connect(m_copy, &QPushButton::clicked, this, [this] { ExecuteCommand(IDC_COPY); });
    setWindowTitle(GetText(1138));

    // Filling the lists and choosing their entries below must not trigger the selection handlers.
    m_filling = true;
    int presetAt = 0;
    for (int i = 0; i < m_session.GetResultSetCount(); ++i) {
        CRecordSet* set = m_session.GetResultSetAt(i);
        if (!set || !set->IsChoiceSet())
            continue;
        // The position is taken before the push, so it is the index the set is about to get, not
        // its index in the session. If the session holds another kind of set first and the preset
        // second, presetAt is 0. A preset that is not offered leaves the first set selected.
        if (set == m_preset)
            presetAt = int(m_sets.size());
        // The cast relies on the IsChoiceSet test above.
        m_sets.push_back(static_cast<CChoiceSet*>(set));
        Combo(IDC_COLUMN_SET)->addItem(set->GetName());
        Combo(IDC_ROW_SET)->addItem(set->GetName());
    }
    if (m_sets.empty()) {
        m_filling = false;
        // Ended as soon as the dialog runs, as if OK had been pressed.
        QMetaObject::invokeMethod(
            this, [this] { EndDialog(IDOK); }, Qt::QueuedConnection);
        return true;
    }
    Combo(IDC_COLUMN_SET)->setCurrentIndex(presetAt);
    Combo(IDC_ROW_SET)->setCurrentIndex(presetAt);
    // Both sides start on the same set, so the dialog opens comparing two questions of one set.
    m_columnSet = m_rowSet = m_sets[size_t(presetAt)];
    FillQuestions(IDC_COLUMN_QUESTION, m_columnSet);
    FillQuestions(IDC_ROW_QUESTION, m_rowSet);
    Combo(IDC_COLUMN_QUESTION)->setCurrentIndex(Combo(IDC_COLUMN_QUESTION)->count() > 0 ? 0 : -1);
    QComboBox* rows = Combo(IDC_ROW_QUESTION);
    // The rows start at the second question when there is one, since the columns already show the
    // first and a question set against itself says little. With a single question both sides use
    // it, and with none nothing is selected.
    rows->setCurrentIndex(rows->count() > 1 ? 1 : rows->count() > 0 ? 0 : -1);
    m_filling = false;

    SetDlgItemText(IDC_MODE_COUNTS, GetText(130));
    SetDlgItemText(IDC_MODE_PERCENT, GetText(1027));
    SetDlgItemText(IDC_MODE_CORRELATION, GetText(1138));
    UpdateModeButtons();
    return true;
}

void CCorrelationDlg::FillQuestions(int comboId, CChoiceSet* set) {
    QComboBox* combo = Combo(comboId);
    // The flag is put back to what the caller had, not cleared, so a call in the middle of
    // OnInitDialog does not let the handlers loose before the remaining lists are filled.
    const bool filling = m_filling;
    m_filling = true;
    combo->clear();
    if (set)
        for (int item = 0; item < set->GetItemCount(); ++item)
            combo->addItem(QuestionLabel(item, set));
    m_filling = filling;
}

void CCorrelationDlg::OnRowSetChanged() {
    const int at = Combo(IDC_ROW_SET)->currentIndex();
    // The list index is used directly on m_sets, so no selection (-1) has to be turned away first.
    if (at < 0 || at >= int(m_sets.size()))
        return;
    m_rowSet = m_sets[size_t(at)];
    m_filling = true;
    FillQuestions(IDC_ROW_QUESTION, m_rowSet);
    Combo(IDC_ROW_QUESTION)->setCurrentIndex(Combo(IDC_ROW_QUESTION)->count() > 0 ? 0 : -1);
    m_filling = false;
}

void CCorrelationDlg::OnColumnSetChanged() {
    const int at = Combo(IDC_COLUMN_SET)->currentIndex();
    if (at < 0 || at >= int(m_sets.size()))
        return;
    m_columnSet = m_sets[size_t(at)];
    // Stays set beyond FillQuestions, because choosing the first question below also counts as a
    // selection change.
    m_filling = true;
    FillQuestions(IDC_COLUMN_QUESTION, m_columnSet);
    Combo(IDC_COLUMN_QUESTION)->setCurrentIndex(Combo(IDC_COLUMN_QUESTION)->count() > 0 ? 0 : -1);
    m_filling = false;
}

void CCorrelationDlg::SetMode(int mode) {
    m_mode = mode;
    // The buttons are set from m_mode, so they also follow a mode set by code and not by a click.
    UpdateModeButtons();
    Redraw();
}

void CCorrelationDlg::UpdateModeButtons() {
    CheckDlgButton(IDC_MODE_COUNTS, m_mode == ModeCounts ? 1 : 0);
    CheckDlgButton(IDC_MODE_PERCENT, m_mode == ModePercent ? 1 : 0);
    CheckDlgButton(IDC_MODE_CORRELATION, m_mode == ModeCorrelation ? 1 : 0);
}

void CCorrelationDlg::Redraw() {
    if (QWidget* grid = GetGridArea()) {
        grid->update();
        // repaint draws before it returns, so the new grid is on screen when the handler ends.
        grid->repaint();
    }
}

CRecord* CCorrelationDlg::GetColumnRecord() const {
    return m_columnSet ? m_columnSet->GetRecord(Combo(IDC_COLUMN_QUESTION)->currentIndex()) : nullptr;
}

CRecord* CCorrelationDlg::GetRowRecord() const {
    return m_rowSet ? m_rowSet->GetRecord(Combo(IDC_ROW_QUESTION)->currentIndex()) : nullptr;
}

int CCorrelationDlg::CountPupilsWithAnswers(CRecord* column, CRecord* row, int k, int l) const {
    // The pupils of the class the session works with.
    const CClass* list = m_session.GetClassList();
    if (!column || !row || !list)
        return 0;
    int count = 0;
    for (int i = 0; i < list->GetListedCount(); ++i) {
        const CStudent* pupil = list->GetListedStudent(i);
        if (!pupil)
            continue;
        // Asking without making entries: a pupil without one has not answered.
        if (!column->HasEntry(pupil->m_id) || !row->HasEntry(pupil->m_id))
            continue;
        // The pupil must match both options at once. An answer index that is none of the options
        // matches no k or l and so enters neither the cells nor the totals.
        if (column->GetAnswerIndex(pupil->m_id) == k && row->GetAnswerIndex(pupil->m_id) == l)
            ++count;
    }
    return count;
}

CCorrelationDlg::Cell CCorrelationDlg::MakeCell(int mode, int count, int rowTotal, int columnTotal,
                                                int grandTotal, int k, int l, int columnCorrect,
                                                int rowCorrect) {
    Cell cell;
    switch (mode) {
    case ModeCounts:
        cell.text = IntToString(count);
        // The order of the tests matters, as a cell can meet several. With column option 1 and row
        // option 2 correct, cell (1, 2) is blue, (1, 0) red, (0, 2) green, (0, 0) grey for the
        // same position in both questions, and (0, 1) white.
        if (k == columnCorrect && l == rowCorrect)
            cell.fill = kLightBlue;
        else if (k == columnCorrect)
            cell.fill = kLightRed;
        else if (l == rowCorrect)
            cell.fill = kLightGreen;
        else if (k == l)
            cell.fill = kGrey;
        else
            cell.fill = Qt::white;
        break;
    case ModePercent:
        // The share of the row: 3 of 8 pupils give 37.5. The test for 0 also keeps an empty row
        // from dividing by zero, because a row with a count above 0 has a total above 0.
        cell.text = count != 0 ? FormatFixedPoint(count * 100.0 / rowTotal, 1) : QStringLiteral("0.0");
        cell.fill = Qt::white;
        break;
    default: {
        // An empty cell gets no measure. From here on the count is at least 1, so the row, column
        // and grand totals used as divisors are not 0.
        if (count == 0) {
            cell.text = QStringLiteral("-");
            cell.fill = kGrey;
            break;
        }
        const double c = count;
        const double t = rowTotal;
        const double f = columnTotal;
        const double total = grandTotal;
        // x is the share of the row's pupils who chose this column option, e the share of all
        // counted pupils who did. If the two answers had nothing to do with each other, x would be
        // close to e. The High and Low values move each count by its square root, the usual rough
        // error of a count.
        const double x = c / t;
        const double xHigh = (c + std::sqrt(c)) / t;
        const double xLow = (c - std::sqrt(c)) / t;
        const double e = f / total;
        const double eLow = (f - std::sqrt(f)) / total;
        const double eHigh = (f + std::sqrt(f)) / total;
        // The first entry is the measure shown; the other four take the ends of both bands against
        // each other. With 16 of 20 in the row and 30 of 100 in the column, x = 0.8 and e = 0.3
        // show 0.71. The closest ends, xLow = 0.6 and eHigh = 0.35, still differ upwards, so the
        // cell turns green. With 10 of 20, xLow is 0.34 and falls below eHigh, so the cell stays
        // white.
        const std::optional<double> r[5] = {Deviation(e, x), Deviation(eLow, xHigh), Deviation(eHigh, xLow),
                                            Deviation(eHigh, xHigh), Deviation(eLow, xLow)};
        cell.fill = Qt::white;
        // Where the measure itself would divide by zero (one column holds every answer) it
        // shows no number; a band that cannot be measured leaves the cell uncoloured.
        if (!r[0]) {
            cell.text = QStringLiteral("-");
            break;
        }
        cell.text = FormatFixedPoint(*r[0], 2);
        // A colour needs all five values on the same side of zero; a single value of 0 rules out
        // both.
        bool allAbove = true;
        bool allBelow = true;
        for (const auto& value : r) {
            if (!value) {
                allAbove = allBelow = false;
                break;
            }
            allAbove = allAbove && *value > 0;
            allBelow = allBelow && *value < 0;
        }
        if (allAbove)
            cell.fill = kLightGreen;
        else if (allBelow)
            cell.fill = kLightRed;
        break;
    }
    }
    return cell;
}

void CCorrelationDlg::DrawGrid(QPainter& dc) {
    CRecord* column = GetColumnRecord();
    CRecord* row = GetRowRecord();
    QWidget* area = GetGridArea();
    if (!m_columnSet || !m_rowSet || !column || !row || !area)
        return;
    const CRect r(0, 0, area->width(), area->height());
    const int w = r.Width();
    const int h = r.Height();
    dc.fillRect(r.ToQRect(), palette().color(backgroundRole()));
    dc.setRenderHint(QPainter::Antialiasing, false);
    // The left and top two fifths hold the option labels and the rest is the grid: an area 500
    // wide puts the grid's left edge at 200 and leaves 300 for the cells.
    const CRect g(w * 2 / 5, h * 2 / 5, w, h);
    const int gw = g.Width();
    const int gh = g.Height();
    const int n = column->GetOptionCount();
    const int m = row->GetOptionCount();
    if (n <= 0 || m <= 0)
        return;
    std::vector<int> counts(size_t(n) * size_t(m));
    std::vector<uint16_t> rowTotals(size_t(m), 0);
    std::vector<uint16_t> columnTotals(size_t(n), 0);
    int grandTotal = 0;
    for (int l = 0; l < m; ++l)
        for (int k = 0; k < n; ++k) {
            const int c = CountPupilsWithAnswers(column, row, k, l);
            // Stored column by column: k * m + l, with m row options in each column. The reading
            // index below must match.
            counts[size_t(k) * size_t(m) + size_t(l)] = c;
            rowTotals[size_t(l)] = uint16_t(rowTotals[size_t(l)] + c);
            columnTotals[size_t(k)] = uint16_t(columnTotals[size_t(k)] + c);
            grandTotal += c;
        }
    const int columnCorrect = column->GetCorrectIndex();
    const int rowCorrect = row->GetCorrectIndex();
    const QPen outline(Qt::black, 2);
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < m; ++l) {
            // Column labels are drawn once, along the first row, and row labels once, along the
            // first column. A correct option is written in dark red.
            if (l == 0)
                CRecordSet::DrawLabel(dc, column->GetOptionText(k), 14,
                                      CRect(g.left + gw * k / n, r.top, g.left + gw * (k + 1) / n, g.top),
                                      k == columnCorrect ? kDarkRed : QColor(Qt::black), 0, true);
            if (k == 0)
                CRecordSet::DrawLabel(dc, row->GetOptionText(l), 14,
                                      CRect(r.left, g.top + gh * l / m, g.left, g.top + gh * (l + 1) / m),
                                      l == rowCorrect ? kDarkRed : QColor(Qt::black), 2, false);
            // Each edge is computed from the full width or height, not by adding up a rounded cell
            // size, so neighbours share an edge and the last cell ends at the grid's edge. For a
            // width of 300 and 7 columns the edges are 0, 42, 85 and so on up to 300.
            const CRect cellRect(g.left + gw * k / n, g.top + gh * l / m, g.left + gw * (k + 1) / n,
                                 g.top + gh * (l + 1) / m);
            const Cell cell =
                MakeCell(m_mode, counts[size_t(k) * size_t(m) + size_t(l)], rowTotals[size_t(l)],
                         columnTotals[size_t(k)], grandTotal, k, l, columnCorrect, rowCorrect);
            dc.fillRect(cellRect.ToQRect(), cell.fill);
            CRecordSet::DrawLabel(dc, cell.text, std::min(cellRect.Width(), cellRect.Height()) * 2 / 5,
                                  cellRect, Qt::black, 1, false);
            // The wide pen and empty brush apply to this outline only; restoring keeps them from
            // the next cell's labels.
            dc.save();
            dc.setPen(outline);
            dc.setBrush(Qt::NoBrush);
            dc.drawRect(cellRect.ToQRect());
            dc.restore();
        }
    }
}

void CCorrelationDlg::CopyGrid() {
    CRecord* column = GetColumnRecord();
    CRecord* row = GetRowRecord();
    if (!column || !row)
        return;
    const QString tab = QStringLiteral("\t");
    // The text starts with two empty fields, since the first two columns hold the row question and
    // its options. The second line has the column options from the third field on, so they stand
    // above their counts.
    QString text = tab + tab + GetDlgItemText(IDC_COLUMN_QUESTION) + QStringLiteral("\r\n") + tab;
    const int n = column->GetOptionCount();
    const int m = row->GetOptionCount();
    for (int k = 0; k < n; ++k)
        text += tab + column->GetOptionText(k);
    for (int l = 0; l < m; ++l) {
        text += QStringLiteral("\r\n");
        if (l == 0)
            text += GetDlgItemText(IDC_ROW_QUESTION);
        text += tab + row->GetOptionText(l);
        // Writes plain counts whatever mode the grid is in.
        for (int k = 0; k < n; ++k)
            text += tab + IntToString(CountPupilsWithAnswers(column, row, k, l));
    }
    CopyTextToClipboard(text);
}

bool CCorrelationDlg::eventFilter(QObject* watched, QEvent* event) {
    // Painting on a widget is allowed only during its paint event, so the grid is drawn here.
    // Returning true stops the frame from handling the event itself and painting over it.
    if (watched == GetGridArea() && event->type() == QEvent::Paint) {
        QPainter dc(GetGridArea());
        DrawGrid(dc);
        return true;
    }
    return CDialog::eventFilter(watched, event);
}
