#pragma once
// The window that shows the current page of an activity inside its child frame. It keeps no
// activity state: it paints by asking its document to draw the page, hands every mouse, key, drop
// and desktop-overlay hook event to the document's input entry points, and drives the document's
// animations and timed sequences with two timers. The timers run only while there is something to
// step: a view at rest wakes nobody.
//
// What the view shows lives in a surface image of the client area's size. A paint (exposure,
// resize, invalidation, RedrawNow) draws the whole page into it; a client DC (ClientDC) lets the
// document draw straight into it between paints, and what it drew shows as soon as the DC ends,
// without a new page drawing wiping it.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "platform/framework/View.h"
#include "wall/WallDrawContext.h"

#include <QImage>
#include <QPainter>

class CZephkoraDoc;
class QPrinter;

class CZephkoraView : public CView {
    Q_OBJECT
public:
    enum : UINT {
        // Timed sequences and the second layout after an open, every 50 ms.
        TIMER_SEQUENCES = 1025,
        // Tile animations, as fast as the system allows.
        TIMER_ANIMATIONS = 1026,
        kSequencesInterval = 50,
        // The active-document test runs on every eleventh timer message.
        kActiveTestEvery = 10
    };

    CZephkoraView();
    ~CZephkoraView() override;

    CZephkoraDoc* GetDocument() const;

    // A painter on the view's client area for one call; what it draws shows when it ends.
    class ClientDC {
    public:
        explicit ClientDC(CZephkoraView& view);
        ~ClientDC();
        ClientDC(const ClientDC&) = delete;
        ClientDC& operator=(const ClientDC&) = delete;
        operator QPainter&() { return m_painter; }
        QPainter& dc() { return m_painter; }
        // What was drawn stayed inside `area`: only that part of the view is shown when the DC
        // ends. An empty area shows all of it.
        void ShowOnly(const CRect& area) { m_shownArea = area; }

    private:
        CZephkoraView& m_view;
        CRect m_shownArea;
        QImage m_alias;
        QPainter m_painter;
    };

    // --- framework ---
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnDraw(QPainter& dc) override;

    // Draws the page at once into the client area.
    virtual void RedrawNow();
    virtual void OnFilePrintPreview();
    virtual void OnFilePrintSetup();
    // Print: the worksheet options, then the print dialog on the application's printer.
    virtual void OnFilePrint();
    // Print direct: the worksheet options, then straight to the application's printer.
    virtual void OnFilePrintDirect();
    // The worksheet options before printing; false prints nothing.
    virtual bool OnPreparePrinting();
    virtual void OnPrint(QPainter& dc, QPrinter& printer);

    // The page status and the grid size in the status bar, when this view's document is active.
    void UpdateStatusPanes();
    // True when the view has a document and it is the active child document of the main window
    // the view lies in.
    bool IsActiveDocumentView() const;
    // How the main window the view lies in draws its pages (CMainFrame::PageDrawContext); plainly
    // while the view lies in none.
    CWallDrawContext MainWindowDrawContext() const;
    // How a picture of a page apart from the window is drawn: plainly, whatever the window shows.
    CWallDrawContext MainWindowPictureContext() const;

    // --- messages ---
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT id) override;
    // The cursor for the pointer's last position, chosen by the document.
    bool OnSetCursor();

    // The last pointer position in client coordinates, and the timer state.
    CPoint m_ptMouse;
    BYTE m_bActive = 0;
    int m_nTimerCount = 0;

    // The input method's window opens beside the tile that is typed into.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The picture the view shows (tests read it).
    const QImage& Surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RegisterCommands();
    void RegisterHookMessages();
    // Makes the surface the client area's size; true when it was remade.
    bool EnsureSurface();
    // Shows the surface as it is, without drawing the page again: all of it, or one area.
    void Present();
    void Present(const QRect& area);
    void StepAnimations();
    // Whether the timer has anything to step: animations, a running sequence, or the second layout
    // after a layout or an open.
    bool TimerHasWork(UINT id) const;
    // Starts the timers that have work and are not running; called whenever the event loop wakes
    // or is about to wait, so work that any event handler started is stepped.
    void StartTimersWithWork();
    // Draws the sheet on the printer; a printer that cannot start is reported.
    void PrintSheet(QPrinter& printer);

    QImage m_surface;
    bool m_bWatchingForWork = false;
    int m_nActiveDCs = 0;
    bool m_bPresentOnly = false;
    // Inside the paint event: the status panes are brought up to date just after it, since
    // repainting other widgets from inside it breaks the window's scaled backing store.
    bool m_bPainting = false;
    bool m_bStatusPending = false;
    bool m_bDropTargetRegistered = false;
};
