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
    // One change: the header measures its sections again after each, so one by one costs the
    // square of the columns.
    DeleteColumns(0, GetColumnCount());
    m_columnCount = 0;
}

int CAnalysisListCtrl::AddColumn(const QString& heading, int width, int format) {
    const int at = InsertColumn(m_columnCount, heading, format, width);
    if (at >= 0)
        ++m_columnCount;
    return at;
}

int CAnalysisListCtrl::AddColumns(const std::vector<ColumnInfo>& columns) {
    const int at = InsertColumns(m_columnCount, columns);
    if (at >= 0)
        m_columnCount += int32_t(columns.size());
    return at;
}
