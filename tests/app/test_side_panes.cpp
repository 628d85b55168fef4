/*
 * Exercises the panes docked at the right edge of the main frame: welcome, image bank, text bank,
 * activity bank and help. The plain tests build a PaneFixture, which writes its own data folder,
 * puts recorders in place of browsers, message boxes and the desktop's browser, and then creates
 * the frame. The tests drive the panes with clicks, sent events and WM_TIMER messages, so the
 * half-second and half-minute delays cost no real time, and read results from the widgets or from
 * what the recorders collected. The TEST_F cases run on the ActivityCommands fixture instead,
 * which has a frame and a page of its own. Set-up order matters: data folder, factory and settings
 * come before the frame, and the handlers are cleared after it is gone.
 */
#include "ActivityCommandSupport.h"

#include "BuildPaths.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "support/FakeClock.h"
#include "support/RecordingHttpServer.h"
#include "ui/BankPanes.h"
#include "ui/Explorer.h"
#include "ui/MainFrameInput.h"
#include "ui/PaneBrowser.h"
#include "ui/SidePanes.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The pointer moves over a widget: the move event itself, as the window system hands it on. (A
// move made by placing the screen's pointer is dropped when the pointer already stands there,
// where an earlier test may have left it.)
void MovePointer(QWidget* widget, QPoint at) {
    // The position is given twice, within the widget and on the screen. Both button arguments are
    // NoButton: no button caused the event and none is held, so it counts as hovering and not as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A browser that loads nothing: it records where it was sent and finishes when the test says so.
class FakeExplorer : public CExplorer1 {
public:
    // Every fake enters itself in the shared list, which lets a test find it by its widget and
    // count how many browsers exist. The widget belongs to its Qt parent.
    explicit FakeExplorer(QWidget* parent) : m_widget(new QWidget(parent)) { all().append(this); }
    // Leaving the list here keeps pointers of an earlier test's browsers out of the next test's
    // counts and searches.
    ~FakeExplorer() override { all().removeAll(this); }
    QWidget* Widget() override { return m_widget; }
    // The beforeNavigate hook may refuse an address by returning false. A refused address is
    // neither recorded nor marked as loading, so navigated holds just the pages that would really
    // have been fetched.
    void Navigate(const QString& url) override {
        if (beforeNavigate && !beforeNavigate(url))
            return;
        navigated.append(url);
        loading = true;
    }
    void GoBack() override {}
    void GoForward() override {}
    void Refresh() override {}
    void ShowText(const QString& html) override { texts.append(html); }
    // With nothing navigated yet the index is -1, and QList::value then returns an empty string
    // where operator[] would be out of range.
    QString CurrentUrl() const override { return navigated.value(navigated.size() - 1); }
    bool IsLoading() const override { return loading; }
    // The flag is cleared before the callback runs, so a listener that asks IsLoading from inside
    // loadFinished already gets false. Until a test calls this, a navigation stays in progress.
    void Finish() {
        loading = false;
        if (loadFinished)
            loadFinished(true);
    }
    // A static inside the function gives all fakes one list, created at its first use.
    static QList<FakeExplorer*>& all() {
        static QList<FakeExplorer*> list;
        return list;
    }
    // Goes from the widget a pane exposes back to the fake behind it. Returns null when the widget
    // is not one of a living fake, as with the plain browser.
    static FakeExplorer* Of(QWidget* widget) {
        for (FakeExplorer* e : all())
            if (e->m_widget == widget)
                return e;
        return nullptr;
    }

    QStringList navigated;
    QStringList texts;
    bool loading = false;

private:
    // Not deleted here; the parent passed to the constructor destroys it.
    QWidget* m_widget;
};

// An application that writes down the activities it is asked to open.
class PaneApp : public CZephkoraApp {
public:
    // Returning null tells the caller that no document came of it, so the tests see the requested
    // path without a real file being loaded.
    CDocument* OpenActivity(const QString& path) override {
        opened.append(path);
        return nullptr;
    }
    void OpenActivityFromUrl(const QString& address) override { downloaded.append(address); }
    QStringList opened;
    QStringList downloaded;
};

// Creates missing folders and replaces an existing file. ASSERT_TRUE leaves just this function on
// failure, and it needs a void return type, so a caller goes on with its next line.
void WriteText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// The title is what PaneFixture::HelpTitle reads back, so each page needs a title of its own to be
// told apart. Title and body go in as they are, without escaping.
QString Page(const QString& title, const QString& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A frame on its own data folder (help pages written by the test), with fake browsers.
struct PaneFixture {
    // Members are destroyed in reverse order: the app goes before the sandbox folder its files lie
    // in and before the clock.
    FakeClock clock;
    TestSandbox sandbox;
    // Read as a member initializer, and so before the constructor body replaces the variable.
    // Unset and empty both read as an empty array, and the destructor leaves the variable unset in
    // either case.
    QByteArray savedData = qgetenv("ZEPHKORA_DATA_DIR");
    PaneApp app;
    // Owned by the fixture through a plain pointer; the destructor deletes it.
    CMainFrame* frame = nullptr;
    QStringList messages;
    QList<QUrl> opened;

    // The defaults give the layout with the help pane open and pinned and the other panes as tabs.
    // An empty language keeps the one LoadLanguage chose; "fra" replaces just the code, after the
    // language has been loaded.
    PaneFixture(bool viewBanks = true, bool hideHelp = false, const QString& language = QString()) {
        const QString data = sandbox.Path() + "/data";
        // The language files of the real data folder, the help pages of the test.
        QDir().mkpath(data);
        // A link saves copying the folder and leaves the help folder beside it free for the test's
        // own pages.
        QFile::link(QString(ZK_BUILD_DATA_DIR) + "/language", data + "/language");
        WriteText(data + "/help/index.html", Page("Index", "<a href='mode_pen.html'>pen</a>"));
        WriteText(data + "/help/mode_pen.html", Page("Pen", "pen page"));
        WriteText(data + "/help/mode_select.html", Page("Select", "select page"));
        WriteText(data + "/help/ribbon_tools.html", Page("Tools", "tools page"));
        WriteText(data + "/help/ribbon_format.html", Page("Format", "format page"));
        WriteText(data + "/help/HTTP:odd.html", Page("Odd", "a local page with a web-like name"));
        // One link for each kind of target that the link rules tell apart: a web page, a local
        // activity, an activity on the web, a page and an activity above the help folder, and a
        // plain help page. The help test passes the same addresses to OnHelpLink.
        WriteText(data + "/help/links.html",
                  Page("Links",
                       "<a href='https://example.org/more'>web</a> <a href='sample.zkf'>act</a> "
                       "<a href='http://svc.example/a.zkf'>get</a> <a href='../outside.html'>out</a> "
                       "<a href='../outside.zkf'>outact</a> <a href='mode_pen.html'>pen</a>"));
        WriteText(data + "/help/sample.zkf", "not really an activity");
        // Lies beside the help folder and not in it. Since the page exists, its refusal in the
        // link test comes from where it lies and not from a missing file.
        WriteText(data + "/outside.html", Page("Outside", "outside"));
        // Set before the app opens its log, loads its language and reads its settings below. The
        // app object itself is already constructed at this point, being a member.
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data));
        // From here on a pane that needs a browser receives a fake, which the pane's side owns
        // through the unique_ptr.
        CExplorer1::SetFactory([](QWidget* parent) -> std::unique_ptr<CExplorer1> {
            return std::make_unique<FakeExplorer>(parent);
        });
        // Answers at once with IDOK, so no modal box can stop a test, and keeps the text for
        // checking. The lambda holds this, so the destructor has to remove it before the fixture
        // is gone.
        SetMessageBoxHandler([this](const QString& text, UINT) {
            messages.append(text);
            return IDOK;
        });
        app.WriteLog(QStringLiteral("test"), LogStart::NewLog);
        app.LoadLanguage();
        app.ReadSettings();
        if (!language.isEmpty())
            app.m_translation.code = language;
        // Written after ReadSettings, which could otherwise overwrite the arguments, and before
        // the frame is created from these settings.
        app.m_windowSettings.viewBanks = viewBanks;
        app.m_windowSettings.hideHelp = hideHelp;
        app.RegisterCommands();
        frame = new CMainFrame();
        // EXPECT_TRUE and not ASSERT_TRUE, because the fatal form returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        // Returning true reports the address as opened, while the desktop's real browser is left
        // alone.
        frame->GetInputHost().SetUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        frame->InitWelcomePanes();
        // A known starting size, wide enough for a 250 pixel pane to lie over the page beside the
        // pinned help.
        frame->resize(1100, 800);
    }
    // Documents close while the frame still exists, then the frame goes, and after that the
    // handlers its destruction might still reach. The address opener needs no such step, as it was
    // handed to the frame's own input host. The environment is put back last.
    ~PaneFixture() {
        app.CloseAllDocuments(false);
        delete frame;
        FlushDeletes();
        SetMessageBoxHandler({});
        CExplorer1::SetFactory({});
        if (savedData.isEmpty())
            qunsetenv("ZEPHKORA_DATA_DIR");
        else
            qputenv("ZEPHKORA_DATA_DIR", savedData);
    }
    // Tells which page is shown by the title Page() gave it, which works for a language copy with
    // another file name too.
    QString HelpTitle() const { return frame->GetHelpPane()->HelpBrowser()->documentTitle(); }
    // Reads the file afresh on each call, so lines written since the last call are included.
    // Trimming also removes a carriage return at the line's end. A file that can't be opened gives
    // an empty list.
    QStringList LogLines() const {
        QStringList lines;
        QFile file(app.LogFilePath());
        if (file.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
                lines.append(line.trimmed());
        return lines;
    }
};

// Compares the ends of the lines, so whatever the log writes in front of a message doesn't matter.
bool LogHas(const QStringList& lines, const QString& text) {
    for (const QString& line : lines)
        if (line.endsWith(text))
            return true;
    return false;
}

} // namespace

