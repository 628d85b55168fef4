/*
 * Shows web pages in a document and view pair around an embedded browser. The document holds the
 * requested address and handles the navigation commands; the view turns that address into a full
 * one, adds the query values and hands it to the browser. Navigations come back through
 * OnBeforeNavigate2, which diverts activity files to the application. The view must have its start
 * address before it navigates, because relative addresses are resolved against it.
 */
#include "ui/WebDoc.h"

#include "platform/Codepage.h"
#include "platform/Http.h"
#include "platform/Paths.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/WebText.h"
#include "ui/Explorer.h"
#include "ui/FrameApp.h"

#include <QFile>
#include <QVBoxLayout>

namespace {
QString ServiceBase() {
    return CFrameApp::Instance().GetWebServiceBase();
}

QString NoServicePage() {
    return QStringLiteral("<p>") + GetText(kTextNoWebService).toHtmlEscaped() + QStringLiteral("</p>");
}
} // namespace

// --- document ---

CWebDoc::CWebDoc() {
    OnCommand(ID_WEB_HOME, [this] { OnHome(); });
    OnCommand(ID_WEB_HOME_TOO, [this] { OnHome(); });
    OnCommand(ID_WEB_REFRESH, [this] { OnRefresh(); });
    OnCommand(ID_WEB_BACK, [this] { OnBack(); });
    OnCommand(ID_WEB_FORWARD, [this] { OnForward(); });
}

void CWebDoc::OnCloseDocument() {
    CFrameApp& app = CFrameApp::Instance();
    // Clears the application's pointer before the base class closes the document, and only if it
    // is this one, so another document's registration survives.
    if (app.GetWebDocument() == this)
        app.SetWebDocument(nullptr);
    CDocument::OnCloseDocument();
}

CWebView* CWebDoc::FirstView() const {
    return dynamic_cast<CWebView*>(GetFirstView());
}

void CWebDoc::Navigate(const QString& address) {
    // Kept even when there is no view yet: NavigateWithAccount reads it at the view's initial
    // update, and Home returns to it later.
    m_url = address;
    OnHome();
}

void CWebDoc::OnHome() {
    if (CWebView* view = FirstView())
        view->NavigateWithAccount();
}

void CWebDoc::OnRefresh() {
    // Reloads through the browser alone; unlike Home, it does not build the address and query
    // again.
    if (CWebView* view = FirstView())
        view->Browser()->Refresh();
}

void CWebDoc::OnBack() {
    if (CWebView* view = FirstView())
        view->Browser()->GoBack();
}

void CWebDoc::OnForward() {
    if (CWebView* view = FirstView())
        view->Browser()->GoForward();
}

void CWebDoc::OpenActivityLink(const QString& address) {
    // Called for each navigation, so ordinary pages must pass through here without a message.
    if (!address.endsWith(QLatin1String(".zkf")))
        return;
    if (IsFetchableUrl(address)) {
        CFrameApp::Instance().OpenActivityFromUrl(address);
        return;
    }
    AfxMessageBox(143, MB_ICONERROR);
}

// --- view ---

CWebView::CWebView(QWidget* parent) : CView(parent), m_browser(CExplorer1::Create(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser->Widget());
    // The two results are opposite: OnBeforeNavigate2 returns true to stop the browser, the
    // callback returns true to let it go on.
    m_browser->beforeNavigate = [this](const QString& url) { return !OnBeforeNavigate2(url); };
}

CWebView::~CWebView() = default;

QString CWebView::StartAddress() {
    QString start = GetText(164);
    if (!start.startsWith(QLatin1String("http"))) {
        const QString base = ServiceBase();
        // Without a service base a relative start text has nothing to stand on, so the start
        // address stays empty unless web.ini supplies one.
        start = base.isEmpty() ? QString() : base + start;
    }
    QFile file(GetAppFolder() + QStringLiteral("/web.ini"));
    // A web.ini of 1024 bytes or more is ignored, as is one whose text does not begin with http:
    // or https:.
    if (file.open(QIODevice::ReadOnly) && file.size() < 1024) {
        // Trimmed: an editor's final line break is no part of the address.
        const QString content = FromWindows1252(file.readAll()).trimmed();
        if (content.startsWith(QLatin1String("http:")) || content.startsWith(QLatin1String("https:")))
            start = content;
    }
    return start;
}

void CWebView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_startUrl = StartAddress();
    NavigateWithAccount();
}

void CWebView::NavigateWithAccount() {
    auto* document = dynamic_cast<CWebDoc*>(GetDocument());
    const QString address = document ? document->m_url : QString();
    // A full address replaces the start address; any other replaces only what follows its last
    // slash, so /a/start.php with list.php gives /a/list.php. The result is stored, and later
    // relative addresses build on it.
    if (!address.isEmpty()) {
        if (address.startsWith(QLatin1String("http")))
            m_startUrl = address;
        else if (!m_startUrl.isEmpty())
            m_startUrl = m_startUrl.left(m_startUrl.lastIndexOf('/') + 1) + address;
    }
    if (!IsFetchableUrl(m_startUrl)) {
        m_browser->ShowText(NoServicePage());
        return;
    }
    const CFrameApp& app = CFrameApp::Instance();
    const QString base = ServiceBase();
    QString email;
    QString password;
    // Both decisions use the final address, after the document's own has been merged in; the
    // account is not read unless the user may be sent.
    const bool sendUser = MaySendUser(m_startUrl, base);
    const bool sendPassword = MaySendPassword(m_startUrl, base);
    if (sendUser)
        LoadWebAccount(email, password);
    WebQuery query;
    if (sendUser)
        query.append({QStringLiteral("user"), email});
    query.append({QStringLiteral("install"), app.GetInstallNumber()});
    query.append({QStringLiteral("rid"), IntToString(app.GetReleaseNumber())});
    if (sendPassword)
        query.append({QStringLiteral("pw"), password});
    query.append({QStringLiteral("loc"), app.GetLanguageCode()});
    m_browser->Navigate(AppendQuery(m_startUrl, query));
}

bool CWebView::OnBeforeNavigate2(const QString& address) {
    // The document gets the first look, and a .zkf address it refuses with a message is still kept
    // from the browser.
    if (auto* document = dynamic_cast<CWebDoc*>(GetDocument()))
        document->OpenActivityLink(address);
    // Only an activity file's address (".zkf") is taken from the browser; one that merely ends in
    // the letters, as "other.php?format=zkf", is a page like any other.
    return address.endsWith(QLatin1String(".zkf"));
}
