#pragma once
// The class register's cell editor: the shared in-place editor over one cell of the register's
// list. Where editing goes on and what the edit ended with go to the list.

#include "platform/framework/ListEdit.h"

class CRegListCtrl;

class CRegListEdit : public CListEdit {
    Q_OBJECT
public:
    // The control id of the editor on the list.
    static constexpr UINT kEditorId = 9000;

    CRegListEdit(CRegListCtrl* list, int row, int column, const QString& text);
    ~CRegListEdit() override;

    CRegListCtrl* GetList() const { return m_list; }

protected:
    void SetOwnerPendingMove(int move) override;
    void NotifyOwner(const QString& text, bool cancelled) override;
    // What is typed in a cell becomes the pupil's as soon as the window is left, so that the class
    // counts as changed before the program can be closed from outside.
    bool EndsWhenAnotherWindowIsActive() const override { return true; }

private:
    CRegListCtrl* m_list;
};