// Three blocks, each with a frame of its own, cover three combinations of the two settings: banks
// with help, no banks at all, and banks with the help hidden.
TEST(SidePanes, IdsTitlesLogLinesAndTheStartStates) {
    {
        PaneFixture f(true, false);
        CMainFrame* frame = f.frame;
        const QList<std::pair<QDockWidget*, int>> panes = {{frame->GetWelcomePane(), 8213},
                                                           {frame->GetImageBank(), 8267},
                                                           {frame->GetTextBank(), 8314},
                                                           {frame->GetActivityBank(), 8313},
                                                           {frame->GetHelpPane(), 8284}};
        // The titles are numbered in the order of the list above: 1200 for the welcome pane, 1201
        // for the image bank and so on up to 1204 for the help pane. Reordering the list would
        // break the pairing.
        int title = 1200;
        for (const auto& [pane, id] : panes) {
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->objectName(), QString::number(id));
            EXPECT_EQ(pane->windowTitle(), GetText(title++));
            // No close button: only moving, floating and the pin.
            EXPECT_FALSE(pane->features() & QDockWidget::DockWidgetClosable);
            EXPECT_EQ(frame->dockWidgetArea(pane), Qt::RightDockWidgetArea);
        }
        EXPECT_EQ(frame->GetImageBank()->SearchButton()->objectName(), "8318");
        EXPECT_EQ(frame->GetTextBank()->SearchButton()->objectName(), "8316");
        EXPECT_EQ(frame->GetImageBank()->SearchBox()->m_bank, CBankPanes::ImageBank);
        EXPECT_EQ(frame->GetTextBank()->SearchBox()->m_bank, CBankPanes::TextBank);
        const QStringList log = f.LogLines();
        for (const char* line :
             {"z", "wizard bank initialised", "image bank initialised", "text bank initialised",
              "activity bank initialised", "help bank initialised", "mainframe welcome initialised"})
            EXPECT_TRUE(LogHas(log, line)) << line;
        // The help pane opened on the index.
        EXPECT_EQ(f.HelpTitle(), "Index");

        // ViewBanks on and HideHelp off: the help pane is open and pinned, the others wait as tabs.
        frame->show();
        // Lets Qt deliver the show and layout events before visibility and positions are read.
        QCoreApplication::processEvents();
        CAutoHideStrip* strip = frame->GetAutoHideStrip();
        EXPECT_TRUE(frame->GetHelpPane()->isVisible());
        EXPECT_FALSE(strip->IsAutoHidden(frame->GetHelpPane()));
        // The casts give the panes one common type, which the braced list needs, as they are of
        // different classes.
        for (QDockWidget* pane : {static_cast<QDockWidget*>(frame->GetWelcomePane()),
                                  static_cast<QDockWidget*>(frame->GetImageBank()),
                                  static_cast<QDockWidget*>(frame->GetTextBank()),
                                  static_cast<QDockWidget*>(frame->GetActivityBank())}) {
            EXPECT_FALSE(pane->isVisible());
            ASSERT_NE(strip->TabOf(pane), nullptr);
            EXPECT_TRUE(strip->TabOf(pane)->isVisible());
        }
        // The strip lies at the right edge.
        EXPECT_GT(strip->mapTo(frame, QPoint(0, 0)).x(), frame->width() - strip->width() - 4);

        // Closing with the help pane open remembers it open; hidden, it is remembered hidden.
        f.app.m_windowSettings.hideHelp = true;
        // The setting was turned to true just before, the opposite of what is on screen, so the
        // false read afterwards has to come from OnClose.
        ASSERT_TRUE(frame->OnClose());
        EXPECT_FALSE(f.app.m_windowSettings.hideHelp);
    }
    {
        // Without the banks even the help pane stays hidden, although HideHelp is off, and closing
        // then stores it as hidden.
        PaneFixture f(false, false);
        f.frame->show();
        QCoreApplication::processEvents();
        for (QDockWidget* pane : f.frame->findChildren<QDockWidget*>())
            EXPECT_FALSE(pane->isVisible()) << pane->objectName().toStdString();
        EXPECT_FALSE(f.frame->GetAutoHideStrip()->isVisible());
        ASSERT_TRUE(f.frame->OnClose());
        EXPECT_TRUE(f.app.m_windowSettings.hideHelp);
    }
    {
        // With both settings on, the help pane is not gone: it waits as a tab like the others.
        PaneFixture f(true, true);
        f.frame->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.frame->GetHelpPane()->isVisible());
        EXPECT_TRUE(f.frame->GetAutoHideStrip()->IsAutoHidden(f.frame->GetHelpPane()));
    }
}

