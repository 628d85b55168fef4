/*
 * Builds the stored blocks the joypad games keep on the colour handsets, and the register commands
 * that later pick among them for one pupil. A Store function opens a numbered block with
 * BeginHandsetCommand, emits objects into it and closes it with CommitCommand before the next
 * block begins. StoreTiles also writes the block range it used into the tile, and EmitTileBlocks
 * reads it back, so tiles must be stored before a frame can show them. The three functions that
 * pick blocks for a frame neither begin nor commit: their caller does both.
 */
#include "handsets/KV2JoypadBlocks.h"

#include "handsets/KV2Receiver.h"
#include "handsets/PictureEncoder.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>

namespace kv2joypad {

namespace {

// Keys of the colour handsets the arrows stand for.
constexpr int kRightKey = 3;
constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kLeftKey = 19;

// Stored block numbers.

// Screen objects.
constexpr int kTitleObject = 0;
constexpr int kMapFillObject = 8;
constexpr int kMarkerObject = 9;
constexpr int kTileTextObject = 10; // 10..12
constexpr int kTileFillObject = 14;
// The four arrow functions index by d in this order, and ArrowPixel, kArrowPlace, kArrowKeys and
// open[] follow it too; a change here has to be made in each of them.
constexpr int kArrowObjects[4] = {18, 19, 20, 21};  // up, down, left, right
constexpr int kBandObjects[4] = {24, 25, 26, 27};   // left, right, top, bottom
constexpr int kCornerObjects[4] = {28, 29, 30, 31}; // top left, top right, bottom left, bottom right

} // namespace

int MapGeometry::MarkerX(const CWall& wall, int column) const {
    // On a map 121 wide from x 20 with 10 columns, column 3 gives (363 - 2) / 10 = 36 and so x 57.
    // Column 9 gives x 129, where a marker 12 wide ends exactly on the map's right edge, 140. The
    // max avoids a division by zero on a wall without columns.
    return mapLeft + (Width() * column - 2) / std::max(1, wall.GetColumnCount()) + 1;
}

int MapGeometry::MarkerY(const CWall& wall, int row) const {
    // The same sum for rows: on a map 71 high from y 20 with 5 rows, row 2 gives (142 - 2) / 5 =
    // 28 and so y 49.
    return mapTop + (Height() * row - 2) / std::max(1, wall.GetRowCount()) + 1;
}

std::vector<BYTE> EncodeRuns(int width, int height, const PixelFn& pixel) {
    std::vector<BYTE> runs;
    // The index takes three of the eight bits, which leaves five for length - 1, so a run ends at
    // 32 pixels. Forty pixels of index 1 become two bytes: 31 << 3 | 1 = 249 and 7 << 3 | 1 = 57.
    const int longest = 1 << (8 - kPictureDepth);
    int index = -1;
    int length = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // An index above 7 would spill into the length bits of the byte.
            const int value = std::clamp(pixel(x, y), 0, 7);
            // The length is not reset at the foot of a column, so a run can go on into the next
            // one. Testing length > 0 keeps the starting index -1 from being written.
            if (length > 0 && (value != index || length == longest)) {
                runs.push_back(BYTE((length - 1) << kPictureDepth | index));
                length = 0;
            }
            index = value;
            ++length;
        }
    }
    // A run is written when its successor starts, so the last one is still pending here. A picture
    // without pixels has none and yields an empty vector.
    if (length > 0)
        runs.push_back(BYTE((length - 1) << kPictureDepth | index));
    return runs;
}

int PatternPixel(const char* const* rows, int x, int y) {
    const char c = rows[y][x];
    // The characters 8 and 9 also give 0, since three bits hold no more than 7. The caller keeps x
    // and y inside the pattern; they are not checked.
    return c >= '1' && c <= '7' ? c - '0' : 0;
}

int ArrowPixel(const char* const* upArrow, int d, int x, int y) {
    // The up arrow has its tip at x 4, y 0. Flipping y moves it to (4, 8), swapping x and y to (0,
    // 4), and swapping the mirrored pair to (8, 4). The 8 is the last index of a side of 9 pixels.
    switch (d) {
    case 1:
        return PatternPixel(upArrow, x, 8 - y);
    case 2:
        return PatternPixel(upArrow, y, x);
    case 3:
        return PatternPixel(upArrow, 8 - y, 8 - x);
    default:
        return PatternPixel(upArrow, x, y);
    }
}

QString DisplayedText(const tile& t) {
    if (!t.m_shown)
        return QString();
    // Text made of blanks alone trims to empty, which StoreTiles treats as a tile without text.
    return (t.m_marked ? t.m_markedText : t.m_faceText).trimmed();
}

