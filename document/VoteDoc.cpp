#include "document/VoteDoc.h"

#include "document/DocHost.h"
#include "services/AppServices.h"
#include "services/Log.h"

CVoteDoc::CVoteDoc(const CDocHosts& hosts) : m_pSession(hosts.session), m_hosts(hosts) {}

CVoteDoc::~CVoteDoc() = default;

bool CVoteDoc::IsVoting() const {
    return m_hosts.document.IsSessionFreeFor(this);
}

void CVoteDoc::OnCloseDocument() {
    QString kind;
    // The analysis spelling is the log's own.
    if (IsAnalysisDoc())
        kind += QStringLiteral("anaylsis");
    if (IsRegistrationDoc())
        kind += QStringLiteral("registration");
    if (IsActivityDoc())
        kind += QStringLiteral("zephkora");
    if (IsVoting())
        kind += QStringLiteral("/voting");
    AppendToLog(QStringLiteral("closing document [") + kind + QStringLiteral("]"));
    CDocumentHost& host = m_hosts.document;
    if (host.GetActiveChildDocument() == this)
        host.ForgetActiveView(this);
    // The framework's close may delete this document: nothing of it is touched afterwards.
    CDocument::OnCloseDocument();
    AppendToLog(QStringLiteral("closed document"));
}
