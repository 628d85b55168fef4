#pragma once
// A view: the widget that shows a document inside a child frame. It paints through OnDraw and takes
// keyboard and mouse input as messages (CWnd).

#include "platform/framework/Wnd.h"

#include <QWidget>

class CDocument;
class CMDIChildWnd;
class QPainter;

class CView : public QWidget, public CWnd {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The child frame the view lies in, or null.
    CMDIChildWnd* GetParentFrame() const;

    // Paints the view; the painter is on the view's client area.
    virtual void OnDraw(QPainter& painter) {}
    // Once, after the view joined its document and before its frame shows: OnUpdate by default.
    virtual void OnInitialUpdate();
    // The document changed: repaints by default.
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    // The main frame's active view changes from deactivated to activated; called on both views.
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated) {}

    // The view, its document, its frame, the main frame and the application.
    QList<CCmdTarget*> GetCommandChain() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
