// What the web service sends is shown as text: the news window and the service's words in a
// message box never read a file or a resource the page names.
#include "app/StartupTestSupport.h"
#include "services/TextFiles.h"
#include "services/TextHelpers.h"
#include "support/AnswerWhenShown.h"
#include "support/HostileNewsPages.h"
#include "support/LocalHttpServer.h"
#include "support/PageRead.h"
#include "support/PageReaderStandIns.h"
#include "support/RecordingHttpServer.h"
#include "support/SafeDocumentCheck.h"
#include "ui/NewsDlg.h"
#include "ui/RemoteTextBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <csignal>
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
        WaitUntilPageRead(*news.Browser());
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
// lives: the desktop's handler of every scheme a link may have.
class Desk : public QObject {
    Q_OBJECT
public:
    Desk() {
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~Desk() override {
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }

private:
    const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                               QStringLiteral("file")};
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
        bool cut = false;
        QString last;
        AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
            CRemoteTextBrowser* browser = news.Browser();
            WaitUntilPageRead(*browser);
            first = browser->document()->begin().text();
            fault = SafeDocumentFault(*browser->document());
            const QTextCursor found = browser->document()->find(c.first);
            inSight = !found.isNull() && browser->viewport()->rect().contains(browser->cursorRect(found));
            cut = browser->WasCut();
            last = browser->document()->lastBlock().text();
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
        // A page read in part says so at its end; one read whole ends with its last paragraph.
        EXPECT_EQ(last == GetText(CRemoteTextBrowser::kTextPageCut), cut) << last.left(80).toStdString();
        if (!cut && !c.last.isEmpty()) {
            EXPECT_EQ(last, c.last);
        }
        EXPECT_FALSE(QFile::exists(app.GetTempFolder() + "news.html"));
    }
}

// The page's reading is bounded by the reader's processor time: misplaced <body> tags under a
// thousand elements, which the parser drops one by one after a look at every element open, are cut
// once the reader's time is spent. The window shows what was read before, then that the page goes
// on.
TEST_F(AppTest, TheNewsWindowShowsWhatWasReadBeforeTheCutAndSaysSo) {
    LocalHttpServer server;
    server.Set("/news.php", {200, ("400|300|" + HostileNewsMisplacedBodies(1000)).toUtf8()});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.LoadLanguage();
    app.m_webServiceBase = server.Base();
    app.m_newsEnabled = true;
    QStringList blocks;
    bool cut = false;
    bool noteItalic = false;
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
        CRemoteTextBrowser* browser = news.Browser();
        WaitUntilPageRead(*browser);
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            blocks << block.text();
        cut = browser->WasCut();
        noteItalic = QTextCursor(browser->document()->lastBlock()).charFormat().fontItalic();
        news.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(answer.answered) << "the news window did not open";
    EXPECT_TRUE(cut);
    EXPECT_EQ(blocks, QStringList({QString("Anfang") + QChar(0x200B) + QChar(0x2026),
                                   "This page goes on, but the rest of it is not shown."}));
    EXPECT_TRUE(noteItalic);
}

