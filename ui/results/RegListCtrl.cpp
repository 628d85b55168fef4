/*
 * Edits register cells in place and carries the result to the pupils. A click goes through
 * HitTestCell to EditCell, which places a CRegListEdit over the cell; when that ends,
 * OnEndLabelEdit stores the text, updates the cells and may call EditCell again for the
 * neighbouring cell. The pending move is the state that links one edit to the next, so it has to
 * be set before the edit ends.
 */
#include "ui/results/RegListCtrl.h"

#include "results/Class.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListEdit.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"

#include <QScrollBar>

CRegListCtrl::CRegListCtrl(CRegistrationView* view, QWidget* parent) : CMFCListCtrl(parent), m_view(view) {}

CRegListCtrl::~CRegListCtrl() {
    // The QPointer turns null when the editor is destroyed, so only an editor that still exists is
    // closed.
    if (m_editor)
        m_editor->Close();
}

void CRegListCtrl::InitHeader() {
    if (m_header)
        return;
    m_header = new CRegHeaderCtrl(this);
    SetHeaderCtrl(m_header);
}

int CRegListCtrl::OnCompareItems(LPARAM a, LPARAM b) const {
    const CRegistrationDoc* doc = m_view ? m_view->GetDocument() : nullptr;
    if (!doc || doc->GetColumnLayout() != RegisterLayout::GameResults)
        return 0;
    // Each row's item data must be a CStudent pointer or 0, as it is cast without a check of its
    // type.
    const auto* first = reinterpret_cast<const CStudent*>(a);
    const auto* second = reinterpret_cast<const CStudent*>(b);
    if (!first || !second || first->m_correct == second->m_correct)
        return 0;
    return first->m_correct > second->m_correct ? -1 : 1;
}

void CRegListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    Q_UNUSED(flags);
    // The list's default click handling comes first, so that it is over before an editor opens.
    Default();
    int row = -1;
    int column = 0;
    if (HitTestCell(point, &row, &column))
        EditCell(row, column);
}

bool CRegListCtrl::HitTestCell(CPoint point, int* row, int* column) const {
    int hitRow = -1;
    int hitColumn = 0;
    // The chip picture's strip opens no editor.
    if (point.x >= 0 && point.x < m_iconWidth)
        hitRow = -1;
    else
        hitRow = SubItemHitTest(point, &hitColumn);
    // Either output may be null. On a miss the column becomes -1, not the 0 that hitColumn starts
    // with.
    if (row)
        *row = hitRow;
    if (column)
        *column = hitRow < 0 ? -1 : hitColumn;
    return hitRow >= 0;
}

int CRegListCtrl::GetSelectedRow() const {
    return GetNextItem(-1, LVNI_SELECTED);
}

void CRegListCtrl::EditCell(int row, int column) {
    if (!m_view || !m_view->CanEditCell(row, column))
        return;
    if (!EnsureVisible(row, true) || column < 0 || column >= GetColumnCount() || GetColumnWidth(column) <= 4)
        return;
    int offset = 0;
    for (int c = 0; c < column; ++c)
        offset += GetColumnWidth(c);
    CRect bounds;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS))
        return;
    const QRect client = viewport()->rect();
    // This is the column's left edge in client coordinates. With 180 pixels of columns before it
    // and the list scrolled by 200, it is -20, so scrolling by -20 brings the column to the left
    // edge. The row's rectangle is then read again because it has moved.
    const int shift = offset + bounds.left;
    if (shift < 0 || shift > client.right()) {
        Scroll(CSize(shift, 0));
        GetItemRect(row, &bounds, LVIR_BOUNDS);
    }
    Qt::Alignment alignment = Qt::AlignLeft;
    // The low two bits of a column format hold its justification.
    switch (GetColumnFormat(column) & 3) {
    case LVCFMT_RIGHT:
        alignment = Qt::AlignRight;
        break;
    case LVCFMT_CENTER:
        alignment = Qt::AlignHCenter;
        break;
    default:
        break;
    }
    int left = bounds.left + offset + 4;
    int right = left + GetColumnWidth(column) - 3;
    if (column == 0)
        left += m_iconWidth;
    // QRect::right() is the last pixel inside, so the limit is one more; the corner passed to
    // setGeometry takes the 1 off again.
    right = std::min(right, client.right() + 1);
    auto* editor = new CRegListEdit(this, row, column, GetItemText(row, column));
    editor->setAlignment(alignment | Qt::AlignVCenter);
    editor->setGeometry(QRect(QPoint(left, bounds.top), QPoint(right - 1, bounds.bottom - 1)));
    editor->Start();
    m_editor = editor;
}

