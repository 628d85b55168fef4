/*
 * Callers without a session all share one plain host.
 */
#include "session/SessionHost.h"

#include "session/Interactive.h"
#include "session/TextResource.h"

CSessionHost& CSessionHost::Plain() {
    static CSessionHost plain;
    return plain;
}

CSessionHost& CSessionHost::Of(const CInteractive* session) {
    return session ? session->GetHost() : Plain();
}

// Defined here because destroying the entry needs the complete CTextResource.
void CSessionHost::AddTextBankEntry(std::unique_ptr<CTextResource>) {}
