#pragma once
// What the receivers' handling of the text games shares: the symbol chart of the colour handsets,
// the conversion of a colour handset's text record into the pupil's message, and handing a sent
// message to the text set and the text bank.

#include <QString>

#include <functional>

class CChip;
class CInteractive;
class tile;

namespace textgame {

// The chart offers 72 symbols on three pages of four rows of six.
constexpr int kChartColumns = 6;
constexpr int kChartRows = 4;
constexpr int kChartPageSize = kChartColumns * kChartRows;
constexpr int kChartPages = 3;
const QString& SymbolChart();
// The symbol at a column and row of a page; empty outside the chart or without a page (-1).
QString ChartSymbol(int page, int column, int row);

// A colour handset's text record (one character per byte) as the pupil's message. Line feeds go;
// 126 becomes the pound sign unless the tilde is kept; 158 with two bytes (low first) and 159 with
// one name a glyph of the receiver's list, as do the codes from 160 up (code - 160); CR, TAB and
// 32..130 stay; every other code goes. The glyph lookup answers the glyph's character, -1 when the
// list has no such glyph (the code goes); an escape cut off by the end of the record goes too.
using GlyphLookup = std::function<int(int glyph)>;
QString ConvertRecord(const QString& record, bool keepTilde, const GlyphLookup& lookup);

// The chip's message into the current result set (an empty one is not kept).
void RecordMessage(CInteractive& session, CChip& chip);
// A text-bank entry of the chip's message, bound to the tile or to none, handed to the bank.
void AddBankEntry(CInteractive& session, CChip& chip, tile* boundTile);

} // namespace textgame
