// The web engine browser on a real (virtual) display: it shows a local page, offers its links to
// the window first so that an activity link never loads, and refuses what is not the web; the
// program starts without it and makes it when a side pane first shows a page. Without a display
// every test is skipped.

#include "app/WebEngineLoader.h"
#include "app/ZephkoraApp.h"
#include "overlay/DesktopSupport.h"
#include "platform/Keyring.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/ToolTipText.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/MessageBox.h"
#include "platform/x11/X11Overlay.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "support/HangLimit.h"
#include "support/HostilePage.h"
#include "support/RecordingHttpServer.h"
#include "ui/Explorer.h"
#include "ui/MainFrame.h"
#include "ui/PaneBrowser.h"
#include "ui/SidePanes.h"
#include "ui/WebDoc.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {
bool g_haveDisplay = false;

// The page's text, or nothing when the page never gives it (the wait fails the test). The page
// answers on its own time, perhaps after a hung wait gave up: the answer goes where it outlives the
// call.
QString PageText(QWebEnginePage* page) {
    struct Answer {
        QString text;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page->toPlainText([answer](const QString& t) {
        answer->text = t;
        answer->done = true;
    });
    PumpUntil([&] { return answer->done; });
    return answer->text;
}

// The web engine's helper processes this test process started.
int WebEngineProcesses() {
    QMap<qint64, qint64> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        parents.insert(pid, text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    int count = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 up = it.value();
        while (up > 1 && up != QCoreApplication::applicationPid())
            up = parents.value(up, 0);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(it.key()));
        if (up == QCoreApplication::applicationPid() && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains("QtWebEngineProcess"))
            ++count;
    }
    return count;
}

// Where an element of the page lies on the screen, scrolled into sight first; null when the page has
// no such element.
QPoint ElementOnScreen(QWebEngineView* view, const QString& id) {
    QVariantList box;
    bool done = false;
    view->page()->runJavaScript(
        QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return [];"
                       "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                       "return [r.left+r.width/2,r.top+r.height/2];})()")
            .arg(id),
        [&](const QVariant& result) {
            box = result.toList();
            done = true;
        });
    PumpUntil([&] { return done; });
    if (box.size() != 2)
        return QPoint();
    return view->mapToGlobal(QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
}

int WebViews() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<QWebEngineView*>(widget))
            ++count;
    return count;
}

// No desktop keyring in tests.
class NoKeyring : public CKeyring {
public:
    Result Read(const QString&, QString&, QString*) override { return Unavailable; }
    Result Write(const QString&, const QString&, QString*) override { return Unavailable; }
};
} // namespace

