#pragma once
// The texts the class register hands to its pupil-list import: a CSV file's fields as tab-separated
// lines, a pupil-list file's bytes decoded, and the word lists of an activity's page as columns.

#include <QByteArray>
#include <QString>

class CWall;

// Splits CSV text into records and fields, one record per line, and writes each record as one
// line of tab-separated fields ended by CR LF. Commas and tabs both separate fields. A quoted field
// keeps its commas, a doubled quote inside one is one quote, and a tab inside one becomes a space
// so that the field stays one cell of the import; a quote that does not close on its line is an
// ordinary character, so no field runs on into the next lines.
QString CsvToTabText(const QString& csv);

// A pupil-list file's bytes as text: a UTF-8, UTF-16LE or UTF-16BE byte-order mark decides and is
// dropped;
// without one, a second byte of 0 means UTF-16LE; other bytes are read as UTF-8 when they are valid
// UTF-8, else as Windows-1252. The text ends at its first NUL character.
QString DecodePupilListBytes(const QByteArray& bytes);

// The word lists of a page: each tile with text whose word-list group is below 10 joins its
// group's list in tile order; the groups from the lowest to the highest used are the columns (a
// group without tiles in between gives an empty one) and the lists run down them. Each row is the
// cells each followed by a tab, ended by CR LF. Empty for a page without such tiles.
QString WallWordListText(const CWall* wall);
