#pragma once
// How the class register lays out its list: the pupils' chips as icons, the game-result table
// (ordered by the correct answers), or the pupils' names and data with a column per result set.

#include <cstdint>

enum class RegisterLayout : int8_t {
    // The view has not built its list yet.
    None = -1,
    ChipIcons = 0,
    GameResults = 1,
    NamesAndResults = 2,
};
