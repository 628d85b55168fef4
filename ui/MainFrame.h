#pragma once
// The program's main window: the ribbon area, the caption bar, the tabbed document area, the
// welcome pane, the status bar, the mouse hook of the desktop overlay, and the window's own
// messages (files handed over or dropped, receivers plugged in or removed, the ordered close).

#include "platform/Geometry.h"
#include "platform/framework/MDIFrameWnd.h"
#include "ui/PopupMenus.h"
#include "ui/Ribbon.h"
#include "ui/ThumbsView.h"
#include "ui/WindowMode.h"
#include "wall/DrawMode.h"
#include "wall/PenStyle.h"
#include "wall/WallDrawContext.h"
#include "wizard/WizardSources.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class CAnalysisDoc;
class CCaptionBar;
class CDeviceMonitor;
class CFloatBar;
class CFrameDocHosts;
class CFrameDocInputHost;
class CFrameResultsHost;
class CLiveDocuments;
class CTileClipboard;
struct CDocHosts;
class CMouseHook;
class COverlaySurface;
class CTimerDlg;
class CView;
class CScheme;
class CDocFormatHost;
class CDocObjectHost;
class CDocumentHost;
class CInteractive;
class CSession;
class CSessionHost;
class CSketchEditHost;
class CSketchHost;
class CWelcomePane;
class CWebBar;
class CSearchBar;
class CAutoHideStrip;
class CBankPanes;
class CTextResource;
class CZephkoraStatusBar;
class QDockWidget;
class QMenu;
class QVBoxLayout;

