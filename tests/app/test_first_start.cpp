// A teacher's first start, as the guide describes it: the Help pane is pinned beside the page,
// which greys Start Game, and the pin in the pane's title bar puts it away as a tab at the window's
// edge, where the next start leaves it.

#include "app/StartupTestSupport.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/MainFrame.h"
#include "ui/SidePanes.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int kTextCloseHelpToStart = 1996;

// The tip the ribbon's Start Game button shows now.
QString StartGameTip(CMainFrame* frame) {
    CCommandRouter::Instance().UpdateAll();
    const auto buttons =
        frame->findChildren<QAbstractButton*>(QStringLiteral("cmd_%1").arg(int(ID_GAME_START)));
    return buttons.isEmpty() ? QStringLiteral("(no Start Game button)") : buttons.first()->toolTip();
}

TEST_F(AppTest, TheHelpPanePinnedAtTheFirstStartGoesAwayByItsPinAndStaysAway) {
    TestSandbox sandbox; // fresh settings: nothing chosen yet
    {
        CZephkoraApp app; // with the real activities: their Start Game says why it is greyed
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        QDockWidget* help = frame->GetHelpPane();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisibleTo(frame)) << "the Help pane is not pinned at the first start";
        EXPECT_EQ(StartGameTip(frame), GetText(kTextCloseHelpToStart));

        auto* titleBar = qobject_cast<CPaneTitleBar*>(help->titleBarWidget());
        ASSERT_NE(titleBar, nullptr);
        ASSERT_NE(titleBar->PinButton(), nullptr);
        QTest::mouseClick(titleBar->PinButton(), Qt::LeftButton);
        EXPECT_FALSE(help->isVisibleTo(frame)) << "the pin left the Help pane open";
        EXPECT_EQ(StartGameTip(frame), GetText(1001));

        EXPECT_TRUE(frame->close());
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    CZephkoraApp next;
    ASSERT_TRUE(next.InitInstance());
    CMainFrame* frame = next.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->GetHelpPane()->isVisibleTo(frame)) << "the next start pinned the Help pane again";
    EXPECT_EQ(StartGameTip(frame), GetText(1001));
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(next.ExitInstance(), 0);
}

} // namespace
