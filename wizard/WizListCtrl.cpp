/*
 * Shows a list of wiztile records, held by pointer, as a grid that is edited in place. In a pair
 * binding a record's index is its row and its two texts fill columns 0 and 1; in a group binding a
 * record fills one cell, with its group as the column and its rank within that group as the row. A
 * click opens one editor over a cell, and when the edit ends the text goes into the record and
 * then into the cell. Commands on whole columns or lists change the records first, then rewrite
 * the cells, report the change and store a snapshot. Snapshots are read from the cells, so the
 * cells must be up to date before one is taken.
 */
#include "wizard/WizListCtrl.h"

#include "platform/Paths.h"
#include "platform/framework/FileDialog.h"
#include "services/AppServices.h"
#include "services/Clipboard.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/WallDialogs.h"
#include "wall/WordList.h"
#include "wizard/WizListEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>

namespace {

// Stands for an empty cell in a column text, so that a blank row between filled ones still has a
// piece of its own. SetColumnText turns it back into empty text.
const QString kEmptyMark = QStringLiteral("###");
const QString kLineEnd = QStringLiteral("\r\n");
// A cell's text as the column text reads it: at most this many characters.
constexpr int kCellTextLimit = 254;
// Clicks this close to a row's left edge land on its check box.
constexpr int kCheckBoxWidth = 22;
// Room the editor leaves for the check box and for the cell icon.
constexpr int kCheckBoxRoom = 18;
constexpr int kIconRoom = 18;
// Holds the icon's number beside the drawn icon, since a QIcon cannot tell which of the list's
// icons it is. GetCellIcon reads it back.
constexpr int kIconRole = Qt::UserRole + 1;

// The copies of chosen pictures are numbered for the whole run, whichever list chose them.
int s_pictureNumber = 0;

// The 13 cell icons: blank; a text mark, a picture mark and a round mark on the first side's blue;
// the same three on the second side's red; then the six again drawn as a stack (a cover picture
// lies behind the side).
QList<QIcon> MakeCellIcons() {
    constexpr int size = CWizListCtrl::kIconSize;
    const QColor blue(40, 90, 200);
    const QColor red(205, 45, 45);
    QList<QIcon> icons;
    for (int index = 0; index < CWizListCtrl::kIconCount; ++index) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::white);
        if (index > 0) {
            // The number less one holds three choices. Icon 11 gives 10: 10 % 3 = 1 is the picture
            // mark, 10 / 3 = 3 is odd and so the second side, and 11 >= 7 makes it a stack.
            // PairIcon's numbers rely on this order.
            const int mark = (index - 1) % 3; // 0 text, 1 picture, 2 round
            const bool second = ((index - 1) / 3) % 2 == 1;
            const bool stacked = index >= 7;
            const QColor colour = second ? red : blue;
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing, true);
            QRect card(1, 1, 14, 14);
            if (stacked) {
                painter.setPen(colour.darker(150));
                painter.setBrush(colour.lighter(160));
                painter.drawRect(QRect(5, 1, 9, 9));
                card = QRect(1, 5, 10, 10);
            }
            // An outline drawn by a one-pixel pen reaches one pixel past the rectangle's width and
            // height, so the shapes below are shrunk by one to stay inside the card.
            painter.setPen(colour.darker(130));
            painter.setBrush(colour);
            if (mark == 2)
                painter.drawEllipse(card.adjusted(0, 0, -1, -1));
            else
                painter.drawRect(card.adjusted(0, 0, -1, -1));
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(Qt::NoBrush);
            const int x = card.left() + 2;
            const int y = card.top() + 2;
            // A plain card of 14 leaves a field of 9 by 9, and text lines at 0, 3 and 6. The odd
            // one, 3, is drawn two thirds as wide, 6 of 9, which gives the ragged look of text. A
            // stacked card of 10 leaves 5, so only the lines at 0 and 3 fit.
            const int w = card.width() - 5;
            const int h = card.height() - 5;
            if (mark == 0) {
                // Lines of text.
                for (int line = 0; line < h; line += 3)
                    painter.drawLine(x, y + line, x + (line % 2 ? w * 2 / 3 : w), y + line);
            } else if (mark == 1) {
                // A hill under a sun.
                painter.setBrush(Qt::white);
                painter.setPen(Qt::NoPen);
                const QPoint hill[3] = {QPoint(x, y + h + 1), QPoint(x + w / 2, y + h / 3),
                                        QPoint(x + w + 1, y + h + 1)};
                painter.drawPolygon(hill, 3);
                painter.drawEllipse(QPoint(x + w - 1, y + 1), 1, 1);
            }
        }
        icons.append(QIcon(pixmap));
    }
    return icons;
}

// Falls back to the private temporary root when the application has no temporary folder set.
QString TempFolder() {
    const QString folder = CAppServices::Instance().GetTempFolder();
    return folder.isEmpty() ? PrivateTempRoot() + QLatin1Char('/') : folder;
}

// Also accepts text offered only under the Windows-1252 format name, which hasText does not
// report. The clipboard may hand out no data object at all, hence the null test.
bool TextOnClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasText() || data->hasFormat(QStringLiteral("text/plain;charset=windows-1252")));
}

bool PictureOnClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

// Gives an empty list when the clipboard holds no text, so the paste loops simply do not run.
QStringList ClipboardLines() {
    QString text;
    QStringList lines;
    if (GetClipboardText(text))
        SplitLines(text, lines);
    return lines;
}

QStringList Fields(const QString& line) {
    QStringList fields;
    SplitFields(line, fields);
    return fields;
}

// Column 0 is the first text and every other number the second, so callers that must refuse
// further columns check the number themselves.
QString& TextOf(wiztile& entry, int column) {
    return column == 0 ? entry.text : entry.text2;
}

const QString& TextOf(const wiztile& entry, int column) {
    return column == 0 ? entry.text : entry.text2;
}

// The group is narrowed to a byte, so column numbers above 255 would wrap round.
wiztile EntryWithTexts(const QString& text, const QString& text2, int group = 0) {
    wiztile entry;
    entry.text = text;
    entry.text2 = text2;
    entry.group = BYTE(group);
    return entry;
}

} // namespace

