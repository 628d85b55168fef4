/*
 * Supplies the plain game's defaults, mostly empty operations, and the link to the session and its
 * receiver.
 */
#include "games/Game.h"

#include "games/Interactive.h"

void CGame::PrepareWall(CWall* wall) {}

void CGame::CycleDisplayMode() {
    m_mode = m_mode >= 2 ? 0 : m_mode + 1;
}

QString CGame::GetDescription() const {
    return QString();
}

void CGame::ResetAllPupils(CInteractive* session) {}

void CGame::ShowStatus(CInteractive* session, CWall* wall) {}

// The receiver is fetched at this moment; a null session clears both pointers.
void CGame::Attach(CInteractive* session) {
    m_session = session;
    m_receiver = session ? session->GetCurrentReceiver() : nullptr;
}

void CGame::DoStart(CInteractive* session, CWall* wall) {}

void CGame::ShowMedalStatus(CInteractive* session, CWall* wall) {}
