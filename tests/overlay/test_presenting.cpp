// Presenting on a teacher's desktop (an X server with a window manager and a compositing manager,
// started for the whole run by test_overlay.cpp): the normal window stays opaque, the overlay
// covers the whole screen above other windows with the desktop showing through, Escape leaves
// full screen and the overlay right after the ribbon entered them, the right button on the docked
// toolbar's pen, highlighter and shape buttons steps their style, and the side panes' tabs come
// back in their order. Real keys and clicks go through the X server. Skipped without a display
// (run under xvfb-run).

#include "app/ActivityCommandSupport.h"

#include "DesktopSupport.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/FloatToolBar.h"
#include "ui/MouseHook.h"
#include "ui/OverlayWindow.h"
#include "ui/SidePanes.h"
#include "wall/SketchArea.h"

#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace {

constexpr unsigned kEscapeKeysym = 0xFF1B;
constexpr QRgb kGreen = 0x00FF00;

// A plain window of one colour that counts the presses reaching it; without a title bar, so that
// it lies exactly at its geometry.
class Plain : public QWidget {
public:
    explicit Plain(const QColor& colour, const QRect& geometry) : QWidget(nullptr, Qt::FramelessWindowHint) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setGeometry(geometry);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The pixels of a screen rectangle that show the colour exactly.
int PixelsOf(const QImage& screen, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect r = area.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (screen.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}

QRect GlobalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

struct Presenting : ActivityCommands {
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        ActivityCommands::SetUp();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (f.frame && f.frame->GetWindowMode() != WindowMode::Normal)
            Trigger(ID_VIEW_NORMAL);
        ActivityCommands::TearDown();
    }
    QRect Screen() const { return QGuiApplication::primaryScreen()->geometry(); }
    // The frame is the window the teacher works in: shown, and holding the keyboard.
    bool FrameActive() {
        f.frame->raise();
        f.frame->activateWindow();
        return PumpUntil([&] { return f.frame->isActiveWindow(); });
    }
    // The screen as shown once the condition on it holds (the compositing manager paints a
    // moment after a window changed); the last picture taken when it never does.
    QImage ScreenWhen(const std::function<bool(const QImage&)>& ready) {
        QImage screen;
        PumpUntil([&] {
            X11Overlay::Sync();
            screen = X11Overlay::WindowImage(nullptr);
            return !screen.isNull() && ready(screen);
        });
        return screen;
    }
    // A point inside the first tile, away from its text.
    QPoint TilePoint() const {
        const CRect r = doc->m_rcWall;
        const int cw = r.Width() / wall->m_columns, ch = r.Height() / wall->m_rows;
        return view->mapToGlobal(QPoint(r.left + cw + cw / 5, r.top + ch + ch / 5));
    }
    // A point of the page's background on the screen, in the overlay the key colour.
    QPoint KeyPoint() const { return view->mapToGlobal(QPoint(view->width() / 2, view->height() * 3 / 4)); }
    // Shows the window and waits until the screen shows it.
    void ShowOnScreen(Plain& w, QRgb colour) {
        w.show();
        const QPoint centre = w.geometry().center();
        ScreenWhen([&](const QImage& s) { return (s.pixel(centre) & 0xFFFFFF) == colour; });
    }
    // The frame maximised and its page on the screen.
    void ShowFrameMaximised() {
        f.frame->showMaximized();
        ASSERT_TRUE(FrameActive());
        ASSERT_TRUE(PumpUntil([&] { return f.frame->isMaximized(); }));
        // The window is maximised in name before the window manager has given it the screen: until
        // then its controls lie where the window stood before, which on a screen larger than the
        // window's first size is elsewhere.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(PumpUntil([&] {
            X11Overlay::Sync();
            return f.frame->frameGeometry().contains(available);
        })) << "the window does not fill the screen";
        const QPoint at(view->width() / 2, view->height() * 3 / 4);
        ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
        const QImage screen = ScreenWhen([&](const QImage& s) {
            view->update();
            return (s.pixel(view->mapToGlobal(at)) & 0xFFFFFF) == (view->Surface().pixel(at) & 0xFFFFFF);
        });
        ASSERT_EQ(screen.pixel(view->mapToGlobal(at)) & 0xFFFFFF, view->Surface().pixel(at) & 0xFFFFFF);
    }
};

} // namespace