TEST(SidePanes, ATabSlidesItsPaneOutAfterHalfASecondAndThePinKeepsItOpen) {
    PaneFixture f(true, true);
    f.frame->show();
    QCoreApplication::processEvents();
    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    CSearchBar* pane = f.frame->GetTextBank();
    QToolButton* tab = strip->TabOf(pane);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->text(), GetText(1202));

    // Sends the pointer's arrival as an event, so the result doesn't depend on where the real
    // pointer stands.
    QEnterEvent enter(QPointF(3, 3), tab->mapToGlobal(QPointF(3, 3)), tab->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(tab, &enter);
    EXPECT_TRUE(strip->HasTimer(CAutoHideStrip::TIMER_SLIDE));
    EXPECT_EQ(strip->GetTimerInterval(CAutoHideStrip::TIMER_SLIDE), 500);
    EXPECT_FALSE(pane->isVisible()); // not before the timer
    // Fires the timer by hand, in place of half a second of waiting. The timer is gone afterwards,
    // so one arrival slides the pane out once.
    strip->SendMessage(WM_TIMER, CAutoHideStrip::TIMER_SLIDE);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(strip->SlidOut(), pane);
    EXPECT_FALSE(strip->HasTimer(CAutoHideStrip::TIMER_SLIDE));

    // Leaving the tab before the time is up slides nothing out.
    strip->SlideIn();
    EXPECT_FALSE(pane->isVisible());
    // The arrival starts the timer again, and the leave event below has to stop it; otherwise
    // brushing past a tab would open its pane.
    QApplication::sendEvent(tab, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tab, &leave);
    EXPECT_FALSE(strip->HasTimer(CAutoHideStrip::TIMER_SLIDE));

    // A click elsewhere in the window puts a slid-out pane back; a click inside keeps it out.
    tab->click();
    // A click on the tab does not wait for the slide timer: the pane is out as soon as click()
    // returns.
    ASSERT_TRUE(pane->isVisible());
    QTest::mouseClick(pane->SearchBox(), Qt::LeftButton);
    EXPECT_TRUE(pane->isVisible());
    // The status bar stands for the rest of the window: part of the frame, but outside the pane.
    QTest::mouseClick(f.frame->GetStatusBar(), Qt::LeftButton);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(strip->SlidOut(), nullptr);

    // The pin keeps the pane open and takes its tab away; pressed again, the tab comes back.
    tab->click();
    ASSERT_TRUE(pane->isVisible());
    auto* bar = qobject_cast<CPaneTitleBar*>(pane->titleBarWidget());
    ASSERT_NE(bar, nullptr);
    bar->PinButton()->click();
    EXPECT_FALSE(strip->IsAutoHidden(pane));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(bar->PinButton()->isChecked());
    // Unpinning hides the pane at once and does not leave it slid out.
    bar->PinButton()->click();
    EXPECT_TRUE(strip->IsAutoHidden(pane));
    EXPECT_FALSE(pane->isVisible());
}

TEST(SidePanes, APaneSlidOutBesideThePinnedHelpLiesOverThePageAtItsOwnSize) {
    PaneFixture f(true, false);
    f.frame->show();
    QCoreApplication::processEvents();
    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    CWebBar* help = f.frame->GetHelpPane();
    ASSERT_TRUE(help->isVisible());
    ASSERT_FALSE(strip->IsAutoHidden(help));
    QWidget* page = f.frame->centralWidget();
    ASSERT_NE(page, nullptr);
    // The geometry before a pane slides out is the reference for the whole loop: an overlay must
    // not make the dock layout move the page or the pinned help.
    const QRect pageBefore = page->geometry();
    const QRect helpBefore = help->geometry();

    // The text bank comes first and last, so it is also slid out a second time after the others
    // have been out.
    for (QDockWidget* pane : {static_cast<QDockWidget*>(f.frame->GetTextBank()),
                              static_cast<QDockWidget*>(f.frame->GetImageBank()),
                              static_cast<QDockWidget*>(f.frame->GetActivityBank()),
                              static_cast<QDockWidget*>(f.frame->GetWelcomePane()),
                              static_cast<QDockWidget*>(f.frame->GetTextBank())}) {
        // Puts the pane's title into the message of a failing check, as the loop runs the same
        // checks for each pane.
        SCOPED_TRACE(pane->windowTitle().toStdString());
        strip->TabOf(pane)->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pane->isVisible());
        ASSERT_EQ(strip->SlidOut(), pane);
        // The page and the pinned help pane stay where they were.
        EXPECT_EQ(page->geometry(), pageBefore);
        EXPECT_EQ(help->geometry(), helpBefore);
        // The pane lies over the page, as high as the page and as wide as panes are made.
        const QRect slid(pane->mapTo(f.frame, QPoint(0, 0)), pane->size());
        EXPECT_TRUE(pageBefore.contains(slid))
            << slid.x() << "," << slid.y() << " " << slid.width() << "x" << slid.height();
        EXPECT_EQ(slid.height(), pageBefore.height());
        EXPECT_EQ(slid.width(), 250);
        // QRect::right() is the last column inside a rectangle, so equal values mean that pane and
        // page end at the same pixel.
        EXPECT_EQ(slid.right(), pageBefore.right());
        // On top of the page: what the pointer meets there belongs to the pane.
        QWidget* under = f.frame->childAt(slid.center());
        // childAt gives the deepest widget at the point, which may be a part of the pane, so the
        // pane's descendants count too. If the pane lay beneath the page, the page or one of its
        // children would be found.
        EXPECT_TRUE(under == pane || pane->isAncestorOf(under));

        strip->SlideIn();
        QCoreApplication::processEvents();
        EXPECT_FALSE(pane->isVisible());
        EXPECT_EQ(page->geometry(), pageBefore);
        EXPECT_EQ(help->geometry(), helpBefore);
    }

    // A bigger window: the slid-out pane follows the page's new height.
    CSearchBar* texts = f.frame->GetTextBank();
    strip->TabOf(texts)->click();
    // The window is resized while the pane is out, so the overlay has to be laid out again without
    // being slid in first.
    f.frame->resize(1200, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(texts->height(), page->height());
    // The point at x = width is the first pixel past the pane, while right() is the page's last
    // pixel, hence the 1. A pane from 500 to 749 gives 750, and the page's right() is 749.
    EXPECT_EQ(texts->mapTo(f.frame, QPoint(texts->width(), 0)).x(), page->geometry().right() + 1);

    // Pinned, the pane is docked beside the page again and stays open.
    auto* bar = qobject_cast<CPaneTitleBar*>(texts->titleBarWidget());
    ASSERT_NE(bar, nullptr);
    // Pinning turns the overlay into a normal dock pane, so its rectangle no longer meets the
    // page's.
    bar->PinButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->IsAutoHidden(texts));
    EXPECT_EQ(f.frame->dockWidgetArea(texts), Qt::RightDockWidgetArea);
    EXPECT_TRUE(texts->isVisible());
    EXPECT_FALSE(QRect(texts->mapTo(f.frame, QPoint(0, 0)), texts->size()).intersects(page->geometry()));
}