CWizListCtrl::CWizListCtrl(QWidget* parent, const CWizardSources& sources)
    : QTableWidget(parent), CWnd(this), m_sources(sources) {
    // One empty snapshot: the state before the first change.
    m_snapshots.append(QStringList());
    // Qt's own cell editing is off because BeginCellEdit puts a CWizListEdit over the cell
    // instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setIconSize(QSize(kIconSize, kIconSize));
    // BeginCellEdit adds a column's pixel position to the scroll bar's value, which is right only
    // while the bar counts in pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);

    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnCommand(ID_EDIT_CLEAR, [this] { OnEditClear(); });
    OnCommand(ID_EDITOR_SELECT_ALL, [this] { OnSelectAll(); });
    OnCommand(ID_EDITOR_INSERT_SYMBOL, [this] { OnInsertSymbol(); });
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnCommand(ID_LIST_CUT_COLUMN, [this] { OnCutColumn(); });
    OnCommand(ID_LIST_COPY_COLUMN, [this] { OnCopyColumn(); });
    OnCommand(ID_LIST_PASTE_COLUMN, [this] { OnPasteColumn(); });
    OnCommand(ID_LIST_CLOSE_COLUMN_GAPS, [this] { OnCloseColumnGaps(); });
    OnCommand(ID_LIST_CUT_ALL, [this] { OnCutAll(); });
    OnCommand(ID_LIST_COPY_ALL, [this] { OnCopyAll(); });
    OnCommand(ID_LIST_PASTE_ALL, [this] { OnPasteAll(); });
    OnCommand(ID_LIST_REMOVE_EMPTY_ROWS, [this] { OnRemoveEmptyRows(); });
    OnCommand(ID_LIST_SWAP_COLUMNS, [this] { OnSwapColumns(); });
    OnCommand(ID_LIST_SORT_ALPHABETICAL, [this] { OnSortAlphabetical(); });
    OnCommand(ID_LIST_SORT_NUMERICAL, [this] { OnSortNumerical(); });
    // Each picture slot takes three consecutive command numbers: choose, paste, remove. Slot 2
    // starts at the base plus 3 and uses offsets 3, 4 and 5. CreateContextMenu works out the same
    // numbers, so the two must change together.
    for (int slot = 1; slot <= 3; ++slot) {
        const UINT base = ID_LIST_CHOOSE_FACE_PICTURE + UINT(3 * (slot - 1));
        OnCommand(base, [this, slot] { OnChoosePicture(slot); });
        OnCommand(base + 1, [this, slot] { OnPastePicture(slot); });
        OnCommand(base + 2, [this, slot] { OnRemovePicture(slot); });
    }
}

CWizListCtrl::~CWizListCtrl() {
    // An open editor is the list's child and ends itself when editing ends: it goes now, while the
    // list it edits is still whole.
    if (m_editor) {
        m_editor->SetBusy(true);
        delete m_editor.data();
    }
}

// --- set-up ---

void CWizListCtrl::BindEntries(QList<wiztile>* entries) {
    // The icons come first, because SetCellIcon draws nothing until they are on. Only the pointer
    // is kept, so the entries must stay alive until Unbind or another binding. The refresh fills
    // existing rows and adds none: columns and rows have to be set up beforehand for anything to
    // show.
    SetupImageList();
    m_entries = entries;
    m_binding = EntryPairs;
    RefreshEntries();
}

void CWizListCtrl::BindGroups(QList<wiztile>* entries) {
    // The steps are those of BindEntries, but the refresh here may also add records to the
    // caller's list: see RefreshGroups.
    SetupImageList();
    m_entries = entries;
    m_binding = EntryGroups;
    RefreshGroups();
}

// The cells keep what they show. From here on StoreCellText accepts texts without storing them
// anywhere, and the commands on whole columns and lists do nothing.
void CWizListCtrl::Unbind() {
    m_entries = nullptr;
    m_binding = Unbound;
}

void CWizListCtrl::SetupImageList() {
    m_icons = MakeCellIcons();
    // Must be set before the loop: each cell's stored number is read and set again, and with the
    // icons now on, that draws it. Cells that had no number get the blank icon 0.
    m_iconsOn = true;
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            SetCellIcon(row, column, GetCellIcon(row, column));
}

// A single check box follows the edited row, while otherwise each click on a box toggles it. Cells
// that already have a check state keep it, so a second call does not clear the user's choices.
// With no columns there is no cell to carry a box.
void CWizListCtrl::EnableCheckBoxes(bool single) {
    m_checkBoxes = true;
    m_singleCheck = single;
    for (int row = 0; row < rowCount() && columnCount() > 0; ++row)
        if (!Cell(row, 0)->data(Qt::CheckStateRole).isValid())
            Cell(row, 0)->setCheckState(Qt::Unchecked);
}

void CWizListCtrl::SetGridLook() {
    setShowGrid(true);
    horizontalHeader()->hide();
}

void CWizListCtrl::ResetRows(int count) {
    // Going through zero rows drops the old cells with their texts, checks and icons; setting the
    // new count directly would keep those of the surviving rows. A negative count gives an empty
    // list.
    setRowCount(0);
    setRowCount(std::max(count, 0));
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            Cell(row, column);
}

// Decides whether CommitEdit also closes the editor or leaves it open after storing its text.
void CWizListCtrl::SetCloseOnCommit(bool flag) {
    m_closeOnCommit = flag;
}

// When off, a click still selects rows and works the check boxes but opens no editor.
// BeginCellEdit itself does not look at this flag.
void CWizListCtrl::SetEditLabels(bool on) {
    m_editLabels = on;
}

// --- columns and cells ---

int CWizListCtrl::InsertColumn(int column, const QString& heading, int width, Qt::Alignment alignment) {
    // A position outside the range moves to the nearest end: with two columns, -1 becomes 0 and 9
    // becomes 2. The position really used is returned.
    column = std::clamp(column, 0, columnCount());
    insertColumn(column);
    auto* header = new QTableWidgetItem(heading);
    header->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
    // The cells are made after the heading is in place, because Cell copies the heading's
    // alignment.
    for (int row = 0; row < rowCount(); ++row)
        Cell(row, column);
    return column;
}

bool CWizListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= columnCount())
        return false;
    removeColumn(column);
    return true;
}

void CWizListCtrl::DeleteAllColumns() {
    setColumnCount(0);
}

QString CWizListCtrl::GetColumnHeading(int column) const {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

void CWizListCtrl::SetColumnHeading(int column, const QString& heading) {
    if (column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem* header = horizontalHeaderItem(column))
        header->setText(heading);
    else
        setHorizontalHeaderItem(column, new QTableWidgetItem(heading));
}

// A missing cell and a position outside the grid both read as empty text, so loops over rows and
// columns need no test of their own.
QString CWizListCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void CWizListCtrl::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    Cell(row, column)->setText(text);
}

// The check state sits on the cell in column 0; a row without that cell counts as unchecked.
bool CWizListCtrl::GetCheck(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->checkState() == Qt::Checked;
}

