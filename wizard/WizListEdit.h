#pragma once
// The editor that the word-list editor opens over one cell: a one-line edit box that takes the
// list's font, starts with the cell's text all selected, and ends by handing the focus back to the
// list. Enter and the arrow keys (at the text's ends) tell the list where to open the next editor;
// Escape ends it without keeping the text. When it ends it tells the list its row, column and text,
// then deletes itself.

#include "platform/Types.h"
#include "platform/framework/Wnd.h"

#include <QLineEdit>

class CWizListCtrl;

class CWizListEdit : public QLineEdit, public CWnd {
    Q_OBJECT
public:
    CWizListEdit(CWizListCtrl* list, int row, int column, const QString& text);
    ~CWizListEdit() override;

    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    const QString& GetInitialText() const { return m_initialText; }
    bool IsCancelled() const { return m_cancelled; }
    // While busy, losing the focus does not end the edit.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    // Asks the picker for a symbol and inserts it at the selection's start; the selection stays.
    void InsertSymbol();
    // Ends the edit without telling the list (the list's commit closes it this way).
    void Close();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class CWizListCtrl;

    // Sets the move and hands the focus to the list, which ends the edit.
    void EndWith(int move);
    // Tells the list (unless closed) and goes away; runs once.
    void End();
    void Widen();

    CWizListCtrl* m_list;
    int m_row;
    int m_column;
    QString m_initialText;
    bool m_cancelled = false;
    bool m_busy = false;
    bool m_ended = false;
};
