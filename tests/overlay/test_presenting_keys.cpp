// Presenting with the pen on a teacher's desktop (the window manager and compositing manager of
// test_overlay.cpp): the floating toolbar stays above the overlay whatever is clicked, the
// keyboard reaches the window after a stroke drawn in full screen or the overlay (Ctrl+Z undoes
// it, Escape leaves the mode), and the window comes back laid out at its own size. Real clicks,
// strokes and keys go through the X server. Skipped without a display (run under xvfb-run).

#include "DesktopActivityCommands.h"
#include "services/CommandIds.h"
#include "ui/FloatToolBar.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/SketchArea.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr unsigned kEscapeKeysym = 0xFF1B;
constexpr unsigned kZKeysym = 0x007A;
constexpr unsigned kControlKeysym = 0xFFE3;

struct PresentingKeys : DesktopActivityCommands {
    void TearDown() override {
        if (f.frame && f.frame->GetWindowMode() != WindowMode::Normal)
            Trigger(ID_VIEW_NORMAL);
        DesktopActivityCommands::TearDown();
    }
    // The mode entered from the ribbon, with the floating toolbar on the screen.
    void Enter(UINT command) {
        Trigger(command);
        ASSERT_NE(f.frame->GetWindowMode(), WindowMode::Normal) << command;
        CFloatBar* bar = f.frame->GetFloatBar();
        ASSERT_TRUE(bar->IsFloatingBar());
        ASSERT_TRUE(PumpUntil([&] { return bar->FloatWindow()->isVisible(); }));
        ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
        // Whatever the window manager does with the new windows has happened: it has taken the
        // floating toolbar, shown after the window's own change, among the windows it manages, and
        // given the window the keyboard at the X server (the overlay has it there without being
        // the application's active window).
        ASSERT_TRUE(PumpUntil([&] {
            X11Overlay::Sync();
            return StackingPlace(bar->FloatWindow()) >= 0 &&
                   X11Overlay::HasInputFocus(f.frame->windowHandle());
        }));
        X11Overlay::Sync();
    }
    // A point on a floating toolbar's button, away from a drop-down arrow.
    QPoint OnButton(UINT id) const {
        QToolButton* button = f.frame->GetFloatBar()->ButtonFor(id);
        return button ? button->mapToGlobal(QPoint(button->width() / 3, button->height() / 2)) : QPoint();
    }
    // The floating toolbar stands above the overlay in the window manager's stacking order, and is
    // what the pointer finds over its button. The overlay lets the pointer through where it shows
    // the desktop, so the pointer alone would find the toolbar there even below it.
    bool ToolbarOnTop(UINT id) const {
        const QWidget* window = f.frame->GetFloatBar()->FloatWindow();
        return PumpUntil([&] {
            X11Overlay::Sync();
            const int overlay = StackingPlace(f.frame);
            return overlay >= 0 && StackingPlace(window) > overlay &&
                   X11Overlay::WindowUnderPointerAt(OnButton(id)) == window->winId();
        });
    }
    // A stroke across the page's background, away from the tiles.
    QVector<QPoint> Stroke() const {
        const int y = view->height() * 7 / 8;
        QVector<QPoint> points;
        for (int x = view->width() / 4; x <= view->width() / 2; x += 20)
            points << view->mapToGlobal(QPoint(x, y + (x / 20) % 3 * 4));
        return points;
    }
    int Strokes() const { return wall->m_sketch->GetObjectCount(); }
    // The window's parts fill it: ribbon, page area and status bar as wide as the window, the
    // status bar at its bottom.
    bool LaidOutAtItsSize() const {
        const QRect frame(QPoint(0, 0), f.frame->size());
        const QRect area(f.frame->GetMdiArea()->mapTo(f.frame, QPoint(0, 0)), f.frame->GetMdiArea()->size());
        const QWidget* status = f.frame->statusBar();
        const QRect statusRect(status->mapTo(f.frame, QPoint(0, 0)), status->size());
        return f.frame->menuWidget()->width() == frame.width() && statusRect.width() == frame.width() &&
               statusRect.bottom() == frame.bottom() && area.bottom() < statusRect.top() &&
               area.right() >= frame.right() - 60 && area.bottom() >= statusRect.top() - 40;
    }
};

} // namespace

