// What the web service sends is shown as text: the news window and the service's words in a
// message box never read a file or a resource the page names.
#include "app/StartupTestSupport.h"
#include "document/DocInputHost.h"
#include "support/AnswerWhenShown.h"
#include "support/HostileNewsPages.h"
#include "support/LocalHttpServer.h"
#include "support/RecordingHttpServer.h"
#include "support/SafeDocumentCheck.h"
#include "ui/NewsDlg.h"
#include "ui/RemoteTextBrowser.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace remote_pages {

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

int RedPixels(QWidget& widget) {
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += QColor(shot.pixel(x, y)) == QColor(255, 0, 0);
    return red;
}

// A red picture, a style sheet that paints red and a large file beside the test, each named by
// a page the way a page can name a local file.
struct LocalFiles {
    explicit LocalFiles(const QString& folder) {
        picture = folder + "/red.png";
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        red.save(picture);
        sheet = folder + "/red.css";
        WriteFileBytes(sheet, "p { background-color: #ff0000 } body { background-color: #ff0000 }");
        large = folder + "/large.bin";
        QFile file(large);
        if (file.open(QIODevice::WriteOnly))
            file.resize(qint64(64) << 20);
    }
    QString Page(const QString& remote) const {
        const QString pictureUrl = QUrl::fromLocalFile(picture).toString();
        return "<html><head><link rel=\"stylesheet\" href=\"" + QUrl::fromLocalFile(sheet).toString() +
               "\"></head><body background=\"" + pictureUrl +
               "\"><p>Neuigkeiten aus der Klasse</p><img src=\"" + pictureUrl + "\"><img src=\"" + picture +
               "\"><img src=\"" + QUrl::fromLocalFile(large).toString() + "\"><img src=\"" + large +
               "\"><img src=\"" + remote + "\"><table background=\"" + pictureUrl +
               "\"><tr><td>Zelle</td></tr></table></body></html>";
    }
    QString picture;
    QString sheet;
    QString large;
};

} // namespace remote_pages

TEST_F(AppTest, TheNewsWindowShowsThePagesTextAndReadsNothingThePageNames) {
    TestSandbox sandbox;
    const remote_pages::LocalFiles files(sandbox.Path());
    LocalHttpServer server;
    server.Set("/news.php", {200, ("300|220|" + files.Page(server.Base() + "huge.png")).toUtf8()});
    server.Set("/huge.png", {200, QByteArray(8 << 20, 'x')});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.m_webServiceBase = server.Base();
    app.m_newsEnabled = true;

    QString shownText;
    int red = -1;
    qint64 grown = 0;
    const qint64 before = remote_pages::ResidentBytes();
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
        shownText = news.Browser()->toPlainText();
        red = remote_pages::RedPixels(*news.Browser()->viewport());
        grown = remote_pages::ResidentBytes() - before;
        news.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(answer.answered) << "the news window did not open";
    EXPECT_TRUE(shownText.contains("Neuigkeiten aus der Klasse")) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains("Zelle"));
    EXPECT_EQ(red, 0) << "a local picture or style sheet was shown";
    EXPECT_LT(grown, qint64(32) << 20) << "a named file was read";
    EXPECT_EQ(server.requests.filter("huge.png").size(), 0);
}

TEST_F(AppTest, TheServicesWordsShowInAMessageBoxAsWrittenAndNameNoPicture) {
    TestSandbox sandbox;
    const remote_pages::LocalFiles files(sandbox.Path());
    RecordingHttpServer server;
    CZephkoraApp app;
    app.m_webServiceBase = server.Base();
    const QString path = sandbox.Path() + "/upload.zkf";
    WriteFileBytes(path, "data");
    const QString said = "Danke <img src=\"" + files.picture + "\"> <b>fett</b>";
    server.Set("/commands/export.php", {200, "0" + said.toUtf8()});
    SetMessageBoxHandler({});

    QString shownText;
    int red = -1;
    AnswerWhenShown<QMessageBox> answer([&](QMessageBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text().contains("Danke"))
                shownText = label->text();
        red = remote_pages::RedPixels(box);
        box.done(QMessageBox::Ok);
    });
    EXPECT_TRUE(app.PostFileToWeb("commands/export.php", path, "p", true));
    ASSERT_TRUE(answer.answered) << "no message box showed the service's words";
    EXPECT_EQ(shownText, '"' + said + '"');
    EXPECT_EQ(red, 0) << "the picture the answer named was shown";
}

