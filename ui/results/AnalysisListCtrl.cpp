#include "ui/results/AnalysisListCtrl.h"

CAnalysisListCtrl::CAnalysisListCtrl(QWidget* parent) : CMFCListCtrl(parent) {
    InitHeader();
}

void CAnalysisListCtrl::InitHeader() {
    if (m_header)
        return;
    m_header = new CAnalysisHeaderCtrl(this);
    SetHeaderCtrl(m_header);
}

void CAnalysisListCtrl::ResetColumns() {
    for (int column = GetColumnCount() - 1; column >= 0; --column)
        DeleteColumn(column);
    m_columnCount = 0;
}

int CAnalysisListCtrl::AddColumn(const QString& heading, int width, int format) {
    const int at = InsertColumn(m_columnCount, heading, format, width);
    if (at >= 0)
        ++m_columnCount;
    return at;
}