void CWizListCtrl::SetCheck(int row, bool checked) {
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    Cell(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CWizListCtrl::GetCellIcon(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->data(kIconRole).toInt() : 0;
}

// Returns the cell, creating it on first use; the table owns it from then on. It does no range
// check, so callers make sure first that the row and column exist.
QTableWidgetItem* CWizListCtrl::Cell(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        // Qt neither edits the cell nor toggles its check box: the list does both itself.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (const QTableWidgetItem* header = horizontalHeaderItem(column))
            cell->setTextAlignment(Qt::Alignment(header->textAlignment()));
        if (m_checkBoxes && column == 0)
            cell->setCheckState(Qt::Unchecked);
        // A blank icon takes the same room as a drawn one, so the texts of empty and marked cells
        // start at the same place.
        if (m_iconsOn && !m_icons.isEmpty())
            cell->setIcon(m_icons[0]);
        setItem(row, column, cell);
    }
    return cell;
}

void CWizListCtrl::SetCellIcon(int row, int column, int icon) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem* cell = Cell(row, column);
    // The number is kept even while the icons are off, so that SetupImageList can draw it later. A
    // number outside the icon list is stored too but leaves the drawn icon as it was.
    cell->setData(kIconRole, icon);
    if (m_iconsOn && icon >= 0 && icon < m_icons.size())
        cell->setIcon(m_icons[icon]);
}

// Picks the icon from the pictures of one side. Column 0 starts at 1 and column 1 at 4; the side's
// own picture adds 1 and a cover adds 6. An entry with cover and face but no marked picture shows
// 8 in column 0 and 10 in column 1. HasNoText comes first, so such an entry stays blank whatever
// pictures it has.
int CWizListCtrl::PairIcon(const wiztile& entry, int column) const {
    if (entry.HasNoText())
        return 0;
    const bool cover = entry.pictures[wiztile::Cover] != nullptr;
    if (column == 0) {
        const bool face = entry.pictures[wiztile::Face] != nullptr;
        return cover ? (face ? 8 : 7) : (face ? 2 : 1);
    }
    const bool marked = entry.pictures[wiztile::Marked] != nullptr;
    return cover ? (marked ? 11 : 10) : (marked ? 5 : 4);
}

// A group's record fills a single cell, so any of its pictures gives the same picture mark, and
// neither the second side's colour nor the stack is used.
int CWizListCtrl::GroupIcon(const wiztile& entry) const {
    if (entry.HasNoText())
        return 0;
    for (const CwImage* picture : entry.pictures)
        if (picture)
            return 2;
    return 1;
}

// Both columns are redone even if one text changed, because HasNoText looks at the whole entry:
// typing into column 0 of an empty entry also turns column 1 from icon 0 to icon 4.
void CWizListCtrl::SetRowIcons(int row) {
    if (!m_entries || row < 0 || row >= m_entries->size())
        return;
    for (int column = 0; column < 2 && column < columnCount(); ++column)
        SetCellIcon(row, column, PairIcon((*m_entries)[row], column));
}

// A row number outside the list unchecks every row.
void CWizListCtrl::CheckOnly(int row) {
    for (int other = 0; other < rowCount(); ++other)
        SetCheck(other, other == row);
}

// --- editing ---

CWizListEdit* CWizListCtrl::BeginCellEdit(int row, int column) {
    // With a single check box the edited row becomes the checked one. This runs before the range
    // check, so an invalid row clears all the boxes even though no editor opens.
    if (m_checkBoxes && m_singleCheck)
        CheckOnly(row);
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return nullptr;
    // The column is clamped only for scrolling: with a bad column the row still comes into view
    // before the method gives up. Scrolling also ends an open editor through scrollContentsBy,
    // which is why it is finished before the new editor is made.
    scrollTo(model()->index(row, std::clamp(column, 0, columnCount() - 1)), QAbstractItemView::EnsureVisible);
    // The editor starts 4 pixels into the column, so a column no wider than that has no room for
    // one.
    if (column < 0 || column >= columnCount() || columnWidth(column) <= 4)
        return nullptr;

    const int clientWidth = viewport()->width();
    int x = columnViewportPosition(column);
    // A column that still begins outside the view is scrolled so that its left edge meets the
    // view's. At x = -30 with the bar at 100, the bar goes to 70 and x to 0. The position is read
    // again because the bar may stop at its limit before that.
    if (x < 0 || x > clientWidth) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
        x = columnViewportPosition(column);
    }
    // With check boxes and a binding the editor starts at x + 4 + 18 + 18 = x + 40, which leaves
    // the box and the icon visible beside it.
    int left = x + 4;
    if (m_checkBoxes)
        left += kCheckBoxRoom;
    if (m_binding != Unbound)
        left += kIconRoom;
    const int right = std::min(x + columnWidth(column) + 1, clientWidth);
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row);

    auto* editor = new CWizListEdit(this, row, column, GetItemText(row, column));
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    const Qt::Alignment alignment = header
                                        ? (Qt::Alignment(header->textAlignment()) & Qt::AlignHorizontal_Mask)
                                        : Qt::Alignment(Qt::AlignLeft);
    editor->setAlignment(alignment | Qt::AlignVCenter);
    // A QRect made from two points includes both corners, hence the minus ones: a row at 20 with
    // height 22 has its bottom at 42, and the editor covers 20 to 41.
    editor->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    editor->Start();
    m_editor = editor;
    return editor;
}

void CWizListCtrl::OnEndLabelEdit(int row, int column, const QString& text, bool cancelled) {
    // The editor is forgotten and the pending move taken before anything else. The scrolling in
    // BeginCellEdit then finds no old editor to end, and a move left by a cancelled edit cannot
    // carry over to the next one.
    m_editor = nullptr;
    const CellMove move = m_pendingMove;
    m_pendingMove = CellMove::MoveNone;
    if (cancelled)
        return;
    if (text != GetItemText(row, column)) {
        // If the record refuses the text, the cell keeps its old one and no snapshot is taken, but
        // the change is still reported. When it is stored, the cell must be set before
        // PushSnapshot, which reads the cells.
        const bool stored = StoreCellText(text, row, column);
        SetChanged();
        if (stored) {
            SetItemText(row, column, text);
            PushSnapshot();
        }
    }
    int nextRow = row;
    int nextColumn = column;
    // At the edge of the list the position stays as it is, so the same cell opens again: moving
    // right from the last column returns to that column. Without a pending move no new editor
    // opens.
    switch (move) {
    case CellMove::MoveDown:
        if (row < rowCount() - 1)
            ++nextRow;
        break;
    case CellMove::MoveRight:
        if (column < columnCount() - 1)
            ++nextColumn;
        break;
    case CellMove::MoveLeft:
        if (column > 0)
            --nextColumn;
        break;
    case CellMove::MoveUp:
        if (row > 0)
            --nextRow;
        break;
    case CellMove::MoveNone:
        return;
    }
    BeginCellEdit(nextRow, nextColumn);
    viewport()->repaint();
}

