#pragma once
// A session that offers the twenty games, as the program's does, with plain receivers that never
// start, and the class list a test gives it: what a test of the games' own floor plays on. The maker is made
// before the session and ends after it, as the application keeps its own.

#include "games/GameList.h"
#include "session/Interactive.h"
#include "session/ReceiverMaker.h"
#include "session/ReceiverWindows.h"

class GameSessionParts {
protected:
    const CGameListMaker m_twentyGames{};
    const CReceiverMaker m_plainReceivers{};
    const CReceiverWindows m_noWindows{};
};

class GameSession : private GameSessionParts, public CInteractive {
public:
    GameSession() : CInteractive(CSessionParts{m_twentyGames, m_plainReceivers, m_noWindows}) {}
    // Working with the class list given, which outlives the session.
    explicit GameSession(CClass& pupils)
        : CInteractive(CSessionParts{m_twentyGames, m_plainReceivers, m_noWindows, &pupils}) {}
};
