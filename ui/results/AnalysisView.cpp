/*
 * Draws the analysis document into an off-screen picture and copies that to the screen, so a paint
 * event redraws the chart only when the picture is stale. The timer steps the document's
 * animation; Redraw renders a new picture at once, while resizing and ShowList just mark it stale
 * for the next paint. The table is a child list laid over the same client area. RefreshTable
 * rebuilds its columns when the set or the grouping differs from the last build, and otherwise
 * rewrites only the rows.
 */
#include "ui/results/AnalysisView.h"

#include "results/RecordSet.h"
#include "results/ResultsHost.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisTable.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

CAnalysisView::CAnalysisView(QWidget* parent) : CView(parent) {
    // The chart covers the whole client area: nothing needs erasing under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CAnalysisView::~CAnalysisView() = default;

CAnalysisDoc* CAnalysisView::GetDocument() const {
    return dynamic_cast<CAnalysisDoc*>(CView::GetDocument());
}

void CAnalysisView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetTimer(CAnalysisDoc::kAnimationTimer, CAnalysisDoc::kAnimationMs);
    CreateList();
}

void CAnalysisView::OnDraw(QPainter& dc) {
    CAnalysisDoc* doc = GetDocument();
    if (!doc)
        return;
    // Under the table (or when nothing can be drawn) the area stays white.
    if (!IsChart(doc->GetDisplay()) || doc->IsClosing())
        dc.fillRect(rect(), Qt::white);
    doc->DrawChart(dc, GetClientRect());
}

void CAnalysisView::OnTimer(UINT id) {
    CAnalysisDoc* doc = GetDocument();
    if (id != CAnalysisDoc::kAnimationTimer || !doc)
        return;
    doc->AnimateStep();
    // m_pTableSet stays null until the first build succeeds, so each tick tries again until the
    // document has a result set. After that the timer leaves the table alone.
    if (!m_pTableSet && doc->GetDisplay() == AnalysisDisplay::Table && !doc->IsClosing())
        RefreshTable();
}

void CAnalysisView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    // Leaving the analysis changes nothing in it.
    if (!activate)
        return;
    if (activated) {
        GetResultsHost().OnViewActivated();
        if (CAnalysisDoc* doc = GetDocument()) {
            doc->UpdateStatus();
            RefreshTable();
        }
    }
    CView::OnActivateView(activate, activated, deactivated);
}

void CAnalysisView::Redraw() {
    // Drawn now, as into a client DC, whether or not the window is on screen; the screen takes
    // the picture at its next paint.
    RenderFrame();
    update();
    CAnalysisDoc* doc = GetDocument();
    if (doc && GetResultsHost().GetActiveDocument() == doc)
        doc->UpdateStatus();
}

void CAnalysisView::RenderFrame() {
    // At least 1 by 1 pixel, because a painter cannot begin on a null image.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_frame.size() != size)
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_frame.fill(Qt::white);
    QPainter dc(&m_frame);
    OnDraw(dc);
    m_frameValid = true;
}

void CAnalysisView::paintEvent(QPaintEvent*) {
    // The flag stands for changed content. The size check catches a picture that no longer fits,
    // which would leave part of the opaque area unpainted.
    if (!m_frameValid || m_frame.size() != size())
        RenderFrame();
    QPainter dc(this);
    dc.drawImage(QPoint(0, 0), m_frame);
}

void CAnalysisView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    m_frameValid = false;
    SizeList();
}

// ===== the table

void CAnalysisView::CreateList() {
    // A repeated initial update must not make a second list.
    if (m_pList)
        return;
    m_pList = new CAnalysisListCtrl(this);
    m_pList->Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS, CRect(), this,
                    kListId);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CAnalysisDoc* doc = GetDocument();
    // The header gets a callback instead of a set pointer, so it reads the document's set at the
    // moment of asking, and null once the document is closing.
    m_pList->GetAnalysisHeader().SetDocument(doc, [this]() -> CRecordSet* {
        CAnalysisDoc* shown = GetDocument();
        return shown && !shown->IsClosing() ? shown->GetResultSet() : nullptr;
    });
    m_pList->ShowWindow(false);
}

void CAnalysisView::SizeList() {
    if (m_pList)
        m_pList->MoveWindow(CRect(0, 0, width(), height()));
}

void CAnalysisView::ShowList(bool show) {
    if (m_pList)
        m_pList->ShowWindow(show);
    m_frameValid = false;
}

void CAnalysisView::RefreshTable() {
    CAnalysisDoc* doc = GetDocument();
    CRecordSet* set = doc && !doc->IsClosing() ? doc->GetResultSet() : nullptr;
    if (!doc || !m_pList || !set || doc->GetDisplay() != AnalysisDisplay::Table)
        return;
    const AnalysisGrouping grouping = doc->GetGrouping();
    m_pList->GetAnalysisHeader().SetGrouping(grouping);
    // On the first call m_pTableSet is null, so this branch also does the first build and shows
    // the list that CreateList left hidden.
    if (set != m_pTableSet || grouping != m_tableGrouping) {
        m_pTableSet = set;
        m_pList->ResetColumns();
        InsertAnalysisTableColumns(*set, *m_pList, grouping);
        SizeList();
        m_pList->ShowWindow(true);
    }
    m_tableGrouping = grouping;
    FillAnalysisTable(*set, *m_pList, grouping);
}
