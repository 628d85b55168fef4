#pragma once
// The About box: the program's picture, its version and release, and the log export.

#include "platform/framework/Dialog.h"

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 100, IDC_PICTURE = 1064, IDC_PICTURE_ALT = 1063, IDC_EXPORT_LOG = 1113, IDC_VERSION = 1017 };

    explicit CAboutDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
};
