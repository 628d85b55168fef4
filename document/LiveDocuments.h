#pragma once
// The activity documents alive in the program, in order of construction. Deleting a result set,
// numbering untitled activities and the game dialog look through every open activity, including
// one no template has shown yet (the wizard's copy before it opens). The application owns the
// list and installs it; a plain list answers before that. Installing hands the documents over,
// so the list answering always holds every living document.

#include <QList>

class CZephkoraDoc;

class CLiveDocuments {
public:
    CLiveDocuments() = default;
    CLiveDocuments(const CLiveDocuments&) = delete;
    CLiveDocuments& operator=(const CLiveDocuments&) = delete;

    const QList<CZephkoraDoc*>& Documents() const { return m_documents; }
    void Join(CZephkoraDoc* document) { m_documents.append(document); }
    void Leave(CZephkoraDoc* document) { m_documents.removeAll(document); }

    // The installed list, or the plain one while none is installed.
    static CLiveDocuments& Instance();
    // Installs a list (null puts the plain one back); the living documents move to it.
    static void SetInstance(CLiveDocuments* list);

private:
    QList<CZephkoraDoc*> m_documents;
};
