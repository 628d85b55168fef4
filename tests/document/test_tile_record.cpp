#include "document/RecordTestSupport.h"
#include "document/TileRecord.h"
#include "document/WallRecord.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>
#include <vector>

namespace {

QByteArray TileBytes(const tile& t) {
    return StoredBytes([&](CArchive& ar) { WriteTile(ar, t); });
}

// The cover text as stored (field 16): the fields before it are skipped by reading them.
QString StoredCover(const QByteArray& bytes) {
    LoadingArchive in(bytes);
    CArchive& ar = in.ar;
    for (int i = 0; i < 3; ++i)
        ar.ReadBool();
    ar.ReadInt();
    ar.ReadString();
    ar.ReadString();
    for (int i = 0; i < 4; ++i)
        ar.ReadInt();
    for (int i = 0; i < 4; ++i)
        ar.ReadByte();
    ar.ReadInt();
    return ar.ReadString();
}

// A record with the given cover text and fields as a new tile has them.
QByteArray RecordWithCover(const QString& cover) {
    tile t;
    QByteArray bytes = TileBytes(t);
    const QString stored = StoredCover(bytes);
    const QByteArray oldString = StoredBytes([&](CArchive& ar) { ar.WriteString(stored); });
    const QByteArray newString = StoredBytes([&](CArchive& ar) { ar.WriteString(cover); });
    const qsizetype at = bytes.indexOf(oldString);
    EXPECT_GE(at, 0);
    return bytes.replace(at, oldString.size(), newString);
}

void ReadInto(const QByteArray& bytes, tile& t) {
    LoadingArchive in(bytes);
    ReadTile(in.ar, t, QString());
    EXPECT_FALSE(in.ar.Failed());
    EXPECT_TRUE(in.ar.AtEnd());
}

} // namespace

TEST(TileRecord, CoverTextCarriesNumberFlagAndLinkAsMarkup) {
    tile t;
    t.m_coverText = "Q1";
    t.m_number = 3;
    EXPECT_EQ(StoredCover(TileBytes(t)), "Q1<pb>3</pb><vb>0</vb><lk></lk>");
    EXPECT_EQ(t.m_coverText, "Q1"); // the tile's own text is not changed

    tile empty;
    const QByteArray bytes = TileBytes(empty);
    EXPECT_EQ(StoredCover(bytes), "<pb>0</pb><vb>0</vb><lk></lk>");
    tile back;
    back.m_coverText = "old";
    ReadInto(bytes, back);
    EXPECT_TRUE(back.m_coverText.isEmpty());

    tile linked;
    linked.m_coverText = "See";
    linked.m_number = 12;
    linked.m_noNumber = 1;
    linked.m_link = "http://example.org/a?b=<c>";
    tile linkedBack;
    ReadInto(TileBytes(linked), linkedBack);
    EXPECT_EQ(linkedBack.m_coverText, "See");
    EXPECT_EQ(linkedBack.m_number, 12);
    EXPECT_EQ(linkedBack.m_noNumber, 1);
    EXPECT_EQ(linkedBack.m_link, linked.m_link);
}

TEST(TileRecord, CoverMarkupIsReadAsTheFirstCompleteElements) {
    const struct {
        const char* stored;
        const char* cover;
        int number;
        int noNumber;
        const char* link;
    } cases[] = {
        {"plain text", "plain text", 0, 0, ""},
        {"<pb>7</pb>", "", 7, 0, ""},
        {"<pb>12x</pb><vb>1</vb>", "", 12, 1, ""},
        {"<pb>-4</pb><vb></vb><lk>x</lk>", "", -4, 0, "x"},
        // Text typed by the user that looks like markup is taken for it.
        {"A <pb>9</pb> B<pb>3</pb><vb>0</vb><lk></lk>", "A  B<pb>3</pb>", 9, 0, ""},
        // A link holding the closing tag ends there.
        {"T<pb>0</pb><vb>0</vb><lk>a</lk>b</lk>", "Tb</lk>", 0, 0, "a"},
        // An opening tag without its closing tag is left alone.
        {"<pb>5<vb>1</vb>", "<pb>5", 0, 1, ""},
        {"</pb><pb>", "</pb><pb>", 0, 0, ""},
    };
    for (const auto& c : cases) {
        tile t;
        ReadInto(RecordWithCover(QString::fromUtf8(c.stored)), t);
        EXPECT_EQ(t.m_coverText, QString::fromUtf8(c.cover)) << c.stored;
        EXPECT_EQ(t.m_number, c.number) << c.stored;
        EXPECT_EQ(t.m_noNumber, c.noNumber) << c.stored;
        EXPECT_EQ(t.m_link, QString::fromUtf8(c.link)) << c.stored;
    }
}

