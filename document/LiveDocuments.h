#pragma once
// The activity documents alive in the program, in order of construction. Deleting a result set,
// numbering untitled activities and the game dialog look through every open activity, including
// one no template has shown yet (the wizard's copy before it opens). The application owns the
// list and installs it for its life (InstalledSlot<CLiveDocuments>): a document joins the list
// answering when it is made and leaves the one answering when it goes. Without a list installed
// (a test of the documents alone) no list keeps a document. A list that stops answering forgets
// its documents, so that none it listed can go unnoticed while another list answers.

#include "platform/InstalledSlot.h"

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

    // The documents of the list installed; none while no list is.
    static const QList<CZephkoraDoc*>& Living();
    // A document made or gone, told to the list installed; nothing while none is.
    static void Joined(CZephkoraDoc* document);
    static void Left(CZephkoraDoc* document);

    static void StopsAnswering(CLiveDocuments& list) { list.m_documents.clear(); }

private:
    QList<CZephkoraDoc*> m_documents;
};