TEST(SidePanes, HelpPagesTheLanguageCopyOneLoadAndTheLinkRules) {
    {
        PaneFixture f(true, false, "fra");
        // No French index: the general one.
        EXPECT_EQ(f.HelpTitle(), "Index");
    }
    {
        PaneFixture f(true, false, "fra");
        // A French copy comes first, once it exists.
        WriteText(CWebBar::HelpFolder() + "/fra_mode_pen.html", Page("Stylo", "page du stylo"));
        CWebBar* help = f.frame->GetHelpPane();
        // The language code and an underscore are put before the name: with "fra", mode_pen.html
        // is looked for as fra_mode_pen.html first, and the plain name serves when there is no
        // such copy.
        f.frame->ShowHelpPage("mode_pen.html");
        EXPECT_EQ(f.HelpTitle(), "Stylo");

        // The same page twice loads it once, even after the teacher went elsewhere.
        const int loads = help->LocalLoads();
        // Sets the page directly in the browser, past ShowHelpPage, so the pane still remembers
        // mode_pen.html. Asking for that page again therefore changes nothing, and "Select" stays
        // on screen.
        help->HelpBrowser()->setSource(QUrl::fromLocalFile(CWebBar::HelpFolder() + "/mode_select.html"));
        f.frame->ShowHelpPage("mode_pen.html");
        EXPECT_EQ(help->LocalLoads(), loads);
        EXPECT_EQ(f.HelpTitle(), "Select");
        // A missing page keeps the page shown.
        f.frame->ShowHelpPage("missing.html");
        EXPECT_EQ(f.HelpTitle(), "Select");
        EXPECT_EQ(help->LocalLoads(), loads);
    }
    PaneFixture f;
    CWebBar* help = f.frame->GetHelpPane();
    // Web addresses go to the desktop's browser, every time; in capitals the prefix is a file name.
    f.frame->ShowHelpPage("https://example.org/a");
    f.frame->ShowHelpPage("https://example.org/a");
    f.frame->ShowHelpPage("http://example.org/b");
    // Three requests give three openings although two addresses are equal: the rule that skips a
    // repeated page holds for local pages and not for the web.
    ASSERT_EQ(f.opened.size(), 3);
    EXPECT_EQ(f.opened[2], QUrl("http://example.org/b"));
    EXPECT_EQ(f.HelpTitle(), "Index");
    // The test for a web address minds upper and lower case, so this name is looked up in the help
    // folder, where the fixture wrote such a page.
    f.frame->ShowHelpPage("HTTP:odd.html");
    EXPECT_EQ(f.HelpTitle(), "Odd");
    EXPECT_EQ(f.opened.size(), 3);

    // The links of a help page, clicked.
    f.frame->ShowHelpPage("links.html");
    ASSERT_EQ(f.HelpTitle(), "Links");
    // Forgets the three addresses from above, so the next check sees the clicked link alone.
    f.opened.clear();
    help->OnHelpLink(QUrl("https://example.org/more"));
    EXPECT_EQ(f.opened, QList<QUrl>{QUrl("https://example.org/more")});
    // A relative link is resolved against the help folder, and the app receives the full canonical
    // path.
    help->OnHelpLink(QUrl("sample.zkf"));
    ASSERT_EQ(f.app.opened.size(), 1);
    EXPECT_EQ(f.app.opened[0], QFileInfo(CWebBar::HelpFolder() + "/sample.zkf").canonicalFilePath());
    // The .zkf ending decides here: the address goes to the app for downloading, while the web
    // page above went to the desktop's browser.
    help->OnHelpLink(QUrl("http://svc.example/a.zkf"));
    EXPECT_EQ(f.app.downloaded, QStringList{"http://svc.example/a.zkf"});
    EXPECT_EQ(f.HelpTitle(), "Links"); // the pane stays on its page
    EXPECT_TRUE(f.messages.isEmpty());
    // Both targets resolve to a place above the help folder. Each is refused with message 143, the
    // activity is not opened and the page stays.
    help->OnHelpLink(QUrl("../outside.html"));
    help->OnHelpLink(QUrl("../outside.zkf"));
    EXPECT_EQ(f.messages, QStringList({GetText(143), GetText(143)}));
    EXPECT_EQ(f.app.opened.size(), 1);
    EXPECT_EQ(f.HelpTitle(), "Links");
    help->OnHelpLink(QUrl("mode_pen.html"));
    EXPECT_EQ(f.HelpTitle(), "Pen");
    // The pane runs no script and fetches nothing by itself.
    EXPECT_FALSE(help->HelpBrowser()->openLinks());
    EXPECT_FALSE(help->HelpBrowser()->openExternalLinks());
}

// Checks the search pane's geometry in both modes first, then the spinner through one whole
// navigation, and the chip pictures at the end.
TEST(SidePanes, SearchPaneLayoutListModeSpinnerAndChipPictures) {
    PaneFixture f;
    CSearchBar* bank = f.frame->GetTextBank();
    bank->Body()->resize(250, 400);
    bank->AdjustLayout();
    // In a body of 250 by 400 the browser starts below a row of 30, leaving 370. The search box
    // runs from 4 to 222 and the button from 224 to 248, with 2 pixels free at the right edge.
    EXPECT_EQ(bank->Browser()->Widget()->geometry(), QRect(0, 30, 250, 370));
    EXPECT_EQ(bank->SearchBox()->geometry(), QRect(4, 6, 218, 20));
    EXPECT_EQ(bank->SearchButton()->geometry(), QRect(224, 4, 24, 24));
    // isVisibleTo asks whether the list would show if the pane did, which works here because the
    // frame has not been shown yet.
    EXPECT_FALSE(bank->List()->isVisibleTo(bank));

    // A title with something added, so that the check after SetListMode proves that the plain
    // title is put back.
    bank->setWindowTitle("Text Bank (3)");
    bank->SetListMode(1);
    EXPECT_EQ(bank->windowTitle(), GetText(1202));
    EXPECT_EQ(bank->List()->geometry(), QRect(0, 0, 250, 400));
    EXPECT_TRUE(bank->List()->isVisibleTo(bank));
    // In list mode the browser is not hidden but shrunk to one pixel and moved to the body's lower
    // right corner, just outside the visible area.
    EXPECT_EQ(bank->Browser()->Widget()->geometry(), QRect(250, 400, 1, 1));
    EXPECT_FALSE(bank->SearchBox()->isVisibleTo(bank));
    bank->SetListMode(0);
    EXPECT_TRUE(bank->SearchBox()->isVisibleTo(bank));

    // The spinner turns from the start of a navigation to its end.
    EXPECT_EQ(bank->ButtonPicture(), 180);
    // The address comes built, each value encoded once: it goes as it is, never escaped again.
    f.frame->show();
    bank->show();
    // The pane was shown first because a hidden pane would put the page off and make no browser.
    // In the address %2540 stands for the text "%40"; escaping once more would turn %20 into %2520
    // and change the query.
    bank->ShowUrl("https://svc.example/commands/textbank.php?q=a%20b%2540");
    ASSERT_NE(bank->Browser()->Explorer(), nullptr);
    FakeExplorer* browser = FakeExplorer::Of(bank->Browser()->Explorer()->Widget());
    ASSERT_NE(browser, nullptr);
    ASSERT_FALSE(browser->navigated.isEmpty());
    EXPECT_EQ(browser->navigated.last(), "https://svc.example/commands/textbank.php?q=a%20b%2540");
    EXPECT_TRUE(bank->HasTimer(CSearchBar::TIMER_SPINNER));
    EXPECT_EQ(bank->GetTimerInterval(CSearchBar::TIMER_SPINNER), 100);
    QList<int> pictures;
    // The spinner has eight pictures, 282 to 289. Nine ticks give 283 to 289, then 282 and 283, so
    // the step from the last picture back to the first is covered.
    for (int i = 0; i < 9; ++i) {
        bank->SendMessage(WM_TIMER, CSearchBar::TIMER_SPINNER);
        pictures.append(bank->ButtonPicture());
    }
    EXPECT_EQ(pictures, QList<int>({283, 284, 285, 286, 287, 288, 289, 282, 283}));
    // The fake reports the end of the load, which stops the timer and brings back the resting
    // picture 180.
    browser->Finish();
    EXPECT_FALSE(bank->HasTimer(CSearchBar::TIMER_SPINNER));
    EXPECT_EQ(bank->ButtonPicture(), 180);
    // An activity address downloads and opens; the pane loads nothing.
    const int before = browser->navigated.size();
    // The address ends in .zkf, so it goes to the app. No navigation begins, and therefore no
    // spinner either.
    bank->ShowUrl("https://svc.example/files/quiz.zkf");
    EXPECT_EQ(browser->navigated.size(), before);
    EXPECT_EQ(f.app.downloaded, QStringList{"https://svc.example/files/quiz.zkf"});
    EXPECT_FALSE(bank->HasTimer(CSearchBar::TIMER_SPINNER));

    // 24 fixed pictures and one chip per handset.
    EXPECT_EQ(bank->ChipPictureCount(), 274);
    EXPECT_NE(bank->ChipPicture(24), bank->ChipPicture(25)); // handsets 1 and 2 differ in colour
    EXPECT_EQ(bank->ChipPicture(24).size(), QSize(16, 16));
}

