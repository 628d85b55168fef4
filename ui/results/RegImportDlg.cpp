/*
 * Turns a text of pupil names into a grid and three column choices, then passes those choices to
 * the class. OnInitDialog calls Refresh with guessing on, and the header box calls it with
 * guessing off, so the teacher's choices survive the redraw. OnOK turns the choices into column
 * numbers for ImportNameList and builds the closing message from the report it fills. Refresh and
 * OnOK both start from SkipLeadingBlankLines, so both mean the same line by "first line".
 */
#include "ui/results/RegImportDlg.h"

#include "results/Class.h"
#include "services/TextHelpers.h"
#include "wall/WordList.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace {

// Eleven em dashes: the entry that chooses no column.
const QString kNoColumn(11, QChar(0x2014));

// The check box and labels have no text here; OnInitDialog sets it. The lists end at 163 units
// across, which leaves the room from 177 on for the grid that the constructor adds.
DlgTemplate ImportTemplate() {
    DlgTemplate t;
    t.cx = 357;
    t.cy = 152;
    using K = DlgItemKind;
    t.items = {
        DlgItem::Make(IDOK, K::DefPushButton, 50, 122, 79, 23, QStringLiteral("OK")),
        DlgItem::Make(CRegImportDlg::IDC_HEADER_ROW, K::CheckBox, 85, 10, 64, 8),
        DlgItem::Make(CRegImportDlg::IDC_FORENAME_LABEL, K::Static, 7, 46, 71, 10, QString(),
                      DlgStyle::Right),
        DlgItem::Make(CRegImportDlg::IDC_FORENAME, K::DropDownList, 85, 43, 78, 14),
        DlgItem::Make(CRegImportDlg::IDC_SURNAME_LABEL, K::Static, 7, 70, 71, 10, QString(), DlgStyle::Right),
        DlgItem::Make(CRegImportDlg::IDC_SURNAME, K::DropDownList, 85, 68, 78, 14),
        DlgItem::Make(CRegImportDlg::IDC_CODE_LABEL, K::Static, 7, 94, 71, 10, QString(), DlgStyle::Right),
        DlgItem::Make(CRegImportDlg::IDC_CODE, K::DropDownList, 85, 93, 78, 14),
    };
    return t;
}

// Control characters count as blank too, so a line of nothing but tabs is blank, as is an empty
// one.
bool IsBlank(QStringView line) {
    for (QChar c : line)
        if (c.unicode() > 0x20 && !c.isSpace())
            return false;
    return true;
}

// The fields of a line as the import reads them.
QStringList FieldsOf(const QString& line) {
    QStringList fields;
    SplitAtControlChars(line, fields);
    StripSurroundingQuotes(fields);
    return fields;
}

// A line of the list as the teacher reads it in a message: its fields between commas.
QString ShownLine(const QString& line) {
    QStringList shown;
    for (const QString& field : FieldsOf(line))
        if (!field.trimmed().isEmpty())
            shown << field.trimmed();
    return shown.join(QStringLiteral(", "));
}

} // namespace

CRegImportDlg::CRegImportDlg(const QString& text, CClass* pupils, QWidget* parent)
    : CDialog(ImportTemplate(), parent), m_text(text), m_pupils(pupils) {
    m_grid = new QTableWidget(this);
    m_grid->setGeometry(MapDialogRect(CRect(177, 6, 177 + 173, 6 + 139)).ToQRect());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setObjectName(QStringLiteral("importGrid"));
    OnCommand(IDC_HEADER_ROW, [this] { OnHeaderRow(); });
}

CRegImportDlg::~CRegImportDlg() = default;

QString CRegImportDlg::SkipLeadingBlankLines(const QString& text) {
    qsizetype start = 0;
    // A CR LF pair is taken as two line ends with an empty line between them, which is skipped
    // like any blank one: "\r\n\r\nAnn" moves start through 1, 2 and 3 to 4 and returns "Ann".
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        if (!IsBlank(QStringView(text).mid(start, end - start)))
            return text.mid(start);
        start = end + 1;
    }
    return QString();
}

QComboBox* CRegImportDlg::GetColumnList(int id) const {
    return GetDlgItem<QComboBox>(id);
}

int CRegImportDlg::GetChosenColumn(int id) const {
    const QComboBox* list = GetColumnList(id);
    // Entry 0 is the dashes, so entry 3 means column 2.
    return (list ? list->currentIndex() : -1) - 1;
}

bool CRegImportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The :: is needed because the dialog's own GetText(), which takes no number, hides the global
    // function.
    setWindowTitle(::GetText(1755));
    SetDlgItemText(IDC_HEADER_ROW, ::GetText(1971));
    SetDlgItemText(IDC_FORENAME_LABEL, ::GetText(168) + QStringLiteral(" ="));
    SetDlgItemText(IDC_SURNAME_LABEL, ::GetText(169) + QStringLiteral(" ="));
    SetDlgItemText(IDC_CODE_LABEL, ::GetText(1137) + QStringLiteral(" ="));
    Refresh(true);
    return true;
}

void CRegImportDlg::OnHeaderRow() {
    // The flag is flipped, not read from the box; Refresh uses it to lay out the rows and then
    // sets the box from it.
    m_headerRow = !m_headerRow;
    Refresh(false);
}

