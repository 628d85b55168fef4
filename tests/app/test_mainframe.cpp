#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/TestSupport.h"
#include "ui/CaptionBar.h"
#include "ui/ChildFrame.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/SidePanes.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/RegistrationDoc.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// An application with its language and settings, an activity template of test documents, and a
// main frame built as start-up builds it.
struct FrameFixture {
    // Members are built in this order and destroyed in reverse, so the application lives entirely
    // within the sandbox.
    TestSandbox sandbox;
    CZephkoraApp app;
    CMainFrame* frame = nullptr;

    explicit FrameFixture(bool viewStatus = true) {
        app.LoadLanguage();
        app.ReadSettings();
        // Set after ReadSettings, so that reading cannot replace the test's choice, and before
        // LoadFrame builds the status bar.
        app.m_windowSettings.viewStatus = viewStatus;
        // The template's text is a list of fields parted by line breaks; the file ending is the
        // fifth, hence the four breaks before it.
        app.SetActivityTemplate(app.AddDocTemplate(
            CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf")));
        frame = new CMainFrame();
        EXPECT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        frame->InitWelcomePanes();
    }
    // The documents close while the frame that holds their windows still exists. Deferred
    // deletions are flushed last, with the application still alive, since members go only after
    // this body.
    ~FrameFixture() {
        app.CloseAllDocuments(false);
        delete frame;
        FlushDeletes();
    }
};

// Turns a point inside a widget into a point of the root's picture. The position is used as it is,
// so the picture must have one pixel for each unit of widget coordinates.
QColor Pixel(const QImage& image, QWidget* root, QWidget* widget, QPoint at) {
    return image.pixelColor(widget->mapTo(root, at));
}
} // namespace

TEST(MainFrame, ScreenshotShowsRibbonAreaCaptionBarWelcomePaneAndStatusBar) {
    FrameFixture f;
    f.frame->resize(1100, 900);
    f.frame->show();
    f.frame->ShowCaptionBar(true);
    f.frame->SetPageStatus(GetText(705), 3, 12);
    f.frame->SetProgress("Working", 40, 100);
    // The welcome pane waits as a tab at the right edge; a click slides it out.
    f.frame->GetAutoHideStrip()->TabOf(f.frame->GetWelcomePane())->click();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();

    const QImage shot = f.frame->grab().toImage();
    QDir().mkpath("test-output");
    ASSERT_TRUE(shot.save("test-output/mainframe.png"));

    // The ribbon sits at the very top.
    QWidget* ribbon = f.frame->GetRibbonArea();
    ASSERT_EQ(ribbon, f.frame->GetRibbonBar());
    EXPECT_TRUE(ribbon->isVisible());
    EXPECT_EQ(ribbon->mapTo(f.frame, QPoint(0, 0)).y(), 0);
    CCaptionBar* caption = f.frame->GetCaptionBar();
    ASSERT_TRUE(caption->isVisible());
    EXPECT_GT(caption->geometry().top(), 0);
    // Sampled two pixels below the upper edge, where the bar's background shows.
    EXPECT_EQ(Pixel(shot, f.frame, caption, {caption->width() / 2, 2}), QColor(255, 255, 225));
    // The caption bar lies under the ribbon area and above the documents.
    EXPECT_GE(caption->mapTo(f.frame, QPoint(0, 0)).y(),
              ribbon->mapTo(f.frame, QPoint(0, ribbon->height())).y());

    CWelcomePane* pane = f.frame->GetWelcomePane();
    ASSERT_TRUE(pane->isVisible());
    const QLabel* title = pane->findChild<QLabel*>("groupTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Pixel(shot, f.frame, const_cast<QLabel*>(title), {2, 2}), QColor(97, 134, 233));
    EXPECT_GT(pane->mapTo(f.frame, QPoint(0, 0)).x(), f.frame->width() / 2); // docked at the right

    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    ASSERT_TRUE(bar->isVisible());
    // One pixel of play is allowed at the lower edge of the window.
    EXPECT_GE(bar->mapTo(f.frame, QPoint(0, 0)).y(), f.frame->height() - bar->height() - 1);
    QProgressBar* progress = bar->m_pProgressBar;
    ASSERT_TRUE(progress->isVisible());
    // The filled part of the bar (the first 40 %) differs from its empty part.
    const int y = progress->height() / 2;
    // The samples lie at 20 % and 90 % of the width, on either side of the 40 % mark.
    EXPECT_NE(Pixel(shot, f.frame, progress, {progress->width() / 5, y}),
              Pixel(shot, f.frame, progress, {progress->width() * 9 / 10, y}));
}

TEST(MainFrame, StartsInNormalModeWithHiddenCaptionBarTheIdleTimerAndItsLimits) {
    FrameFixture f;
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
    EXPECT_EQ(f.frame->m_captionBarShown, 0);
    EXPECT_FALSE(f.frame->GetCaptionBar()->isVisibleTo(f.frame));
    EXPECT_EQ(f.frame->GetTimerInterval(CMainFrame::TIMER_IDLE), 1000);
    // No session polls a receiver yet: its timer does not run empty.
    EXPECT_FALSE(f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL));
    EXPECT_EQ(f.frame->minimumSize(), QSize(480, 320));
    EXPECT_EQ(f.frame->windowTitle(), "Zephkora");
    EXPECT_FALSE(f.frame->GetWelcomePane()->features() & QDockWidget::DockWidgetClosable);

    // Mode and screen rectangle are set directly, without really entering full screen.
    // ApplySizeLimits then takes the largest size from the rectangle.
    f.frame->m_fullScreenRect = CRect(0, 0, 1280, 800);
    f.frame->m_windowMode = WindowMode::FullScreen;
    f.frame->ApplySizeLimits();
    EXPECT_EQ(f.frame->maximumSize(), QSize(1280, 800));
    f.frame->OnChar(27, 1, 0); // Escape leaves full screen
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, so leaving full screen has lifted the one
    // set above.
    EXPECT_EQ(f.frame->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    f.frame->m_windowMode = WindowMode::Overview;
    f.frame->OnChar(27, 1, 0); // the page overview stays
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Overview);
}

TEST(StatusBar, PageTextProgressStatesAndCaptionBarLayout) {
    FrameFixture f;
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    const QString nbsp2 = QStringLiteral("\u00A0\u00A0");
    f.frame->SetPageStatus("Page", 3, 12);
    EXPECT_EQ(bar->m_pPageButton->text(), nbsp2 + "Page: 3 of 12" + nbsp2);
    // Only the language code changes here, and with it the wording between the numbers: "3 of 12"
    // becomes "3 / 12". The word in front comes from the caller.
    f.app.m_translation.code = "deu";
    f.frame->SetPageStatus("Seite", 3, 12);
    EXPECT_EQ(bar->m_pPageButton->text(), nbsp2 + "Seite: 3 / 12" + nbsp2);

    QProgressBar* progress = bar->m_pProgressBar;
    EXPECT_FALSE(progress->isVisibleTo(bar));
    // A position beyond its maximum leaves the bar as it was, here hidden.
    f.frame->SetProgress("five of three", 5, 3); // only the label changes
    EXPECT_FALSE(progress->isVisibleTo(bar));
    EXPECT_EQ(bar->m_pStatusLabel->text(), "five of three");

    // A maximum of 0 means work of unknown length: the bar runs on a timer over a range of 100.
    // The call is repeated to show that a second one does not disturb the state.
    f.frame->SetProgress("busy", 0, 0);
    f.frame->SetProgress("busy", 0, 0);
    EXPECT_TRUE(progress->isVisibleTo(bar));
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(f.frame->GetTimerInterval(CMainFrame::TIMER_PROGRESS), 10);
    const int before = progress->value();
    // The tick is delivered by hand. No events are processed in between, so the real timer cannot
    // add a step of its own.
    f.frame->OnTimer(CMainFrame::TIMER_PROGRESS);
    EXPECT_EQ(progress->value(), before + 1);

    // A known maximum ends the busy state: the timer stops and the bar takes over range and
    // position.
    f.frame->SetProgress("half", 50, 200);
    EXPECT_EQ(progress->maximum(), 200);
    EXPECT_EQ(progress->value(), 50);
    EXPECT_FALSE(f.frame->HasTimer(CMainFrame::TIMER_PROGRESS));
    // Busy once more, so that the next call can show that a position of -1 stops the timer as well
    // as hiding the bar. Its text stays in the label.
    f.frame->SetProgress("busy", 0, 0);
    f.frame->SetProgress("done", -1, 100);
    EXPECT_FALSE(progress->isVisibleTo(bar));
    EXPECT_FALSE(f.frame->HasTimer(CMainFrame::TIMER_PROGRESS));
    EXPECT_EQ(bar->m_pStatusLabel->text(), "done");

    const int layouts = f.frame->LayoutCount();
    f.frame->ShowCaptionBar(true);
    f.frame->ShowCaptionBar(true);
    // Showing a bar that is already shown must not lay the window out again, so two calls cost one
    // layout.
    EXPECT_EQ(f.frame->LayoutCount(), layouts + 1);
    EXPECT_TRUE(f.frame->GetCaptionBar()->Text().startsWith("Old firmware detected. You must reprogram"));
    f.frame->ShowCaptionBar(false);
    EXPECT_FALSE(f.frame->GetCaptionBar()->isVisibleTo(f.frame));
}

TEST(StatusBar, ElementsCarryTheirCommandsAndMenus) {
    FrameFixture f;
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    for (UINT id : {8000u, 8001u, 8002u, 8003u, 8045u, 8040u, 8041u, 8042u, 8461u})
        EXPECT_NE(bar->FindButton(id), nullptr) << id;
    EXPECT_EQ(CZephkoraStatusBar::MenuCommands(bar->m_pPageButton),
              (QList<UINT>{ID_PAGE_DUPLICATE, ID_PAGE_ADD, ID_PAGE_REMOVE}));
    // A 0 in the list stands for a separator between the groups of the menu.
    EXPECT_EQ(CZephkoraStatusBar::MenuCommands(bar->m_pGridButton),
              (QList<UINT>{ID_ADD_TOP_ROW, ID_ADD_BOTTOM_ROW, ID_ADD_LEFT_COLUMN, ID_ADD_RIGHT_COLUMN, 0,
                           ID_REMOVE_TOP_ROW, ID_REMOVE_BOTTOM_ROW, ID_REMOVE_LEFT_COLUMN,
                           ID_REMOVE_RIGHT_COLUMN, 0, ID_TRIM_GRID}));
    // No document is open, so this is the text the button starts with.
    EXPECT_EQ(bar->m_pGridButton->text(), GetText(708) + QString::fromUtf8(": 24 × 18"));
    EXPECT_EQ(bar->m_pZoomSlider->minimum(), 0);
    EXPECT_EQ(bar->m_pZoomSlider->maximum(), 6);
    EXPECT_EQ(bar->m_pZoomSlider->value(), 3);
    EXPECT_FALSE(bar->m_pIndicatorPaneA->isVisibleTo(bar));
    EXPECT_FALSE(bar->m_pIndicatorPaneB->isVisibleTo(bar));

    // A click sends the command along the chain.
    int pages = 0;
    f.app.OnCommand(ID_PAGE_PREVIOUS, [&] { ++pages; });
    // Brings the enabled state of the commands up to date now that a handler exists; click() does
    // nothing on a disabled button.
    CCommandRouter::Instance().UpdateAll();
    bar->FindButton(ID_PAGE_PREVIOUS)->click();
    EXPECT_EQ(pages, 1);
}

TEST(StatusBar, AnOffViewStatusSettingHidesTheBarFromTheStart) {
    FrameFixture f(false);
    ASSERT_NE(f.frame->GetStatusBar(), nullptr);
    // The frame has to be shown, because a child of a hidden window is never visible and the check
    // below would prove nothing.
    f.frame->show();
    EXPECT_FALSE(f.frame->GetStatusBar()->isVisible());
}

TEST(MainFrameMessages, HandedOverAndDroppedFilesOpenByTheirEndingOnly) {
    FrameFixture f;
    const QString dir = f.sandbox.Path();
    // The ending is in capitals on purpose: it must be recognised regardless of case.
    WriteFileBytes(dir + "/a.ZKF", "tiles");
    WriteFileBytes(dir + "/b.zkf", "tiles");
    WriteFileBytes(dir + "/c.txt", "text");
    WriteFileBytes(dir + "/d.zcr", "class");

    // Handed over, a name of another kind is refused and named; a missing activity is left to the
    // application's open, which says so itself.
    QStringList told;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        told << text;
        return IDOK;
    });
    f.frame->OnCopyData(QFile::encodeName(dir + "/c.txt"));
    f.frame->OnCopyData(QFile::encodeName(dir + "/missing.zkf"));
    // A bare name without a dot has no ending, so it is refused like the text file.
    f.frame->OnCopyData("zkf");
    SetMessageBoxHandler({});
    EXPECT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 0);
    EXPECT_EQ(told,
              QStringList({GetText(1949).arg(dir + "/c.txt"), GetText(1949).arg(QStringLiteral("zkf"))}));
    told.clear();
    f.frame->OnCopyData(QFile::encodeName(dir + "/a.ZKF"));
    ASSERT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 1);
    EXPECT_EQ(f.frame->GetActiveDocument()->GetPathName(), dir + "/a.ZKF");

    // Of the two files only the activity opens, which brings the count from one to two.
    f.frame->OnDropFiles({dir + "/c.txt", dir + "/b.zkf"});
    EXPECT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 2);
    EXPECT_EQ(f.frame->GetActiveDocument()->GetPathName(), dir + "/b.zkf");

    // A class record goes to the class register; this one cannot be read, and the teacher is told.
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    SetMessageBoxHandler([&](const QString& text, UINT) {
        told << text;
        return IDOK;
    });
    f.frame->OnDropFiles({dir + "/d.zcr"});
    SetMessageBoxHandler({});
    CRegistrationDoc* registration = f.app.FindOpenClassRegister();
    ASSERT_NE(registration, nullptr);
    // The register opened, but it did not take the path of the record that could not be read.
    EXPECT_TRUE(registration->GetPathName().isEmpty());
    // Two activities and the register.
    EXPECT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 3);
    EXPECT_EQ(told.size(), 1);

    QStringList arrived;
    QObject::connect(f.frame, &CMainFrame::receiverArrived, [&](const QString& p) { arrived << p; });
    // An arriving device is passed on through the signal with its path unchanged.
    f.frame->OnDeviceChange(true, "/dev/hidraw3");
    EXPECT_EQ(arrived, QStringList{"/dev/hidraw3"});
}