// The window's drawing of a page made a picture's: no handset game shown (the grid marks as the page
// has them, no chips hanging below the tiles) and no overlay grey. What else the window's context
// carries stays.
inline CWallDrawContext PictureContextOf(CWallDrawContext window) {
    window.sessionIdle = true;
    window.chipsHangBelowTiles = false;
    window.desktopOverlay = false;
    return window;
}
class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    enum {
        IDR_MAINFRAME = 128,
        ID_RIBBON = 59398,
        TIMER_SESSION_POLL = 554,
        TIMER_PROGRESS = 555,
        TIMER_IDLE = 556,
        kSessionPollMs = 10,
        kMinTrackWidth = 480,
        kMinTrackHeight = 320
    };

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window's contents (OnCreate); false when that failed.
    bool LoadFrame();
    // Builds the contents in order; 0, or -1 when the frame cannot be built.
    int OnCreate();
    // Titles and sizes the panes and shows or hides them as the settings say.
    void InitWelcomePanes();
    // Refreshes and repaints the ribbon.
    void UpdateRibbonIfShown();
    // The welcome pane shows the application's current web activity list.
    void RefreshWebWizardLinks();

    // --- messages ---
    // A path handed over by a second copy of the program: exactly these bytes, in the local file
    // name encoding. Opened only when it is an existing ".zkf" or ".zcr" file (any case); any
    // other path is refused with the words a start with that file would show.
    void OnCopyData(const QByteArray& bytes);
    // Files dropped on the window: ".zkf" activities and ".zcr" class records, others ignored.
    void OnDropFiles(const QStringList& paths);
    // A receiver appeared or went (device path as the system names it).
    void OnDeviceChange(bool arrived, const QString& devicePath);
    // Installs the monitor whose notices drive OnDeviceChange (owned by the window, replacing the
    // one before) and starts it; without notices from the system this is logged once.
    void SetDeviceMonitor(CDeviceMonitor* monitor);
    CDeviceMonitor* GetDeviceMonitor() const { return m_deviceMonitor; }
    // The device path of the session's open receiver, asked on each removal notice (empty when none
    // is open): only the open receiver's removal is passed on.
    void SetReceiverPathQuery(std::function<QString()> query);
    // The application's session engine: the window shows its progress and status, passes it the
    // receivers' arrivals and removals and runs its poll tick (timer 554). Null detaches it.
    void AttachSession(CInteractive* session);
    // Runs the session's poll timer at the pace the session asks (CInteractive::GetPollDelay),
    // never faster than kSessionPollMs.
    void SchedulePoll();
    CInteractive* GetSession() const { return m_session; }
    // The hosts the documents shown in this window are made with (handed to the templates that make
    // them): this window's document, format, input and drawing-object hosts and the numbering of
    // new names, with the application's tile clipboard, list of living activities and session
    // engine (null: none) it is given. The documents share the window's hosts, which answer as
    // without a window once the window has gone.
    CDocHosts DocumentHosts(CTileClipboard& tileClipboard, CLiveDocuments& liveDocuments,
                            CSession* session) const;
    // The window's own hosts of the documents.
    CFrameDocInputHost& GetInputHost() const;
    CDocumentHost& GetDocumentHost() const;
    // What the creation wizard and the game dialog take from the program (not owned; the plain
    // ones when none is given): its owner hands them over.
    void SetWizardSources(const CWizardSources* sources) { m_wizardSources = sources; }
    const CWizardSources& GetWizardSources() const {
        return m_wizardSources ? *m_wizardSources : CWizardSources::Plain();
    }
    // The ordered close; false keeps the window open.
    bool OnClose() override;
    // While the close settles the documents: a running game then stops without the question, and
    // the class list's question offers no Cancel.
    bool IsClosing() const { return m_closing; }
    // The caption: the program's name and the active document's title.
    void OnUpdateFrameTitle() override { UpdateFrameTitle(); }
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT id) override;
    // Escape leaves full screen and the desktop overlay.
    void LeaveModeOnEscape();

    // --- status bar and caption bar ---
    bool CreateStatusBar();
    void SetPageStatus(const QString& label, int n, int m);
    void SetGridText(const QString& text);
    void SetProgress(const QString& text, int pos, int total);
    void RefreshStatusBar();
    void ShowCaptionBar(bool show);

    // --- side panes (ui/MainFramePanes.cpp) ---
    // Creates and docks the panes; false when one could not be made (the later ones are missing).
    bool CreatePanes();
    // The bank panes as the application's text bank and the searches fill them: the window's own
    // (those not made yet, or gone, show nothing), or the ones its owner handed it to fill in their
    // place before the window was made (a test's, not owned; null: its own).
    CBankPanes& GetBankPanes() { return m_handedPanes ? *m_handedPanes : *m_framePanes; }
    void SetBankPanes(CBankPanes* panes) { m_handedPanes = panes; }
    // Every pane waits as a tab of the strip at the right edge.
    void AutoHidePanes();
    // Every pane leaves the strip and is hidden.
    void HidePanes();
    // Full screen and the overlay hide the panes and give them back as they were (a pinned pane
    // pinned, at its width): what they were is kept once on the way in.
    void HidePanesForWindowMode();
    void RestorePanesAfterWindowMode();
    // Shows a local help page (or a web address) in the help pane.
    void ShowHelpPage(const QString& page);
    int AddTextBankItem(CTextResource* entry, int group);
    void SetTextBankSearchText(const QString& text, bool select);
    void SetImageBankSearchText(const QString& text, bool select);
    void GetTextSearchText(QString& text) const;
    void GetImageSearchText(QString& text) const;
    void SetTextBankMode(int mode);
    // Builds the text bank's chip pictures and empties its list (a game starts).
    void FillTextBank();
    void ClearTextBankList();
    CWebBar* GetHelpPane() const { return m_helpBank; }
    CWebBar* GetActivityBank() const { return m_activityBank; }
    CSearchBar* GetTextBank() const { return m_textBank; }
    CSearchBar* GetImageBank() const { return m_imageBank; }
    CAutoHideStrip* GetAutoHideStrip() const { return m_autoHideStrip; }

    // --- web searches (ui/MainFrameWeb.cpp) ---
    // The side panes open the service's search pages for a query; without a service they say so.
    void ShowTextBankSearch(const QString& query);
    void ShowImageBankSearch(const QString& query);
    void ShowActivitySearch(const QString& query);

    // --- window state ---
    WindowMode GetWindowMode() const { return m_windowMode; }
    bool IsFullScreen() const { return m_windowMode == WindowMode::FullScreen; }
    bool IsDesktopOverlay() const { return m_windowMode == WindowMode::DesktopOverlay; }
    // How the pages are drawn in this window: over the desktop in the overlay, and with what the
    // game its session shows asks of them (no grid marks, chips below their tiles). The views draw
    // their pages so, and so does the overview, which shows the pages as the window does.
    CWallDrawContext PageDrawContext() const;
    // How a picture of a page taken apart from the window is drawn (the upload's thumbnail, the
    // printed worksheet, the previews of the poll-buttons, game and creation dialogs): the page
    // alone, as it is outside a game and the overlay (PictureContextOf).
    CWallDrawContext PictureDrawContext() const { return PictureContextOf(PageDrawContext()); }
    CDocument* GetActiveChildDocument() const { return GetActiveDocument(); }
    // The document whose view was last activated: the one the ribbon and the handsets follow.
    CDocument* GetDocumentInFront() const { return m_activeDocument; }
    // Applies the size limits of the current window mode.
    void ApplySizeLimits();
    // The page overview of the active activity over its page view (window mode 1), and back
    // (ui/MainFrameOverview.cpp). EnterOverview answers null without an activity window.
    CThumbsView* EnterOverview();
    void LeaveOverview();
    CThumbsView* GetOverview() const { return m_overview; }

    CZephkoraStatusBar* GetStatusBar() const { return m_statusBar; }
    CCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CWelcomePane* GetWelcomePane() const { return m_welcomePane; }
    QWidget* GetRibbonArea() const { return m_ribbonArea; }

    // --- ribbon ---
    CZephkoraRibbon& GetRibbon() { return m_ribbon; }
    CZephkoraRibbonBar* GetRibbonBar() const { return m_ribbon.Bar(); }
    // The active view changed: the ribbon shows the tabs of its document's kind.
    void OnViewActivated();
    // The window without a document in front: the toolbar's document buttons, the page and view
    // groups of the status bar and the document's help page go.
    void ShowNoDocument();
    // The kind of ribbon a document gets, told by the template that made it.
    static RibbonDocKind DocumentKind(const CDocument* document);
    // A closing document is no longer the remembered active one.
    void ForgetActiveDocument(const CDocument* document);
    // Stores the quick-access commands in the application's QAT setting.
    void SaveQuickAccessCommands() { m_ribbon.SaveQuickAccessCommands(); }
    void AddColourGroups(CRibbonElement& button, const CRibbonText& label) const {
        m_ribbon.AddColourGroups(button, label);
    }

    // What documents read from and write to the ribbon.
    // The text tool's style gallery (Tools tab).
    int GetTextStyleSelection() const;
    void SelectTextStyle(int n);
    int GetTileStyleSelection() const { return m_ribbon.GetTileStyleSelection(); }
    void SelectTileStyle(BYTE n) { m_ribbon.SelectTileStyle(n); }
    int GetGallerySelection8078() const { return m_ribbon.GetGallerySelection8078(); }
    void SelectGallery8078(BYTE n) { m_ribbon.SelectGallery8078(n); }
    int GetGallerySelection8076() const { return m_ribbon.GetGallerySelection8076(); }
    void SelectGallery8076(BYTE n) { m_ribbon.SelectGallery8076(n); }
    int GetGallerySelection8077() const { return m_ribbon.GetGallerySelection8077(); }
    void SelectGallery8077(BYTE n) { m_ribbon.SelectGallery8077(n); }
    int GetGallerySelection8323() const { return m_ribbon.GetGallerySelection8323(); }
    void SelectGallery8323(BYTE n) { m_ribbon.SelectGallery8323(n); }
    int GetShadingSelection() const { return m_ribbon.GetShadingSelection(); }
    void SelectShading(BYTE n) { m_ribbon.SelectShading(n); }
    int GetLineStyleSelection() const { return m_ribbon.GetLineStyleSelection(); }
    void SelectLineStyle(BYTE n) { m_ribbon.SelectLineStyle(n); }
    float GetLineWidth() const { return m_ribbon.GetLineWidth(); }
    void SelectLineWidth(float w) { m_ribbon.SelectLineWidth(w); }
    // The application's scheme of the scheme gallery's last chosen item; null when none was chosen.
    const CScheme* GetSelectedScheme() const;

    void SetWallColourButton(COLORREF colour) { m_ribbon.SetWallColourButton(colour); }
    void SetColourButton8070(COLORREF colour) { m_ribbon.SetColourButton8070(colour); }
    void SetColourButton8071(COLORREF colour) { m_ribbon.SetColourButton8071(colour); }
    void SetColourButton8072(COLORREF colour) { m_ribbon.SetColourButton8072(colour); }
    void SetColourButton8073(COLORREF colour) { m_ribbon.SetColourButton8073(colour); }
    void SetColourButton8074(COLORREF colour) { m_ribbon.SetColourButton8074(colour); }
    void SetColourButton8075(COLORREF colour) { m_ribbon.SetColourButton8075(colour); }
    COLORREF GetWallColourButton() const { return m_ribbon.GetWallColourButton(); }
    COLORREF GetColourButton8070() const { return m_ribbon.GetColourButton8070(); }
    COLORREF GetColourButton8071() const { return m_ribbon.GetColourButton8071(); }
    COLORREF GetColourButton8072() const { return m_ribbon.GetColourButton8072(); }
    COLORREF GetColourButton8073() const { return m_ribbon.GetColourButton8073(); }
    COLORREF GetColourButton8074() const { return m_ribbon.GetColourButton8074(); }
    COLORREF GetColourButton8075() const { return m_ribbon.GetColourButton8075(); }
    void SetLineColour(COLORREF colour) { m_ribbon.SetLineColour(colour); }
    void SetFillColour(COLORREF colour) { m_ribbon.SetFillColour(colour); }
    COLORREF GetLineColour() const { return m_ribbon.GetLineColour(); }
    COLORREF GetFillColour() const { return m_ribbon.GetFillColour(); }

    void GetFontName(QString& out) const { m_ribbon.GetFontName(out); }
    void SetFontName(const QString& name) { m_ribbon.SetFontName(name); }
    int GetFontSizeBox() const { return m_ribbon.GetFontSizeBox(); }
    void SetFontSizeBox(int n) { m_ribbon.SetFontSizeBox(n); }
    void SetTransparency(BYTE n) { m_ribbon.SetTransparency(n); }
    int GetTransparency() const { return m_ribbon.GetTransparency(); }
    int GetTeamCountBox() { return m_ribbon.GetTeamCountBox(); }
    QString GetAnalysisEmailText() const { return m_ribbon.GetAnalysisEmailText(); }
    QString GetRegisterEmailText() const { return m_ribbon.GetRegisterEmailText(); }
    QString GetLinkText() const { return m_ribbon.GetLinkText(); }
    bool HasLinkText() const { return m_ribbon.HasLinkText(); }
    QString GetCountdownText() const { return m_ribbon.GetCountdownText(); }

    // The status bar's receiver connection message.
    void SetStatusMessage(const QString& text, bool flag) { m_ribbon.SetStatusMessage(text, flag); }

    // Mini toolbars at the pointer: the candidate shapes of a finished stroke, the recent colours
    // for a finished shape.
    CRibbonMiniToolBar* ShowObjectMiniToolBar(CSketchObject* object);
    CRibbonMiniToolBar* ShowColourMiniToolBar(CSketchObject* object);
    void GetRecentColourEntry(int n, CRecentColourStyle& out) const;
    // Drops the references to the current drawing object and its layer, and closes an open popup.
    void ClearSketchContext();
    // The toolbar of a finished stroke or shape belongs to the tool and the activity it was drawn
    // with: once another activity is in front, or its tool is put down, the toolbar goes with the
    // offer it makes.
    void DropStaleStrokeOffer();

    // The colour of the background-colour gallery's item chosen last, by the colour list the
    // gallery was last filled from; white while none is chosen or the item lies beyond the list.
    COLORREF GetBackgroundColour() const;
    // The colours of the background-colour gallery in item order, rebuilt each time it is filled.
    QList<COLORREF> m_backgroundColours;

    // The current pen and highlighter that new drawing objects copy, and the recent pen colours
    // with the current one's index.
    CPenStyle m_penStyle;
    CPenStyle m_highlighterStyle;
    QList<COLORREF> m_recentPenColours;
    int m_recentPenIndex = 0;
    // --- pen, highlighter and shape styles (ui/PenStyles.cpp) ---
    // Start-up styles, the galleries' pictures and the gallery commands; run once at creation.
    void InitPenStyles();
    void InitPenColours();
    void InitHighlighterStyle();
    void ResetShape();
    // A tool pressed again steps its style; a gallery choice just made is kept once (skip-once).
    void CyclePenColour();
    void CycleHighlighterColour();
    void CycleShape(bool forward);
    void CyclePenWidth();
    void ToggleHighlighterWidth();
    // A pen stroke begins: its colour becomes the current recent colour.
    void AddRecentPenColour();
    // The floating toolbar's pen or highlighter button shows the new style for a second.
    void FlashPen();
    void FlashHighlighter();
    // A new object of the current shape (no layer, at the origin).
    std::unique_ptr<CSketchObject> CreateCurrentShape() const;
    int m_highlighterIndex = 0;
    int m_currentShape = 0;
    BYTE m_skipPenCycle = 0;
    BYTE m_skipHighlighterCycle = 0;
    BYTE m_skipShapeCycle = 0;
    BYTE m_flashPen = 0;
    BYTE m_flashHighlighter = 0;
    QList<QImage> m_widthImages;       // 6 widths
    QList<QImage> m_lineImages;        // 15 dash and arrow styles
    QList<QImage> m_lineStyleImages;   // 5 dash styles
    QList<QImage> m_highlighterImages; // 12: narrow and wide of each colour
    // --- popup menus (ui/PopupMenus.cpp) ---
    // Rewrites a popup menu as it is about to show (texts, submenus, galleries, the customise
    // menu); always true: the menu shows.
    bool OnShowPopupMenu(QMenu* popup);
    // The floating toolbar's configurable entries, for its customise menu (set by the toolbar).
    std::function<QList<CCustomiseEntry>()> m_customiseEntries;

