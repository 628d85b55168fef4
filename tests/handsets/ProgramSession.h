#pragma once
// A session as the program makes it: the twenty games and the receivers' drivers (the colour
// receiver's watched by the stepping clock), with the firmware update window a test gives it (none
// unless it gives one). The makers are made before the session and end after it, as the
// application keeps its own.

#include "games/GameList.h"
#include "session/FirmwareWindow.h"
#include "session/Interactive.h"
#include "support/WatchedReceivers.h"

class ProgramSessionParts {
protected:
    CSessionParts Parts() const { return {m_twentyGames, m_receiverDrivers, m_noFirmwareWindow}; }

    const CGameListMaker m_twentyGames;
    const WatchedReceiverMaker m_receiverDrivers;
    const CFirmwareWindow m_noFirmwareWindow;
};

class ProgramSession : private ProgramSessionParts, public CInteractive {
public:
    ProgramSession() : ProgramSession(m_noFirmwareWindow) {}
    // The window must outlive the session.
    explicit ProgramSession(const CFirmwareWindow& firmwareWindow)
        : CInteractive(CSessionParts{m_twentyGames, m_receiverDrivers, firmwareWindow}) {}
};