TEST_F(Presenting, WithACompositorTheNormalWindowIsOpaqueRibbonAndStatusBarIncluded) {
    ASSERT_TRUE(X11Overlay::HasCompositor());
    Plain below(QColor(0, 255, 0), Screen());
    ShowOnScreen(below, kGreen);
    ShowFrameMaximised();
    ASSERT_TRUE(f.frame->statusBar()->isVisible());
    // The window manager may move or widen the frame a moment after its page first showed, and the
    // frame learns its new place a moment after the screen shows it: the screen is taken once the
    // whole frame, ribbon and status bar, where the frame then says they are, are drawn, and judged
    // against those same places (a see-through frame never is drawn, and the wait gives up).
    QRect frame, ribbon, status;
    const QImage screen = ScreenWhen([&](const QImage& s) {
        frame = f.frame->frameGeometry();
        ribbon = GlobalRect(f.frame->GetRibbonArea());
        status = GlobalRect(f.frame->statusBar());
        return PixelsOf(s, frame, kGreen) == 0 && PixelsOf(s, ribbon, kGreen) == 0 &&
               PixelsOf(s, status, kGreen) == 0;
    });
    QDir().mkpath("test-output");
    screen.save("test-output/normal_window_over_green.png");
    EXPECT_EQ(PixelsOf(screen, ribbon, kGreen), 0) << "the ribbon lets the window below show";
    EXPECT_EQ(PixelsOf(screen, status, kGreen), 0) << "the status bar lets the window below show";
    EXPECT_EQ(PixelsOf(screen, frame, kGreen), 0);
}

TEST_F(Presenting, TheOverlayCoversTheWholeScreenAboveOtherWindowsAndTheDesktopShowsThrough) {
    Plain below(QColor(0, 255, 0), Screen());
    ShowOnScreen(below, kGreen);
    ShowFrameMaximised();
    Trigger(ID_VIEW_DESKTOP_DRAWING);
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::DesktopOverlay);
    // The whole screen, and nothing of the ribbon on it.
    EXPECT_TRUE(PumpUntil([&] { return GlobalRect(view) == Screen(); }))
        << "the page does not cover the screen exactly";
    EXPECT_TRUE(f.frame->geometry().contains(Screen()));
    EXPECT_FALSE(f.frame->isMaximized());
    QWidget* ribbon = f.frame->GetRibbonArea();
    EXPECT_TRUE(!ribbon->isVisible() || !GlobalRect(ribbon).intersects(Screen()));
    ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
    const QPoint top(Screen().center().x(), Screen().top() + 10);
    const QPoint tile = TilePoint();
    const QRgb tileColour = view->Surface().pixel(view->mapFromGlobal(tile)) & 0xFFFFFF;
    QImage screen = ScreenWhen([&](const QImage& s) {
        return (s.pixel(top) & 0xFFFFFF) == kGreen && (s.pixel(tile) & 0xFFFFFF) == tileColour &&
               (s.pixel(KeyPoint()) & 0xFFFFFF) == kGreen;
    });
    QDir().mkpath("test-output");
    screen.save("test-output/overlay_on_desktop.png");
    EXPECT_EQ(screen.pixel(top) & 0xFFFFFF, kGreen) << "the top of the screen shows the desktop";
    EXPECT_EQ(screen.pixel(KeyPoint()) & 0xFFFFFF, kGreen) << "the page's background shows the desktop";
    EXPECT_EQ(screen.pixel(tile) & 0xFFFFFF, tileColour);

    // Unhooked, a real click where the ribbon was reaches the window below (once the window
    // manager has taken the overlay's input shape for its own frame); a tile takes the pointer.
    ASSERT_FALSE(f.frame->GetMouseHook()->IsHooked());
    EXPECT_EQ(X11Overlay::WindowUnderPointerAt(tile), unsigned(f.frame->windowHandle()->winId()));
    ASSERT_TRUE(PumpUntil([&] { return X11Overlay::WindowUnderPointerAt(top) == below.winId(); }));
    X11Overlay::ClickAt(top);
    EXPECT_TRUE(PumpUntil([&] { return below.presses > 0; }));

    // A window opened later stays below the overlay and shows through its see-through parts.
    Plain later(QColor(0, 0, 255), Screen().adjusted(50, 50, -50, -50));
    later.show();
    later.raise();
    later.activateWindow();
    PumpUntil([&] { return later.isActiveWindow(); });
    screen = ScreenWhen([&](const QImage& s) {
        return (s.pixel(KeyPoint()) & 0xFFFFFF) == 0x0000FF && (s.pixel(tile) & 0xFFFFFF) == tileColour;
    });
    screen.save("test-output/overlay_above_a_later_window.png");
    EXPECT_EQ(screen.pixel(tile) & 0xFFFFFF, tileColour) << "the overlay stays above";
    EXPECT_EQ(screen.pixel(KeyPoint()) & 0xFFFFFF, 0x0000FFu);

    Trigger(ID_VIEW_NORMAL);
    EXPECT_TRUE(PumpUntil([&] { return f.frame->isMaximized(); }));
    EXPECT_TRUE(f.frame->GetRibbonArea()->isVisible());
}

