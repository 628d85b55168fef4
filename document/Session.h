#pragma once
// What the documents ask of the session engine: its mode, the mode before the
// last change, and the running game with its type. The session engine answers it; documents reach
// it through their link to the application's engine.

#include "document/GameType.h"
#include "document/SessionMode.h"

class CGame;

class CSession {
public:
    virtual ~CSession() = default;

    // Keeps the mode before the change, so a caller can restore it.
    virtual void SetMode(SessionMode mode) = 0;
    virtual SessionMode GetMode() const = 0;
    virtual SessionMode GetPreviousMode() const = 0;
    virtual bool IsMode(SessionMode mode) const = 0;
    // The mode the pages show: while the engine is busy with the receiver for a moment (a wait
    // for its answer, a reconnection), the mode it had before, so that a game's page keeps its
    // chips and margins whatever the receiver does meanwhile.
    virtual SessionMode GetShownMode() const { return GetMode(); }
    bool ShowsGame() const {
        const SessionMode shown = GetShownMode();
        return shown == SessionMode::Paused || shown == SessionMode::Running;
    }

    // The running game (not owned; null when none) and its type.
    virtual void SetCurrentGame(CGame* game, GameType type) = 0;
    virtual CGame* GetCurrentGame() const = 0;
    virtual GameType GetCurrentGameType() const = 0;
};
