#pragma once
// The activity kinds the creation wizard makes. A wall holds the kind that made it, and the wizard's
// record holds the kind it builds; files store the number, read and written through the two
// conversions below only.

#include <array>
#include <cstddef>
#include <cstdint>

enum class WizardKind : int32_t {
    None = -1, // a plain wall, made without the wizard
    BlankGrid = 0,
    WordGrid = 1,
    RegionBoard = 2,
    WordSearch = 3,
    GroupSort = 4,
    Columns = 5,
    MatchPairs = 6,
    Quiz = 7,
    Crossword = 8,
    Track = 9,
    Passage = 10,
    HiddenLetters = 11,
    Sequence = 12,
    Sums = 13,
    RandomNumbers = 14,
    PictureGrid = 15,
    Table = 16,
    OpinionBoard = 17,
    StyledGrid = 18,
};
constexpr int kWizardKindCount = 19;

// The number a file stores for a kind. A damaged file's number outside the list is kept as it is,
// so that it is written back unchanged.
constexpr int32_t StoredValue(WizardKind kind) {
    return static_cast<int32_t>(kind);
}
constexpr WizardKind WizardKindFromStored(int32_t value) {
    return static_cast<WizardKind>(value);
}
// Whether the wizard can make the kind: one of the nineteen, not None nor a number no kind has.
constexpr bool IsWizardKind(WizardKind kind) {
    return StoredValue(kind) >= 0 && StoredValue(kind) < kWizardKindCount;
}
// A stored number that is neither a kind nor None: a newer version's kind, or a changed byte. It
// is kept and written back, but the wizard has nothing to build it with.
constexpr bool IsUnknownKind(WizardKind kind) {
    return kind != WizardKind::None && !IsWizardKind(kind);
}
// The kinds in the order of their numbers, as the wizard lists them.
constexpr WizardKind WizardKindAt(int index) {
    return WizardKindFromStored(int32_t(index));
}
constexpr std::array<WizardKind, kWizardKindCount> kWizardKinds = [] {
    std::array<WizardKind, kWizardKindCount> kinds{};
    for (int i = 0; i < kWizardKindCount; ++i)
        kinds[size_t(i)] = WizardKindAt(i);
    return kinds;
}();
// The place of a kind in tables indexed by kind; meaningful for IsWizardKind kinds only.
constexpr size_t KindIndex(WizardKind kind) {
    return size_t(StoredValue(kind));
}
