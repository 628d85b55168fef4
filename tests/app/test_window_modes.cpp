// The window modes of the main window with an opened activity: the mode table driven by the
// ribbon's commands, Escape and the overview's way back; the desktop overlay's rectangle, and the
// mouse hook set only in the overlay with a hooking tool and cleared whenever its view could not
// give the pointer back.

#include "ActivityCommandSupport.h"

#include "services/CommandIds.h"
#include "ui/MouseHook.h"
#include "ui/OverlayWindow.h"
#include "ui/SidePanes.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"

#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolButton>
#include <vector>

namespace {

struct WindowModes : ActivityCommands {
    WindowMode Mode() const { return f.frame->GetWindowMode(); }
    // Brings the frame into the mode through its commands.
    void Enter(WindowMode mode) {
        // Indexed by the mode's number, so the order must be that of WindowMode.
        // ID_VIEW_FULL_SCREEN works as a toggle: given in full screen it leads back to the normal
        // window, so callers must not enter full screen when already in it.
        const UINT commands[] = {ID_VIEW_NORMAL, ID_VIEW_PAGE_OVERVIEW, ID_VIEW_FULL_SCREEN,
                                 ID_VIEW_DESKTOP_DRAWING};
        Trigger(commands[int(mode)]);
        QCoreApplication::processEvents();
        ASSERT_EQ(Mode(), mode);
    }
    CMouseHook* Hook() const { return f.frame->GetMouseHook(); }
};

TEST_F(WindowModes, EveryRowOfTheModeTableEndsInItsMode) {
    // The commands stand for themselves by their id. Escape and PageChosen are not commands and
    // take small numbers, which must not equal one of the four ids.
    enum Event {
        Normal = ID_VIEW_NORMAL,
        Overview = ID_VIEW_PAGE_OVERVIEW,
        Full = ID_VIEW_FULL_SCREEN,
        Overlay = ID_VIEW_DESKTOP_DRAWING,
        Escape = 1,
        PageChosen = 2
    };
    const struct {
        WindowMode from;
        int event;
        WindowMode to;
    } rows[] = {
        {WindowMode::Normal, Overview, WindowMode::Overview},
        {WindowMode::Normal, Full, WindowMode::FullScreen},
        {WindowMode::Normal, Overlay, WindowMode::DesktopOverlay},
        {WindowMode::Overview, Normal, WindowMode::Normal},
        {WindowMode::Overview, PageChosen, WindowMode::Normal},
        {WindowMode::Overview, Full, WindowMode::FullScreen},
        {WindowMode::Overview, Overlay, WindowMode::DesktopOverlay},
        {WindowMode::FullScreen, Normal, WindowMode::Normal},
        {WindowMode::FullScreen, Full, WindowMode::Normal},
        {WindowMode::FullScreen, Escape, WindowMode::Normal},
        {WindowMode::FullScreen, Overview, WindowMode::Overview},
        {WindowMode::FullScreen, Overlay, WindowMode::DesktopOverlay},
        {WindowMode::DesktopOverlay, Normal, WindowMode::Normal},
        {WindowMode::DesktopOverlay, Escape, WindowMode::Normal},
        {WindowMode::DesktopOverlay, Overview, WindowMode::Overview},
        {WindowMode::DesktopOverlay, Full, WindowMode::FullScreen},
        {WindowMode::Normal, Escape, WindowMode::Normal},
        {WindowMode::Overview, Escape, WindowMode::Overview},
        {WindowMode::Normal, Normal, WindowMode::Normal},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(int(row.from)).arg(row.event).toStdString());
        // Going through Normal makes the rows independent of each other. It also matters for
        // PageChosen: an overview entered from the normal window returns there, while one entered
        // from full screen returns to full screen.
        Enter(WindowMode::Normal);
        if (row.from != WindowMode::Normal)
            Enter(row.from);
        if (row.event == Escape) {
            // Escape reaches the page view as a typed character.
            view->setFocus();
            SendKey(f.frame->GetOverview() ? static_cast<QWidget*>(f.frame->GetOverview()) : view,
                    Qt::Key_Escape);
        } else if (row.event == PageChosen) {
            f.frame->LeaveOverview();
        } else {
            Trigger(UINT(row.event));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(Mode(), row.to);
        const UINT checks[] = {ID_VIEW_NORMAL, ID_VIEW_PAGE_OVERVIEW, ID_VIEW_FULL_SCREEN,
                               ID_VIEW_DESKTOP_DRAWING};
        // The four commands behave like one group: for a row ending in Overview, m = 1 must be
        // checked and 0, 2 and 3 not. A check left over from the earlier mode fails here.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(Checked(checks[m]), WindowMode(m) == row.to) << checks[m];
    }
    Enter(WindowMode::Normal);
}

// The overview remembers the mode it was entered from, so LeaveOverview does not simply mean
// Normal; the overview itself must be gone afterwards.
TEST_F(WindowModes, ThePageChosenInAnOverviewEnteredFromFullScreenReturnsToFullScreen) {
    Enter(WindowMode::FullScreen);
    Trigger(ID_VIEW_PAGE_OVERVIEW);
    ASSERT_EQ(Mode(), WindowMode::Overview);
    ASSERT_NE(f.frame->GetOverview(), nullptr);
    f.frame->LeaveOverview();
    EXPECT_EQ(Mode(), WindowMode::FullScreen);
    EXPECT_EQ(f.frame->GetOverview(), nullptr);
    Enter(WindowMode::Normal);
}

TEST_F(WindowModes, TheOverlaysPageCoversThePrimaryScreenWithTheRibbonHiddenAbove) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Enter(WindowMode::DesktopOverlay);
    const CRect r = f.frame->m_fullScreenRect;
    EXPECT_EQ(QRect(r.left, r.top, r.Width(), r.Height()), f.frame->geometry());
    // Measured anew at each call, because the window may reach its final place only after further
    // events. The wait's result is not used: the comparison after it prints both rectangles when
    // they differ.
    const auto page = [&] { return QRect(view->mapToGlobal(QPoint(0, 0)), view->size()); };
    PumpUntil([&] { return page() == screen; });
    EXPECT_EQ(page(), screen);
    EXPECT_FALSE(f.frame->GetRibbonArea()->isVisible());
    EXPECT_TRUE(f.frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.frame->windowFlags() & Qt::FramelessWindowHint);
    // The page is painted in the key colour around its tiles, and in its own colours again back in
    // the normal window.
    const auto painted = [&] {
        const QImage shown = view->grab().toImage();
        QPoint free(-1, -1);
        // Samples the wall every 7 pixels, starting one pixel inside its edge, and stops both
        // loops at the first point without a tile. An x of -1 means none was found; then an
        // invalid colour is returned instead of reading outside the image.
        for (int y = doc->m_rcWall.top + 1; y < doc->m_rcWall.bottom && free.x() < 0; y += 7)
            for (int x = doc->m_rcWall.left + 1; x < doc->m_rcWall.right && free.x() < 0; x += 7)
                if (!wall->TileFromPoint(x, y))
                    free = QPoint(x, y);
        EXPECT_GE(free.x(), 0) << "no place of the page without a tile";
        return free.x() < 0 ? QColor() : shown.pixelColor(free);
    };
    EXPECT_EQ(painted(), QColor(127, 126, 127));
    Enter(WindowMode::Normal);
    EXPECT_NE(painted(), QColor(127, 126, 127));
    EXPECT_FALSE(f.frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(f.frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.frame->isMaximized());
    EXPECT_TRUE(f.frame->GetRibbonArea()->isVisible());
}

TEST_F(WindowModes, TheHookIsSetOnlyInTheOverlayWithHideOrADrawingTool) {
    const struct {
        UINT command;
        DrawMode mode;
        bool hooked;
    } tools[] = {{ID_MODE_SELECT, DrawMode::Select, false},
                 {ID_MODE_MARK, DrawMode::Mark, false},
                 {ID_MODE_HIDE, DrawMode::Hide, true},
                 {ID_MODE_PEEK, DrawMode::Peek, false},
                 {ID_MODE_OBJECT_SELECT, DrawMode::ObjectSelect, false},
                 {ID_MODE_PEN, DrawMode::Pen, true},
                 {ID_MODE_HIGHLIGHTER, DrawMode::Highlighter, true},
                 {ID_MODE_SHAPE, DrawMode::Shape, true},
                 {ID_MODE_ERASER, DrawMode::Eraser, true},
                 {ID_MODE_TEXT, DrawMode::Text, true},
                 {ID_MODE_CAMERA, DrawMode::Camera, true}};
    // Order matters: the overlay comes last here and a hooking tool, the camera, last in the
    // table, so after the loops the hook is still set for the final check of leaving. In the
    // normal window and in full screen no tool may set it.
    for (WindowMode windowMode : {WindowMode::Normal, WindowMode::FullScreen, WindowMode::DesktopOverlay}) {
        Enter(WindowMode::Normal);
        if (windowMode != WindowMode::Normal)
            Enter(windowMode);
        for (const auto& t : tools) {
            SCOPED_TRACE(QStringLiteral("window mode %1, tool %2")
                             .arg(int(windowMode))
                             .arg(int(t.mode))
                             .toStdString());
            doc->ExecuteCommand(t.command);
            ASSERT_EQ(doc->m_mode, t.mode);
            EXPECT_EQ(Hook()->IsHooked(), windowMode == WindowMode::DesktopOverlay && t.hooked);
            if (Hook()->IsHooked()) {
                EXPECT_EQ(Hook()->HookedView(), view);
            }
        }
    }
    // Leaving the overlay clears the hook before anything else.
    ASSERT_TRUE(Hook()->IsHooked());
    Trigger(ID_VIEW_NORMAL);
    EXPECT_FALSE(Hook()->IsHooked());
}

TEST_F(WindowModes, TheHookedViewsMouseBecomesHookMessagesAndNoClickIsSwallowed) {
    Enter(WindowMode::DesktopOverlay);
    doc->ExecuteCommand(ID_MODE_PEN);
    ASSERT_TRUE(Hook()->IsHooked());
    QList<QPoint> downs;
    QObject::connect(Hook(), &CMouseHook::lButtonDown, [&](int x, int y) { downs << QPoint(x, y); });
    SendMouse(view, QEvent::MouseButtonPress, QPoint(40, 30), Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    // The hook's signal carries the view's own coordinates: a press at (40, 30) arrives as (40,
    // 30), and once, since the release must not count as a second press.
    EXPECT_EQ(downs, QList<QPoint>{QPoint(40, 30)});
    // The whole window takes the pointer while hooked.
    ASSERT_NE(f.frame->GetOverlaySurface(), nullptr);
    EXPECT_TRUE(f.frame->GetOverlaySurface()->IsHooked());

    // Hidden, the view lets the hook go.
    view->hide();
    // Hiding must clear the hook at once, as the test processes no events before this check;
    // minimising, further down, gets a processEvents first.
    EXPECT_FALSE(Hook()->IsHooked());
    EXPECT_FALSE(f.frame->GetOverlaySurface()->IsHooked());
    view->show();
    f.frame->UpdateMouseHook();
    ASSERT_TRUE(Hook()->IsHooked());
    // Minimised, the window lets it go too.
    f.frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Hook()->IsHooked());
    f.frame->showNormal();
    f.frame->UpdateMouseHook();
    ASSERT_TRUE(Hook()->IsHooked());
    // A document closing leaves no activity active: the overlay leaves as ID_VIEW_NORMAL does.
    doc->OnCloseDocument();
    // Runs the pending deletions, after which the document is gone; doc is set to null at the end
    // so that the fixture does not use it again.
    FlushDeletes();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Hook()->IsHooked());
    EXPECT_EQ(Mode(), WindowMode::Normal);
    doc = nullptr;
}