namespace remote_pages {

// Ends the test program, naming the step, when a step is not over within seconds: a page laid
// out on the program's own thread cannot be stopped from that thread.
class HangGuard {
public:
    HangGuard(std::string step, int seconds)
        : m_thread([this, step = std::move(step), seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_over.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                  std::fprintf(stderr, "FAILED: %s was not over after %d s\n", step.c_str(), seconds);
                  std::abort();
              }
          }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_over.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_done = false;
    std::thread m_thread;
};

// Records what would leave the program for the desktop, and leaves the desktop alone, while it
// lives.
class Desk : public CDocInputHost {
public:
    Desk() { CDocInputHost::SetInstance(this); }
    ~Desk() override { CDocInputHost::SetInstance(nullptr); }
    QList<QUrl> opened;
    bool OpenUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
};

} // namespace remote_pages

// Every page of the hostile corpus (words in tables nested up to 200 deep, an endless word, a
// million cells, a row of thousands, elements nested and end tags that cost the parser, a picture
// said to be 30000 pixels wide) reaches the news window at exit as a small document of its text,
// which begins in sight, and the program ends: no table, picture, tooltip or list object in it,
// and no word longer than a line may break in.
TEST_F(AppTest, EveryHostilePageShowsInTheNewsWindowAsItsTextAndTheProgramEnds) {
    LocalHttpServer server;
    for (const HostileNewsPage& c : HostileNewsPages()) {
        SCOPED_TRACE(c.name.toStdString());
        server.Set("/news.php", {200, ("400|300|" + c.page).toUtf8()});
        CZephkoraApp app;
        app.WriteLog("Zephkora Start", LogStart::NewLog);
        app.m_webServiceBase = server.Base();
        app.m_newsEnabled = true;

        QString first;
        QString fault;
        bool inSight = false;
        AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
            CRemoteTextBrowser* browser = news.Browser();
            first = browser->document()->begin().text();
            fault = SafeDocumentFault(*browser->document());
            const QTextCursor found = browser->document()->find(c.first);
            inSight = !found.isNull() && browser->viewport()->rect().contains(browser->cursorRect(found));
            news.EndDialog(IDOK);
        });
        {
            remote_pages::HangGuard guard("the news window of " + c.name.toStdString() + " and the exit",
                                          int(kHangLimit.count()));
            app.ExitInstance();
        }
        ASSERT_TRUE(answer.answered) << "the news window did not open";
        EXPECT_TRUE(first.contains(c.first)) << first.left(80).toStdString();
        EXPECT_EQ(fault, QString());
        EXPECT_TRUE(inSight) << "the page's text lies out of sight";
    }
}

// A link of the news page leaves the program for the desktop only to a web address, or to a mail
// address without the query that could have a mail program attach a local file.
TEST_F(AppTest, TheNewsWindowHandsTheDesktopOnlyWebAndPlainMailLinks) {
    LocalHttpServer server;
    server.Set("/news.php",
               {200, "500|300|<p style='font-size:30px'><a href='mailto:team@example.org?attach=/etc/passwd'>"
                     "Schreiben</a></p><p><a href='file:///etc/passwd'>Datei</a></p><p><a "
                     "href='/dev/zero'>Pfad</a></p><p><a href='https://example.org/neu'>Neu</a></p>"});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.m_webServiceBase = server.Base();
    app.m_newsEnabled = true;
    remote_pages::Desk desk;
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
        CRemoteTextBrowser* browser = news.Browser();
        for (const char* text : {"Schreiben", "Datei", "Pfad", "Neu"}) {
            const QTextCursor found = browser->document()->find(QString::fromLatin1(text));
            ASSERT_FALSE(found.isNull()) << text;
            QTextCursor middle(browser->document());
            middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(middle).center());
        }
        news.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(answer.answered) << "the news window did not open";
    QStringList opened;
    for (const QUrl& url : desk.opened)
        opened << url.toString();
    EXPECT_EQ(opened, QStringList({"mailto:team@example.org", "https://example.org/neu"}));
}