// The engine, once started, runs until the program ends: when another test of this run (an
// earlier one of a shuffled order, or this one in a first round) has started it, the check runs
// in a fresh copy of this program, where nothing started it yet.
TEST(WebEngineStart, NothingOfTheEngineRunsAfterStartUntilAPaneShowsAPage) {
    if (!g_haveDisplay)
        GTEST_SKIP() << "no display (run under xvfb-run)";
    if (IsWebEngineLoaded()) {
        QProcess fresh;
        fresh.setProcessChannelMode(QProcess::MergedChannels);
        fresh.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WebEngineStart.*"), QStringLiteral("--gtest_repeat=1")});
        ASSERT_TRUE(fresh.waitForFinished(HangLimitMs())) << "the fresh copy did not end";
        EXPECT_EQ(fresh.exitStatus(), QProcess::NormalExit);
        const QByteArray output = fresh.readAll();
        EXPECT_EQ(fresh.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[       OK ] WebEngineStart.")) << output.toStdString();
        return;
    }
    RecordingHttpServer server;
    server.Set("/commands/images.php",
               {200, "<html><body><p>Pictures of volcanoes</p></body></html>", false, "text/html"});
    CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", server.Base());
    SetMessageBoxHandler([](const QString&, UINT) { return IDOK; });
    {
        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        QCoreApplication::processEvents();
        // The panes hold their search pages, waiting at the edge: no view, no helper process.
        EXPECT_FALSE(IsWebEngineLoaded());
        EXPECT_EQ(WebViews(), 0);
        EXPECT_EQ(WebEngineProcesses(), 0);
        EXPECT_FALSE(frame->GetImageBank()->Browser()->PendingUrl().isEmpty());

        // The ribbon's image bank button opens the pane, which shows its search page.
        CCommandRouter::Instance().UpdateAll();
        CCommandRouter::Instance().Action(ID_SHOW_IMAGE_BANK)->trigger();
        ASSERT_TRUE(frame->GetImageBank()->isVisible());
        EXPECT_TRUE(IsWebEngineLoaded());
        EXPECT_EQ(WebViews(), 1);
        ASSERT_NE(frame->GetImageBank()->Browser()->Explorer(), nullptr);
        auto* view = qobject_cast<QWebEngineView*>(frame->GetImageBank()->Browser()->Explorer()->Widget());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return WebEngineProcesses() > 0; }));
        ASSERT_TRUE(PumpUntil([&] { return PageText(view->page()).contains("Pictures of volcanoes"); }));
        // Only the pane that shows a page has a view.
        EXPECT_EQ(WebViews(), 1);
        app.m_newsEnabled = false;
        frame->close();
        app.ExitInstance();
    }
    SetMessageBoxHandler({});
}

