/*
 * Checks how the application turns answers from the web into news, activity links and opened
 * documents. The first two tests pass text straight to the parsers. The others run a
 * LocalHttpServer beside the application and compare the requests it recorded with what the
 * application kept, showed or asked. The service address and the news handler have to be set
 * before ExitInstance, since the news is fetched and shown inside that call.
 */
#include "app/StartupTestSupport.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/Document.h"
#include "services/TextHelpers.h"
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>

TEST(NewsReply, WidthAndHeightAboveTenBeforeThePage) {
    // Both sizes must be above 10, so 11|11 is shown while 10|500 and 500|10 are not; a refused
    // reply still fills the sizes and the page. Only the first two bars separate, which leaves
    // "a|b" whole. With a single bar nothing is read, a width that is no number counts as 0, and
    // 9000|4097 is cut to 4096 by 4096.
    const struct {
        const char* reply;
        bool shown;
        int width;
        int height;
        const char* page;
    } cases[] = {
        {"11|11|<p>news</p>", true, 11, 11, "<p>news</p>"},
        {"640|480|a|b", true, 640, 480, "a|b"},
        {"10|500|<p>x</p>", false, 10, 500, "<p>x</p>"},
        {"500|10|x", false, 500, 10, "x"},
        {"500|500", false, 0, 0, ""},
        {"no bars", false, 0, 0, ""},
        {"wide|300|x", false, 0, 300, "x"},
        {"9000|4097|big", true, 4096, 4096, "big"},
    };
    for (const auto& c : cases) {
        int width = 0;
        int height = 0;
        OutsidePage page;
        EXPECT_EQ(CZephkoraApp::ParseNewsReply(QByteArray(c.reply), width, height, page), c.shown) << c.reply;
        EXPECT_EQ(width, c.width) << c.reply;
        EXPECT_EQ(height, c.height) << c.reply;
        EXPECT_EQ(page.Bytes(), QByteArray(c.page)) << c.reply;
    }
}

TEST(WebWizLinks, ItemsAreReadUpToTheirCloseTagAndAtMost500) {
    const QString reply =
        QString::fromUtf8("junk<item><title>Fractions</title><size>5000</size></item>"
                          "<item><folder>maths</folder><title>Maths</title><dlg>http://x/d</dlg></item>"
                          "<item><nothing/></item>"
                          "<item><title>Grüße</title><url>http://x/g.zkf</url><size>many</size></item>"
                          "<item><title>Split</title></item><item><url>late</url></item>"
                          "<item><title>open end");
    const QList<CWebWizLink> links = CZephkoraApp::ParseWebWizLinks(reply);
    // Six items are closed, but the one with no known field is dropped, which leaves five. The
    // text before the first item and the last title, whose item never closes, add nothing.
    ASSERT_EQ(links.size(), 5);
    EXPECT_EQ(links[0].m_title, "Fractions");
    EXPECT_EQ(links[0].m_size, 5000);
    EXPECT_TRUE(links[0].m_url.isEmpty());
    EXPECT_EQ(links[1].m_folder, "maths");
    EXPECT_EQ(links[1].m_dlg, "http://x/d");
    EXPECT_EQ(links[2].m_title, QString::fromUtf8("Grüße"));
    EXPECT_EQ(links[2].m_size, 0);
    EXPECT_EQ(links[3].m_title, "Split");
    EXPECT_TRUE(links[3].m_url.isEmpty()); // the url lies in the next item
    EXPECT_EQ(links[4].m_url, "late");

    QString many;
    for (int i = 0; i < 600; ++i)
        many += QStringLiteral("<item><title>%1</title></item>").arg(i);
    // The 600 complete items are cut to 500.
    EXPECT_EQ(CZephkoraApp::ParseWebWizLinks(many).size(), 500);
}

