// The button beside a selected tile and the side panes of the started program: a pane that slides
// out of its tab over the button takes the button away; one beside it leaves it; the program left
// while the button is shown closes cleanly.

#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "support/WaitForEvent.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameInput.h"
#include "ui/SidePanes.h"
#include "ui/ZephkoraView.h"
#include "ui/framework/RibbonBar.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QAction>
#include <QDockWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

TEST_F(AppTest, ASidePaneThatSlidesOutOverTheTilesButtonTakesTheButtonAway) {
    TestSandbox sandbox;
    FakeClock clock;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    auto* host = &frame->GetInputHost();
    ASSERT_NE(host, nullptr);
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // A tile at each side of the page: the pane comes out over the page's right side.
    CWall& wall = *doc->m_pWall;
    tile* left = wall.AddTile(0, 0, 3, 3);
    tile* right = wall.AddTile(wall.m_columns - 3, 0, 3, 3);
    wall.UpdateAllShades();
    doc->UpdateStatus();
    view->RedrawNow();
    ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
    clock.ticks += 5000; // past the input guard of a new activity
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);

    CAutoHideStrip* strip = frame->GetAutoHideStrip();
    QDockWidget* pane = frame->GetTextBank();
    ASSERT_TRUE(strip->IsAutoHidden(pane));
    const struct {
        const char* what;
        tile* t;
        bool covered;
    } cases[] = {{"the tile at the right", right, true}, {"the tile at the left", left, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        strip->SlideIn();
        const CPoint centre = c.t->m_rect.CenterPoint();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x, centre.y));
        ASSERT_EQ(wall.GetSingleSelectedTile(), c.t);
        QPointer<CRibbonMiniToolBar> button = host->OpenMiniToolBar();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            return button->window()->windowHandle() && button->window()->windowHandle()->isExposed();
        }));
        const QRect buttonOnScreen = button->frameGeometry();
        strip->TabOf(pane)->click();
        ASSERT_EQ(strip->SlidOut(), pane);
        const QRect paneOnScreen(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        ASSERT_EQ(paneOnScreen.intersects(buttonOnScreen), c.covered);
        const bool shown = !button.isNull() && button->isVisible();
        EXPECT_EQ(shown, !c.covered) << (c.covered ? "the tile's button stays above the pane"
                                                   : "a button beside the pane went too");
    }
    strip->SlideIn();
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

// The program left with a saved activity open, the button beside its selected tile and a side pane
// out of its tab: the page and the pane go while they are still watched, and neither is taken for
// what it was once it is on its way out (the sanitizer build stops at once where it would be).
TEST_F(AppTest, LeavingWithTheTilesButtonShownClosesThePageAndTheProgram) {
    TestSandbox sandbox;
    FakeClock clock;
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    auto* host = &frame->GetInputHost();
    ASSERT_NE(host, nullptr);
    {
        auto* made = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
        ASSERT_NE(made, nullptr);
        made->m_pWall->AddTile(1, 1, 3, 3);
        CFileDialog::SetHandler([&](CFileDialog& dialog) {
            dialog.SetChosenPath(lesson);
            return true;
        });
        CCommandRouter::Instance().UpdateAll();
        CCommandRouter::Instance().Action(ID_FILE_SAVE_AS)->trigger();
        CFileDialog::SetHandler({});
        ASSERT_FALSE(made->IsModified());
    }
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.OpenActivity(lesson));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    view->RedrawNow();
    ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
    clock.ticks += 5000; // past the input guard of an opened activity
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    const CPoint centre = doc->m_pWall->GetTile(0)->m_rect.CenterPoint();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x, centre.y));
    ASSERT_EQ(doc->m_pWall->GetSingleSelectedTile(), doc->m_pWall->GetTile(0));
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);
    // The page is drawn again while the button follows it.
    view->repaint();
    QCoreApplication::processEvents();
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);
    // A side pane is out of its tab, beside the tile, watching every click for one elsewhere.
    CAutoHideStrip* strip = frame->GetAutoHideStrip();
    QDockWidget* pane = frame->GetTextBank();
    ASSERT_TRUE(strip->IsAutoHidden(pane));
    strip->TabOf(pane)->click();
    ASSERT_EQ(strip->SlidOut(), pane);
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);

    // Exit, from the application menu.
    CCommandRouter::Instance().UpdateAll();
    CCommandRouter::Instance().Action(ID_APP_EXIT)->trigger();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
    FlushDeletes();
    EXPECT_EQ(app.ExitInstance(), 0);
}
