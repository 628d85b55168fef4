// The crossword kind: the entries' words laid out on the cell grid so that they interlock, each
// added word crossing exactly one cell of the words before it. Every cell is a tile whose marked
// face holds its letter, so the teacher reveals letters by marking cells; the first letter of a
// word carries the word's number (role 201 across, 202 down) unless numbering is off. With clues,
// the clue list stands at the left: the across clues, a free row, the down clues.
//
// The layout is searched at random in a bounded number of attempts. While an attempt grows, cells
// may lie at negative columns and rows; the finished layout is moved into the grid with one free
// cell on every side. A layout that would not fit the wall's 40 x 40 cells (clue columns
// included) is never finished: a word that would stretch it that far is not placed.

#include "platform/Random.h"
#include "services/CaseTables.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr int kMax = CWall::kMaxGrid;
constexpr int kRoleAcross = 201;
constexpr int kRoleDown = 202;
constexpr int kAcross = 0;
constexpr int kDown = 1;
constexpr int kAttempts = 400;
constexpr int kTries = 200;
// From this attempt on, a second word is laid parallel to the first before the search.
constexpr int kSecondSeedAttempt = 201;
constexpr int kMaxWordLength = 30;
// A word may not reach this column (across) or row (down).
constexpr int kPlaceLimit = 38;
constexpr int kClueColumns = 6;
// One free cell on either side of the layout.
constexpr int kMargin = 2;
// The clue list takes a heading, a free row, a heading and a free row above and below besides one
// row a clue: more clues than this would not fit in 40 rows.
constexpr int kMaxCluedWords = kMax - 5;
constexpr int kAcrossHeadingText = 1653;
constexpr int kDownHeadingText = 1654;

const QString kLineEnd = QStringLiteral("\r\n");

struct Word {
    QString text;
    int number = 0; // 1, 2, ... in the order of the entries
};

// The letters of the cells an attempt has filled, mirroring its tiles for the fit tests of the
// search, and the extent they cover. Cells far outside any layout that could fit read as empty.
class LetterCells {
public:
    LetterCells() : m_letters(size_t(kSize * kSize), 0) {}

    void Clear() {
        std::fill(m_letters.begin(), m_letters.end(), char16_t(0));
        m_minColumn = m_minRow = std::numeric_limits<int>::max();
        m_maxColumn = m_maxRow = std::numeric_limits<int>::min();
    }
    char16_t At(int column, int row) const {
        const int x = column + kOrigin;
        const int y = row + kOrigin;
        if (x < 0 || x >= kSize || y < 0 || y >= kSize)
            return 0;
        return m_letters[size_t(y * kSize + x)];
    }
    // Whether the extent, grown by the cells from (column, row) to (lastColumn, lastRow), stays
    // within columns x rows cells.
    bool ExtentFits(int column, int row, int lastColumn, int lastRow, int columns, int rows) const {
        return std::max(m_maxColumn, lastColumn) - std::min(m_minColumn, column) < columns &&
               std::max(m_maxRow, lastRow) - std::min(m_minRow, row) < rows;
    }
    void SetWord(int column, int row, const QString& word, int direction) {
        for (int k = 0; k < word.size(); ++k) {
            const int c = direction == kAcross ? column + k : column;
            const int r = direction == kAcross ? row : row + k;
            const int x = c + kOrigin;
            const int y = r + kOrigin;
            if (x >= 0 && x < kSize && y >= 0 && y < kSize)
                m_letters[size_t(y * kSize + x)] = word[k].unicode();
            m_minColumn = std::min(m_minColumn, c);
            m_maxColumn = std::max(m_maxColumn, c);
            m_minRow = std::min(m_minRow, r);
            m_maxRow = std::max(m_maxRow, r);
        }
    }

private:
    // Seeds lie within columns and rows 5..42 and a layout spans at most 38 cells, so its cells and
    // their neighbours lie within -34..81.
    static constexpr int kOrigin = 64;
    static constexpr int kSize = 192;
    std::vector<char16_t> m_letters;
    int m_minColumn = std::numeric_limits<int>::max();
    int m_maxColumn = std::numeric_limits<int>::min();
    int m_minRow = std::numeric_limits<int>::max();
    int m_maxRow = std::numeric_limits<int>::min();
};

