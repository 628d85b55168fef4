// The application's requests to the web service: the activity list of the welcome pane and the
// news offered at exit. No request ever holds up start-up, and the news waits only briefly.

#include "app/ZephkoraApp.h"

#include "platform/Codepage.h"
#include "platform/Http.h"
#include "platform/framework/MessageBox.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/WebText.h"
#include "ui/NewsDlg.h"

#include <QFile>
#include <QUrl>

namespace {
constexpr int kMaxWebWizLinks = 500;
constexpr int kWebWizTimeoutMs = 8000;

constexpr int kPostTimeoutMs = 120000;
constexpr int kMaxNewsSize = 4096;

HttpOptions ServiceOptions(int timeoutMs) {
    return WebTextOptions(timeoutMs);
}

// A GET of a complete address, waited for with the events going on.
HttpResult GetServicePage(const QString& address, int timeoutMs) {
    return CHttpTask::RunAndWait([&address](const HttpOptions& o) { return HttpGet(address, o); },
                                 ServiceOptions(timeoutMs));
}

QString DecodeReply(const QByteArray& body, bool decodeUtf8) {
    return decodeUtf8 ? DecodeUtf8(body) : FromWindows1252(body);
}

// Drops the last bytes of a reply cut at the cap where they begin a character the cut left
// unfinished, which would read as characters of their own. In place: the reply is not copied.
void DropCutCharacter(QByteArray& reply) {
    qsizetype lead = reply.size();
    while (lead > 0 && reply.size() - lead < 3 && (uchar(reply.at(lead - 1)) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const uchar first = uchar(reply.at(lead - 1));
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (reply.size() - (lead - 1) < length)
        reply.truncate(lead - 1);
}
} // namespace

bool CZephkoraApp::HttpGetText(const QString& page, QString& text, bool decodeUtf8, int timeoutMs) {
    QString address = page;
    // A complete address is used as it is, over https too (the service's base may be https).
    if (!page.startsWith(QLatin1String("http:")) && !page.startsWith(QLatin1String("https:"))) {
        if (m_webServiceBase.isEmpty())
            return false;
        address = m_webServiceBase + page;
    }
    const HttpResult result = GetServicePage(address, timeoutMs);
    if (!result.ok || result.status != 200 || result.body.isEmpty())
        return false;
    text = DecodeReply(result.body, decodeUtf8);
    return true;
}

bool CZephkoraApp::PostFileToWeb(const QString& page, const QString& localFile, const QString& pathValue,
                                 bool showReply) {
    if (m_webServiceBase.isEmpty()) {
        AfxMessageBox(kTextNoWebService, MB_ICONINFORMATION);
        return false;
    }
    qint64 size = 0;
    {
        QFile file(localFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        size = file.size();
    }
    const QString address =
        AppendQuery(m_webServiceBase + page,
                    {{QStringLiteral("path"), pathValue}, {QStringLiteral("size"), QString::number(size)}});
    HttpPostBody body;
    body.contentType = MultipartContentType();
    body.head = MultipartHead(localFile);
    body.filePath = localFile;
    body.tail = MultipartTail();
    const HttpResult result = CHttpTask::RunAndWait(
        [address, body](const HttpOptions& options) { return HttpPost(address, body, options); },
        WebPostOptions(kPostTimeoutMs));
    if (!result.ok) {
        WriteLog("Web post failed: " + result.error);
        // An answer too long to read is an answer all the same: the teacher is told, in words.
        if (result.tooBig)
            AfxMessageBox(GetText(145) + "\r\n\r\n" + DescribeWebFailure(result), MB_ICONEXCLAMATION);
        return false;
    }
    const QByteArray reply = result.status == 200 ? result.body.left(int(kMaxServiceAnswer)) : QByteArray();
    const bool accepted = reply.startsWith('0');
    // The service's own words are shown only when they are short printable text; binary noise or
    // a whole web page is named for what it is instead.
    const QByteArray said = reply.mid(1);
    const QString message = PrintableServiceText(said);
    if (!accepted) {
        QString text = GetText(145) + "\r\n\r\n";
        if (result.status != 200)
            text += DescribeWebFailure(result);
        else if (message.isEmpty() && !said.trimmed().isEmpty())
            text += GetText(kTextWebAnswerUnreadable);
        else
            text += '"' + message + '"';
        AfxMessageBox(text, MB_ICONEXCLAMATION);
    } else if (showReply && !message.isEmpty()) {
        AfxMessageBox('"' + message + '"', MB_ICONINFORMATION);
    }
    return accepted;
}

namespace {
QString WebWizAddress(const QString& base, const QString& language, const QString& folder) {
    WebQuery query{{QStringLiteral("loc"), language}};
    if (!folder.isEmpty())
        query.append({QStringLiteral("dir"), folder});
    return AppendQuery(base + QStringLiteral("commands/webwiz.php"), query);
}
} // namespace

void CZephkoraApp::FetchWebWizLinks(const QString& folder) {
    SetWebWizLinks({});
    if (m_webServiceBase.isEmpty())
        return;
    QString reply;
    if (HttpGetText(WebWizAddress(m_webServiceBase, GetLanguageCode(), folder), reply, true,
                    kWebWizTimeoutMs))
        SetWebWizLinks(ParseWebWizLinks(reply));
}

void CZephkoraApp::FetchWebWizLinksAsync(const QString& folder, std::function<void()> done) {
    SetWebWizLinks({});
    if (m_webServiceBase.isEmpty()) {
        if (done)
            done();
        return;
    }
    CHttpTask* task = CHttpTask::Get(WebWizAddress(m_webServiceBase, GetLanguageCode(), folder),
                                     ServiceOptions(kWebWizTimeoutMs), this);
    connect(task, &CHttpTask::finished, this, [this, done](const HttpResult& result) {
        SetWebWizLinks({});
        if (result.ok && result.status == 200)
            SetWebWizLinks(ParseWebWizLinks(QString::fromUtf8(result.body)));
        if (done)
            done();
    });
}

QList<CWebWizLink> CZephkoraApp::ParseWebWizLinks(const QString& reply) {
    static const QString itemOpen = QStringLiteral("<item>");
    static const QString itemClose = QStringLiteral("</item>");
    QList<CWebWizLink> links;
    qsizetype scan = 0;
    for (int pass = 0; pass < kMaxWebWizLinks; ++pass) {
        const qsizetype start = reply.indexOf(itemOpen, scan);
        if (start < 0)
            break;
        const qsizetype end = reply.indexOf(itemClose, start);
        if (end < 0)
            break;
        scan = end;

        CWebWizLink link;
        bool any = false;
        auto element = [&](const char* name, QString& value) {
            const QString open = QStringLiteral("<%1>").arg(QLatin1String(name));
            const QString close = QStringLiteral("</%1>").arg(QLatin1String(name));
            const qsizetype a = reply.indexOf(open, start);
            if (a < 0 || a >= end)
                return false;
            const qsizetype b = reply.indexOf(close, a);
            if (b < 0 || b >= end)
                return false;
            value = reply.mid(a + open.size(), b - a - open.size());
            any = true;
            return true;
        };
        element("folder", link.m_folder);
        element("title", link.m_title);
        element("url", link.m_url);
        element("dlg", link.m_dlg);
        QString size;
        if (element("size", size))
            link.m_size = StringToInt(size);
        if (any)
            links.append(link);
    }
    return links;
}

bool CZephkoraApp::ParseNewsReply(const QByteArray& reply, int& width, int& height, OutsidePage& page) {
    const qsizetype first = reply.indexOf('|');
    if (first < 0)
        return false;
    const qsizetype second = reply.indexOf('|', first + 1);
    if (second < 0)
        return false;
    // The service asks for the window's size; no window larger than 4096 x 4096 pixels is made.
    width = qMin(StringToInt(DecodeUtf8(reply.left(first))), kMaxNewsSize);
    height = qMin(StringToInt(DecodeUtf8(reply.mid(first + 1, second - first - 1))), kMaxNewsSize);
    page = OutsidePage{reply, second + 1};
    return width > 10 && height > 10;
}

void CZephkoraApp::ShowNews() {
    // The news goes without a service, and carries the e-mail only to the service's own host.
    if (m_webServiceBase.isEmpty())
        return;
    QString user;
    CRegistry(HKEY_CURRENT_USER).ReadEncodedString(kWebAccountRegistryKey, QStringLiteral("1"), user);
    user.replace('!', '.');

    const QString address = AppendQuery(m_webServiceBase + QStringLiteral("news.php"),
                                        {{QStringLiteral("rid"), IntToString(m_releaseNumber)},
                                         {QStringLiteral("userid"), user},
                                         {QStringLiteral("install"), m_installNumber},
                                         {QStringLiteral("loc"), GetLanguageCode()}});
    HttpResult result = GetServicePage(address, m_newsTimeoutMs);
    // A reply past the text cap is shown as far as the cap, with the note that the page goes on.
    if (result.status != 200 || !(result.ok || result.tooBig) || result.body.isEmpty())
        return;
    int width = 0;
    int height = 0;
    OutsidePage page;
    // The page goes from the reply to the reader as the reply holds it, read as UTF-8 as every
    // reply of the service is: no file is written for it and it is not copied, unless its bytes are
    // no well-formed UTF-8.
    if (result.tooBig)
        DropCutCharacter(result.body);
    if (!ParseNewsReply(WellFormedUtf8(result.body), width, height, page))
        return;
    page.goesOn = result.tooBig;
    if (m_showNewsWindow) {
        m_showNewsWindow(page, width, height);
    } else {
        CNewsDlg dialog;
        dialog.SetPage(page, width, height);
        dialog.DoModal();
    }
}
