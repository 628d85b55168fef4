// The desktop overlay on a real X server: with a compositing manager the key colour is fully
// see-through; unhooked, only the painted pixels take the pointer and a real click on a
// see-through pixel reaches the window below; hooked, the whole window takes it. Skipped without
// a display (run under xvfb-run).

#include "app/ActivityCommandSupport.h"

#include "DesktopSupport.h"
#include "services/CommandIds.h"

#include "platform/x11/X11Overlay.h"
#include "ui/FloatToolBar.h"
#include "ui/MouseHook.h"
#include "ui/OverlayWindow.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QWindow>

namespace {

bool Covers(const QVector<QRect>& rects, QPoint p) {
    for (const QRect& r : rects)
        if (r.contains(p))
            return true;
    return false;
}

// A plain window under the overlay that counts the presses reaching it.
class Below : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

const auto* const g_desktop = ::testing::AddGlobalTestEnvironment(new Desktop);

struct Overlay : ActivityCommands {
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ActivityCommands::SetUp();
    }
    void EnterOverlay() {
        Trigger(ID_VIEW_DESKTOP_DRAWING);
        ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::DesktopOverlay);
        ASSERT_TRUE(PumpUntil([&] { return f.frame->isVisible() && view->isVisible(); }));
        ASSERT_TRUE(WaitForPageShape());
    }
    // The window is shown and the page has drawn itself into the input shape.
    bool WaitForPageShape() {
        return PumpUntil([&] {
            view->update();
            X11Overlay::Sync();
            return f.frame->GetMouseHook()->IsHooked() ||
                   !Covers(X11Overlay::InputShape(f.frame->windowHandle()), KeyPoint());
        });
    }
    // A point of the page's background (the key colour), in the frame's coordinates.
    QPoint KeyPoint() const { return view->mapTo(f.frame, QPoint(8, view->height() - 8)); }
    // The centre of the first tile, in the frame's coordinates.
    QPoint TilePoint() const {
        const CRect r = doc->m_rcWall;
        const int cw = r.Width() / wall->m_columns, ch = r.Height() / wall->m_rows;
        return view->mapTo(f.frame, QPoint(r.left + 2 * cw, r.top + 2 * ch));
    }
};

