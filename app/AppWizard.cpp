// New activities made through the creation wizard, from command 158, the welcome pane's tasks and
// the convert flow of the activity document.

#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/DocTemplate.h"

namespace {

// A new activity document with the wizard run on it (how: 0 the wizard's own choice, 100 + kind
// that kind); the document closes again when the wizard is cancelled.
void NewThroughWizard(CDocTemplate* activityTemplate, BYTE how) {
    if (!activityTemplate)
        return;
    auto* doc = dynamic_cast<CZephkoraDoc*>(activityTemplate->OpenDocumentFile(QString(), true, true));
    if (!doc)
        return;
    if (doc->CreateWithWizard(how))
        doc->UpdateStatus();
    else
        doc->OnCloseDocument();
}

} // namespace

void CZephkoraApp::OnNewWithWizard() {
    NewThroughWizard(activityTemplate, 0);
}

void CZephkoraApp::NewActivityOfKind(int kind) {
    if (kind < 0 || kind > 18)
        return;
    NewThroughWizard(activityTemplate, BYTE(100 + kind));
}

CZephkoraDoc* CZephkoraApp::ConvertActivity(CZephkoraDoc& source) {
    return CZephkoraDoc::ConvertActivity(source);
}
