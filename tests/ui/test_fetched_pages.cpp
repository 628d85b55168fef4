// A page the side panes fetch from the web, where no web engine shows it, shows its text and
// nothing of the teacher's computer that the page names.
#include "platform/FrameworkTestSupport.h"
#include "support/HostilePage.h"
#include "support/RecordingHttpServer.h"
#include "support/TestSupport.h"
#include "ui/Explorer.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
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
    const std::unique_ptr<CExplorer1> browser = CExplorer1::CreateTextExplorer(&window);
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

// The "title" attributes of a fetched page (naming local pictures, a style sheet, a large file and
// /dev/zero) are no part of what it shows: the pointer resting on each element shows no tooltip,
// nothing named is opened, and no memory is taken.
TEST(FetchedPages, ATitleShowsNothingAndOpensNothingItNames) {
    TestSandbox sandbox;
    HostileFiles files(sandbox.Path());
    FileAccessWatch watch(files.Watched());
    ASSERT_TRUE(watch.Unwatched().isEmpty());
    RecordingHttpServer server;
    server.Set("/page.html", {200, HostilePage(files, "Arbeitsblatt").toUtf8(), false, "text/html"});
    QWidget window;
    window.resize(500, 700);
    CExplorer1::SetFactory({});
    const std::unique_ptr<CExplorer1> browser = CExplorer1::CreateTextExplorer(&window);
    auto* view = qobject_cast<QTextBrowser*>(browser->Widget());
    ASSERT_NE(view, nullptr);
    view->resize(500, 700);
    window.show();
    browser->Navigate(server.Base() + "page.html");
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("Arbeitsblatt"); }));

    const qint64 before = ResidentMemory();
    QToolTip::hideText();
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
        EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    }
    QToolTip::hideText();
}
