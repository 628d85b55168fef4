// The web engine browser on a real (virtual) display: it shows a local page, offers its links to
// the window first so that an activity link never loads, and refuses what is not the web. Without
// a display every test is skipped.

#include "app/webengine/WebEngineExplorer.h"
#include "support/RecordingHttpServer.h"
#include "ui/Explorer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {
bool g_haveDisplay = false;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QString PageText(QWebEnginePage* page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    PumpUntil([&] { return done; }, 10000);
    return text;
}
} // namespace

TEST(WebEngineExplorer, ShowsALocalPageAndHandsItsActivityLinkToTheWindow) {
    if (!g_haveDisplay)
        GTEST_SKIP() << "no display (run under xvfb-run)";
    RecordingHttpServer server;
    server.Set("/page.html", {200, "<html><body style='font-size:40px'><p>Local page</p>"
                                   "<a id='z' href='lesson.zkf'>an activity</a> "
                                   "<a id='n' href='next.html'>next</a></body></html>",
                                   false, "text/html"});
    server.Set("/next.html", {200, "<html><body><p>Next page</p></body></html>", false, "text/html"});
    server.Set("/lesson.zkf", {200, "PK"});

    QWidget window;
    window.resize(640, 400);
    auto* layout = new QVBoxLayout(&window);
    std::unique_ptr<CExplorer1> explorer(CreateWebEngineExplorer(&window));
    layout->addWidget(explorer->Widget());
    QStringList offered;
    explorer->beforeNavigate = [&](const QString& url) {
        offered << url;
        return !url.endsWith(QLatin1String("zkf"));
    };
    int loads = 0;
    explorer->loadFinished = [&](bool) { ++loads; };
    window.show();

    explorer->Navigate(server.Base() + "page.html");
    ASSERT_TRUE(PumpUntil([&] { return loads >= 1 && !explorer->IsLoading(); }, 60000));
    auto* view = qobject_cast<QWebEngineView*>(explorer->Widget());
    ASSERT_NE(view, nullptr);
    const QString text = PageText(view->page());
    EXPECT_TRUE(text.contains("Local page")) << text.toStdString();
    PumpUntil([] { return false; }, 500); // let it paint
    QDir().mkpath(QDir::current().filePath("test-output"));
    window.grab().save(QDir::current().filePath("test-output/webengine_page.png"));

    // The activity link is offered to the window, which keeps it from loading: the page stays.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('z').click();"));
    ASSERT_TRUE(PumpUntil([&] { return offered.size() >= 2; }, 10000));
    EXPECT_EQ(offered.last(), server.Base() + "lesson.zkf");
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(explorer->CurrentUrl(), server.Base() + "page.html");
    for (const auto& request : server.requests)
        EXPECT_NE(request.Path(), "/lesson.zkf");

    // A local file is not the web: refused.
    view->page()->runJavaScript(QStringLiteral("location.href = 'file:///etc/hostname';"));
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(explorer->CurrentUrl(), server.Base() + "page.html");

    // An ordinary link loads.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('n').click();"));
    ASSERT_TRUE(PumpUntil([&] { return explorer->CurrentUrl().endsWith("next.html") && !explorer->IsLoading(); },
                          20000));
    EXPECT_TRUE(PageText(view->page()).contains("Next page"));

    // The program's own text.
    explorer->ShowText("<p>No web service is configured.</p>");
    ASSERT_TRUE(PumpUntil([&] { return !explorer->IsLoading(); }, 10000));
    EXPECT_TRUE(PageText(view->page()).contains("No web service"));
}

int main(int argc, char** argv) {
    g_haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!g_haveDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareWebEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