void CRegListCtrl::EndEdit() {
    CRegListEdit* editor = m_editor;
    // Cleared before End, so that nothing called while the box ends finds it as the open editor.
    m_editor = nullptr;
    if (!editor || editor->HasEnded())
        return;
    // Read before End, after which the box may no longer have the focus.
    const bool focused = editor->hasFocus();
    // Closing the box ends the edit as losing the focus does: the text is kept.
    editor->End();
    // The keys go on to the list, not to whatever widget comes next.
    if (focused)
        setFocus(Qt::OtherFocusReason);
}

void CRegListCtrl::OnEndLabelEdit(int row, int column, const QString& text, bool cancelled) {
    if (m_editor && m_editor->HasEnded())
        m_editor = nullptr;
    // Taken and reset before the early return, so a cancelled edit cannot leave its move to a
    // later one.
    const int move = m_pendingMove;
    m_pendingMove = MoveNone;
    CRegistrationDoc* doc = m_view ? m_view->GetDocument() : nullptr;
    CClass* pupils = doc ? doc->Class() : nullptr;
    // The text goes to the pupil the row shows, and only to a pupil of the register's class.
    CStudent* pupil = m_view ? m_view->GetRowPupil(row) : nullptr;
    if (cancelled || !pupil || !pupils)
        return;

    bool named = false;
    switch (column) {
    case 0:
        // A display name can be typed only under name style 0; under other styles the text is
        // dropped.
        if (pupils->m_nameStyle == 0 && text != pupil->GetDisplayName()) {
            pupil->m_displayName = text;
            pupil->SetModified();
            named = true;
        }
        break;
    case 1:
        if (text != pupil->GetForename()) {
            pupil->SetForename(text);
            pupils->UpdateAllDisplayNames();
            named = true;
        }
        break;
    case 2:
        if (text != pupil->GetSurname()) {
            pupil->SetSurname(text);
            pupils->UpdateAllDisplayNames();
            named = true;
        }
        break;
    case 3:
        if (text != pupil->GetCode()) {
            pupil->SetCode(text);
            named = true;
        }
        break;
    case 4:
        if (pupil->SetAddressFromText(text))
            pupil->SetModified();
        // The cell is rewritten from the stored address whether or not the text was accepted, and
        // named stays false so that the typed text does not replace it below.
        SetItemText(row, column, CRegistrationView::FormatAddress(pupil->m_handsetAddress));
        break;
    default:
        break;
    }
    // The cells show the change before editing moves on, so an editor reopened on the same cell
    // starts from the new text.
    if (named) {
        // A new forename or surname had all display names updated, so more than this cell may
        // differ.
        if (pupils->m_nameStyle != 0 && (column == 1 || column == 2))
            m_view->RefreshRows(-1);
        else
            SetItemText(row, column, text);
    }

    if (move == MoveNone)
        return;
    int nextRow = row;
    int nextColumn = column;
    switch (move) {
    case MoveDown:
        // At the edge of the list the cell stays the same and is opened again: in the last of 30
        // rows, 29 < 29 fails.
        if (row < GetItemCount() - 1)
            ++nextRow;
        break;
    case MoveRight:
        if (column < GetColumnCount() - 1)
            ++nextColumn;
        break;
    case MoveLeft:
        if (column > 0)
            --nextColumn;
        break;
    case MoveUp:
        if (row > 0)
            --nextRow;
        break;
    default:
        break;
    }
    // EditCell checks the new cell afresh, so a move onto one that may not be edited leaves no
    // editor open.
    EditCell(nextRow, nextColumn);
    viewport()->repaint();
}