// Stores the open editor's text without waiting for the edit to end and takes no snapshot. The
// result is not about this call alone: it tells whether anything changed since TakeChanged last
// cleared the flag.
bool CWizListCtrl::CommitEdit() {
    if (!m_editor)
        return m_changed;
    CWizListEdit* editor = m_editor;
    const int row = editor->GetRow();
    const int column = editor->GetColumn();
    const QString text = editor->text();
    if (text != GetItemText(row, column)) {
        SetItemText(row, column, text);
        StoreCellText(text, row, column);
        SetChanged();
    }
    if (m_closeOnCommit) {
        // The list lets go of the editor before closing it, so whatever the closing sets off no
        // longer finds an open editor here.
        m_editor = nullptr;
        editor->Close();
    }
    return m_changed;
}

// Reads the flag and clears it, so each change is reported to one caller once.
bool CWizListCtrl::TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void CWizListCtrl::SetChanged() {
    // The flag is set before the signal goes out, so a receiver that calls TakeChanged at once
    // gets true.
    m_changed = true;
    emit contentsChanged();
}

// Writes one cell's text into the bound record and updates the icons; the cell's own text is left
// to the caller. An unbound list returns true because the cell is then the only store. False means
// the text has no record to go to.
bool CWizListCtrl::StoreCellText(const QString& text, int row, int column) {
    if (m_binding == Unbound)
        return true;
    if (!m_entries || row < 0)
        return false;
    if (m_binding == EntryPairs) {
        if (column != 0 && column != 1)
            return false;
        // Fills the list up with empty records to reach the row: storing into row 5 of a list of 3
        // appends three, which makes the size 6.
        while (m_entries->size() <= row)
            m_entries->append(wiztile());
        TextOf((*m_entries)[row], column) = text;
        SetRowIcons(row);
        return true;
    }
    if (column < 0 || column >= columnCount())
        return false;
    // Finds the record by its rank in the group. With groups 0, 1, 0, 1 the cell at row 1, column
    // 1 is record 3. An index is kept rather than a pointer, since appending below may move the
    // records.
    int count = 0;
    int found = -1;
    for (int i = 0; i < m_entries->size(); ++i) {
        if ((*m_entries)[i].group != column)
            continue;
        if (count == row)
            found = i;
        ++count;
    }
    // Too few records in this group: new ones are added until the row exists. With two in the
    // group and row 3 wanted, two are appended and the last of them is the cell's. This happens
    // exactly when nothing was found, so last() below is the right record.
    while (count <= row) {
        wiztile entry;
        entry.group = BYTE(column);
        m_entries->append(entry);
        ++count;
    }
    wiztile& entry = found >= 0 ? (*m_entries)[found] : m_entries->last();
    entry.text = text;
    SetCellIcon(row, column, GroupIcon(entry));
    return true;
}

// Finds the cell to edit at a point. A click on a check box returns an empty hit, so no editor
// opens there, but with a single check box it also checks the row. It is therefore more than a
// query and should run once per click.
CWizListCtrl::CellHit CWizListCtrl::HitTestCell(const QPoint& point) {
    CellHit hit;
    const int row = rowAt(point.y());
    if (row < 0)
        return hit;
    const int rowLeft = columnCount() > 0 ? columnViewportPosition(0) : -horizontalOffset();
    int x = rowLeft;
    for (int column = 0; column < columnCount(); ++column) {
        const int width = columnWidth(column);
        // Both edges count, so a point on the border belongs to the left column: with a first
        // column of 100 pixels starting at 0, x = 100 is still column 0.
        if (point.x() >= x && point.x() <= x + width) {
            if (column == 0 && m_checkBoxes && point.x() - rowLeft < kCheckBoxWidth) {
                if (m_singleCheck)
                    CheckOnly(row);
                return hit;
            }
            hit.row = row;
            hit.column = column;
            return hit;
        }
        x += width;
    }
    return hit;
}

void CWizListCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The right button does not reach Qt's handler, so the selection and the open editor stay
        // as they are for the menu's commands.
        if (columnCount() > 0)
            ShowContextMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // A click ends the open editor first, as its losing the focus would.
    if (m_editor && !m_editor->IsBusy())
        m_editor->End();
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Only independent check boxes toggle here; the single one is set inside HitTestCell.
    if (m_checkBoxes && !m_singleCheck && columnCount() > 0) {
        const int row = rowAt(point.y());
        const int rowLeft = columnViewportPosition(0);
        if (row >= 0 && point.x() >= rowLeft && point.x() - rowLeft < kCheckBoxWidth)
            SetCheck(row, !GetCheck(row));
    }
    // Called even when cells may not be edited, because it also sets the single check box.
    const CellHit hit = HitTestCell(point);
    if (hit.row >= 0 && m_editLabels)
        BeginCellEdit(hit.row, hit.column);
}

void CWizListCtrl::scrollContentsBy(int dx, int dy) {
    // The edit ends before the contents move, while the editor still lies over its own cell.
    TakeFocusForScroll();
    QTableWidget::scrollContentsBy(dx, dy);
}

void CWizListCtrl::TakeFocusForScroll() {
    // Scrolling ends the edit, as the list taking the focus does.
    if (!m_editor || m_editor->IsBusy())
        return;
    // Taking the focus may already end the edit and clear m_editor, so it is tested again before
    // End is called.
    setFocus(Qt::OtherFocusReason);
    if (m_editor)
        m_editor->End();
}

// --- contents ---

QString CWizListCtrl::GetColumnText(int column) const {
    // Rows after the last filled one are left out: "a", "", "b", "" gives a, ###, b, each with a
    // line end. An empty column still gives one marked line, because the last row defaults to 0.
    int last = 0;
    for (int row = 0; row < rowCount(); ++row)
        if (!GetItemText(row, column).isEmpty())
            last = row;
    QString text;
    for (int row = 0; row <= last; ++row) {
        const QString cell = GetItemText(row, column).left(kCellTextLimit);
        text += (cell.isEmpty() ? kEmptyMark : cell) + kLineEnd;
    }
    return text;
}

void CWizListCtrl::SetColumnText(int column, const QString& text) {
    if (column < 0 || column >= columnCount())
        return;
    // Undoes GetColumnText on the cells alone; the records are untouched. Rows beyond the last
    // piece get empty text, since value() returns an empty string there.
    QStringList pieces;
    SplitAtControlChars(text, pieces);
    for (int row = 0; row < rowCount(); ++row) {
        const QString piece = pieces.value(row);
        SetItemText(row, column, piece == kEmptyMark ? QString() : piece);
    }
}

void CWizListCtrl::Refresh() {
    // An unbound list has no records to show, so its cells stay as they are.
    if (m_binding == EntryPairs)
        RefreshEntries();
    else if (m_binding == EntryGroups)
        RefreshGroups();
}

