#pragma once
// The main frame: a main window whose centre is a tabbed MDI area of child frames. It knows the
// active child frame, its view and document, tells views when the active one changes, and is the
// start of the command chain.

#include "platform/framework/Accelerators.h"
#include "platform/framework/WatchedObject.h"
#include "platform/framework/Wnd.h"

#include <QMainWindow>
#include <QPointer>

class CDocument;
class CMDIChildWnd;
class CView;
class QMdiArea;
class QMdiSubWindow;

class CMDIFrameWnd : public QMainWindow, public CWnd {
    Q_OBJECT
public:
    // The first frame made becomes the application's main window unless one is set.
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    // The active child frame: the one whose tab is current, also while the main window itself is not
    // the active window.
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    QList<CMDIChildWnd*> GetChildFrames() const;
    void AddChildFrame(CMDIChildWnd* child);
    void MDIActivate(CMDIChildWnd* child);

    // Active view, its document, the active child frame, this frame, the application.
    QList<CCmdTarget*> GetCommandChain() override;

    // The window's keys; a table loaded later replaces the earlier one.
    void LoadAccelTable(const QList<CAccelerator>& entries);
    CAcceleratorTable* GetAccelTable() const { return m_accelerators.get(); }

    // The active document's title changed (or another document became active): the window's own
    // caption follows. The plain frame keeps its caption.
    virtual void OnUpdateFrameTitle() {}

    // The window is asked to close: the application's documents are asked to save and then closed.
    // False keeps the window open.
    virtual bool OnClose();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnSubWindowActivated(QMdiSubWindow* window);

    QMdiArea* m_mdiArea;
    CWatchedObject<CView> m_activeView;
    // Before the window's children go: its shortcuts are among them.
    std::unique_ptr<CAcceleratorTable> m_accelerators;
};
