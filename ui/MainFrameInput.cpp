#include "ui/MainFrameInput.h"

#include "document/ZephkoraDoc.h"
#include "platform/Http.h"
#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "services/CommandIds.h"
#include "services/WebService.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "ui/Download.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameFormat.h"
#include "ui/MainFrameHosts.h"
#include "ui/MouseHook.h"
#include "ui/ProgressDlg.h"
#include "wall/Image.h"
#include "wall/Wall.h"
#include "wall/WallDialogs.h"

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// The sequence commands of the page, run by F5 to F8.

// The mini toolbar with the menu sits this far from the menu's edge.
constexpr int kToolBarGap = 4;

CZephkoraDoc* ActiveActivity(CMainFrame* frame) {
    return frame ? dynamic_cast<CZephkoraDoc*>(frame->GetActiveDocument()) : nullptr;
}

CSketchObject* SingleSelectedObject(const CZephkoraDoc& document) {
    const CWall* wall = document.m_pWall;
    return wall && wall->m_selectedObjects.size() == 1 ? wall->m_selectedObjects.first() : nullptr;
}

} // namespace

CFrameDocInputHost::CFrameDocInputHost(CMainFrame* frame) : m_frame(frame) {
    setObjectName(QStringLiteral("frameInputHost"));
}

CFrameDocInputHost::~CFrameDocInputHost() = default;

void CFrameDocInputHost::FrameGone() {
    CloseMiniToolBar();
    qApp->removeEventFilter(this);
    m_frame = nullptr;
}

void CFrameDocInputHost::RegisterFrameCommands() {
    if (!m_frame)
        return;
    m_frame->LoadAccelTable(MainFrameAccelerators());
    // The mini buttons beside a tile and at a drawing object open their menus at the pointer.
    // A document that handles these commands itself comes first along the chain.
    CMainFrame* frame = m_frame;
    frame->OnCommand(ID_TILE_MINI_BUTTON, [frame] {
        if (CZephkoraDoc* document = ActiveActivity(frame)) {
            const QPoint at = QCursor::pos();
            document->Hosts().input.ShowTileMenu(*document, CPoint(at.x(), at.y()));
        }
    });
    frame->OnCommand(ID_OBJECT_MINI_BUTTON, [frame] {
        if (CZephkoraDoc* document = ActiveActivity(frame)) {
            const QPoint at = QCursor::pos();
            document->Hosts().input.ShowObjectMenu(*document, SingleSelectedObject(*document),
                                                   CPoint(at.x(), at.y()));
        }
    });
}

QList<CAccelerator> MainFrameAccelerators() {
    QList<CAccelerator> keys = CAcceleratorTable::StandardKeys();
    // Ctrl+A selects the page's tiles (and none when all are selected).
    for (CAccelerator& key : keys)
        if (key.command == ID_EDIT_SELECT_ALL)
            key.command = ID_SELECT_ALL_TILES;
    // The tile modes' keys run their commands also while the commands' buttons are greyed out.
    const std::pair<Qt::Key, UINT> modes[] = {{Qt::Key_F1, ID_MODE_SELECT},
                                              {Qt::Key_F2, ID_MODE_MARK},
                                              {Qt::Key_F3, ID_MODE_HIDE},
                                              {Qt::Key_F4, ID_MODE_PEEK}};
    for (const auto& [key, command] : modes)
        keys.append({QKeySequence(key), command, true});
    const std::pair<Qt::Key, UINT> sequences[] = {{Qt::Key_F5, ID_MARK_ROW_BY_ROW},
                                                  {Qt::Key_F6, ID_SHOW_ROW_BY_ROW},
                                                  {Qt::Key_F7, ID_RANDOM_PICK},
                                                  {Qt::Key_F8, ID_SHUFFLE_TILES}};
    for (const auto& [key, command] : sequences)
        keys.append({QKeySequence(key), command});
    return keys;
}

// --- main window ---

void CFrameDocInputHost::ShowHelpPage(const QString& page) {
    if (m_frame)
        m_frame->ShowHelpPage(page);
}

void CFrameDocInputHost::SetHookCursor(int number) {
    if (CMouseHook* hook = m_frame ? m_frame->GetMouseHook() : nullptr)
        hook->setHookCursor(number);
}

// The frame keeps the styles and their steps (ui/PenStyles.cpp).
void CFrameDocInputHost::CyclePenColour() {
    if (m_frame)
        m_frame->CyclePenColour();
}

void CFrameDocInputHost::CycleHighlighterColour() {
    if (m_frame)
        m_frame->CycleHighlighterColour();
}

void CFrameDocInputHost::CycleShape() {
    if (m_frame)
        m_frame->CycleShape(true);
}

int CFrameDocInputHost::GetTextStyleSelection() const {
    return m_frame ? m_frame->GetTextStyleSelection() : CDocInputHost::GetTextStyleSelection();
}