TEST_F(WindowModes, TheStatusBarAndPaneCommandsFollowTheirSettingsAndTheRegisterWaits) {
    QWidget* status = f.frame->GetStatusBar();
    // The toggles below count on the bar being on at first: one Trigger turns it off, the second
    // on again.
    ASSERT_TRUE(f.app.m_windowSettings.viewStatus);
    EXPECT_TRUE(Checked(ID_VIEW_STATUS_BAR));
    Trigger(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(f.app.m_windowSettings.viewStatus);
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(Checked(ID_VIEW_STATUS_BAR));
    Trigger(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(status->isVisible());

    const bool banks = f.app.m_windowSettings.viewBanks;
    Trigger(ID_VIEW_SIDE_PANES);
    EXPECT_EQ(f.app.m_windowSettings.viewBanks, !banks);
    EXPECT_EQ(f.frame->GetWelcomePane()->isVisible(), !banks);
    EXPECT_EQ(Checked(ID_VIEW_SIDE_PANES), !banks);
    // Not in full screen, where the check still shows the setting.
    Enter(WindowMode::FullScreen);
    EXPECT_FALSE(Enabled(ID_VIEW_SIDE_PANES));
    EXPECT_EQ(Checked(ID_VIEW_SIDE_PANES), !banks);
    Enter(WindowMode::Normal);
    EXPECT_TRUE(Enabled(ID_VIEW_SIDE_PANES));
    Trigger(ID_VIEW_SIDE_PANES);

    // The class register can be brought up from here in any of its layouts.
    for (UINT id : {8468u, 8469u, 8470u, 8533u, 8362u, 33138u})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(WindowModes, FullScreenAndTheOverlayHideThePanesAndGiveThemBackAtTheRightEdge) {
    // Qt reports a child as visible only when its window is shown, so the frame must be shown
    // before visibility can say anything about the panes.
    f.frame->show();
    ASSERT_TRUE(f.app.m_windowSettings.viewBanks);
    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    for (WindowMode mode : {WindowMode::FullScreen, WindowMode::DesktopOverlay}) {
        SCOPED_TRACE(int(mode));
        Enter(mode);
        EXPECT_FALSE(strip->isVisible());
        for (QDockWidget* pane : f.frame->findChildren<QDockWidget*>())
            EXPECT_FALSE(pane->isVisible()) << pane->objectName().toStdString();
        Enter(WindowMode::Normal);
        EXPECT_TRUE(strip->isVisible());
        // Back in the normal window the banks are tabs in the strip again, not open panes: hiding
        // them for the mode must not pin them.
        EXPECT_TRUE(strip->IsAutoHidden(f.frame->GetImageBank()));
        EXPECT_TRUE(strip->IsAutoHidden(f.frame->GetTextBank()));
    }
}

TEST_F(WindowModes, APinnedHelpPaneComesBackPinnedAtItsWidthAfterFullScreenAndTheOverlay) {
    f.frame->show();
    ASSERT_TRUE(f.app.m_windowSettings.viewBanks);
    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    CWebBar* help = f.frame->GetHelpPane();
    ASSERT_TRUE(strip->IsAutoHidden(help));
    // The teacher slides the help pane out of its tab and pins it beside the page.
    strip->TabOf(help)->click();
    ASSERT_EQ(strip->SlidOut(), help);
    auto* title = qobject_cast<CPaneTitleBar*>(help->titleBarWidget());
    ASSERT_NE(title, nullptr);
    title->PinButton()->click();
    ASSERT_FALSE(strip->IsAutoHidden(help));
    // The width is settled only once the layout has run; taken earlier it could be 0 or a passing
    // value, and the comparison after each way would mean nothing.
    ASSERT_TRUE(PumpUntil([&] { return help->isVisible() && help->width() > 0; }));
    const int width = help->width();
    using Way = std::vector<WindowMode>;
    // The third way goes from one hiding mode straight into the other. What was known of the panes
    // before full screen must survive that step; reading it afresh there would find the help pane
    // hidden.
    for (const Way& way : {Way{WindowMode::FullScreen, WindowMode::Normal},
                           Way{WindowMode::DesktopOverlay, WindowMode::Normal},
                           Way{WindowMode::FullScreen, WindowMode::DesktopOverlay, WindowMode::Normal}}) {
        SCOPED_TRACE(::testing::PrintToString(way));
        for (WindowMode mode : way)
            Enter(mode);
        EXPECT_FALSE(strip->IsAutoHidden(help)) << "the pinned help pane came back unpinned";
        // Visibility may return with later events, so it is waited for. The ways run one after
        // another on the same pane, so a lost pin or width would also spoil the next way.
        EXPECT_TRUE(PumpUntil([&] { return help->isVisible(); })) << "the pinned help pane stayed hidden";
        EXPECT_EQ(help->width(), width);
        // The panes that waited in the strip wait there again.
        EXPECT_TRUE(strip->isVisible());
        EXPECT_TRUE(strip->IsAutoHidden(f.frame->GetImageBank()));
        EXPECT_TRUE(strip->IsAutoHidden(f.frame->GetTextBank()));
    }
}

TEST(OverlaySurface, KeyPixelsGetAlphaZeroAndThePaintedRunsMakeTheInputShape) {
    QImage page(40, 20, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(127, 126, 127));
    // A tile and a stroke; a grey one green step away from the key stays painted.
    for (int y = 2; y < 8; ++y)
        for (int x = 3; x < 13; ++x)
            page.setPixel(x, y, qRgb(200, 40, 40));
    for (int x = 20; x < 30; ++x)
        page.setPixel(x, 15, qRgb(127, 127, 127));
    // KeyToAlpha changes the image in place, while PaintedRects further down is given the page
    // with its key colour, so the first works on a copy.
    QImage shown = page.copy();
    COverlaySurface::KeyToAlpha(shown, shown.rect());
    // The whole pixel is 0, not just its alpha: in a premultiplied format no colour part may
    // exceed the alpha.
    EXPECT_EQ(shown.pixel(0, 0), 0u);
    EXPECT_EQ(qAlpha(shown.pixel(5, 5)), 255);
    // The key is compared exactly. (127, 127, 127) differs from (127, 126, 127) by one step of
    // green and keeps its colour and full alpha.
    EXPECT_EQ(shown.pixel(25, 15), qRgb(127, 127, 127));

    // The offset is added to each rectangle, and equal runs in neighbouring rows become one. The
    // tile covers x 3 to 12 and y 2 to 7, which gives (103, 52) with size 10 by 6; the stroke
    // covers x 20 to 29 in row 15, which gives (120, 65) with size 10 by 1.
    const QVector<QRect> rects = COverlaySurface::PaintedRects(page, QPoint(100, 50));
    EXPECT_EQ(rects, (QVector<QRect>{QRect(103, 52, 10, 6), QRect(120, 65, 10, 1)}));
}

} // namespace
