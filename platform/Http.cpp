/*
 * Runs HTTP GETs, POSTs and downloads through libcurl, either blocking or on a worker thread. The
 * blocking calls go through Perform, which sets up one transfer and keeps its state in a Transfer
 * on its own stack. The curl callbacks note there why they stopped a transfer, and Perform turns
 * that into the HttpResult. CHttpTask wraps such a call: the worker writes progress and result
 * into a locked hand-over object and posts a queued call, and the task's own thread then takes
 * them out and emits the signals. That thread therefore needs a running event loop, which Wait
 * supplies when the caller has none.
 */
#include "platform/Http.h"

#include "platform/HandOver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <mutex>

namespace {

std::mutex g_trustMutex;
QByteArray g_trustedCertificates; // a PEM file; empty: the system's authorities

// Returns a copy, so a transfer keeps the path it started with, and a later change reaches only
// the requests that follow.
QByteArray TrustedCertificates() {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    return g_trustedCertificates;
}

void GlobalInit() {
    // Several workers may make their first request at once, and libcurl's global setup must run
    // only once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one transfer. curl runs the callbacks inside curl_easy_perform on the calling
// thread, so it needs no lock. A callback can only tell curl to stop; aborted, stalled and tooBig
// keep the reason for Perform to read afterwards.
struct Transfer {
    const HttpOptions* options = nullptr;
    QByteArray* body = nullptr;
    QFile* file = nullptr;
    bool writeFailed = false;
    bool aborted = false;
    bool stalled = false;
    bool tooBig = false;
    qint64 received = 0;
    // Starts below zero so that the first progress report, even one of 0 bytes, counts as growth
    // and restarts the stall clock.
    qint64 lastDone = -1;
    QElapsedTimer sinceGrowth;
    // POST: the parts still to send.
    const HttpPostBody* post = nullptr;
    QFile* source = nullptr;
    qint64 headSent = 0;
    qint64 fileSent = 0;
    qint64 tailSent = 0;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->received += qint64(n);
    if (t->options->maxBytes > 0 && t->received > t->options->maxBytes) {
        // What fits is kept: a caller may show a long reply as far as the cap, and say so.
        const qint64 room = t->options->maxBytes - (t->received - qint64(n));
        // With a cap of 1000, 900 bytes already in and a block of 300, received is now 1200 and
        // room is 1000 - (1200 - 300) = 100, so 100 bytes are kept. A reply of exactly 1000 bytes
        // never gets here.
        if (t->body && room > 0)
            t->body->append(data, qsizetype(room));
        t->tooBig = true;
        return 0; // stops the transfer
    }
    if (t->body) {
        t->body->append(data, qsizetype(n));
        return n;
    }
    if (t->file && t->file->write(data, qint64(n)) == qint64(n))
        return n;
    t->writeFailed = true;
    return 0; // stops the transfer
}

// Feeds a POST body: the head, the file in blocks of at most 4096 bytes, the tail.
size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
    // Each call serves bytes from one part only and curl keeps asking until it gets 0. A head of
    // 100, a file of 10000 and a tail of 50 go out as 100, 4096, 4096, 1808 and 50 bytes, given
    // room for 4096 each time.
    auto* t = static_cast<Transfer*>(user);
    const qint64 room = qint64(size * count);
    const HttpPostBody& post = *t->post;
    if (t->headSent < post.head.size()) {
        const qint64 n = qMin(room, post.head.size() - t->headSent);
        memcpy(buffer, post.head.constData() + t->headSent, size_t(n));
        t->headSent += n;
        return size_t(n);
    }
    if (t->source && !t->source->atEnd()) {
        const qint64 n = t->source->read(buffer, qMin<qint64>(room, 4096));
        // A disk error ends the request without setting aborted, which stays reserved for a
        // callback that said no.
        if (n < 0)
            return CURL_READFUNC_ABORT;
        if (n > 0) {
            t->fileSent += n;
            if (post.fileProgress && !post.fileProgress(t->fileSent)) {
                t->aborted = true;
                return CURL_READFUNC_ABORT;
            }
            return size_t(n);
        }
    }
    if (t->tailSent < post.tail.size()) {
        const qint64 n = qMin(room, post.tail.size() - t->tailSent);
        memcpy(buffer, post.tail.constData() + t->tailSent, size_t(n));
        t->tailSent += n;
        return size_t(n);
    }
    return 0;
}

int OnProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t sent) {
    auto* t = static_cast<Transfer*>(user);
    // A CHttpTask's Cancel also arrives here, since Start wraps the progress callback in one that
    // returns false once the flag is set. curl gives 0 for an unknown total, which is passed on as
    // -1.
    if (t->options->progress && !t->options->progress(qint64(done), total > 0 ? qint64(total) : -1)) {
        t->aborted = true;
        return 1;
    }
    // Bytes moving either way count as progress: an upload receives nothing while it sends.
    if (qint64(done + sent) > t->lastDone) {
        t->lastDone = qint64(done + sent);
        // The clock runs whenever no bytes move, so a slow connection or a server slow to answer
        // can also end as a stall.
        t->sinceGrowth.restart();
    } else if (t->options->stallTimeoutMs > 0 && t->sinceGrowth.elapsed() > t->options->stallTimeoutMs) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

HttpResult Perform(const QString& url, const HttpOptions& options, QByteArray* body, QFile* file,
                   const HttpPostBody* post = nullptr) {
    HttpResult result;
    if (!IsFetchableUrl(url)) {
        result.error = QStringLiteral("not an http or https address");
        return result;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("no transfer handle");
        return result;
    }
    Transfer t;
    t.options = &options;
    t.body = body;
    t.file = file;
    t.sinceGrowth.start();
    QFile source;
    if (post && !post->filePath.isEmpty()) {
        source.setFileName(post->filePath);
        if (!source.open(QIODevice::ReadOnly)) {
            // The header list does not exist yet, so the handle is all there is to release on this
            // path.
            curl_easy_cleanup(curl);
            result.error = QStringLiteral("cannot read ") + post->filePath;
            return result;
        }
        t.source = &source;
    }
    t.post = post;

    const QByteArray address = QUrl(url).toEncoded();
    const QByteArray agent = options.userAgent.toUtf8();
    curl_slist* headers = nullptr;
    for (const QByteArray& line : options.headers)
        headers = curl_slist_append(headers, line.constData());
    if (post) {
        const QByteArray type = "Content-Type: " + post->contentType.toLatin1();
        // curl_slist_append copies the line, so the local string may go out of scope before the
        // transfer runs.
        headers = curl_slist_append(headers, type.constData());
        headers = curl_slist_append(headers, "Expect:"); // the body follows at once
    }

    const QByteArray trusted = TrustedCertificates();

    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    if (!trusted.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Transfers run on several threads, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // A 0 means different things in these two: for the connection libcurl falls back to its own
    // default limit, for the whole transfer there is no limit.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // curl leaves the progress function uncalled unless this is 0, and cancelling and stall
    // detection both depend on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (post) {
        // The length announced to the server, which OnRead has to match: 100 + 10000 + 50 gives
        // 10150. The file should not change size while it is being sent.
        const qint64 length = post->head.size() + (t.source ? t.source->size() : 0) + post->tail.size();
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(length));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &t);
        // A redirect must not resend the body elsewhere.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    }

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = int(status);
    // Any complete reply is ok here, a 404 or a POST's unfollowed redirect included; callers that
    // care must look at status.
    result.ok = code == CURLE_OK;
    result.aborted = t.aborted;
    result.timedOut = t.stalled || code == CURLE_OPERATION_TIMEDOUT;
    result.tooBig = t.tooBig;
    // Our own reasons come first, because curl's code would only say that a callback stopped the
    // transfer or that a write failed.
    if (!result.ok)
        result.error = t.stalled  ? QStringLiteral("no progress")
                       : t.tooBig ? QStringLiteral("reply too big")
                                  : QString::fromUtf8(curl_easy_strerror(code));
    // curl uses the header list in place rather than copying it, so it can be freed only once the
    // transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace

void SetHttpTrustedCertificatesForTests(const QString& pemFile) {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    g_trustedCertificates = QFile::encodeName(pemFile);
}

bool IsFetchableUrl(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    // The host test turns away addresses that have the right scheme but name no server. Redirect
    // targets don't pass through here; the redirect protocol option in Perform limits those.
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

HttpResult HttpGet(const QString& url, const HttpOptions& options) {
    QByteArray body;
    HttpResult result = Perform(url, options, &body, nullptr);
    // The body is handed over on failure too, so it may hold only part of a reply; check ok first.
    result.body = body;
    return result;
}

HttpResult HttpPost(const QString& url, const HttpPostBody& body, const HttpOptions& options) {
    QByteArray reply;
    HttpResult result = Perform(url, options, &reply, nullptr, &body);
    result.body = reply;
    return result;
}

HttpResult HttpDownloadToFile(const QString& url, const QString& path, const HttpOptions& options) {
    // NewOnly refuses an existing file, so the old one has to go first. Its content is lost even
    // if the download then fails.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        HttpResult result;
        result.error = QStringLiteral("cannot create ") + path;
        return result;
    }
    HttpResult result = Perform(url, options, nullptr, &file);
    file.close();
    if (result.ok && result.status != 200) {
        result.ok = false;
        result.error = QStringLiteral("status %1").arg(result.status);
    }
    if (!result.ok)
        QFile::remove(path);
    return result;
}

CHttpTask::CHttpTask(bool endsItself, QObject* parent)
    : QObject(parent), m_cancel(std::make_shared<std::atomic_bool>(false)), m_endsItself(endsItself) {
    static const int registered = qRegisterMetaType<HttpResult>();
    Q_UNUSED(registered);
}

// Blocks until the worker has ended, which after the cancel is usually at its next progress
// report. The wait also keeps this object alive while the worker may still post calls to it.
CHttpTask::~CHttpTask() {
    if (m_thread) {
        // The worker holds only shared state; let it finish on its own.
        m_cancel->store(true);
        m_thread->wait();
    }
}

CHttpTask* CHttpTask::Get(const QString& url, const HttpOptions& options, QObject* parent) {
    auto* task = new CHttpTask(true, parent);
    task->Start([url](const HttpOptions& o) { return HttpGet(url, o); }, options);
    return task;
}

std::unique_ptr<CHttpTask> CHttpTask::KeptGet(const QString& url, const HttpOptions& options) {
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<CHttpTask> task(new CHttpTask(false, nullptr));
    task->Start([url](const HttpOptions& o) { return HttpGet(url, o); }, options);
    return task;
}

std::unique_ptr<CHttpTask> CHttpTask::KeptDownload(const QString& url, const QString& path,
                                                   const HttpOptions& options) {
    std::unique_ptr<CHttpTask> task(new CHttpTask(false, nullptr));
    task->Start([url, path](const HttpOptions& o) { return HttpDownloadToFile(url, path, o); }, options);
    return task;
}

HttpResult CHttpTask::RunAndWait(std::function<HttpResult(const HttpOptions&)> work,
                                 const HttpOptions& options) {
    // The caller's other events are handled during the wait, so its slots may run before this
    // returns.
    const std::unique_ptr<CHttpTask> task(new CHttpTask(false, nullptr));
    task->Start(std::move(work), options);
    return task->Wait();
}

// Call once per task: a second call would replace m_thread while its thread may still be running,
// which Qt treats as fatal.
void CHttpTask::Start(std::function<HttpResult(const HttpOptions&)> work, HttpOptions options) {
    QPointer<CHttpTask> self(this);
    std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    std::shared_ptr<Handoff> handoff = m_handoff;
    auto userProgress = options.progress;
    options.progress = [self, cancel, handoff, userProgress](qint64 done, qint64 total) {
        if (cancel->load())
            return false;
        if (userProgress && !userProgress(done, total))
            return false;
        {
            const std::lock_guard lock(handoff->mutex);
            // Only the newest numbers are kept. If 10, 20 and 30 are reported before the task's
            // thread gets to run, its three queued calls each emit 30.
            handoff->done = done;
            handoff->total = total;
        }
        {
            // The queued call is Qt's books from here (platform/HandOver.h).
            const QtBooksUnseen books;
            QMetaObject::invokeMethod(self.data(), "TakeProgress", Qt::QueuedConnection);
        }
        return true;
    };
    m_thread.reset(QThread::create([self, work, options, handoff] {
        HttpResult result = work(options);
        {
            const std::lock_guard lock(handoff->mutex);
            handoff->result = std::move(result);
        }
        const QtBooksUnseen books;
        QMetaObject::invokeMethod(self.data(), "TakeResult", Qt::QueuedConnection);
    }));
    m_thread->start();
}

void CHttpTask::TakeProgress() {
    qint64 done = 0;
    qint64 total = 0;
    {
        const std::lock_guard lock(m_handoff->mutex);
        done = m_handoff->done;
        total = m_handoff->total;
    }
    emit progress(done, total);
}

void CHttpTask::TakeResult() {
    std::optional<HttpResult> result;
    {
        const std::lock_guard lock(m_handoff->mutex);
        // The swap leaves the slot empty, so a result is delivered at most once.
        result.swap(m_handoff->result);
    }
    if (result && !m_finished)
        OnDone(*result);
}

void CHttpTask::OnDone(const HttpResult& result) {
    m_result = result;
    // A Cancel that came too late to stop the transfer still marks the result aborted, even where
    // ok is true.
    if (m_cancel->load())
        m_result.aborted = true;
    m_finished = true;
    if (m_thread) {
        // The worker posts its result as its last act, so this wait is short; a QThread must not
        // be destroyed while it runs.
        m_thread->wait();
        m_thread.reset();
    }
    emit finished(m_result);
    // Members are still read after the signal, so a slot on finished() must not delete the task
    // directly.
    if (m_endsItself)
        deleteLater();
}

// Call it on the task's own thread: TakeResult is queued there, and the local loop is what lets it
// run.
HttpResult CHttpTask::Wait() {
    if (!m_finished) {
        QEventLoop loop;
        connect(this, &CHttpTask::finished, &loop, &QEventLoop::quit);
        if (!m_finished)
            loop.exec();
    }
    return m_result;
}
