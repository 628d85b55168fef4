/*
 * Passes the requests of the results side on to the main window or the application. Calls that
 * need the window test m_frame, a QPointer that turns null when the window is destroyed, and then
 * do nothing or answer with an empty string, zero, null or false. The upload and the installation
 * number come from the application instead, and opening a file falls back to the desktop.
 * ShowAnalysis does the most: it prepares the window, has the analysis document shown and keeps it
 * for LastShown().
 */
#include "ui/MainFrameResultsHost.h"

#include "document/DocInputHost.h"
#include "platform/framework/MessageBox.h"
#include "results/TextSet.h"
#include "services/WebService.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "ui/SidePanes.h"
#include "ui/WordFrequencyDlg.h"
#include "ui/results/AnalysisDoc.h"

#include <QUrl>

#include <algorithm>

CFrameResultsHost::CFrameResultsHost(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

CFrameResultsHost::~CFrameResultsHost() = default;

void CFrameResultsHost::ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping, int page) {
    // Cleared first, so that a null set or a missing template leaves LastShown() null and not at
    // the previous document.
    m_lastShown = nullptr;
    const CFrameApp& app = CFrameApp::Instance();
    if (!set || !app.GetAnalysisTemplate())
        return;
    ShowHelpPage(QStringLiteral("ribbon_an_view.html"));
    if (m_frame && m_frame->GetWindowMode() != WindowMode::Normal)
        m_frame->OnWindowNormal();
    CAnalysisDoc* document = CAnalysisDoc::Show(*app.GetAnalysisTemplate(), set, grouping);
    // A negative page asks for no question, and a document already closing is not sent to one.
    if (document && grouping == AnalysisGrouping::ByItem && page >= 0 && !document->IsClosing())
        document->GoToQuestion(page);
    m_lastShown = document;
}

void CFrameResultsHost::ShowHelpPage(const QString& page) {
    if (m_frame)
        m_frame->ShowHelpPage(page);
}

void CFrameResultsHost::SetPageStatus(const QString& label, int n, int m) {
    if (m_frame)
        m_frame->SetPageStatus(label, n, m);
}

void CFrameResultsHost::OnViewActivated() {
    if (m_frame)
        m_frame->OnViewActivated();
}

CDocument* CFrameResultsHost::GetActiveDocument() const {
    return m_frame ? m_frame->GetActiveChildDocument() : nullptr;
}

void CFrameResultsHost::ShowTextFrequency(CRecordSet* set) {
    // The cast gives null for a null set as well as for a set of another kind, so one test covers
    // both.
    const auto* texts = dynamic_cast<const CTextSet*>(set);
    if (!texts || !m_frame)
        return;
    CTextFreqDlg dialog(texts, m_frame);
    dialog.DoModal();
}

QString CFrameResultsHost::GetAnalysisEmailText() const {
    return m_frame ? m_frame->GetAnalysisEmailText() : QString();
}

QString CFrameResultsHost::GetRegisterEmailText() const {
    return m_frame ? m_frame->GetRegisterEmailText() : QString();
}

int CFrameResultsHost::GetTeamCountBox() {
    return m_frame ? m_frame->GetTeamCountBox() : 0;
}

bool CFrameResultsHost::PostFileToWeb(const QString& page, const QString& localFile,
                                      const QString& uploadName, bool showReply) {
    // Without an application there is no service to post to: the teacher is told so.
    if (!CFrameApp::IsInstalled()) {
        AfxMessageBox(kTextNoWebService, MB_ICONINFORMATION);
        return false;
    }
    return CFrameApp::Instance().PostFileToWeb(page, localFile, uploadName, showReply);
}

bool CFrameResultsHost::OpenFile(const QString& path) {
    // The path becomes a file URL here, so a # in a file name stays part of the name and does not
    // start a fragment.
    const QUrl file = QUrl::fromLocalFile(path);
    return m_frame ? m_frame->GetInputHost().OpenUrl(file) : OpenUrlOnDesktop(file);
}

QString CFrameResultsHost::GetInstallationNumber() const {
    return CFrameApp::Instance().GetInstallNumber();
}

bool CFrameResultsHost::IsSidePanelShown() const {
    const QWidget* pane = m_frame ? m_frame->GetHelpPane() : nullptr;
    return pane && pane->isVisibleTo(m_frame);
}

void CFrameResultsHost::SetProgress(const QString& text, int position) {
    // Negative positions all become -1 and high ones stop at the maximum: -5 gives -1, 40 stays
    // 40, 130 gives 100.
    if (m_frame)
        m_frame->SetProgress(text, position < 0 ? -1 : std::min(position, 100), 100);
}

// ===== the activity's page in open analysis windows

void CFrameDocumentHost::FollowPage(CRecordSet* set, int page) {
    CAnalysisDoc::FollowPage(set, page);
}