// A page is shown whole, or with the note that it goes on, whatever kept part of it from the
// window: the text that is shown, the nesting, the reader's time, the reply's cap; each through the
// exit as a teacher meets it (the cap in German too). A page shown whole ends with its own last
// paragraph; one cut ends in an ellipsis and the note below it.
TEST_F(AppTest, ThePageIsShownWholeOrWithTheNoteThatItGoesOnWhateverCutIt) {
    TestSandbox sandbox;
    // A reply longer than the cap: the page's paragraphs, then a comment past the cap.
    const QString overTheCap =
        "<p>Anfang</p><p>Zweiter Absatz</p><!--" + QString(5 << 20, 'x') + "--><p>Ende</p>";
    // A reply that the cap cuts inside a character: a comment up to a paragraph of euro signs, the
    // cap one byte into the hundred-and-first (" €" is four bytes in UTF-8). What the cut left of
    // that character is no character of the page.
    const QString euros = QStringLiteral(" €");
    const QString beforeEuros = QStringLiteral("<p>Anfang</p><!--");
    const QString paragraph = QStringLiteral("--><p>Preis");
    const QString capInACharacter =
        beforeEuros +
        QString(4 * 1024 * 1024 - 8 - beforeEuros.size() - paragraph.size() - 100 * 4 - 2, 'x') + paragraph +
        euros.repeated(110) + "</p>";
    const struct {
        const char* name;
        QString page;
        const char* last; // the page's last paragraph, when it is shown whole
        const char* language;
    } cases[] = {
        {"the text that is shown", "<p>Anfang " + QStringLiteral("Wort ").repeated(800000), nullptr, "eng"},
        {"the nesting", "<p>Anfang</p>" + QStringLiteral("<div>").repeated(5000) + "innen", nullptr, "eng"},
        {"the reader's time", HostileNewsMisplacedBodies(1000), nullptr, "eng"},
        {"the reply's cap", overTheCap, nullptr, "eng"},
        {"the reply's cap", overTheCap, nullptr, "deu"},
        {"the reply's cap within a character", capInACharacter, nullptr, "eng"},
        {"a paragraph growing past the text that is shown", HostileNewsGrowingParagraph(12), nullptr, "eng"},
        {"a paragraph growing piece by piece", HostileNewsGrowingParagraph(3), "Ende", "eng"},
        {"an ordinary page as long as a reply may be", OrdinaryNewsPage4M(), "Ende der Neuigkeiten", "eng"},
    };
    LocalHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.name);
        server.Set("/news.php", {200, ("400|300|" + c.page).toUtf8()});
        CZephkoraApp app;
        app.WriteLog("Zephkora Start", LogStart::NewLog);
        app.SetLanguage(QString::fromLatin1(c.language));
        app.LoadLanguage();
        app.m_webServiceBase = server.Base();
        app.m_newsEnabled = true;
        QStringList lastBlocks;
        bool cut = !c.last;
        bool noteItalic = false;
        AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
            CRemoteTextBrowser* browser = news.Browser();
            WaitUntilPageRead(*browser);
            const QTextBlock last = browser->document()->lastBlock();
            lastBlocks = QStringList({last.previous().text(), last.text()});
            cut = browser->WasCut();
            noteItalic = QTextCursor(last).charFormat().fontItalic();
            news.EndDialog(IDOK);
        });
        app.ExitInstance();
        ASSERT_TRUE(answer.answered) << "the news window did not open";
        EXPECT_EQ(cut, !c.last);
        if (c.last) {
            EXPECT_EQ(lastBlocks.last(), QString::fromLatin1(c.last))
                << lastBlocks.first().right(80).toStdString();
        } else {
            EXPECT_TRUE(lastBlocks.first().endsWith(QChar(0x2026)))
                << lastBlocks.first().right(80).toStdString();
            EXPECT_EQ(lastBlocks.last(), GetText(CRemoteTextBrowser::kTextPageCut));
            EXPECT_TRUE(noteItalic);
        }
        if (QByteArrayLiteral("the reply's cap") == c.name) {
            EXPECT_EQ(lastBlocks.first(), QString("Zweiter Absatz") + QChar(0x200B) + QChar(0x2026));
        }
        if (QByteArrayLiteral("the reply's cap within a character") == c.name) {
            EXPECT_EQ(lastBlocks.first(), "Preis" + euros.repeated(100) + QChar(0x200B) + QChar(0x2026));
        }
    }
}

