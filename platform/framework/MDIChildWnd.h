#pragma once
// A child frame: the tabbed sub-window of the main frame's MDI area that holds one view.

#include "platform/framework/Wnd.h"

#include <QMdiSubWindow>
#include <QPointer>

class CDocument;
class CMDIFrameWnd;
class CView;

class CMDIChildWnd : public QMdiSubWindow, public CWnd {
    Q_OBJECT
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    CView* GetActiveView() const { return m_view; }
    // Puts the view into the frame (the frame owns it from now on).
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const;
    // The main frame whose MDI area holds this frame, or null.
    CMDIFrameWnd* GetMDIFrame() const;

    // Shows the frame (SW_SHOWMAXIMIZED maximised) and makes it the active one.
    virtual void ActivateFrame(int showCommand = -1);
    // Shows the document's title on the frame (and so on its tab).
    virtual void OnUpdateFrameTitle();
    // Takes the frame out of the MDI area at once and deletes it once control is back in the
    // event loop; the view leaves its document now.
    void DestroyFrame();

    // The main frame's chain when this frame is active, else its own view's.
    QList<CCmdTarget*> GetCommandChain() override;

protected:
    // Closing the document's last frame asks the document first and then closes it.
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<CView> m_view;
    bool m_bDestroying = false;
};
