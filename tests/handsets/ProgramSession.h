#pragma once
// A session as the program makes it: the twenty games and the receivers' drivers, with the
// firmware update window a test gives it (none unless it gives one). The makers are made before
// the session and end after it, as the application keeps its own. The tests whose stepping clock
// watches the colour driver make theirs with the watched drivers (support/WatchedReceivers.h).

#include "games/GameList.h"
#include "handsets/SessionReceivers.h"
#include "session/FirmwareWindow.h"
#include "session/Interactive.h"

template <typename ReceiverMaker> class ProgramSessionPartsOf {
protected:
    CSessionParts Parts() const { return {m_twentyGames, m_receiverDrivers, m_noFirmwareWindow}; }

    const CGameListMaker m_twentyGames;
    const ReceiverMaker m_receiverDrivers;
    const CFirmwareWindow m_noFirmwareWindow;
};

template <typename ReceiverMaker>
class ProgramSessionOf : private ProgramSessionPartsOf<ReceiverMaker>, public CInteractive {
public:
    ProgramSessionOf() : ProgramSessionOf(this->m_noFirmwareWindow) {}
    // The window must outlive the session.
    explicit ProgramSessionOf(const CFirmwareWindow& firmwareWindow)
        : CInteractive(CSessionParts{this->m_twentyGames, this->m_receiverDrivers, firmwareWindow}) {}
};

using ProgramSessionParts = ProgramSessionPartsOf<CSessionReceiverMaker>;
using ProgramSession = ProgramSessionOf<CSessionReceiverMaker>;
