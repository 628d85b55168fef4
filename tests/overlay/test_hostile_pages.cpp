// What a hostile web service sends, met by the teacher's pointer in the real program on a desktop:
// the pointer rests on every element of a page whose tooltips name files of the teacher's computer
// and /dev/zero, in each side pane, the web window and the news window at exit, and on every tenth
// pixel of the news window showing a page whose every element and attribute names them, and clicks
// a Web Activities entry whose address names a picture. Nothing named is opened (inotify on the named
// files) and the program's memory stays where it was (a read of /dev/zero grows it without end).
// Skipped without a display (run under xvfb-run).

#include "app/ZephkoraApp.h"
#include "overlay/DesktopSupport.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/SingleInstance.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/MessageBox.h"
#include "platform/x11/X11Overlay.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "support/AnswerWhenShown.h"
#include "support/HostilePage.h"
#include "support/PageRead.h"
#include "support/RecordingHttpServer.h"
#include "support/TestSupport.h"
#include "ui/Explorer.h"
#include "ui/MainFrame.h"
#include "ui/NewsDlg.h"
#include "ui/PaneBrowser.h"
#include "ui/ProgressDlg.h"
#include "ui/RemoteTextBrowser.h"
#include "ui/SidePanes.h"
#include "ui/WebDoc.h"
#include "ui/WelcomePane.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <chrono>

