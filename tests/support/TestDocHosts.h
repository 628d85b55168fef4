#pragma once
// The hosts a test hands the documents it makes (as a template hands a window's), kept by the test
// for as long as those documents live: plain hosts of its own, which answer as without a main
// window and keep nothing, a numbering, a tile clipboard and a list of living activities. A test
// points a host of its own in place of a plain one, or an application's parts in place of the
// test's, before it makes the documents that are to use them.

#include "document/DocFormatHost.h"
#include "document/DocHosts.h"
#include "document/DocInputHost.h"
#include "document/DocObjectHost.h"
#include "document/LiveDocuments.h"
#include "document/TileClipboard.h"

class TestDocHosts {
public:
    TestDocHosts() = default;
    // Documents that take part in the session.
    explicit TestDocHosts(CSession& session) : session(&session) {}
    TestDocHosts(const TestDocHosts&) = delete;
    TestDocHosts& operator=(const TestDocHosts&) = delete;

    CDocHosts Hosts() const {
        return {*document, *format, *input, *object, *numbering, *tileClipboard, *liveDocuments, session, {}};
    }
    operator CDocHosts() const { return Hosts(); }

    // What the documents made from now on are handed.
    CDocumentHost* document = &m_document;
    CDocFormatHost* format = &m_format;
    CDocInputHost* input = &m_input;
    CDocObjectHost* object = &m_object;
    CDocumentHost::Numbering* numbering = &m_numbering;
    CTileClipboard* tileClipboard = &m_tileClipboard;
    CLiveDocuments* liveDocuments = &m_liveDocuments;
    CSession* session = nullptr;

    // The test's own.
    const QList<CZephkoraDoc*>& LivingActivities() const { return m_liveDocuments.Documents(); }
    CDocumentHost::Numbering& OwnNumbering() { return m_numbering; }

private:
    CDocumentHost m_document;
    CDocFormatHost m_format;
    CDocInputHost m_input;
    CDocObjectHost m_object;
    CDocumentHost::Numbering m_numbering;
    CTileClipboard m_tileClipboard;
    CLiveDocuments m_liveDocuments;
};

// What a test's document made alone (in place of one of a window's) keeps itself: plain hosts, so
// that the test needs to keep none. Its first base, so that they are made before the document:
//   class LessonDocument : private OwnDocHosts, public CVoteDoc {
//       LessonDocument() : CVoteDoc(m_ownHosts) {}
class OwnDocHosts {
protected:
    TestDocHosts m_ownHosts;
};
