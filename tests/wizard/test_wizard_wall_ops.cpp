// The wall operations the wizard builds with: spare tiles, flags by cell, selection, the free
// page reset.

#include "wall/Scheme.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

TEST(WizardWallOps, RegeneratingKeepsOldTilesSpareUntilFreed) {
    CWall wall;
    ASSERT_TRUE(wall.SetBlankGrid(3, 2));
    tile* old = wall.GetTile(4);
    wall.SelectTile(old, 0);
    wall.m_focusTile = old;
    ASSERT_TRUE(wall.SetBlankGrid(2, 2));
    EXPECT_EQ(wall.m_spareTiles.size(), 6);
    EXPECT_EQ(wall.GetTileCount(), 4);

    wall.FreeSpareTiles();
    EXPECT_TRUE(wall.m_spareTiles.isEmpty());
    // Nothing points at a freed tile any more.
    EXPECT_TRUE(wall.m_selectedTiles.isEmpty());
    EXPECT_EQ(wall.m_focusTile, nullptr);
    EXPECT_EQ(wall.GetTileCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wall.GetTile(i)->m_columnSpan, 1);
    wall.FreeSpareTiles(); // nothing left: no effect
    EXPECT_EQ(wall.GetTileCount(), 4);
}

TEST(WizardWallOps, SelectTileReplacesOrToggles) {
    CWall wall;
    ASSERT_TRUE(wall.SetBlankGrid(2, 1));
    tile* a = wall.GetTile(0);
    tile* b = wall.GetTile(1);
    wall.SelectTile(a, 0);
    wall.SelectTile(b, 1);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{a, b}));
    wall.SelectTile(a, 1);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{b}));
    wall.SelectTile(a, 0);
    EXPECT_EQ(wall.m_selectedTiles, (QList<tile*>{a}));
}

TEST(WizardWallOps, TogglesByCell) {
    CWall wall;
    ASSERT_TRUE(wall.SetBlankGrid(3, 3));
    tile* t = wall.GetTileAt(1, 2);
    const BYTE shown = t->m_shown;
    wall.ToggleTileMarkedAt(1, 2);
    wall.ToggleTileShownAt(1, 2);
    EXPECT_EQ(t->m_marked, 1);
    EXPECT_EQ(t->m_shown, shown ? 0 : 1);
    wall.ToggleTileMarkedAt(1, 2);
    EXPECT_EQ(t->m_marked, 0);
    // Empty cells and cells off the grid: nothing happens.
    ASSERT_TRUE(wall.SetBlankGrid(1, 1));
    wall.ToggleTileMarkedAt(5, 5);
    wall.ToggleTileShownAt(-1, 0);
    EXPECT_EQ(wall.GetTile(0)->m_marked, 0);
}

TEST(WizardWallOps, ResetToEmptyMakesAPlainFreePage) {
    CScheme drawn;
    drawn.m_shape = 4;
    drawn.m_fontSize = 2;
    drawn.m_faceEdge = 3;
    drawn.m_markedEdge = 5;
    drawn.m_faceFill = RGB(1, 2, 3);
    CWall wall;
    wall.SetMediaFolder(QStringLiteral("/tmp/media"));
    ASSERT_TRUE(wall.SetBlankGrid(4, 4));
    wall.SetGradient(7);
    EXPECT_TRUE(wall.ResetToEmpty(&drawn));
    EXPECT_EQ(wall.GetTileCount(), 0);
    EXPECT_EQ(wall.m_columns, 24);
    EXPECT_EQ(wall.m_rows, 18);
    EXPECT_TRUE(wall.IsType(WizardKind::None));
    EXPECT_EQ(wall.m_gradient, 0);
    EXPECT_EQ(wall.m_colour.GetColorRef(), RGB(255, 255, 255));
    EXPECT_EQ(wall.m_scheme.m_faceFill, RGB(1, 2, 3));
    EXPECT_EQ(wall.m_scheme.m_shape, 0);
    EXPECT_EQ(wall.m_scheme.m_fontSize, 0);
    EXPECT_EQ(wall.m_scheme.m_faceEdge, 1);
    EXPECT_EQ(wall.m_scheme.m_markedEdge, 1);
    EXPECT_EQ(wall.m_folder, QStringLiteral("/tmp/media"));

    // Without a drawn scheme the present colours stay; the built-in draw gives some scheme.
    EXPECT_TRUE(wall.ResetToEmpty(nullptr));
    EXPECT_EQ(wall.m_scheme.m_faceFill, RGB(1, 2, 3));
    EXPECT_TRUE(wall.ResetToEmpty());
    EXPECT_EQ(wall.m_scheme.m_shape, 0);
    EXPECT_EQ(*wall.GetAnimationCounter(), 0);
}
