#include "document/LiveDocuments.h"

const QList<CZephkoraDoc*>& CLiveDocuments::Living() {
    static const QList<CZephkoraDoc*> none;
    const CLiveDocuments* installed = InstalledSlot<CLiveDocuments>::Get();
    return installed ? installed->m_documents : none;
}

void CLiveDocuments::Joined(CZephkoraDoc* document) {
    if (CLiveDocuments* installed = InstalledSlot<CLiveDocuments>::Get())
        installed->Join(document);
}

void CLiveDocuments::Left(CZephkoraDoc* document) {
    if (CLiveDocuments* installed = InstalledSlot<CLiveDocuments>::Get())
        installed->Leave(document);
}