TEST(ChildFrame, DocumentWindowsAlwaysOpenMaximised) {
    FrameFixture f;
    f.frame->show();
    auto* child = new CChildFrame;
    child->SetActiveView(new RecordingView);
    f.frame->AddChildFrame(child);
    // Asks for a normal window, yet the child frame comes up maximised.
    child->ActivateFrame(SW_SHOWNORMAL);
    EXPECT_TRUE(child->isMaximized());
}

TEST(MainFrame, WithoutAnApplicationTheWindowWritesNoSettingIntoTheStandIn) {
    TestSandbox sandbox;
    ASSERT_FALSE(CFrameApp::IsInstalled());
    auto* frame = new CMainFrame();
    ASSERT_TRUE(frame->LoadFrame());
    frame->show();
    // The status bar, side panes and toolbar commands change only an application's settings.
    for (UINT id : {8370u, 8371u, 8372u})
        frame->ExecuteCommand(id);
    // The bar is still shown, because the command for it had no application's setting to change.
    EXPECT_TRUE(frame->GetStatusBar()->isVisible());
    EXPECT_TRUE(frame->close());
    QCoreApplication::processEvents();

    // The stand-in never became the framework's application, and a later window finds it as new.
    EXPECT_EQ(AfxGetApp(), nullptr);
    // Fetched after the window has closed, so that anything the commands or the closing had
    // written would show up. The values below are the defaults.
    const CFrameApp& plain = CFrameApp::Instance();
    EXPECT_TRUE(plain.GetWindowSettings().viewStatus);
    EXPECT_TRUE(plain.GetWindowSettings().viewBanks);
    EXPECT_TRUE(plain.GetWindowSettings().viewFloating);
    EXPECT_FALSE(plain.GetWindowSettings().hideHelp);
    EXPECT_TRUE(plain.GetWindowSettings().qatLayout.isEmpty());
    EXPECT_TRUE(plain.GetWindowSettings().floatCommands.isEmpty());
    EXPECT_EQ(plain.GetWindowSettings().floatPos, 0x2000);
    EXPECT_EQ(plain.GetWindowSettings().GetFloatPoint(false), CPoint(20, 250));
    // close() only hides the frame; the object still belongs to the test.
    delete frame;
    FlushDeletes();
}