void CWizListCtrl::RefreshEntries() {
    if (!m_entries)
        return;
    const int count = int(m_entries->size());
    // The number of rows is fixed here: records beyond the last row are not shown, and rows beyond
    // the last record are blanked, as are columns after the second.
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (row < count && (column == 0 || column == 1)) {
                const wiztile& entry = (*m_entries)[row];
                SetItemText(row, column, column == 0 ? entry.text : entry.text2);
                SetCellIcon(row, column, PairIcon(entry, column));
            } else {
                SetItemText(row, column, QString());
                SetCellIcon(row, column, 0);
            }
        }
    }
    // The open editor must follow its record. With its old text left in place, the end of the edit
    // would see a difference from the cell and write that old text back.
    if (m_editor) {
        const int row = m_editor->GetRow();
        const int column = m_editor->GetColumn();
        QString text;
        if (row < count && (column == 0 || column == 1))
            text = column == 0 ? (*m_entries)[row].text : (*m_entries)[row].text2;
        m_editor->setText(text);
    }
}

void CWizListCtrl::RefreshGroups() {
    if (!m_entries)
        return;
    if (columnCount() == 2) {
        const bool allFirstGroup = std::all_of(m_entries->cbegin(), m_entries->cend(),
                                               [](const wiztile& entry) { return entry.group == 0; });
        // Two columns with all records in group 0 means the second texts are still inside the
        // pairs. Each becomes a record of its own in group 1: cat/dog and sun/moon add dog and
        // moon, which fill rows 0 and 1 of column 1. Afterwards not all groups are 0, so this does
        // not repeat.
        if (allFirstGroup) {
            // The count is fixed before the loop, because the loop makes the list longer.
            const qsizetype present = m_entries->size();
            for (qsizetype i = 0; i < present; ++i)
                m_entries->append(EntryWithTexts((*m_entries)[i].text2, QString(), 1));
        }
    }
    // The list is walked once per column, and the row advances only on records of that group, so
    // list order decides the order of the rows. Records that find no row left are not shown.
    for (int column = 0; column < columnCount(); ++column) {
        int row = 0;
        for (const wiztile& entry : std::as_const(*m_entries)) {
            if (entry.group != column)
                continue;
            if (row >= rowCount())
                break;
            SetItemText(row, column, entry.text);
            SetCellIcon(row, column, GroupIcon(entry));
            ++row;
        }
        for (; row < rowCount(); ++row) {
            SetItemText(row, column, QString());
            SetCellIcon(row, column, 0);
        }
    }
    // As in RefreshEntries the editor takes its record's current text, here found by rank in the
    // group, or empty text if there is no such record.
    if (m_editor) {
        const int row = m_editor->GetRow();
        const int column = m_editor->GetColumn();
        QString text;
        int index = 0;
        for (const wiztile& entry : std::as_const(*m_entries)) {
            if (entry.group != column)
                continue;
            if (index++ == row) {
                text = entry.text;
                break;
            }
        }
        m_editor->setText(text);
    }
}

// --- history ---

void CWizListCtrl::PushSnapshot() {
    // A new change discards the states that could have been redone. At index 1 of four snapshots,
    // 3 and 2 go and the new one becomes 2.
    while (m_snapshots.size() > m_snapshotIndex + 1)
        m_snapshots.removeLast();
    // Only texts are kept, one string per column, so pictures are outside undo and redo.
    QStringList snapshot;
    for (int column = 0; column < columnCount(); ++column)
        snapshot.append(GetColumnText(column));
    m_snapshots.append(snapshot);
    m_snapshotIndex = int(m_snapshots.size()) - 1;
    // At the limit the oldest state goes, and the index moves down with the rest so that it still
    // points at the newest.
    if (m_snapshots.size() > kMaxSnapshots) {
        m_snapshots.removeFirst();
        --m_snapshotIndex;
    }
}

void CWizListCtrl::RestoreSnapshot() {
    if (m_snapshotIndex < 0 || m_snapshotIndex >= m_snapshots.size())
        return;
    const QStringList& snapshot = m_snapshots[m_snapshotIndex];
    // Compares the cells before and after, so that a restore that alters nothing neither touches
    // the records nor reports a change. A snapshot without columns, such as the first one, has
    // this effect.
    bool changed = false;
    for (int column = 0; column < snapshot.size() && column < columnCount(); ++column) {
        QStringList before;
        for (int row = 0; row < rowCount(); ++row)
            before.append(GetItemText(row, column));
        SetColumnText(column, snapshot[column]);
        for (int row = 0; row < rowCount() && !changed; ++row)
            changed = GetItemText(row, column) != before[row];
    }
    if (!changed)
        return;
    // A bound list shows its entries: the restored cells go back into them, so that the wizard
    // reads (and the preview shows) what the list shows.
    if (m_entries && m_binding != Unbound) {
        for (int column = 0; column < snapshot.size() && column < columnCount(); ++column) {
            if (m_binding == EntryPairs && column > 1)
                break;
            int groupCount = 0;
            if (m_binding == EntryGroups)
                for (const wiztile& entry : std::as_const(*m_entries))
                    groupCount += entry.group == column ? 1 : 0;
            // Counts the records this column already has. Blank cells beyond them are skipped, as
            // StoreCellText would otherwise append an empty record for each: with 3 records and 20
            // rows, rows 3 to 19 are passed over unless they hold text.
            const int present = m_binding == EntryPairs ? int(m_entries->size()) : groupCount;
            for (int row = 0; row < rowCount(); ++row) {
                const QString text = GetItemText(row, column);
                if (row < present || !text.isEmpty())
                    StoreCellText(text, row, column);
            }
        }
        // Brings the icons and the open editor in line with the restored texts.
        Refresh();
    }
    SetChanged();
}

void CWizListCtrl::OnEditUndo() {
    if (m_snapshotIndex <= 0)
        return;
    --m_snapshotIndex;
    RestoreSnapshot();
}

void CWizListCtrl::OnEditRedo() {
    if (m_snapshotIndex >= m_snapshots.size() - 1)
        return;
    ++m_snapshotIndex;
    RestoreSnapshot();
}

// --- editor commands ---

void CWizListCtrl::OnEditCopy() {
    if (m_editor)
        m_editor->copy();
}

// Works on the editor's text only; the record gets it when the edit ends or CommitEdit runs. The
// change is reported at once all the same. Clearing and inserting a symbol follow the same rule.
void CWizListCtrl::OnEditCut() {
    if (!m_editor)
        return;
    m_editor->cut();
    SetChanged();
}

void CWizListCtrl::OnEditClear() {
    if (!m_editor)
        return;
    m_editor->clear();
    SetChanged();
}

void CWizListCtrl::OnSelectAll() {
    if (m_editor)
        m_editor->selectAll();
}

void CWizListCtrl::OnInsertSymbol() {
    if (!m_editor)
        return;
    m_editor->InsertSymbol();
    SetChanged();
}