// Whether word may cross the cell (tx, ty) with its letter p there, running down or across: it
// stays within the extent limits, every cell is free or holds the same letter, the cells beside
// its letters (but the crossing) are free, and so are the cells just before and after it.
bool WordFits(const LetterCells& cells, const QString& word, int p, int tx, int ty, int direction,
              int columns, int rows) {
    const int n = int(word.size());
    if (direction == kDown) {
        if (n + ty >= kMax)
            return false;
        const int top = ty - p;
        if (cells.At(tx, top - 1) != 0 || cells.At(tx, top + n) != 0 ||
            !cells.ExtentFits(tx, top, tx, top + n - 1, columns, rows))
            return false;
        for (int k = 0; k < n; ++k) {
            const char16_t c = cells.At(tx, top + k);
            if (c != 0 && c != word[k].unicode())
                return false;
            if (k != p && (cells.At(tx - 1, top + k) != 0 || cells.At(tx + 1, top + k) != 0))
                return false;
        }
        return true;
    }
    if (n + tx >= kMax)
        return false;
    const int left = tx - p;
    if (cells.At(left - 1, ty) != 0 || cells.At(left + n, ty) != 0 ||
        !cells.ExtentFits(left, ty, left + n - 1, ty, columns, rows))
        return false;
    for (int k = 0; k < n; ++k) {
        const char16_t c = cells.At(left + k, ty);
        if (c != 0 && c != word[k].unicode())
            return false;
        if (k != p && (cells.At(left + k, ty - 1) != 0 || cells.At(left + k, ty + 1) != 0))
            return false;
    }
    return true;
}

// Moves every tile so that the smallest column and row become 1 and sizes the grid with one free
// cell on every side. False, with nothing changed, when that grid would exceed the wall's limit
// (extra columns are added for the clue list).
bool NormaliseLayout(CWall& wall, int extraColumns) {
    if (wall.Tiles().isEmpty())
        return false;
    int minColumn = std::numeric_limits<int>::max();
    int minRow = std::numeric_limits<int>::max();
    int maxColumn = std::numeric_limits<int>::min();
    int maxRow = std::numeric_limits<int>::min();
    for (const tile* t : wall.Tiles()) {
        minColumn = std::min(minColumn, int(t->m_column));
        minRow = std::min(minRow, int(t->m_row));
        maxColumn = std::max(maxColumn, int(t->m_column));
        maxRow = std::max(maxRow, int(t->m_row));
    }
    const int columns = maxColumn - minColumn + 1 + kMargin;
    const int rows = maxRow - minRow + 1 + kMargin;
    if (columns + extraColumns > kMax || rows > kMax)
        return false;
    for (tile* t : wall.Tiles()) {
        t->m_column += 1 - minColumn;
        t->m_row += 1 - minRow;
    }
    wall.m_columns = columns;
    wall.m_rows = rows;
    return true;
}

tile* AddClueHeading(CWall& wall, int row, int text) {
    tile* t = wall.AddTile(1, row, kClueColumns, 1);
    t->m_shape = 0;
    t->m_faceText = GetText(text);
    t->m_faceAlign = 2;
    // A heading takes no part in revealing.
    t->m_locked = 1;
    t->m_group = 2;
    t->m_faceBold = 1;
    t->m_faceTextColour.SetRGB(96, 96, 96);
    return t;
}

// The clues of the words running in one direction, in number order, from row on; returns the row
// after the last.
int AddClues(CWall& wall, int row, const QStringList& clues, const std::vector<int>& directions,
             int direction) {
    for (int i = 1; i <= int(clues.size()); ++i) {
        if (directions[size_t(i)] != direction)
            continue;
        tile* t = wall.AddTile(1, row++, kClueColumns, 1);
        t->m_shape = 0;
        t->m_faceAlign = 2;
        const QString number = QString::number(i) + QStringLiteral(") ");
        t->m_faceText = number + clues[i - 1];
        // Marking a clue shows only its number.
        t->m_markedText = number;
        t->m_group = 1;
    }
    return row;
}

// The lowest row a tile covers.
int LowestTileRow(const CWall& wall) {
    int lowest = 0;
    for (const tile* t : wall.Tiles())
        lowest = std::max(lowest, int(t->m_row + t->m_rowSpan - 1));
    return lowest;
}

