// The queue of activity uploads: one runs at a time on a worker thread of its own, reporting its
// progress to the main window's status bar by posting; the copies it sent are deleted at its end.

#include "app/ZephkoraApp.h"

#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "ui/MainFrame.h"

#include <QFile>
#include <QPointer>
#include <QThread>

namespace {
class PostingReporter : public UploadReporter {
public:
    explicit PostingReporter(CZephkoraApp* app) : m_app(app) {}
    void Log(const QString& text) override { m_app->WriteLog(text); }
    void Total(qint64 bytes) override { m_app->PostTransferTotal(int(bytes)); }
    void Progress(qint64 bytes) override { m_app->PostTransferProgress(int(bytes)); }
    void InternetError(const HttpResult& result) override {
        // What went wrong, in words: a code and "this web address cannot be opened" told the
        // teacher nothing when the service had answered at too great a length.
        const QString text = GetText(145) + QStringLiteral("\r\n\r\n") + DescribeWebFailure(result);
        QMetaObject::invokeMethod(
            m_app, [text] { AfxMessageBox(text, MB_ICONEXCLAMATION); }, Qt::QueuedConnection);
    }

private:
    CZephkoraApp* m_app;
};
} // namespace

void CZephkoraApp::QueueUpload(const UploadInfo& info) {
    m_uploadQueue.append(info);
}

void CZephkoraApp::StartPendingUploads() {
    if (m_uploadQueue.isEmpty() || m_uploadInProgress)
        return;
    m_uploadThread.reset(); // the last one has reported its end; its thread is finishing
    const UploadInfo info = m_uploadQueue.takeFirst();
    PostTransferStart(info.m_title);
    WriteLog("Start Upload " + info.m_title);
    UploadEnvironment environment;
    environment.base = m_webServiceBase;
    environment.language = GetLanguageCode();
    environment.install = m_installNumber;
    environment.release = m_releaseNumber;
    m_uploadCancel = false;
    m_uploadThread.reset(QThread::create([this, info, environment] {
        PostingReporter reporter(this);
        const int code = RunUpload(info, environment, m_uploadCancel, reporter);
        QFile::remove(info.m_file);
        if (!info.m_thumbnail.isEmpty())
            QFile::remove(info.m_thumbnail);
        if (code != 10)
            PostTransferEnd(code);
        else
            m_uploadInProgress = false;
    }));
    m_uploadThread->start(QThread::LowestPriority);
}

bool CZephkoraApp::CancelUploads(int waitMs) {
    m_uploadQueue.clear();
    if (!m_uploadThread)
        return true;
    m_uploadCancel = true;
    if (!m_uploadThread->wait(waitMs))
        return false;
    m_uploadThread.reset();
    m_uploadInProgress = false;
    return true;
}

namespace {
void Post(CZephkoraApp* app, const QString& text, int position, int total) {
    QMetaObject::invokeMethod(
        app,
        [app, text, position, total] {
            if (app->m_showTransferProgress)
                app->m_showTransferProgress(text, position, total);
            else if (CMainFrame* frame = app->GetMainFrame())
                frame->SetProgress(text, position, total);
        },
        Qt::QueuedConnection);
}
} // namespace

void CZephkoraApp::PostTransferStart(const QString& name) {
    m_uploadInProgress = true;
    m_transferName = name;
    m_transferTotal = 0;
    Post(this, GetText(343) + " [" + name + "]", 0, 0);
}

void CZephkoraApp::PostTransferTotal(int total) {
    m_transferTotal = total;
    PostTransferProgress(0);
}

void CZephkoraApp::PostTransferProgress(int position) {
    const int total = m_transferTotal;
    if (total < position)
        return;
    Post(this, GetText(343) + " [" + m_transferName + "]", position, total);
}

void CZephkoraApp::PostTransferEnd(int code) {
    m_uploadInProgress = false;
    if (code != 0)
        Post(this, GetText(145) + " (E" + IntToString(code) + ")", -1, 0);
    else
        Post(this, GetText(102) + " [" + m_transferName + "]", -1, 0);
}

void CZephkoraApp::ThreadJoiner::operator()(QThread* thread) const {
    // The holder's deleter: the thread ends its run before it goes.
    thread->wait();
    delete thread;
}
