#include "document/WallRecord.h"

#include "document/SketchRecord.h"
#include "document/StreamRecords.h"
#include "document/TileRecord.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"

#include <memory>
#include <vector>

namespace {
// A tile record's smallest size: its fixed fields, empty strings, pictures and layers.
constexpr int kSmallestTileBytes = 150;
// What one tile holds in memory: the tile with its pictures, its three layers and the
// allocations around them.
constexpr int64_t kTileMemory = int64_t(sizeof(tile) + 3 * sizeof(CSketchArea)) + 512;
} // namespace

namespace {

// The records of a wall's plain tiles as the file held them, with the folder they were read for:
// made into tiles when the wall first needs them, stored as they are while it has not.
class KeptTileRecords final : public CUnmadeTiles {
public:
    KeptTileRecords(QByteArray records, int count, const QString& folder)
        : m_records(std::move(records)), m_count(count), m_folder(folder) {}

    int Count() const override { return m_count; }
    const QByteArray& Records() const { return m_records; }

    std::vector<TileStore::Handle> Make(TileStore& store) override {
        std::vector<TileStore::Handle> made;
        made.reserve(size_t(m_count));
        store.ExpectMore(m_count);
        CArchive ar{QByteArrayView(m_records)};
        const tile* previous = nullptr;
        for (int i = 0; i < m_count; ++i) {
            TileStore::Handle t = store.MakeInBlock();
            ReadTile(ar, *t, m_folder, previous);
            // Each record was read once already: none can fail here.
            if (ar.Failed())
                break;
            previous = t.get();
            made.push_back(std::move(t));
        }
        return made;
    }

private:
    QByteArray m_records;
    int m_count;
    QString m_folder;
};

// Reads the tiles whose records are plain, from the archive's position on, up to count of them:
// their records are appended to *records as they lie. Stops at the first record that is not plain
// (or at a failure, which has failed the archive); gives how many it read.
int32_t ReadPlainTileRecords(CArchive& ar, int32_t count, QByteArray* records) {
    int32_t read = 0;
    for (; read < count; ++read) {
        const PlainTileRecord plain = PeekPlainTile(ar);
        if (plain.length == 0 || !ar.Charge(plain.characters, 2, "characters of text"))
            break;
        const char* bytes = ar.ReadInPlace(plain.length);
        if (!bytes)
            break;
        // Room for as many records again as the first, with some to spare for longer texts.
        if (records->isEmpty())
            records->reserve(qsizetype(plain.length + 8) * count);
        records->append(bytes, qsizetype(plain.length));
    }
    return read;
}

} // namespace

bool TilesKeptAsRecords(const CWall& wall) {
    bool kept = false;
    wall.UseUnmadeTiles(
        [&](const CUnmadeTiles& tiles) { kept = dynamic_cast<const KeptTileRecords*>(&tiles); });
    return kept;
}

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
    // Tiles not made since they were read are stored as their records were: the bytes the made
    // tiles would write.
    bool stored = false;
    wall.UseUnmadeTiles([&](const CUnmadeTiles& tiles) {
        if (const auto* kept = dynamic_cast<const KeptTileRecords*>(&tiles)) {
            ar.WriteBytes(kept->Records());
            stored = true;
        }
    });
    if (stored)
        return;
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
    // Plain records are kept as they are (a new wall's, read from memory); the first that is not
    // makes the tiles of those kept and is made as it is read, with every tile after it.
    int32_t kept = 0;
    if (wall.GetTileCount() == 0) {
        QByteArray records;
        kept = ReadPlainTileRecords(ar, count, &records);
        if (kept > 0) {
            wall.SetUnmadeTiles(std::make_unique<KeptTileRecords>(std::move(records), kept, folder));
            if (kept == count || ar.Failed())
                return;
            // The tiles kept so far are made: the rest follow them as they are read.
            wall.Tiles();
        }
    }
    wall.Tiles().reserve(wall.Tiles().size() + count - kept);
    wall.ExpectTiles(count - kept);
    for (int32_t i = kept; i < count && !ar.Failed(); ++i) {
        auto t = wall.MakeTileInRun();
        ReadTile(ar, *t, folder, wall.GetTileCount() > 0 ? wall.GetTile(wall.GetTileCount() - 1) : nullptr);
        if (ar.Failed())
            break;
        wall.AppendTile(std::move(t));
    }
}
