// What the web service receives from the program's searches, the web window and the welcome pane,
// and what the teacher sees when its answers are not what they should be: each request read by a
// local server on the loopback interface.

#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "platform/Http.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/FakeKeyring.h"
#include "support/RecordingHttpServer.h"
#include "support/TestDocHosts.h"
#include "ui/BankPanes.h"
#include "ui/Explorer.h"
#include "ui/MainFrame.h"
#include "ui/Ribbon.h"
#include "ui/SidePanes.h"
#include "ui/WebDoc.h"
#include "ui/WelcomePane.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>
#include <QTextBrowser>
#include <QUrlQuery>

namespace {
// Path() leaves the query out, so requests for one page match whatever their parameters. They are
// copied in order of arrival: [0] is the first, last() the newest, and a larger size than before
// means a new request.
QList<RecordingHttpServer::Request> RequestsFor(const RecordingHttpServer& server, const QString& path) {
    QList<RecordingHttpServer::Request> found;
    for (const auto& request : server.requests)
        if (request.Path() == path)
            found << request;
    return found;
}

// Gives null when there is no web document or its first view is of another type. WaitForPage()
// takes that null and returns false, so asserting on it also guards later uses of the view.
CWebView* WebView(CZephkoraApp& app) {
    auto* document = dynamic_cast<CWebDoc*>(app.GetWebDocument());
    return document ? dynamic_cast<CWebView*>(document->GetFirstView()) : nullptr;
}

// Returns at once when no load is under way, so the load has to be started before this call.
bool WaitForPage(CWebView* view) {
    return view && PumpUntil([view] { return !view->Browser()->IsLoading(); });
}

// Makes the bytes of a real activity by saving a document and reading the file back. The inner
// block destroys the document and its hosts before the read. The file name is fixed, so each call
// needs its bytes taken before the next one in the same folder.
QByteArray ActivityTitled(const QString& folder, const QString& title) {
    const QString path = folder + "/made.zkf";
    {
        TestDocHosts hosts;
        CZephkoraDoc doc(hosts);
        doc.m_strTitle = title;
        // EXPECT and not ASSERT, because ASSERT macros return without a value and this function
        // returns one.
        EXPECT_TRUE(doc.DoSave(path, false));
    }
    return ReadFileBytes(path);
}

// A server that sends every request on to another address.
class RedirectServer : public QTcpServer {
public:
    explicit RedirectServer(const QString& target) : m_target(target.toLatin1()) {
        // Port 0 lets the system pick a free port, so Base() has a usable address only after this
        // call.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // The loop empties the queue, so connections that came in together are all wired up.
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().isEmpty()) {
                        socket->write("HTTP/1.1 302 Found\r\nLocation: " + m_target +
                                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        // disconnectFromHost() still sends what has been written before it closes,
                        // so the redirect is not cut off.
                        socket->disconnectFromHost();
                    }
                });
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

private:
    QByteArray m_target;
};

// An https server on the loopback interface with the fixtures' own certificate: it keeps the target
// (path and query) of each request and answers each with a short page.
class TlsRecordingServer : public QTcpServer {
public:
    // If either file cannot be opened, certificate and key both stay null and IsReady() is false,
    // though the server listens all the same. A test should check IsReady() first, or the failure
    // would look like a missing request.
    TlsRecordingServer() {
        QFile certificate(FixturePath("tls/loopback.crt"));
        QFile key(FixturePath("tls/loopback.key"));
        if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            m_certificate = QSslCertificate(certificate.readAll());
            m_key = QSslKey(key.readAll(), QSsl::Rsa);
        }
        listen(QHostAddress::LocalHost, 0);
    }
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(serverPort()); }
    bool IsReady() const { return !m_certificate.isNull() && !m_key.isNull() && QSslSocket::supportsSsl(); }
    // Gives the query of the first recorded target with this path, including any further "?" in
    // it. An empty result means either no such request yet or one without a query, so it can be
    // polled only for requests that carry one.
    QString QueryOf(const QString& path) const {
        for (const QString& target : targets)
            if (target.section('?', 0, 0) == path)
                return target.section('?', 1);
        return QString();
    }
    QStringList targets;