bool CFrameDocInputHost::ClosePopupMenu() {
    bool closed = false;
    if (QMenu* menu = m_menu.Shown()) {
        menu->close();
        closed = true;
    }
    if (OpenMiniToolBar())
        closed = true;
    CloseMiniToolBar();
    // Any other popup of the framework (a ribbon drop-down); a popup that refuses to close
    // does not hold the loop.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
        closed = true;
    }
    return closed;
}

CRibbonMiniToolBar* CFrameDocInputHost::MakeMiniToolBar(const QList<UINT>& ids, bool passing) {
    CloseMiniToolBar();
    CZephkoraRibbonBar* ribbon = m_frame ? m_frame->GetRibbonBar() : nullptr;
    if (!ribbon)
        return nullptr;
    // Only the commands the ribbon has an element for get a button.
    const QList<UINT> known = ribbon->KnownCommands();
    QList<UINT> commands;
    for (UINT id : ids)
        if (known.contains(id))
            commands << id;
    if (commands.isEmpty())
        return nullptr;
    auto* bar = m_keptToolBar.Keep(new CRibbonMiniToolBar(ribbon, commands, ribbon));
    bar->setAttribute(Qt::WA_DeleteOnClose, false);
    // Offered beside the teacher's work, a mini toolbar never takes the keyboard: what is typed
    // right after it appears, F1 to F4 and Escape belong to the page. A popup would also hold the
    // keyboard until a click, and take the rest of a drag begun under a passing one.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    bar->setAttribute(Qt::WA_ShowWithoutActivating);
    m_miniToolBar = bar;
    m_closesOnPressElsewhere = !passing;
    // As a popup would, the others go at a press anywhere else, which still reaches its place.
    if (m_closesOnPressElsewhere)
        qApp->installEventFilter(this);
    return bar;
}

void CFrameDocInputHost::CloseMiniToolBarOnPressElsewhere(QEvent* event) {
    if (!m_miniToolBar || !m_closesOnPressElsewhere) {
        qApp->removeEventFilter(this);
        return;
    }
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (!m_miniToolBar->isVisible() || m_miniToolBar->frameGeometry().contains(at))
        return;
    // A press on the context menu shown with it is the menu's: a chosen entry takes both away.
    if (const QWidget* popup = QApplication::activePopupWidget();
        popup && popup->frameGeometry().contains(at))
        return;
    CloseMiniToolBar();
}

CRibbonMiniToolBar* CFrameDocInputHost::OpenMiniToolBar() const {
    return m_miniToolBar && m_miniToolBar->isVisible() ? m_miniToolBar.data() : nullptr;
}

void CFrameDocInputHost::CloseMiniToolBar() {
    if (m_miniToolBar)
        m_miniToolBar->close(); // kept until the next one replaces it
    m_miniToolBar = nullptr;
    // The tile's button is gone with it, or went before: its page needs no more watching.
    StopFollowingTile();
}

void CFrameDocInputHost::ShowMenu(CZephkoraDoc& document, const CContextMenuDescription& description,
                                  const QList<UINT>& toolBar, const CPoint& screen) {
    ClosePopupMenu();
    QWidget* owner = document.GetFirstView();
    if (!owner)
        owner = m_frame;
    const QPoint at(screen.x, screen.y);
    CRibbonMiniToolBar* bar = MakeMiniToolBar(toolBar, false);
    // The resource's menu; the frame gives it its texts, submenus and galleries as it opens.
    QMenu* menu = m_menu.Keep(ContextMenus::BuildResource(description, owner));
    PopupMenus::Watch(m_frame, menu);
    // A chosen entry takes the mini toolbar away with the menu, and so does a menu closed without
    // a choice (Escape), unless it closed for a press on the toolbar itself.
    connect(menu, &QMenu::triggered, this, [this] { CloseMiniToolBar(); });
    connect(menu, &QMenu::aboutToHide, this, [this, bar = QPointer<CRibbonMiniToolBar>(m_miniToolBar)] {
        if (bar && bar == m_miniToolBar && !bar->frameGeometry().contains(QCursor::pos()))
            CloseMiniToolBar();
    });
    menu->popup(at);
    // The menu takes its place first, moved or turned upwards to stay on the screen; the toolbar
    // then goes where it covers none of it.
    if (bar) {
        bar->adjustSize();
        const QScreen* display = menu->screen();
        bar->ShowAt(MiniToolBarBesideMenu(menu->geometry(), bar->size(),
                                          display ? display->availableGeometry() : QRect()));
    }
}

