// The main window's side of the floating drawing toolbar: making it, the buttons per document
// kind, its two sets of saved places (normal, and full screen with the overlay) and its commands.

#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/FloatToolBar.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/framework/RibbonControls.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

// The dock sides as the settings store them.
constexpr int kAlignTop = 0x2000;
constexpr int kAlignBottom = 0x8000;
constexpr int kAlignLeft = 0x1000;
constexpr int kAlignRight = 0x4000;

// Gives the size of the primary screen; 1024 by 768 stands in when Qt reports no screen, so that
// FloatBarPlace still has limits to work with.
QSize ScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

// Makes the bar, fills its palettes from the window's images and adds it at the top before the
// stored place is restored, because the restore moves a bar that already exists. The commands
// registered afterwards use m_floatBar without a null test, so the bar has to stay alive for as
// long as they can be called.
void CMainFrame::CreateFloatBar() {
    m_floatBar = std::make_unique<CFloatBar>(this);
    m_floatBar->CreateBar();
    m_floatBar->SetHighlighterPalette(m_highlighterImages);
    m_floatBar->SetWidthPalette(m_widthImages);
    m_floatBar->SetLinePalette(m_lineImages);
    m_floatBar->AllowDocking(true);
    addToolBar(Qt::TopToolBarArea, m_floatBar.get());
    // Its close button leaves full screen or the overlay; the toolbar itself stays open.
    connect(m_floatBar.get(), &CFloatBar::closeClicked, this, [this] { OnWindowNormal(); });
    RestoreFloatBarPosition();

    OnCommand(ID_VIEW_FLOATING_TOOLBAR, [this] {
        // The new state is the opposite of what the bar shows now, not of the stored setting. It
        // is stored as well, because RestoreFloatBarPosition ends by applying viewFloating and
        // would otherwise undo the toggle.
        const bool on = !m_floatBar->IsBarShown();
        CFrameApp& app = CFrameApp::Instance();
        CWindowSettings settings = app.GetWindowSettings();
        settings.viewFloating = on;
        app.SetWindowSettings(settings);
        m_floatBar->ShowBar(on);
    });
    OnUpdate(ID_VIEW_FLOATING_TOOLBAR, [this](CCmdUI* cmdUI) { cmdUI->SetCheck(m_floatBar->IsBarShown()); });
    OnCommand(ID_FLOAT_BAR_SMALL_IMAGES, [this] { m_floatBar->SetLargeImages(false); });
    OnUpdate(ID_FLOAT_BAR_SMALL_IMAGES,
             [this](CCmdUI* cmdUI) { cmdUI->SetCheck(!m_floatBar->IsLargeImages()); });
    OnCommand(ID_FLOAT_BAR_LARGE_IMAGES, [this] { m_floatBar->SetLargeImages(true); });
    OnUpdate(ID_FLOAT_BAR_LARGE_IMAGES,
             [this](CCmdUI* cmdUI) { cmdUI->SetCheck(m_floatBar->IsLargeImages()); });
    // Every command of the toolbar can be shown and hidden through its customise menu.
    for (const CCustomiseEntry& entry : m_floatBar->CustomiseEntries()) {
        const UINT id = entry.id;
        if (id == 0)
            continue; // a separator
        // The command that shows or hides a button is the button's own id plus a fixed offset; the
        // captured id leads back to the button.
        const UINT command = id + PopupMenus::kShowButtonOffset;
        OnCommand(command, [this, id] { m_floatBar->ToggleButton(id); });
        OnUpdate(command, [this, id](CCmdUI* cmdUI) { cmdUI->SetCheck(m_floatBar->IsButtonShown(id)); });
    }
    RecalcLayout();
}

QMenu* CMainFrame::createPopupMenu() {
    auto* menu = new QMenu(this);
    AddRibbonMenuCommand(menu, ID_VIEW_FLOATING_TOOLBAR, GetText(722));
    menu->addSeparator();
    // Rebuilt as the customise menu each time it opens.
    auto* customise = menu->addMenu(GetText(706) + QStringLiteral("/") + GetText(707));
    customise->addAction(QStringLiteral("dummy"))->setData(PopupMenus::kCustomiseButton);
    PopupMenus::Watch(this, customise);
    CCommandRouter::Instance().UpdateAction(ID_VIEW_FLOATING_TOOLBAR);
    return menu;
}

void CMainFrame::UpdateFloatBarButtons(RibbonDocKind kind, bool sessionButtons, bool handsetButtons) {
    if (m_floatBar)
        m_floatBar->SetDocumentKind(kind, sessionButtons, handsetButtons);
}

