/*
 * Lays out the About box from a template and fills in what is known only at run time. The
 * constructor passes the template to CDialog and ties the export button to the application;
 * OnInitDialog then sets the picture, the button's state and the version text.
 */
#include "ui/AboutDlg.h"

#include "services/TextHelpers.h"
#include "ui/FrameApp.h"
#include "ui/SplashDlg.h"

#include <QLabel>
#include <QPixmap>

namespace {
// The box is named as the command that opens it.
constexpr int kTextAbout = 1409;
constexpr int kTextExportLog = 1887;
constexpr int kTextOk = 100;

DlgTemplate AboutTemplate() {
    DlgTemplate t;
    t.cx = 250;
    t.cy = 96;
    t.caption = GetText(kTextAbout);
    t.items = {
        DlgItem::Make(CAboutDlg::IDC_PICTURE, DlgItemKind::Static, 7, 7, 100, 75),
        DlgItem::Make(CAboutDlg::IDC_PICTURE_ALT, DlgItemKind::Static, 7, 7, 100, 75),
        DlgItem::Make(CAboutDlg::IDC_VERSION, DlgItemKind::Static, 116, 10, 127, 40),
        DlgItem::Make(CAboutDlg::IDC_EXPORT_LOG, DlgItemKind::PushButton, 116, 75, 60, 14,
                      GetText(kTextExportLog)),
        DlgItem::Make(IDOK, DlgItemKind::DefPushButton, 193, 75, 50, 14, GetText(kTextOk)),
    };
    return t;
}
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(AboutTemplate(), parent) {
    OnCommand(IDC_EXPORT_LOG, [] { CFrameApp::Instance().ExportLog(); });
}

bool CAboutDlg::OnInitDialog() {
    if (auto* picture = GetDlgItem<QLabel>(IDC_PICTURE)) {
        // Fitted inside the label without distortion, so one side may stay shorter than the label.
        picture->setPixmap(QPixmap::fromImage(CSplashDlg::Picture())
                               .scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture->show();
    }
    // Both picture controls occupy the same rectangle, so this one must be hidden.
    if (QWidget* other = GetDlgItem(IDC_PICTURE_ALT))
        other->hide();
    const CFrameApp& app = CFrameApp::Instance();
    // Checked once, while the dialog initialises; a log created later doesn't enable the button.
    if (QWidget* button = GetDlgItem(IDC_EXPORT_LOG))
        button->setEnabled(app.LogFileExists());
    // Without an application the dialog shows its own version line.
    if (CFrameApp::IsInstalled())
        SetDlgItemText(IDC_VERSION, app.GetVersionLabel());
    return true;
}