QPoint MiniToolBarBesideMenu(const QRect& menu, const QSize& bar, const QRect& screen) {
    // Above the menu, where the pointer leaves it; else below, right or left of it.
    const int above = menu.top() - kToolBarGap - bar.height();
    if (screen.isEmpty())
        return QPoint(menu.left(), above);
    const auto clamped = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    const auto across = [&](int y) {
        return QPoint(clamped(menu.left(), screen.left(), screen.right() + 1 - bar.width()), y);
    };
    const auto down = [&](int x) {
        return QPoint(x, clamped(menu.top(), screen.top(), screen.bottom() + 1 - bar.height()));
    };
    const QPoint places[] = {across(above), across(menu.bottom() + 1 + kToolBarGap),
                             down(menu.right() + 1 + kToolBarGap),
                             down(menu.left() - kToolBarGap - bar.width())};
    for (const QPoint& place : places)
        if (screen.contains(QRect(place, bar)))
            return place;
    // A screen too small for both: the toolbar stays on it at least.
    return QPoint(places[0].x(), clamped(above, screen.top(), screen.bottom() + 1 - bar.height()));
}

void CFrameDocInputHost::ShowTileMenu(CZephkoraDoc& document, const CPoint& screen) {
    ShowMenu(document, ContextMenus::TileMenu(), ContextMenus::TileToolBarCommands(), screen);
}

void CFrameDocInputHost::ShowObjectMenu(CZephkoraDoc& document, CSketchObject* obj, const CPoint& screen) {
    Q_UNUSED(obj); // the menu's commands act on the selection, which holds the object
    ShowMenu(document, ContextMenus::ObjectMenu(), ContextMenus::ObjectToolBarCommands(), screen);
}

void CFrameDocInputHost::ShowBackgroundMenu(CZephkoraDoc& document, const CPoint& screen) {
    ShowMenu(document, ContextMenus::BackgroundMenu(), ContextMenus::BackgroundToolBarCommands(), screen);
}

void CFrameDocInputHost::ShowTileMiniToolBar(CZephkoraDoc& document) {
    CloseMiniToolBar();
    const tile* t = document.m_pWall ? document.m_pWall->GetSingleSelectedTile() : nullptr;
    CView* view = document.GetFirstView();
    if (!t || !view)
        return;
    if (CRibbonMiniToolBar* bar = MakeMiniToolBar({ID_TILE_MINI_BUTTON}, true)) {
        bar->ShowAt(TileButtonPlace(view, t->m_rect));
        m_tileButton = bar;
        m_tileButtonView = view;
        view->installEventFilter(this);
        WatchSidePanes();
        // A pane already out over the tile covers the button's place too.
        if (m_frame)
            for (const QDockWidget* pane : m_frame->findChildren<QDockWidget*>())
                CloseMiniToolBarUnderPane(pane);
    }
}

QPoint CFrameDocInputHost::TileButtonPlace(const QWidget* view, const CRect& r) {
    // At three quarters of the tile's width, near its top.
    return view->mapToGlobal(QPoint((r.left + 3 * r.right) / 4 - 10, r.top + 30));
}

void CFrameDocInputHost::FollowSelectedTile() {
    CRibbonMiniToolBar* button = m_tileButton;
    CView* view = m_tileButtonView.get();
    if (!button || button != m_miniToolBar || !view) {
        StopFollowingTile();
        return;
    }
    auto* document = dynamic_cast<CZephkoraDoc*>(view->GetDocument());
    const tile* t = document && document->m_pWall ? document->m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t) {
        CloseMiniToolBar();
        return;
    }
    const QPoint place = TileButtonPlace(view, t->m_rect);
    if (button->pos() != place)
        button->move(place);
}

void CFrameDocInputHost::StopFollowingTile() {
    if (m_tileButtonView)
        m_tileButtonView->removeEventFilter(this);
    m_tileButtonView = nullptr;
}

void CFrameDocInputHost::WatchSidePanes() {
    if (!m_frame)
        return;
    // Installing again only moves the filter to the front: each pane is watched once.
    for (QDockWidget* pane : m_frame->findChildren<QDockWidget*>())
        pane->installEventFilter(this);
}

void CFrameDocInputHost::CloseMiniToolBarUnderPane(const QWidget* pane) {
    if (!m_miniToolBar || !m_miniToolBar->isVisible() || !pane->isVisible())
        return;
    const QRect paneOnScreen(pane->mapToGlobal(QPoint(0, 0)), pane->size());
    if (paneOnScreen.intersects(m_miniToolBar->frameGeometry()))
        CloseMiniToolBar();
}