// ---- stored blocks ----

void StoreInstructionLines(CInterface_KV2_HID& rx, const QStringList& lines, int top,
                           const std::function<int(int width)>& x) {
    // Rounded up, so the first block takes the odd line: 5 lines split into 3 and 2. With one line
    // or none the loop never reaches firstHalf, and the branch after it stores the second block.
    const int firstHalf = (int(lines.size()) + 1) / 2;
    rx.BeginHandsetCommand(kFirstInstructionBlock);
    rx.EmitClearScreen();
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == firstHalf) {
            rx.CommitCommand();
            rx.BeginHandsetCommand(kFirstInstructionBlock + 1);
        }
        rx.EmitText(7 + (i % 6), CInterface_KV2_HID::kFont12,
                    x(rx.MeasureText(lines[i], CInterface_KV2_HID::kFont12)), top + 13 * i, lines[i],
                    kNoColour, false);
    }
    rx.CommitCommand();
    if (firstHalf >= int(lines.size())) {
        rx.BeginHandsetCommand(kFirstInstructionBlock + 1);
        rx.CommitCommand();
    }
}

void StoreInstructionText(CInterface_KV2_HID& rx, const QString& instructions, int top) {
    QStringList lines;
    rx.WrapText(instructions, lines, 99, CInterface_KV2_HID::kFont12, 0);
    // Right-aligned at x 100, beside the key pad.
    StoreInstructionLines(rx, lines, top, [](int width) { return 100 - width; });
    rx.BeginHandsetCommand(kFirstInstructionBlock + 2);
    rx.EmitSetColour(12);
    for (int k = 0; k <= 3; ++k) {
        // The key pad: four lines each way make 3 x 3 cells of 17 pixels.
        rx.EmitRegisterShort(0);
        // k from 0 to 3 puts the upright lines at x 105, 122, 139 and 156, and the level ones at y
        // 60, 77, 94 and 111.
        rx.EmitRawPair(105 + 17 * k, 60);
        // The end point carries 0x80 in the same byte as its y. The largest y here is 111, so the
        // two do not overlap; a pad reaching down to y 128 would mix them.
        rx.EmitRawPair(105 + 17 * k, (60 + 51) | 0x80);
        rx.EmitEndList();
        rx.EmitRegisterShort(0);
        rx.EmitRawPair(105, 60 + 17 * k);
        rx.EmitRawPair(105 + 51, (60 + 17 * k) | 0x80);
        rx.EmitEndList();
    }
    rx.CommitCommand();
}

void StoreInstructionTitle(CInterface_KV2_HID& rx, const QString& title, int loadingFrom, int loadingTo) {
    rx.BeginHandsetCommand(kFirstInstructionBlock + 3);
    rx.EmitText(kTitleObject, CInterface_KV2_HID::kFont16, 159, 18, title, kNoColour, false);
    for (int object : kArrowObjects)
        rx.EmitCommand56(object, 15, 2, 6);
    rx.EmitGauge(2, 10, 40, 148, 42, 8, true, loadingFrom, loadingTo, 0, 2);
    rx.CommitCommand();
}

void StoreArrowIcons(CInterface_KV2_HID& rx, const char* const* upArrow, const std::vector<BYTE>& palette) {
    // Each place is the corner of a key pad cell plus 4, which centres 9 pixels in a cell of 17.
    // Up is in the top middle cell: x 105 + 17 + 4 = 126, y 60 + 4 = 64. Moving the pad in
    // StoreInstructionText means moving these too.
    static constexpr int kArrowPlace[4][2] = {{126, 64}, {126, 98}, {109, 81}, {143, 81}};
    for (int d = 0; d < 4; ++d) {
        const std::vector<BYTE> runs =
            EncodeRuns(9, 9, [upArrow, d](int x, int y) { return ArrowPixel(upArrow, d, x, y); });
        rx.BeginHandsetCommand(kArrowBlock + d);
        rx.EmitBitmap(kArrowObjects[d], kPictureDepth, kArrowPlace[d][0], kArrowPlace[d][1], 9, 9,
                      runs.data(), int(runs.size()));
        rx.CommitCommand();
    }
    // The style block follows directly on the four icons, so one register with a count of 5 picks
    // them together.
    rx.BeginHandsetCommand(kArrowStyleBlock);
    rx.EmitPaletteAt(0, palette.data(), int(palette.size()));
    for (int object : kArrowObjects)
        rx.EmitObjectStyle(object, 0);
    rx.CommitCommand();
}

