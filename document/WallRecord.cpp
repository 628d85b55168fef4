#include "document/WallRecord.h"

#include "document/SketchRecord.h"
#include "document/StreamRecords.h"
#include "document/TileRecord.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"

#include <memory>

namespace {
// A tile record's smallest size: its fixed fields, empty strings, pictures and layers.
constexpr int kSmallestTileBytes = 150;
// What one tile holds in memory: the tile with its pictures, its three layers and the
// allocations around them.
constexpr int64_t kTileMemory = int64_t(sizeof(tile) + 3 * sizeof(CSketchArea)) + 512;
} // namespace

void WriteWall(CArchive& ar, const CWall& wall) {
    ar.WriteInt(StoredValue(wall.m_type));
    ar.WriteInt(wall.m_rows);
    ar.WriteInt(wall.m_columns);
    ar.WriteInt(wall.GetTileCount());
    ar.WriteByte(wall.m_gradient);
    ar.WriteInt(wall.m_showGrid);
    WriteColour(ar, wall.m_colour);
    ar.WriteInt(wall.m_extraValue);
    ar.WriteString(wall.m_extraText);
    WritePictureRef(ar, wall.m_background);
    WriteSketchLayer(ar, *wall.m_sketch);
    WriteTileStyle(ar, wall.m_scheme);
    for (int i = 0; i < wall.GetTileCount(); ++i)
        WriteTile(ar, *wall.GetTile(i));
}

void ReadWall(CArchive& ar, CWall& wall, const QString& folder) {
    const int32_t type = ar.ReadInt();
    const int32_t rows = ar.ReadInt();
    const int32_t columns = ar.ReadInt();
    const int32_t count = ar.ReadInt();
    if (ar.Failed())
        return;
    if (rows < 1 || rows > CWall::kMaxGrid || columns < 1 || columns > CWall::kMaxGrid) {
        ar.Fail(kArchiveGeneric);
        return;
    }
    if (!CheckStreamCount(ar, count, kMaxWallTiles, kSmallestTileBytes) ||
        !ar.Charge(count, kTileMemory, "tiles"))
        return;
    wall.m_type = WizardKindFromStored(type);
    wall.m_rows = rows;
    wall.m_columns = columns;
    wall.m_gradient = ar.ReadByte();
    wall.m_showGrid = ar.ReadInt();
    ReadColour(ar, wall.m_colour);
    wall.m_extraValue = ar.ReadInt();
    wall.m_extraText = ar.ReadString();
    ReadPictureRef(ar, wall.m_background, folder);
    ReadSketchLayer(ar, *wall.m_sketch, folder);
    ReadTileStyle(ar, wall.m_scheme);
    wall.m_tiles.reserve(wall.m_tiles.size() + count);
    wall.ExpectTiles(count);
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
        auto t = wall.MakeTileInRun();
        ReadTile(ar, *t, folder, wall.GetTileCount() > 0 ? wall.GetTile(wall.GetTileCount() - 1) : nullptr);
        if (ar.Failed())
            break;
        wall.AppendTile(std::move(t));
    }
}