// The page goes from the reply to the window as the reply holds it, in UTF-8, at the size the
// reply asks for: nothing of the news is written to the temporary folder.
TEST_F(AppTest, TheNewsAtExitIsFetchedAndShownAtItsSizeWithoutAFile) {
    TestSandbox sandbox;
    LocalHttpServer server;
    server.Set("/news.php", {200, "320|200|<p>Neu \xC3\xA4\xF0\x9F\x98\x80</p>"});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.m_webServiceBase = server.Base();
    app.m_installNumber = "4711";
    QByteArray shownBytes;
    bool goesOn = true;
    int shownWidth = 0;
    int shownHeight = 0;
    QStringList madeMeanwhile;
    // Runs inside ExitInstance. The bytes are copied out for the checks after the call, and the
    // folder is listed now so that a file that existed just while the page was shown would be
    // noticed too.
    app.m_showNewsWindow = [&](const OutsidePage& page, int w, int h) {
        shownBytes = page.Bytes().toByteArray();
        goesOn = page.goesOn;
        shownWidth = w;
        shownHeight = h;
        madeMeanwhile = QDir(app.GetTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    app.m_newsEnabled = true;
    app.ExitInstance();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].startsWith("GET /news.php?rid=99&userid=&install=4711&loc="));
    EXPECT_EQ(shownWidth, 320);
    EXPECT_EQ(shownHeight, 200);
    EXPECT_EQ(shownBytes, QByteArray("<p>Neu \xC3\xA4\xF0\x9F\x98\x80</p>"));
    // Started as true, so false can come only from the page that was handed over.
    EXPECT_FALSE(goesOn);
    EXPECT_EQ(madeMeanwhile, QStringList({"log.txt"}));
    EXPECT_EQ(QDir(app.GetTempFolder()).entryList(QDir::Files), QStringList({"log.txt"}));
    EXPECT_TRUE(LogTexts(app.LogFilePath()).endsWith("ExitInstance"));
}

TEST_F(AppTest, NoNewsIsShownForASmallWindowOrWithoutAService) {
    TestSandbox sandbox;
    LocalHttpServer server;
    server.Set("/news.php", {200, "10|500|<p>x</p>"});
    bool shown = false;
    {
        CZephkoraApp app;
        app.WriteLog("Zephkora Start", LogStart::NewLog);
        app.m_webServiceBase = server.Base();
        app.m_newsEnabled = true;
        app.m_showNewsWindow = [&](const OutsidePage&, int, int) { shown = true; };
        app.ExitInstance();
    }
    // The one request proves that the reply was fetched and then refused for its width of 10, not
    // that the news was skipped.
    EXPECT_EQ(server.requests.size(), 1);
    {
        CZephkoraApp app; // no service address: nothing is asked at all
        app.WriteLog("Zephkora Start", LogStart::NewLog);
        app.m_newsEnabled = true;
        app.m_showNewsWindow = [&](const OutsidePage&, int, int) { shown = true; };
        app.ExitInstance();
    }
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(shown);
}

TEST_F(AppTest, DownloadsAreNumberedOpenedAndAFailureSaysSo) {
    TestSandbox sandbox;
    LocalHttpServer server;
    // Only the stream's opening tag is looked at before the test documents take the bytes.
    server.Set("/a.zkf", {200, QByteArray("\x0F") + "ZEPHKORADATA011" + "tiles"});
    TestApp app;
    app.SetActivityTemplate(app.AddDocTemplate(app.MakeActivityTemplate(app.DocumentHosts())));

    // The same address twice gives two documents under two numbers, not one document activated
    // again.
    app.OpenActivityFromUrl(server.Base() + "a.zkf");
    app.OpenActivityFromUrl(server.Base() + "a.zkf");
    const QList<CDocument*> docs = app.GetActivityTemplate()->GetDocuments();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0]->GetPathName(), app.GetTempFolder() + "~zkdownload1.zkf");
    EXPECT_EQ(docs[1]->GetPathName(), app.GetTempFolder() + "~zkdownload2.zkf");
    EXPECT_EQ(app.GetRecentFileList(), nullptr);
    EXPECT_TRUE(asked.isEmpty());

    app.OpenActivityFromUrl(server.Base() + "missing.zkf");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), GetText(340));
    EXPECT_EQ(types.first(), MB_ICONEXCLAMATION);
    // The failed download leaves neither a file under the next number nor a third document.
    EXPECT_FALSE(QFile::exists(app.GetTempFolder() + "~zkdownload3.zkf"));
    EXPECT_EQ(app.GetActivityTemplate()->GetDocuments().size(), 2);
}

TEST_F(AppTest, TheWebActivityListIsFetchedOffTheUserInterfaceThread) {
    TestSandbox sandbox;
    LocalHttpServer server;
    server.Set("/commands/webwiz.php", {200, "<item><title>One</title></item>"});
    CZephkoraApp app;
    app.m_webServiceBase = server.Base();
    // One link is put in beforehand, so the empty list right after the call shows that starting a
    // fetch clears the old links.
    app.SetWebWizLinks({CWebWizLink()});
    bool done = false;
    app.FetchWebWizLinksAsync("sub dir", [&] { done = true; });
    EXPECT_TRUE(app.GetWebWizLinks().isEmpty());
    // The result arrives while events are pumped, so the list may be read once the callback has
    // run.
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_EQ(app.GetWebWizLinks().size(), 1);
    EXPECT_EQ(app.GetWebWizLinks()[0].m_title, "One");
    EXPECT_EQ(server.requests.first(),
              "GET /commands/webwiz.php?loc=" + app.GetLanguageCode() + "&dir=sub%20dir");
}
