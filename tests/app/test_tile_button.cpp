// The button beside a selected tile and the side panes of the started program: a pane that slides
// out of its tab over the button takes the button away; one beside it leaves it.

#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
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
    auto* host = frame->findChild<CFrameDocInputHost*>();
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