// Follows one page through the delayed creation of a browser: kept as a pending address while the
// pane is hidden, loaded once the pane is shown, and after that loaded directly.
TEST(SidePanes, APaneMakesItsBrowserTheFirstTimeItShowsAPage) {
    PaneFixture f(true, true);
    f.frame->show();
    QCoreApplication::processEvents();
    // Without a web service the search panes and the activity bank hold the program's own text:
    // no browser is made for it.
    EXPECT_TRUE(FakeExplorer::all().isEmpty());
    CWebBar* bank = f.frame->GetActivityBank();
    const QString search = "https://svc.example/commands/search3.php?q=";
    bank->ShowPage(search);
    EXPECT_TRUE(FakeExplorer::all().isEmpty()); // the pane waits at the edge: its page waits too
    EXPECT_EQ(bank->Browser()->PendingUrl(), search);

    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    // Sliding the pane out is what creates the browser. The waiting page is then loaded once and
    // the pending address emptied, so showing the pane again has nothing left to load.
    QTest::mouseClick(strip->TabOf(bank), Qt::LeftButton);
    ASSERT_TRUE(bank->isVisible());
    ASSERT_EQ(FakeExplorer::all().size(), 1);
    ASSERT_NE(bank->Browser()->Explorer(), nullptr);
    FakeExplorer* browser = FakeExplorer::Of(bank->Browser()->Explorer()->Widget());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->navigated, QStringList{search});
    EXPECT_TRUE(bank->Browser()->PendingUrl().isEmpty());
    // Once made, it takes every page at once.
    bank->ShowPage(search + "volcano");
    EXPECT_EQ(browser->navigated.last(), search + "volcano");

    // A pane that opens with no page to show makes no browser.
    CSearchBar* images = f.frame->GetImageBank();
    // Being shown is not enough to create a browser: the count stays at the activity bank's one,
    // because no page waits here.
    QTest::mouseClick(strip->TabOf(images), Qt::LeftButton);
    ASSERT_TRUE(images->isVisible());
    EXPECT_EQ(images->Browser()->Explorer(), nullptr);
    EXPECT_EQ(FakeExplorer::all().size(), 1);
}

TEST(SidePanes, TheActivityBanksBackButtonReturnsFromAFollowedLinkToTheServicesPage) {
    PaneFixture f(true, true);
    // The plain browser, fetching from a local server.
    CExplorer1::SetFactory({});
    // The fixture's factory was cleared before a browser existed, so the bank creates the real
    // one, whose widget is a QTextBrowser, and its pages come over HTTP from this server.
    RecordingHttpServer server;
    server.Set("/search.html",
               {200, Page("Search", "<p>results</p><a href='shared.html'>a shared activity</a>").toUtf8(),
                false, "text/html"});
    server.Set("/shared.html",
               {200, Page("Shared", "<p>about the activity</p>").toUtf8(), false, "text/html"});
    f.frame->show();
    CWebBar* bank = f.frame->GetActivityBank();
    // The pane has to be out before ShowPage; otherwise the page would wait and there would be no
    // browser to fetch below.
    QTest::mouseClick(f.frame->GetAutoHideStrip()->TabOf(bank), Qt::LeftButton);
    ASSERT_TRUE(bank->isVisible());
    bank->ShowPage(server.Base() + "search.html");
    CExplorer1* browser = bank->Browser()->Explorer();
    ASSERT_NE(browser, nullptr);
    auto* view = qobject_cast<QTextBrowser*>(browser->Widget());
    ASSERT_NE(view, nullptr);
    // Loading runs through the event loop, so the test keeps events flowing until the page's text
    // is there. The pages are told apart by words that occur in just one of them.
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("results"); }));
    QToolButton* back = bank->BackButton();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(back->isEnabled()); // nothing to go back to yet
    EXPECT_EQ(back->toolTip(), GetText(1994));

    // The teacher follows the link with the keyboard.
    view->setFocus();
    // In a QTextBrowser the Tab key moves the focus to the next link and Return follows it. The
    // search page has a single link, so one Tab reaches it.
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("about the activity"); }));
    EXPECT_EQ(browser->CurrentUrl(), server.Base() + "shared.html");
    ASSERT_TRUE(back->isEnabled());

    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return view->toPlainText().contains("results"); }));
    EXPECT_EQ(browser->CurrentUrl(), server.Base() + "search.html");
    // Back on the first page the history has nothing earlier, so the button is disabled again, as
    // it was at the start.
    EXPECT_FALSE(back->isEnabled());
}

TEST(SidePanes, EntriesShowShortTextsNewestFirstWithTheirChipsAndTimes) {
    PaneFixture f;
    // Entries carry the time they were made, so a fixed clock gives each description a known
    // ending, here 09:08:07.
    f.clock.localTime = QDateTime(QDate(2026, 5, 6), QTime(9, 8, 7));
    struct Case {
        QString answer;
        QString third;
        QString display;
        QString description;
    };
    const QString forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    const QString thirtyFive = forty.left(35);
    // The limit lies at 35 characters: 35 are shown whole, while 40 are cut to 34 and three dots.
    // The shown text also turns underscores into spaces and a line break into a bar. The
    // description keeps underscores and full length, and names the sender before the time if there
    // is one.
    const Case cases[] = {
        {forty, "", forty.left(34) + "...", '"' + forty + "\" (09:08:07)"},
        {thirtyFive, "", thirtyFive, '"' + thirtyFive + "\" (09:08:07)"},
        {"ice_cream\r\ncone", "Sam", "ice cream|cone", "\"ice_cream|cone\" (Sam, 09:08:07)"},
    };
    for (const Case& c : cases) {
        CTextResource entry(CChipAnswer{7, c.answer, c.third}, 0);
        EXPECT_EQ(entry.GetDisplayText(), c.display);
        EXPECT_EQ(entry.m_description, c.description);
        // The entry still gives back the answer as it was sent, with its underscore and line
        // break; shortening and replacing affect what is shown.
        EXPECT_EQ(entry.GetResourceText(), c.answer);
        // Handset 7 has chip picture 23 + 7 = 30.
        EXPECT_EQ(entry.GetIconIndex(), 30);
    }

    CSearchBar* bank = f.frame->GetTextBank();
    CTextResource first(CChipAnswer{1, "first answer", ""}, 0);
    CTextResource second(CChipAnswer{2, forty, "Ann"}, 0);
    f.frame->FillTextBank();
    EXPECT_EQ(f.frame->AddTextBankItem(&first, 0), 1);
    f.frame->AddTextBankItem(&second, 0);
    CListCtrl2* list = bank->List();
    // Under the handsets' header.
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->IsHeader(0));
    // The entry added second stands directly under the header, above the older one.
    EXPECT_EQ(list->item(1)->text(), forty.left(34) + "...");
    EXPECT_EQ(list->item(2)->text(), "first answer");
    EXPECT_EQ(list->TipText(1), second.m_description);
    // Both pictures are brought to one pixel format, so the comparison is about colours and not
    // about how the icon stores them. Picture 25 is the chip of handset 2.
    EXPECT_EQ(list->item(1)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32),
              bank->ChipPicture(25).convertToFormat(QImage::Format_RGB32));
    f.frame->ClearTextBankList();
    EXPECT_EQ(list->count(), 0);
    f.frame->AddTextBankItem(&first, 0);
    // Clearing took the header away as well, so the next entry brings it back: one header and one
    // entry.
    EXPECT_EQ(list->count(), 2);
}

