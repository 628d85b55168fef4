#pragma once
// The twenty games the session offers, made here where their rules are. app/ installs this maker
// for the session at start-up, before the application's session is made; a test program does the
// same before its tests run.

#include "session/Game.h"

class CGameListMaker : public CGameMaker {
public:
    std::vector<std::unique_ptr<CGame>> MakeGames() const override;
};
