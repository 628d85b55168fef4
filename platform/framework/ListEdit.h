#pragma once
// The in-place editor a list opens over one of its cells: a one-line edit box that takes the list's
// font, starts with the cell's text all selected, and ends when it loses the focus (unless busy);
// a subclass says whether another window becoming active ends it too.
// Return, Tab and the arrow keys (Left and Right at the text's ends) tell the list where editing
// goes on and hand the focus back to the list; Escape ends the edit without keeping the text. Keys
// are read from Qt's key events by what they mean, so any character a keyboard produces ("%"
// included) is typed. Control keys that edit text stay with the editor; the others (Save, ...)
// reach the window's shortcuts. A subclass tells its list where to move and what the edit ended
// with.

#include "platform/Types.h"
#include "platform/framework/Wnd.h"

#include <QLineEdit>

class QAbstractItemView;

class CListEdit : public QLineEdit, public CWnd {
    Q_OBJECT
public:
    // Where editing goes on after the current edit.
    enum Move : int { MoveNone = 0, MoveDown = 1, MoveRight = 2, MoveLeft = 3, MoveUp = 4 };

    // The editor lies on the owner list's viewport.
    CListEdit(QAbstractItemView* owner, int row, int column, const QString& text);
    ~CListEdit() override;

    // Takes the list's font, shows the initial text all selected, takes the focus and clears the
    // busy flag.
    void Start();

    QAbstractItemView* GetOwner() const { return m_owner; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    const QString& GetInitialText() const { return m_initialText; }
    bool IsCancelled() const { return m_cancelled; }
    // While busy, losing the focus does not end the edit.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    bool HasEnded() const { return m_ended; }

    // Ends the edit without telling the list.
    void Close();
    // Tells the list (unless closed or busy) and goes away; runs once.
    void End();

protected:
    // The list learns where editing goes on.
    virtual void SetOwnerPendingMove(int move) = 0;
    // The list learns the edit's end: the text, empty and cancelled after Escape.
    virtual void NotifyOwner(const QString& text, bool cancelled) = 0;
    // A subclass's own keys, before the shared ones; true when taken.
    virtual bool OnEditorKey(QKeyEvent*) { return false; }
    // A character was typed.
    virtual void OnCharTyped() {}
    // Whether the edit also ends when another window becomes active (a dialog, another program).
    // Otherwise only a focus change inside the window ends it.
    virtual bool EndsWhenAnotherWindowIsActive() const { return false; }

    // Sets the move and hands the focus to the list, which ends the edit.
    void EndWith(int move);
    // Ends the edit after its window lost the focus to another one, unless it has the focus again.
    void EndAfterWindowChange();

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QAbstractItemView* m_owner;
    int m_row;
    int m_column;
    QString m_initialText;
    bool m_cancelled = false;
    bool m_busy = true;
    bool m_ended = false;
};