protected:
    // Taking the raw handle here lets the connection start as a QSslSocket. The socket is a child
    // of the server, and on failure it is deleted at once.
    void incomingConnection(qintptr handle) override {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // Certificate and key must be set before startServerEncryption(), since the handshake uses
        // them.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            // A request may arrive in several pieces, so each socket has its own buffer, and
            // nothing is answered until the blank line that ends the head is there.
            QByteArray& buffer = m_buffers[socket];
            buffer += socket->readAll();
            if (!buffer.contains("\r\n\r\n"))
                return;
            // "GET /a?b=c HTTP/1.1" split at spaces has the target at index 1. value(1) gives an
            // empty string for a line without spaces, where an index would be out of range.
            targets << QString::fromLatin1(buffer.left(buffer.indexOf("\r\n")).split(' ').value(1));
            buffer.clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            socket->disconnectFromHost();
        });
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QSslSocket*, QByteArray> m_buffers;
};

// Starts the whole application against a local server with a saved web account. Replies needed
// during start-up must be set on the server before StartWith(), which writes the base address and
// then initialises the application.
class WebRequests : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The password holds characters with a meaning in a query: plus, space, percent, "&" and
        // "=". Its "%41" would come back as "A" if it were sent without escaping the percent sign.
        SaveWebAccount("a.b@c.d", "p+w %41&=x");
    }
    // The address is written to the registry before InitInstance(), so that the application starts
    // with it. A failing ASSERT leaves only this helper; the test body goes on.
    void StartWith(const QString& base) {
        CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", base);
        ASSERT_TRUE(app.InitInstance());
        app.LoadLanguage();
    }
    // The frame is missing when start-up failed, hence the check. The window closes before
    // ExitInstance(), and the base fixture cleans up last.
    void TearDown() override {
        if (app.GetMainFrame())
            app.GetMainFrame()->close();
        app.ExitInstance();
        AppTest::TearDown();
    }
    // Lists the files left in the temporary folder under the download name pattern; an empty list
    // means a download was tidied away.
    QStringList Downloads() const {
        return QDir(app.GetTempFolder()).entryList({"~zkdownload*"}, QDir::Files);
    }

    // Members are built in this order and destroyed in reverse, so the sandbox exists before the
    // application and outlives it.
    TestSandbox sandbox;
    FakeKeyring keyring;
    RecordingHttpServer server;
    CZephkoraApp app;
};
} // namespace

TEST_F(WebRequests, SearchesAndTheActivityBankSendEachValueEncodedOnce) {
    StartWith(server.Base());
    // The activity bank signs in with the e-mail (an http service gets no password) when it first
    // opens, not while it waits at the edge.
    CMainFrame* frame = app.GetMainFrame();
    // Gives a request sent too early the chance to go out before the next line checks that there
    // is none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(RequestsFor(server, "/commands/search3.php").isEmpty());
    QTest::mouseClick(frame->GetAutoHideStrip()->TabOf(frame->GetActivityBank()), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return !RequestsFor(server, "/commands/search3.php").isEmpty(); }));
    EXPECT_EQ(RequestsFor(server, "/commands/search3.php")[0].Query(),
              "q=&user=a.b%40c.d&install=" + app.m_installNumber + "&rid=99&loc=" + app.GetLanguageCode());

    // One round of escaping turns "%" into %25, so a typed "%41" is sent as %2541; a second round
    // would give %252541. The text bank comes twice, and its second search runs in the pane that
    // is already open.
    const struct {
        CSearchBar* bank;
        const char* typed;
        const char* page;
        const char* query;
    } cases[] = {
        {frame->GetImageBank(), "cat dog", "/commands/images.php", "q=cat%20dog"},
        {frame->GetTextBank(), "a+b & c=d %41#", "/commands/textbank.php",
         "q=a%2Bb%20%26%20c%3Dd%20%2541%23"},
        {frame->GetTextBank(), "\xC3\xA9t\xC3\xA9", "/commands/textbank.php", "q=%C3%A9t%C3%A9"},
    };
    for (const auto& c : cases) {
        // The pane opens from its tab (its start page loads then), and the teacher searches in it.
        if (!c.bank->isVisible()) {
            QTest::mouseClick(frame->GetAutoHideStrip()->TabOf(c.bank), Qt::LeftButton);
            ASSERT_TRUE(PumpUntil([&] { return !RequestsFor(server, c.page).isEmpty(); })) << c.page;
        }
        ASSERT_TRUE(c.bank->isVisible());
        // Counted after the start page has been requested, so that only the search itself can
        // raise the number.
        const int before = int(RequestsFor(server, c.page).size());
        c.bank->SearchBox()->clear();
        const QString typed = QString::fromUtf8(c.typed);
        // The Latin-1 bytes equal the UTF-8 bytes only for pure ASCII. An e with acute accent is
        // E9 in one and C3 A9 in the other, so that case goes through insert().
        if (typed.toLatin1() == c.typed)
            QTest::keyClicks(c.bank->SearchBox(), typed);
        else
            c.bank->SearchBox()->insert(typed); // the test keyboard types ASCII only
        QTest::keyClick(c.bank->SearchBox(), Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return RequestsFor(server, c.page).size() > before; })) << c.typed;
        EXPECT_EQ(RequestsFor(server, c.page).last().Query(), QString::fromLatin1(c.query) +
                                                                  "&install=" + app.m_installNumber +
                                                                  "&rid=99&loc=" + app.GetLanguageCode())
            << c.typed;
    }
}

