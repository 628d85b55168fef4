// The joypad games on the colour handsets. Every handset keeps the game's pieces as stored
// blocks: the instruction pages, the notices, the map of the wall with the chip's marker, the edge
// bands and arrows of each of the nine places a cell can have on the map, and every tile of the
// wall. A pupil's screen is one short frame that picks the blocks to show.
//
// Stored blocks: 0 progress, 1..4 instructions, 5 "PRESS ANY KEY", 6..13 team colours, 14.. the
// exit icon, 17..21 the arrow icons and their styles, 52..53 the pause icon, 54 "BLOCKED", 55 the
// map frame, 56.. soft keys, 60 status, 61 the arrow bindings, 62..88 the bands, corners and
// arrows of the nine cell places, 89 "PAUSED", 90.. the tiles.

#include "handsets/KV2Receiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"
#include "handsets/PictureEncoder.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Keys of the colour handsets.
constexpr int kRightKey = 3;
constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kLeftKey = 19;
constexpr int kActionKey = 32;
constexpr int kExitKey = 35;
constexpr int kPausedMode = 3;
constexpr int kLivelyChips = 40;

// The screen and the map on it.
constexpr int kOuterLeft = 0, kOuterRight = 159, kOuterTop = 0, kOuterBottom = 111;
constexpr int kMapLeft = 20, kMapRight = 140, kMapTop = 20, kMapBottom = 90;
constexpr int kMapWidth = kMapRight - kMapLeft + 1;  // 121
constexpr int kMapHeight = kMapBottom - kMapTop + 1; // 71

// Stored block numbers.
constexpr int kProgressBlock = 0;
constexpr int kFirstInstructionBlock = 1;
constexpr int kPressKeyBlock = 5;
constexpr int kTeamBlock = 6;
constexpr int kExitBlock = 14;
constexpr int kArrowBlock = 17;
constexpr int kArrowStyleBlock = 21;
constexpr int kPauseIconBlock = 52;
constexpr int kBlockedBlock = 54;
constexpr int kMapFrameBlock = 55;
constexpr int kSoftKeyBlock = 56;
constexpr int kStatusBlock = 60;
constexpr int kBindingBlock = 61;
constexpr int kPlaceBlock = 62;
constexpr int kPausedBlock = 89;
constexpr int kFirstTileBlock = 90;
// The first stored block the loading bar counts from, per game.
constexpr int kLoadingFromJoypad = 52;
constexpr int kLoadingFromAnswer = 26;
constexpr int kLoadingFromText = 41;

// Screen objects.
constexpr int kMapFillObject = 8;
constexpr int kMarkerObject = 9;
constexpr int kTileTextObject = 10;
constexpr int kTileFillObject = 14;
constexpr int kNumberObject = 17;
constexpr int kGrabbedObject = 16;
// The arrows: up, down, left, right.
constexpr int kArrowObjects[4] = {18, 19, 20, 21};
// The bands: left, right, top, bottom; the corners: top left, top right, bottom left, bottom
// right.
constexpr int kBandObjects[4] = {24, 25, 26, 27};
constexpr int kCornerObjects[4] = {28, 29, 30, 31};
constexpr int kPauseObject = 15;
constexpr int kIconDepth = 3;

// --- the pictures, ours: 3-bit palette indexes, one character per pixel ---
constexpr const char* kArrowUp[9] = {"....1....", "...121...", "..12221..", ".1222221.", "111222111",
                                     "..12221..", "..12221..", "..12221..", "..11111.."};
constexpr const char* kPauseIcon[8] = {"........", ".33..33.", ".33..33.", ".33..33.",
                                       ".33..33.", ".33..33.", ".33..33.", "........"};
constexpr BYTE kArrowPalette[14] = {0xFF, 0xFF, 0x10, 0x84, 0x00, 0x00, 0x1F,
                                    0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0x07};

// The pixel at (x, y) of the up arrow turned to face direction d (0 up, 1 down, 2 left, 3 right).
char ArrowPixel(int d, int x, int y) {
    switch (d) {
    case 1:
        return kArrowUp[8 - y][x];
    case 2:
        return kArrowUp[x][y];
    case 3:
        return kArrowUp[8 - x][8 - y];
    default:
        return kArrowUp[y][x];
    }
}

