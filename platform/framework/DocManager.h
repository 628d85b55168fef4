#pragma once
// The registered document templates: opens a file with the template of its extension, makes new
// documents, and asks and closes all documents at exit.

#include <QList>
#include <QString>
#include <memory>

class CDocTemplate;
class CDocument;

class CDocManager {
public:
    CDocManager();
    ~CDocManager();

    // Takes ownership.
    void AddDocTemplate(CDocTemplate* docTemplate);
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
    QList<CDocTemplate*> m_templates;
};
