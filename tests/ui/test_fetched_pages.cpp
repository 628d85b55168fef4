// A page the side panes fetch from the web shows its text and nothing of the teacher's computer
// that the page names, and a page too large or too deeply laid out shows as its text.
#include "platform/FrameworkTestSupport.h"
#include "platform/ToolTipText.h"
#include "support/HostilePage.h"
#include "support/RecordingHttpServer.h"
#include "support/TestSupport.h"
#include "ui/Explorer.h"
#include "ui/RemoteTextBrowser.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolTip>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

TEST(FetchedPages, APageShowsItsTextButNoLocalPictureItNames) {
    TestSandbox sandbox;
    const QString picture = sandbox.Path() + "/red.png";
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(picture));
    const QString url = QUrl::fromLocalFile(picture).toString();
    RecordingHttpServer server;
    server.Set("/page.html",
               {200,
                ("<html><body><p>Arbeitsblatt</p><img src=\"" + picture + "\"><img src=\"" + url +
                 "\"><table background=\"" + url + "\"><tr><td>Zelle</td></tr></table></body></html>")
                    .toUtf8(),
                false, "text/html"});
    QWidget window;
    window.resize(400, 300);
    CExplorer1::SetFactory({});
    std::unique_ptr<CExplorer1> browser(CExplorer1::CreateTextExplorer(&window));
    auto* view = qobject_cast<QTextBrowser*>(browser->Widget());
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    window.show();
    browser->Navigate(server.Base() + "page.html");
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("Zelle"); })) << "the page never showed";

    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int reds = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            reds += QColor(shot.pixel(x, y)) == QColor(255, 0, 0);
    EXPECT_EQ(reds, 0) << "a local picture named by the page was shown";
    EXPECT_TRUE(view->toPlainText().contains("Arbeitsblatt"));
}

// The tooltips of a fetched page ("title" attributes naming local pictures, a style sheet, a large
// file and /dev/zero) show the text they hold: nothing they name is opened, and no memory is taken.
TEST(FetchedPages, ATitleShowsAsItsTextAndOpensNothingItNames) {
    TestSandbox sandbox;
    HostileFiles files(sandbox.Path());
    FileAccessWatch watch(files.Watched());
    ASSERT_TRUE(watch.Unwatched().isEmpty());
    RecordingHttpServer server;
    server.Set("/page.html", {200, HostilePage(files, "Arbeitsblatt").toUtf8(), false, "text/html"});
    QWidget window;
    window.resize(500, 700);
    CExplorer1::SetFactory({});
    std::unique_ptr<CExplorer1> browser(CExplorer1::CreateTextExplorer(&window));
    auto* view = qobject_cast<QTextBrowser*>(browser->Widget());
    ASSERT_NE(view, nullptr);
    view->resize(500, 700);
    window.show();
    browser->Navigate(server.Base() + "page.html");
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("Arbeitsblatt"); }));

    const qint64 before = ResidentMemory();
    for (const HostileElement& element : HostileElements(files)) {
        SCOPED_TRACE(element.id.toStdString());
        const QTextCursor found = view->document()->find(element.text);
        ASSERT_FALSE(found.isNull());
        QTextCursor middle(view->document());
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint at = view->cursorRect(middle).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        QCoreApplication::processEvents();
        // A file opened stops the test before the elements that name /dev/zero.
        const QStringList opened = watch.Accessed();
        ASSERT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
        ASSERT_LT(ResidentMemory() - before, qint64(32) << 20);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), PlainTextToolTip(element.title));
    }
    QToolTip::hideText();
}

