// The session's games: the list of the twenty, the current one, starting a game on a wall, the
// game display modes and team play.

#include "games/Game.h"
#include "games/Interactive.h"

CGame* CInteractive::GetGameOfType(int type) const {
    for (CGame* game : m_gameList)
        if (game->GetType() == type)
            return game;
    return nullptr;
}

void CInteractive::SetCurrentGame(CGame* game) {
    SetCurrentGame(game, game ? game->GetType() : 0);
}

int CInteractive::GetGameMode() const {
    return m_currentGame ? m_currentGame->GetMode() : 0;
}
