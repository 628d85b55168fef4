/*
 * Links the in-place cell editor to its list. The next move, the final text with its row and
 * column, the history and paste keys and the menu request all go to the list through one stored
 * pointer, so the list must outlive the editor's calls. Symbol insertion and widening act on the
 * editor's own box.
 */
#include "wizard/WizListEdit.h"

#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

CWizListEdit::CWizListEdit(CWizListCtrl* list, int row, int column, const QString& text)
    : CListEdit(list, row, column, text), m_list(list) {}

CWizListEdit::~CWizListEdit() = default;

void CWizListEdit::SetOwnerPendingMove(int move) {
    m_list->SetPendingMove(CellMove(move));
}

void CWizListEdit::NotifyOwner(const QString& text, bool cancelled) {
    m_list->OnEndLabelEdit(GetRow(), GetColumn(), text, cancelled);
}

bool CWizListEdit::OnEditorKey(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Undo, redo and paste belong to the list: its history and its many-cell paste.
        if (event->key() == Qt::Key_Z && !(event->modifiers() & Qt::ShiftModifier)) {
            m_list->OnEditUndo();
            return true;
        }
        if (event->key() == Qt::Key_Y ||
            (event->key() == Qt::Key_Z && (event->modifiers() & Qt::ShiftModifier))) {
            m_list->OnEditRedo();
            return true;
        }
        if (event->key() == Qt::Key_V) {
            m_list->OnEditPaste();
            return true;
        }
    }
    if (event->key() == Qt::Key_Insert) {
        InsertSymbol();
        return true;
    }
    return false;
}

void CWizListEdit::contextMenuEvent(QContextMenuEvent* event) {
    m_list->ShowContextMenu(event->globalPos());
    event->accept();
}

void CWizListEdit::Widen() {
    const int frame = width() - contentsRect().width();
    // With 80 pixels of text and a frame of 2, the box needs 80 + 5 + 2 + 4 = 91.
    const int needed = QFontMetrics(m_list->font()).horizontalAdvance(text()) + 5 + frame + 4;
    if (width() >= needed)
        return;
    const int limit = m_list->viewport()->width() - x();
    // The box never shrinks: 60 wide with only 50 left to the viewport's edge, it stays 60.
    resize(std::max(width(), std::min(needed, limit)), height());
}

void CWizListEdit::InsertSymbol() {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool wasBusy = IsBusy();
    SetBusy(true);
    const uint chosen = m_list->GetWizardSources().PickSymbol(this);
    if (chosen) {
        const QString symbol = QString::fromUcs4(reinterpret_cast<const char32_t*>(&chosen), 1);
        QString value = text();
        // The position dates from before the picker ran, the text from after it, hence the clamp.
        const int at = start < 0 ? int(value.size()) : std::min(start, int(value.size()));
        value.insert(at, symbol);
        setText(value);
        setFocus(Qt::OtherFocusReason);
        // setText leaves the cursor at the end. A symbol beyond U+FFFF takes two UTF-16 units, so
        // from 3 the cursor goes to 5.
        setCursorPosition(at + int(symbol.size()));
    } else {
        setFocus(Qt::OtherFocusReason);
    }
    // Restoring the earlier state, not clearing it, keeps an already busy editor busy.
    SetBusy(wasBusy);
}
