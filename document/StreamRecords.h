#pragma once
// Small records shared by the activity stream: the picture reference, the stored colour, the tile
// style, and the checks every loader runs on a count or length before it trusts it.

#include "document/Archive.h"

#include <QString>

class CColour;
class CScheme;
class CwImage;

// Checks a count or length n read from the stream before anything loops over it or allocates for
// it. n below 0 or above limit is damage (kArchiveGeneric); n records of at least minBytes each
// that cannot fit in what is left of the stream mean the data ended early (kArchiveEndOfFile).
// Returns false (and fails the archive) when n must not be used.
bool CheckStreamCount(CArchive& ar, int64_t n, int64_t limit, int64_t minBytes = 1);

// Picture reference: aspect mode, then the file name.
void WritePictureRef(CArchive& ar, const CwImage& picture);
// Sets the mode and the name as read, without loading anything; a name other than an archive
// media name, or any name with mode 0, is kept but never opened (CwImage::SetUnopenedFile), and a
// mode outside 0..4 shows nothing. A non-empty folder becomes the picture's folder, against which the "~"
// name is found.
void ReadPictureRef(CArchive& ar, CwImage& picture, const QString& folder);
// The same for a picture that was just constructed (of a tile or drawing object being read): it
// holds nothing yet, so nothing is cleared first.
void ReadNewPictureRef(CArchive& ar, CwImage& picture, const QString& folder);

// Colour: red, green, blue, alpha.
void WriteColour(CArchive& ar, const CColour& colour);
void ReadColour(CArchive& ar, CColour& colour);

// The tile style of a wall (its scheme).
void WriteTileStyle(CArchive& ar, const CScheme& scheme);
void ReadTileStyle(CArchive& ar, CScheme& scheme);
