#include "platform/framework/DocManager.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"

#include <QFileInfo>

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
    qDeleteAll(m_templates);
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate && !m_templates.contains(docTemplate))
        m_templates.append(docTemplate);
}

QList<CDocTemplate*> CDocManager::GetTemplates() const {
    return m_templates;
}

CDocument* CDocManager::OpenDocumentFile(const QString& path, bool addToRecentFiles) {
    if (path.isEmpty())
        return nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (CDocTemplate* docTemplate : std::as_const(m_templates)) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(full, match);
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate;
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
    return m_templates.isEmpty() ? nullptr : m_templates.first()->OpenDocumentFile(QString());
}

bool CDocManager::SaveAllModified() {
    for (CDocTemplate* docTemplate : std::as_const(m_templates)) {
        if (!docTemplate->SaveAllModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments(bool endSession) {
    for (CDocTemplate* docTemplate : std::as_const(m_templates))
        docTemplate->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() const {
    int count = 0;
    for (CDocTemplate* docTemplate : m_templates)
        count += int(docTemplate->GetDocuments().size());
    return count;
}