void CRegImportDlg::Refresh(bool guess) {
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    QStringList lines;
    if (SplitLines(SkipLeadingBlankLines(m_text), lines) == 0)
        return;
    const QStringList header = FieldsOf(lines.first());
    const int n = int(header.size());
    if (n == 0)
        return;
    m_grid->setColumnCount(n);
    const int ids[3] = {IDC_FORENAME, IDC_SURNAME, IDC_CODE};
    int chosen[3];
    // The choices must be read before the lists are cleared below, or switching the header box
    // would lose them.
    for (int k = 0; k < 3; ++k)
        chosen[k] = GetColumnList(ids[k])->currentIndex();
    if (guess) {
        // These are list entries, one higher than the column. One column gives forename only, two
        // give forename and surname, and three or more add the code as entry 3.
        chosen[0] = 1;
        chosen[1] = n == 1 ? 0 : 2;
        if (n > 2)
            chosen[2] = 3;
        const int titles[3] = {168, 169, 1137};
        // A title found in the first line overrides the guess by position: with code, surname,
        // forename as the header, the entries 1, 2, 3 become 3, 2, 1. One match is enough to turn
        // the header row on.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                if (header.at(i).trimmed().compare(::GetText(titles[k]), Qt::CaseInsensitive) == 0) {
                    chosen[k] = i + 1;
                    m_headerRow = true;
                }
    }
    const int skip = m_headerRow ? 1 : 0;
    // Row 0 is kept for the titles. Four lines give four rows when the first is a header,
    // otherwise five.
    m_grid->setRowCount(int(lines.size()) - skip + 1);
    for (int j = skip; j < lines.size(); ++j) {
        const QStringList fields = FieldsOf(lines.at(j));
        // A line longer than the first only widens the grid; titles and list entries still come
        // from the first line's n fields.
        if (fields.size() > m_grid->columnCount())
            m_grid->setColumnCount(int(fields.size()));
        for (int k = 0; k < fields.size(); ++k)
            m_grid->setItem(j - skip + 1, k, new QTableWidgetItem(fields.at(k)));
    }
    for (int id : ids) {
        QComboBox* list = GetColumnList(id);
        list->clear();
        list->addItem(kNoColumn);
    }
    for (int l = 0; l < n; ++l) {
        const QString number = QString::number(l + 1);
        QString title = m_headerRow ? header.at(l) : ::GetText(1972).arg(number);
        if (title.isEmpty())
            title = QStringLiteral("(") + ::GetText(1972).arg(number) + QStringLiteral(")");
        // The title row stands apart from the pupils' rows, as a fixed row of a grid does.
        auto* cell = new QTableWidgetItem(title);
        cell->setBackground(QColor(224, 224, 224));
        QFont bold = m_grid->font();
        bold.setBold(true);
        cell->setFont(bold);
        m_grid->setItem(0, l, cell);
        for (int id : ids)
            GetColumnList(id)->addItem(title);
    }
    for (int k = 0; k < 3; ++k) {
        QComboBox* list = GetColumnList(ids[k]);
        // An entry of -1 or one past the end is passed over, which leaves the list as the refill
        // left it.
        if (chosen[k] >= 0 && chosen[k] < list->count())
            list->setCurrentIndex(chosen[k]);
    }
    CheckDlgButton(IDC_HEADER_ROW, m_headerRow ? 1 : 0);
}

void CRegImportDlg::OnOK() {
    CClass* pupils = m_pupils;
    // The import and SplitLines below must get the same text, because the report's unplaced lines
    // are used as indexes into the split lines.
    const QString text = SkipLeadingBlankLines(m_text);
    const int forename = GetChosenColumn(IDC_FORENAME);
    const int surname = GetChosenColumn(IDC_SURNAME);
    const int code = GetChosenColumn(IDC_CODE);
    CClass::ImportReport& report = m_report;
    // Without a class, or when the import fails, the dialog ends as cancelled and shows no
    // message.
    if (!pupils || !pupils->ImportNameList(text, forename, surname, code, m_headerRow, &report)) {
        EndDialog(IDCANCEL);
        return;
    }
    // Why each line was left out: a line with something in the chosen columns found no vacant
    // pupil; lines of nothing but blanks are not worth naming.
    QStringList lines;
    SplitLines(text, lines);
    QStringList skipped;
    int more = 0;
    for (int index : report.unplaced) {
        if (index < 0 || index >= lines.size() || IsBlank(lines.at(index)))
            continue;
        const QStringList fields = FieldsOf(lines.at(index));
        bool hasValue = false;
        // A choice of no column is negative and fails the first test; a short line may lack the
        // column altogether.
        for (int column : {forename, surname, code})
            if (column >= 0 && column < fields.size() && !fields.at(column).trimmed().isEmpty())
                hasValue = true;
        // Lines past the limit are only counted: 23 left out give 20 named and more = 3.
        if (skipped.size() >= kListedSkippedLines) {
            ++more;
            continue;
        }
        skipped << QStringLiteral("\"") + ShownLine(lines.at(index)) + QStringLiteral("\": ") +
                       (hasValue ? ::GetText(1975) : ::GetText(1976));
    }
    QString message = ::GetText(1973).arg(report.filled.size());
    if (!skipped.isEmpty()) {
        message +=
            QStringLiteral("\n\n") + ::GetText(1974) + QLatin1Char('\n') + skipped.join(QLatin1Char('\n'));
        if (more > 0)
            message += QLatin1Char('\n') + ::GetText(1977).arg(more);
    }
    AfxMessageBox(message, skipped.isEmpty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}
