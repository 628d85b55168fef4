#pragma once
// The class register's view: one list control (child id 102) covering the view, in one of three
// column layouts, with a chip picture for every pupil who holds a handset. The view draws nothing
// itself.

#include "platform/framework/ListCtrl.h"
#include "platform/framework/View.h"
#include "ui/results/RegisterLayout.h"

#include <QFont>

class CClass;
class CInteractive;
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

    // The list (no layout, then names and results) and the idle sign-in mode.
    void OnInitialUpdate() override;
    void OnDraw(QPainter&) override {}
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    // Columns and rows of a layout.
    void Rebuild(RegisterLayout layout);
    // Refreshes the row of a pupil index (-1: every row).
    void RefreshRows(int row);
    // The pupil a row shows, null when it shows none of the class's pupils. Rows are sorted by score
    // in the game results, so a row's number is no pupil's index: whatever acts on a row takes its
    // pupil from here.
    CStudent* GetRowPupil(int row) const;
    // The texts and image of a pupil's row; InsertRow adds the row first.
    void FillRow(CStudent* pupil, int row);
    void InsertRow(CStudent* pupil, int row);
    // Whether the cell takes an in-place edit.
    bool CanEditCell(int row, int column) const;
    // The chip image list and font of the current layout on the list.
    void ApplyImageList();

    // The chip picture index of a pupil (colour x 250 + handset number), 0 without a handset.
    static int GetChipImage(const CStudent* pupil);
    // A handset address as its four bytes from the highest, in lower-case hexadecimal without
    // leading zeros, joined by "." ("a.1b.ff.3"); empty for 0.
    static QString FormatAddress(uint32_t address);
    // The class and the session the register shows (the document's, else the current class's).
    CClass* GetClass() const;
    CInteractive* GetSession() const;
    // The column layout shown, None before the first.
    RegisterLayout GetLayout() const;
    const QFont& GetFont(bool large) const { return large ? m_largeFont : m_smallFont; }
    CImageList& GetChipImages(bool large) { return large ? m_largeChips : m_smallChips; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The two chip image lists: pictures drawn on demand, index colour x 250 + number.
    void BuildChipImages();
    void SetRowImage(int row, int image);
    // Every row of an empty list of names and results at once, set by set.
    void FillAllRows();
    // RefreshRows in the game results, where each pupil's row is found by the pupil it shows.
    void RefreshScoreRows(int index);
    // The row that shows a pupil, -1 when none does.
    int FindPupilRow(const CStudent* pupil) const;

    CRegListCtrl* m_pList = nullptr;
    CImageList m_smallChips; // 20 x 20, names and results
    CImageList m_largeChips; // 50 x 50, chip icons and game results
    QFont m_smallFont;       // 16 pixels, names and results
    QFont m_largeFont;       // 28 pixels, chip icons and game results
    // The layout shown when no document is attached (tests of the list alone).
    RegisterLayout m_layout = RegisterLayout::None;
};