signals:
    // The pen, highlighter or shape changed: the floating toolbar repaints its style buttons.
    void drawingStylesChanged();

public:
    CMouseHook* GetMouseHook() const { return m_mouseHook; }
    int LayoutCount() const { return m_layoutCount; }

    // --- window modes and the frame's commands (ui/WindowModes.cpp, ui/MainFrameCommands.cpp) ---
    void OnWindowNormal();
    void OnPageOverview();
    void OnFullScreen();
    void OnDesktopOverlay();
    void EnterFullScreen();
    void LeaveFullScreen();
    void LeaveDesktopOverlay();
    // Shows the page overview (true) or the page view (false) in the active child; an analysis
    // window gets a new analysis view either way. True when the child's view changed.
    bool SwapChildView(bool toOverview);
    // Sets the hook on the active view in the overlay while a hooking mode is on; clears it else.
    void UpdateMouseHook();
    CView* GetActiveChildView() const;
    COverlaySurface* GetOverlaySurface() const { return m_overlay; }
    CTimerDlg* GetCountdownWindow() const;
    void RegisterFrameCommands();
    WindowMode m_modeBeforeOverview = WindowMode::Normal;

    WindowMode m_windowMode = WindowMode::Normal;
    QPointer<CThumbsView> m_overview;
    int m_captionBarShown = 0;
    CRect m_fullScreenRect;

    // --- floating drawing toolbar (ui/MainFrameFloatBar.cpp) ---
    void CreateFloatBar();
    // Kind 0 activity (session buttons: the wall has tiles; handset buttons: a receiver is
    // connected), 1 analysis, 2 class register.
    void UpdateFloatBarButtons(RibbonDocKind kind, bool sessionButtons, bool handsetButtons);
    void SaveFloatBarPosition();
    void RestoreFloatBarPosition();
    // The three switches of full screen and the overlay (on) or of normal mode (off).
    void SetFloatBarFullScreen(bool on);
    // Full screen and the overlay show the toolbar ("ViewFloating" on) from their own set.
    void SetFloatBarShownAfterModeChange();
    CFloatBar* GetFloatBar() const { return m_floatBar.get(); }
    // Where a stored floating place comes back: the window's border and caption taken off, kept
    // inside the screen (the width also bounds the height).
    static QPoint FloatBarPlace(const CPoint& stored, int width, const QSize& screen);
    // A child of the frame that goes first, while the frame is still whole.
    std::unique_ptr<CFloatBar> m_floatBar;
    // The menu of the toolbar and dock areas: the toolbars only, with the customise menu.
    QMenu* createPopupMenu() override;

