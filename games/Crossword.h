#pragma once
// The crossword the colour handsets play in the answer game: the clues of the page, what each
// pupil has written into each clue's letter boxes, and how many pupils solved each clue. There is
// one, kept with the colour receiver; it is built afresh whenever the game sends every handset
// its stored blocks.
//
// Row 0 of the entries belongs to the whole class (the letters every pupil starts from, and the
// answers enough pupils solved); row h belongs to the pupil on handset h.

#include <QChar>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CChip;
class tile;

struct CCrossword {
    static constexpr int kMaxClues = 40;
    static constexpr int kMaxCells = 20;
    static constexpr int kRows = 251;
    static constexpr QChar kBlank = u' ';

    struct Clue {
        // The word as the page stores it (the start tile's cover text).
        QString answer;
        // The boxes as the stored blocks show them: a marked cell's letter, else a blank.
        QString reference;
        std::vector<tile*> cells;
        int solved = 0;
        bool down = false;
        // The stored blocks of the clue's text and of its letter boxes and label.
        int textFirst = 0;
        int textCount = 0;
        int boxFirst = 0;
        int boxCount = 0;
    };

    int clueCount = 0;
    std::array<Clue, kMaxClues> clues;
    using Row = std::array<QString, kMaxClues>;
    // Per row and clue the stored entry (empty until first used); per row the entry being edited.
    // Each entry is constructed once, as an empty text: a value-initialised table would be zeroed
    // first and then constructed.
    std::unique_ptr<Row[]> entries = std::make_unique_for_overwrite<Row[]>(kRows);
    std::array<QString, kRows> current;

    void Clear() {
        clueCount = 0;
        clues = {};
        for (int row = 0; row < kRows; ++row)
            entries[size_t(row)] = {};
        current = {};
    }
    static bool IsRow(int row) { return row >= 0 && row < kRows; }
    bool IsClue(int clue) const { return clue >= 0 && clue < clueCount; }
    // The first blank box of an entry, -1 when every box is filled.
    static int FirstBlank(const QString& entry) { return int(entry.indexOf(kBlank)); }
};

// What the answer game keeps in a pupil's chip for the crossword: whether his handset shows the
// game (the chip's screen-shown flag), the value it had when his screen was last sent, his clue,
// his cursor in the entry (-3 after a right answer, -2 after a wrong one) and a spare.
namespace CrosswordChip {
enum Slot { LastShown = 0, Clue = 1, Cursor = 2, Spare = 3 };
constexpr int kAfterRight = -3;
constexpr int kAfterWrong = -2;
} // namespace CrosswordChip
