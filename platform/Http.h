#pragma once
// HTTP requests and downloads over libcurl: synchronous calls for worker threads, each with a
// connection timeout, an overall timeout, a stall timeout and a progress callback that may abort,
// and CHttpTask, which runs one such call on a thread of its own and reports back through queued
// signals. Only http and https addresses are fetched, also across redirects.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

struct HttpOptions {
    int connectTimeoutMs = 5000;
    // The whole transfer; 0 for no limit.
    int timeoutMs = 0;
    // A transfer whose received byte count has not grown for this long is aborted; 0 for never.
    int stallTimeoutMs = 5000;
    QString userAgent = QStringLiteral("ZephkoraWeb");
    // Extra request header lines ("Name: value").
    QList<QByteArray> headers;
    // Called on the transferring thread with the bytes received and the total (-1 when the server
    // gives none); false aborts the transfer.
    std::function<bool(qint64 done, qint64 total)> progress;
    // A reply body longer than this stops the transfer as a failure (tooBig), its first maxBytes
    // bytes kept as the body of a GET or POST; 0 for no cap.
    qint64 maxBytes = 0;
};

// The body of a POST: head bytes, then a file's bytes streamed from disk, then tail bytes.
struct HttpPostBody {
    QString contentType; // the Content-Type header's value
    QByteArray head;
    QString filePath; // empty: no file part
    QByteArray tail;
    // Called on the transferring thread after each block of at most 4096 file bytes with the file
    // bytes sent so far; false aborts the transfer.
    std::function<bool(qint64 sent)> fileProgress;
};

struct HttpResult {
    bool ok = false;      // a complete reply arrived (any status)
    int status = 0;       // the HTTP status, 0 when none came
    QByteArray body;      // GET only; downloads write to their file
    bool aborted = false; // the progress callback or a Cancel stopped it
    bool timedOut = false;
    bool tooBig = false; // the reply went past maxBytes: body holds what came up to it
    QString error;       // why it failed, for the log
};

// GETs the address into memory.
HttpResult HttpGet(const QString& url, const HttpOptions& options = {});
// GETs the address into a file; anything but a complete reply with status 200 removes the file and
// reports failure (ok false).
HttpResult HttpDownloadToFile(const QString& url, const QString& path, const HttpOptions& options = {});
// POSTs the body and answers the reply (status and body, capped by maxBytes). The file is opened
// when the request starts; a file that cannot be read fails the request before anything is sent.
HttpResult HttpPost(const QString& url, const HttpPostBody& body, const HttpOptions& options = {});
// Tests only: https servers are checked against the certificates of this PEM file instead of the
// system's authorities (a loopback server's own certificate); empty restores the system's.
void SetHttpTrustedCertificatesForTests(const QString& pemFile);
// True for the schemes the program fetches (http, https).
bool IsFetchableUrl(const QString& url);

// One request on a worker thread. Signals arrive on the thread that made the task.
class CHttpTask : public QObject {
    Q_OBJECT
public:
    // A request whose task ends itself after finished() (or with its parent, before).
    static CHttpTask* Get(const QString& url, const HttpOptions& options, QObject* parent = nullptr);
    // Requests for a caller that keeps the task: it reads the result and lets the task go.
    static std::unique_ptr<CHttpTask> KeptGet(const QString& url, const HttpOptions& options);
    static std::unique_ptr<CHttpTask> KeptDownload(const QString& url, const QString& path,
                                                   const HttpOptions& options);
    // Runs one request on a worker thread while the caller's events keep running; the result.
    static HttpResult RunAndWait(std::function<HttpResult(const HttpOptions&)> work,
                                 const HttpOptions& options);
    ~CHttpTask() override;

    // Asks the transfer to stop at its next progress report; finished() still follows.
    void Cancel() { m_cancel->store(true); }
    bool IsFinished() const { return m_finished; }
    const HttpResult& Result() const { return m_result; }
    // Runs a local event loop until the task has finished (its signals keep arriving meanwhile).
    HttpResult Wait();

signals:
    void progress(qint64 done, qint64 total);
    void finished(const HttpResult& result);

private:
    // What the worker hands the task's thread: its progress and its result, under a lock of their
    // own, each followed by a queued call that takes them. Nothing of them travels in the queued
    // call itself: Qt's event queue orders it behind the worker's writes with a lock of its own,
    // which ThreadSanitizer does not see, and which it then reported as races.
    struct Handoff {
        std::mutex mutex;
        qint64 done = 0;
        qint64 total = 0;
        std::optional<HttpResult> result;
    };

    CHttpTask(bool endsItself, QObject* parent);
    void Start(std::function<HttpResult(const HttpOptions&)> work, HttpOptions options);
    Q_INVOKABLE void TakeProgress();
    Q_INVOKABLE void TakeResult();
    void OnDone(const HttpResult& result);

    std::shared_ptr<std::atomic_bool> m_cancel;
    std::shared_ptr<Handoff> m_handoff = std::make_shared<Handoff>();
    HttpResult m_result;
    bool m_finished = false;
    const bool m_endsItself;
    std::unique_ptr<QThread> m_thread;
};

Q_DECLARE_METATYPE(HttpResult)
