// The wizard's entry point into the wall and the generators that lay entries out on a plain grid.
// Every generated grid stays within the wall's 40 x 40 cells, whatever the record holds (a record
// read from a file may hold anything).

#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMax = CWall::kMaxGrid;

// A requested row or column count: 0 asks for the automatic size; negatives count as 0 and
// counts above the wall's limit as the limit.
int RequestedCount(int32_t value) {
    return std::clamp(int(value), 0, kMax);
}

// The smallest count from 0 upward, below the limit, that with the other side holds n cells;
// the limit when none does.
int CountToHold(int n, int other) {
    for (int count = 0; count < kMax; ++count)
        if (count * other >= n)
            return count;
    return kMax;
}

// Rows and columns for n entries whose longest face text has length units: every exact factor
// pair within the limits is scored by how large its tiles could show the text, and the first
// best pair wins. A count without such a pair (a prime above the limit) is raised until one
// exists; counts beyond the whole grid are sized as the whole grid.
void AutomaticSize(int n, int length, int& rows, int& columns) {
    rows = 1;
    columns = 1;
    if (n <= 1)
        return;
    double units = length;
    if (length > 6)
        units = 6 + std::floor(std::sqrt(double(length - 6)));
    int count = std::min(n, kMax * kMax);
    for (;;) {
        float best = 0;
        bool found = false;
        for (int r = 1; r <= std::min(count, kMax); ++r) {
            if (count % r != 0)
                continue;
            const int c = count / r;
            if (c > kMax)
                continue;
            // Texts of no length never limit the width.
            const float across =
                units > 0 ? float(1024.0 / c / units) : std::numeric_limits<float>::infinity();
            const float down = float(768.0 / r / 2);
            const float score = std::min(across, down);
            found = true;
            if (score > best) {
                best = score;
                rows = r;
                columns = c;
            }
        }
        if (found)
            return;
        ++count; // ends at the latest at 40 x 40
    }
}

} // namespace

bool GenerateFromWizard(CWall& wall, CWizardSettings& settings) {
    wall.m_type = settings.kind;
    if (settings.scheme)
        wall.ApplyScheme(settings.scheme);
    switch (settings.kind) {
    case WizardKind::BlankGrid:
        return GenerateBlankGrid(wall, settings);
    case WizardKind::WordGrid:
        return GenerateWordGrid(wall, settings, -1);
    case WizardKind::Quiz:
        return GenerateQuizPages(wall, settings);
    case WizardKind::Sequence:
        return GenerateSequence(wall, settings);
    case WizardKind::Sums:
        return GenerateSums(wall, settings);
    case WizardKind::RandomNumbers:
        return GenerateRandomNumbers(wall, settings);
    case WizardKind::Table:
        return GenerateTable(wall, settings);
    case WizardKind::MatchPairs:
        return GenerateMatchPairs(wall, settings);
    case WizardKind::OpinionBoard:
        return GenerateOpinionBoard(wall, settings);
    case WizardKind::RegionBoard:
        return GenerateRegionBoard(wall, settings, true);
    case WizardKind::GroupSort:
        return GenerateGroupSort(wall, settings);
    case WizardKind::Columns:
        return GenerateColumns(wall, settings);
    case WizardKind::WordSearch:
        return GenerateWordSearch(wall, settings);
    case WizardKind::HiddenLetters:
        return GenerateHiddenLetters(wall, settings);
    case WizardKind::PictureGrid:
        return GenerateGridPicture(wall, settings);
    case WizardKind::Track:
        return GenerateTrack(wall, settings);
    case WizardKind::Passage:
        return GeneratePassage(wall, settings);
    case WizardKind::StyledGrid:
        return GenerateStyledWordGrid(wall, settings);
    case WizardKind::Crossword:
        return GenerateCrossword(wall, settings);
    default:
        // A kind outside 0..18, or one whose generator this program does not have yet.
        return false;
    }
}

bool GenerateBlankGrid(CWall& wall, CWizardSettings& settings) {
    return wall.SetBlankGrid(settings.columns, settings.rows);
}

bool GenerateWordGrid(CWall& wall, CWizardSettings& settings, int groupLimit) {
    settings.CollectEntries(groupLimit);
    const int n = int(settings.workEntries.size());
    int rows = RequestedCount(settings.rows);
    int columns = RequestedCount(settings.columns);
    wall.DetachAllTiles();
    if (rows != 0 || columns != 0) {
        if (rows == 0)
            rows = CountToHold(n, columns);
        if (columns == 0)
            columns = CountToHold(n, rows);
        // No entries with one count given: the other would be 0, which is no grid.
        rows = std::max(rows, 1);
        columns = std::max(columns, 1);
    } else {
        int length = 0;
        for (const wiztile& entry : settings.workEntries)
            length = std::max(length, int(entry.text.size()));
        AutomaticSize(n, length, rows, columns);
    }
    wall.m_rows = rows;
    wall.m_columns = columns;
    PlaceEntries(wall, settings);
    return true;
}

void PlaceEntries(CWall& wall, CWizardSettings& settings) {
    const int columns = wall.GridColumns();
    const int rows = wall.GridRows();
    const qsizetype n = settings.workEntries.size();
    qsizetype next = 0;
    const int outer = settings.rowMajor ? rows : columns;
    const int inner = settings.rowMajor ? columns : rows;
    for (int i = 0; i < outer && next < n; ++i) {
        for (int j = 0; j < inner && next < n; ++j) {
            const int column = settings.rowMajor ? j : i;
            const int row = settings.rowMajor ? i : j;
            settings.workEntries[next++].ApplyToTile(*wall.AddTile(column, row, 1, 1));
        }
    }
}