// A hostile service's page in the program's web engine views (each side pane and the web window):
// the pointer rests on every element, whose tooltip names local files or /dev/zero; each tooltip
// shows its text, nothing named is opened, and the program's memory stays where it was.
TEST(WebEngineExplorer, APagesTooltipsShowTheirTextAndOpenNothingTheyName) {
    if (!g_haveDisplay || !X11Overlay::IsAvailable())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    // Fresh settings, as a teacher's first start.
    QTemporaryDir sandbox;
    struct FreshSettings {
        explicit FreshSettings(const QString& folder) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
        }
        ~FreshSettings() { qputenv("XDG_CONFIG_HOME", was); }
        QByteArray was = qgetenv("XDG_CONFIG_HOME");
    } settings(sandbox.path() + "/config");
    HostileFiles files(sandbox.path());
    FileAccessWatch watch(files.Watched());
    ASSERT_TRUE(watch.Unwatched().isEmpty());
    RecordingHttpServer server;
    const QByteArray page = HostilePage(files, QStringLiteral("Neuigkeiten")).toUtf8();
    for (const char* path :
         {"/index.php", "/commands/textbank.php", "/commands/images.php", "/commands/search3.php"})
        server.Set(path, {200, page, false, "text/html"});
    CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", server.Base());
    SetMessageBoxHandler([](const QString&, UINT) { return IDOK; });
    const QPoint pointerWas = QCursor::pos();
    {
        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->showMaximized();
        QCoreApplication::processEvents();

        auto pointAtEveryElement = [&](QWebEngineView* view, const std::string& where) {
            ASSERT_NE(view, nullptr) << where;
            ASSERT_TRUE(PumpUntil([&] { return PageText(view->page()).contains("Neuigkeiten"); }))
                << where << ": the page never showed; it reads \"" << PageText(view->page()).toStdString()
                << "\" at " << view->url().toString().toStdString()
                << (view->page()->isLoading() ? ", still loading" : ", loaded");
            const qint64 before = ResidentMemory();
            for (const HostileElement& element : HostileElements(files)) {
                const std::string what = where + ", " + element.id.toStdString();
                const QPoint at = ElementOnScreen(view, element.id);
                ASSERT_FALSE(at.isNull()) << what;
                const QString expected = PlainTextToolTip(element.title);
                // The engine tells its view a tooltip once the pointer rests on the element: small
                // moves, as a hand makes, now and then until it shows.
                int move = 0;
                const bool shown = PumpUntil([&] {
                    X11Overlay::WindowUnderPointerAt(at + QPoint(move++ % 3, 0));
                    return PumpAWhile([&] { return QToolTip::isVisible() && QToolTip::text() == expected; },
                                      std::chrono::seconds(1));
                });
                const QStringList opened = watch.Accessed();
                ASSERT_TRUE(opened.isEmpty()) << what << ": opened " << opened.join(", ").toStdString();
                ASSERT_LT(ResidentMemory() - before, qint64(32) << 20) << what;
                EXPECT_TRUE(shown) << what << ": the tooltip showed \"" << QToolTip::text().toStdString()
                                   << "\"";
            }
            QToolTip::hideText();
        };
        auto slideOut = [&](QDockWidget* pane) {
            QToolButton* tab = frame->GetAutoHideStrip()->TabOf(pane);
            ASSERT_NE(tab, nullptr);
            // The pane slides out once the pointer has rested on its tab for a moment. Until it does,
            // the pointer goes off to the page and back as a hand would, resting longer each time,
            // so that an entry the window missed is made again and a busy machine's late timer is
            // waited for rather than cut short.
            const QPoint onTab = tab->mapToGlobal(tab->rect().center());
            const QPoint onPage = frame->centralWidget()->mapToGlobal(QPoint(20, 20));
            auto rest = std::chrono::milliseconds(1000);
            ASSERT_TRUE(PumpUntil([&] {
                X11Overlay::WindowUnderPointerAt(onPage);
                PumpUntil([&] { return !tab->underMouse(); });
                X11Overlay::WindowUnderPointerAt(onTab);
                const bool shown = PumpAWhile([&] { return pane->isVisible(); }, rest);
                rest *= 2;
                return shown;
            }));
            X11Overlay::WindowUnderPointerAt(pane->mapToGlobal(QPoint(pane->width() / 2, 20)));
        };
        auto paneView = [](CPaneBrowser* browser) {
            return browser->Explorer() ? qobject_cast<QWebEngineView*>(browser->Explorer()->Widget())
                                       : nullptr;
        };
        for (CSearchBar* bank : {frame->GetImageBank(), frame->GetTextBank()}) {
            if (!::testing::Test::HasFatalFailure())
                slideOut(bank);
            if (!::testing::Test::HasFatalFailure())
                pointAtEveryElement(paneView(bank->Browser()), bank->windowTitle().toStdString());
        }
        if (!::testing::Test::HasFatalFailure()) {
            slideOut(frame->GetActivityBank());
            pointAtEveryElement(paneView(frame->GetActivityBank()->Browser()), "activity bank");
        }
        if (!::testing::Test::HasFatalFailure()) {
            CCommandRouter::Instance().UpdateAll();
            CCommandRouter::Instance().Action(ID_NEW_WEB_WINDOW)->trigger();
            auto* document = dynamic_cast<CWebDoc*>(app.GetWebDocument());
            auto* view = document ? dynamic_cast<CWebView*>(document->GetFirstView()) : nullptr;
            ASSERT_NE(view, nullptr);
            pointAtEveryElement(qobject_cast<QWebEngineView*>(view->Browser()->Widget()), "web window");
        }
        app.m_newsEnabled = false;
        frame->close();
        app.ExitInstance();
    }
    X11Overlay::WindowUnderPointerAt(pointerWas);
    SetMessageBoxHandler({});
}

