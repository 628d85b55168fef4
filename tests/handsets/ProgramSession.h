#pragma once
// A session as the program makes it: the twenty games and the receivers' drivers, with the
// windows and the class list a test gives it (none unless it gives them). The makers are made
// before the session and end after it, as the application keeps its own. The tests whose stepping clock
// watches the colour driver make a watched one (support/WatchedReceivers.h).

#include "games/GameList.h"
#include "handsets/SessionReceivers.h"
#include "session/Interactive.h"
#include "session/ReceiverWindows.h"

class ProgramSessionParts {
protected:
    CSessionParts Parts(CClass* pupils = nullptr) const {
        return {m_twentyGames, m_receiverDrivers, m_noWindows, pupils};
    }

    const CGameListMaker m_twentyGames{};
    const CSessionReceiverMaker m_receiverDrivers{};
    const CReceiverWindows m_noWindows{};
};

class ProgramSession : private ProgramSessionParts, public CInteractive {
public:
    ProgramSession() : CInteractive(Parts()) {}
    // The class list and the windows must outlive the session.
    explicit ProgramSession(CClass& pupils) : CInteractive(Parts(&pupils)) {}
    explicit ProgramSession(CClass* pupils) : CInteractive(Parts(pupils)) {}
    explicit ProgramSession(const CReceiverWindows& windows, CClass* pupils = nullptr)
        : CInteractive(CSessionParts{m_twentyGames, m_receiverDrivers, windows, pupils}) {}
};
