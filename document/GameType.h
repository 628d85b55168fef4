#pragma once
// The handset games by their type: what each game answers as its type, what result sets store,
// and what the document compares when a game changes how it draws tiles. The document is the
// lowest floor that compares them, so they live here; the wall asks its host.

#include <array>
#include <cstddef>
#include <cstdint>

enum class GameType : int32_t {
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
constexpr int kGameTypeCount = 20;

// The type reported while no game runs: the public poll's, so an idle session reads as a public
// poll to whoever asks for the type without asking for the game.
constexpr GameType kIdleGameType = GameType::PublicPoll;

// The number a result set stores for a game, which is also the game's place in the handsets'
// title texts and in its picture's file name. A damaged file's number outside the list is kept
// as it is, so that it is written back unchanged.
constexpr int32_t StoredValue(GameType type) {
    return static_cast<int32_t>(type);
}
constexpr GameType GameTypeFromStored(int32_t value) {
    return static_cast<GameType>(value);
}
// Whether the type is one of the twenty games, not None nor a number no game has.
constexpr bool IsGameType(GameType type) {
    return StoredValue(type) >= 0 && StoredValue(type) < kGameTypeCount;
}

// The place of a game in the list of twenty and in tables indexed by game; meaningful for
// IsGameType types only.
constexpr int GameTypeIndex(GameType type) {
    return StoredValue(type);
}
constexpr GameType GameTypeAt(int index) {
    return GameTypeFromStored(int32_t(index));
}
// The twenty games in the order of their numbers.
constexpr std::array<GameType, kGameTypeCount> kGameTypes = [] {
    std::array<GameType, kGameTypeCount> types{};
    for (int i = 0; i < kGameTypeCount; ++i)
        types[size_t(i)] = GameTypeAt(i);
    return types;
}();

// Whether the game hangs the chips below their tiles instead of laying them on the tiles.
constexpr bool HangsChipsBelowTiles(GameType gameType) {
    return gameType == GameType::PrivateOpinion;
}
