/*
 * Starts the application against HTTP servers kept by the tests and checks what the web window
 * requests, what it shows and where linked activity files are stored. The server gets its answers
 * and the registry the service address before the app starts. A test then opens a window or page
 * and waits until the view has stopped loading before it reads the result. The server's log of
 * requests is the main evidence: it shows the exact path and query, and so which account data was
 * sent.
 */
#include "BuildPaths.h"
#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "platform/Http.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/FakeKeyring.h"
#include "support/RecordingHttpServer.h"
#include "support/TestDocHosts.h"
#include "ui/Explorer.h"
#include "ui/MainFrame.h"
#include "ui/WebDoc.h"
#include "ui/WelcomePane.h"

#include <QFile>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>

namespace {
// Saves a real document with the given title and returns the file's bytes for the server to hand
// out. The inner block ends the document before the file is read; the hosts are declared first
// because they must outlive it.
QByteArray ActivityTitled(const QString& folder, const QString& title) {
    const QString path = folder + "/made.zkf";
    {
        TestDocHosts hosts;
        CZephkoraDoc doc(hosts);
        doc.m_strTitle = title;
        EXPECT_TRUE(doc.DoSave(path, false));
    }
    return ReadFileBytes(path);
}

// Compares the path alone, so the query does not matter and requests for other paths, such as the
// link list fetched at start, are not counted.
QList<RecordingHttpServer::Request> RequestsFor(const RecordingHttpServer& server, const QString& path) {
    QList<RecordingHttpServer::Request> found;
    for (const auto& request : server.requests)
        if (request.Path() == path)
            found << request;
    return found;
}

// Gives null when no web document is open or its first view is of another type. Ask again after
// OpenWebPage: it closes the earlier window, so a view kept from before must not be used.
CWebView* WebView(CZephkoraApp& app) {
    auto* document = dynamic_cast<CWebDoc*>(app.GetWebDocument());
    return document ? dynamic_cast<CWebView*>(document->GetFirstView()) : nullptr;
}

bool WaitForPage(CWebView* view) {
    return PumpUntil([view] { return !view->Browser()->IsLoading(); });
}

class WebWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SaveWebAccount("ann.teacher@school.example", "secret-pw");
    }
    // An empty base means no service. A failed ASSERT_TRUE here leaves this helper but not the
    // calling test, because GoogleTest's fatal checks return just from the function they stand in.
    void StartWith(const QString& base) {
        CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", base);
        ASSERT_TRUE(app.InitInstance());
        app.LoadLanguage();
    }
    void TearDown() override {
        if (app.GetMainFrame())
            app.GetMainFrame()->close();
        app.ExitInstance();
        AppTest::TearDown();
    }

    TestSandbox sandbox;
    FakeKeyring keyring;
    RecordingHttpServer server;
    CZephkoraApp app;
};
} // namespace

