#pragma once
// The analysis window's view: paints its document's chart, runs the 20 ms animation timer, and
// hosts the list control (child id 101) that shows the set as a table.

#include "platform/framework/View.h"
#include "results/AnalysisDisplay.h"

#include <QImage>

class CAnalysisDoc;
class CAnalysisListCtrl;
class CRecordSet;

class CAnalysisView : public CView {
    Q_OBJECT
public:
    static constexpr UINT kListId = 101;

    explicit CAnalysisView(QWidget* parent = nullptr);
    ~CAnalysisView() override;

    CAnalysisDoc* GetDocument() const;
    CAnalysisListCtrl* GetListCtrl() const { return m_pList; }

    // The timer, then the (hidden) list control with the document given to its header.
    void OnInitialUpdate() override;
    void OnDraw(QPainter& dc) override;
    // The animation step; a table not built yet is built once the display is the table.
    void OnTimer(UINT id) override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // Draws again now; the page status follows while the document is the active one.
    void Redraw();
    // The table, when shown: columns again when the set or the grouping changed, then the rows.
    void RefreshTable();
    // Shows or hides the list control.
    void ShowList(bool show);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The client area from the picture Redraw made (made first when there is none).
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateList();
    // The chart (or the white under the table) drawn into the view's picture.
    void RenderFrame();
    // The list covers the client area.
    void SizeList();

    CAnalysisListCtrl* m_pList = nullptr;
    // What the table was last built for.
    CRecordSet* m_pTableSet = nullptr;
    AnalysisGrouping m_tableGrouping = AnalysisGrouping::ByItem;
    // What the client area shows, as Redraw last drew it.
    QImage m_frame;
    bool m_frameValid = false;
};
