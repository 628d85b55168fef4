#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"

CZephkoraDoc* CZephkoraApp::DuplicateActivity(CZephkoraDoc& source) {
    // The document copies its pages, settings, pictures and sounds into the new one.
    return CZephkoraDoc::DuplicateActivity(source);
}