void CMainFrame::SetFloatBarFullScreen(bool on) {
    if (!m_floatBar)
        return;
    m_floatBar->AllowDocking(!on);
    m_floatBar->ShowCaptionClose(on);
    if (CFloatBarWindow* window = m_floatBar->FloatWindow()) {
        // Above the full-screen page and the overlay, an ordinary tool window otherwise.
        const bool shown = !window->isHidden();
        // Qt hides a widget when its window flags change, so the visibility is read beforehand and
        // a window that was showing is shown again.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown)
            window->show();
    }
}

// Switches the stored setting on first, since the restore reads it to decide on visibility. The
// place comes from the set that belongs to m_windowMode at the time of the call, so the new mode
// must already be in force.
void CMainFrame::SetFloatBarShownAfterModeChange() {
    CFrameApp& app = CFrameApp::Instance();
    CWindowSettings settings = app.GetWindowSettings();
    settings.viewFloating = true;
    app.SetWindowSettings(settings);
    RestoreFloatBarPosition();
}

// Stores place, width and image size under the current window mode, so it has to run before
// m_windowMode changes. The settings are copied, changed and written back as a whole.
void CMainFrame::SaveFloatBarPosition() {
    if (!m_floatBar)
        return;
    CWindowSettings settings = CFrameApp::Instance().GetWindowSettings();
    const bool full = m_windowMode == WindowMode::FullScreen || m_windowMode == WindowMode::DesktopOverlay;
    if (m_floatBar->IsFloatingBar()) {
        const QWidget* window = m_floatBar->FloatWindow();
        // 0 is none of the dock values, so the restore will float the bar. Full screen leaves
        // floatPos alone, which keeps the dock side for the return to normal.
        if (!full)
            settings.floatPos = 0;
        // The toolbar's own corner inside the window's border and caption, as the restore expects.
        settings.SetFloatPoint(
            full, CPoint(window->x() + CFloatBarWindow::kBorder, window->y() + CFloatBarWindow::kCaption));
        settings.SetFloatWidth(full, m_floatBar->width());
    } else if (!full) {
        switch (toolBarArea(m_floatBar.get())) {
        case Qt::BottomToolBarArea:
            settings.floatPos = kAlignBottom;
            break;
        case Qt::LeftToolBarArea:
            settings.floatPos = kAlignLeft;
            break;
        case Qt::RightToolBarArea:
            settings.floatPos = kAlignRight;
            break;
        default:
            settings.floatPos = kAlignTop;
            break;
        }
    }
    settings.SetFloatSize(full, m_floatBar->IsLargeImages() ? 1 : 0);
    CFrameApp::Instance().SetWindowSettings(settings);
}

// Takes 3 and 21 off the stored corner, stops at 0, then pulls the place back inside the screen. A
// stored x of 1000 with a width of 200 on a screen 1024 wide gives 997, which is beyond 824, so x
// becomes 824.
QPoint CMainFrame::FloatBarPlace(const CPoint& stored, int width, const QSize& screen) {
    int x = qMax(0, stored.x - 3);
    int y = qMax(0, stored.y - 21);
    if (x > screen.width() - width)
        x = screen.width() - width;
    if (y > screen.height() - width)
        y = screen.height() - width;
    return QPoint(x, y);
}

void CMainFrame::RestoreFloatBarPosition() {
    // Without an application the toolbar stays where it was made.
    if (!m_floatBar || !CFrameApp::IsInstalled())
        return;
    const CWindowSettings& settings = CFrameApp::Instance().GetWindowSettings();
    const bool full = m_windowMode == WindowMode::FullScreen || m_windowMode == WindowMode::DesktopOverlay;
    // Full screen and the overlay have no dock side: 0 matches no case below and ends in the
    // floating branch, as does a stored value that is none of the four sides.
    const int pos = full ? 0 : settings.floatPos;
    m_floatBar->SetLargeImages(settings.GetFloatSize(full) != 0);
    switch (pos) {
    case kAlignTop:
        m_floatBar->DockTo(Qt::TopToolBarArea);
        break;
    case kAlignRight:
        m_floatBar->DockTo(Qt::RightToolBarArea);
        break;
    case kAlignLeft:
        m_floatBar->DockTo(Qt::LeftToolBarArea);
        break;
    case kAlignBottom:
        m_floatBar->DockTo(Qt::BottomToolBarArea);
        break;
    default: {
        const int width = settings.GetFloatWidth(full);
        m_floatBar->FloatAt(FloatBarPlace(settings.GetFloatPoint(full), width, ScreenSize()), width);
        break;
    }
    }
    m_floatBar->ShowBar(settings.viewFloating);
}
