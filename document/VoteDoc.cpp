#include "document/VoteDoc.h"

#include "document/DocHost.h"
#include "services/AppServices.h"

namespace {

void Log(const QString& text) {
    if (CAppServices* app = CAppServices::Instance())
        app->WriteLog(text, 1);
}

} // namespace

CVoteDoc::CVoteDoc() {
    m_pSession = CDocumentHost::GetSession();
}

CVoteDoc::~CVoteDoc() = default;

bool CVoteDoc::IsVoting() const {
    return CDocumentHost::Instance().IsSessionFreeFor(this);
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
    Log(QStringLiteral("closing document [") + kind + QStringLiteral("]"));
    CDocumentHost& host = CDocumentHost::Instance();
    if (host.GetActiveChildDocument() == this)
        host.ForgetActiveView(this);
    // The framework's close may delete this document: nothing of it is touched afterwards.
    CDocument::OnCloseDocument();
    Log(QStringLiteral("closed document"));
}