// Brings the grid nearer to the 4 : 3 of the screen: more rows (the tiles move down by half of
// them) or more columns, and no more than 39 columns. Rows are never cut below the last tile and
// the free row under it.
void ApplyProportions(CWall& wall) {
    int columns = wall.m_columns;
    int rows = wall.m_rows;
    if (rows < columns * 3 / 4) {
        const int down = (columns * 3 / 4 - rows) / 2;
        for (tile* t : wall.Tiles())
            t->m_row += down;
        rows = columns * 3 / 4;
    }
    if (columns < rows * 4 / 3)
        columns = rows * 4 / 3;
    if (columns >= kMax) {
        rows = std::max(rows * (kMax - 1) / columns, LowestTileRow(wall) + 2);
        columns = kMax - 1;
    }
    wall.m_columns = columns;
    wall.m_rows = rows;
}

void CentreTiles(CWall& wall) {
    int smallest = kMax;
    int largest = 0;
    for (const tile* t : wall.Tiles()) {
        smallest = std::min(smallest, int(t->m_column));
        largest = std::max(largest, int(t->m_column));
    }
    const int shift = (wall.m_columns - largest - smallest) / 2;
    for (tile* t : wall.Tiles())
        t->m_column += shift;
}

} // namespace

bool PlaceCrosswordWord(CWall& wall, int number, int column, int row, const QString& word, int direction,
                        int numbering) {
    const int n = int(word.size());
    if ((direction == kAcross ? column : row) + n > kPlaceLimit)
        return false;
    for (int k = 0; k < n; ++k) {
        const int c = direction == kAcross ? column + k : column;
        const int r = direction == kAcross ? row : row + k;
        tile* t = wall.GetTileAt(c, r);
        if (!t)
            t = wall.AddTile(c, r, 1, 1);
        t->m_markedBold = 1;
        t->m_markedEdge = 0;
        t->m_markedText = word.mid(k, 1);
        t->m_coverText = word;
        if (k == 0 && numbering) {
            t->m_code = direction == kAcross ? kRoleAcross : kRoleDown;
            t->m_faceText = QString::number(number);
        }
    }
    return true;
}

