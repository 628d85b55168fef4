#include "document/VoteDoc.h"

#include "app/ZephkoraApp.h"
#include "document/DocHost.h"

namespace {

void Log(const QString& text) {
    if (CZephkoraApp* app = CZephkoraApp::Instance())
        app->WriteLog(text, 1);
}

} // namespace

CVoteDoc::CVoteDoc() {
    if (CZephkoraApp* app = CZephkoraApp::Instance())
        m_pSession = &app->session;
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