TEST_F(Presenting, EscapeRightAfterTheRibbonEnteredFullScreenOrTheOverlayReturnsToTheNormalWindow) {
    for (const UINT command : {8042u, 8461u}) {
        ShowFrameMaximised();
        Trigger(command);
        ASSERT_NE(f.frame->GetWindowMode(), WindowMode::Normal) << command;
        CFloatBar* bar = f.frame->GetFloatBar();
        ASSERT_TRUE(bar->IsFloatingBar());
        ASSERT_TRUE(PumpUntil([&] { return bar->FloatWindow()->isVisible(); }));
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
        ASSERT_TRUE(X11Overlay::PressKey(kEscapeKeysym));
        EXPECT_TRUE(PumpUntil([&] { return f.frame->GetWindowMode() == WindowMode::Normal; }))
            << command << ": the keyboard went to "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                            : "nothing");
        if (f.frame->GetWindowMode() != WindowMode::Normal)
            Trigger(ID_VIEW_NORMAL);
    }
}

TEST_F(Presenting, TheRightButtonOnTheDockedPenHighlighterAndShapeButtonsStepsTheirStyle) {
    ShowFrameMaximised();
    CFloatBar* bar = f.frame->GetFloatBar();
    ASSERT_FALSE(bar->IsFloatingBar());
    ASSERT_TRUE(PumpUntil([&] { return bar->isVisible(); }));
    const struct {
        UINT id;
        std::function<bool()> stepped;
    } cases[] = {
        {ID_PEN_GALLERY, [&] { return f.frame->m_penStyle.m_width == 4.0f; }},
        {ID_HIGHLIGHTER_GALLERY, [&] { return f.frame->m_highlighterStyle.m_width == 10.0f; }},
        {ID_SHAPE_GALLERY, [&] { return f.frame->m_currentShape == 19; }},
    };
    ASSERT_EQ(f.frame->m_penStyle.m_width, 2.0f);
    ASSERT_EQ(f.frame->m_highlighterStyle.m_width, 25.0f);
    ASSERT_EQ(f.frame->m_currentShape, 0);
    for (const auto& c : cases) {
        QToolButton* button = bar->ButtonFor(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        ASSERT_TRUE(button->isVisible()) << c.id;
        X11Overlay::ClickAt(button->mapToGlobal(QPoint(button->width() / 3, button->height() / 2)), 3);
        EXPECT_TRUE(PumpUntil(c.stepped)) << c.id;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.id << ": a menu opened";
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

namespace {

// Counts the presses that reach the main window, wherever Qt hands them on.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (press || event->type() == QEvent::MouseButtonRelease)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == m_window)
                ++(press ? presses : releases);
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

// The window manager raises a window that is clicked; the floating toolbar belongs to the overlay
// and stays above it, so pen, eraser and the way back stay in reach whatever the teacher clicks.
TEST_F(Presenting, TheFloatingToolbarStaysAboveTheOverlayAfterClicksOnATileADrawingAndThePage) {
    ShowFrameMaximised();
    Trigger(ID_VIEW_DESKTOP_DRAWING);
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::DesktopOverlay);
    CFloatBar* bar = f.frame->GetFloatBar();
    ASSERT_TRUE(bar->IsFloatingBar());
    QWidget* toolbar = bar->FloatWindow();
    ASSERT_TRUE(PumpUntil([&] { return toolbar->isVisible(); }));
    ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
    ASSERT_TRUE(PumpUntil([&] { return GlobalRect(view) == Screen(); }));
    const auto toolbarAbove = [&] {
        X11Overlay::Sync();
        const int frame = StackingPlace(f.frame), tool = StackingPlace(toolbar);
        return frame >= 0 && tool > frame;
    };
    ASSERT_TRUE(PumpUntil(toolbarAbove)) << "the toolbar starts below the overlay";

    // The window manager's frame of the overlay takes the pointer there, as the window does.
    const auto overlayTakes = [&](const QPoint& at) {
        return PumpUntil([&] {
            return X11Overlay::WindowUnderPointerAt(at) == unsigned(f.frame->windowHandle()->winId());
        });
    };
    PressCounter counter(f.frame);
    // A real click that the overlay takes, then the window manager's answer to it.
    const auto clickOverlay = [&](const QPoint& at, const char* what) {
        const int before = counter.presses;
        const int releasedBefore = counter.releases;
        X11Overlay::ClickAt(at);
        EXPECT_TRUE(PumpUntil([&] { return counter.presses > before; })) << what << ": no press arrived";
        // The click is over only once its release has come: a press after it must not find the
        // page still holding the pointer.
        EXPECT_TRUE(PumpUntil([&] { return counter.releases > releasedBefore; }))
            << what << ": no release arrived";
        EXPECT_TRUE(PumpUntil(toolbarAbove)) << what << ": the overlay covers the toolbar";
    };

    clickOverlay(TilePoint(), "a tile");

    // A stroke of the pen on the page's background, then a click on it in Select.
    doc->ExecuteCommand(ID_MODE_PEN);
    ASSERT_TRUE(PumpUntil([&] { return f.frame->GetMouseHook()->IsHooked(); }));
    const QPoint from = KeyPoint() - QPoint(150, 0);
    const int objects = wall->m_sketch->GetObjectCount();
    clock.ticks += 2000; // past the guard that follows a click
    QVector<QPoint> stroke;
    for (int i = 0; i <= 30; ++i)
        stroke << from + QPoint(10 * i, 0);
    ASSERT_TRUE(overlayTakes(from));
    ASSERT_TRUE(X11Overlay::DragAlong(stroke));
    ASSERT_TRUE(PumpUntil([&] { return wall->m_sketch->GetObjectCount() > objects; }));
    EXPECT_TRUE(PumpUntil(toolbarAbove)) << "a stroke: the overlay covers the toolbar";
    doc->ExecuteCommand(ID_MODE_SELECT);
    ASSERT_TRUE(PumpUntil([&] { return !f.frame->GetMouseHook()->IsHooked(); }));
    view->update();
    // The stroke's pixels take the pointer once the input shape follows the page.
    const QPoint onStroke = from + QPoint(150, 0);
    ASSERT_TRUE(overlayTakes(onStroke));
    clickOverlay(onStroke, "a drawing");

    // With the pen the whole overlay takes the pointer: a click on the background.
    doc->ExecuteCommand(ID_MODE_PEN);
    ASSERT_TRUE(PumpUntil([&] { return f.frame->GetMouseHook()->IsHooked(); }));
    ASSERT_TRUE(overlayTakes(KeyPoint() + QPoint(0, 60)));
    clickOverlay(KeyPoint() + QPoint(0, 60), "the background");

    // A click on the eraser reaches the toolbar, not the pen on the page below it.
    QToolButton* eraser = bar->ButtonFor(ID_MODE_ERASER);
    ASSERT_NE(eraser, nullptr);
    CCommandRouter::Instance().UpdateAll();
    ASSERT_TRUE(eraser->isVisible() && eraser->isEnabled());
    X11Overlay::ClickAt(eraser->mapToGlobal(eraser->rect().center()));
    EXPECT_TRUE(PumpUntil([&] { return doc->m_mode == DrawMode::Eraser; })) << "the click went to the page";
}

// The side panes' tabs at the right edge come back in their order after full screen and the
// overlay, as the ribbon's commands enter and leave them, from fresh settings.
TEST_F(Presenting, TheSidePaneTabsComeBackInTheirOrderAfterFullScreenAndTheOverlay) {
    ShowFrameMaximised();
    CAutoHideStrip* strip = f.frame->GetAutoHideStrip();
    ASSERT_TRUE(PumpUntil([&] { return strip->isVisible(); }));
    // The tabs' titles from the top down, as the strip lays them out.
    const auto tabs = [&] {
        QList<QToolButton*> buttons;
        for (QDockWidget* pane : strip->Panes())
            buttons << strip->TabOf(pane);
        std::sort(buttons.begin(), buttons.end(),
                  [](const QToolButton* a, const QToolButton* b) { return a->y() < b->y(); });
        QStringList titles;
        for (const QToolButton* button : buttons)
            titles << button->text();
        return titles;
    };
    const QStringList atStart = tabs();
    QStringList waiting = {GetText(1200), GetText(1203), GetText(1202), GetText(1201)};
    if (strip->IsAutoHidden(f.frame->GetHelpPane()))
        waiting << GetText(1204);
    EXPECT_EQ(atStart, waiting)
        << "the wizard, activity bank, text bank and image bank wait from the top down";
    // Full screen is left by its own command again, the overlay by the normal window's.
    const std::pair<UINT, UINT> ways[] = {{ID_VIEW_FULL_SCREEN, ID_VIEW_FULL_SCREEN},
                                          {ID_VIEW_DESKTOP_DRAWING, ID_VIEW_NORMAL}};
    for (const auto& [into, back] : ways) {
        SCOPED_TRACE(into);
        Trigger(into);
        ASSERT_NE(f.frame->GetWindowMode(), WindowMode::Normal);
        EXPECT_FALSE(strip->isVisible());
        Trigger(back);
        ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
        ASSERT_TRUE(PumpUntil([&] { return strip->isVisible(); }));
        QApplication::processEvents();
        EXPECT_EQ(tabs(), atStart);
    }
}