TEST_F(WebRequests, OverHttpsTheActivityBankSignsInWithThePasswordAsTyped) {
    TlsRecordingServer tls;
    ASSERT_TRUE(tls.IsReady());
    // Set before the application starts, so that its first https request already accepts the
    // fixture certificate.
    SetHttpTrustedCertificatesForTests(FixturePath("tls/loopback.crt"));
    StartWith(tls.Base());
    CMainFrame* frame = app.GetMainFrame();
    QTest::mouseClick(frame->GetAutoHideStrip()->TabOf(frame->GetActivityBank()), Qt::LeftButton);
    // The result is kept and asserted only after the certificate setting is reset, because a
    // failing ASSERT leaves the test and would carry the setting into later ones.
    const bool signedIn = PumpUntil([&] { return !tls.QueryOf("/commands/search3.php").isEmpty(); });
    SetHttpTrustedCertificatesForTests(QString());
    ASSERT_TRUE(signedIn);
    const QString query = tls.QueryOf("/commands/search3.php");
    EXPECT_EQ(query, "q=&user=a.b%40c.d&install=" + app.m_installNumber +
                         "&rid=99&pw=p%2Bw%20%2541%26%3Dx&loc=" + app.GetLanguageCode());
    // What the service reads back: the e-mail and the password exactly as the teacher typed them.
    const QUrlQuery read(query);
    // FullyDecoded undoes one level of escaping, %25 included: %2541 becomes "%41" and not "A".
    EXPECT_EQ(read.queryItemValue("user", QUrl::FullyDecoded), "a.b@c.d");
    EXPECT_EQ(read.queryItemValue("pw", QUrl::FullyDecoded), "p+w %41&=x");
}

TEST(WebRequestAddresses, ThePasswordGoesOverHttpsEncodedOnce) {
    // The activity bank's address over https, as the pane sends it (no second escaping there).
    EXPECT_EQ(ActivitySearchAddress("https://s.example/", "cat dog", "a.b@c.d", "p+w %41&=x", "7", 99, "eng"),
              "https://s.example/commands/search3.php?q=cat%20dog&user=a.b%40c.d&install=7&rid=99"
              "&pw=p%2Bw%20%2541%26%3Dx&loc=eng");
}

TEST_F(WebRequests, ALinkEndingInTheLettersZkfIsAPageLikeAnyOther) {
    server.Set("/index.php", {200, "<a href='other.php?format=zkf'>list</a>"});
    server.Set("/other.php", {200, "<p>The list of activities</p>"});
    StartWith(server.Base());
    app.OnNewWebWindow();
    CWebView* view = WebView(app);
    ASSERT_TRUE(WaitForPage(view));
    // Counted once the web window is open, so its own document is part of the number compared
    // below.
    const int documents = app.GetDocManager()->GetOpenDocumentCount();

    // Emitting the signal stands for a click on the link. The address is relative, so the view has
    // to complete it from the page it shows.
    emit view->findChild<QTextBrowser*>()->anchorClicked(QUrl("other.php?format=zkf"));
    ASSERT_TRUE(WaitForPage(view));
    // Exactly one request: the address is not fetched once as a download and again as a page.
    ASSERT_EQ(RequestsFor(server, "/other.php").size(), 1);
    EXPECT_EQ(RequestsFor(server, "/other.php")[0].Query(), "format=zkf");
    EXPECT_TRUE(view->findChild<QTextBrowser*>()->toPlainText().contains("The list of activities"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), documents);
    EXPECT_TRUE(Downloads().isEmpty());
}