// --- clipboard commands ---

CWizListCtrl::ClipboardShape CWizListCtrl::GetClipboardShape() {
    // The field count is that of the widest line: lines of 1, 3 and 2 fields give 3. A clipboard
    // without text leaves the shape at its defaults.
    ClipboardShape shape;
    QString text;
    if (!GetClipboardText(text))
        return shape;
    QStringList lines;
    shape.lines = SplitLines(text, lines);
    for (const QString& line : std::as_const(lines))
        shape.fields = std::max(shape.fields, int(Fields(line).size()));
    return shape;
}

// The column that the column commands work on: the edited one, or the only one there is. With
// several columns and no open editor the result is -1, and those commands do nothing.
int CWizListCtrl::GetCurrentColumn() const {
    if (m_editor)
        return m_editor->GetColumn();
    return columnCount() == 1 ? 0 : -1;
}

// Gives a pointer into the list itself, good only until records are added or removed, so it should
// be fetched again rather than kept. It is null outside a pair binding and for a row that has no
// record yet.
wiztile* CWizListCtrl::GetEditedEntry() const {
    if (!m_editor || m_binding != EntryPairs || !m_entries)
        return nullptr;
    const int row = m_editor->GetRow();
    return row >= 0 && row < m_entries->size() ? &(*m_entries)[row] : nullptr;
}

void CWizListCtrl::Finish() {
    // The order matters: the snapshot reads the cells, so they must first show the changed
    // records.
    Refresh();
    SetChanged();
    PushSnapshot();
}

void CWizListCtrl::OnEditPaste() {
    const ClipboardShape shape = GetClipboardShape();
    // A single value goes into the open editor at the cursor and reaches the record when the edit
    // ends. Anything else is pasted as a table from the edited cell, or from the top left cell
    // without an editor.
    if (shape.lines == 1 && shape.fields == 1 && m_editor) {
        // As a one-line edit box pastes: the text up to its first line break.
        QString text;
        GetClipboardText(text);
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        m_editor->insert(end < 0 ? text : text.left(end));
        return;
    }
    const QStringList lines = ClipboardLines();
    const int startRow = m_editor ? m_editor->GetRow() : 0;
    const int startColumn = m_editor ? m_editor->GetColumn() : 0;
    bool changed = false;
    if (m_binding == EntryPairs && m_entries) {
        int row = startRow;
        for (const QString& line : lines) {
            const QStringList fields = Fields(line);
            if (row < m_entries->size()) {
                wiztile& entry = (*m_entries)[row];
                // From column 0 a line may fill both texts, and a missing second field leaves the
                // old second text alone. From column 1 only the first field is used, as there is
                // no column to its right.
                if (startColumn == 0) {
                    if (fields.size() >= 1)
                        entry.text = fields[0];
                    if (fields.size() >= 2)
                        entry.text2 = fields[1];
                } else if (!fields.isEmpty()) {
                    entry.text2 = fields[0];
                }
            } else if (startColumn == 0) {
                if (!fields.isEmpty())
                    m_entries->append(EntryWithTexts(fields[0], fields.value(1)));
            } else if (!fields.isEmpty()) {
                m_entries->append(EntryWithTexts(QString(), fields[0]));
            }
            changed = true;
            ++row;
        }
    } else if (m_binding == EntryGroups && m_entries) {
        // In a group binding the fields spread to the right from the starting column. Lines below
        // the last row and fields beyond the last column are dropped, so no record is made that
        // the grid could not show.
        int row = startRow;
        for (const QString& line : lines) {
            if (row >= rowCount())
                break;
            const QStringList fields = Fields(line);
            for (int j = 0; j < fields.size() && startColumn + j < columnCount(); ++j)
                StoreCellText(fields[j], row, startColumn + j);
            changed = true;
            ++row;
        }
    }
    // Stays false for an unbound list or an empty clipboard, so such a paste adds no undo step.
    if (changed) {
        Refresh();
        SetChanged();
        PushSnapshot();
    }
}

void CWizListCtrl::OnCopyColumn() {
    const int column = GetCurrentColumn();
    if (column < 0 || !m_entries || m_binding == Unbound)
        return;
    QString text;
    // Empty texts are copied as empty lines, which keeps every later text at its row.
    for (wiztile& entry : *m_entries) {
        if (m_binding == EntryPairs)
            text += TextOf(entry, column == 0 ? 0 : 1) + kLineEnd;
        else if (entry.group == column)
            text += entry.text + kLineEnd;
    }
    CopyTextToClipboard(text);
}

void CWizListCtrl::OnCutColumn() {
    // The copy must come first, since the clearing empties the very texts it reads.
    OnCopyColumn();
    ClearColumn();
}

void CWizListCtrl::ClearColumn() {
    const int column = GetCurrentColumn();
    if (column < 0 || !m_entries || m_binding == Unbound)
        return;
    // In a pair binding only this side's text is emptied. The records stay in the list, so the
    // other side keeps its rows.
    for (wiztile& entry : *m_entries) {
        if (m_binding == EntryPairs)
            TextOf(entry, column == 0 ? 0 : 1).clear();
        else if (entry.group == column)
            entry.Clear();
    }
    Finish();
}

void CWizListCtrl::OnPasteColumn() {
    const int column = GetCurrentColumn();
    if (column < 0 || !m_entries || m_binding != EntryPairs)
        return;
    // All lines are checked before any is stored: one line with several fields refuses the whole
    // paste and leaves the records unchanged.
    const QStringList lines = ClipboardLines();
    for (const QString& line : lines)
        if (Fields(line).size() > 1)
            return;
    if (column > 1)
        return;
    bool changed = false;
    // Pasting begins at the first record, whichever row is being edited. A line without fields
    // leaves its record as it is, and lines beyond the last record append new ones with the other
    // side empty.
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = Fields(lines[i]);
        if (fields.isEmpty())
            continue;
        if (i < m_entries->size())
            TextOf((*m_entries)[i], column) = fields[0];
        else if (column == 0)
            m_entries->append(EntryWithTexts(fields[0], QString()));
        else
            m_entries->append(EntryWithTexts(QString(), fields[0]));
        changed = true;
    }
    if (changed) {
        RefreshEntries();
        SetChanged();
        PushSnapshot();
    }
}

