#pragma once
// What the joypad games' colour screens share (the joypad, grab, answer and text games): the map
// of the wall on the handset's screen, the small pictures, and the stored blocks every one of
// these games keeps on the handsets (instruction pages, arrows, the blocked notice, the map frame,
// the arrow bindings, the bands of the nine cell places and the tiles). Each game sends them in
// its own order and beside its own blocks.

#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CInterface_KV2_HID;
class CWall;
class tile;

namespace kv2joypad {

// The stored blocks every joypad game numbers alike: 0 progress, 1..4 instructions, 5 "PRESS ANY
// KEY", 6..13 team colours, 14.. the exit icon, 17..20 the arrows and 21 their styles, 54
// "BLOCKED", 55 the map frame, 56.. soft keys, 60 status, 61 the arrow bindings, 62..88 the nine
// cell places, 89 "PAUSED", 90.. the tiles.
constexpr int kProgressBlock = 0;
constexpr int kFirstInstructionBlock = 1;
constexpr int kPressKeyBlock = 5;
constexpr int kTeamBlock = 6;
constexpr int kExitBlock = 14;
constexpr int kArrowBlock = 17;
constexpr int kArrowStyleBlock = 21;
constexpr int kBlockedBlock = 54;
constexpr int kMapFrameBlock = 55;
constexpr int kSoftKeyBlock = 56;
constexpr int kStatusBlock = 60;
constexpr int kBindingBlock = 61;
constexpr int kPlaceBlock = 62;
constexpr int kPausedBlock = 89;
constexpr int kFirstTileBlock = 90;

// The screen area the bands and arrows use, the map of the wall inside it, and the room a game
// keeps free below a tile's text or picture.
struct MapGeometry {
    int outerLeft, outerRight, outerTop, outerBottom;
    int mapLeft, mapRight, mapTop, mapBottom;
    int spaceBelowTile = 0;

    constexpr int Width() const { return mapRight - mapLeft + 1; }
    constexpr int Height() const { return mapBottom - mapTop + 1; }
    // The top left corner of the chip's marker for a cell.
    int MarkerX(const CWall& wall, int column) const;
    int MarkerY(const CWall& wall, int row) const;
};

// Small pictures: 3-bit palette indexes, stored column by column as runs.
constexpr int kPictureDepth = 3;
using PixelFn = std::function<int(int x, int y)>;
// (run length - 1) << depth | index, column by column.
std::vector<BYTE> EncodeRuns(int width, int height, const PixelFn& pixel);
// A pattern of one character per pixel: "1".."7" the palette index, anything else 0.
int PatternPixel(const char* const* rows, int x, int y);
// A 9 x 9 up arrow pattern turned to face direction d (0 up, 1 down, 2 left, 3 right).
int ArrowPixel(const char* const* upArrow, int d, int x, int y);

// The text a tile shows on the handset: its marked face while shown and marked, its face while
// shown, nothing while hidden; trimmed.
QString DisplayedText(const tile& t);

// ---- stored blocks ----
// Blocks 1 and 2: the lines of an instruction text in the middle font, 13 pixels apart from the
// top line, the first half in block 1 (which clears the screen first) and the rest in block 2
// (stored empty for a single line, so that nothing stale stays in it); x places a line of that
// width.
void StoreInstructionLines(CInterface_KV2_HID& rx, const QStringList& lines, int top,
                           const std::function<int(int width)>& x);
// Blocks 1..3: the instructions wrapped to 99 pixels, right-aligned at x 100 from the top line,
// half in block 1 and the rest in block 2; block 3 the 3 x 3 key pad.
void StoreInstructionText(CInterface_KV2_HID& rx, const QString& instructions, int top);
// Block 4: the title, the arrows coloured and the loading bar over the stored blocks from..to.
void StoreInstructionTitle(CInterface_KV2_HID& rx, const QString& title, int loadingFrom, int loadingTo);
// Blocks 17..20 the four arrow icons at their resting places, 21 their palette and styles.
void StoreArrowIcons(CInterface_KV2_HID& rx, const char* const* upArrow, const std::vector<BYTE>& palette);
// Block 54: "BLOCKED".
void StoreBlockedNotice(CInterface_KV2_HID& rx);
// Block 55: the map frame with the chip's marker, one cell of the wall large.
void StoreMapFrame(CInterface_KV2_HID& rx, const MapGeometry& map, const CWall* wall);
// Block 61: the arrow icons bound to their keys.
void StoreArrowBindings(CInterface_KV2_HID& rx);
// Three blocks for each of the nine places a cell can have on the map, from the first: the
// bands, the corners and the arrows, open where the chip can go.
void StoreCellPlaces(CInterface_KV2_HID& rx, const MapGeometry& map, int firstBlock);
// Every tile of the wall from block 90, in tile order, as text or picture; each tile keeps its
// first block and count. Answers the next free block.
int StoreTiles(CInterface_KV2_HID& rx, const MapGeometry& map, CWall* wall);

// ---- one pupil's frame ----
// The instruction pages, a notice (PRESS ANY KEY or PAUSED) and the arrows, for a chip off the
// wall.
void EmitWaitingBlocks(CInterface_KV2_HID& rx, int noticeBlock);
// The map with the chip's marker on an empty cell, the arrows of the cell's place and the
// arrow bindings.
void EmitEmptyCell(CInterface_KV2_HID& rx, const MapGeometry& map, const CWall& wall, int column, int row);
// The stored blocks of the tile under the chip.
void EmitTileBlocks(CInterface_KV2_HID& rx, const tile& t);

} // namespace kv2joypad