void StoreBlockedNotice(CInterface_KV2_HID& rx) {
    rx.BeginHandsetCommand(kBlockedBlock);
    rx.EmitViewport(0, 80, 50, 0);
    rx.EmitText(3, CInterface_KV2_HID::kFont12, 159, 80, QStringLiteral("BLOCKED"), 2, false);
    rx.EmitSetColours(3, 15, 11, 1, 0, 255);
    rx.EmitShowScreen();
    rx.CommitCommand();
}

void StoreMapFrame(CInterface_KV2_HID& rx, const MapGeometry& map, const CWall* wall) {
    // Without a wall the map counts as a single cell, and the marker becomes as large as the map.
    const int columns = wall ? std::max(1, wall->GetColumnCount()) : 1;
    const int rows = wall ? std::max(1, wall->GetRowCount()) : 1;
    rx.BeginHandsetCommand(kMapFrameBlock);
    for (int object : {23, 5, 6, 4, 2, 7, 1, 22, 3})
        rx.EmitSelectObject(object);
    // One pixel larger than the map on each side, which leaves a border around what is drawn
    // inside.
    rx.EmitFillRect(kMapFillObject, map.mapLeft - 1, map.mapTop - 1, map.Width() + 2, map.Height() + 2, 0,
                    false);
    // Stored at 0, 0 because one block serves every cell: EmitEmptyCell moves the marker
    // afterwards. The max keeps it at least a pixel large when there are more cells than pixels.
    rx.EmitFillRect(kMarkerObject, 0, 0, std::max(1, map.Width() / columns), std::max(1, map.Height() / rows),
                    8, false);
    rx.CommitCommand();
}

void StoreArrowBindings(CInterface_KV2_HID& rx) {
    rx.BeginHandsetCommand(kBindingBlock);
    static constexpr int kArrowKeys[4] = {kUpKey, kDownKey, kLeftKey, kRightKey};
    for (int d = 0; d < 4; ++d)
        rx.EmitCommand61(kArrowObjects[d], kArrowKeys[d]);
    rx.CommitCommand();
}

void StoreCellPlaces(CInterface_KV2_HID& rx, const MapGeometry& map, int firstBlock) {
    // A way the chip can go is open (colour 0), else closed (15) and its arrow hidden.
    const int sideWidth = map.mapLeft - 2 - map.outerLeft;
    // The map's border takes one pixel and one more stays free before the band. With the map
    // ending at x 140, the border is at 141 and the band runs from 143 to the outer edge.
    const int rightX = map.mapRight + 3;
    const int rightWidth = map.outerRight - map.mapRight - 2;
    const int topHeight = map.mapTop - 2 - map.outerTop;
    const int bottomY = map.mapBottom + 3;
    const int bottomHeight = map.outerBottom - map.mapBottom - 2;
    for (int place = 1; place <= 9; ++place) {
        // Undoes the numbering of GetCellPosition. Place 6 gives across 2 and down 1, the right
        // edge between top and bottom: right is closed, the other three ways are open, and its
        // blocks start at firstBlock + 15.
        const int across = (place - 1) % 3; // 0 left edge, 1 inside, 2 right edge
        const int down = (place - 1) / 3;   // 0 top row, 1 inside, 2 bottom row
        const bool open[4] = {down != 0, down != 2, across != 0, across != 2}; // up, down, left, right
        const int first = firstBlock + 3 * (place - 1);
        rx.BeginHandsetCommand(first);
        rx.EmitFillRect(kBandObjects[0], map.outerLeft, map.mapTop, sideWidth, map.Height(), open[2] ? 0 : 15,
                        false);
        rx.EmitFillRect(kBandObjects[1], rightX, map.mapTop, rightWidth, map.Height(), open[3] ? 0 : 15,
                        false);
        rx.EmitFillRect(kBandObjects[2], map.mapLeft, map.outerTop, map.Width(), topHeight, open[0] ? 0 : 15,
                        false);
        rx.EmitFillRect(kBandObjects[3], map.mapLeft, bottomY, map.Width(), bottomHeight, open[1] ? 0 : 15,
                        false);
        rx.CommitCommand();
        // A corner is open only if both bands it joins are, so a closed right side closes the top
        // right and bottom right corners as well.
        rx.BeginHandsetCommand(first + 1);
        rx.EmitFillRect(kCornerObjects[0], map.outerLeft, map.outerTop, sideWidth, topHeight,
                        open[0] && open[2] ? 0 : 15, false);
        rx.EmitFillRect(kCornerObjects[1], rightX, map.outerTop, rightWidth, topHeight,
                        open[0] && open[3] ? 0 : 15, false);
        rx.EmitFillRect(kCornerObjects[2], map.outerLeft, bottomY, sideWidth, bottomHeight,
                        open[1] && open[2] ? 0 : 15, false);
        rx.EmitFillRect(kCornerObjects[3], rightX, bottomY, rightWidth, bottomHeight,
                        open[1] && open[3] ? 0 : 15, false);
        rx.CommitCommand();
        // The arrows have a block of their own, last of the three, because EmitEmptyCell picks it
        // without the bands and corners.
        rx.BeginHandsetCommand(first + 2);
        const int midX = (map.mapLeft + map.mapRight) / 2 - 4;
        const int midY = (map.mapTop + map.mapBottom) / 2 - 4;
        // Each arrow sits about the middle of its band. With the map at x 20 to 140 on a screen
        // 160 wide, the right arrow gets (140 + 159) / 2 - 2 = 147 and covers 147 to 155 of a band
        // from 143 to 159.
        const int places[4][2] = {{midX, (map.outerTop + map.mapTop) / 2 - 5},
                                  {midX, (map.mapBottom + map.outerBottom) / 2 - 2},
                                  {(map.outerLeft + map.mapLeft) / 2 - 5, midY},
                                  {(map.mapRight + map.outerRight) / 2 - 2, midY}};
        for (int d = 0; d < 4; ++d) {
            rx.EmitMoveObject(kArrowObjects[d], places[d][0], places[d][1], false);
            if (!open[d])
                rx.EmitShowObject(kArrowObjects[d], false, false);
        }
        rx.CommitCommand();
    }
}

