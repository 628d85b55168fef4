/*
 * Downloads an address to a file while a modal progress dialog is shown, and blocks the caller
 * until the transfer ends. Reports from the task go through CProgressCallback, which updates the
 * dialog and answers whether to go on. Cancelling the dialog, a refused report and the watchdog
 * all stop the transfer through the task's Cancel, after which Wait returns and the common
 * clean-up runs.
 */
#include "ui/Download.h"

#include "platform/Clock.h"
#include "platform/Http.h"
#include "ui/ProgressDlg.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

namespace {
constexpr uint32_t kStallMs = 5000;
}

// The stall clock starts at construction, so time spent before the first byte counts as well.
CProgressCallback::CProgressCallback() : m_deadline(GetTickCount() + kStallMs) {}

bool CProgressCallback::OnProgress(qint64 progress, qint64 total, int status, const QString& statusText) {
    if (m_pDialog && m_pDialog->IsCancelled()) {
        m_aborted = 1;
        return false;
    }
    if (m_pDialog)
        m_pDialog->OnProgress(status, statusText, progress, total == 0 ? -1 : total);
    const uint32_t now = GetTickCount();
    // The signed difference stays right when the 32-bit tick count wraps: now = 0x10 against a
    // deadline of 0xFFFFFFF0 gives 32, which is past it.
    if (int32_t(now - m_deadline) > 0) {
        m_aborted = 1;
        return false;
    }
    // Only growth moves the deadline; a repeated byte count leaves it running. The test above
    // comes first, so growth reported after the deadline still aborts.
    if (progress > m_lastProgress)
        m_deadline = now + kStallMs;
    m_lastProgress = progress;
    return true;
}

bool DownloadWithProgress(QWidget* parent, const QString& url, const QString& file, qint64 maxBytes,
                          QString* error) {
    if (!IsFetchableUrl(url)) {
        if (error)
            *error = QStringLiteral("not an http or https address");
        return false;
    }
    CProgressDlg dialog(parent);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.Create();
    CProgressCallback callback;
    callback.m_pDialog = &dialog;

    HttpOptions options;
    options.maxBytes = maxBytes;
    options.stallTimeoutMs = 0; // the callback judges stalls by the program's clock
    options.connectTimeoutMs = 10000;
    std::unique_ptr<CHttpTask> task = CHttpTask::KeptDownload(url, file, options);
    const QString host = QUrl(url).host();
    callback.OnProgress(0, 0, CProgressDlg::FindingResource, host);
    callback.OnProgress(0, 0, CProgressDlg::Connecting, host);
    callback.OnProgress(0, 0, CProgressDlg::SendingRequest, QString());
    bool begun = false;
    QObject::connect(task.get(), &CHttpTask::progress, &dialog, [&](qint64 done, qint64 total) {
        // Reports can still arrive after an abort and must not reach the dialog again.
        if (callback.m_aborted)
            return;
        bool go = true;
        // The first report with data or a known size announces the start once, then also counts as
        // ordinary progress.
        if (!begun && (done > 0 || total > 0)) {
            begun = true;
            go = callback.OnProgress(done, qMax<qint64>(total, 0), CProgressDlg::BeginDownload, url);
        }
        if (go)
            go = callback.OnProgress(done, qMax<qint64>(total, 0), CProgressDlg::Downloading, QString());
        if (!go)
            task->Cancel();
    });
    // The transfer reports at least once a second, also while nothing arrives; a watchdog covers a
    // transfer that stops reporting at all.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&] {
        if (!callback.m_aborted && int32_t(GetTickCount() - callback.m_deadline) > 0) {
            callback.m_aborted = 1;
            task->Cancel();
        }
    });
    watchdog.start(1000);
    QObject::connect(&dialog, &CProgressDlg::cancelled, task.get(), &CHttpTask::Cancel);
    const HttpResult result = task->Wait();
    watchdog.stop();
    // Reports still queued from the transfer go with it, before the dialog closes.
    task.reset();
    if (result.ok && !callback.m_aborted)
        dialog.OnProgress(CProgressDlg::EndDownload, QString(), 0, 0);
    // A stall sets m_aborted without the dialog being cancelled, so both are needed to tell a
    // stopped transfer from a failed one.
    const bool cancelled = dialog.IsCancelled() || callback.m_aborted;
    dialog.DestroyWindow();
    const bool ok = result.ok && !result.aborted && !cancelled;
    if (!ok) {
        // A failed transfer may leave part of the file behind, which a caller could take for a
        // whole one.
        QFile::remove(file);
        if (error)
            *error = cancelled ? QStringLiteral("cancelled or stalled") : result.error;
    }
    return ok;
}
