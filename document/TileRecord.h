#pragma once
// The tile record of the activity stream: the three sides with their texts, pictures and drawing
// layers, the place on the grid, sounds and formatting, and three values carried as markup at the
// end of the cover text.

#include "document/Archive.h"

#include <QString>

class tile;

// The tile's grid cells must lie inside the largest grid.
constexpr int32_t kMaxTileGrid = 40;

void WriteTile(CArchive& ar, const tile& t);
// Fills a freshly constructed tile. A place or span outside the 40 x 40 grid fails the archive.
void ReadTile(CArchive& ar, tile& t, const QString& folder);
// The same for the tiles of a wall read one after the other: a tile whose fills have the colours
// of the tile read before it (when given) takes that tile's shades instead of working them out.
void ReadTile(CArchive& ar, tile& t, const QString& folder, const tile* previous);

// A tile record that ReadTile makes into a tile which WriteTile writes back byte for byte, without
// pictures or drawings: most of the tiles of a long activity. Its length in bytes (0 when the
// record is not such a one) and the characters of its texts, which ReadTile would charge to the
// archive's memory budget.
struct PlainTileRecord {
    qint64 length = 0;
    qint64 characters = 0;
};
// Looks at the record at the archive's position without reading it (the archive must read from
// memory, else no record is plain).
PlainTileRecord PeekPlainTile(CArchive& ar);
// Makes the tile of a plain record (one that PeekPlainTile took, at record with available bytes
// from there) into a freshly constructed tile, as ReadTile makes it, reading its fields where they
// lie rather than through an archive. previous is the tile made from the record before, whose
// colours the tile takes when they are the same, and recent the texts of the records before, which
// it shares. Gives the record's length, or 0 when the bytes hold no plain record.
qint64 MakePlainTile(const char* record, qint64 available, tile& t, const QString& folder,
                     const tile* previous, CRecentTexts& recent);

// The cover-text markup: "<" tag ">" value "</" tag ">".
QString AppendTag(const QString& text, const QString& tag, const QString& value);
// The value of the first complete element of the tag, which is cut out of text; empty (and text
// unchanged) when there is none.
QString ExtractTag(QString& text, const QString& tag);
