/*
 * Shows one set of characters as a clickable grid and ends with the code of the one picked.
 * ShowSet is the centre: the opening of the dialog and the list both go through it, and it expands
 * the set's ranges into m_table, which painting and the mouse handlers index by cell number.
 * CellRect and CellAt are each other's inverse and must change together. A press only marks a
 * cell; the release stores the choice and closes the dialog.
 */
#include "ui/CharacterPickerDlg.h"

#include "services/TextHelpers.h"
#include "ui/FrameApp.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Both ends belong to the range, so a single character has first equal to last.
struct CodeRange {
    uint first;
    uint last;
};

// Each set as inclusive ranges, in grid order (a range of one is a single character).
const QList<CodeRange> kSets[CSpecialCharDlg::kSetCount] = {
    // Latin 1: the printable ASCII, the euro sign, the upper half of Latin 1.
    {{0x21, 0x7E}, {0x20AC, 0x20AC}, {0xA1, 0xFF}},
    // Latin 2 and the letters of other European languages.
    {{0x100, 0x113},
     {0x116, 0x12B},
     {0x12E, 0x131},
     {0x134, 0x13E},
     {0x141, 0x148},
     {0x14A, 0x14D},
     {0x150, 0x17E},
     {0x18F, 0x18F},
     {0x192, 0x192},
     {0x259, 0x259},
     {0x1E02, 0x1E03},
     {0x1E0A, 0x1E0B},
     {0x1E1E, 0x1E1F},
     {0x1E40, 0x1E41},
     {0x1E56, 0x1E57},
     {0x1E60, 0x1E61},
     {0x1E6A, 0x1E6B},
     {0x1E80, 0x1E85},
     {0x1EF2, 0x1EF3}},
    // Maths, arrows and symbols.
    {{0x2070, 0x2070}, {0xB9, 0xB9},     {0xB2, 0xB3},     {0x2074, 0x208F}, {0x2264, 0x2265},
     {0x226A, 0x226B}, {0x2032, 0x2034}, {0x2260, 0x2260}, {0x2248, 0x2248}, {0x2245, 0x2245},
     {0x2249, 0x2249}, {0x221A, 0x221B}, {0x221E, 0x221E}, {0x2234, 0x2234}, {0x22C5, 0x22C5},
     {0x25CB, 0x25CB}, {0x2295, 0x2295}, {0x2297, 0x2297}, {0x3008, 0x3009}, {0x2261, 0x2262},
     {0x2243, 0x2243}, {0x2213, 0x2213}, {0x221D, 0x221D}, {0x2235, 0x2235}, {0x2221, 0x2221},
     {0x22BE, 0x22BE}, {0x2211, 0x2211}, {0x2210, 0x2210}, {0x220F, 0x220F}, {0x2206, 0x2207},
     {0x222B, 0x222B}, {0x2202, 0x2202}, {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x2192, 0x2192},
     {0x2194, 0x2194}, {0x263A, 0x263A}, {0x2639, 0x2639}, {0x2620, 0x2620}, {0x2460, 0x2469},
     {0x2776, 0x277F}, {0x21E6, 0x21E6}, {0x21E8, 0x21E8}, {0x21E7, 0x21E7}, {0x21E9, 0x21E9},
     {0x25C0, 0x25C0}, {0x25B6, 0x25B6}, {0x25B4, 0x25B4}, {0x25BE, 0x25BE}, {0x25C1, 0x25C1},
     {0x25B7, 0x25B7}, {0x25B5, 0x25B5}, {0x25BF, 0x25BF}, {0x25AB, 0x25AB}, {0x25AA, 0x25AA},
     {0x25E6, 0x25E6}, {0x2022, 0x2022}, {0x2717, 0x2717}, {0x2713, 0x2713}, {0x2606, 0x2606},
     {0x2605, 0x2605}, {0x2192, 0x2192}, {0x2190, 0x2190}, {0x21CC, 0x21CC}, {0x21C0, 0x21C0},
     {0x21BD, 0x21BD}, {0x21C4, 0x21C4}, {0x21E2, 0x21E2}, {0x21E0, 0x21E0}, {0x2194, 0x2194},
     {0x21BA, 0x21BB}},
    // Greek.
    {{0x384, 0x386},
     {0x388, 0x38A},
     {0x38C, 0x38C},
     {0x38E, 0x3A1},
     {0x3A3, 0x3CE},
     {0x3D1, 0x3D1},
     {0x3D5, 0x3D6},
     {0x3F1, 0x3F1}},
    // Cyrillic.
    {{0x401, 0x40C}, {0x40E, 0x44F}, {0x451, 0x45C}, {0x45E, 0x45F}, {0x490, 0x491}},
};

// The list's texts; the leading space is part of each.
const char* const kSetNames[CSpecialCharDlg::kSetCount] = {" Latin 1", " Latin 2", " Maths", " Greek",
                                                           " Cyrillic"};

DlgTemplate PickerTemplate() {
    DlgTemplate t;
    t.cx = 341;
    t.cy = 264;
    t.caption = GetText(339);
    t.items = {
        DlgItem::Make(CSpecialCharDlg::IDC_SET_LIST, DlgItemKind::DropDownList, 253, 3, 84, 14),
        DlgItem::Make(CSpecialCharDlg::IDC_CODE_LABEL, DlgItemKind::Static, 8, 3, 123, 12),
    };
    return t;
}

// Cells run left to right, then down. Index 37 is column 5 of row 2, so its corner is at x 160, y
// 96 (two rows of 32 plus the band).
QRect CellRect(int index) {
    return QRect(CSpecialCharDlg::kCell * (index % CSpecialCharDlg::kColumns),
                 CSpecialCharDlg::kCell * (index / CSpecialCharDlg::kColumns) + CSpecialCharDlg::kBand,
                 CSpecialCharDlg::kCell, CSpecialCharDlg::kCell);
}

} // namespace