// Three addresses end in .zkf but deliver no activity: arbitrary bytes, an HTML page, and a
// redirect to a sign-in page on another server. Each must give one box, no new document and no
// file left behind.
TEST_F(WebRequests, ADownloadThatIsNoActivityOpensNothingAndLeavesNoFile) {
    RecordingHttpServer elsewhere;
    elsewhere.Set("/login.html", {200, "<html><body>Please sign in</body></html>", false, "text/html"});
    RedirectServer redirect(elsewhere.Base() + "login.html");
    QByteArray noise;
    for (int i = 0; i < 3000; ++i)
        noise += char((i * 37 + 11) & 0xFF);
    server.Set("/noise.zkf", {200, noise});
    server.Set("/html.zkf", {200, "<html><body>Not found</body></html>", false, "text/html"});
    StartWith(server.Base());
    const int documents = app.GetDocManager()->GetOpenDocumentCount();
    const QString said = GetText(340) + "\r\n\r\n" + GetText(1981);
    for (const QString& address :
         {server.Base() + "noise.zkf", server.Base() + "html.zkf", redirect.Base() + "moved.zkf"}) {
        asked.clear();
        app.OpenActivityFromUrl(address);
        // Comparing the whole list also proves that there was just one box.
        EXPECT_EQ(asked, QStringList{said}) << address.toStdString();
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), documents) << address.toStdString();
        EXPECT_TRUE(Downloads().isEmpty()) << address.toStdString();
    }
    EXPECT_EQ(RequestsFor(elsewhere, "/login.html").size(), 1) << "the redirect was followed";

    // An activity of a later version is named as such, and opens nothing either.
    // The plain stream of a later layout: its tag (a length byte and 15 characters), then more.
    const QByteArray later = QByteArray("\x0F") + "ZEPHKORADATA099" + QByteArray(40, '\0');
    server.Set("/later.zkf", {200, later});
    asked.clear();
    app.OpenActivityFromUrl(server.Base() + "later.zkf");
    // The tag in the stream is recognised, so text 138 appears alone instead of the pair used for
    // unreadable data.
    EXPECT_EQ(asked, QStringList{GetText(138)});
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), documents);
    EXPECT_TRUE(Downloads().isEmpty());

    // A real activity still opens.
    server.Set("/real.zkf", {200, ActivityTitled(sandbox.Path(), "Real")});
    asked.clear();
    // The file name is chosen here but follows the pattern of the download files. This last step
    // shows that the refusals above come from the content and not from the server or the address.
    ASSERT_NE(
        app.DownloadAndOpenActivity(server.Base() + "real.zkf", app.GetTempFolder() + "~zkdownload9.zkf"),
        nullptr);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), documents + 1);
}

