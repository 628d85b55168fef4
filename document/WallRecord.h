#pragma once
// The wall record of the activity stream: the wall's settings, background, drawing layer and tile
// style, then its tiles.

#include "document/Archive.h"

#include <QString>

class CWall;

// Most tiles read for one wall: a full 40 x 40 grid several times over.
constexpr int32_t kMaxWallTiles = 8 * 1600;

void WriteWall(CArchive& ar, const CWall& wall);
// Reads into a new wall. Grid sizes outside 1..40 and counts that do not fit fail the archive;
// the tiles read before stay on the wall. A wall whose tile records are all plain (PeekPlainTile)
// keeps them as they are, read from memory and checked, and makes its tiles from them when they
// are first asked for.
void ReadWall(CArchive& ar, CWall& wall, const QString& folder);
// Whether the wall's tiles are still the plain records its file held (no picture or drawing among
// them): nothing has asked for its tiles since it was read.
bool TilesKeptAsRecords(const CWall& wall);
