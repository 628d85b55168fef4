#pragma once
// The registered document templates: opens a file with the template of its extension, makes new
// documents, and asks and closes all documents at exit.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;

class CDocManager {
public:
    CDocManager();
    // The templates go in the order they came, each closing its documents.
    ~CDocManager();

    // Keeps the template and answers it (null for none).
    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    QList<CDocTemplate*> GetTemplates() const;

    // A file already open is brought to the front; otherwise the template whose extension the file
    // has opens it (the first template when none has). Null when nothing opened.
    CDocument* OpenDocumentFile(const QString& path, bool addToRecentFiles = true);
    // A new document of the first template.
    CDocument* OnFileNew();
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);
    int GetOpenDocumentCount() const;

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