namespace {

// A tile's text around the line c: in the large or the middle font when it is at most 90
// pixels wide, else wrapped to 80 pixels: one or two lines in the middle font, or up to three
// in the small font over a second block. Answers the blocks used beyond the first.
int EmitTileText(CInterface_KV2_HID& rx, const QString& text, int centre, int block) {
    if (rx.MeasureText(text, CInterface_KV2_HID::kFont16) <= 90) {
        rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont16, 159, centre - 8, text, 2, false);
        return 0;
    }
    if (rx.MeasureText(text, CInterface_KV2_HID::kFont12) <= 90) {
        rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont12, 159, centre - 6, text, 2, false);
        return 0;
    }
    QStringList wrapped;
    rx.WrapText(text, wrapped, 80, CInterface_KV2_HID::kFont12, 0);
    // Wrapping may give no line at all; value(0) then answers an empty string where an index would
    // fail.
    if (wrapped.size() <= 1) {
        rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont12, 159, centre - 6, wrapped.value(0), 2,
                    false);
        return 0;
    }
    if (wrapped.size() == 2) {
        rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont12, 159, centre - 13, wrapped[0], 2, false);
        rx.EmitText(kTileTextObject + 1, CInterface_KV2_HID::kFont12, 159, centre + 1, wrapped[1], 2, false);
        return 0;
    }
    QStringList small;
    rx.WrapText(text, small, 80, CInterface_KV2_HID::kFont8, 0);
    const int n = std::min<int>(3, int(small.size()));
    const int y = centre - (10 * n - 2) / 2;
    rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont8, 159, y, small.value(0), 2, false);
    // With no stored block left for the rest, the first small line stands alone.
    if (n <= 1 || block >= CInterface_KV2_HID::kBroadcastSlots)
        return 0;
    // Closes the block the caller began and leaves the second one open, so the caller's own
    // CommitCommand ends whichever block is current.
    rx.CommitCommand();
    rx.BeginHandsetCommand(block);
    for (int k = 1; k < n; ++k) {
        QString line = small[k];
        // The dots mark text cut after the third line. They are added after wrapping, so they are
        // not part of the 80 pixels.
        if (k == 2 && small.size() > 3)
            line += QStringLiteral("...");
        rx.EmitText(kTileTextObject + k, CInterface_KV2_HID::kFont8, 159, y + 10 * k, line, 2, false);
    }
    return 1;
}

} // namespace