void CWizListCtrl::OnCloseColumnGaps() {
    const int column = GetCurrentColumn();
    if (column < 0 || !m_entries || m_binding == Unbound)
        return;
    if (m_binding == EntryPairs) {
        const int side = column == 0 ? 0 : 1;
        // The texts of one side move up while the other side stays, so they get new partners: a,
        // "", b becomes a, b, "". value() returns empty text past the end, which clears the freed
        // rows at the bottom.
        QStringList texts;
        for (wiztile& entry : *m_entries)
            if (!TextOf(entry, side).isEmpty())
                texts.append(TextOf(entry, side));
        for (int i = 0; i < m_entries->size(); ++i)
            TextOf((*m_entries)[i], side) = texts.value(i);
    } else {
        // Removing a record is enough here: a row is a rank within the group, so the later cells
        // of the column move up by themselves.
        m_entries->removeIf(
            [column](const wiztile& entry) { return entry.group == column && entry.text.isEmpty(); });
    }
    Finish();
}

void CWizListCtrl::OnCopyAll() {
    if (!m_entries || m_binding == Unbound)
        return;
    QString text;
    if (m_binding == EntryPairs) {
        for (const wiztile& entry : std::as_const(*m_entries))
            text += entry.text + QLatin1Char('\t') + entry.text2 + kLineEnd;
    } else {
        // The records of one row lie scattered in a group list, so the rows are read from the
        // cells, up to the last one with any text.
        int last = 0;
        for (int row = 0; row < rowCount(); ++row)
            for (int column = 0; column < columnCount(); ++column)
                if (!GetItemText(row, column).isEmpty())
                    last = row;
        for (int row = 0; row <= last && row < rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < columnCount(); ++column)
                cells.append(GetItemText(row, column));
            text += cells.join(QLatin1Char('\t')) + kLineEnd;
        }
    }
    CopyTextToClipboard(text);
}

void CWizListCtrl::OnCutAll() {
    OnCopyAll();
    ClearAll();
}

void CWizListCtrl::ClearAll() {
    if (!m_entries || m_binding == Unbound)
        return;
    m_entries->clear();
    Finish();
}

void CWizListCtrl::OnPasteAll() {
    if (!m_entries || m_binding == Unbound)
        return;
    const ClipboardShape shape = GetClipboardShape();
    // Tested before the records are cleared, so a clipboard that does not fit costs nothing. The
    // widest line has to match the number of columns; shorter lines pass.
    if (shape.fields != columnCount() || shape.lines < 1)
        return;
    const QStringList lines = ClipboardLines();
    m_entries->clear();
    for (const QString& line : lines) {
        const QStringList fields = Fields(line);
        if (m_binding == EntryPairs) {
            if (!fields.isEmpty())
                m_entries->append(EntryWithTexts(fields[0], fields.value(1)));
        } else {
            // Each field becomes a record in the group of its column: a line of three fields adds
            // one record each to groups 0, 1 and 2.
            for (int j = 0; j < fields.size(); ++j)
                m_entries->append(EntryWithTexts(fields[j], QString(), j));
        }
    }
    Finish();
}

void CWizListCtrl::OnRemoveEmptyRows() {
    if (!m_entries || m_binding == Unbound)
        return;
    // A pair goes only when HasNoText holds for the whole entry. In a group binding each record is
    // judged alone, so the cells below it move up in that column and not in the others.
    if (m_binding == EntryPairs)
        m_entries->removeIf([](const wiztile& entry) { return entry.HasNoText(); });
    else
        m_entries->removeIf([](const wiztile& entry) { return entry.text.isEmpty(); });
    Finish();
}

void CWizListCtrl::OnSwapColumns() {
    if (!m_entries || m_binding == Unbound || columnCount() != 2)
        return;
    for (wiztile& entry : *m_entries) {
        if (m_binding == EntryPairs)
            std::swap(entry.text, entry.text2);
        else if (entry.group == 0 || entry.group == 1)
            entry.group = BYTE(1 - entry.group);
    }
    Finish();
}

void CWizListCtrl::SortEntries(bool numerical) {
    const int column = GetCurrentColumn();
    if (column < 0 || !m_entries || m_binding != EntryPairs)
        return;
    const int side = column == 0 ? 0 : 1;
    // Whole records are moved, so the two texts and the pictures of a pair stay together. The
    // stable sort keeps records with equal keys in their present order.
    std::stable_sort(m_entries->begin(), m_entries->end(),
                     [side, numerical](const wiztile& a, const wiztile& b) {
                         const QString& ka = TextOf(a, side);
                         const QString& kb = TextOf(b, side);
                         // By number 9 comes before 10; by text "10" comes first, as "1" is less
                         // than "9". The text comparison goes by character codes, so "Zebra"
                         // stands before "apple".
                         if (numerical)
                             return StringToDouble(ka) < StringToDouble(kb);
                         return QString::compare(ka, kb, Qt::CaseSensitive) < 0;
                     });
    RefreshEntries();
    SetChanged();
    PushSnapshot();
}

void CWizListCtrl::OnSortAlphabetical() {
    SortEntries(false);
}

void CWizListCtrl::OnSortNumerical() {
    SortEntries(true);
}

// --- pictures ---

int CWizListCtrl::LastPictureNumber() {
    return s_pictureNumber;
}

// The pointers are lent: the list goes on owning the pictures, so callers must not delete them.
QList<CwImage*> CWizListCtrl::GetPictures() const {
    QList<CwImage*> pictures;
    for (const std::unique_ptr<CwImage>& picture : m_pictures)
        pictures.append(picture.get());
    return pictures;
}

void CWizListCtrl::AttachPicture(int slot, std::unique_ptr<CwImage> picture) {
    // The entry is found again: a dialog may have ended the edit in between.
    wiztile* entry = GetEditedEntry();
    // The order counts: a picture that did not load is dropped before the user is asked anything,
    // and the record is fetched afresh after the dialog, because the edit or the list may have
    // changed while it was open. A cancelled dialog drops the picture too.
    if (!entry || !picture->IsLoaded() || !AskPictureAspect(picture.get()) || !(entry = GetEditedEntry()))
        return;
    // The record holds a plain pointer while m_pictures takes ownership on the next line. Moving
    // the unique_ptr leaves the image where it is, so the pointer stays good. Slots count from 1
    // and the array from 0.
    entry->pictures[slot - 1] = picture.get();
    m_pictures.push_back(std::move(picture));
    Refresh();
    SetChanged();
}

void CWizListCtrl::OnRemovePicture(int slot) {
    wiztile* entry = GetEditedEntry();
    if (!entry || slot < 1 || slot > 3 || !entry->pictures[slot - 1])
        return;
    // Only the link is cut; the image itself stays in m_pictures, so any other record pointing to
    // it is not affected.
    entry->pictures[slot - 1] = nullptr;
    Refresh();
    SetChanged();
}

void CWizListCtrl::OnPastePicture(int slot) {
    if (!GetEditedEntry() || slot < 1 || slot > 3 || !PictureOnClipboard())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto picture = std::make_unique<CwImage>();
    picture->PasteFromClipboard();
    // The wait cursor goes before AttachPicture, which may open a dialog.
    QApplication::restoreOverrideCursor();
    AttachPicture(slot, std::move(picture));
}

