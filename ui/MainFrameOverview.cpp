// Window mode 1: the page overview of the active activity shown over its page view, and the way
// back to the page view; an analysis window changes its view for a new one each way.

#include "document/ZephkoraDoc.h"
#include "platform/framework/MDIChildWnd.h"
#include "ui/MainFrame.h"
#include "ui/ThumbsView.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisView.h"

CThumbsView* CMainFrame::EnterOverview() {
    if (m_overview)
        return m_overview;
    CMDIChildWnd* child = MDIGetActive();
    auto* page = child ? dynamic_cast<CZephkoraView*>(child->GetActiveView()) : nullptr;
    if (!page)
        return nullptr;
    m_overview = CThumbsView::ShowOver(page);
    if (m_overview)
        m_windowMode = WindowMode::Overview;
    return m_overview;
}

void CMainFrame::LeaveOverview() {
    // A page chosen in the overview returns to the mode the overview was entered from.
    if (m_modeBeforeOverview == WindowMode::FullScreen)
        OnFullScreen();
    else
        OnWindowNormal();
}

void CMainFrame::RestorePageView() {
    CThumbsView* view = m_overview;
    m_overview = nullptr;
    if (!view)
        return;
    auto* page = dynamic_cast<CZephkoraView*>(view->parentWidget());
    // The page view draws its page next, and the overview's thumbnails not yet drawn are not
    // wanted any more.
    if (CZephkoraDoc* doc = view->GetDocument()) {
        doc->EndThumbnails();
        doc->RemoveView(view);
    }
    view->hide();
    // The overview may be inside its own double-click handler.
    view->deleteLater();
    if (page) {
        page->setFocus();
        page->RedrawNow();
    }
}

bool CMainFrame::RenewAnalysisView(CAnalysisDoc& doc) {
    CMDIChildWnd* child = MDIGetActive();
    if (!child)
        return false;
    CView* old = child->GetActiveView();
    auto* view = new CAnalysisView;
    // The document gains the new view before it loses the old one, which would otherwise close it.
    doc.AddView(view);
    if (old) {
        old->hide();
        doc.RemoveView(old);
    }
    child->SetActiveView(view);
    view->show();
    view->OnInitialUpdate();
    if (old) {
        old->setParent(nullptr);
        // The command may have come through the old view's own input handler.
        old->deleteLater();
    }
    view->setFocus();
    doc.RedrawView();
    return true;
}
