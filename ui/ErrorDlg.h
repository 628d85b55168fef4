#pragma once
// The error report offered at start-up when the previous run did not end normally: the teacher may
// add a comment and send the zipped log to the web service, save a copy of the log, or go on.

#include "platform/framework/Dialog.h"

class CErrorDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDD = 268,
        IDC_COMMENT = 1088,
        IDC_EXPORT = 1056,
        IDC_NOTE1 = 1090,
        IDC_NOTE2 = 1091,
        IDC_SERVICE = 1092
    };

    explicit CErrorDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnSubmitReport();
    void OnOK() override { OnSubmitReport(); }

    // The report's name: the installation number (local machine), "_", the time as "%y_%m_%d_%H%M".
    static QString ReportName();

    // The log to report; set before the dialog is shown.
    QString logPath;
};

// What the dialog says when the report could not be sent.
constexpr int kTextReportNotSent = 1987;

// The start-up hook's dialog: shows the report for the log.
void ShowErrorReport(const QString& logPath);