// Each mode command must show its own page, and so must a change of ribbon tab. The pages come
// from this fixture's data folder and not from the ones PaneFixture writes.
TEST_F(ActivityCommands, ModeCommandsAndTabChangesShowTheirHelpPages) {
    CWebBar* help = f.frame->GetHelpPane();
    ASSERT_NE(help, nullptr);
    const QList<std::pair<UINT, const char*>> modes = {{ID_MODE_SELECT, "mode_select.html"},
                                                       {ID_MODE_MARK, "mode_mark.html"},
                                                       {ID_MODE_HIDE, "mode_hide.html"},
                                                       {ID_MODE_PEEK, "mode_peek.html"},
                                                       {ID_MODE_OBJECT_SELECT, "mode_obselect.html"},
                                                       {ID_MODE_PEN, "mode_pen.html"},
                                                       {ID_MODE_HIGHLIGHTER, "mode_highlight.html"},
                                                       {ID_MODE_SHAPE, "mode_shape.html"},
                                                       {ID_MODE_ERASER, "mode_eraser.html"},
                                                       {ID_MODE_TEXT, "mode_text.html"},
                                                       {ID_MODE_CAMERA, "mode_camera.html"}};
    for (const auto& [command, page] : modes) {
        Updated(command)->trigger();
        // Checks both what the pane remembers and what the browser really shows; a title that is
        // not empty means the page was found and loaded.
        EXPECT_EQ(help->RememberedPage(), page);
        EXPECT_EQ(help->HelpBrowser()->source().fileName(), page);
        EXPECT_FALSE(help->HelpBrowser()->documentTitle().isEmpty()) << page;
    }
    CRibbonBar* bar = f.frame->GetRibbonBar();
    const int loads = help->LocalLoads();
    ASSERT_TRUE(bar->SetActiveCategory(bar->GetCategoryIndex("tools")));
    EXPECT_EQ(help->HelpBrowser()->source().fileName(), "ribbon_tools.html");
    ASSERT_TRUE(bar->SetActiveCategory(bar->GetCategoryIndex("format")));
    EXPECT_EQ(help->HelpBrowser()->source().fileName(), "ribbon_format.html");
    ASSERT_TRUE(bar->SetActiveCategory(bar->GetCategoryIndex("tools")));
    EXPECT_EQ(help->HelpBrowser()->source().fileName(), "ribbon_tools.html");
    // The tools page counts twice because the format page came in between: a request is skipped
    // when it names the page remembered last, not for each page seen before.
    EXPECT_EQ(help->LocalLoads(), loads + 3);
}

TEST_F(ActivityCommands, AnEntryDraggedOutOfTheTextBankDropsItsWholeText) {
    const QString answer = "a long answer from a pupil that the list shortens";
    CTextResource entry(CChipAnswer{3, answer, ""}, 0);
    f.frame->AddTextBankItem(&entry, 0);
    CListCtrl2* list = f.frame->GetTextBank()->List();
    ASSERT_EQ(list->count(), 2); // the header and the entry
    // The list must hold a shortened text, or the drop below could not show that the whole one
    // travels.
    EXPECT_NE(list->item(1)->text(), answer);
    // What the list hands to a drag of its entry.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(1, 0)}));
    ASSERT_NE(data, nullptr);
    tile* t = Tile(0);
    // The middle of the tile, so that the drop cannot land on a neighbour or an edge.
    const QPoint at((t->m_rect.left + t->m_rect.right) / 2, (t->m_rect.top + t->m_rect.bottom) / 2);
    // A drop is preceded by an enter event, as in a real drag, so the view can accept the data
    // first. Both events share the one data object, which the test owns.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // A tile keeps separate texts for its marked and its plain state, and the drop writes the one
    // that is showing.
    EXPECT_EQ(t->m_marked ? t->m_markedText : t->m_faceText, answer);
}

TEST_F(ActivityCommands, ScreenshotsOfTheHelpPaneAndTheTextBankWithEntries) {
    f.frame->show();
    Updated(ID_MODE_PEN)->trigger();
    CWebBar* help = f.frame->GetHelpPane();
    // This frame started with the help pane as a tab: slid out and pinned, it stays open.
    f.frame->GetAutoHideStrip()->TabOf(help)->click();
    // Pinned, the help pane stays in the picture when the text bank is slid out later.
    qobject_cast<CPaneTitleBar*>(help->titleBarWidget())->PinButton()->click();
    ASSERT_TRUE(help->isVisible());
    QCoreApplication::processEvents();
    QDir().mkpath("test-output");
    // The images go to test-output below the current folder, for looking at. The checks around
    // them cover what a test can decide by itself.
    const QImage helpShot = f.frame->grab().toImage();
    ASSERT_TRUE(helpShot.save("test-output/help_pane.png"));
    EXPECT_TRUE(help->HelpBrowser()->toPlainText().contains("pen"));
    EXPECT_GT(help->mapTo(f.frame, QPoint(0, 0)).x(), f.frame->width() / 2);

    clock.localTime = QDateTime(QDate(2026, 5, 6), QTime(10, 15, 0));
    const CChipAnswer answers[] = {{1, "volcano", "Ann"},
                                   {2, "the_lava flows down the side of the mountain", ""},
                                   {12, "magma\r\nchamber", "Ben"}};
    // The frame receives plain pointers to the entries. Holding each through a unique_ptr keeps
    // its address fixed when the vector grows.
    std::vector<std::unique_ptr<CTextResource>> entries;
    f.frame->FillTextBank();
    f.frame->SetTextBankMode(1);
    for (const CChipAnswer& answer : answers) {
        entries.push_back(std::make_unique<CTextResource>(answer, 0));
        f.frame->AddTextBankItem(entries.back().get(), 0);
    }
    CSearchBar* bank = f.frame->GetTextBank();
    f.frame->GetAutoHideStrip()->TabOf(bank)->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bank->List()->isVisible());
    // The pointer resting on the long answer shows its tooltip. The test screen is narrower than
    // the frame, which pushes the tooltip to the screen's edge: the picture shows it where a screen
    // as wide as the frame does, just below the pointer.
    CListCtrl2* list = bank->List();
    // Row 0 is the header and the newest entry is row 1, so the long answer, added second of
    // three, is in row 2.
    const QPoint pointer = list->visualItemRect(list->item(2)).center();
    MovePointer(list->viewport(), pointer);
    list->SendMessage(WM_TIMER, CListCtrl2::TIMER_TIP_SHOW);
    ASSERT_NE(list->ShownTip(), "");
    QImage shot = f.frame->grab().toImage();
    {
        QWidget* tip = list->TipWindow();
        const QPoint at = list->viewport()->mapTo(f.frame, pointer) + QPoint(2, 20);
        QPainter painter(&shot);
        // The tooltip is a window of its own and is missing from the frame's grab, so it is
        // painted in afterwards. qMin moves it left when it would pass the picture's right edge.
        painter.drawPixmap(QPoint(qMin(at.x(), shot.width() - tip->width()), at.y()), tip->grab());
    }
    ASSERT_TRUE(shot.save("test-output/text_bank.png"));
    EXPECT_EQ(bank->List()->item(0)->text(), GetText(1018));
    EXPECT_EQ(bank->List()->item(1)->text(), "magma|chamber");
    // The underscore is shown as a space, and the text is cut after 34 characters.
    EXPECT_EQ(bank->List()->item(2)->text(), "the lava flows down the side of th...");
    f.frame->ClearTextBankList(); // the entries go before the list
}