// What a window has an application keep for the run (the uploads' numbering, the printer, the
// service's activity list, the web window, the templates), the stand-in lets go of at once: one
// window test without an application leaves nothing for the next.
TEST(MainFrame, WithoutAnApplicationTheStandInKeepsNothingForTheNextWindow) {
    ASSERT_FALSE(CFrameApp::IsInstalled());
    CFrameApp& plain = CFrameApp::Instance();
    EXPECT_EQ(plain.NextUploadNumber(), 1);
    EXPECT_EQ(plain.NextUploadNumber(), 1) << "the stand-in numbered its uploads";
    EXPECT_EQ(plain.GetPrinter(), nullptr) << "the stand-in kept a printer";
    // The setter accepts the list and drops it, so the getter still returns an empty one.
    plain.SetWebWizLinks({CWebWizLink{}});
    EXPECT_TRUE(plain.GetWebWizLinks().isEmpty());
    TestDoc web;
    plain.SetWebDocument(&web);
    EXPECT_EQ(plain.GetWebDocument(), nullptr);
    plain.SetCharacterPickerSet(3);
    EXPECT_EQ(plain.GetCharacterPickerSet(), 0);
    EXPECT_EQ(plain.AddDocTemplate(CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "")),
              nullptr);
    EXPECT_EQ(plain.GetDocManager(), nullptr);
    EXPECT_EQ(plain.GetActivityTemplate(), nullptr);
    EXPECT_EQ(plain.GetRegisterTemplate(), nullptr);
}

