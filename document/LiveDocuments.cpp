#include "document/LiveDocuments.h"

namespace {

CLiveDocuments* g_installedLiveDocuments = nullptr;

CLiveDocuments& PlainLiveDocuments() {
    static CLiveDocuments plain;
    return plain;
}

} // namespace

CLiveDocuments& CLiveDocuments::Instance() {
    return g_installedLiveDocuments ? *g_installedLiveDocuments : PlainLiveDocuments();
}

void CLiveDocuments::SetInstance(CLiveDocuments* list) {
    CLiveDocuments& from = Instance();
    CLiveDocuments& to = list ? *list : PlainLiveDocuments();
    g_installedLiveDocuments = list;
    if (&from == &to)
        return;
    to.m_documents.append(from.m_documents);
    from.m_documents.clear();
}