void CWizListCtrl::OnChoosePicture(int slot) {
    if (!GetEditedEntry() || slot < 1 || slot > 3)
        return;
    // Over the list's window (the wizard): when it closes, the keyboard goes back to the wizard,
    // not to whichever window the window manager would choose for a dialog of no window's.
    CFileDialog dialog(true, QStringLiteral("*.*"), QString(), OFN_OVERWRITEPROMPT,
                       GetText(155) + QStringLiteral("|*.jpg;*.jpeg;*.bmp;*.gif;*.png||"), this);
    if (dialog.DoModal() != IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counted up before use, so the first picture gets number 1 and no two copies of a run share a
    // file name.
    ++s_pictureNumber;
    const QString copy = QDir(TempFolder()).filePath(QStringLiteral("~zkwizopen%1.dat").arg(s_pictureNumber));
    // The copy replaces one left by an earlier run of the same number.
    QFile::remove(copy);
    // QFile::copy does not overwrite, which is why the old file has to be gone by now. If the copy
    // fails there is nothing to load, and AttachPicture drops a picture that is not loaded.
    QFile::copy(dialog.GetPathName(), copy);
    auto picture = std::make_unique<CwImage>();
    picture->Load(copy, CwImage::AspectStretch);
    QApplication::restoreOverrideCursor();
    AttachPicture(slot, std::move(picture));
}

bool CWizListCtrl::AskPictureAspect(CwImage* picture) {
    // Once the user has chosen not to be asked again, this list gives its later pictures the
    // remembered mode without a dialog.
    if (m_aspectRemembered) {
        picture->SetAspectMode(m_rememberedAspect);
        return true;
    }
    picture->SetBackgroundColour(RGB(255, 255, 255));
    CImageAspectDlg dialog(this);
    dialog.m_picture = picture;
    if (dialog.DoModal() != IDOK)
        return false;
    // The mode is read back from the picture, which the dialog was given to work on, and is
    // remembered only after OK.
    if (dialog.m_dontAsk) {
        m_aspectRemembered = true;
        m_rememberedAspect = picture->GetAspectMode();
    }
    return true;
}

// --- context menu ---

std::unique_ptr<QMenu> CWizListCtrl::CreateContextMenu() {
    // The caller owns the menu, and the submenus belong to it. What is enabled is settled now from
    // the editor and the clipboard, so the menu should be built afresh each time it is shown.
    auto owned = std::make_unique<QMenu>();
    QMenu* menu = owned.get();
    // Each item runs its number through ExecuteCommand, so it reaches the handler that the
    // constructor registered for that number. The number is also kept as the action's data.
    const auto add = [this](QMenu* to, const QString& text, UINT id, bool enabled) {
        QAction* action = to->addAction(text);
        action->setData(int(id));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        return action;
    };
    const bool editor = m_editor != nullptr;
    const bool selection = editor && m_editor->hasSelectedText();
    const bool text = TextOnClipboard();
    add(menu, GetText(502), ID_EDIT_UNDO, CanUndo());
    add(menu, GetText(503), ID_EDIT_REDO, CanRedo());
    menu->addSeparator();
    add(menu, GetText(504), ID_EDIT_CUT, selection);
    add(menu, GetText(505), ID_EDIT_COPY, selection);
    add(menu, GetText(506), ID_EDIT_PASTE, editor && text);
    add(menu, GetText(613), ID_EDITOR_SELECT_ALL, editor && !m_editor->text().isEmpty());
    menu->addSeparator();
    // Pictures belong to a record of a pair binding, so this submenu appears only while a cell
    // with such a record is being edited.
    if (wiztile* entry = GetEditedEntry()) {
        QMenu* pictures = menu->addMenu(GetText(833));
        const bool picture = PictureOnClipboard();
        for (int slot = 1; slot <= 3; ++slot) {
            QMenu* side = pictures->addMenu(GetText(801 + slot));
            const UINT base = ID_LIST_CHOOSE_FACE_PICTURE + UINT(3 * (slot - 1));
            add(side, GetText(1812) + QStringLiteral("..."), base, true);
            add(side, GetText(1826), base + 1, picture);
            add(side, GetText(1814), base + 2, entry->pictures[slot - 1] != nullptr);
        }
    }
    add(menu, GetText(339) + QStringLiteral("..."), ID_EDITOR_INSERT_SYMBOL, editor);
    menu->addSeparator();
    // The same condition under which GetCurrentColumn finds a column.
    if (editor || columnCount() == 1) {
        QMenu* column = menu->addMenu(GetText(112));
        const ClipboardShape shape = GetClipboardShape();
        add(column, GetText(504), ID_LIST_CUT_COLUMN, true);
        add(column, GetText(505), ID_LIST_COPY_COLUMN, true);
        // Takes two or more lines of one field each; a single value is left to the ordinary paste.
        add(column, GetText(506), ID_LIST_PASTE_COLUMN, shape.lines >= 2 && shape.fields <= 1 && text);
        column->addSeparator();
        add(column, GetText(125), ID_LIST_CLOSE_COLUMN_GAPS, true);
        if (m_binding == EntryPairs) {
            QMenu* sort = column->addMenu(GetText(511));
            add(sort, GetText(512), ID_LIST_SORT_ALPHABETICAL, true);
            add(sort, GetText(513), ID_LIST_SORT_NUMERICAL, true);
        }
    }
    if (columnCount() >= 2) {
        QMenu* list = menu->addMenu(GetText(217));
        const ClipboardShape shape = GetClipboardShape();
        add(list, GetText(504), ID_LIST_CUT_ALL, true);
        add(list, GetText(505), ID_LIST_COPY_ALL, true);
        // Repeats the conditions of OnPasteAll, so the item is offered when that command would
        // accept the clipboard.
        add(list, GetText(506), ID_LIST_PASTE_ALL, shape.lines >= 1 && shape.fields == columnCount() && text);
        list->addSeparator();
        add(list, GetText(125), ID_LIST_REMOVE_EMPTY_ROWS, true);
        add(list, GetText(118), ID_LIST_SWAP_COLUMNS, columnCount() == 2);
    }
    return owned;
}

void CWizListCtrl::ShowContextMenu(const QPoint& screenPoint) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    // The editor stays open while its menu is up.
    const bool wasBusy = m_editor && m_editor->IsBusy();
    if (m_editor)
        m_editor->SetBusy(true);
    // exec returns after the chosen command has run, and that command may have ended this edit or
    // opened another. The guarded pointer turns null if the editor is deleted, and the old busy
    // state goes back to this editor and not to a newer one.
    QPointer<CWizListEdit> editor = m_editor;
    menu->exec(screenPoint);
    if (editor)
        editor->SetBusy(wasBusy);
}
