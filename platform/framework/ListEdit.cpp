#include "platform/framework/ListEdit.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Keys with Control that edit the text: moving and selecting by words, deleting words, the
// clipboard, undo and redo, select all. Every other Control key (Save among them) goes on to the
// window's shortcuts.
bool IsControlEditingKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return true;
    default:
        return false;
    }
}

// Keys the editor keeps for itself before any shortcut or dialog key of the window sees them.
bool IsEditorKey(const QKeyEvent* key) {
    if (key->modifiers() & Qt::ControlModifier)
        return IsControlEditingKey(key);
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

CListEdit::CListEdit(QAbstractItemView* owner, int row, int column, const QString& text)
    : QLineEdit(owner->viewport()), CWnd(this), m_owner(owner), m_row(row), m_column(column),
      m_initialText(text) {
    setTextMargins(1, 0, 1, 0);
}

CListEdit::~CListEdit() = default;

void CListEdit::Start() {
    setFont(m_owner->font());
    setText(m_initialText);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    m_busy = false;
}

bool CListEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsEditorKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves to the next cell instead of the next control.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            EndWith(MoveRight);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CListEdit::keyPressEvent(QKeyEvent* event) {
    if (OnEditorKey(event))
        return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        // The selection goes, or else the character after the caret.
        del();
        return;
    case Qt::Key_Left:
        if (!control && cursorPosition() == 0) {
            EndWith(MoveLeft);
            return;
        }
        break;
    case Qt::Key_Right:
        if (!control && cursorPosition() == text().size()) {
            EndWith(MoveRight);
            return;
        }
        break;
    case Qt::Key_Up:
        EndWith(MoveUp);
        return;
    case Qt::Key_Down:
        EndWith(MoveDown);
        return;
    case Qt::Key_Escape:
        m_cancelled = true;
        EndWith(MoveNone);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndWith(MoveDown);
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty() && event->text().front().unicode() >= 32)
        OnCharTyped();
}

void CListEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu popping up leaves the edit open (its command ends the edit when it needs to).
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // Another window became active, or this one is going away: for an editor that ends then, decided
    // once that has settled. An editor destroyed with its window by then is gone without telling a
    // list whose cells may be gone too; an editor whose window came back to the front keeps its edit.
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        if (EndsWhenAnotherWindowIsActive())
            QMetaObject::invokeMethod(this, &CListEdit::EndAfterWindowChange, Qt::QueuedConnection);
        return;
    }
    if (!m_busy)
        End();
}

void CListEdit::EndAfterWindowChange() {
    // What was typed then counts as a change before the program can be closed from outside. A
    // hidden editor (its window closed) is left as it is.
    if (m_busy || m_ended || hasFocus() || !isVisible())
        return;
    End();
}

void CListEdit::EndWith(int move) {
    SetOwnerPendingMove(move);
    m_owner->setFocus(Qt::OtherFocusReason);
    End();
}

void CListEdit::End() {
    if (m_ended)
        return;
    m_ended = true;
    const QString typed = text();
    hide();
    deleteLater();
    if (!m_busy)
        NotifyOwner(m_cancelled ? QString() : typed, m_cancelled);
}

void CListEdit::Close() {
    m_busy = true;
    End();
}
