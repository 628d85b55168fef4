#pragma once
// The hosts documents are made with where no main window hands its own: an application that has
// no window yet, a test of the documents alone. Each answers as a program without a main window
// would and keeps nothing; the numbering of new names is this set's own, so documents made with
// one set count their titles and temporary names apart from those of any other.

#include "document/DocFormatHost.h"
#include "document/DocHosts.h"
#include "document/DocInputHost.h"
#include "document/DocObjectHost.h"

class CPlainDocHosts {
public:
    CPlainDocHosts() = default;
    CPlainDocHosts(const CPlainDocHosts&) = delete;
    CPlainDocHosts& operator=(const CPlainDocHosts&) = delete;

    // These hosts with the owner's tile clipboard, list of living activities and session engine
    // (null: none), for documents that do not outlive this set.
    CDocHosts With(CTileClipboard& tileClipboard, CLiveDocuments& liveDocuments, CSession* session) {
        return {m_document,    m_format,      m_input, m_object, m_numbering,
                tileClipboard, liveDocuments, session, {}};
    }

private:
    CDocumentHost m_document;
    CDocFormatHost m_format;
    CDocInputHost m_input;
    CDocObjectHost m_object;
    CDocumentHost::Numbering m_numbering;
};
