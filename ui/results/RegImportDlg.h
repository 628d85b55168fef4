#pragma once
// The pupil-list import: the text shown as a grid of columns, with a choice of the columns that
// hold forenames, surnames and codes and whether the first line is a header; OK fills the class's
// vacant pupils and tells the teacher how many were filled and which lines were not taken.

#include "platform/framework/Dialog.h"
#include "results/Class.h"

#include <QString>

class QComboBox;
class QTableWidget;

class CRegImportDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 390,
        IDC_GRID = 1422,
        IDC_HEADER_ROW = 1069,
        IDC_FORENAME = 1066,
        IDC_SURNAME = 1067,
        IDC_CODE = 1068,
        IDC_FORENAME_LABEL = 1506,
        IDC_SURNAME_LABEL = 1505,
        IDC_CODE_LABEL = 1507,
    };
    // At most this many lines that were not taken are named one by one in the closing message.
    static constexpr int kListedSkippedLines = 20;

    // The names go into the class list given (none: nothing is taken).
    CRegImportDlg(const QString& text, CClass* pupils, QWidget* parent = nullptr);
    ~CRegImportDlg() override;

    const QString& GetText() const { return m_text; }

    bool OnInitDialog() override;
    // Shows the text in the grid and offers its columns; with guess, the columns are chosen from
    // the number of columns and from a header line naming them.
    void Refresh(bool guess);
    // The header-row box: the first line becomes or stops being the column titles.
    void OnHeaderRow();
    // Fills the class list; ends with OK when the text had a usable first line.
    void OnOK() override;

    // What OK's import did (the lines filled and those not taken); empty before OK. The dialog
    // has told the teacher already: callers show no message of their own.
    const CClass::ImportReport& GetReport() const { return m_report; }

    bool IsHeaderRow() const { return m_headerRow; }
    QTableWidget* GetGrid() const { return m_grid; }
    // The list of a column choice (forename, surname or code).
    QComboBox* GetColumnList(int id) const;
    // The column a list chooses: -1 for none, -2 when the list has no selection.
    int GetChosenColumn(int id) const;

    // The text from its first line that holds more than blanks: empty lines ahead of the list
    // would otherwise leave it without a first line.
    static QString SkipLeadingBlankLines(const QString& text);

private:
    QString m_text;
    CClass* const m_pupils;
    bool m_headerRow = false;
    CClass::ImportReport m_report;
    QTableWidget* m_grid = nullptr;
};