TEST(TileRecord, EveryFieldRoundTripsByteForByte) {
    tile t(3, 4, 2, 5);
    t.m_shown = 0;
    t.m_marked = 1;
    t.m_locked = 1;
    t.m_faceText = "face";
    t.m_markedText = "marked\r\nface";
    t.m_markSound = 5;
    t.m_showSound = 102;
    t.m_clickSound = 21;
    t.m_code = 410;
    t.m_coverText = "cover";
    t.m_number = 8;
    t.m_link = "http://example.org";
    t.m_coverPicture.SetAspectMode(2);
    t.m_coverPicture.SetFile("~zk0.dat");
    t.m_facePicture.SetAspectMode(4);
    t.m_facePicture.SetFile("~zk1.jpg");
    t.m_markedPicture.SetAspectMode(1);
    t.m_markedPicture.SetFile("~zk2.dat");
    for (CSketchArea* layer : {t.GetFaceLayer(), t.GetMarkedLayer(), t.GetCoverLayer()}) {
        layer->SetRect(CRect(0, 0, 120, 80));
        auto shape = std::make_unique<CSketchHexagon>(layer, 10, 10);
        shape->BuildShape(60, 50);
        shape->RecalcBounds();
        layer->AddObject(std::move(shape));
    }
    t.m_faceAlign = 2;
    t.m_markedAlign = 3;
    t.m_faceBold = 1;
    t.m_markedItalic = 1;
    t.m_faceFlag3 = -77;
    t.m_markedFlag3 = 123456;
    t.m_faceFill.SetARGB(255, 10, 20, 30);
    t.m_markedFill.SetARGB(128, 40, 50, 60);
    t.m_faceOutline.SetARGB(255, 1, 2, 3);
    t.m_markedOutline.SetARGB(255, 4, 5, 6);
    t.m_faceTextColour.SetARGB(255, 7, 8, 9);
    t.m_markedTextColour.SetARGB(255, 250, 251, 252);
    t.m_faceEdge = 2;
    t.m_markedEdge = 0;
    t.m_border = 3;
    t.m_shape = 6;
    t.m_fontName = "Comic Sans MS";
    t.m_fontSize = 28;
    t.m_reserved = 99;
    t.m_sharedStyle = 1;
    t.m_sharedPicture = 1;
    t.m_sharedDrawing = 0;
    t.m_faceTextBand = 4;
    t.m_markedTextBand = 1;

    const QByteArray first = TileBytes(t);
    tile back;
    ReadInto(first, back);
    EXPECT_EQ(back.m_column, 3);
    EXPECT_EQ(back.m_rowSpan, 5);
    EXPECT_EQ(back.m_markedFill.GetAlpha(), 128);
    EXPECT_EQ(back.m_faceFlag3, -77);
    EXPECT_EQ(back.m_reserved, 99);
    EXPECT_EQ(back.GetCoverLayer()->GetObjectCount(), 1);
    EXPECT_EQ(TileBytes(back).toHex(), first.toHex());

    // The tile value (field 4) and the group byte (field 11) come back as they were read.
    QByteArray patched = first;
    patched.replace(3, 4, LeInt(-5));
    const qsizetype kindAt = 3 + 4 + (4 + 2 * 4) + (4 + 2 * 12) + 16;
    ASSERT_EQ(patched[kindAt], 0);
    patched[kindAt] = char(7);
    tile valued;
    ReadInto(patched, valued);
    EXPECT_EQ(valued.m_group, 7);
    EXPECT_EQ(TileBytes(valued).toHex(), patched.toHex());
}