// Column-wise runs of palette indexes: (run length - 1) << depth | index.
template <typename Pixel> std::vector<BYTE> EncodeRuns(int width, int height, Pixel pixel) {
    std::vector<BYTE> runs;
    const int longest = 1 << (8 - kIconDepth);
    int index = -1;
    int length = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const char c = pixel(x, y);
            const int value = c >= '1' && c <= '7' ? c - '0' : 0;
            if (length > 0 && (value != index || length == longest)) {
                runs.push_back(BYTE((length - 1) << kIconDepth | index));
                length = 0;
            }
            index = value;
            ++length;
        }
    }
    if (length > 0)
        runs.push_back(BYTE((length - 1) << kIconDepth | index));
    return runs;
}

QString GameTitle(int gameType) {
    switch (gameType) {
    case 6:
        return QStringLiteral("Joypad Answer");
    case 7:
        return QStringLiteral("Joypad Grab");
    case 19:
        return QStringLiteral("Joypad Text");
    default:
        return QStringLiteral("Joypad");
    }
}

QString Instructions(int gameType) {
    switch (gameType) {
    case 7:
        return QStringLiteral("Move with the arrows. Grab a tile and carry it to a new place.");
    case 6:
        return QStringLiteral("Move onto a tile with the arrows and type its answer.");
    case 19:
        return QStringLiteral("use cursor keys to move your chip, press text to contribute");
    default:
        return QStringLiteral("Move your chip over the wall with the arrow keys.");
    }
}

QString ActionLabel(int gameType) {
    switch (gameType) {
    case 7:
        return QStringLiteral("grab");
    case 19:
        return QStringLiteral("text");
    default:
        return QStringLiteral("hop");
    }
}

// The text a tile shows: its marked face while shown and marked, its face while shown, nothing
// while hidden; trimmed.
QString DisplayedText(const tile& t) {
    if (!t.m_shown)
        return QString();
    return (t.m_marked ? t.m_markedText : t.m_faceText).trimmed();
}

} // namespace

// ---- geometry ----

int CInterface_KV2_HID::GetCellPosition(const CWall& wall, int column, int row) {
    const int lastColumn = wall.GetColumnCount() - 1;
    const int lastRow = wall.GetRowCount() - 1;
    if (row == 0) {
        if (column == 0)
            return 1;
        return column == lastColumn ? 3 : 2;
    }
    if (column == 0)
        return row == lastRow ? 7 : 4;
    if (column == lastColumn)
        return row == lastRow ? 9 : 6;
    return row == lastRow ? 8 : 5;
}

int CInterface_KV2_HID::GetMarkerX(const CWall& wall, int column) {
    const int columns = std::max(1, wall.GetColumnCount());
    return kMapLeft + (kMapWidth * column - 2) / columns + 1;
}

int CInterface_KV2_HID::GetMarkerY(const CWall& wall, int row) {
    const int rows = std::max(1, wall.GetRowCount());
    return kMapTop + (kMapHeight * row - 2) / rows + 1;
}

// ---- the stored blocks ----