bool CFrameDocInputHost::eventFilter(QObject* watched, QEvent* event) {
    // The object watched may be on its way out, already less than its own class: it is only
    // compared as an object here, never taken for what it was.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType())
            CloseMiniToolBarOnPressElsewhere(event);
        break;
    case QEvent::Paint:
        // The page is laid out while it is drawn: the tile's place is known once the drawing is
        // done.
        if (watched == m_tileButtonView && !m_followPending) {
            m_followPending = true;
            QTimer::singleShot(0, this, [this] {
                m_followPending = false;
                FollowSelectedTile();
            });
        }
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (auto* pane = qobject_cast<QDockWidget*>(watched))
            CloseMiniToolBarUnderPane(pane);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CFrameDocInputHost::ShowObjectMiniToolBar(CZephkoraDoc& document, const CPoint& screen) {
    CloseMiniToolBar();
    if (!SingleSelectedObject(document))
        return;
    if (CRibbonMiniToolBar* bar = MakeMiniToolBar({ID_OBJECT_MINI_BUTTON}, true))
        bar->ShowAt(QPoint(screen.x + 10, screen.y + 45));
}

void CFrameDocInputHost::ShowNewTileMiniToolBar(CZephkoraDoc& document, const CPoint& screen) {
    Q_UNUSED(document);
    if (CRibbonMiniToolBar* bar = MakeMiniToolBar(ContextMenus::NewTileToolBarCommands(), false)) {
        bar->ShowAt(QPoint(screen.x, screen.y));
        m_newTileBar = bar;
    }
}

void CFrameDocInputHost::CloseNewTileMiniToolBar() {
    // The text tool's offer for its tile ends with the tool; a key gives no press elsewhere that
    // would take the toolbar away.
    if (m_newTileBar && m_newTileBar == m_miniToolBar)
        CloseMiniToolBar();
    m_newTileBar = nullptr;
}

void CFrameDocInputHost::AskPictureAspect(CZephkoraDoc& document, CwImage& picture, const QString& oldName) {
    if (!picture.HasImage())
        return;
    if (document.m_bAspectAsked) {
        // The teacher asked not to be asked again in this activity: the choice made then.
        picture.SetAspectMode(document.m_nAspectChoice);
        document.UpdateStatus();
        return;
    }
    picture.SetBackgroundColour(RGB(255, 255, 255));
    CImageAspectDlg dialog;
    dialog.m_picture = &picture;
    const int result = dialog.DoModal();
    // The click that closed the dialog does not reach the page.
    document.SuspendInput();
    if (result != IDOK) {
        // The tile or the page keeps the picture it had, or none.
        if (oldName.isEmpty())
            picture.Clear();
        else
            picture.LoadFile(oldName);
        return;
    }
    document.UpdateStatus();
    if (dialog.m_dontAsk) {
        document.m_bAspectAsked = 1;
        document.m_nAspectChoice = BYTE(picture.GetAspectMode());
    }
}

bool CFrameDocInputHost::OpenUrl(const QUrl& url) {
    return m_opener ? m_opener(url) : CDocInputHost::OpenUrl(url);
}

bool CFrameDocInputHost::DownloadToFile(const QString& url, const QString& file) {
    return DownloadWithProgress(m_frame, url, file, kMaxOtherDownload);
}

bool CFrameDocInputHost::InsertSpecialChar(CZephkoraDoc& document) {
    return PickSpecialChar(m_frame, document);
}

bool CFrameDocInputHost::IsJoypadTextGameCurrent() const {
    const CInteractive* session = FrameSession(m_frame);
    return session && session->IsJoypadTextGameCurrent();
}

void CFrameDocInputHost::ShowTextAnswers(tile* t) {
    CSessionHost::Of(FrameSession(m_frame)).RefillTextBankPane(t);
}

namespace {
// The window's session with chips on show (its handset mode or a game), else null.
CInteractive* ChipSession(const CMainFrame* frame) {
    CInteractive* session = FrameSession(frame);
    return session && (session->IsMode(SessionMode::Paused) || session->IsMode(SessionMode::Running))
               ? session
               : nullptr;
}
} // namespace

bool CFrameDocInputHost::GrabChipAt(int x, int y) {
    CInteractive* session = ChipSession(m_frame);
    CZephkoraDoc* document = ActiveActivity(m_frame);
    return session && document && session->GrabChipAt(document->m_pWall, x, y);
}

bool CFrameDocInputHost::DropChipAt(int x, int y) {
    CInteractive* session = ChipSession(m_frame);
    CZephkoraDoc* document = ActiveActivity(m_frame);
    return session && document && session->DropChipAt(document->m_pWall, x, y);
}

bool CFrameDocInputHost::IsChipGrabbed() const {
    const CInteractive* session = FrameSession(m_frame);
    return session && session->GetDraggedChip() != nullptr;
}

void CFrameDocInputHost::OnChipHover(int x, int y) {
    CInteractive* session = ChipSession(m_frame);
    if (CZephkoraDoc* document = ActiveActivity(m_frame); session && document)
        session->OnChipHover(document->m_pWall, x, y);
}

bool CFrameDocInputHost::ShowsChipGrabCursor() const {
    const CInteractive* session = FrameSession(m_frame);
    return session && session->CanDragChips();
}
