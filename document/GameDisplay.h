#pragma once
// What the wall shows of the running game's answers: the game's display mode, which the teacher
// changes with the view commands and which a game may set at its start. The document compares it
// for those commands, so the values live here.

#include <array>
#include <cstdint>

enum class GameDisplay : int32_t {
    // The answers hidden.
    Hidden = 0,
    // The answer totals on the tiles.
    Totals = 1,
    // The pupils' chips on the tiles; the teacher may drag them.
    Chips = 2,
};

// The three in the order of the view commands, which is also the order a game's display cycles in.
constexpr std::array<GameDisplay, 3> kGameDisplays = {GameDisplay::Hidden, GameDisplay::Totals,
                                                      GameDisplay::Chips};

// The display after this one when a game cycles through them: hidden, totals, chips, hidden again.
constexpr GameDisplay NextGameDisplay(GameDisplay display) {
    switch (display) {
    case GameDisplay::Hidden:
        return GameDisplay::Totals;
    case GameDisplay::Totals:
        return GameDisplay::Chips;
    default:
        return GameDisplay::Hidden;
    }
}