void CInterface_KV2_HID::SendJoypadBlocks(int gameType) {
    StartNewSession();
    if (!IsDeviceOpen())
        return;
    SendProgressScreen(kProgressBlock, 21, 0);

    // Blocks 1..3: the instructions and the key pad.
    QStringList lines;
    WrapText(Instructions(gameType), lines, 99, kFont12, 0);
    const int firstHalf = (int(lines.size()) + 1) / 2;
    const int top = gameType == 6 ? 55 : 60;
    BeginHandsetCommand(kFirstInstructionBlock);
    EmitClearScreen();
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == firstHalf) {
            CommitCommand();
            BeginHandsetCommand(kFirstInstructionBlock + 1);
        }
        EmitText(7 + (i % 6), kFont12, 100 - MeasureText(lines[i], kFont12), top + 13 * i, lines[i], 255,
                 false);
    }
    CommitCommand();
    if (firstHalf >= int(lines.size())) {
        BeginHandsetCommand(kFirstInstructionBlock + 1);
        CommitCommand();
    }
    BeginHandsetCommand(kFirstInstructionBlock + 2);
    EmitSetColour(12);
    for (int k = 0; k <= 3; ++k) {
        // The key pad: four lines each way make 3 x 3 cells of 17 pixels.
        EmitRegisterShort(0);
        EmitRawPair(105 + 17 * k, 60);
        EmitRawPair(105 + 17 * k, (60 + 51) | 0x80);
        EmitEndList();
        EmitRegisterShort(0);
        EmitRawPair(105, 60 + 17 * k);
        EmitRawPair(105 + 51, (60 + 17 * k) | 0x80);
        EmitEndList();
    }
    CommitCommand();
    const int tiles = m_currentWall ? m_currentWall->GetTileCount() : 0;

    SendNoticeScreen(kPressKeyBlock, QStringLiteral("PRESS ANY KEY"), false);
    ResetRowSlots(kTeamBlock);
    DrawExitIcon(4, 74, 112);

    // Blocks 17..21: the four arrows and their two-colour styles.
    static constexpr int kArrowPlace[4][2] = {{126, 64}, {126, 98}, {109, 81}, {143, 81}};
    for (int d = 0; d < 4; ++d) {
        const std::vector<BYTE> runs = EncodeRuns(9, 9, [d](int x, int y) { return ArrowPixel(d, x, y); });
        BeginHandsetCommand(kArrowBlock + d);
        EmitBitmap(kArrowObjects[d], kIconDepth, kArrowPlace[d][0], kArrowPlace[d][1], 9, 9, runs.data(),
                   int(runs.size()));
        CommitCommand();
    }
    BeginHandsetCommand(kArrowStyleBlock);
    EmitPaletteAt(0, kArrowPalette, int(sizeof kArrowPalette));
    for (int object : kArrowObjects)
        EmitObjectStyle(object, 0);
    CommitCommand();

    // Blocks 52..53: the pause icon the chip frames show while the session is paused.
    const std::vector<BYTE> pause = EncodeRuns(8, 8, [](int x, int y) { return kPauseIcon[y][x]; });
    BeginHandsetCommand(kPauseIconBlock);
    EmitBitmap(kPauseObject, kIconDepth, 150, 0, 8, 8, pause.data(), int(pause.size()));
    CommitCommand();
    BeginHandsetCommand(kPauseIconBlock + 1);
    EmitObjectStyle(kPauseObject, 0);
    CommitCommand();

    // Block 54: the blocked notice.
    BeginHandsetCommand(kBlockedBlock);
    EmitViewport(0, 80, 50, 0);
    const QString blocked = QStringLiteral("BLOCKED");
    EmitText(3, kFont12, 159, 80, blocked, 2, false);
    EmitSetColours(3, 15, 11, 1, 0, 255);
    EmitShowScreen();
    CommitCommand();

    // Block 55: the map frame with the chip's marker, one cell large.
    const int columns = m_currentWall ? std::max(1, m_currentWall->GetColumnCount()) : 1;
    const int rows = m_currentWall ? std::max(1, m_currentWall->GetRowCount()) : 1;
    BeginHandsetCommand(kMapFrameBlock);
    for (int object : {23, 5, 6, 4, 2, 7, 1, 22, 3})
        EmitSelectObject(object);
    EmitFillRect(kMapFillObject, kMapLeft - 1, kMapTop - 1, kMapWidth + 2, kMapHeight + 2, 0, false);
    EmitFillRect(kMarkerObject, 0, 0, std::max(1, kMapWidth / columns), std::max(1, kMapHeight / rows), 8,
                 false);
    CommitCommand();

    // Blocks 56..: the soft keys.
    SendMessageScreen(kSoftKeyBlock, 2, QString(), QStringLiteral("exit"), ActionLabel(gameType), 0);

    BeginHandsetCommand(kStatusBlock);
    for (int object : {23, 5, 6, 4, 2, 1, 22, 3})
        EmitSelectObject(object);
    CommitCommand();

    BeginHandsetCommand(kBindingBlock);
    static constexpr int kArrowKeys[4] = {kUpKey, kDownKey, kLeftKey, kRightKey};
    for (int d = 0; d < 4; ++d)
        EmitCommand61(kArrowObjects[d], kArrowKeys[d]);
    CommitCommand();

    // Blocks 62..88: per cell place, the edge bands, the corners and the arrows; a way the chip
    // can go is open (colour 0), else closed (15) and its arrow hidden.
    for (int place = 1; place <= 9; ++place) {
        const int across = (place - 1) % 3; // 0 left edge, 1 inside, 2 right edge
        const int down = (place - 1) / 3;   // 0 top row, 1 inside, 2 bottom row
        const bool open[4] = {down != 0, down != 2, across != 0, across != 2}; // up, down, left, right
        const int first = kPlaceBlock + 3 * (place - 1);
        BeginHandsetCommand(first);
        EmitFillRect(kBandObjects[0], 0, kMapTop, 18, kMapHeight, open[2] ? 0 : 15, false);
        EmitFillRect(kBandObjects[1], 143, kMapTop, 17, kMapHeight, open[3] ? 0 : 15, false);
        EmitFillRect(kBandObjects[2], kMapLeft, 0, kMapWidth, 18, open[0] ? 0 : 15, false);
        EmitFillRect(kBandObjects[3], kMapLeft, 93, kMapWidth, 19, open[1] ? 0 : 15, false);
        CommitCommand();
        BeginHandsetCommand(first + 1);
        EmitFillRect(kCornerObjects[0], 0, 0, 18, 18, open[0] && open[2] ? 0 : 15, false);
        EmitFillRect(kCornerObjects[1], 143, 0, 17, 18, open[0] && open[3] ? 0 : 15, false);
        EmitFillRect(kCornerObjects[2], 0, 93, 18, 19, open[1] && open[2] ? 0 : 15, false);
        EmitFillRect(kCornerObjects[3], 143, 93, 17, 19, open[1] && open[3] ? 0 : 15, false);
        CommitCommand();
        BeginHandsetCommand(first + 2);
        const int midX = (kMapLeft + kMapRight) / 2 - 4;
        const int midY = (kMapTop + kMapBottom) / 2 - 4;
        const int places[4][2] = {{midX, (kOuterTop + kMapTop) / 2 - 5},
                                  {midX, (kMapBottom + kOuterBottom) / 2 - 2},
                                  {(kOuterLeft + kMapLeft) / 2 - 5, midY},
                                  {(kMapRight + kOuterRight) / 2 - 2, midY}};
        for (int d = 0; d < 4; ++d) {
            EmitMoveObject(kArrowObjects[d], places[d][0], places[d][1], false);
            if (!open[d])
                EmitShowObject(kArrowObjects[d], false, false);
        }
        CommitCommand();
    }

    SendNoticeScreen(kPausedBlock, QStringLiteral("PAUSED"), true);

    // Blocks 90..: every tile, in tile order. The pictures share what is left of the stored
    // blocks, each at most 26 of them.
    int withPicture = 0;
    for (int i = 0; i < tiles; ++i) {
        tile* t = m_currentWall->GetTile(i);
        if (t && DisplayedText(*t).isEmpty() && t->GetFaceImage() && t->GetFaceImage()->HasImage())
            ++withPicture;
    }
    const int withoutPicture = tiles - withPicture;
    const int budget =
        withPicture > 0
            ? std::min(26, (kBroadcastSlots - GetGlyphLimit() - kFirstTileBlock - 2 * withoutPicture) /
                               withPicture)
            : 0;
    int block = kFirstTileBlock;
    for (int i = 0; i < tiles; ++i) {
        tile* t = m_currentWall->GetTile(i);
        if (!t)
            continue;
        const int first = block;
        const int centre = (kMapTop + kMapBottom) / 2;
        const QString text = DisplayedText(*t);
        if (text.isEmpty()) {
            CwImage* image = t->GetFaceImage();
            HandsetImageEncoder picture;
            // A budget below one packet sends the plain map block.
            const bool encoded = budget >= 1 && image && image->HasImage() &&
                                 picture.EncodeWithinBudget(*image, 48, 36, budget);
            BeginHandsetCommand(block++);
            EmitFillRect(kTileFillObject, kMapLeft, kMapTop, kMapWidth, kMapHeight, 8, false);
            if (encoded) {
                const int w = picture.GetWidth();
                const int h = picture.GetHeight();
                const int x = (kMapLeft + kMapRight - w) / 2;
                const int y = (kMapTop + kMapBottom - h) / 2;
                EmitFillRect(kMapFillObject, x - 1, y - 1, w + 2, h + 2, 0, false);
                CommitCommand();
                block += EmitImageObject(block, kMarkerObject, x, y, picture);
            } else {
                CommitCommand();
            }
            t->m_receiverSlot = first;
            t->m_receiverSlotCount = block - first;
            continue;
        }
        BeginHandsetCommand(block++);
        EmitFillRect(kTileFillObject, kMapLeft, kMapTop, kMapWidth, kMapHeight, 8, false);
        {
            if (MeasureText(text, kFont16) <= 90) {
                EmitText(kTileTextObject, kFont16, 159, centre - 8, text, 2, false);
            } else if (MeasureText(text, kFont12) <= 90) {
                EmitText(kTileTextObject, kFont12, 159, centre - 6, text, 2, false);
            } else {
                QStringList wrapped;
                WrapText(text, wrapped, 80, kFont12, 0);
                if (wrapped.size() == 1) {
                    EmitText(kTileTextObject, kFont12, 159, centre - 6, wrapped[0], 2, false);
                } else if (wrapped.size() == 2) {
                    EmitText(kTileTextObject, kFont12, 159, centre - 13, wrapped[0], 2, false);
                    EmitText(kTileTextObject + 1, kFont12, 159, centre + 1, wrapped[1], 2, false);
                } else {
                    QStringList small;
                    WrapText(text, small, 80, kFont8, 0);
                    const int n = std::min<int>(3, int(small.size()));
                    const int y = centre - (10 * n - 2) / 2;
                    EmitText(kTileTextObject, kFont8, 159, y, small.value(0), 2, false);
                    CommitCommand();
                    BeginHandsetCommand(block++);
                    for (int k = 1; k < n; ++k) {
                        QString line = small[k];
                        if (k == 2 && small.size() > 3)
                            line += QStringLiteral("...");
                        EmitText(kTileTextObject + k, kFont8, 159, y + 10 * k, line, 2, false);
                    }
                }
            }
        }
        CommitCommand();
        t->m_receiverSlot = first;
        t->m_receiverSlotCount = block - first;
    }
    // Block 4: the title, the arrows coloured and the loading bar up to the last block used,
    // which the tiles decided.
    const int loadingFrom = gameType == 6    ? kLoadingFromAnswer
                            : gameType == 19 ? kLoadingFromText
                                             : kLoadingFromJoypad;
    BeginHandsetCommand(kFirstInstructionBlock + 3);
    EmitText(0, kFont16, 159, 18, GameTitle(gameType), 255, false);
    for (int d = 0; d < 4; ++d)
        EmitCommand56(kArrowObjects[d], 15, 2, 6);
    EmitGauge(2, 10, 40, 148, 42, 8, true, loadingFrom, std::max(kFirstTileBlock, block - 1), 0, 2);
    CommitCommand();

    // The joypad text game adds its text field to the joypad pieces.
    if (gameType == 19)
        SendJoypadTextFieldBlocks();
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SendJoypadScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const bool paused = m_session->IsMode(kPausedMode);
    const QString number = chip->GetNumberText();
    const int numberColour = chip->m_colour == 6 ? 2 : 15;

    if (chip->m_blocked) {
        BeginChipScreen(chip, 0, true);
        EmitRegister(1, kBlockedBlock, 1);
        chip->m_screenState = 3;
        chip->m_screenDirty = 1;
        CommitCommand();
        return;
    }
    if (chip->IsInColumn() || !wall || chip->m_column < 0 || chip->m_row < 0) {
        BeginChipScreen(chip, 0, true);
        EmitRegister(1, kFirstInstructionBlock, 4);
        EmitRegister(2, paused ? kPausedBlock : kPressKeyBlock, 1);
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(6, kTeamBlock + std::clamp(int(chip->m_colour), 0, 7), 1);
        EmitBeginObject(4);
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, numberColour,
                 false);
        EmitEndObject();
        chip->m_screenState = 0;
        chip->m_screenDirty = 1;
        if (CommitCommand())
            chip->m_screenShown = 1;
        return;
    }

    const tile* t = wall->GetTileAt(chip->m_column, chip->m_row);
    const int state = t ? 4 : 2;
    if (chip->m_screenState != state)
        chip->m_screenDirty = 1;
    chip->m_screenState = state;
    const bool whole = chip->m_screenDirty != 0;
    if (whole)
        BeginChipScreen(chip, 0, true);
    else
        BeginChipFrameDefault(chip);
    if (t) {
        const int place = GetCellPosition(*wall, t->m_column, t->m_row);
        // A register reaches blocks 0..511 with up to 127 of them.
        EmitRegister(1, std::clamp(int(t->m_receiverSlot), 0, kBroadcastSlots - 1),
                     std::clamp(int(t->m_receiverSlotCount), 0, 127));
        EmitRegister(2, kStatusBlock, 2);
        EmitRegister(5, kPlaceBlock + 3 * (place - 1), 3);
    } else {
        const int place = GetCellPosition(*wall, chip->m_column, chip->m_row);
        EmitRegister(1, kMapFrameBlock, 1);
        EmitMoveObject(kMarkerObject, GetMarkerX(*wall, chip->m_column), GetMarkerY(*wall, chip->m_row),
                       false);
        EmitRegister(5, kPlaceBlock + 3 * (place - 1) + 2, 1);
        EmitRegister(2, kBindingBlock, 1);
    }
    if (whole) {
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(4, kSoftKeyBlock, 4);
        EmitRegister(6, kTeamBlock + std::clamp(int(chip->m_colour), 0, 7), 1);
        EmitRegister(7, kPauseIconBlock, 2);
        EmitRegister(0, kExitBlock, 3);
    }
    EmitBeginObject(4);
    EmitShowObject(kPauseObject, paused, false);
    EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, numberColour, false);
    if (chip->m_grab != 0)
        EmitText(kGrabbedObject, kFont8, 159, 80, QStringLiteral("GRABBED"), 4, false);
    EmitEndObject();
    if (CommitCommand()) {
        chip->m_screenShown = 1;
        chip->m_screenDirty = 0;
    }
}

