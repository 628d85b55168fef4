#pragma once
// Downloads with the progress dialog, shared by the application (activities from the web) and the
// documents (pictures and resources dropped as addresses): CProgressCallback forwards each report
// of the transfer to the dialog and gives up on Cancel, Escape, or 5000 ms without growth.

#include <QString>
#include <cstdint>

class CProgressDlg;
class QWidget;

class CProgressCallback {
public:
    CProgressCallback();

    // One report of the transfer; false asks to abort (and sets m_aborted). total 0 means the
    // size is unknown and goes to the dialog as -1.
    bool OnProgress(qint64 progress, qint64 total, int status, const QString& statusText);

    CProgressDlg* m_pDialog = nullptr;
    uint32_t m_deadline;
    int m_aborted = 0;
    qint64 m_lastProgress = 0;
};

// Downloads an http or https address to the file with the progress dialog (window-modal over the
// parent). A reply larger than maxBytes stops the transfer. False when it failed, was cancelled or
// stalled; the file is then gone.
bool DownloadWithProgress(QWidget* parent, const QString& url, const QString& file, qint64 maxBytes,
                          QString* error = nullptr);
