#include "document/DocHost.h"

#include "document/GameType.h"
#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "wall/SchemeLibrary.h"

#include <QFileInfo>

CDocumentHost& CDocumentHost::Instance() {
    static CDocumentHost plain;
    CDocumentHost* installed = InstalledSlot<CDocumentHost>::Get();
    return installed ? *installed : plain;
}

CSession* CDocumentHost::GetSession() {
    return InstalledSlot<CSession>::Get();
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
