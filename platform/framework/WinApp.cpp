#include "platform/framework/WinApp.h"

#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/VirtualKeys.h"

namespace {
CMDIFrameWnd* g_mainWnd = nullptr;
// Sixteen commands, for indexes 0 to 15; entries beyond that have no command here.
constexpr UINT kLastRecentFileCommand = ID_FILE_MRU_FILE1 + 15;
} // namespace

CWinApp* AfxGetApp() {
    return InstalledSlot<CWinApp>::Get();
}
CMDIFrameWnd* AfxGetMainWnd() {
    return g_mainWnd;
}
void AfxSetMainWnd(CMDIFrameWnd* frame) {
    g_mainWnd = frame;
}

CWinApp::CWinApp(const QString& profileName)
    : m_docManager(std::make_unique<CDocManager>()), m_profileName(profileName) {
    // Takes effect only if Qt's application object already exists.
    InstallKeyStateTracker();
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommandRange(ID_FILE_MRU_FILE1, kLastRecentFileCommand,
                   [this](UINT id) { OnOpenRecentFile(int(id - ID_FILE_MRU_FILE1)); });
    OnUpdateRange(ID_FILE_MRU_FILE1, kLastRecentFileCommand, [this](CCmdUI* cmdUI) {
        const int index = int(cmdUI->m_nID - ID_FILE_MRU_FILE1);
        cmdUI->Enable(m_recentFiles && index < m_recentFiles->GetCount());
    });
}

// The stand-in keeps nothing: no document manager, so no template or document stays with it.
CWinApp::CWinApp(StandIn) {}

CWinApp::~CWinApp() {
    const bool standIn = !m_docManager;
    m_docManager.reset();
    // The run's last application ended: no other answers in its place.
    if (!standIn && !AfxGetApp())
        CCommandRouter::ApplicationEnded();
}

CDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    return m_docManager ? m_docManager->AddDocTemplate(std::move(docTemplate)) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path, bool addToRecentFiles) {
    return m_docManager ? m_docManager->OpenDocumentFile(path, addToRecentFiles) : nullptr;
}

void CWinApp::OnFileNew() {
    if (m_docManager)
        m_docManager->OnFileNew();
}

bool CWinApp::SaveAllModified() {
    // Without a manager nothing can be unsaved, so closing may go on.
    return !m_docManager || m_docManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(bool endSession) {
    if (m_docManager)
        m_docManager->CloseAllDocuments(endSession);
}

void CWinApp::OnAppExit() {
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        frame->close();
}

bool CWinApp::OnIdle(int count) {
    CCommandRouter::Instance().UpdateAll();
    return false;
}

int CWinApp::ExitInstance() {
    if (m_recentFiles)
        m_recentFiles->WriteList();
    return 0;
}

// Only takes the list over: the caller has to read it, and a list replaced here is destroyed
// without being written.
void CWinApp::SetRecentFileList(std::unique_ptr<CRecentFileList> list) {
    m_recentFiles = std::move(list);
}

void CWinApp::AddToRecentFileList(const QString& path) {
    if (m_recentFiles)
        m_recentFiles->Add(path);
}

bool CWinApp::OnOpenRecentFile(int index) {
    if (!m_recentFiles || index < 0 || index >= m_recentFiles->GetCount())
        return false;
    if (OpenDocumentFile((*m_recentFiles)[index]))
        return true;
    // Reached only after a failed open; the later entries move up one index, and so one command.
    m_recentFiles->Remove(index);
    return false;
}

QString CWinApp::GetProfileKey() const {
    // Both values go in with one arg() call, so a "%2" inside the first is not replaced by the
    // second.
    return QStringLiteral("Software\\%1\\%2\\").arg(m_registryKey, m_profileName);
}
