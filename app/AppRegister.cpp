// The class register: its template and how the application brings it up and opens class records
// in it. There is one class list, so there is at most one register window.

#include "app/ZephkoraApp.h"

#include "platform/framework/DocTemplate.h"
#include "results/Class.h"
#include "ui/ChildFrame.h"
#include "ui/MainFrame.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"

std::unique_ptr<CDocTemplate> CZephkoraApp::MakeRegisterTemplate(const CDocHosts& hosts) {
    return CMultiDocTemplate::Make<CRegistrationDoc, CChildFrame, CRegistrationView>(
        9999, QStringLiteral("\n\n\n\n.zcr"), hosts);
}

CRegistrationDoc* CZephkoraApp::FindOpenClassRegister() const {
    if (!GetRegisterTemplate())
        return nullptr;
    for (CDocument* document : GetRegisterTemplate()->GetDocuments())
        if (auto* registration = dynamic_cast<CRegistrationDoc*>(document))
            return registration;
    return nullptr;
}

bool CZephkoraApp::IsClassRegisterActive() const {
    CRegistrationDoc* registration = FindOpenClassRegister();
    return registration && GetActiveDocument() == registration;
}

CRegistrationDoc* CZephkoraApp::ShowClassRegister(std::optional<RegisterLayout> layout) {
    CRegistrationDoc* registration = FindOpenClassRegister();
    if (registration) {
        // The main window takes the document that comes in front into the handsets' exchange (a
        // new handset session); a register already in front is taken in here, so that each
        // bring-up starts one session, not two.
        const auto* frame = dynamic_cast<const CMainFrame*>(AfxGetMainWnd());
        const bool alreadyInFront = frame && frame->GetDocumentInFront() == registration;
        registration->ActivateView();
        if (CRegistrationView* view = registration->GetRegistrationView())
            view->RefreshRows(-1);
        if (alreadyInFront || !frame)
            m_session.IsReadyFor(registration);
    } else {
        if (!GetRegisterTemplate())
            return nullptr;
        registration =
            dynamic_cast<CRegistrationDoc*>(GetRegisterTemplate()->OpenDocumentFile(QString(), false, true));
        if (!registration)
            return nullptr;
    }
    if (layout)
        registration->RebuildViewAs(*layout);
    return registration;
}

void CZephkoraApp::OpenClassRecord(const QString& path) {
    // The file replaces the class: its unsaved changes are settled first, a name still being typed
    // in the register among them.
    if (CRegistrationDoc* registration = FindOpenClassRegister())
        registration->EndCellEdit();
    if (!m_classList.SaveModified(true))
        return;
    if (CRegistrationDoc* registration = ShowClassRegister(std::nullopt))
        registration->OnOpenDocument(path);
}