bool GenerateCrossword(CWall& wall, CWizardSettings& settings) {
    wall.DetachAllTiles();
    wall.m_scheme.m_shape = 3;
    wall.m_scheme.m_border = 0;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_scheme.m_faceFill = RGB(255, 255, 255);
    wall.m_scheme.m_faceOutline = RGB(0, 0, 0);
    wall.m_scheme.m_faceTextColour = RGB(0, 0, 0);
    wall.m_scheme.m_markedTextColour = RGB(255, 255, 255);
    wall.m_scheme.m_option3 = 1;
    wall.m_gradient = 7;

    settings.CollectEntries(-1);
    bool clues = false;
    for (const wiztile& entry : settings.workEntries)
        clues = clues || !entry.text2.isEmpty();
    settings.crosswordClues = clues ? 2 : 0;

    settings.entryText.clear();
    settings.entryText2.clear();
    for (const wiztile& entry : settings.workEntries) {
        settings.entryText += entry.text + kLineEnd;
        if (clues)
            settings.entryText2 += entry.text2 + kLineEnd;
    }

    std::vector<Word> words;
    QStringList clueTexts;
    for (const wiztile& entry : settings.workEntries) {
        QString word;
        for (const QChar c : entry.text)
            if (c.isLetter() || c.isDigit())
                word += ToUpperChar(c);
        if (word.size() < 2)
            continue;
        words.push_back({word, int(words.size()) + 1});
        if (clues)
            clueTexts.append(entry.text2);
    }
    const int n = int(words.size());
    if (n < 2 || (clues && int(clueTexts.size()) != n) || (clues && n > kMaxCluedWords))
        return false;

    wall.m_columns = 1;
    wall.m_rows = 1;
    int longest = 1;
    for (const Word& w : words)
        longest = std::max(longest, int(w.text.size()));
    if (longest > kMaxWordLength)
        return false;

    std::vector<Word> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Word& a, const Word& b) { return a.text.size() > b.text.size(); });

    const int numbering = settings.crosswordNumbers ? 1 : 0;
    // The extent a layout may reach and still fit with its margin and the clue columns.
    const int spanColumns = kMax - kMargin - (clues ? kClueColumns : 0);
    const int spanRows = kMax - kMargin;
    std::vector<int> directions(size_t(n) + 1, kAcross);
    LetterCells cells;
    std::vector<Word> remaining;
    std::vector<tile*> candidates;
    bool finished = false;
    bool noCandidate = false;

    for (int attempt = 0; attempt < kAttempts && !finished && !noCandidate; ++attempt) {
        wall.DeleteAllTiles();
        cells.Clear();
        remaining = sorted;
        candidates.clear();
        int placedLetters = 0;
        int placedWords = 0;
        qsizetype seen = 0;
        const auto place = [&](const Word& w, int column, int row, int direction) {
            if (!PlaceCrosswordWord(wall, w.number, column, row, w.text, direction, numbering))
                return false;
            cells.SetWord(column, row, w.text, direction);
            directions[size_t(w.number)] = direction;
            placedLetters += int(w.text.size());
            ++placedWords;
            return true;
        };

        const int coin = RandomIndex(2);
        const int r = RandomIndex(longest) + 5;
        if (!(coin ? place(remaining[0], 5, r, kAcross) : place(remaining[0], r, 5, kDown)))
            continue;
        remaining.erase(remaining.begin());

        if (attempt >= kSecondSeedAttempt && !remaining.empty()) {
            const int i = RandomIndex(int(remaining.size()));
            const int o = RandomIndex(longest / 2 + 1) + 5;
            const Word w = remaining[size_t(i)];
            const int column = coin ? o : r + 8;
            const int row = coin ? r + 8 : o;
            const int last = int(w.text.size()) - 1;
            const int before = wall.GetTileCount();
            const bool fits = cells.ExtentFits(column, row, coin ? column + last : column,
                                               coin ? row : row + last, spanColumns, spanRows);
            if (!fits || !place(w, column, row, coin ? kAcross : kDown) ||
                wall.GetTileCount() != before + last + 1)
                continue;
            remaining.erase(remaining.begin() + i);
        }

        for (int attemptTry = 0; attemptTry < kTries; ++attemptTry) {
            // New letters become crossing candidates; with numbering, first letters never do.
            for (; seen < wall.Tiles().size(); ++seen)
                if (wall.Tiles()[seen]->m_code == 0)
                    candidates.push_back(wall.Tiles()[seen]);
            if (candidates.empty()) {
                noCandidate = true;
                break;
            }
            const int c = RandomIndex(int(candidates.size()));
            const tile* candidate = candidates[size_t(c)];
            const int tx = candidate->m_column;
            const int ty = candidate->m_row;
            const QChar letter = candidate->m_markedText.isEmpty() ? QChar() : candidate->m_markedText[0];

            bool placed = false;
            for (size_t wi = 0; wi < remaining.size() && !placed; ++wi) {
                const Word w = remaining[wi];
                for (int p = 0; p < int(w.text.size()) && !placed; ++p) {
                    if (w.text[p] != letter)
                        continue;
                    const int direction = RandomIndex(2) == 0 ? kDown : kAcross;
                    const int column = direction == kDown ? tx : tx - p;
                    const int row = direction == kDown ? ty - p : ty;
                    if (WordFits(cells, w.text, p, tx, ty, direction, spanColumns, spanRows) &&
                        place(w, column, row, direction)) {
                        remaining.erase(remaining.begin() + std::ptrdiff_t(wi));
                        candidates.erase(candidates.begin() + c);
                        placed = true;
                    }
                    // Exactly one shared cell per added word: every word connected, none lying
                    // over another.
                    if (remaining.empty() && placedLetters == wall.GetTileCount() + placedWords - 1)
                        finished = true;
                }
            }
            // With every word placed nothing more can change: the layout is finished or it shares
            // a cell too many.
            if (finished || remaining.empty())
                break;
        }
    }

    if (!finished) {
        // The wall shows the last attempt, moved into the grid; one that would not fit is dropped.
        if (!NormaliseLayout(wall, 0))
            wall.DeleteAllTiles();
        return false;
    }

    if (!NormaliseLayout(wall, clues ? kClueColumns : 0)) {
        // Not reached: no word is placed that would stretch the layout beyond the limit.
        wall.DeleteAllTiles();
        wall.m_columns = wall.m_rows = 1;
        return false;
    }
    if (clues) {
        wall.m_scheme.m_markedTextColour = RGB(0, 0, 0);
        for (tile* t : wall.Tiles())
            t->m_column += kClueColumns;
        wall.m_columns += kClueColumns;
        AddClueHeading(wall, 1, kAcrossHeadingText);
        int row = AddClues(wall, 2, clueTexts, directions, kAcross);
        ++row;
        AddClueHeading(wall, row++, kDownHeadingText);
        AddClues(wall, row, clueTexts, directions, kDown);
        wall.m_rows = std::max(int(wall.m_rows), n + 5);
    }
    ApplyProportions(wall);
    if (!clues)
        CentreTiles(wall);
    return true;
}