// The news window shows what its page reader sent before it went wrong, its last words ending in
// an ellipsis, and then that the page goes on: a reader killed in the middle of the page, one that
// crashes, one that writes what is no safe page; a missing reader is said in place of the page.
// Nothing hangs: each window is closed by the teacher once the page has been read.
TEST_F(AppTest, TheNewsWindowShowsWhatArrivedWhenItsReaderGoesWrong) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    const OutsidePage page{("<h2>Neuigkeiten</h2><p>" + QString(100000, 'x') + "</p>").toUtf8()};
    const QByteArray records = StandInRecords(StandInBlocks());
    const QStringList arrived = {
        "Neuigkeiten", QString("Was vor dem Ende kam und ein Verweis") + QChar(0x200B) + QChar(0x2026),
        GetText(CRemoteTextBrowser::kTextPageCut)};
    const struct {
        const char* name;
        QString program;
        QStringList shown;
    } cases[] = {
        {"killed", PageReaderStandIn(sandbox.Path(), "killed", records, "kill -KILL $$"), arrived},
        {"crashed", PageReaderStandIn(sandbox.Path(), "crashed", records, "kill -SEGV $$"), arrived},
        {"garbage",
         PageReaderStandIn(sandbox.Path(), "garbage", records + "\x01\xff\xff\xff\xff",
                           "exec /bin/sleep 600"),
         arrived},
        {"missing", sandbox.Path() + "/missing", {GetText(CRemoteTextBrowser::kTextNoPageReader)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        bool cut = false;
        bool italicNote = false;
        CNewsDlg news;
        news.Browser()->SetReaderProgram(c.program);
        news.SetPage(page, 400, 300);
        AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& dialog) {
            CRemoteTextBrowser* browser = dialog.Browser();
            WaitUntilPageRead(*browser);
            for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
                shown << block.text();
            cut = browser->WasCut();
            italicNote = QTextCursor(browser->document()->lastBlock()).charFormat().fontItalic();
            dialog.EndDialog(IDOK);
        });
        news.DoModal();
        ASSERT_TRUE(answer.answered);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(cut);
        EXPECT_TRUE(italicNote);
    }
}

// Each block of the page is laid out once, however many parts it came in: every change of a shown
// document lays out again the whole of each block it touches, so a block written part by part, or
// touched again as the next block begins after it, costs time that grows with its parts. The
// reader here hands on two long paragraphs in many parts, between a heading and a list item.
TEST_F(AppTest, TheNewsWindowLaysOutEachBlockOnceHoweverManyPartsItCameIn) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    QList<SafeBlock> parts = StandInBlocks().mid(0, 1); // a heading
    QList<bool> continues = {false};
    for (const int count : {40, 25}) {
        for (int i = 0; i < count; ++i) {
            SafeBlock part;
            part.runs.append(SafeRun{(i > 0 ? QStringLiteral(" Wort%1") : QStringLiteral("Wort%1")).arg(i),
                                     i % 3 == 1, i % 3 == 2, false, QUrl()});
            parts.append(part);
            continues.append(i > 0);
        }
        SafeBlock item;
        item.kind = SafeBlockKind::ListItem;
        item.listDepth = 1;
        item.number = 1;
        item.runs.append(SafeRun{QStringLiteral("Punkt"), false, false, false, QUrl()});
        parts.append(item);
        continues.append(false);
    }
    QByteArray records;
    for (qsizetype i = 0; i < parts.size(); ++i)
        records += SafeBlockRecord(parts[i], continues[i]);
    records += SafePageEndRecord(SafePageCut::None);
    const QString reader = PageReaderStandIn(sandbox.Path(), "parts", records, "exit 0");

    QMap<int, int> touched; // how often each block was laid out, by its number
    QStringList shown;
    bool cut = true;
    CNewsDlg news;
    QTextDocument* document = news.Browser()->document();
    QObject::connect(document, &QTextDocument::contentsChange, &news, [&](int from, int, int added) {
        // The document emptied before the page comes, and an empty block begun for the next, are
        // nothing laid out.
        const QTextBlock last = document->findBlock(from + added);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            if (block.length() > 1)
                ++touched[block.blockNumber()];
            if (block == last)
                break;
        }
    });
    news.Browser()->SetReaderProgram(reader);
    news.SetPage(OutsidePage{"<p>Anfang</p>"}, 400, 300);
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& dialog) {
        WaitUntilPageRead(*dialog.Browser());
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            shown << block.text();
        cut = dialog.Browser()->WasCut();
        dialog.EndDialog(IDOK);
    });
    news.DoModal();
    ASSERT_TRUE(answer.answered);
    EXPECT_FALSE(cut);
    ASSERT_EQ(shown.size(), 5) << shown.join('|').toStdString();
    EXPECT_EQ(shown[0], "Neuigkeiten");
    EXPECT_TRUE(shown[1].startsWith("Wort0 Wort1 ") && shown[1].endsWith("Wort39")) << shown[1].toStdString();
    EXPECT_TRUE(shown[3].startsWith("Wort0 ") && shown[3].endsWith("Wort24")) << shown[3].toStdString();
    for (int block = 0; block < shown.size(); ++block)
        EXPECT_EQ(touched.value(block), 1)
            << "block " << block << ": " << shown[block].left(20).toStdString();
}

