#pragma once
// The analysis window's table: a report list under the analysis header. The result set lays out
// its columns (AddColumn counts them) and fills its rows; the table takes no clicks and no mouse
// moves, so it cannot be clicked or selected.

#include "platform/framework/ListCtrl.h"
#include "ui/results/HeaderCtrls.h"

#include <cstdint>
#include <vector>

class CAnalysisListCtrl : public CMFCListCtrl {
    Q_OBJECT
public:
    explicit CAnalysisListCtrl(QWidget* parent = nullptr);

    // Puts the analysis header in place of the plain one.
    void InitHeader() override;
    CAnalysisHeaderCtrl& GetAnalysisHeader() const { return *m_header; }

    // Deletes every column; the count starts again at 0.
    void ResetColumns();
    // Appends a column (heading, width in pixels) and counts it; answers its index.
    int AddColumn(const QString& heading, int width, int format = LVCFMT_LEFT);
    // Appends the columns in one change and counts them; answers the first's index, -1 on failure.
    int AddColumns(const std::vector<ColumnInfo>& columns);
    int GetAddedColumnCount() const { return m_columnCount; }

    // Presses and moves over the table are swallowed.
    void OnLButtonDown(UINT flags, CPoint point) override {}
    void OnMouseMove(UINT flags, CPoint point) override {}

private:
    CAnalysisHeaderCtrl* m_header = nullptr; // owned by the list as its header
    int32_t m_columnCount = 0;
};
