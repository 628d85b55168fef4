#pragma once
// The class register's list control: cells edited in place through a small edit box, editing
// moving on with Return, Tab and the arrows; the header sorts, opens the column menu and shows a
// set's thumbnail.

#include "platform/framework/ListCtrl.h"
#include "ui/results/RegListEdit.h"

#include <QPointer>

class CRegHeaderCtrl;
class CRegistrationView;

class CRegListCtrl : public CMFCListCtrl {
    Q_OBJECT
public:
    // Where editing goes on after the current edit.
    enum PendingMove : int { MoveNone = 0, MoveDown = 1, MoveRight = 2, MoveLeft = 3, MoveUp = 4 };

    explicit CRegListCtrl(CRegistrationView* view, QWidget* parent = nullptr);
    ~CRegListCtrl() override;

    void InitHeader() override;
    CRegHeaderCtrl* GetRegHeader() const { return m_header; }
    CRegistrationView* GetView() const { return m_view; }

    // Opens the editor over a cell the view lets edit.
    void EditCell(int row, int column);
    // Closes the open editor, if any.
    void EndEdit();
    // The cell under a point in client coordinates; false when none.
    bool HitTestCell(CPoint point, int* row, int* column) const;
    // The selected row, -1 when none.
    int GetSelectedRow() const;
    void SetPendingMove(int direction) override { m_pendingMove = direction; }
    int GetPendingMove() const { return m_pendingMove; }
    // The game results' order of two pupils' item data: the higher correct count first (0 when
    // equal or in other layouts).
    int OnCompareItems(LPARAM a, LPARAM b) const;
    // The editor ended: the text goes to the pupil, then editing moves as pending.
    void OnEndLabelEdit(int row, int column, const QString& text, bool cancelled) override;
    // The open editor, or null.
    CRegListEdit* GetEditor() const { return m_editor; }
    // The strip left of column 0 that belongs to the chip picture.
    int GetIconWidth() const { return m_iconWidth; }
    void SetIconWidth(int width) { m_iconWidth = width; }

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override { Default(); }

private:
    CRegistrationView* m_view;
    CRegHeaderCtrl* m_header = nullptr;
    QPointer<CRegListEdit> m_editor;
    int m_iconWidth = 20;
    int m_pendingMove = MoveNone;
};