TEST_F(ActivityCommands, TheSidePanesCheckBoxAndTheImageBankButton) {
    f.frame->show();
    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    ASSERT_TRUE(f.app.m_windowSettings.viewBanks);
    ASSERT_TRUE(Checked(ID_VIEW_SIDE_PANES));
    // One command switches both ways. Turning the panes off hides the strip with its tabs too, and
    // turning them on brings the panes back as tabs.
    Updated(ID_VIEW_SIDE_PANES)->trigger();
    EXPECT_FALSE(f.app.m_windowSettings.viewBanks);
    EXPECT_FALSE(Checked(ID_VIEW_SIDE_PANES));
    EXPECT_FALSE(strip->isVisible());
    for (QDockWidget* pane : f.frame->findChildren<QDockWidget*>())
        EXPECT_FALSE(pane->isVisible()) << pane->objectName().toStdString();
    Updated(ID_VIEW_SIDE_PANES)->trigger();
    EXPECT_TRUE(f.app.m_windowSettings.viewBanks);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->IsAutoHidden(f.frame->GetImageBank()));

    // The image bank opens with its box's text selected, in place of the text bank.
    CSearchBar* images = f.frame->GetImageBank();
    images->SetSearchText("volcano", false);
    strip->TabOf(f.frame->GetTextBank())->click();
    ASSERT_TRUE(f.frame->GetTextBank()->isVisible());
    // The text bank is out at this moment. Opening the image bank puts it back, as one pane at a
    // time is slid out.
    Updated(ID_SHOW_IMAGE_BANK)->trigger();
    EXPECT_TRUE(images->isVisible());
    EXPECT_FALSE(f.frame->GetTextBank()->isVisible());
    EXPECT_EQ(images->SearchBox()->selectedText(), "volcano");
}

TEST(SidePanes, ADoubleClickOnAWordEntrySearchesTheTextBankAndOnAnAnswerDoesNothing) {
    PaneFixture f;
    f.frame->show();
    CSearchBar* bank = f.frame->GetTextBank();
    bank->SetListMode(1);
    f.frame->GetAutoHideStrip()->TabOf(bank)->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bank->List()->isVisible());
    CTextResource answer(CChipAnswer{5, "an answer", ""}, 0);
    CTextResource word;
    word.m_text = "volcano";
    // The picture decides what a double click does: 22 searches for the text, and 0, used for the
    // note below, shows it in a message box. The answer has a handset's chip picture, 23 + 5 = 28,
    // and does neither.
    word.m_iconIndex = 22;
    CTextResource note;
    note.m_text = "a note";
    note.m_iconIndex = 0;
    f.frame->AddTextBankItem(&answer, 0);
    f.frame->AddTextBankItem(&word, 0);
    f.frame->AddTextBankItem(&note, 0);
    QListWidget* list = bank->List();
    QCoreApplication::processEvents();
    auto doubleClick = [&](int row) {
        QWidget* port = list->viewport();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A real double click begins with a full single click, so the list sees that first and
        // then the double click at the same point.
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at);
        // The double click ends with its button up, as a real one does.
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
    };
    // Row 0 is the handsets' header.
    doubleClick(0);
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(bank->GetSearchText(), "");
    doubleClick(3); // the answer
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(bank->GetSearchText(), "");
    doubleClick(1); // the note
    // Newest first, the rows are header, note, word and answer, so row 1 is the note and its text
    // arrives in the message box.
    EXPECT_EQ(f.messages, QStringList{"a note"});
    doubleClick(2); // the word
    EXPECT_EQ(bank->GetSearchText(), "volcano");
    // The word is left selected, so typing would replace it.
    EXPECT_EQ(bank->SearchBox()->selectedText(), "volcano");
    // The entries are locals that end before the fixture deletes the frame, so the list is emptied
    // while they still exist.
    f.frame->ClearTextBankList();
}

namespace {
// The text bank slid out in list mode, as a game shows its answers.
CListCtrl2* ShowTextBankList(PaneFixture& f) {
    f.frame->show();
    CSearchBar* bank = f.frame->GetTextBank();
    f.frame->SetTextBankMode(1);
    f.frame->GetAutoHideStrip()->TabOf(bank)->click();
    QCoreApplication::processEvents();
    // EXPECT_TRUE because the function returns a value, which rules out the fatal ASSERT form.
    EXPECT_TRUE(bank->List()->isVisible());
    return bank->List();
}

// The rows as shown: headers in brackets.
QStringList Rows(const CListCtrl2* list) {
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->IsHeader(row) ? '[' + list->item(row)->text() + ']' : list->item(row)->text());
    return rows;
}
} // namespace

