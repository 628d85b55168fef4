// The main window's web searches: the addresses of the side panes' search pages.

#include "ui/MainFrame.h"

#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "ui/BankPanes.h"
#include "ui/FrameApp.h"

namespace {
// The searches below read these values afresh each time and pass all four to their address
// functions.
struct Identity {
    QString base;
    QString install;
    int release = 0;
    QString language;
};

Identity AppIdentity() {
    const CFrameApp& app = CFrameApp::Instance();
    Identity id;
    id.base = app.GetWebServiceBase();
    id.install = app.GetInstallNumber();
    id.release = app.GetReleaseNumber();
    id.language = app.GetLanguageCode();
    return id;
}

// Returns true when the search must stop: with an empty base there is no address to build, so the
// pane gets the no-service text and the caller opens no page.
bool SayNoService(CBankPanes& panes, const Identity& id, CBankPanes::Pane pane) {
    if (!id.base.isEmpty())
        return false;
    panes.ShowText(pane, GetText(kTextNoWebService));
    return true;
}
} // namespace

// The identity is read once, so the address is built from the same base that SayNoService tested.
void CMainFrame::ShowTextBankSearch(const QString& query) {
    const Identity id = AppIdentity();
    if (!SayNoService(GetBankPanes(), id, CBankPanes::TextBank))
        GetBankPanes().ShowUrl(CBankPanes::TextBank,
                               TextBankSearchAddress(id.base, query, id.install, id.release, id.language));
}

void CMainFrame::ShowImageBankSearch(const QString& query) {
    const Identity id = AppIdentity();
    if (!SayNoService(GetBankPanes(), id, CBankPanes::ImageBank))
        GetBankPanes().ShowUrl(CBankPanes::ImageBank,
                               ImageBankSearchAddress(id.base, query, id.install, id.release, id.language));
}

void CMainFrame::ShowActivitySearch(const QString& query) {
    const Identity id = AppIdentity();
    // Leaving here means the account is not loaded when there is no service to search.
    if (SayNoService(GetBankPanes(), id, CBankPanes::ActivityBank))
        return;
    QString email;
    QString password;
    // Unlike the other two searches, this one also hands the account to its address function.
    LoadWebAccount(email, password);
    GetBankPanes().ShowUrl(
        CBankPanes::ActivityBank,
        ActivitySearchAddress(id.base, query, email, password, id.install, id.release, id.language));
}
