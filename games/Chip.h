#pragma once
// A pupil's chip: the marker of one handset on the wall during a game. The wall lays chips out on
// the tiles and free cells they stand on (what it needs of them is its own CWallChip); the session
// engine owns them and gives them their meaning.

#include "wall/WallChip.h"

class CChip : public CWallChip {};
