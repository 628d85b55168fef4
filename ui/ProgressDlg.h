#pragma once
// The small window that shows a download's progress; Escape or Cancel stops the download.

#include "platform/framework/Dialog.h"

class CProgressDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 183, IDC_STATUS = 1016, IDC_PROGRESS = 1006 };
    // Status codes of a download report.
    enum Status {
        FindingResource = 1,
        Connecting = 2,
        BeginDownload = 4,
        Downloading = 5,
        EndDownload = 6,
        SendingRequest = 11
    };

    explicit CProgressDlg(QWidget* parent = nullptr);

    // Shows the window modeless, centred over its parent.
    void Create();
    void DestroyWindow();
    // One report; total -1 when the server gives no size.
    void OnProgress(int status, const QString& statusText, qint64 progress, qint64 total);
    bool IsCancelled() const { return m_cancelled != 0; }

    void OnOK() override {}
    void OnCancel() override;

signals:
    void cancelled();

private:
    int m_cancelled = 0;
    int m_textSet = 0;
};
