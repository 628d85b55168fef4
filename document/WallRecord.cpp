#include "document/WallRecord.h"

#include "document/SketchRecord.h"
#include "document/StreamRecords.h"
#include "document/TileRecord.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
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

// The records of a wall's plain tiles, held compactly: each as what it does not share with the
// record before it. Most of a record (the tile's style, its empty pictures and drawings) is the same
// from one tile to the next, and a long activity keeps the records of most of its pages until they
// are shown; held whole they would take a third of the file's stream. Each record is the bytes
// between its beginning and its end in common with the record before, headed by three numbers (7
// bits a byte, lowest first): the bytes it takes from the record before at its beginning, at its
// end, and the bytes of its own between them.
class RecordDeltas {
public:
    void Append(const char* record, qint64 length) {
        const qint64 before = qint64(m_previous.size());
        const qint64 both = std::min(before, length);
        const qint64 start = SameStart(m_previous.data(), record, both);
        const qint64 end = SameEnd(m_previous.data() + before, record + length, both - start);
        PutNumber(start);
        PutNumber(end);
        PutNumber(length - start - end);
        m_deltas.append(record + start, qsizetype(length - start - end));
        m_previous.assign(record, record + length);
    }
    QByteArray Take() {
        m_previous = {};
        m_deltas.squeeze();
        return std::move(m_deltas);
    }

private:
    static qint64 SameStart(const char* a, const char* b, qint64 n) {
        qint64 i = 0;
        for (uint64_t x = 0, y = 0; i + 8 <= n; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                break;
        }
        while (i < n && a[i] == b[i])
            ++i;
        return i;
    }
    // The bytes in common before aEnd and bEnd, at most n.
    static qint64 SameEnd(const char* aEnd, const char* bEnd, qint64 n) {
        qint64 i = 0;
        for (uint64_t x = 0, y = 0; i + 8 <= n; i += 8) {
            std::memcpy(&x, aEnd - i - 8, 8);
            std::memcpy(&y, bEnd - i - 8, 8);
            if (x != y)
                break;
        }
        while (i < n && aEnd[-i - 1] == bEnd[-i - 1])
            ++i;
        return i;
    }
    void PutNumber(qint64 n) {
        for (; n >= 0x80; n >>= 7)
            m_deltas.append(char(0x80 | (n & 0x7F)));
        m_deltas.append(char(n));
    }

    QByteArray m_deltas;
    std::vector<char> m_previous;
};

// The records again, one after the other, from what RecordDeltas kept.
class RecordsFromDeltas {
public:
    explicit RecordsFromDeltas(const QByteArray& deltas) : m_deltas(deltas) {}
    // The next record (valid until the next call), or null after the last.
    const char* Next(qint64& length) {
        qint64 start = 0;
        qint64 end = 0;
        qint64 own = 0;
        const qint64 before = qint64(m_previous.size());
        if (!TakeNumber(start) || !TakeNumber(end) || !TakeNumber(own) || start + end > before ||
            own > m_deltas.size() - m_at)
            return nullptr;
        length = start + own + end;
        m_record.resize(size_t(length));
        // std::copy_n rather than memcpy: the first record has no record before it, and memcpy
        // may not be handed the null data of an empty vector even for no bytes.
        char* to = m_record.data();
        to = std::copy_n(m_previous.data(), start, to);
        to = std::copy_n(m_deltas.data() + m_at, own, to);
        std::copy_n(m_previous.data() + before - end, end, to);
        m_at += own;
        m_previous.swap(m_record);
        return m_previous.data();
    }

private:
    bool TakeNumber(qint64& n) {
        n = 0;
        for (int shift = 0; m_at < m_deltas.size() && shift < 63; shift += 7) {
            const auto byte = uchar(m_deltas[m_at++]);
            n |= qint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    QByteArrayView m_deltas;
    qint64 m_at = 0;
    std::vector<char> m_record;
    std::vector<char> m_previous;
};

// The records of a wall's plain tiles as the file held them, with the folder they were read for:
// made into tiles when the wall first needs them, stored as they are while it has not.
class KeptTileRecords final : public CUnmadeTiles {
public:
    KeptTileRecords(QByteArray deltas, int count, const QString& folder)
        : m_deltas(std::move(deltas)), m_count(count), m_folder(folder) {}

    int Count() const override { return m_count; }
    // Writes the records as the file held them.
    void Write(CArchive& ar) const {
        RecordsFromDeltas records(m_deltas);
        qint64 length = 0;
        for (int i = 0; i < m_count; ++i) {
            const char* record = records.Next(length);
            // Kept by RecordDeltas from the records read: none can be missing.
            if (!record) {
                ar.Fail(kArchiveGeneric);
                return;
            }
            ar.Write(record, length);
        }
    }

    std::vector<TileStore::Handle> Make(TileStore& store) override {
        std::vector<TileStore::Handle> made;
        made.reserve(size_t(m_count));
        store.ExpectMore(m_count);
        RecordsFromDeltas records(m_deltas);
        const tile* previous = nullptr;
        CRecentTexts recent;
        for (int i = 0; i < m_count; ++i) {
            TileStore::Handle t = store.MakeInBlock();
            // Each record was found plain when it was read: none can fail here.
            qint64 length = 0;
            const char* record = records.Next(length);
            if (!record || MakePlainTile(record, length, *t, m_folder, previous, recent) != length)
                break;
            previous = t.get();
            made.push_back(std::move(t));
        }
        return made;
    }

private:
    QByteArray m_deltas;
    int m_count;
    QString m_folder;
};

// Reads the tiles whose records are plain, from the archive's position on, up to count of them:
// their records are appended to records. Stops at the first record that is not plain
// (or at a failure, which has failed the archive); gives how many it read.
int32_t ReadPlainTileRecords(CArchive& ar, int32_t count, RecordDeltas& records) {
    int32_t read = 0;
    for (; read < count; ++read) {
        const PlainTileRecord plain = PeekPlainTile(ar);
        if (plain.length == 0 || !ar.Charge(plain.characters, 2, "characters of text"))
            break;
        const char* bytes = ar.ReadInPlace(plain.length);
        if (!bytes)
            break;
        records.Append(bytes, plain.length);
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
            kept->Write(ar);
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
        RecordDeltas records;
        kept = ReadPlainTileRecords(ar, count, records);
        if (kept > 0) {
            wall.SetUnmadeTiles(std::make_unique<KeptTileRecords>(records.Take(), kept, folder));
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