TEST(TileRecord, TheGroupIsTheKindFlagByte) {
    // The group the wizard gives a tile is the byte after the four place ints: the only byte that
    // differs between two records of tiles that differ in their group alone.
    tile plain(2, 3, 1, 1);
    plain.m_faceText = QStringLiteral("Katze");
    tile grouped(2, 3, 1, 1);
    grouped.m_faceText = QStringLiteral("Katze");
    grouped.m_group = 9;
    const QByteArray a = TileBytes(plain);
    const QByteArray b = TileBytes(grouped);
    ASSERT_EQ(a.size(), b.size());
    QList<qsizetype> differing;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            differing.append(i);
    ASSERT_EQ(differing.size(), 1);
    EXPECT_EQ(b[differing[0]], char(9));

    LoadingArchive in(b);
    CArchive& ar = in.ar;
    for (int i = 0; i < 3; ++i)
        ar.ReadBool();
    ar.ReadInt();
    ar.ReadString();
    ar.ReadString();
    for (int i = 0; i < 4; ++i)
        ar.ReadInt();
    EXPECT_EQ(ar.ReadByte(), 9) << "field 11";

    // A file written with the byte set reads back with its group, for every value a byte holds.
    for (int group : {0, 1, 2, 24, 25, 255}) {
        grouped.m_group = BYTE(group);
        tile back;
        ReadInto(TileBytes(grouped), back);
        EXPECT_EQ(back.m_group, group);
    }
}

TEST(TileRecord, PlacesOutsideTheGridAreDamage) {
    const struct {
        int column, row, columnSpan, rowSpan;
        bool ok;
    } cases[] = {
        {0, 0, 1, 1, true},           {39, 39, 1, 1, true},         {0, 0, 40, 40, true},
        {-1, 0, 1, 1, false},         {0, -1, 1, 1, false},         {40, 0, 1, 1, false},
        {0, 40, 1, 1, false},         {0, 0, 0, 1, false},          {0, 0, 1, 0, false},
        {39, 0, 2, 1, false},         {0, 30, 1, 11, false},        {0, 0, -3, 1, false},
        {0x7FFFFFFF, 0, 2, 1, false}, {5, 5, 0x7FFFFFFF, 1, false},
    };
    for (const auto& c : cases) {
        tile t;
        QByteArray bytes = TileBytes(t);
        // After the three flags, the tile value and the two empty texts.
        bytes.replace(3 + 4 + 8, 16, LeInt(c.column) + LeInt(c.row) + LeInt(c.columnSpan) + LeInt(c.rowSpan));
        tile back;
        LoadingArchive in(bytes);
        ReadTile(in.ar, back, QString());
        EXPECT_EQ(in.ar.Failed(), !c.ok)
            << c.column << " " << c.row << " " << c.columnSpan << " " << c.rowSpan;
        if (!c.ok) {
            EXPECT_EQ(in.ar.ErrorCause(), kArchiveGeneric);
        }
    }
}

TEST(TileRecord, TruncatedRecordFailsWithEndOfData) {
    tile t;
    t.m_faceText = "some text";
    const QByteArray bytes = TileBytes(t);
    for (qsizetype n = 0; n < bytes.size(); n += 7) {
        tile back;
        LoadingArchive in(bytes.left(n));
        ReadTile(in.ar, back, QString());
        EXPECT_TRUE(in.ar.Failed()) << n;
        EXPECT_EQ(in.ar.ErrorCause(), kArchiveEndOfFile) << n;
    }
}

