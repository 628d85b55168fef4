#pragma once
// A session as the program makes it: the twenty games and the receivers' drivers, with the
// firmware update window a test gives it (none unless it gives one). The makers are made before
// the session and end after it, as the application keeps its own. The tests whose stepping clock
// watches the colour driver make a watched one (support/WatchedReceivers.h).

#include "games/GameList.h"
#include "handsets/SessionReceivers.h"
#include "session/FirmwareWindow.h"
#include "session/Interactive.h"

class ProgramSessionParts {
protected:
    CSessionParts Parts() const { return {m_twentyGames, m_receiverDrivers, m_noFirmwareWindow}; }

    const CGameListMaker m_twentyGames{};
    const CSessionReceiverMaker m_receiverDrivers{};
    const CFirmwareWindow m_noFirmwareWindow{};
};

class ProgramSession : private ProgramSessionParts, public CInteractive {
public:
    ProgramSession() : CInteractive(Parts()) {}
    // The window must outlive the session.
    explicit ProgramSession(const CFirmwareWindow& firmwareWindow)
        : CInteractive(CSessionParts{m_twentyGames, m_receiverDrivers, firmwareWindow}) {}
};
