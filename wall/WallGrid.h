#pragma once
// Grid resizing of a wall (rows and columns added or removed at the edges, trimming to the tiles,
// an even free margin) and the small questions the games and the document ask about all tiles.
// The grid keeps 1 .. 40 columns and rows.

#include "platform/Geometry.h"

class CWall;
class tile;

class CWallGridOps {
public:
    explicit CWallGridOps(CWall& wall) : m_wall(wall) {}

    // --- grid edges; each returns 1 when it changed the wall ---
    int InsertFirstRow();
    int AppendRow();
    int InsertFirstColumn();
    int AppendColumn();
    int CanRemoveFirstRow() const;
    int CanRemoveLastRow() const;
    int CanRemoveFirstColumn() const;
    int CanRemoveLastColumn() const;
    int RemoveFirstRow();
    int RemoveLastRow();
    int RemoveFirstColumn();
    int RemoveLastColumn();
    int CanTrimToTiles() const;
    int TrimToTiles();

    // --- bounds and margins ---
    // Inclusive cell numbers of the tiles' extent; (40, 40, 0, 0) without tiles.
    void GetTileBounds(CRect& out) const;
    // Free cells between the tiles and the nearest grid edge; -1 without tiles.
    int GetFreeMargin() const;
    void AddMargin(int n);
    bool GrowGrid(int dc, int dr);
    int ShiftTiles(int dc, int dr);

    // --- wall-wide tile queries ---
    int HasOpenTile() const;
    int HasMarkedUnlockedTile() const;
    int HasShownUnlockedTile() const;
    bool HasHiddenSideText() const;
    int ClearAllChips();
    int ClearTileNumbers();
    void ToggleTileNumber(int column, int row);
    bool HasSound(int number) const;
    int ReplaceSound(int oldNumber, int newNumber);
    // Two different unlocked tiles of the same spans, from the group `key` (-1 any).
    int FindRandomPairSameSpan(tile*& a, tile*& b, int key) const;

private:
    void MoveAllTiles(int dc, int dr);

    CWall& m_wall;
};
