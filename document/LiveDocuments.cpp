/*
 * On destruction, tells every document still joined that the list is gone.
 */
#include "document/LiveDocuments.h"

#include "document/ZephkoraDoc.h"

CLiveDocuments::~CLiveDocuments() {
    for (CZephkoraDoc* document : m_documents)
        document->ListGone();
}
