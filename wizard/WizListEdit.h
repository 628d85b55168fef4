#pragma once
// The editor that the word-list editor opens over one cell (the shared in-place editor): Enter and
// the arrow keys (at the text's ends) tell the list where to open the next editor; Escape ends it
// without keeping the text. Besides, Insert asks for a symbol, undo, redo and paste go to the list,
// the right button opens the list's menu, and the box widens as the text grows.

#include "platform/framework/ListEdit.h"

class CWizListCtrl;

class CWizListEdit : public CListEdit {
    Q_OBJECT
public:
    CWizListEdit(CWizListCtrl* list, int row, int column, const QString& text);
    ~CWizListEdit() override;

    // Asks the picker for a symbol and inserts it at the selection's start; the selection stays.
    void InsertSymbol();

protected:
    void SetOwnerPendingMove(int move) override;
    void NotifyOwner(const QString& text, bool cancelled) override;
    bool OnEditorKey(QKeyEvent* event) override;
    void OnCharTyped() override { Widen(); }
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Widen();

    CWizListCtrl* m_list;
};