// The application numbers its uploads' copies for its run, and keeps one printer whose choices
// hold from one print to the next; a new application starts afresh.
TEST(MainFrame, TheApplicationKeepsItsUploadNumbersAndItsPrinterForItsRun) {
    TestSandbox sandbox;
    {
        // The block ends this application before the next one is built, so the two never exist
        // side by side.
        CZephkoraApp app;
        CFrameApp& frameApp = CFrameApp::Instance();
        ASSERT_EQ(&frameApp, &app);
        EXPECT_EQ(frameApp.NextUploadNumber(), 1);
        EXPECT_EQ(frameApp.NextUploadNumber(), 2);
        ASSERT_NE(frameApp.GetPrinter(), nullptr);
        EXPECT_EQ(frameApp.GetPrinter(), &app.Printer());
        frameApp.GetPrinter()->setPageOrientation(QPageLayout::Landscape);
        // Asked for again rather than kept in a variable: a printer made anew for each call would
        // have lost the orientation.
        EXPECT_EQ(frameApp.GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    }
    CZephkoraApp next;
    // The count starts at 1 again although the application before had reached 2; the page
    // orientation is likewise back to portrait.
    EXPECT_EQ(CFrameApp::Instance().NextUploadNumber(), 1);
    EXPECT_EQ(next.Printer().pageLayout().orientation(), QPageLayout::Portrait);
}