namespace {
constexpr qint64 kMemorySlack = qint64(32) << 20;
const QString kHeading = QStringLiteral("Neuigkeiten aus der Klasse");

// The screen point of a text in a browser, scrolled into sight first.
QPoint PointAtText(QTextBrowser* browser, const QString& text) {
    const QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        return QPoint();
    QTextCursor middle(browser->document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser->setTextCursor(middle);
    browser->ensureCursorVisible();
    QCoreApplication::processEvents();
    return browser->viewport()->mapToGlobal(browser->cursorRect(middle).center());
}

// The text browser a pane shows its page in, once it made one.
QTextBrowser* PaneTextBrowser(CPaneBrowser* pane) {
    return pane && pane->Explorer() ? qobject_cast<QTextBrowser*>(pane->Explorer()->Widget()) : nullptr;
}

class HostileService : public ::testing::Test {
protected:
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        ASSERT_TRUE(watch.Unwatched().isEmpty()) << watch.Unwatched().join(", ").toStdString();
        CSingleInstance::SetServerNameOverride(
            QStringLiteral("zkhostiletest-%1").arg(QCoreApplication::applicationPid()));
        SetMessageBoxHandler([this](const QString& text, UINT) {
            said << text;
            return IDOK;
        });
        // The program's own text browser in every window (the web engine has a test of its own).
        CExplorer1::SetFactory({});
        const QByteArray page = HostilePage(files, kHeading).toUtf8();
        for (const char* path :
             {"/index.php", "/commands/textbank.php", "/commands/images.php", "/commands/search3.php"})
            server.Set(path, {200, page, false, "text/html"});
        server.Set("/news.php", {200, "460|420|" + page});
        CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", server.Base());
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        CSingleInstance::SetServerNameOverride(QString());
    }

    // Rests the pointer at a point of the screen as a hand does, and asks what is under it for its
    // tooltip as Qt does once the pointer has rested: whatever shows must open nothing and take
    // no memory. Answers the tooltip shown, empty when none.
    static QString RestPointerAt(const QPoint& global) {
        X11Overlay::WindowUnderPointerAt(global);
        QCoreApplication::processEvents();
        QToolTip::hideText();
        if (QWidget* under = QApplication::widgetAt(global)) {
            QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
            QCoreApplication::sendEvent(under, &help);
            QCoreApplication::processEvents();
        }
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // Rests the pointer on each element of the page the browser shows: none shows a tooltip (the
    // page's titles are no part of what the program shows), opens anything or takes memory. Stops
    // at the first file opened, before the elements that name /dev/zero.
    void PointAtEveryElement(QTextBrowser* browser, const std::string& where) {
        ASSERT_NE(browser, nullptr) << where;
        ASSERT_TRUE(PumpUntil([&] { return browser->toPlainText().contains(kHeading); }))
            << where << ": the page never showed";
        if (auto* remote = qobject_cast<CRemoteTextBrowser*>(browser)) {
            ASSERT_TRUE(WaitUntilPageRead(*remote)) << where;
        }
        const qint64 before = ResidentMemory();
        for (const HostileElement& element : HostileElements(files)) {
            const QPoint at = PointAtText(browser, element.text);
            ASSERT_FALSE(at.isNull()) << where << ": no " << element.id.toStdString();
            const QString shown = RestPointerAt(at);
            const QStringList opened = watch.Accessed();
            ASSERT_TRUE(opened.isEmpty()) << where << ", " << element.id.toStdString() << ": opened "
                                          << opened.join(", ").toStdString();
            ASSERT_LT(ResidentMemory() - before, kMemorySlack) << where << ", " << element.id.toStdString();
            EXPECT_EQ(shown, QString()) << where << ", " << element.id.toStdString();
        }
        QToolTip::hideText();
    }

    // Brings a window in front and active, as the teacher's click does where the window manager
    // waits for one: a window that is not active shows no tooltips.
    static void TakeTheDesktop(QWidget* window, QPoint blank = QPoint(4, 4)) {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(PumpUntil([&] {
            if (PumpAWhile([&] { return window->isActiveWindow(); }, std::chrono::seconds(1)))
                return true;
            X11Overlay::ClickAt(window->mapToGlobal(blank));
            return false;
        })) << window->windowTitle().toStdString()
            << " did not become active";
    }

    // Rests the pointer on a pane's tab until the pane slides out over the page.
    void SlideOut(CMainFrame* frame, QDockWidget* pane) {
        QToolButton* tab = frame->GetAutoHideStrip()->TabOf(pane);
        ASSERT_NE(tab, nullptr) << pane->windowTitle().toStdString();
        ASSERT_TRUE(PumpUntil([&] { return tab->isVisible(); }))
            << pane->windowTitle().toStdString() << " has no tab";
        X11Overlay::WindowUnderPointerAt(tab->mapToGlobal(tab->rect().center()));
        ASSERT_TRUE(PumpUntil([&] { return pane->isVisible(); }))
            << pane->windowTitle().toStdString() << " did not slide out";
        // Into the pane, which then stays out.
        X11Overlay::WindowUnderPointerAt(pane->mapToGlobal(QPoint(pane->width() / 2, 20)));
        QCoreApplication::processEvents();
    }

    TestSandbox sandbox;
    HostileFiles files{sandbox.Path()};
    FileAccessWatch watch{files.Watched()};
    RecordingHttpServer server;
    QStringList said;
};
} // namespace

TEST_F(HostileService, NoTooltipOrLabelOpensWhatThePageNamesWhereverThePointerRests) {
    PointerKeptInPlace pointer;
    // The Web Activities list holds an entry whose download address names a local picture.
    server.Set("/commands/webwiz.php",
               {200, ("<item><title>Brüche</title><url>" + server.Base() + "lesson.zkf?<img src=\"" +
                      files.picture + "\"></url><size>2048</size></item>")
                         .toUtf8()});
    server.Set("/lesson.zkf", {200, QByteArray(2048, 'z')});
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return frame->isVisible() && frame->GetAutoHideStrip()->isVisible(); }));
    TakeTheDesktop(frame, frame->centralWidget()->geometry().center());

    // Each side pane shows the service's page.
    SlideOut(frame, frame->GetImageBank());
    PointAtEveryElement(PaneTextBrowser(frame->GetImageBank()->Browser()), "image bank");
    if (!HasFatalFailure()) {
        SlideOut(frame, frame->GetTextBank());
        PointAtEveryElement(PaneTextBrowser(frame->GetTextBank()->Browser()), "text bank");
    }
    if (!HasFatalFailure()) {
        SlideOut(frame, frame->GetActivityBank());
        PointAtEveryElement(PaneTextBrowser(frame->GetActivityBank()->Browser()), "activity bank");
    }

    // The web window, from the ribbon.
    if (!HasFatalFailure()) {
        CCommandRouter::Instance().UpdateAll();
        CCommandRouter::Instance().Action(ID_NEW_WEB_WINDOW)->trigger();
        auto* document = dynamic_cast<CWebDoc*>(app.GetWebDocument());
        ASSERT_NE(document, nullptr);
        auto* view = dynamic_cast<CWebView*>(document->GetFirstView());
        ASSERT_NE(view, nullptr);
        PointAtEveryElement(qobject_cast<QTextBrowser*>(view->Browser()->Widget()), "web window");
    }

    // One click on the Web Activities entry: its address shows in the download's progress.
    if (!HasFatalFailure()) {
        CWelcomePane* welcome = frame->GetWelcomePane();
        ASSERT_TRUE(PumpUntil([&] { return welcome->GetTaskCount(1) == 1; })) << "no Web Activities entry";
        SlideOut(frame, welcome);
        QPushButton* entry = welcome->GetTask(1, 0);
        ASSERT_NE(entry, nullptr);
        const qint64 before = ResidentMemory();
        Qt::TextFormat progressFormat = Qt::AutoText;
        AnswerWhenShown<CProgressDlg> progress([&](CProgressDlg& dialog) {
            if (auto* label = dialog.GetDlgItem<QLabel>(CProgressDlg::IDC_STATUS))
                progressFormat = label->textFormat();
        });
        ASSERT_TRUE(X11Overlay::ClickAt(entry->mapToGlobal(entry->rect().center())));
        // The progress names the address when the download begins, and the download is no
        // activity: the teacher is told so.
        ASSERT_TRUE(PumpUntil([&] { return !said.isEmpty(); })) << "the entry's download never ended";
        EXPECT_TRUE(progress.answered) << "no download progress showed";
        EXPECT_EQ(progressFormat, Qt::PlainText);
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_EQ(server.requests.last().Path(), "/lesson.zkf");
        const QStringList opened = watch.Accessed();
        EXPECT_TRUE(opened.isEmpty()) << "Web Activities entry: opened " << opened.join(", ").toStdString();
        EXPECT_LT(ResidentMemory() - before, kMemorySlack);
    }

    // At exit, the news window, which stays open while the pointer goes over it: on a busy machine
    // that takes longer than the tests' main gives a dialog nobody answers.
    const UnansweredWindowWait newsStaysOpen(std::chrono::minutes(10));
    app.m_newsEnabled = true;
    bool newsShown = false;
    AnswerWhenShown<CNewsDlg> news([&](CNewsDlg& dialog) {
        newsShown = true;
        TakeTheDesktop(&dialog);
        PointAtEveryElement(dialog.Browser(), "news window");
        dialog.EndDialog(IDOK);
    });
    frame->close();
    app.ExitInstance();
    EXPECT_TRUE(newsShown) << "the news window did not open";
}

