/*
 * Shows the error report dialog and sends the zipped log with the user's comment to the web
 * service. ShowErrorReport hands over the log path and runs the dialog modally; OnInitDialog then
 * decides whether sending is possible at all. OnSubmitReport adds the comment, compresses the log
 * and posts it, in that order. It closes the dialog on success and otherwise steers the user to
 * the export button.
 */
#include "ui/ErrorDlg.h"

#include "document/Compress.h"
#include "platform/Clock.h"
#include "services/Log.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "ui/FrameApp.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kDefaultComment = QStringLiteral("Please edit to provide further detail on the problem.");

// The service line starts hidden and empty; OnInitDialog and OnSubmitReport give it a text and
// show it when sending is impossible or has failed.
DlgTemplate ErrorTemplate() {
    DlgTemplate t;
    t.cx = 260;
    t.cy = 170;
    t.caption = QStringLiteral("Error Detected");
    t.items = {
        DlgItem::Make(CErrorDlg::IDC_NOTE1, DlgItemKind::Static, 7, 7, 246, 10,
                      QStringLiteral("Zephkora did not exit correctly.")),
        DlgItem::Make(
            CErrorDlg::IDC_NOTE2, DlgItemKind::Static, 7, 20, 246, 20,
            QStringLiteral("Your comment below will be send along with an automatically generated error log "
                           "to our technical support team.")),
        DlgItem::Make(CErrorDlg::IDC_COMMENT, DlgItemKind::Edit, 7, 44, 246, 78, QString(),
                      DlgStyle::MultiLine | DlgStyle::VScroll),
        DlgItem::Make(CErrorDlg::IDC_SERVICE, DlgItemKind::Static, 7, 126, 246, 18, QString(),
                      DlgStyle::Hidden),
        DlgItem::Make(IDOK, DlgItemKind::DefPushButton, 7, 148, 78, 15, QStringLiteral("Submit Report")),
        DlgItem::Make(CErrorDlg::IDC_EXPORT, DlgItemKind::PushButton, 91, 148, 78, 15,
                      QStringLiteral("Export Log")),
        DlgItem::Make(IDCANCEL, DlgItemKind::PushButton, 175, 148, 78, 15, QStringLiteral("Continue")),
    };
    return t;
}
} // namespace

CErrorDlg::CErrorDlg(QWidget* parent) : CDialog(ErrorTemplate(), parent) {
    if (auto* button = GetDlgItem<QPushButton>(IDC_EXPORT))
        connect(button, &QPushButton::clicked, this, [] {
            CFrameApp::Instance().ExportLog(); // the dialog stays open
        });
}

bool CErrorDlg::OnInitDialog() {
    if (auto* comment = GetDlgItem<QPlainTextEdit>(IDC_COMMENT)) {
        comment->setPlainText(kDefaultComment);
        // With the whole text selected, the first key typed replaces the prompt. Left untouched,
        // the prompt itself goes into the report as the comment.
        comment->selectAll();
        comment->setFocus();
    }
    if (CFrameApp::Instance().GetWebServiceBase().isEmpty()) {
        // Nowhere to send it: the report can still be exported.
        SetDlgItemText(IDC_SERVICE, GetText(kTextNoWebService));
        GetDlgItem(IDC_SERVICE)->show();
        GetDlgItem(IDOK)->setEnabled(false);
    }
    return true;
}

// The time is the program clock's local time down to the minute, so 14:07 ends the name in "1407"
// and two reports within one minute share a name.
QString CErrorDlg::ReportName() {
    QString install;
    CRegistry(HKEY_LOCAL_MACHINE)
        .ReadString(QStringLiteral("Software\\Zephkora\\"), QStringLiteral("InstallNumber"), install);
    return install + '_' + Clock::Instance().LocalTime().toString(QStringLiteral("yy_MM_dd_HHmm"));
}

void CErrorDlg::OnSubmitReport() {
    QWidget* submit = GetDlgItem(IDOK);
    // OnOK also leads here, so the disabled state of the button is checked again before anything
    // is sent.
    if (!submit || !submit->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = ReportName();
    // The comment must be added before the log is compressed, or the archive would lack it. The
    // archive's name is the log's with ".zip" added, so "run.log" becomes "run.log.zip".
    AppendToLog(GetDlgItemText(IDC_COMMENT));
    const QString report = logPath + QStringLiteral(".zip");
    MyCompress().Compress(logPath, report);
    const bool sent =
        CFrameApp::Instance().PostFileToWeb(QStringLiteral("error_report.php"), report, name, false);
    // Override cursors stack, so this must match the one set above on success and failure alike.
    QApplication::restoreOverrideCursor();
    if (sent) {
        EndDialog(IDOK);
        return;
    }
    // No retry here; the teacher is told so, and the log (kept as it was) can still be saved and
    // sent another way.
    submit->setEnabled(false);
    SetDlgItemText(IDC_SERVICE, GetText(kTextReportNotSent));
    GetDlgItem(IDC_SERVICE)->show();
    if (auto* exportLog = GetDlgItem<QPushButton>(IDC_EXPORT)) {
        // The submit button is now disabled, so Enter is given to the export button instead.
        exportLog->setDefault(true);
        exportLog->setFocus();
    }
}

void ShowErrorReport(const QString& logPath) {
    CErrorDlg dialog;
    dialog.logPath = logPath;
    dialog.DoModal();
}
