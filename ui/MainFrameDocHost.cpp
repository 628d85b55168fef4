/*
 * Answers the activity document's questions: the main window supplies the active child document
 * and takes the grid text, while the application object supplies open titles, the closing flag and
 * random schemes. When a source is missing, a call falls back to the plain host, does nothing, or,
 * for the closing flag, says no.
 */
#include "ui/MainFrameDocHost.h"

#include "app/ZephkoraApp.h"
#include "ui/MainFrame.h"

void CFrameDocumentHost::SetGridText(const QString& text) {
    // The plain host handles the text first, with or without a window.
    CDocumentHost::SetGridText(text);
    if (m_frame)
        m_frame->SetGridText(text);
}

CDocument* CFrameDocumentHost::GetActiveChildDocument() const {
    return m_frame ? m_frame->GetActiveChildDocument() : CDocumentHost::GetActiveChildDocument();
}

void CFrameDocumentHost::ForgetActiveView(CDocument* document) {
    if (m_frame)
        m_frame->ForgetActiveDocument(document);
}

bool CFrameDocumentHost::IsDocumentTitleOpen(const QString& title) const {
    const CZephkoraApp* app = CZephkoraApp::Instance();
    return app ? app->IsDocumentTitleOpen(title) : CDocumentHost::IsDocumentTitleOpen(title);
}

bool CFrameDocumentHost::IsClosing() const {
    const CZephkoraApp* app = CZephkoraApp::Instance();
    return app && app->IsClosing();
}

const CScheme* CFrameDocumentHost::GetRandomScheme() const {
    const CZephkoraApp* app = CZephkoraApp::Instance();
    // The application's presets exist once the ribbon has built them.
    if (const CScheme* scheme = app ? app->GetRandomScheme() : nullptr)
        return scheme;
    return CDocumentHost::GetRandomScheme();
}