TEST(SidePanes, EntriesStandUnderTheHeadersOfTheirGroupsInTheGroupsOrder) {
    PaneFixture f;
    CListCtrl2* list = ShowTextBankList(f);
    // The titles in the order of the group numbers: 0 handsets, 1 camera, 2 web, 3 files, 4
    // clipboard.
    const QString handsets = '[' + GetText(1018) + ']', camera = '[' + GetText(624) + ']',
                  web = '[' + GetText(1205) + ']', files = '[' + GetText(1818) + ']',
                  clipboard = '[' + GetText(507) + ']';
    const QStringList headers = {handsets, camera, web, files, clipboard};
    // The five titles must differ, or the row comparisons below could not tell one group from
    // another. The next check asks for more than the two brackets, so that no title is empty.
    EXPECT_EQ(QSet<QString>(headers.begin(), headers.end()).size(), 5);
    for (const QString& header : headers)
        EXPECT_GT(header.size(), 2) << header.toStdString();

    std::vector<std::unique_ptr<CTextResource>> entries;
    // Every test entry comes from handset 1 and is kept alive by the vector until the test ends;
    // just the text and the group vary.
    auto add = [&](const QString& text, int group) {
        entries.push_back(std::make_unique<CTextResource>(CChipAnswer{1, text, ""}, 0));
        EXPECT_EQ(f.frame->AddTextBankItem(entries.back().get(), group), 1);
    };
    // A group shows its header once it has an entry; the newest entry stands first in its group.
    add("a", 0);
    add("b", 4);
    // The groups between 0 and 4 have no entries yet, so they show no header.
    EXPECT_EQ(Rows(list), QStringList({handsets, "a", clipboard, "b"}));
    add("c", 1);
    add("d", 0);
    add("e", 4);
    EXPECT_EQ(Rows(list), QStringList({handsets, "d", "a", camera, "c", clipboard, "e", "b"}));
    add("f", 3);
    add("g", 2);
    EXPECT_EQ(Rows(list),
              QStringList({handsets, "d", "a", camera, "c", web, "g", files, "f", clipboard, "e", "b"}));
    // Counts entries without headers: 7 of the 12 rows.
    EXPECT_EQ(list->AddedCount(), 7);

    // Headers are centred titles: never selected, dragged or double-clicked.
    for (int row : {0, 3, 5, 7, 9}) {
        // With all five groups filled, the headers stand in rows 0, 3, 5, 7 and 9. EntryAt gives
        // null for them, which is what separates a title from an entry.
        ASSERT_TRUE(list->IsHeader(row));
        EXPECT_EQ(list->item(row)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(list->EntryAt(row), nullptr);
    }
    QWidget* port = list->viewport();
    const QPoint header = list->visualItemRect(list->item(3)).center();
    const QPoint entry = list->visualItemRect(list->item(4)).center();
    EXPECT_GT(list->visualItemRect(list->item(3)).height(), list->visualItemRect(list->item(4)).height());
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(f.frame->GetTextBank()->GetSearchText(), "");
    // Without data for the header, a drag from it has nothing to carry.
    EXPECT_EQ(std::unique_ptr<QMimeData>(list->model()->mimeData({list->model()->index(3, 0)})), nullptr);
    // The arrow keys step over the headers.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, entry);
    // Row 4 is "c". Down passes the header in row 5 and reaches 6; the first Up returns to 4, and
    // the second passes the header in row 3 and reaches 2.
    ASSERT_EQ(list->currentRow(), 4);
    QTest::keyClick(port, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 6);
    QTest::keyClick(port, Qt::Key_Up);
    QTest::keyClick(port, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 2);
    // The dragged entry is the selected one, whole.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(2, 0)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "a");

    // Emptied, the list starts again with the first entry's group; a group it does not know is
    // shown in the nearest one.
    f.frame->ClearTextBankList();
    EXPECT_EQ(list->count(), 0);
    add("h", 1);
    add("i", 9);
    EXPECT_EQ(Rows(list), QStringList({camera, "h", clipboard, "i"}));
    // Clearing also sets the count back, so it covers the two new entries and not the seven
    // before. Group 9 lies past the last group and was placed under 4.
    EXPECT_EQ(list->AddedCount(), 2);
    f.frame->ClearTextBankList();
}

// Runs the tooltip through its whole life with hand-fired timers: waiting, shown, expired, moved
// to another row, dismissed by a header or a click, and switched off.
TEST(SidePanes, AnEntrysTooltipWaitsAQuarterSecondStaysHalfAMinuteAndWrapsAt200Pixels) {
    PaneFixture f;
    f.clock.localTime = QDateTime(QDate(2026, 5, 6), QTime(10, 15, 0));
    CListCtrl2* list = ShowTextBankList(f);
    const QString longAnswer = "the lava flows down the side of the mountain and cools into black rock "
                               "that farmers later plough";
    CTextResource longEntry(CChipAnswer{3, longAnswer, "Ann"}, 0);
    CTextResource shortEntry(CChipAnswer{4, "volcano", ""}, 0);
    // The short entry is added first, so the long one ends up in row 1 and the short one in row 2.
    f.frame->AddTextBankItem(&shortEntry, 0);
    f.frame->AddTextBankItem(&longEntry, 0);
    ASSERT_EQ(Rows(list).mid(1), QStringList({longEntry.GetDisplayText(), "volcano"}));
    // The description must be longer than the 80 characters a tooltip shows, or the cut could not
    // be seen.
    ASSERT_GT(longEntry.m_description.size(), 80);
    QWidget* port = list->viewport();
    const QPoint onLong = list->visualItemRect(list->item(1)).center();
    const QPoint onShort = list->visualItemRect(list->item(2)).center();
    const QPoint onHeader = list->visualItemRect(list->item(0)).center();

    // Resting on an entry: the tooltip comes after 250 ms, not before.
    MovePointer(port, onLong);
    ASSERT_TRUE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));
    EXPECT_EQ(list->GetTimerInterval(CListCtrl2::TIMER_TIP_SHOW), 250);
    EXPECT_EQ(list->ShownTip(), "");
    list->SendMessage(WM_TIMER, CListCtrl2::TIMER_TIP_SHOW);
    // The description's first 80 characters, wrapped within 200 pixels, below the pointer.
    EXPECT_EQ(list->ShownTip(), longEntry.m_description.left(80));
    QWidget* tip = list->TipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->width(), 200);
    // The lower bound shows that the text really fills the lines up to the limit, and two font
    // heights below mean that it was wrapped.
    EXPECT_GT(tip->width(), 150);
    EXPECT_GE(tip->height(), 2 * tip->fontMetrics().height());
    EXPECT_GT(tip->y(), port->mapToGlobal(onLong).y());
    EXPECT_EQ(list->TipRow(), 1);
    ASSERT_TRUE(list->HasTimer(CListCtrl2::TIMER_TIP_POP));
    EXPECT_EQ(list->GetTimerInterval(CListCtrl2::TIMER_TIP_POP), 30000);
    // It stays while the pointer moves on the same entry, and goes after 30 s, for good there.
    MovePointer(port, onLong + QPoint(6, 0));
    EXPECT_EQ(list->ShownTip(), longEntry.m_description.left(80));
    list->SendMessage(WM_TIMER, CListCtrl2::TIMER_TIP_POP);
    EXPECT_EQ(list->ShownTip(), "");
    MovePointer(port, onLong + QPoint(12, 0));
    // The row is still the same, so no new wait begins. An expired tooltip would otherwise return
    // with each small move.
    EXPECT_FALSE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));

    // Another entry has its own tooltip: a short description on one line.
    MovePointer(port, onShort);
    ASSERT_TRUE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));
    list->SendMessage(WM_TIMER, CListCtrl2::TIMER_TIP_SHOW);
    EXPECT_EQ(list->ShownTip(), "\"volcano\" (10:15:00)");
    EXPECT_LT(tip->width(), 200);
    // The window fetched for the long entry is read again here: the list reuses one window and
    // fits it to the new text, now a single line.
    EXPECT_LT(tip->height(), 2 * tip->fontMetrics().height());
    // A header has none and takes the shown one away; so does a click.
    MovePointer(port, onHeader);
    EXPECT_EQ(list->ShownTip(), "");
    EXPECT_FALSE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));
    // Row -1 means that no row's tooltip is in play, so coming back to an entry counts as a fresh
    // arrival and starts the wait again.
    EXPECT_EQ(list->TipRow(), -1);
    MovePointer(port, onShort);
    list->SendMessage(WM_TIMER, CListCtrl2::TIMER_TIP_SHOW);
    ASSERT_NE(list->ShownTip(), "");
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, onShort);
    EXPECT_EQ(list->ShownTip(), "");
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, onShort);
    // After a click a move within the same entry starts no new wait, just as after the tooltip has
    // expired.
    MovePointer(port, onShort + QPoint(4, 0));
    EXPECT_FALSE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));
    // Qt's own tooltip request is not answered as well.
    QHelpEvent help(QEvent::ToolTip, onShort, port->mapToGlobal(onShort));
    // The event is reported as handled, yet QToolTip shows nothing, so two tooltips cannot appear
    // for one entry.
    EXPECT_TRUE(QApplication::sendEvent(port, &help));
    EXPECT_FALSE(QToolTip::isVisible());

    // A list without its pane shows no tooltips.
    MovePointer(port, onHeader);
    // The pointer was moved to the header just before, so going to the long entry is a change of
    // row. The missing timer is therefore due to the missing pane and not to an unchanged row.
    list->SetOwnerPane(nullptr);
    MovePointer(port, onLong);
    EXPECT_FALSE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));
    list->SetOwnerPane(f.frame->GetTextBank());
    // Empties the list before the two local entries end, which happens before the fixture takes
    // the frame down.
    f.frame->ClearTextBankList();
}

TEST(SidePanes, APupilsMessageShowsAsTypedInTheListAndItsTooltipNeverAsMarkup) {
    PaneFixture f;
    f.clock.localTime = QDateTime(QDate(2026, 5, 6), QTime(10, 15, 0));
    CListCtrl2* list = ShowTextBankList(f);
    // A pupil's handset sent what would be markup: it stays his text, shown as typed.
    CChip chip(6, 0);
    chip.m_text = "<b>bold</b> & <i>x</i>";
    // Made straight from a chip and without a tile, unlike the entries above, which come from a
    // CChipAnswer.
    CTextResource entry(chip, nullptr);
    EXPECT_EQ(entry.m_tile, nullptr);
    EXPECT_EQ(entry.GetResourceText(), chip.m_text);
    f.frame->AddTextBankItem(&entry, 0);
    ASSERT_EQ(list->count(), 2);
    // The text has 22 characters, below the limit for shortening, so the row must match it
    // exactly, brackets and ampersand included.
    EXPECT_EQ(list->item(1)->text(), chip.m_text);
    // Going over the header first makes the move to the entry a change of row, which is what
    // starts the tooltip's wait.
    MovePointer(list->viewport(), list->visualItemRect(list->item(0)).center());
    MovePointer(list->viewport(), list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(list->HasTimer(CListCtrl2::TIMER_TIP_SHOW));
    list->SendMessage(WM_TIMER, CListCtrl2::TIMER_TIP_SHOW);
    EXPECT_EQ(list->ShownTip(), entry.m_description.left(80));
    // The tags are still there as characters in the tooltip's text, so they were neither removed
    // nor escaped on the way.
    EXPECT_TRUE(list->ShownTip().startsWith("\"<b>bold</b> & <i>x</i>\""));
    f.frame->ClearTextBankList();
}