TEST_F(PresentingKeys, TheFloatingToolbarStaysAboveTheOverlayWhateverIsClicked) {
    ShowFrameMaximised();
    Enter(ID_VIEW_DESKTOP_DRAWING);
    ASSERT_TRUE(ToolbarOnTop(ID_MODE_OBJECT_SELECT)) << "not on top right after entering";
    const QRect tileRect = Tile(0)->m_rect.ToQRect();
    const QPoint tile = view->mapToGlobal(tileRect.center() + QPoint(0, tileRect.height() / 4));
    const struct {
        const char* what;
        std::function<void()> click;
    } cases[] = {
        {"a tile", [&] { X11Overlay::ClickAt(tile); }},
        {"a tile again", [&] { X11Overlay::ClickAt(tile); }},
        {"the pen on the toolbar", [&] { X11Overlay::ClickAt(OnButton(ID_PEN_GALLERY)); }},
        {"the page with the pen",
         [&] {
             clock.ticks += 2000;
             X11Overlay::DragAlong(Stroke());
         }},
        {"the page again", [&] { X11Overlay::ClickAt(Stroke().first()); }},
    };
    for (const auto& c : cases) {
        c.click();
        EXPECT_TRUE(ToolbarOnTop(ID_MODE_OBJECT_SELECT))
            << "after a click on " << c.what << " the toolbar went under the overlay";
    }
}

TEST_F(PresentingKeys, AfterAPenStrokeTheKeysReachTheWindowAndLeavingRestoresTheLayoutAtItsSize) {
    for (const UINT command : {8042u, 8461u}) {
        SCOPED_TRACE(command);
        ShowFrameMaximised();
        ASSERT_TRUE(PumpUntil([&] { return LaidOutAtItsSize(); }));
        Enter(command);
        // The pen from the floating toolbar, then a stroke on the page.
        ASSERT_TRUE(X11Overlay::ClickAt(OnButton(ID_PEN_GALLERY)));
        ASSERT_TRUE(PumpUntil([&] { return doc->m_mode == DrawMode::Pen; }));
        clock.ticks += 2000;
        const int before = Strokes();
        ASSERT_TRUE(X11Overlay::DragAlong(Stroke()));
        ASSERT_TRUE(PumpUntil([&] { return Strokes() == before + 1; })) << "the stroke was not drawn";

        ASSERT_TRUE(X11Overlay::PressKey(kZKeysym, kControlKeysym));
        EXPECT_TRUE(PumpUntil([&] { return Strokes() == before; }))
            << "Ctrl+Z did not reach the window; the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                             : "none")
            << ", the pointer grabbed by "
            << (QWidget::mouseGrabber() ? QWidget::mouseGrabber()->metaObject()->className() : "none")
            << ", popup "
            << (QApplication::activePopupWidget()
                    ? QApplication::activePopupWidget()->metaObject()->className()
                    : "none")
            << " "
            << (QApplication::activePopupWidget()
                    ? qPrintable(QApplication::activePopupWidget()->objectName())
                    : "");
        // A second stroke, then the very next key leaves the mode.
        ASSERT_TRUE(X11Overlay::DragAlong(Stroke()));
        ASSERT_TRUE(PumpUntil([&] { return Strokes() == before + 1; }));
        ASSERT_TRUE(X11Overlay::PressKey(kEscapeKeysym));
        EXPECT_TRUE(PumpUntil([&] { return f.frame->GetWindowMode() == WindowMode::Normal; }))
            << "Escape did not reach the window; the keyboard went to "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                            : "nothing");
        if (f.frame->GetWindowMode() != WindowMode::Normal)
            Trigger(ID_VIEW_NORMAL);

        EXPECT_TRUE(PumpUntil([&] { return f.frame->isMaximized(); }));
        EXPECT_TRUE(PumpUntil([&] { return LaidOutAtItsSize(); }))
            << "window " << f.frame->width() << "x" << f.frame->height() << ", page area "
            << f.frame->GetMdiArea()->width() << "x" << f.frame->GetMdiArea()->height();
        Trigger(ID_MODE_OBJECT_SELECT);
    }
}
