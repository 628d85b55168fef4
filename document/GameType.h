#pragma once
// The handset games by their type number: what each game answers as its type, what result sets
// and settings store, and what the document compares when a game changes how it draws tiles. The
// document is the lowest floor that compares them, so they live here; the wall asks its host.

#include <cstdint>

namespace GameType {
enum Value : int32_t {
    // No game: a game that is none of the twenty, or a result set that no game filled.
    None = -1,
    PublicPoll = 0,
    PrivatePoll = 1,
    Text = 2,
    Number = 3,
    Answer = 4,
    Joypad = 5,
    JoypadAnswer = 6,
    // The grab game: pupils move tiles on the wall.
    JoypadGrab = 7,
    Jump = 8,
    Pinball = 9,
    SelfPaced = 10,
    PublicQuiz = 11,
    PrivateQuiz = 12,
    PublicOpinion = 13,
    // Its chips hang below their tiles.
    PrivateOpinion = 14,
    PublicMatch = 15,
    PrivateMatch = 16,
    PublicRank = 17,
    PrivateRank = 18,
    JoypadText = 19,
};
// The type reported while no game runs: the public poll's number, so an idle session reads as a
// public poll to whoever asks for the type without asking for the game.
constexpr Value Idle = PublicPoll;
} // namespace GameType

// Whether the game hangs the chips below their tiles instead of laying them on the tiles.
constexpr bool HangsChipsBelowTiles(int32_t gameType) {
    return gameType == GameType::PrivateOpinion;
}
