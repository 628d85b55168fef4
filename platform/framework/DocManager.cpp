/*
 * Holds document templates in registration order and passes each request on to them. Opening a
 * path asks the templates in turn how well they fit and hands the file to the best one, or brings
 * forward the document that already shows it. Saving, closing and counting walk the same list,
 * while the documents themselves stay in their templates' lists.
 */
#include "platform/framework/DocManager.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"

#include <QFileInfo>

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
    // Each leaves the list before it goes: a document closing with it finds the others only.
    while (!m_templates.empty()) {
        const std::unique_ptr<CDocTemplate> first = std::move(m_templates.front());
        m_templates.erase(m_templates.begin());
    }
}

CDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    if (!docTemplate)
        return nullptr;
    m_templates.push_back(std::move(docTemplate));
    // The vector holds pointers, so this address stays good when a later template makes it grow.
    return m_templates.back().get();
}

QList<CDocTemplate*> CDocManager::GetTemplates() const {
    QList<CDocTemplate*> templates;
    for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates)
        templates.append(docTemplate.get());
    return templates;
}

CDocument* CDocManager::OpenDocumentFile(const QString& path, bool addToRecentFiles) {
    if (path.isEmpty())
        return nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(full, match);
        // Only a strictly better answer replaces the current one, so the earliest template wins a
        // tie. With the answers yesAttemptForeign, yesAttemptNative, yesAttemptNative the second
        // template opens the file; with foreign answers alone the first does.
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate.get();
            open = match;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (bestConfidence == CDocTemplate::yesAlreadyOpen && open) {
        if (addToRecentFiles)
            open->SetPathName(open->GetPathName(), true); // opened again: back to the top of the list
        if (CView* view = open->GetFirstView()) {
            if (CMDIChildWnd* frame = view->GetParentFrame())
                frame->ActivateFrame();
        }
        return open;
    }
    return best ? best->OpenDocumentFile(full, addToRecentFiles) : nullptr;
}

CDocument* CDocManager::OnFileNew() {
    // The empty path is what makes the template start a new document instead of reading a file.
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(QString());
}

bool CDocManager::SaveAllModified() {
    for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates) {
        // The first refusal ends the walk; documents saved before it stay saved, and nothing is
        // closed here.
        if (!docTemplate->SaveAllModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments(bool endSession) {
    for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() const {
    int count = 0;
    for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates)
        count += int(docTemplate->GetDocuments().size());
    return count;
}