// Closed while its reader still reads, the news window ends the reader with it: the exit does not
// wait for the reader, and no reader is left running.
TEST_F(AppTest, ClosingTheNewsWindowEndsItsReader) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    const QString pidFile = sandbox.Path() + "/reader.pid";
    // Two blocks, whole as a third begins, which may still grow while the reader goes on.
    const QString busy =
        PageReaderStandIn(sandbox.Path(), "busy", StandInRecords(StandInBlocks() + StandInBlocks().mid(0, 1)),
                          "echo $$ > '" + pidFile + "'\nwhile :; do :; done");
    QStringList shown;
    {
        CNewsDlg news;
        news.Browser()->SetReaderProgram(busy);
        news.Browser()->SetReaderLimits({std::chrono::hours(1), std::chrono::hours(1)});
        news.SetPage(OutsidePage{"<p>Anfang</p>"}, 400, 300);
        AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& dialog) {
            CRemoteTextBrowser* browser = dialog.Browser();
            // The reader has written its process id, and the two blocks that are whole are shown
            // (the third may be begun, empty, or shown too by then).
            const QTextDocument* document = browser->document();
            PumpUntil([&] {
                return ReadFileBytes(pidFile).endsWith('\n') &&
                       !document->findBlockByNumber(1).text().isEmpty();
            });
            shown =
                QStringList({document->findBlockByNumber(0).text(), document->findBlockByNumber(1).text()});
            EXPECT_TRUE(browser->IsReading());
            dialog.EndDialog(IDOK);
        });
        news.DoModal();
        ASSERT_TRUE(answer.answered);
    }
    EXPECT_EQ(shown, QStringList({"Neuigkeiten", "Was vor dem Ende kam und ein Verweis"}));
    const pid_t reader = ReadFileBytes(pidFile).trimmed().toInt();
    ASSERT_GT(reader, 0);
    errno = 0;
    EXPECT_EQ(::kill(reader, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the reader " << reader << " still runs";
}

// An ordinary page is shown whole: a commented-out block of 300 indented lines, a picture drawn
// in the page along a long path, a picture carried in its address, none cuts what follows.
TEST_F(AppTest, TheNewsWindowShowsAnOrdinaryPageWithLongCommentsWhole) {
    QString page = QStringLiteral("<h2>Neuigkeiten</h2><p>Die neue Version ist da.</p>\n<!--\n");
    for (int i = 0; i < 300; ++i)
        page += QStringLiteral("    <p class=\"alt\">Alte Meldung %1, siehe <a href=\"https://example.org/"
                               "?a=%1&b=2\">hier</a> &amp; dort</p>\n")
                    .arg(i);
    page += QStringLiteral("-->\n<p>Bilder</p><svg width=\"100\" height=\"100\"><path d=\"M 0 0 ") +
            QStringLiteral("L 10 20 ").repeated(6000) +
            QStringLiteral("Z\"/></svg><img alt=\"Logo der Schule\" "
                           "src=\"data:image/png;base64,") +
            QString(200000, 'A') + QStringLiteral("\"><p>Ihr Team</p>");
    LocalHttpServer server;
    server.Set("/news.php", {200, ("500|400|" + page).toUtf8()});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.m_webServiceBase = server.Base();
    app.m_newsEnabled = true;
    QString shown;
    bool cut = true;
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
        WaitUntilPageRead(*news.Browser());
        shown = news.Browser()->toPlainText();
        cut = news.Browser()->WasCut();
        news.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(answer.answered) << "the news window did not open";
    EXPECT_FALSE(cut);
    EXPECT_EQ(shown, "Neuigkeiten\nDie neue Version ist da.\nBilder\nIhr Team");
}

// No title of the page, on a link or on any other element, is kept: the window's document holds
// no tooltip and no property carrying it, and its text does not hold it either.
TEST_F(AppTest, TheNewsWindowKeepsNoTitleOfThePage) {
    const QString page = QStringLiteral(
        "<html title='Titel1'><body title='Titel2'><h2 title='Titel3'>Neu</h2><p title='Titel4'>Ein "
        "<a href='https://example.org/a' title='Titel5'>Verweis</a>, <a title='Titel6'>kein Verweis</a>, "
        "<b title='Titel7'>fett</b> <i title='Titel8'>schr\u00e4g</i> <u title='Titel9'>unter</u> "
        "<span title='Titel10'>Spanne</span> <abbr title='Titel11'>Abk.</abbr> <img src='/dev/zero' "
        "title='Titel12' alt='Titel13'><br title='Titel14'>zwei</p><ul title='Titel15'><li title='Titel16'>"
        "Punkt <a href='mailto:team@example.org' title='Titel17'><em title='Titel18'>Post</em></a></li></ul>"
        "<table title='Titel19'><tr title='Titel20'><td title='Titel21'>Zelle</td></tr></table>"
        "<pre title='Titel22'>fest</pre><div title='Titel23'>Ende</div></body></html>");
    LocalHttpServer server;
    server.Set("/news.php", {200, ("500|400|" + page).toUtf8()});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.m_webServiceBase = server.Base();
    app.m_newsEnabled = true;
    QString shown;
    QStringList kept; // where a title was found
    int positions = 0;
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
        WaitUntilPageRead(*news.Browser());
        QTextDocument& document = *news.Browser()->document();
        shown = document.toPlainText();
        for (const QTextFormat& format : document.allFormats()) {
            const QMap<int, QVariant> properties = format.properties();
            for (auto it = properties.begin(); it != properties.end(); ++it)
                if (it.key() == QTextFormat::TextToolTip || it.value().toString().contains("Titel"))
                    kept << QStringLiteral("property 0x%1: %2")
                                .arg(it.key(), 0, 16)
                                .arg(it.value().toString());
        }
        for (int at = 0; at < document.characterCount(); ++at) {
            QTextCursor cursor(&document);
            cursor.setPosition(at);
            ++positions;
            if (!cursor.charFormat().toolTip().isEmpty())
                kept << QStringLiteral("a tooltip at %1: %2").arg(at).arg(cursor.charFormat().toolTip());
        }
        news.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(answer.answered) << "the news window did not open";
    EXPECT_EQ(shown, QString::fromUtf8("Neu\nEin Verweis, kein Verweis, fett schräg unter Spanne Abk.\nzwei\n"
                                       "\u2022 Punkt Post\nZelle\nfest\nEnde"));
    EXPECT_GT(positions, 80);
    EXPECT_EQ(kept, QStringList());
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
        WaitUntilPageRead(*browser);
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

#include "test_remote_pages.moc"