// ---- keys ----

void CInterface_KV2_HID::OnJoypadKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session || m_session->IsMode(kPausedMode))
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (chip->IsOnWall() && wall) {
        const int column = chip->m_column;
        const int row = chip->m_row;
        bool stepped = true;
        switch (key.m_key) {
        case kRightKey:
            stepped = chip->StepRight(*m_session, wall, false);
            break;
        case kDownKey:
            stepped = chip->StepDown(*m_session, wall, false);
            break;
        case kUpKey:
            stepped = chip->StepUp(*m_session, wall, false);
            break;
        case kLeftKey:
            stepped = chip->StepLeft(*m_session, wall, false);
            break;
        case kActionKey:
            chip->Hop(true);
            return;
        case kExitKey:
            chip->MoveTo(*m_session, wall, 1, -1, false);
            break;
        default:
            return;
        }
        if (!stepped)
            return;
        if (chip->IsOnWall() && chip->m_column == column && chip->m_row == row)
            return;
    } else {
        EnterWallAtHomeRow(chip, wall);
    }
    SendJoypadScreen(chip);
    chip->RecordLastMove();
}

void CInterface_KV2_HID::OnJoypadGrabKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session || m_session->IsMode(kPausedMode))
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (chip->IsOnWall() && wall) {
        const bool push = m_session->GetMoveOption();
        bool stepped = false;
        switch (key.m_key) {
        case kRightKey:
            stepped = chip->StepRight(*m_session, wall, push);
            break;
        case kDownKey:
            stepped = chip->StepDown(*m_session, wall, push);
            break;
        case kUpKey:
            stepped = chip->StepUp(*m_session, wall, push);
            break;
        case kLeftKey:
            stepped = chip->StepLeft(*m_session, wall, push);
            break;
        case kActionKey:
            if (m_session->IsGrabAllowed()) {
                const bool held = chip->m_grab != 0;
                chip->ToggleGrab(wall, 2);
                const bool holds = chip->m_grab != 0;
                if (held != holds && m_session->GetChipCount() <= kLivelyChips)
                    chip->m_bounceSpeed = holds ? 0.4 : -0.4;
            }
            break;
        case kExitKey:
            chip->m_grab = 0;
            chip->m_holdState = 0;
            chip->MoveTo(*m_session, wall, 1, -1, false);
            break;
        default:
            return;
        }
        const bool isStep =
            key.m_key == kRightKey || key.m_key == kDownKey || key.m_key == kUpKey || key.m_key == kLeftKey;
        if (isStep && !stepped)
            return;
        if (stepped && chip->m_grab != 0)
            if (tile* t = wall->GetTileAt(chip->m_column, chip->m_row))
                t->m_moved = 1;
    } else {
        EnterWallAtHomeRow(chip, wall);
    }
    SendJoypadScreen(chip);
    chip->RecordLastMove();
}
