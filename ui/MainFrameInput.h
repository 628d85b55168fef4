#pragma once
// What the activity document's input asks of the main window, answered by the main window: the
// three context menus with their mini toolbars, the mini buttons beside a selected tile or drawing
// object and the mini toolbar of a new tile, the desktop hook's cursor, the style steps of the
// pen, highlighter and shape tools, the text-style gallery, the picture-aspect question and the
// question before a tile's link is opened. It also gives the frame its accelerator table.

#include "document/DocInputHost.h"
#include "platform/framework/Accelerators.h"
#include "platform/framework/View.h"
#include "platform/framework/WatchedObject.h"
#include "ui/ContextMenus.h"
#include "ui/framework/KeptPopup.h"

#include <QObject>
#include <QPointer>
#include <functional>

class CMainFrame;
class CRibbonMiniToolBar;
class CZephkoraDoc;
class QMenu;
class QWidget;

class CFrameDocInputHost : public QObject, public CDocInputHost {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The window shares it with its documents, with its other hosts (CFrameDocHosts).
    explicit CFrameDocInputHost(CMainFrame* frame);
    ~CFrameDocInputHost() override;
    // Gives the frame its keys and the commands of the tile and object mini buttons, as the frame
    // builds itself.
    void RegisterFrameCommands();
    // The window is going: what this host showed closes, and the documents are answered as
    // without a window from now on.
    void FrameGone();

    // The mode's page in the help pane.
    void ShowHelpPage(const QString& page) override;
    void SetHookCursor(int number) override;
    void CyclePenColour() override;
    void CycleHighlighterColour() override;
    void CycleShape() override;
    int GetTextStyleSelection() const override;
    bool ClosePopupMenu() override;
    void ShowTileMenu(CZephkoraDoc& document, const CPoint& screen) override;
    void ShowObjectMenu(CZephkoraDoc& document, CSketchObject* obj, const CPoint& screen) override;
    void ShowBackgroundMenu(CZephkoraDoc& document, const CPoint& screen) override;
    void ShowTileMiniToolBar(CZephkoraDoc& document) override;
    void ShowObjectMiniToolBar(CZephkoraDoc& document, const CPoint& screen) override;
    void ShowNewTileMiniToolBar(CZephkoraDoc& document, const CPoint& screen) override;
    void CloseNewTileMiniToolBar() override;
    // The drawing controls show the selection's style (ui/MainFrameObjects.cpp).
    void SyncStyleFromSelection(CZephkoraDoc& document) override;
    void AskPictureAspect(CZephkoraDoc& document, CwImage& picture, const QString& oldName) override;
    // The special-character picker (ui/MainFrameFormat.cpp).
    bool InsertSpecialChar(CZephkoraDoc& document) override;
    // The session's current game is the joypad-text game.
    bool IsJoypadTextGameCurrent() const override;
    // The text-bank pane lists the pupils' texts of the tile and those of no tile (all for null).
    void ShowTextAnswers(tile* t) override;
    // The running game's chips on the active activity's wall: picked up, dropped, highlighted
    // under the pointer (only while the session shows chips).
    bool GrabChipAt(int x, int y) override;
    bool DropChipAt(int x, int y) override;
    bool IsChipGrabbed() const override;
    void OnChipHover(int x, int y) override;
    bool ShowsChipGrabCursor() const override;
    bool OpenUrl(const QUrl& url) override;
    bool DownloadToFile(const QString& url, const QString& file) override;

    // Replaces the desktop's opener of checked links (tests); empty restores it.
    void SetUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }
    // The context menu shown last while it is open, and the mini toolbar shown last while it is.
    QMenu* OpenMenu() const { return m_menu.Shown(); }
    CRibbonMiniToolBar* OpenMiniToolBar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenu(CZephkoraDoc& document, const CContextMenuDescription& description,
                  const QList<UINT>& toolBar, const CPoint& screen);
    // A mini toolbar of the ribbon's commands among ids; null when the ribbon has none of them.
    // A passing one lets the pointer's press and drag go on to the page under it.
    CRibbonMiniToolBar* MakeMiniToolBar(const QList<UINT>& ids, bool passing);
    void CloseMiniToolBar();
    // A press outside the open mini toolbar that is not a passing one closes it.
    void CloseMiniToolBarOnPressElsewhere(QEvent* press);
    // The tile's mini toolbar is a window of its own, above everything of the frame: a side pane
    // that comes out over it closes it, as the pane would cover it.
    void WatchSidePanes();
    void CloseMiniToolBarUnderPane(const QWidget* pane);
    // The button of a selected tile's menu stands beside the one selected tile of its view's page
    // wherever that tile now is (dragged, moved back by an undo, another tile selected), and goes
    // when no single tile is selected. Checked after each drawing of the view.
    void FollowSelectedTile();
    // The button is gone: the page it followed is watched no more.
    void StopFollowingTile();
    static QPoint TileButtonPlace(const QWidget* view, const CRect& tile);

    // The page whose tile the button follows, watched while it does; its own events reach the
    // watch while it is being destroyed, when it is no page any more.
    CWatchedObject<CView> m_tileButtonView;
    QPointer<CRibbonMiniToolBar> m_tileButton;
    bool m_followPending = false;

    QPointer<CMainFrame> m_frame;
    // Both outlive the commands their entries and buttons run; each goes when the next replaces it.
    CKeptPopup<QMenu> m_menu;
    CKeptPopup<CRibbonMiniToolBar> m_keptToolBar;
    // The mini toolbar on show, until it is closed.
    QPointer<CRibbonMiniToolBar> m_miniToolBar;
    // The new tile's toolbar while it is the one shown.
    QPointer<CRibbonMiniToolBar> m_newTileBar;
    bool m_closesOnPressElsewhere = false;
    UrlOpener m_opener;
};

// The main frame's keys: the framework's standard ones with Ctrl+A for the page's tiles, F1 to F4
// for the four tile modes and F5 to F8 for the page's sequences.
QList<CAccelerator> MainFrameAccelerators();

// Where the mini toolbar of a context menu goes beside the menu shown at the rectangle (screen
// coordinates): above it where the screen has room, else below, right or left of it, on the
// screen's available area (none: anywhere) and never over the menu.
QPoint MiniToolBarBesideMenu(const QRect& menu, const QSize& bar, const QRect& screen);