TEST(WebEngineExplorer, ShowsALocalPageAndHandsItsActivityLinkToTheWindow) {
    if (!g_haveDisplay)
        GTEST_SKIP() << "no display (run under xvfb-run)";
    RecordingHttpServer server;
    server.Set("/page.html", {200,
                              "<html><body style='font-size:40px'><p>Local page</p>"
                              "<a id='z' href='lesson.zkf'>an activity</a> "
                              "<a id='n' href='next.html'>next</a></body></html>",
                              false, "text/html"});
    server.Set("/next.html", {200, "<html><body><p>Next page</p></body></html>", false, "text/html"});
    server.Set("/lesson.zkf", {200, "PK"});

    QWidget window;
    window.resize(640, 400);
    auto* layout = new QVBoxLayout(&window);
    // The browser the program makes: the web engine module's.
    const std::unique_ptr<CExplorer1> explorer = CExplorer1::Create(&window);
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
    ASSERT_TRUE(PumpUntil([&] { return loads >= 1 && !explorer->IsLoading(); }));
    auto* view = qobject_cast<QWebEngineView*>(explorer->Widget());
    ASSERT_NE(view, nullptr);
    const QString text = PageText(view->page());
    EXPECT_TRUE(text.contains("Local page")) << text.toStdString();
    QDir().mkpath(QDir::current().filePath("test-output"));
    window.grab().save(QDir::current().filePath("test-output/webengine_page.png"));

    // The activity link is offered to the window, which keeps it from loading: the page stays.
    // The page's answer is given as the link is offered.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('z').click();"));
    ASSERT_TRUE(PumpUntil([&] { return offered.size() >= 2; }));
    EXPECT_EQ(offered.last(), server.Base() + "lesson.zkf");
    EXPECT_EQ(explorer->CurrentUrl(), server.Base() + "page.html");

    // A local file is not the web: refused once the page has run the script that asks for it.
    bool asked = false;
    view->page()->runJavaScript(QStringLiteral("location.href = 'file:///etc/hostname'; true;"),
                                [&](const QVariant&) { asked = true; });
    ASSERT_TRUE(PumpUntil([&] { return asked; }));
    EXPECT_EQ(explorer->CurrentUrl(), server.Base() + "page.html");

    // An ordinary link loads, straight after the page: neither of the two above loaded between.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('n').click();"));
    ASSERT_TRUE(
        PumpUntil([&] { return explorer->CurrentUrl().endsWith("next.html") && !explorer->IsLoading(); }));
    EXPECT_TRUE(PageText(view->page()).contains("Next page"));
    EXPECT_EQ(view->history()->backItem().url().toString(), server.Base() + "page.html");
    for (const auto& request : server.requests)
        EXPECT_NE(request.Path(), "/lesson.zkf");

    // The program's own text.
    explorer->ShowText("<p>No web service is configured.</p>");
    ASSERT_TRUE(PumpUntil([&] { return !explorer->IsLoading(); }));
    EXPECT_TRUE(PageText(view->page()).contains("No web service"));
}

int main(int argc, char** argv) {
    g_haveDisplay =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // On a display the windows are real ones, whatever platform the caller's environment names
    // (ctest's runs name the offscreen one for the other programs): the pointer test moves the
    // display's own pointer.
    qputenv("QT_QPA_PLATFORM", g_haveDisplay ? "xcb" : "offscreen");
    // Nothing a test does may reach the user's settings, temporary files or keyring.
    static QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + "/config"));
    qputenv("TMPDIR", QFile::encodeName(root.path() + "/tmp"));
    qputenv("ZEPHKORA_MACHINE_HIVE", QFile::encodeName(root.path() + "/etc/machine.reg"));
    QDir().mkpath(root.path() + "/tmp");
    QDir().mkpath(root.path() + "/run");
    QFile::setPermissions(root.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + "/run"));
    ResetPrivateTempRoot();
    CSingleInstance::SetServerNameOverride(QStringLiteral("zkwebtest-%1").arg(getpid()));
    static NoKeyring noKeyring;
    static const InstalledSlot<CKeyring>::Installer noKeyringInstalled(noKeyring);
    PrepareWebEngine();
    QApplication app(argc, argv);
    // The program installs the web engine browser before its start, as main does.
    InstallWebEngineExplorer();
    ::testing::InitGoogleTest(&argc, argv);
    // Windows are tried under a window manager, as on a desktop.
    if (g_haveDisplay)
        ::testing::AddGlobalTestEnvironment(new Desktop);
    return RUN_ALL_TESTS();
}
