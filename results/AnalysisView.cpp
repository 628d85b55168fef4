#include "results/AnalysisView.h"

#include "results/AnalysisDoc.h"
#include "results/RecordSet.h"
#include "results/ResultsHost.h"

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
    if (doc->GetDisplay() > 2 || doc->IsClosing())
        dc.fillRect(rect(), Qt::white);
    doc->DrawChart(dc, GetClientRect());
}

void CAnalysisView::OnTimer(UINT id) {
    CAnalysisDoc* doc = GetDocument();
    if (id != CAnalysisDoc::kAnimationTimer || !doc)
        return;
    doc->AnimateStep();
    if (!m_pTableSet && doc->GetDisplay() == 3 && !doc->IsClosing())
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
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_frame.size() != size)
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_frame.fill(Qt::white);
    QPainter dc(&m_frame);
    OnDraw(dc);
    m_frameValid = true;
}

void CAnalysisView::paintEvent(QPaintEvent*) {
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
    // STUB until the list control lands.
}

void CAnalysisView::SizeList() {
}

void CAnalysisView::ShowList(bool show) {
}

void CAnalysisView::RefreshTable() {
    CAnalysisDoc* doc = GetDocument();
    if (!doc || doc->GetDisplay() != 3 || !doc->GetResultSet())
        return;
    m_pTableSet = doc->GetResultSet();
    m_nTableGrouping = uint8_t(doc->GetGrouping());
}

void CAnalysisDoc::ShowCorrelation() {
}
