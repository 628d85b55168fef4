// The analysis window: its template and how the application opens it on a result set.

#include "app/ZephkoraApp.h"

#include "platform/framework/DocTemplate.h"
#include "results/ResultsHost.h"
#include "ui/ChildFrame.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisView.h"

// Connects a result set to its analysis window. The application owns the template made here, and
// showing a set goes through the results host before the window is looked up among the live
// documents.
std::unique_ptr<CDocTemplate> CZephkoraApp::MakeAnalysisTemplate(const CDocHosts& hosts) {
    return CMultiDocTemplate::Make<CAnalysisDoc, CChildFrame, CAnalysisView>(214, QString(), hosts);
}

CDocTemplate* CZephkoraApp::SetAnalysisTemplate(std::unique_ptr<CDocTemplate> made) {
    m_analysisTemplate = std::move(made);
    return m_analysisTemplate.get();
}

CAnalysisDoc* CZephkoraApp::ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping) {
    if (!set)
        return nullptr;
    GetResultsHost().ShowAnalysis(set, grouping, -1);
    // The window is found again by its set. A document that is closing is passed over, and null
    // means no window shows the set.
    for (CAnalysisDoc* document : CAnalysisDoc::LiveDocuments())
        if (!document->IsClosing() && document->GetResultSet() == set)
            return document;
    return nullptr;
}

void CZephkoraApp::ShowQuestionInAnalysis(CRecordSet* set, int page) {
    CAnalysisDoc::FollowPage(set, page);
}