signals:
    void receiverArrived(const QString& devicePath);
    void receiverRemoved(const QString& devicePath);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CZephkoraRibbon::Services MakeRibbonServices();
    void CreateRibbon(QVBoxLayout* top);
    void InstallHosts();
    void OpenByExtension(const QString& path);
    void RecalcLayout();
    void RegisterPaneCommands();
    static std::unique_ptr<CBankPanes> MakeFramePanes(CMainFrame* frame);
    void UpdateFrameTitle();

    // --- the countdown window (ui/MainFrameCountdown.cpp) ---
    void RegisterCountdownCommands();
    // Opens the countdown window when there is none, then counts down from seconds.
    void StartCountdown(int seconds);
    void CloseCountdown();
    QPointer<CTimerDlg> m_countdown;

    CCaptionBar* m_captionBar = nullptr;
    CWelcomePane* m_welcomePane = nullptr;
    CSearchBar* m_imageBank = nullptr;
    CSearchBar* m_textBank = nullptr;
    CWebBar* m_activityBank = nullptr;
    CWebBar* m_helpBank = nullptr;
    CAutoHideStrip* m_autoHideStrip = nullptr;
    struct KeptPane {
        QPointer<QDockWidget> pane;
        bool autoHidden = false;
        bool shown = false;
        int width = 0;
    };
    // The panes as they were before full screen or the overlay hid them; empty otherwise.
    QList<KeptPane> m_panesBeforeWindowMode;
    // The window's own bank panes, and the ones filled in their place.
    std::unique_ptr<CBankPanes> m_framePanes;
    CBankPanes* m_handedPanes = nullptr;
    QWidget* m_ribbonArea = nullptr;
    CZephkoraStatusBar* m_statusBar = nullptr;
    CMouseHook* m_mouseHook = nullptr;
    COverlaySurface* m_overlay = nullptr;
    // The page view comes back from under the overview.
    void RestorePageView();
    // A new view of the analysis in the active child takes the place of its view.
    bool RenewAnalysisView(CAnalysisDoc& doc);
    CZephkoraRibbon m_ribbon;
    // The document of the view last activated (not owned).
    CDocument* m_activeDocument = nullptr;
    RibbonDocKind m_activeKind = RibbonDocKind::None;
    // What the documents shown here ask of this window, made with the window and shared with the
    // documents made with them (DocumentHosts); they stop reaching the window as it goes.
    std::shared_ptr<CFrameDocHosts> m_docHosts;
    // What the drawing objects and the results ask of this window, which no owner hands them: made
    // and installed together as the window is built (InstallHosts), taken out together before it
    // goes.
    std::unique_ptr<CSketchHost> m_sketchHost;
    std::unique_ptr<CSketchEditHost> m_sketchEditHost;
    std::unique_ptr<CFrameResultsHost> m_resultsHost;
    struct HostsInstalled;
    std::unique_ptr<HostsInstalled> m_hostsInstalled;
    // The session engine (not owned) and what it asks of this window.
    CInteractive* m_session = nullptr;
    std::unique_ptr<CSessionHost> m_sessionHost;
    const CWizardSources* m_wizardSources = nullptr;
    bool m_created = false;
    bool m_closing = false;
    int m_layoutCount = 0;
    // The receivers' plug and unplug notices; the session's open receiver path.
    CDeviceMonitor* m_deviceMonitor = nullptr;
    // Whether the monitor receives the system's device notices.
    bool m_deviceNotices = false;
    std::function<QString()> m_receiverPathQuery;
    // The toolbar offered last for a finished stroke or shape, and the activity and tool it was
    // offered for.
    QPointer<CRibbonMiniToolBar> m_strokeOffer;
    const CDocument* m_strokeOfferDocument = nullptr;
    DrawMode m_strokeOfferMode = DrawMode::None;
    void RememberStrokeOffer(CRibbonMiniToolBar* bar);
};

// The main window a view lies in, through its own child frame; null while it lies in none.
CMainFrame* MainFrameOf(const CView& view);