TEST_F(Overlay, WithACompositorTheKeyColourIsFullySeeThrough) {
    if (!X11Overlay::HasCompositor())
        GTEST_SKIP() << "no compositing manager";
    // A green window under the overlay shows through the key colour unchanged: alpha exactly 0.
    QWidget below;
    below.setAutoFillBackground(true);
    QPalette palette = below.palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    below.setPalette(palette);
    below.setGeometry(QGuiApplication::primaryScreen()->geometry());
    below.show();
    ASSERT_TRUE(PumpUntil([&] { return below.isVisible(); }));
    EnterOverlay();
    ASSERT_TRUE(f.frame->GetOverlaySurface()->IsTranslucent());
    f.frame->raise();
    const QPoint key = f.frame->mapToGlobal(KeyPoint());
    const QPoint onTile = f.frame->mapToGlobal(TilePoint());
    const QRgb tileColour = view->Surface().pixel(view->mapFrom(f.frame, TilePoint()));
    QImage screen;
    // The compositing manager paints the screen a moment after the window changed.
    PumpUntil([&] {
        screen = X11Overlay::WindowImage(nullptr);
        return !screen.isNull() && screen.pixel(key) == qRgb(0, 255, 0) &&
               (screen.pixel(onTile) & 0xFFFFFF) == (tileColour & 0xFFFFFF);
    });
    ASSERT_FALSE(screen.isNull());
    QDir().mkpath("test-output");
    screen.save("test-output/overlay_over_window.png");
    EXPECT_EQ(screen.pixel(key) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(screen.pixel(onTile) & 0xFFFFFF, tileColour & 0xFFFFFF);
    Trigger(ID_VIEW_NORMAL);
}

TEST_F(Overlay, UnhookedOnlyPaintedPixelsTakeThePointerHookedTheWholeWindow) {
    EnterOverlay();
    QVector<QRect> shape = X11Overlay::InputShape(f.frame->windowHandle());
    EXPECT_FALSE(Covers(shape, KeyPoint()));
    EXPECT_TRUE(Covers(shape, TilePoint()));

    doc->ExecuteCommand(ID_MODE_PEN);
    ASSERT_TRUE(f.frame->GetMouseHook()->IsHooked());
    X11Overlay::Sync();
    shape = X11Overlay::InputShape(f.frame->windowHandle());
    EXPECT_TRUE(Covers(shape, KeyPoint()));
    EXPECT_TRUE(Covers(shape, TilePoint()));

    // Back in Select the shape follows the page again, once for many drawings.
    doc->ExecuteCommand(ID_MODE_SELECT);
    const int before = f.frame->GetOverlaySurface()->ShapeUpdates();
    for (int i = 0; i < 5; ++i)
        view->repaint();
    QCoreApplication::processEvents();
    EXPECT_LE(f.frame->GetOverlaySurface()->ShapeUpdates(), before + 2);
    shape = X11Overlay::InputShape(f.frame->windowHandle());
    EXPECT_FALSE(Covers(shape, KeyPoint()));
    Trigger(ID_VIEW_NORMAL);
}

TEST_F(Overlay, WhenTheHookedDocumentClosesARealClickOnAKeyPixelReachesTheWindowBelow) {
    // A second activity that stays, in Select.
    const QString second = f.sandbox.Path() + "/second.zkf";
    ASSERT_TRUE(QFile::copy(path, second));
    CZephkoraDoc* first = doc;
    auto* other = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(second));
    ASSERT_NE(other, nullptr);
    // The first one is active again, with the pen, in the overlay.
    f.frame->GetMdiArea()->setActiveSubWindow(f.frame->GetMdiArea()->subWindowList().first());
    QCoreApplication::processEvents();
    ASSERT_EQ(f.frame->GetActiveChildDocument(), first);

    Below below;
    below.setWindowTitle("below");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    below.setGeometry(screen);
    below.show();
    ASSERT_TRUE(PumpUntil([&] { return below.isVisible(); }));

    EnterOverlay();
    first->ExecuteCommand(ID_MODE_PEN);
    ASSERT_TRUE(f.frame->GetMouseHook()->IsHooked());
    f.frame->raise();
    X11Overlay::Sync();
    // Hooked, the pen takes the same click: the window gets all of it, the one below none.
    {
        InputCounter overlay(f.frame->windowHandle());
        X11Overlay::ClickAt(f.frame->mapToGlobal(KeyPoint()));
        EXPECT_TRUE(PumpUntil([&] { return overlay.releases > 0 || below.presses > 0; }));
        EXPECT_EQ(below.presses, 0);
    }

    first->OnCloseDocument();
    FlushDeletes();
    doc = other;
    ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveChildDocument() == other; }));
    view = f.ViewOf(other);
    wall = other->GetWall();
    EXPECT_FALSE(f.frame->GetMouseHook()->IsHooked());
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::DesktopOverlay);
    // The document window left is laid out over the whole document area (as its tab is).
    f.frame->GetMdiArea()->currentSubWindow()->showMaximized();
    ASSERT_TRUE(WaitForPageShape());

    const QPoint global = f.frame->mapToGlobal(KeyPoint());
    X11Overlay::ClickAt(global);
    EXPECT_TRUE(PumpUntil([&] { return below.presses > 0; }));
    Trigger(ID_VIEW_NORMAL);
}