TEST_F(WebRequests, AnActivityOpenedFromTheWebWindowShowsItsRibbonTabs) {
    server.Set("/index.php", {200, "<a href='get/f.zkf'>file</a>"});
    server.Set("/get/f.zkf", {200, ActivityTitled(sandbox.Path(), "Fractions")});
    StartWith(server.Base());
    CMainFrame* frame = app.GetMainFrame();
    // The frame is shown so that the tab row has a real layout for drawnWhole() to measure.
    frame->show();
    app.OnNewWebWindow();
    CWebView* view = WebView(app);
    ASSERT_TRUE(WaitForPage(view));
    QApplication::processEvents();
    CZephkoraRibbonBar* bar = frame->GetRibbonBar();
    ASSERT_NE(bar, nullptr);
    // The tabs shown, by key.
    auto shown = [&] {
        QStringList keys;
        for (int i = 0; i < bar->GetCategoryCount(); ++i)
            if (bar->IsCategoryVisible(i))
                keys << bar->Model().categories[i].key;
        return keys;
    };
    // Every tab shown lies whole inside the tab row, none behind a scroll arrow.
    auto drawnWhole = [&] {
        // Collects the keys of visible tabs that stick out of the row, so an empty list is the
        // good result and a failure names the tabs. It relies on tab i belonging to category i.
        QStringList cut;
        for (int i = 0; i < bar->GetCategoryCount(); ++i)
            if (bar->IsCategoryVisible(i) && !bar->Tabs()->rect().contains(bar->Tabs()->tabRect(i)))
                cut << bar->Model().categories[i].key;
        return cut;
    };
    // The expected keys come from the ribbon's own model, so a new activity tab needs no change
    // here. The list must not be empty, or a ribbon without tabs would pass the comparison.
    QStringList activityTabs;
    for (const CRibbonCategory& category : bar->Model().categories)
        if (category.context == RibbonContext::Activity)
            activityTabs << category.key;
    ASSERT_FALSE(activityTabs.isEmpty());

    emit view->findChild<QTextBrowser*>()->anchorClicked(QUrl("get/f.zkf"));
    QApplication::processEvents();
    auto* activity = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->m_strTitle, "Fractions");
    EXPECT_EQ(shown(), activityTabs);
    // Which tabs are visible is checked at once, but their positions may need further events to
    // settle, so this is polled.
    EXPECT_TRUE(PumpUntil([&] { return drawnWhole().isEmpty(); })) << drawnWhole().join(',').toStdString();

    // Back to the web window and to the activity again: each shows its own tabs.
    frame->GetMdiArea()->activatePreviousSubWindow();
    QApplication::processEvents();
    EXPECT_EQ(frame->GetActiveChildDocument(), app.GetWebDocument());
    // The web window has no ribbon tabs at all, so the list is empty and not merely free of
    // activity tabs.
    EXPECT_TRUE(shown().isEmpty()) << shown().join(',').toStdString();
    frame->GetMdiArea()->activateNextSubWindow();
    QApplication::processEvents();
    EXPECT_EQ(frame->GetActiveChildDocument(), activity);
    EXPECT_EQ(shown(), activityTabs);
    EXPECT_TRUE(PumpUntil([&] { return drawnWhole().isEmpty(); })) << drawnWhole().join(',').toStdString();
}

TEST_F(WebRequests, AnAmpersandInAWebActivitysTitleIsShownAsTyped) {
    // Set before StartWith(), as the welcome pane asks for this list on its own. One title has a
    // bare "&", the other the letters "&amp;", which must stay as they are and not be decoded.
    server.Set("/commands/webwiz.php",
               {200, "<item><title>Cats & Dogs</title><url>http://x/c.zkf</url></item>"
                     "<item><title>Tom &amp; Jerry & Co</title><folder>t</folder></item>"});
    StartWith(server.Base());
    CWelcomePane* pane = app.GetMainFrame()->GetWelcomePane();
    // Both items must be in before their tasks are read by index.
    ASSERT_TRUE(PumpUntil([&] { return pane->GetTaskCount(1) == 2; }));
    const struct {
        int task;
        const char* shown;
    } cases[] = {{0, "Cats & Dogs"}, {1, "Tom &amp; Jerry & Co"}};
    for (const auto& c : cases) {
        QPushButton* button = pane->GetTask(1, c.task);
        EXPECT_EQ(pane->GetTaskText(1, c.task), c.shown);
        // What the button draws: "&&" is one ampersand and a lone "&" would be taken away.
        QString drawn = button->text();
        // Each "&&" is parked as a private-use character, lone ampersands are removed, and the
        // parked ones come back as "&". "Cats && Dogs" gives "Cats & Dogs", while an unescaped
        // title would lose its ampersand and fail.
        drawn.replace("&&", QChar(0xE000)).remove('&').replace(QChar(0xE000), "&");
        EXPECT_EQ(drawn, c.shown);
        // Qt makes a shortcut from a single "&" in a button's text; "&amp;" left unescaped would
        // claim Alt+A.
        EXPECT_TRUE(button->shortcut().isEmpty()) << c.shown << " is no mnemonic";
    }
}