// A wall's tiles read from a file are made in blocks of memory: read again and again over tiles
// taken off for undo, freed, added to, copied and cut short by damage, every tile keeps what it
// was read with and the wall writes the bytes it was read from.
TEST(WallRecord, TilesReadInARunKeepTheirDataThroughEdits) {
    CWall source;
    ASSERT_TRUE(source.SetBlankGrid(8, 5));
    const auto textOf = [](int i) { return QStringLiteral("tile %1").arg(i); };
    for (int i = 0; i < source.GetTileCount(); ++i)
        source.GetTile(i)->m_faceText = textOf(i);
    const QByteArray bytes = StoredBytes([&](CArchive& ar) { WriteWall(ar, source); });

    CWall wall;
    for (int round = 0; round < 3; ++round) {
        wall.DetachAllTiles(); // the tiles read before stay alive for undo
        LoadingArchive in(bytes);
        ReadWall(in.ar, wall, QString());
        ASSERT_FALSE(in.ar.Failed());
        ASSERT_EQ(wall.GetTileCount(), 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(wall.GetTile(i)->m_faceText, textOf(i)) << "round " << round;
        EXPECT_EQ(StoredBytes([&](CArchive& ar) { WriteWall(ar, wall); }), bytes);
        wall.FreeSpareTiles();
    }

    tile* added = wall.AddTile(0, 5, 1, 1);
    added->m_faceText = QStringLiteral("added");
    CWall copy;
    copy.CopyFrom(wall);
    ASSERT_EQ(copy.GetTileCount(), 41);
    EXPECT_EQ(copy.GetTile(7)->m_faceText, textOf(7));
    EXPECT_EQ(copy.GetTile(40)->m_faceText, QStringLiteral("added"));

    // A record cut short: the tiles read whole are kept, the one cut off is dropped.
    CWall damaged;
    LoadingArchive in(bytes.left(bytes.size() / 2));
    ReadWall(in.ar, damaged, QString());
    EXPECT_TRUE(in.ar.Failed());
    EXPECT_GT(damaged.GetTileCount(), 0);
    EXPECT_LT(damaged.GetTileCount(), 40);
    for (int i = 0; i < damaged.GetTileCount(); ++i)
        EXPECT_EQ(damaged.GetTile(i)->m_faceText, textOf(i));
}

namespace {

// Tiles whose records a wall keeps as they are until its tiles are asked for (no picture, no
// drawing, a cover text of markup alone), each unlike a new tile in some field, among tiles whose
// records are not such (a picture, a drawing, a cover text of its own).
std::array<int, 4> Rgba(const CColour& c) {
    return {c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()};
}

struct TileCase {
    const char* name;
    bool plain;
    std::function<void(tile&)> set;
};

std::vector<TileCase> TileCases() {
    return {
        {"new", true, [](tile&) {}},
        {"texts outside Latin-1", true,
         [](tile& t) {
             t.m_faceText = QStringLiteral("\u03b1\u03b2 \u20ac \U0001F600");
             t.m_markedText = QString(300, QChar(u'\u00e9'));
         }},
        {"a long text", false, [](tile& t) { t.m_faceText = QString(70000, QChar(u'x')); }},
        {"states, value, group, sounds and code", true,
         [](tile& t) {
             t.m_shown = 0;
             t.m_marked = 1;
             t.m_locked = 1;
             t.m_value = -5;
             t.m_group = 7;
             t.m_markSound = 100;
             t.m_showSound = 3;
             t.m_clickSound = 21;
             t.m_code = 410;
         }},
        {"number, flag and link", true,
         [](tile& t) {
             t.m_number = -123456789;
             t.m_noNumber = 1;
             t.m_link = QStringLiteral("https://example.org/a?b=1&c=>");
         }},
        {"style", true,
         [](tile& t) {
             t.m_faceAlign = 2;
             t.m_markedBold = 1;
             t.m_faceFlag3 = -77;
             t.m_faceFill.SetARGB(128, 40, 50, 60);
             t.m_markedTextColour.SetARGB(255, 250, 251, 252);
             t.m_faceEdge = 0;
             t.m_border = 3;
             t.m_shape = 6;
             t.m_fontName = QStringLiteral("Comic Sans MS");
             t.m_fontSize = 28;
             t.m_reserved = 99;
             t.m_sharedStyle = 1;
             t.m_sharedDrawing = 1;
             t.m_faceTextBand = 4;
             t.UpdateShades();
         }},
        {"a cover text", false, [](tile& t) { t.m_coverText = QStringLiteral("Q1 <b>"); }},
        {"a picture", false,
         [](tile& t) {
             t.m_facePicture.SetAspectMode(4);
             t.m_facePicture.SetFile("~zk1.jpg");
         }},
        {"a drawing", false,
         [](tile& t) {
             CSketchArea* layer = t.GetMarkedLayer();
             layer->SetRect(CRect(0, 0, 120, 80));
             auto shape = std::make_unique<CSketchHexagon>(layer, 10, 10);
             shape->BuildShape(60, 50);
             shape->RecalcBounds();
             layer->AddObject(std::move(shape));
         }},
    };
}

} // namespace

// A wall read from memory keeps the records of its tiles until they are asked for, and stores
// them as they are meanwhile: the bytes it writes are the bytes it was read from, before and after
// its tiles are made, and the tiles made are those that were written. Each case stands first on
// its wall and again among plain tiles, so that every kind of record meets both the records kept
// and the tiles read at once.
TEST(WallRecord, AWallWritesTheBytesItWasReadFromWhetherOrNotItsTilesWereMade) {
    for (const TileCase& c : TileCases()) {
        CWall source;
        ASSERT_TRUE(source.SetBlankGrid(4, 3));
        for (int i = 0; i < source.GetTileCount(); ++i)
            source.GetTile(i)->m_faceText = QStringLiteral("tile %1").arg(i);
        c.set(*source.GetTile(0));
        c.set(*source.GetTile(5));
        const QByteArray bytes = StoredBytes([&](CArchive& ar) { WriteWall(ar, source); });

        // Read from memory, as an open reads the unpacked stream.
        CWall kept;
        {
            CArchive ar{QByteArrayView(bytes)};
            ReadWall(ar, kept, QString());
            ASSERT_FALSE(ar.Failed()) << c.name;
            EXPECT_TRUE(ar.AtEnd()) << c.name;
        }
        EXPECT_EQ(TilesKeptAsRecords(kept), c.plain) << c.name;
        EXPECT_EQ(kept.GetTileCount(), 12) << c.name;
        EXPECT_EQ(StoredBytes([&](CArchive& ar) { WriteWall(ar, kept); }).toHex(), bytes.toHex()) << c.name;

        ASSERT_EQ(kept.Tiles().size(), 12) << c.name;
        EXPECT_FALSE(TilesKeptAsRecords(kept)) << c.name;
        for (int i = 0; i < 12; ++i) {
            const tile& a = *source.GetTile(i);
            const tile& b = *kept.GetTile(i);
            EXPECT_EQ(TileBytes(b).toHex(), TileBytes(a).toHex()) << c.name << " tile " << i;
            EXPECT_EQ(b.m_coverText, a.m_coverText) << c.name << " tile " << i;
            EXPECT_EQ(b.m_link, a.m_link) << c.name << " tile " << i;
            EXPECT_EQ(b.m_number, a.m_number) << c.name << " tile " << i;
            // The shades follow from the fills whichever way the tile was made.
            for (auto shade :
                 {&tile::m_faceLight, &tile::m_faceDark, &tile::m_markedLight, &tile::m_markedDark})
                EXPECT_EQ(Rgba(b.*shade), Rgba(a.*shade)) << c.name << " tile " << i;
        }
        EXPECT_EQ(StoredBytes([&](CArchive& ar) { WriteWall(ar, kept); }).toHex(), bytes.toHex()) << c.name;
    }
}

// A page's tiles are made once, whichever of the threads that ask at the same time makes them:
// the painters' threads ask for a page's tiles as the window does.
TEST(WallRecord, TilesAskedForOnManyThreadsAtOnceAreMadeOnce) {
    CWall source;
    ASSERT_TRUE(source.SetBlankGrid(40, 40));
    for (int i = 0; i < source.GetTileCount(); ++i)
        source.GetTile(i)->m_faceText = QStringLiteral("tile %1").arg(i);
    const QByteArray bytes = StoredBytes([&](CArchive& ar) { WriteWall(ar, source); });
    for (int round = 0; round < 5; ++round) {
        CWall wall;
        CArchive ar{QByteArrayView(bytes)};
        ReadWall(ar, wall, QString());
        ASSERT_FALSE(ar.Failed());
        ASSERT_TRUE(TilesKeptAsRecords(wall));
        std::vector<const tile*> seen(8);
        std::vector<int> counts(8);
        std::vector<std::thread> threads;
        for (size_t k = 0; k < seen.size(); ++k)
            threads.emplace_back([&, k] {
                counts[k] = wall.GetTileCount();
                seen[k] = wall.GetTile(int(k) * 200);
            });
        for (std::thread& t : threads)
            t.join();
        for (size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(counts[k], 1600);
            ASSERT_EQ(seen[k], wall.GetTile(int(k) * 200));
            EXPECT_EQ(seen[k]->m_faceText, QStringLiteral("tile %1").arg(k * 200));
        }
        EXPECT_EQ(wall.Tiles().size(), 1600);
    }
}
