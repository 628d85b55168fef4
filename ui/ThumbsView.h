#pragma once
// The page overview: in place of the page view, every page of the activity as a numbered
// thumbnail, as large as the window allows. A click chooses a page, a double click opens it in
// the page view, and dragging a thumbnail moves its page. The view only forwards drawing and the
// left button; the activity document lays the overview out, keeps its state and moves the pages,
// and each wall renders its own thumbnail.
//
// Of the page view it keeps the surface and the client DC; the page view's keys, characters,
// right button, timers, drop target, hook messages and print commands do not act here.

#include "ui/ZephkoraView.h"

class CZephkoraDoc;

class CThumbsView : public CZephkoraView {
    Q_OBJECT
public:
    CThumbsView();
    ~CThumbsView() override;

    // Shows the overview of the document over the page view (its parent, which it covers and
    // follows in size); null when the view has no activity document.
    static CThumbsView* ShowOver(CZephkoraView* pageView);

    void OnInitialUpdate() override;
    void OnDraw(QPainter& dc) override;
    void RedrawNow() override;

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT, CPoint) override {}
    void OnRButtonUp(UINT, CPoint) override {}
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnChar(UINT, UINT, UINT) override {}
    void OnTimer(UINT) override {}
    void OnFilePrint() override {}
    void OnFilePrintDirect() override {}
    void OnFilePrintPreview() override {}
    void OnFilePrintSetup() override {}
    // The cursor the document chooses for the last pointer position.
    void ApplyCursor();

    // Set after construction and after the initial update: the next paint renders every
    // thumbnail again.
    int m_bRebuild = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};
