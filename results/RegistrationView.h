#pragma once
// The class register's view: one list control (child id 102) covering the view, in one of three
// column layouts, with a chip picture for every pupil who holds a handset. The view draws nothing
// itself.

#include "platform/framework/View.h"

class CClass;
class CRegistrationDoc;
class CRegListCtrl;
class CStudent;

class CRegistrationView : public CView {
    Q_OBJECT
public:
    static constexpr UINT kListId = 102;

    explicit CRegistrationView(QWidget* parent = nullptr);
    ~CRegistrationView() override;

    CRegistrationDoc* GetDocument() const;
    CRegListCtrl* GetListCtrl() const { return m_pList; }

    // The list (layout none, then layout 2) and sign-in mode 0.
    void OnInitialUpdate() override;
    void OnDraw(QPainter&) override {}
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    // Columns and rows of a layout (0 chips, 1 game results, 2 names, data and results).
    void Rebuild(int layout);
    // Refreshes the row of a pupil index (-1: every row).
    void RefreshRows(int row);
    // The texts and image of a pupil's row; InsertRow adds the row first.
    void FillRow(CStudent* pupil, int row);
    void InsertRow(CStudent* pupil, int row);
    // Whether the cell takes an in-place edit.
    bool CanEditCell(int row, int column) const;
    // The chip image list and font of the current layout on the list.
    void ApplyImageList();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CRegListCtrl* m_pList = nullptr;
};
