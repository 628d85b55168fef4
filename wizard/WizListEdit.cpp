#include "wizard/WizListEdit.h"

#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Keys that the editor keeps for itself, before any shortcut of the window sees them.
bool IsEditorKey(const QKeyEvent* key) {
    if (key->modifiers() & Qt::ControlModifier)
        return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Insert:
        return true;
    default:
        return false;
    }
}

} // namespace

CWizListEdit::CWizListEdit(CWizListCtrl* list, int row, int column, const QString& text)
    : QLineEdit(list->viewport()), CWnd(this), m_list(list), m_row(row), m_column(column),
      m_initialText(text) {
    setFont(list->font());
    setTextMargins(1, 0, 1, 0);
    setText(text);
    selectAll();
    m_busy = false;
}

CWizListEdit::~CWizListEdit() = default;

bool CWizListEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsEditorKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves to the next cell instead of the next control.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            EndWith(CellMove::MoveRight);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CWizListEdit::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control) {
        // Undo, redo and paste belong to the list: its history and its many-cell paste.
        if (event->key() == Qt::Key_Z && !(event->modifiers() & Qt::ShiftModifier)) {
            m_list->OnEditUndo();
            return;
        }
        if (event->key() == Qt::Key_Y ||
            (event->key() == Qt::Key_Z && (event->modifiers() & Qt::ShiftModifier))) {
            m_list->OnEditRedo();
            return;
        }
        if (event->key() == Qt::Key_V) {
            m_list->OnEditPaste();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Insert:
        InsertSymbol();
        return;
    case Qt::Key_Left:
        if (!control && cursorPosition() == 0) {
            EndWith(CellMove::MoveLeft);
            return;
        }
        break;
    case Qt::Key_Right:
        if (!control && cursorPosition() == text().size()) {
            EndWith(CellMove::MoveRight);
            return;
        }
        break;
    case Qt::Key_Up:
        EndWith(CellMove::MoveUp);
        return;
    case Qt::Key_Down:
        EndWith(CellMove::MoveDown);
        return;
    case Qt::Key_Escape:
        m_cancelled = true;
        EndWith(CellMove::MoveNone);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndWith(CellMove::MoveDown);
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty() && event->text().front().unicode() >= 32)
        Widen();
}

void CWizListEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu popping up or another window becoming active leaves the edit open.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!m_busy)
        End();
}

void CWizListEdit::contextMenuEvent(QContextMenuEvent* event) {
    m_list->ShowContextMenu(event->globalPos());
    event->accept();
}

void CWizListEdit::EndWith(int move) {
    m_list->SetPendingMove(CellMove(move));
    m_list->setFocus(Qt::OtherFocusReason);
    End();
}

void CWizListEdit::End() {
    if (m_ended)
        return;
    m_ended = true;
    const QString typed = text();
    hide();
    deleteLater();
    if (!m_busy)
        m_list->OnEndLabelEdit(m_row, m_column, m_cancelled ? QString() : typed, m_cancelled);
}

void CWizListEdit::Close() {
    m_busy = true;
    End();
}

void CWizListEdit::Widen() {
    const int frame = width() - contentsRect().width();
    const int needed = QFontMetrics(m_list->font()).horizontalAdvance(text()) + 5 + frame + 4;
    if (width() >= needed)
        return;
    const int limit = m_list->viewport()->width() - x();
    resize(std::max(width(), std::min(needed, limit)), height());
}

void CWizListEdit::InsertSymbol() {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    m_busy = true;
    const uint chosen = PickWizardSymbol(this);
    if (chosen) {
        const QString symbol = QString::fromUcs4(reinterpret_cast<const char32_t*>(&chosen), 1);
        QString value = text();
        const int at = start < 0 ? int(value.size()) : std::min(start, int(value.size()));
        value.insert(at, symbol);
        setText(value);
        setFocus(Qt::OtherFocusReason);
        setCursorPosition(at + int(symbol.size()));
    } else {
        setFocus(Qt::OtherFocusReason);
    }
    m_busy = false;
}