int StoreTiles(CInterface_KV2_HID& rx, const MapGeometry& map, CWall* wall) {
    const int tiles = wall ? wall->GetTileCount() : 0;
    // The pictures share what is left of the stored blocks, each at most 26 of them.
    int withPicture = 0;
    for (int i = 0; i < tiles; ++i) {
        tile* t = wall->GetTile(i);
        if (t && DisplayedText(*t).isEmpty() && t->GetFaceImage() && t->GetFaceImage()->HasImage())
            ++withPicture;
    }
    const int withoutPicture = tiles - withPicture;
    // Two blocks are set aside for each tile without a picture, the most EmitTileText uses. With
    // 512 slots, a glyph limit of 100, 40 such tiles and 20 pictures, (512 - 100 - 90 - 80) / 20
    // leaves 12 blocks a picture.
    const int budget = withPicture > 0
                           ? std::min(26, (CInterface_KV2_HID::kBroadcastSlots - rx.GetGlyphLimit() -
                                           kFirstTileBlock - 2 * withoutPicture) /
                                              withPicture)
                           : 0;
    // The space kept free below moves the centre up by half of it: a map from y 20 to 90 has its
    // centre at 55, or at 45 with 20 pixels kept free.
    const int centre = (map.mapTop + map.mapBottom - map.spaceBelowTile) / 2;
    int block = kFirstTileBlock;
    for (int i = 0; i < tiles; ++i) {
        tile* t = wall->GetTile(i);
        if (!t)
            continue;
        const int first = block;
        if (block >= CInterface_KV2_HID::kBroadcastSlots) {
            // No stored block is left: the tile shows as an empty map.
            t->m_receiverSlot = kFirstTileBlock;
            t->m_receiverSlotCount = 0;
            continue;
        }
        const QString text = DisplayedText(*t);
        // block already names the next free number from here on, which is what EmitTileText and
        // EmitImageObject need for their further blocks.
        rx.BeginHandsetCommand(block++);
        rx.EmitFillRect(kTileFillObject, map.mapLeft, map.mapTop, map.Width(), map.Height(), 8, false);
        if (!text.isEmpty()) {
            block += EmitTileText(rx, text, centre, block);
            rx.CommitCommand();
        } else {
            CwImage* image = t->GetFaceImage();
            HandsetImageEncoder picture;
            // A budget below one packet sends the plain map block.
            const bool encoded = budget >= 1 && image && image->HasImage() &&
                                 picture.EncodeWithinBudget(*image, 48, 36, budget);
            if (encoded) {
                const int w = picture.GetWidth();
                const int h = picture.GetHeight();
                const int x = (map.mapLeft + map.mapRight - w) / 2;
                const int y = (map.mapTop + map.mapBottom - h - map.spaceBelowTile) / 2;
                // The picture takes over the objects of the map frame and its marker. Register 1
                // holds either the tile's blocks or the map frame, not both.
                rx.EmitFillRect(kMapFillObject, x - 1, y - 1, w + 2, h + 2, 0, false);
                rx.CommitCommand();
                block += rx.EmitImageObject(block, kMarkerObject, x, y, picture);
            } else {
                rx.CommitCommand();
            }
        }
        // The range covers the tile's first block and what its text or picture added, without
        // gaps, since a register takes a start and a count.
        t->m_receiverSlot = first;
        t->m_receiverSlotCount = block - first;
    }
    return block;
}

// ---- one pupil's frame ----

void EmitWaitingBlocks(CInterface_KV2_HID& rx, int noticeBlock) {
    // These registers are filled again by the wall frames, so the waiting pages give way once the
    // chip is on the wall.
    rx.EmitRegister(1, kFirstInstructionBlock, 4);
    rx.EmitRegister(2, noticeBlock, 1);
    rx.EmitRegister(3, kArrowBlock, 5);
}

void EmitEmptyCell(CInterface_KV2_HID& rx, const MapGeometry& map, const CWall& wall, int column, int row) {
    const int place = CInterface_KV2_HID::GetCellPosition(wall, column, row);
    rx.EmitRegister(1, kMapFrameBlock, 1);
    rx.EmitMoveObject(kMarkerObject, map.MarkerX(wall, column), map.MarkerY(wall, row), false);
    // Only the third block of the place, its arrows: for place 5 that is 62 + 12 + 2 = 76.
    rx.EmitRegister(5, kPlaceBlock + 3 * (place - 1) + 2, 1);
    rx.EmitRegister(2, kBindingBlock, 1);
}

// Reads the range StoreTiles left in the tile; a tile that got no block has a count of 0.
void EmitTileBlocks(CInterface_KV2_HID& rx, const tile& t) {
    // A register reaches blocks 0..511 with up to 127 of them.
    rx.EmitRegister(1, std::clamp(int(t.m_receiverSlot), 0, CInterface_KV2_HID::kBroadcastSlots - 1),
                    std::clamp(int(t.m_receiverSlotCount), 0, 127));
}

} // namespace kv2joypad