CSpecialCharDlg::CSpecialCharDlg(QWidget* parent) : CDialog(PickerTemplate(), parent) {
    // Without tracking, Qt sends move events only while a button is held, and the code label would
    // not follow the mouse.
    setMouseTracking(true);
    // The grid must show whole whatever size the dialog font gives the description: the widest
    // set has twelve rows.
    const int rows = (190 + kColumns - 1) / kColumns;
    // The 190 characters of Latin 1 round up to 12 rows, which asks for at least 512 by 424 pixels
    // (band 32, rows 384, margin 8). A larger set needs the 190 raised.
    setMinimumSize(std::max(width(), kColumns * kCell), std::max(height(), kBand + rows * kCell + 8));
    resize(minimumSize());
    if (auto* list = GetDlgItem<QComboBox>(IDC_SET_LIST)) {
        // The names go in by set number, because the list position is used directly as the index
        // into kSets.
        for (const char* name : kSetNames)
            list->addItem(QString::fromLatin1(name));
    }
    // Connected after the list is filled, so that the combo box moving to its first entry cannot
    // call ShowSet(0) and overwrite the remembered set.
    OnNotify(IDC_SET_LIST, CBN_SELCHANGE, [this] {
        if (auto* list = GetDlgItem<QComboBox>(IDC_SET_LIST))
            ShowSet(list->currentIndex());
    });
}

bool CSpecialCharDlg::OnInitDialog() {
    ShowSet(RememberedSet());
    return true;
}

int CSpecialCharDlg::RememberedSet() {
    return CFrameApp::Instance().GetCharacterPickerSet();
}

QList<uint> CSpecialCharDlg::CharacterSet(int index) {
    QList<uint> out;
    if (index < 0 || index >= kSetCount)
        return out;
    // Expands the ranges in order. Latin 1 gives 94, 1 and 95 characters, 190 in all.
    for (const CodeRange& r : kSets[index])
        for (uint c = r.first; c <= r.last; ++c)
            out << c;
    return out;
}

// An index outside the sets is ignored and leaves the shown set, the table and the remembered set
// as they were.
void CSpecialCharDlg::ShowSet(int index) {
    if (index < 0 || index >= kSetCount)
        return;
    m_set = index;
    CFrameApp::Instance().SetCharacterPickerSet(index);
    m_table = CharacterSet(index);
    // The mark is a position in the previous table and would point at an unrelated character in
    // the new one.
    m_pressed = -1;
    if (auto* list = GetDlgItem<QComboBox>(IDC_SET_LIST); list && list->currentIndex() != index) {
        // Blocks the list's signal so that setting it from code does not come back into this
        // method. When the list itself made the change, its index already matches and this step is
        // skipped.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
    update();
}

int CSpecialCharDlg::CellAt(int x, int y) {
    // The band must be ruled out before dividing: integer division rounds toward zero, so y 20
    // would give (20 - 32) / 32 = 0 and count as the first row.
    if (x < 0 || y < kBand)
        return -1;
    const int column = x / kCell;
    const int row = (y - kBand) / kCell;
    if (column >= kColumns || row >= kMaxRows)
        return -1;
    // The point (170, 100) gives column 5, row 2 and cell 37. The result can reach 239, past the
    // end of any set, so callers compare it with the table size.
    return row * kColumns + column;
}

void CSpecialCharDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The grey shows through as the grid lines, since each cell is filled 2 pixels in from its
    // left and top edges.
    dc.fillRect(QRect(0, kBand, kColumns * kCell, kMaxRows * kCell), QColor(128, 128, 128));
    QFont font(m_strFontName);
    font.setPixelSize(26);
    font.setWeight(QFont::Normal);
    dc.setFont(font);
    dc.setPen(Qt::black);
    for (int i = 0; i < int(m_table.size()); ++i) {
        const QRect cell = CellRect(i);
        const QColor back = i == m_pressed ? QColor(255, 255, 192) : QColor(255, 255, 255);
        // The pressed cell is drawn smaller as well as yellow, so more grey frames it.
        const int side = i == m_pressed ? 28 : 30;
        dc.fillRect(QRect(cell.left() + 2, cell.top() + 2, side, side), back);
        const char32_t code = char32_t(m_table[i]);
        dc.drawText(cell, Qt::AlignCenter, QString::fromUcs4(&code, 1));
    }
}

void CSpecialCharDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return CDialog::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    m_pressed = CellAt(p.x(), p.y());
    // A press on an empty cell counts as no press, so the release does not close the picker.
    if (m_pressed >= int(m_table.size()))
        m_pressed = -1;
    update();
}

void CSpecialCharDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return CDialog::mouseReleaseEvent(event);
    // The pressed cell counts, wherever the button comes up.
    if (m_pressed >= 0 && m_pressed < int(m_table.size())) {
        // Stored before the dialog ends, so the caller can read it as soon as it gets IDOK.
        m_chosen = m_table[m_pressed];
        EndDialog(IDOK);
    }
}

void CSpecialCharDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const int cell = CellAt(p.x(), p.y());
    // The number is decimal: the euro sign, 0x20AC, shows as "U 8364". Over the band or an empty
    // cell the label is cleared.
    const QString code = cell >= 0 && cell < int(m_table.size())
                             ? QStringLiteral("U ") + QString::number(m_table[cell])
                             : QString();
    SetDlgItemText(IDC_CODE_LABEL, code);
    CDialog::mouseMoveEvent(event);
}