// A page is read as a page only within the limits that keep its reading and layout short; past
// them it shows as its text. At each limit and one step past it.
TEST(FetchedPages, APageIsLaidOutOnlyWithinItsLimitsAndShownAsTextPastThem) {
    auto repeated = [](const QString& part, qsizetype times) {
        QString text;
        for (qsizetype i = 0; i < times; ++i)
            text += part;
        return text;
    };
    using B = CRemoteTextBrowser;
    const QString open = "<p>Zeichen</p><p>";
    // Words up to a page of the given length.
    auto words = [&](qsizetype length) {
        return open + repeated("Wort ", length / 5 + 1).left(length - open.size());
    };
    // Tables nested in a chain, one cell each: the innermost is laid out 2^(depth-1) times.
    auto chain = [&](int depth) {
        return "<p>Kette</p>" + repeated("<table><tr><td>", depth) + "innen" +
               repeated("</td></tr></table>", depth);
    };
    // One cell holding a table of a row of cells, each laid out twice.
    auto wideInner = [&](int cells) {
        return "<p>Breit</p><table><tr><td><table><tr>" + repeated("<td>z</td>", cells) +
               "</tr></table></td></tr></table>";
    };
    struct Case {
        const char* name;
        QString page;
        RemotePageShown shown;
        QString text;
    };
    const QList<Case> cases = {
        {"characters at the limit", words(B::kMaxPageChars), RemotePageShown::Page, "Zeichen"},
        {"one character more", words(B::kMaxPageChars + 1), RemotePageShown::Text, "Zeichen"},
        {"tags at the limit", "Marken" + repeated("<b>m</b>", B::kMaxPageTags / 2), RemotePageShown::Page,
         "Marken"},
        {"one tag more", "Marken" + repeated("<b>m</b>", B::kMaxPageTags / 2) + "<i>", RemotePageShown::Text,
         "Marken"},
        {"11 tables in a chain", chain(11), RemotePageShown::Page, "Kette"},
        {"12 tables in a chain", chain(12), RemotePageShown::Text, "Kette"},
        {"a cell's table at the layout limit", wideInner(int((B::kMaxTableLayoutCost - 1) / 2)),
         RemotePageShown::Page, "Breit"},
        {"one cell more", wideInner(int((B::kMaxTableLayoutCost - 1) / 2) + 1), RemotePageShown::Text,
         "Breit"},
    };
    QWidget window;
    window.resize(400, 300);
    CRemoteTextBrowser browser(&window);
    browser.resize(400, 300);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(browser.ShowPage(c.page), c.shown);
        EXPECT_TRUE(browser.toPlainText().contains(c.text));
        if (c.shown == RemotePageShown::Text) {
            EXPECT_TRUE(browser.document()->rootFrame()->childFrames().isEmpty());
        }
    }
    // The mark-up alone bounds the cells all tables can have: every row of every table times every
    // cell and span, whatever nests in what.
    const struct {
        QString markup;
        bool within;
    } grids[] = {
        {"<table>" + repeated("<tr>", 99) + repeated("<td>", 999), true}, // 100 rows x 1000 columns
        {"<table>" + repeated("<tr>", 99) + repeated("<td>", 1000), false},
        {"<table><td colspan=99999>", true}, // 1 row x 100000 columns
        {"<table><td colspan=100000>", false},
        {"<table><TR ROWSPAN = '499'><td COLSPAN=\"199\">", true}, // 500 rows x 200 columns
        {"<table><tr><td colspan=\"1&#48;\">", false},             // a reference in a span: read as no number
        {"<table><tr><td colspan=5px>", false},
        {"<table><tr><td colspan>", true},
        {"<  TABLE>" + repeated("< tr>", 500) + repeated("<td>", 500),
         false}, // spaced and capital tags count
    };
    for (const auto& grid : grids)
        EXPECT_EQ(B::MarkupWithinLimits(grid.markup), grid.within) << grid.markup.left(80).toStdString();
}

// The text of a page shown without its mark-up: its words, with a line for each block and a space
// between cells, the common references read, and nothing of comments, scripts or style sheets.
TEST(FetchedPages, APagesTextIsItsWordsWithoutMarkup) {
    const struct {
        QString html;
        QString text;
    } cases[] = {
        {"<html><head><title>Titel</title><style>p { color: red }</style></head><body><p>Erster "
         "Absatz</p><p>Zweiter</p></body></html>",
         "Erster Absatz\nZweiter"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
        {"x &lt;img src=&quot;/dev/zero&quot;&gt; &amp; &#228;&#x2603; &unknown; y",
         "x <img src=\"/dev/zero\"> & ä☃ &unknown; y"},
        {"vor<!-- <p>versteckt</p> -->nach<script>document.write('<p>nein</p>')</script>", "vornach"},
        {"<a title='a > b' href='x'>Verweis</a>", "Verweis"},
        {"ein\n\n   zwei\tdrei<br>vier", "ein zwei drei\nvier"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRemoteTextBrowser::TextOfPage(c.html), c.text) << c.html.toStdString();
    // A long page is cut, with an ellipsis.
    const QString longText = CRemoteTextBrowser::TextOfPage("<p>" + QString(200000, 'w') + "</p>");
    EXPECT_EQ(longText.size(), CRemoteTextBrowser::kMaxTextChars + 1);
    EXPECT_EQ(longText.back(), QChar(0x2026));
}
