// New activities made through the creation wizard, from command 158, the welcome pane's tasks and
// the convert flow of the activity document.

#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/DocTemplate.h"

namespace {

// A new activity document with the wizard run on it, on the given kind or (None) the teacher's
// choice; the document closes again when the wizard is cancelled.
void NewThroughWizard(CDocTemplate* activityTemplate, WizardKind kind) {
    if (!activityTemplate)
        return;
    auto* doc = dynamic_cast<CZephkoraDoc*>(activityTemplate->OpenDocumentFile(QString(), true, true));
    if (!doc)
        return;
    if (doc->CreateWithWizard(WizardOpenMode::New, kind))
        doc->UpdateStatus();
    else
        doc->OnCloseDocument();
}

} // namespace

void CZephkoraApp::OnNewWithWizard() {
    NewThroughWizard(GetActivityTemplate(), WizardKind::None);
}

void CZephkoraApp::NewActivityOfKind(WizardKind kind) {
    if (!IsWizardKind(kind))
        return;
    NewThroughWizard(GetActivityTemplate(), kind);
}

CZephkoraDoc* CZephkoraApp::ConvertActivity(CZephkoraDoc& source) {
    return CZephkoraDoc::ConvertActivity(source);
}
