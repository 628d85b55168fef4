#pragma once
// How the pupils of a team game take part: the play variant the teacher picks from the five
// in-game commands, in their order. The document turns the command into it, so the values live
// here; the session, the games' key handlers and the ribbon compare it.

#include <cstdint>

enum class PlayMode : int32_t {
    // Every pupil answers for themselves; no turns.
    Everyone = 0,
    // One team mate at a time answers, and hands the turn on when done.
    TeamTurns = 1,
    // The turn passes to the next team mate every 10, 20 or 30 seconds.
    Relay10 = 2,
    Relay20 = 3,
    Relay30 = 4,
};
