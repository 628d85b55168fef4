/*
 * Fallback answers of the plain host: the active document comes from the framework's main window,
 * a stopped game is cleared directly in the document's session.
 */
#include "document/DocHost.h"

#include "document/GameType.h"
#include "document/Session.h"
#include "document/VoteDoc.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "wall/SchemeLibrary.h"

CDocument* CDocumentHost::GetActiveChildDocument() const {
    CMDIFrameWnd* frame = AfxGetMainWnd();
    return frame ? frame->GetActiveDocument() : nullptr;
}

bool CDocumentHost::StopSessionGame(CVoteDoc& document, int flag) {
    if (document.m_pSession && document.m_pSession->GetCurrentGame())
        document.m_pSession->SetCurrentGame(nullptr, GameType::None);
    return true;
}

const CScheme* CDocumentHost::GetRandomScheme() const {
    static CSchemeLibrary library;
    // The library outlives the call, so the presets are built once and later calls only draw.
    if (library.GetSchemeCount() == 0)
        library.BuildSchemes(nullptr);
    return library.GetRandomScheme();
}
