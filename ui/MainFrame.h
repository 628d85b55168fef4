#pragma once
// The program's main window: the ribbon area, the caption bar, the tabbed document area, the
// welcome pane, the status bar, the mouse hook of the desktop overlay, and the window's own
// messages (files handed over or dropped, receivers plugged in or removed, the ordered close).

#include "platform/Geometry.h"
#include "platform/framework/MDIFrameWnd.h"

#include <QByteArray>
#include <QStringList>

class CCaptionBar;
class CMouseHook;
class CWelcomePane;
class CZephkoraStatusBar;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    enum {
        IDR_MAINFRAME = 128,
        ID_RIBBON = 59398,
        TIMER_SESSION_POLL = 554,
        TIMER_PROGRESS = 555,
        TIMER_IDLE = 556,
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
    // name encoding. Opened only when it is an existing ".zkf" or ".zcr" file.
    void OnCopyData(const QByteArray& bytes);
    // Files dropped on the window: ".zkf" activities and ".zcr" class records, others ignored.
    void OnDropFiles(const QStringList& paths);
    // A receiver appeared or went (device path as the system names it).
    void OnDeviceChange(bool arrived, const QString& devicePath);
    // The ordered close; false keeps the window open.
    bool OnClose() override;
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

    // --- window state ---
    int GetWindowMode() const { return m_nWindowMode; }
    bool IsFullScreen() const { return m_nWindowMode == 2; }
    bool IsDesktopOverlay() const { return m_nWindowMode == 3; }
    CDocument* GetActiveChildDocument() const { return GetActiveDocument(); }
    // Applies the size limits of the current window mode.
    void ApplySizeLimits();

    CZephkoraStatusBar* GetStatusBar() const { return m_wndStatusBar; }
    CCaptionBar* GetCaptionBar() const { return m_wndCaptionBar; }
    CWelcomePane* GetWelcomePane() const { return m_wndWelcomePane; }
    QWidget* GetRibbonArea() const { return m_pRibbonArea; }
    CMouseHook* GetMouseHook() const { return m_pMouseHook; }
    int LayoutCount() const { return m_layoutCount; }

    int m_nWindowMode = 0;
    int m_bCaptionBarShown = 0;
    CRect m_rectFullScreen;
    CRect m_rectBeforeFullScreen;
    QString m_strFullScreenSection;

signals:
    void receiverArrived(const QString& devicePath);
    void receiverRemoved(const QString& devicePath);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OpenByExtension(const QString& path);
    void RecalcLayout();
    void UpdateFrameTitle();

    CCaptionBar* m_wndCaptionBar = nullptr;
    CWelcomePane* m_wndWelcomePane = nullptr;
    QWidget* m_pRibbonArea = nullptr;
    CZephkoraStatusBar* m_wndStatusBar = nullptr;
    CMouseHook* m_pMouseHook = nullptr;
    bool m_created = false;
    int m_layoutCount = 0;
};