// At exit, the news window shows a page whose every element and attribute names the local picture,
// the large file or /dev/zero, empty blocks and blank lines among them. The pointer rests on every
// tenth pixel of the whole window, from its top row to its bottom, at every scroll position of the
// page: nothing shows a tooltip, nothing named is opened and the program's memory stays where it was.
TEST_F(HostileService, TheNewsWindowOpensNothingWhereverThePointerRests) {
    PointerKeptInPlace pointer;
    server.Set("/news.php", {200, "460|420|" + HostilePageNamingEverywhere(files, kHeading).toUtf8()});
    // The news window stays open while the pointer goes over all of it: on a busy machine that
    // takes longer than the tests' main gives a dialog nobody answers.
    const UnansweredWindowWait newsStaysOpen(std::chrono::minutes(10));
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    app.m_webServiceBase = server.Base();
    app.m_newsEnabled = true;
    int points = 0;
    int scrolls = 0;
    // Scans the window; a failed check ends the scan, and the window closes all the same.
    const auto scan = [&](CNewsDlg& dialog) {
        TakeTheDesktop(&dialog);
        CRemoteTextBrowser* browser = dialog.Browser();
        ASSERT_TRUE(WaitUntilPageRead(*browser));
        ASSERT_TRUE(browser->toPlainText().contains(kHeading));
        QScrollBar* bar = browser->verticalScrollBar();
        const qint64 before = ResidentMemory();
        for (int value = bar->minimum();; value = std::min(value + bar->pageStep(), bar->maximum())) {
            bar->setValue(value);
            ++scrolls;
            for (int y = 0; y < dialog.height(); y += 10)
                for (int x = 0; x < dialog.width(); x += 10) {
                    const QPoint at = dialog.mapToGlobal(QPoint(x, y));
                    const QString shown = RestPointerAt(at);
                    ++points;
                    const QStringList opened = watch.Accessed();
                    ASSERT_TRUE(opened.isEmpty()) << "at " << x << ", " << y << " (scrolled to " << value
                                                  << "): opened " << opened.join(", ").toStdString();
                    ASSERT_LT(ResidentMemory() - before, kMemorySlack) << "at " << x << ", " << y;
                    ASSERT_EQ(shown, QString()) << "at " << x << ", " << y;
                }
            if (value >= bar->maximum())
                break;
        }
    };
    AnswerWhenShown<CNewsDlg> news([&](CNewsDlg& dialog) {
        scan(dialog);
        dialog.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(news.answered) << "the news window did not open";
    EXPECT_EQ(points, scrolls * 46 * 42);
}
