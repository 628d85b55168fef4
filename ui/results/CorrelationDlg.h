#pragma once
// The correlation dialog: cross-tabulates two questions of the session's choice sets (polls,
// quizzes, link sets). For every pair of an option of the column question and an option of the row
// question it counts the listed pupils who chose both, and draws the table as a coloured grid in
// one of three modes: counts, percentages of the row, or a correlation measure with a rough error
// band. A button copies the count table to the clipboard. The analysis window opens it modally with
// its own set preselected; without any choice set the dialog closes as soon as it opens.

#include "platform/framework/Dialog.h"

#include <QColor>
#include <QString>
#include <vector>

class CChoiceSet;
class CInteractive;
class CRecord;
class CRecordSet;
class QComboBox;
class QPainter;
class QPushButton;

class CCorrelationDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 265,
        IDB_COPY = 266,
        IDC_COLUMN_QUESTION = 1102,
        IDC_ROW_QUESTION = 1103,
        IDC_GRID = 1104,
        IDC_COLUMN_SET = 1105,
        IDC_ROW_SET = 1106,
        IDC_MODE_COUNTS = 1107,
        IDC_MODE_PERCENT = 1108,
        IDC_MODE_CORRELATION = 1048,
        IDC_COPY = 1225,
    };
    // Display modes.
    enum : int { ModeCounts = 0, ModePercent = 1, ModeCorrelation = 2 };

    // The session whose result sets are offered.
    explicit CCorrelationDlg(CInteractive& session, QWidget* parent = nullptr);
    ~CCorrelationDlg() override;

    // The set to select first; the dialog then runs modally.
    void SetPresetSet(CRecordSet* set) { m_preset = set; }
    bool OnInitDialog() override;

    // The listed pupils whose answer is option k of the column record and option l of the row
    // record (pupils without an answer count nowhere).
    int CountPupilsWithAnswers(CRecord* column, CRecord* row, int k, int l) const;
    // Draws the grid over the drawing area's client rectangle.
    void DrawGrid(QPainter& dc);
    // Copies the count table as tab-separated text.
    void CopyGrid();
    void SetMode(int mode);
    void UpdateModeButtons();
    void OnRowSetChanged();
    void OnColumnSetChanged();
    // Redraws the grid now.
    void Redraw();

    // One cell of the grid as the current mode shows it.
    struct Cell {
        QString text;
        QColor fill;
    };
    // Cell (k, l) of the two records in the mode; the grid's counts are passed in.
    static Cell MakeCell(int mode, int count, int rowTotal, int columnTotal, int grandTotal, int k, int l,
                         int columnCorrect, int rowCorrect);

    int GetMode() const { return m_mode; }
    CChoiceSet* GetColumnSet() const { return m_columnSet; }
    CChoiceSet* GetRowSet() const { return m_rowSet; }
    const std::vector<CChoiceSet*>& GetOfferedSets() const { return m_sets; }
    // The selected questions' records, null when missing.
    CRecord* GetColumnRecord() const;
    CRecord* GetRowRecord() const;
    QWidget* GetGridArea() const { return GetDlgItem(IDC_GRID); }
    QPushButton* GetCopyButton() const { return m_copy; }

    // Fill colours.
    static const QColor kLightBlue;
    static const QColor kLightRed;
    static const QColor kLightGreen;
    static const QColor kGrey;
    static const QColor kDarkRed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillQuestions(int comboId, CChoiceSet* set);
    QComboBox* Combo(int id) const;

    CInteractive& m_session;
    QPushButton* m_copy = nullptr;
    std::vector<CChoiceSet*> m_sets; // not owned
    CRecordSet* m_preset = nullptr;
    int m_mode = ModeCounts;
    CChoiceSet* m_columnSet = nullptr;
    CChoiceSet* m_rowSet = nullptr;
    // Set while the dialog fills its lists: their selection changes are its own.
    bool m_filling = false;
};
