#include "document/DocHost.h"

#include "document/GameType.h"
#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "wall/SchemeLibrary.h"

#include <QFileInfo>

namespace {
CDocumentHost* g_host = nullptr;
CSession* g_session = nullptr;
} // namespace

CDocumentHost& CDocumentHost::Instance() {
    static CDocumentHost plain;
    return g_host ? *g_host : plain;
}

void CDocumentHost::SetInstance(CDocumentHost* host) {
    g_host = host;
}

CSession* CDocumentHost::GetSession() {
    return g_session;
}

void CDocumentHost::SetSession(CSession* session) {
    g_session = session;
}

CDocument* CDocumentHost::GetActiveChildDocument() const {
    CMDIFrameWnd* frame = AfxGetMainWnd();
    return frame ? frame->GetActiveDocument() : nullptr;
}

bool CDocumentHost::IsDocumentTitleOpen(const QString& title) const {
    for (const CZephkoraDoc* document : CZephkoraDoc::LiveDocuments())
        if (document->GetTitleStem() == title)
            return true;
    return false;
}

bool CDocumentHost::StopSessionGame(CVoteDoc& document, int flag) {
    if (document.m_pSession && document.m_pSession->GetCurrentGame())
        document.m_pSession->SetCurrentGame(nullptr, GameType::None);
    return true;
}

const CScheme* CDocumentHost::GetRandomScheme() const {
    static CSchemeLibrary library;
    if (library.GetSchemeCount() == 0)
        library.BuildSchemes(nullptr);
    return library.GetRandomScheme();
}