TEST_F(WebWindow, OpensTheStartPageWithTheAccountButThePasswordOnlyOverHttps) {
    server.Set("/index.php", {200, "<p>Welcome</p>"});
    StartWith(server.Base());
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_NEW_WEB_WINDOW);
    CWebView* view = WebView(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForPage(view));
    EXPECT_EQ(app.GetWebDocument()->GetTitle(), GetText(154));
    const auto pages = RequestsFor(server, "/index.php");
    ASSERT_EQ(pages.size(), 1);
    // An http service gets the e-mail but never the password.
    EXPECT_EQ(pages[0].Query(), "user=ann.teacher%40school.example&install=" + app.m_installNumber +
                                    "&rid=99&loc=" + app.GetLanguageCode());
    EXPECT_TRUE(view->findChild<QTextBrowser*>()->toPlainText().contains("Welcome"));

    // A second window replaces the first; a relative page is opened beside the start page.
    app.OpenWebPage("sub/page.php");
    ASSERT_EQ(app.GetWebTemplate()->GetDocuments().size(), 1) << "the first window was closed";
    view = WebView(app);
    ASSERT_TRUE(WaitForPage(view));
    // OpenWebPage puts loc into the start address itself, and the request then adds user, install,
    // rid and loc. As the address already has a query, the additions follow with "&" and loc
    // appears twice.
    EXPECT_EQ(view->m_startUrl, server.Base() + "sub/page.php?loc=" + app.GetLanguageCode());
    EXPECT_EQ(server.requests.last().target,
              "/sub/page.php?loc=" + app.GetLanguageCode() + "&user=ann.teacher%40school.example&install=" +
                  app.m_installNumber + "&rid=99&loc=" + app.GetLanguageCode());

    // The next relative page replaces the last one's name.
    auto* web = dynamic_cast<CWebDoc*>(app.GetWebDocument());
    // Navigate stays in the same window, so the view pointer remains valid. From
    // "sub/page.php?loc=..." the name and query go and the folder stays, which gives
    // "sub/other.php".
    web->Navigate("other.php");
    ASSERT_TRUE(WaitForPage(view));
    EXPECT_EQ(view->m_startUrl, server.Base() + "sub/other.php");

    // A page on another host gets neither the e-mail nor the password.
    RecordingHttpServer other;
    other.Set("/elsewhere.php", {200, "x"});
    app.OpenWebPage(other.Base() + "elsewhere.php?a=1");
    view = WebView(app);
    ASSERT_TRUE(WaitForPage(view));
    ASSERT_EQ(other.requests.size(), 1);
    EXPECT_EQ(other.requests[0].Query(),
              "a=1&install=" + app.m_installNumber + "&rid=99&loc=" + app.GetLanguageCode());
}

TEST_F(WebWindow, ActivityLinksAreDownloadedUnderASafeTitleAndThePageStays) {
    server.Set("/index.php", {200, "<a href='get/f.zkf'>file</a>"});
    server.Set("/get/f.zkf", {200, ActivityTitled(sandbox.Path(), "Fractions 1/2")});
    StartWith(server.Base());
    app.OnNewWebWindow();
    CWebView* view = WebView(app);
    ASSERT_TRUE(WaitForPage(view));
    auto* browser = view->findChild<QTextBrowser*>();
    const QString page = view->Browser()->CurrentUrl();
    const int documents = app.GetDocManager()->GetOpenDocumentCount();

    // The relative link is resolved against the page, giving "/get/f.zkf". The test pumps no
    // events before the next line, so the download must be finished and the activity active when
    // the signal returns.
    emit browser->anchorClicked(QUrl("get/f.zkf"));
    auto* activity = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(activity, nullptr);
    // The name comes from the title inside the file, not from "f.zkf": the slash in "Fractions
    // 1/2" cannot stand in a file name and becomes an underscore.
    EXPECT_EQ(activity->GetPathName(), activity->m_strTempFolder + "Fractions 1_2.zkf");
    EXPECT_TRUE(QFile::exists(activity->GetPathName()));
    EXPECT_EQ(view->Browser()->CurrentUrl(), page);
    EXPECT_EQ(RequestsFor(server, "/get/f.zkf").size(), 1);
    EXPECT_TRUE(asked.isEmpty());

    // Save asks where: the download's folder is no place to keep it.
    bool dialogShown = false;
    // Returning false cancels the dialog, so no place is chosen. The handler refers to a local
    // variable and must be taken out again before the test ends.
    CFileDialog::SetHandler([&](CFileDialog&) {
        dialogShown = true;
        return false;
    });
    activity->OnFileSave();
    CFileDialog::SetHandler({});
    EXPECT_TRUE(dialogShown);

    // A local ".zkf" link is refused with text 143; "zkf" without the dot is a page like any other.
    const int requests = int(server.requests.size());
    emit browser->anchorClicked(QUrl("file:///tmp/lesson.zkf"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], GetText(143));
    EXPECT_EQ(server.requests.size(), requests);
    emit browser->anchorClicked(QUrl("notazkf"));
    ASSERT_TRUE(WaitForPage(view));
    EXPECT_EQ(server.requests.size(), requests + 1);
    EXPECT_EQ(server.requests.last().Path(), "/notazkf");
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), documents + 1);
}

