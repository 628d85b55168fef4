// Choosing the block pattern for a new tile at a clicked cell.

#include "wall/GridStyle.h"
#include "wall/Wall.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Rates pattern s for the clicked column a and row b, judged by its distance from tile t. Zero
// means that the block does not fit there.
int CWall::ScoreGridStyle(int a, int b, const gridstyle& s, const tile* t) const {
    if (s.m_columnSpan < 1 || s.m_rowSpan < 1 || !t)
        return 0; // no block of that size can exist
    // Snaps the cell to the start of its block: with span 3 and offset 1, column 6 gives (5 / 3) *
    // 3 + 1 = 4.
    const int c = ((a - s.m_columnOffset) / s.m_columnSpan) * s.m_columnSpan + s.m_columnOffset;
    const int r = ((b - s.m_rowOffset) / s.m_rowSpan) * s.m_rowSpan + s.m_rowOffset;
    if (c < 0 || r < 0 || c + s.m_columnSpan > m_columns || r + s.m_rowSpan > m_rows)
        return 0;
    for (int column = c; column < c + s.m_columnSpan; ++column)
        for (int row = r; row < r + s.m_rowSpan; ++row)
            if (GetTileAt(column, row))
                return 0;
    const int left = t->m_column;
    const int right = t->m_column + t->m_columnSpan - 1;
    const int top = t->m_row;
    const int bottom = t->m_row + t->m_rowSpan - 1;
    auto distance = [a, b](int x, int y) { return (a - x) * (a - x) + (b - y) * (b - y); };
    const int m = std::min(
        {distance(left, top), distance(left, bottom), distance(right, top), distance(right, bottom)});
    // A squared distance of 1 to the nearest corner cell gives 5001, and 4 gives 2001. The final +
    // 1 keeps a far tile's score above the zero of a block that does not fit.
    return 10000 / (m + 1) + 1;
}

gridstyle CWall::ChooseGridStyle(int a, int b) const {
    std::vector<gridstyle> candidates;
    if (!Tiles().isEmpty()) {
        for (const tile* t : Tiles()) {
            // A tile without a block size (only a damaged file gives one) follows no pattern.
            if (t->m_columnSpan < 1 || t->m_rowSpan < 1)
                continue;
            gridstyle style;
            style.m_columnSpan = t->m_columnSpan;
            style.m_rowSpan = t->m_rowSpan;
            // A tile at column 7 with span 3 has offset 1, the same as one at column 4, so both
            // support one pattern.
            style.m_columnOffset = t->m_column % t->m_columnSpan;
            style.m_rowOffset = t->m_row % t->m_rowSpan;
            const int score = ScoreGridStyle(a, b, style, t);
            auto same = std::find_if(candidates.begin(), candidates.end(),
                                     [&style](const gridstyle& g) { return g.IsSameStyle(style); });
            if (same != candidates.end()) {
                // Scores add up, so several nearby tiles of one pattern can outweigh a single
                // closer tile of another.
                same->m_score += score;
            } else {
                style.m_score = score;
                candidates.push_back(style);
            }
        }
    } else {
        for (int i = 1; i <= m_columns; ++i) {
            if (m_columns % i != 0)
                continue;
            for (int j = 1; j <= m_rows; ++j) {
                if (m_rows % j != 0)
                    continue;
                gridstyle style;
                style.m_columnSpan = i;
                style.m_rowSpan = j;
                // An empty wall favours blocks that divide it into 4 across and 5 down: 12 x 10
                // cells give 3 x 2 blocks the full 100.
                style.m_score = 100 - std::abs(4 - m_columns / i) - std::abs(5 - m_rows / j);
                candidates.push_back(style);
            }
        }
    }
    gridstyle best;
    // Starting below zero lets a pattern that scored 0 still replace the default 1 x 1 block.
    int bestScore = -1;
    for (const gridstyle& g : candidates) {
        // On a tie the earlier candidate stays, which on an empty wall means the smaller column
        // span.
        if (g.m_score > bestScore) {
            bestScore = g.m_score;
            best = g;
        }
    }
    return best;
}
