// Two text kinds: the passage, a text set as flowing word tiles, and the styled grid, the word
// grid with a puzzle transform on every tile.
//
// The passage is laid out by one walk over the text, run first on trial grids to find the
// smallest that holds the whole text and then once more to place the tiles. A word ends at a
// space, a control character or a punctuation mark below '0' (not at an apostrophe, so "don't"
// stays whole); a mark that ends a longer word gets a tile of its own, marks from '0' up (":",
// "?") stay on their word's tile.

#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallTransforms.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {

constexpr int kFirstTrialRows = 5;
constexpr int kLastTrialRows = 20;
// The grid when no trial grid holds the text: what does not fit is left out.
constexpr int kOverflowRows = 21;
constexpr int kOverflowColumns = CWall::kMaxGrid;

constexpr ushort kCarriageReturn = 13;
constexpr ushort kApostrophe = 39;

bool EndsWord(ushort c) {
    return c < 48 && c != kApostrophe;
}

bool IsPunctuation(ushort c) {
    return c >= 33 && c <= 47 && c != kApostrophe;
}

// Walks the text over a grid of the given columns, from line 1, cell 1; a line that reaches
// lastLine, or a cell that reaches lastColumn, is not used. With a wall the word tiles are
// placed. True when the whole text was laid out.
bool WalkPassage(const QString& text, int columns, int lastLine, int lastColumn, CWall* wall) {
    int x = 1;
    int line = 1;
    QString word;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        const ushort c = text[i].unicode();
        if (c > 32)
            word += text[i];
        const bool ends = EndsWord(c) || i == length - 1;
        bool again = false;
        if (ends && !word.isEmpty()) {
            const int w = int(std::min<qsizetype>(columns - 2, word.size() / 2));
            if (x + w + 1 >= lastColumn) {
                x = 1;
                if (++line == lastLine)
                    return false; // the word is left over
            }
            // The mark is read again after the word, to stand on a tile of its own.
            if (IsPunctuation(c) && word.size() > 1) {
                again = true;
                word.chop(1);
            }
            if (wall)
                wall->AddTile(x, line, w + 1, 1)->m_faceText = word;
            word.clear();
            x += w + 1;
            if (x == lastColumn || c == kCarriageReturn) {
                x = 1;
                if (++line == lastLine)
                    return !again && i == length - 1;
            }
        } else if (c == kCarriageReturn) {
            x = 1;
            if (++line == lastLine)
                return i == length - 1;
        }
        if (!again)
            ++i;
    }
    return word.isEmpty();
}

} // namespace

bool GeneratePassage(CWall& wall, CWizardSettings& settings) {
    wall.m_scheme.m_border = 2;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_scheme.m_shape = 1;
    wall.m_gradient = 3;
    const QString& text = settings.entryText;

    int rows = kOverflowRows;
    int columns = kOverflowColumns;
    for (int r = kFirstTrialRows; r <= kLastTrialRows; ++r) {
        if (WalkPassage(text, 2 * r, r - 2, 2 * r - 1, nullptr)) {
            rows = r;
            columns = 2 * r;
            break;
        }
    }
    wall.m_rows = rows;
    wall.m_columns = columns;
    wall.DetachAllTiles();
    WalkPassage(text, columns, rows - 1, columns - 1, &wall);
    return true;
}

bool GenerateStyledWordGrid(CWall& wall, CWizardSettings& settings) {
    if (!GenerateWordGrid(wall, settings, -1))
        return false;
    void (*transform)(tile&) = nullptr;
    switch (settings.gridStyle) {
    case 0:
        transform = &CTileText::ShuffleLetters;
        break;
    case 1:
        transform = &CTileText::MakeInitials;
        break;
    case 2:
        transform = &CTileText::MaskText;
        break;
    case 3:
        transform = &CTileText::RemoveVowels;
        break;
    default:
        return true; // another style leaves the texts as they are
    }
    for (tile* t : wall.Tiles())
        transform(*t);
    return true;
}
