#pragma once
// What the wall shows of the running game's answers: the game's display mode, which the teacher
// changes with the view commands and which a game may set at its start. The document compares it
// for those commands, so the values live here.

#include <cstdint>

namespace GameDisplay {
enum Value : int32_t {
    // The answers hidden.
    Hidden = 0,
    // The answer totals on the tiles.
    Totals = 1,
    // The pupils' chips on the tiles; the teacher may drag them.
    Chips = 2,
};
} // namespace GameDisplay