TEST_F(Overlay, FullScreenPutsTheDocumentAreaOnTheMonitorsEdgesWithCaptionAndRibbonAbove) {
    Trigger(ID_VIEW_FULL_SCREEN);
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::FullScreen);
    const CRect r = f.frame->m_fullScreenRect;
    // Once the window manager has placed the window.
    PumpUntil([&] { return QRect(r.left, r.top, r.Width(), r.Height()) == f.frame->geometry(); });
    const QRect monitor = f.frame->screen()->geometry();
    EXPECT_EQ(QRect(r.left, r.top, r.Width(), r.Height()), f.frame->geometry());
    QWidget* area = f.frame->GetMdiArea();
    const QRect client(area->mapToGlobal(QPoint(0, 0)), area->size());
    EXPECT_EQ(client.left(), monitor.left());
    EXPECT_EQ(client.right(), monitor.right());
    EXPECT_EQ(client.bottom(), monitor.bottom());
    // The document's window starts 2 pixels below the monitor's top; the ribbon lies above it.
    QWidget* sub = view->parentWidget();
    while (sub && !qobject_cast<QMdiSubWindow*>(sub))
        sub = sub->parentWidget();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mapToGlobal(QPoint(0, 0)).y(), monitor.top() + 2);
    EXPECT_LT(f.frame->GetRibbonArea()->mapToGlobal(QPoint(0, 0)).y(), monitor.top());
    QDir().mkpath("test-output");
    ASSERT_TRUE(X11Overlay::WindowImage(nullptr).save("test-output/fullscreen.png"));
    Trigger(ID_VIEW_NORMAL);
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
    EXPECT_TRUE(f.frame->isMaximized());
}

TEST_F(Overlay, WithoutACompositorTheOverlayIsAnOpaqueDrawingSurface) {
    Desktop::StopCompositor();
    EnterOverlay();
    EXPECT_FALSE(f.frame->GetOverlaySurface()->IsTranslucent());
    QImage screen;
    const QPoint key = f.frame->mapToGlobal(KeyPoint());
    PumpUntil([&] {
        view->update();
        screen = X11Overlay::WindowImage(nullptr);
        return !screen.isNull() && (screen.pixel(key) & 0xFFFFFF) == COverlaySurface::kKeyRgb;
    });
    EXPECT_EQ(screen.pixel(key) & 0xFFFFFF, COverlaySurface::kKeyRgb);
    // Unhooked, the key pixels still let the pointer through.
    EXPECT_FALSE(Covers(X11Overlay::InputShape(f.frame->windowHandle()), KeyPoint()));
    Trigger(ID_VIEW_NORMAL);
    Desktop::StartCompositor();
}

} // namespace

TEST_F(Overlay, TheFloatingToolbarTakesARealClickWhileTheViewIsHooked) {
    EnterOverlay();
    doc->ExecuteCommand(ID_MODE_PEN);
    ASSERT_TRUE(f.frame->GetMouseHook()->IsHooked());
    CFloatBar* bar = f.frame->GetFloatBar();
    ASSERT_TRUE(bar->IsFloatingBar());
    ASSERT_TRUE(PumpUntil([&] { return bar->FloatWindow()->isVisible(); }));
    bar->FloatWindow()->raise();
    QToolButton* eraser = bar->ButtonFor(ID_MODE_ERASER);
    ASSERT_NE(eraser, nullptr);
    CCommandRouter::Instance().UpdateAll();
    ASSERT_TRUE(eraser->isEnabled());
    // Once the raised toolbar is what the pointer finds over the button, wherever the window
    // manager has put it by then.
    QPoint onEraser;
    ASSERT_TRUE(PumpUntil([&] {
        X11Overlay::Sync();
        onEraser = eraser->mapToGlobal(eraser->rect().center());
        return X11Overlay::WindowUnderPointerAt(onEraser) == unsigned(bar->FloatWindow()->winId());
    }));
    X11Overlay::ClickAt(onEraser);
    EXPECT_TRUE(PumpUntil([&] { return doc->m_mode == DrawMode::Eraser; }));
    EXPECT_TRUE(f.frame->GetMouseHook()->IsHooked());
    Trigger(ID_VIEW_NORMAL);
}