TEST_F(WebWindow, WithoutAServiceTheWindowAndTheWelcomePaneSaySo) {
    StartWith(QString());
    app.OnNewWebWindow();
    CWebView* view = WebView(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForPage(view));
    EXPECT_TRUE(view->findChild<QTextBrowser*>()->toPlainText().contains(GetText(kTextNoWebService)));
    CWelcomePane* pane = app.GetMainFrame()->GetWelcomePane();
    EXPECT_EQ(pane->GetTaskCount(1), 0) << "no task that does nothing";
    EXPECT_EQ(pane->GetGroupNote(1), GetText(kTextNoWebService));
}

TEST_F(WebWindow, WebIniGivesTheStartAddressTrimmed) {
    server.Set("/start.php", {200, "s"});
    const QString data = sandbox.Path() + "/data";
    QDir().mkpath(data + "/language");
    // The variable set below points the app to this folder as its data folder, so the language
    // files are copied beside web.ini for the texts to load.
    for (const QString& name : QDir(QStringLiteral(ZK_BUILD_DATA_DIR) + "/language").entryList(QDir::Files))
        QFile::copy(QStringLiteral(ZK_BUILD_DATA_DIR) + "/language/" + name, data + "/language/" + name);
    WriteFileBytes(data + "/web.ini", (server.Base() + "start.php\r\n").toLatin1());
    qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data));
    // With the registry's address empty, web.ini is the source left for the start page. Its line
    // ends with "\r\n", which must not become part of the address.
    StartWith(QString());
    app.OnNewWebWindow();
    CWebView* view = WebView(app);
    ASSERT_TRUE(WaitForPage(view));
    qunsetenv("ZEPHKORA_DATA_DIR");
    EXPECT_EQ(view->m_startUrl, server.Base() + "start.php");
    ASSERT_EQ(RequestsFor(server, "/start.php").size(), 1);
    // Not the service's host (there is none): no account at all.
    EXPECT_EQ(RequestsFor(server, "/start.php")[0].Query(),
              "install=" + app.m_installNumber + "&rid=99&loc=" + app.GetLanguageCode());
}

TEST_F(WebWindow, TheWelcomePanesEntriesOpenPagesAndNumberTheirDownloads) {
    server.Set("/sub.php", {200, "page"});
    server.Set("/a.zkf", {200, ActivityTitled(sandbox.Path(), "")});
    StartWith(server.Base());
    // The list fetched at start (none here) arrives first: its request is answered and taken.
    ASSERT_TRUE(PumpUntil([&] {
        const QList<CHttpTask*> tasks = app.findChildren<CHttpTask*>();
        // all_of is true for an empty list, so the logged request is checked as well; otherwise
        // the wait could end before the list had even been asked for.
        return !RequestsFor(server, "/commands/webwiz.php").isEmpty() &&
               std::all_of(tasks.begin(), tasks.end(),
                           [](const CHttpTask* task) { return task->IsFinished(); });
    }));
    CWebWizLink page;
    page.m_title = "Page";
    page.m_dlg = server.Base() + "sub.php";
    CWebWizLink file;
    file.m_title = "File";
    file.m_url = server.Base() + "a.zkf";
    // The same file is listed twice: tasks 1 and 2 share one address, and their downloads must
    // still get separate names, "~zkwiz1.zkf" and "~zkwiz2.zkf".
    app.SetWebWizLinks({page, file, file});
    CWelcomePane* pane = app.GetMainFrame()->GetWelcomePane();
    pane->FillWebWizardGroup();
    pane->GetTask(1, 0)->click();
    ASSERT_NE(WebView(app), nullptr);
    ASSERT_TRUE(WaitForPage(WebView(app)));
    EXPECT_EQ(RequestsFor(server, "/sub.php").size(), 1);

    pane->GetTask(1, 1)->click();
    pane->GetTask(1, 2)->click();
    QStringList paths;
    for (CDocument* document : app.GetActivityTemplate()->GetDocuments())
        paths << document->GetPathName();
    EXPECT_TRUE(paths.contains(app.GetTempFolder() + "~zkwiz1.zkf")) << paths.join(',').toStdString();
    EXPECT_TRUE(paths.contains(app.GetTempFolder() + "~zkwiz2.zkf")) << paths.join(',').toStdString();
}
