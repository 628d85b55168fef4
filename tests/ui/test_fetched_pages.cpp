// A page the side panes fetch from the web shows its text and nothing of the teacher's computer
// that the page names.
#include "platform/FrameworkTestSupport.h"
#include "support/RecordingHttpServer.h"
#include "support/TestSupport.h"
#include "ui/Explorer.h"

#include <QImage>
#include <QTextBrowser>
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
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("Zelle"); }, 10000))
        << "the page never showed";

    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int reds = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            reds += QColor(shot.pixel(x, y)) == QColor(255, 0, 0);
    EXPECT_EQ(reds, 0) << "a local picture named by the page was shown";
    EXPECT_TRUE(view->toPlainText().contains("Arbeitsblatt"));
}
