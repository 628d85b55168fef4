/*
 * Runs one upload as a chain of web requests: a GET enquiry that announces the file's size, a
 * multipart POST of the file with its description in the query, and a POST of the thumbnail. The
 * file is sent only if the enquiry is accepted, and the thumbnail only if the file is; accepted
 * means status 200 and a body starting with "0". The result is 0 for success, 2 to 7 for checks
 * made locally, 8 for a failed request, 9 for a refusal and 10 for a cancel. The progress
 * callbacks poll the shared cancel flag, while the reporter receives log lines, the total and the
 * progress.
 */
#include "services/Upload.h"

#include "platform/Http.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/WebText.h"

#include <QFile>
#include <QUrl>

namespace {
constexpr int kUploadTimeoutMs = 30 * 60 * 1000;

// The callback holds a reference to the cancel flag, not a copy, so the flag must outlive every
// request made with these options.
HttpOptions Options(const std::atomic_bool& cancel, int timeoutMs) {
    HttpOptions options = WebPostOptions(timeoutMs);
    options.stallTimeoutMs = 60000;
    options.progress = [&cancel](qint64, qint64) { return !cancel.load(); };
    return options;
}

// Opens the file rather than just asking for its size, so an unreadable file gives -1 while an
// empty one gives a valid 0.
qint64 FileLength(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.size() : -1;
}
} // namespace

int RunUpload(const UploadInfo& info, const UploadEnvironment& env, const std::atomic_bool& cancel,
              UploadReporter& reporter) {
    const QString title = ShortenUploadTitle(info.m_title);
    const qint64 length = FileLength(info.m_file);
    if (length < 0) {
        reporter.Log(QStringLiteral("ZKF Upload Can't Open (2)"));
        return 2;
    }
    if (length > kMaxUploadFile) {
        reporter.Log(QStringLiteral("ZKF Upload Too Big"));
        return 3;
    }
    const QString enquirePage = env.base + QStringLiteral("file_enquire.php");
    if (!IsFetchableUrl(enquirePage)) {
        reporter.Log(QStringLiteral("Upload URL Fail"));
        return 4;
    }
    // The account goes only to the service's host, the password only over https.
    auto account = [&](WebQuery& query, const QString& page, bool user, bool password) {
        // A parameter that may not go to this page is left out altogether, not sent empty.
        if (user && MaySendUser(page, env.base))
            query.append({QStringLiteral("user"), info.m_user});
        if (password && MaySendPassword(page, env.base))
            query.append({QStringLiteral("pw"), info.m_password});
    };
    // The flag is tested first because a cancelled request also arrives here as not ok; it gives
    // 10 without a log line or an error report.
    auto failed = [&](const HttpResult& result) {
        if (cancel.load())
            return 10;
        reporter.Log(QStringLiteral("Internet Exception ") + result.error + QStringLiteral(" 0"));
        reporter.InternetError(result);
        return 8;
    };

    WebQuery enquiry;
    account(enquiry, enquirePage, true, true);
    enquiry.append({QStringLiteral("un"), QStringLiteral("UN") + info.m_activityId});
    enquiry.append({QStringLiteral("size"), QString::number(length)});
    HttpOptions getOptions = Options(cancel, 30000);
    getOptions.headers = WebTextOptions(30000).headers;
    getOptions.maxBytes = 1024 * 1024;
    const HttpResult asked = HttpGet(AppendQuery(enquirePage, enquiry), getOptions);
    if (!asked.ok)
        return failed(asked);
    if (asked.status != 200) {
        reporter.Log(QStringLiteral("Request Upload Fail"));
        return 9;
    }
    reporter.Log(QStringLiteral("Request Upload OK"));
    if (!asked.body.startsWith('0'))
        return 9; // declined: nothing more is sent

    // The file may have been removed or locked while the enquiry ran, so it is opened once more
    // before the long transfer.
    if (FileLength(info.m_file) < 0) {
        reporter.Log(QStringLiteral("ZKF Upload Can't Open (3)"));
        return 5;
    }
    const QString submitPage = env.base + QStringLiteral("file_submit.php");
    WebQuery submit{{QStringLiteral("loc"), env.language},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("words"), info.m_words},
                    {QStringLiteral("notes"), info.m_notes},
                    {QStringLiteral("wiz"), IntToString(info.m_wizardKind)}};
    account(submit, submitPage, true, true);
    submit.append({QStringLiteral("un"), QStringLiteral("UN") + info.m_activityId});
    submit.append({QStringLiteral("size"), QString::number(length)});
    submit.append({QStringLiteral("subject"), info.m_subject});
    submit.append({QStringLiteral("target"), info.m_target});
    submit.append({QStringLiteral("install"), env.install});
    submit.append({QStringLiteral("rid"), IntToString(env.release)});
    submit.append({QStringLiteral("md5"), info.m_md5});
    HttpPostBody body;
    body.contentType = MultipartContentType();
    body.head = MultipartHead(info.m_file);
    body.filePath = info.m_file;
    body.tail = MultipartTail();
    body.fileProgress = [&](qint64 sent) {
        reporter.Progress(sent);
        return !cancel.load();
    };
    // The total is given before the request starts, so the reporter knows the scale when the first
    // Progress call arrives.
    reporter.Total(length);
    const HttpResult sent =
        HttpPost(AppendQuery(submitPage, submit), body, Options(cancel, kUploadTimeoutMs));
    if (!sent.ok)
        return failed(sent);
    if (sent.status != 200) {
        reporter.Log(QStringLiteral("ZKF Upload Fail"));
        return 9;
    }
    reporter.Log(QStringLiteral("ZKF Upload OK"));
    if (!sent.body.startsWith('0'))
        return 9;

    // An empty thumbnail path is treated like a file that cannot be opened. Codes 6 and 7
    // therefore mean that the main file has already been accepted and only the picture was not
    // sent.
    const qint64 pictureLength = info.m_thumbnail.isEmpty() ? -1 : FileLength(info.m_thumbnail);
    if (pictureLength < 0) {
        reporter.Log(QStringLiteral("Image Upload Can't Open"));
        return 6;
    }
    if (pictureLength > kMaxUploadThumbnail) {
        reporter.Log(QStringLiteral("Image Upload Too Big"));
        return 7;
    }
    // The copy keeps the content type and the multipart tail; the path, head and callback are
    // replaced for the thumbnail.
    HttpPostBody picture = body;
    picture.filePath = info.m_thumbnail;
    picture.head = MultipartHead(info.m_thumbnail);
    // Without this replacement the copied callback would report the thumbnail's bytes as progress
    // of the main file.
    picture.fileProgress = [&](qint64) { return !cancel.load(); };
    const HttpResult image =
        HttpPost(AppendQuery(env.base + QStringLiteral("file_image.php"),
                             {{QStringLiteral("un"), QStringLiteral("UN") + info.m_activityId}}),
                 picture, Options(cancel, 60000));
    if (!image.ok)
        return failed(image);
    // A status other than 200 is only logged here: the main file is already in place, so the
    // result is still 0.
    reporter.Log(image.status == 200 ? QStringLiteral("Image Upload OK")
                                     : QStringLiteral("Image Upload Fail"));
    return 0;
}
