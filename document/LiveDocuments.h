#pragma once
// The activity documents alive with one set of hosts, in order of construction. Deleting a result
// set, numbering untitled activities and the game dialog look through every open activity,
// including one no template has shown yet (the wizard's copy before it opens). The application
// owns the list its documents are handed (CDocHosts); a test of the documents owns one of its own.
// A document joins the list it was handed when it is made and leaves it when it goes; a list that
// goes first lets go of its documents, which then leave nothing.

#include <QList>

class CZephkoraDoc;

class CLiveDocuments {
public:
    CLiveDocuments() = default;
    ~CLiveDocuments();
    CLiveDocuments(const CLiveDocuments&) = delete;
    CLiveDocuments& operator=(const CLiveDocuments&) = delete;

    const QList<CZephkoraDoc*>& Documents() const { return m_documents; }
    void Join(CZephkoraDoc* document) { m_documents.append(document); }
    void Leave(CZephkoraDoc* document) { m_documents.removeAll(document); }

private:
    QList<CZephkoraDoc*> m_documents;
};
