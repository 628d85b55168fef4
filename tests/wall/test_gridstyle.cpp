// Choosing the block pattern for a new tile, and the old wall record.

#include "wall/OldWall.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

namespace {
void ExpectStyle(const gridstyle& g, int columnSpan, int rowSpan, int columnOffset, int rowOffset,
                 int score) {
    EXPECT_EQ(g.m_columnSpan, columnSpan);
    EXPECT_EQ(g.m_rowSpan, rowSpan);
    EXPECT_EQ(g.m_columnOffset, columnOffset);
    EXPECT_EQ(g.m_rowOffset, rowOffset);
    EXPECT_EQ(g.m_score, score);
}
} // namespace

TEST(GridStyle, EmptyWallPicksAboutFourByFiveBlocks) {
    CWall wall;
    wall.m_columns = 8;
    wall.m_rows = 10;
    ExpectStyle(wall.ChooseGridStyle(3, 3), 2, 2, 0, 0, 100);
    CWall tiny;
    ExpectStyle(tiny.ChooseGridStyle(0, 0), 1, 1, 0, 0, 93);
}

TEST(GridStyle, ScoreFallsWithDistanceFromTheTileCorners) {
    CWall wall;
    wall.m_columns = 10;
    wall.m_rows = 10;
    const tile* t = wall.AddTile(2, 2, 2, 2);
    const gridstyle single;
    EXPECT_EQ(wall.ScoreGridStyle(4, 2, single, t), 5001); // one cell right of the top-right corner
    EXPECT_EQ(wall.ScoreGridStyle(5, 3, single, t), 2001); // two cells away (m = 4)
    EXPECT_EQ(wall.ScoreGridStyle(5, 5, single, t), 1112); // two cells away diagonally (m = 8)
    EXPECT_EQ(wall.ScoreGridStyle(9, 9, single, t), 10000 / 73 + 1);
    EXPECT_EQ(wall.ScoreGridStyle(2, 2, single, t), 0); // occupied
    gridstyle wide;
    wide.m_columnSpan = 3;
    EXPECT_EQ(wall.ScoreGridStyle(9, 0, wide, t), 0);    // runs past the right edge
    EXPECT_EQ(wall.ScoreGridStyle(-1, 0, single, t), 0); // outside
    gridstyle broken;
    broken.m_columnSpan = 0;
    EXPECT_EQ(wall.ScoreGridStyle(1, 1, broken, t), 0); // no division by zero
}

TEST(GridStyle, ExistingTilesDecideThePattern) {
    // Tiles two columns wide at even columns: a click in an odd column snaps one to the left.
    CWall wall;
    wall.m_columns = 8;
    wall.m_rows = 4;
    wall.AddTile(0, 0, 2, 1);
    wall.AddTile(2, 0, 2, 1);
    wall.AddTile(6, 2, 2, 1);
    const gridstyle free = wall.ChooseGridStyle(5, 1);
    EXPECT_EQ(free.m_columnSpan, 2);
    EXPECT_EQ(free.m_columnOffset, 0);
    EXPECT_GT(free.m_score, 0);
    // Clicking next to an occupied block: the block at column 2 is taken, so the score is 0, and
    // the style still carries span 2 and offset 0 for the caller to reject.
    ExpectStyle(wall.ChooseGridStyle(3, 0), 2, 1, 0, 0, 0);
}

TEST(GridStyle, EqualScoresFavourTheEarlierTile) {
    CWall wall;
    wall.m_columns = 9;
    wall.m_rows = 9;
    wall.AddTile(0, 4, 1, 1);
    wall.AddTile(8, 4, 1, 2);
    // (4, 4) lies 4 cells from both tiles' nearest corners: equal scores.
    const gridstyle g = wall.ChooseGridStyle(4, 4);
    EXPECT_EQ(g.m_rowSpan, 1);
}

TEST(GridStyle, OffsetSnapTruncatesTowardZero) {
    CWall wall;
    wall.m_columns = 8;
    wall.m_rows = 2;
    const tile* t = wall.AddTile(1, 0, 2, 1);
    gridstyle odd;
    odd.m_columnSpan = 2;
    odd.m_columnOffset = 1;
    // Column 0 snaps to the block at column 1, not to the one before it: free in row 1, the
    // tile's own block in row 0.
    EXPECT_EQ(wall.ScoreGridStyle(0, 1, odd, t), 10000 / 3 + 1);
    EXPECT_EQ(wall.ScoreGridStyle(0, 0, odd, t), 0);
}

TEST(OldWall, FreshRecordHas1681CellsInUse) {
    auto wall = std::make_unique<COldWall>();
    ASSERT_EQ(wall->m_cells.size(), 1681u);
    for (const COldCell& cell : wall->m_cells) {
        EXPECT_EQ(cell.m_inUse, 1);
        EXPECT_TRUE(cell.m_faceText.isEmpty());
        EXPECT_TRUE(cell.m_coverText.isEmpty());
    }
    EXPECT_EQ(COldWall::CellIndex(2, 5), 87);
    EXPECT_EQ(wall->Cell(2, 5), &wall->m_cells[87]);
    EXPECT_EQ(wall->Cell(40, 40), &wall->m_cells[1680]);
    EXPECT_EQ(wall->Cell(41, 0), nullptr);
    EXPECT_EQ(wall->Cell(0, -1), nullptr);
    EXPECT_TRUE(wall->m_backgroundName.isEmpty());
}
