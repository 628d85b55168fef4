// The joypad answer game on the colour handsets. At the start every handset stores what the game
// shows as numbered blocks, built like the joypad games' (instructions, notices, team colours,
// arrows, the map frame, the bands of the nine cell places, the tiles) on a map that leaves room
// for the answer field below each tile and a top bar with the pupil's counts. Each pupil's screen
// is then one frame that selects the blocks of his state and adds his own texts.
//
// Stored blocks:
//   0 progress, 1..4 instructions (title, text, key pad, arrows and loading bar), 5 "PRESS ANY KEY",
//   6..13 team colours, 14.. exit icon, 17..20 arrows, 21 their styles,
//   26 the action key sends the answer, 27 the wrong result, 28..32 the 32 x 32 right picture,
//   33..39 the 32 x 32 wrong picture, 40 the right result, 41 the row of six run marks,
//   42 the answer field, 43 and 44 the top bar's icons, 45 its two counters, 46..47 the 13 x 12
//   run picture, 48 "CORRECT", 49 "INCORRECT", 50 and 51 the pupil's text in letter or number
//   entry, 52 "ANSWERED", 53 the pupil's text emptied, 54 "BLOCKED", 55 the map frame, 56..57 soft
//   keys, 60 the status panel, 61 the arrow bindings.
//   Other walls: 62..88 the nine cell places, 89 "PAUSED", 90.. the tiles.
//   Word search: 62 the action key binding, 63..89 the nine cell places, 90 "PAUSED",
//   100..199 and 200..299 the right and wrong counts 0..99.

#include "handsets/KV2Receiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"
#include "games/JoypadAnswer.h"
#include "handsets/PictureEncoder.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

using namespace JoypadAnswer;

namespace {

constexpr int kPausedMode = 3;

// Keys of the colour handsets.
constexpr int kRightKey = 3;
constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kLeftKey = 19;
constexpr int kActionKey = 32;

// The screen and the map on it: the top bar above, the soft keys below.
constexpr int kOuterLeft = 0, kOuterRight = 159, kOuterTop = 11, kOuterBottom = 111;
constexpr int kMapLeft = 20, kMapRight = 140, kMapTop = 28, kMapBottom = 94;
constexpr int kMapWidth = kMapRight - kMapLeft + 1;  // 121
constexpr int kMapHeight = kMapBottom - kMapTop + 1; // 67
// Room kept free under a tile's text or picture for the answer field.
constexpr int kSpaceBelowTile = 20;

// Stored block numbers.
constexpr int kProgressBlock = 0;
constexpr int kFirstInstructionBlock = 1;
constexpr int kPressKeyBlock = 5;
constexpr int kTeamBlock = 6;
constexpr int kExitBlock = 14;
constexpr int kArrowBlock = 17;
constexpr int kArrowStyleBlock = 21;
constexpr int kSubmitBlock = 26;
constexpr int kWrongResultBlock = 27;
constexpr int kRightPictureBlock = 28;
constexpr int kWrongPictureBlock = 33;
constexpr int kRightResultBlock = 40;
constexpr int kRunMarksBlock = 41;
constexpr int kAnswerFieldBlock = 42;
constexpr int kTopBarBlock = 43;
constexpr int kCountersBlock = 45;
constexpr int kRunPictureBlock = 46;
constexpr int kCorrectBlock = 48;
constexpr int kIncorrectBlock = 49;
constexpr int kLetterEntryBlock = 50;
constexpr int kNumberEntryBlock = 51;
constexpr int kAnsweredBlock = 52;
constexpr int kEmptyTextBlock = 53;
constexpr int kBlockedBlock = 54;
constexpr int kMapFrameBlock = 55;
constexpr int kSoftKeyBlock = 56;
constexpr int kStatusBlock = 60;
constexpr int kBindingBlock = 61;
constexpr int kPlaceBlock = 62;
constexpr int kPausedBlock = 89;
constexpr int kFirstTileBlock = 90;
constexpr int kWordSearchSelectBlock = 62;
constexpr int kWordSearchPlaceBlock = 63;
constexpr int kWordSearchPausedBlock = 90;
constexpr int kRightCountBlock = 100;
constexpr int kWrongCountBlock = 200;
constexpr int kCountBlocks = 100;
// The loading bar counts the stored blocks from here.
constexpr int kLoadingFrom = 26;

// Screen objects. The instruction and result pages are screens of their own and reuse ids.
constexpr int kTitleObject = 0;
constexpr int kRightCountObject = 0;
constexpr int kWrongCountObject = 3;
constexpr int kTickIconObject = 4;
constexpr int kCrossIconObject = 5;
constexpr int kTeamObject = 6;
constexpr int kPanelObject = 7;
constexpr int kMapFillObject = 8;
constexpr int kMarkerObject = 9;
constexpr int kTileTextObject = 10; // 10..12
constexpr int kResultWordObject = 10;
constexpr int kResultPictureObject = 9;
constexpr int kLetterRowObject = 10; // 10..12, the word search's three rows
constexpr int kStatusWordObject = 13;
constexpr int kTileFillObject = 14;
constexpr int kNumberObject = 17;
constexpr int kArrowObjects[4] = {18, 19, 20, 21}; // up, down, left, right
constexpr int kAnswerTextObject = 22;
constexpr int kAnswerFieldObject = 23;
constexpr int kBandObjects[4] = {24, 25, 26, 27};   // left, right, top, bottom
constexpr int kCornerObjects[4] = {28, 29, 30, 31}; // top left, top right, bottom left, bottom right
constexpr int kFirstMarkObject = 24;                // 24..29 on the right result
constexpr int kRunPictureObject = 30;
constexpr int kRunMarks = 6;

// The screen states of a pupil.
constexpr int kWaiting = 0;
constexpr int kEmptyCell = 2;
constexpr int kBlocked = 3;
constexpr int kOpenTile = 4;
constexpr int kRightTile = 6;
constexpr int kWrongTile = 7;
constexpr int kSolvedTile = 8;

// --- the game's own pictures: palette indexes 1..7 of one palette ---

constexpr int kPictureDepth = 3;
// White, green, red, yellow, grey, dark green, dark red as 16-bit colours, low byte first.
constexpr uint16_t ColourKey(int r, int g, int b) {
    return uint16_t((b >> 3) << 11 | (g >> 2) << 5 | (r >> 3));
}
constexpr uint16_t kColours[7] = {ColourKey(255, 255, 255), ColourKey(40, 200, 60),   ColourKey(220, 40, 40),
                                  ColourKey(255, 210, 0),   ColourKey(120, 120, 120), ColourKey(0, 120, 0),
                                  ColourKey(130, 0, 0)};

std::vector<BYTE> PaletteBytes() {
    std::vector<BYTE> bytes;
    for (uint16_t c : kColours) {
        bytes.push_back(BYTE(c & 0xFF));
        bytes.push_back(BYTE(c >> 8));
    }
    return bytes;
}

using PixelFn = std::function<int(int x, int y)>;

// Column by column, runs of one palette index: (run length - 1) << depth | index.
std::vector<BYTE> EncodeRuns(int width, int height, const PixelFn& pixel) {
    std::vector<BYTE> runs;
    const int longest = 1 << (8 - kPictureDepth);
    int index = -1;
    int length = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const int value = std::clamp(pixel(x, y), 0, 7);
            if (length > 0 && (value != index || length == longest)) {
                runs.push_back(BYTE((length - 1) << kPictureDepth | index));
                length = 0;
            }
            index = value;
            ++length;
        }
    }
    if (length > 0)
        runs.push_back(BYTE((length - 1) << kPictureDepth | index));
    return runs;
}

// The pictures, ours: one character per pixel, "." black, 1..7 the palette above.
constexpr const char* kArrowUp[9] = {
    "....5....", "...515...", "..51115..", ".5111115.", "511111115",
    "...111...", "...111...", "...111...", "...111...",
};

constexpr const char* kTickIcon[8] = {
    ".......2", "......22", ".....222", ".2...22.", "222.22..", ".22222..", "..222...", "...2....",
};

constexpr const char* kCrossIcon[8] = {
    "........", ".33..33.", ".333333.", "..3333..", "..3333..", ".333333.", ".33..33.", "........",
};

constexpr const char* kRunStar[12] = {
    "......4......", "......4......", "......4......", "......4......", ".....444.....", "...4444444...",
    "...4444444...", ".....444.....", "......4......", "......4......", "......4......", "......4......",
};

constexpr const char* kRightPicture[32] = {
    "................................", "...........6666666666...........",
    "........6666222222226666........", ".......666222222222222666.......",
    "......66222222222222222266......", ".....6622222222222222222266.....",
    "....662222222222222222222266....", "...66222222222222222222111266...",
    "..6622222222222222222211111266..", "..6622222222222222222111111266..",
    "..6222222222222222222111111226..", ".662222222222222222211111122266.",
    ".622222222222222222111111222226.", ".622222222222222221111112222226.",
    ".622222111222222211111122222226.", ".622221111122222111111122222226.",
    ".622221111112221111111222222226.", ".622221111112221111112222222226.",
    ".622222111111211111122222222226.", ".622222211111111111222222222226.",
    ".662222221111111112222222222266.", "..6222222211111112222222222226..",
    "..6622222211111112222222222266..", "..6622222221111122222222222266..",
    "...66222222211122222222222266...", "....662222222222222222222266....",
    ".....6622222222222222222266.....", "......66222222222222222266......",
    ".......666222222222222666.......", "........6666222222226666........",
    "...........6666666666...........", "................................",
};

constexpr const char* kWrongPicture[32] = {
    "................................", "...........7777777777...........",
    "........7777333333337777........", ".......777333333333333777.......",
    "......77333333333333333377......", ".....7733333333333333333377.....",
    "....773333333333333333333377....", "...77333333333333333333333377...",
    "..7733333111333333331113333377..", "..7733331111133333311111333377..",
    "..7333331111113333111111333337..", ".773333311111113311111113333377.",
    ".733333331111111111111133333337.", ".733333333111111111111333333337.",
    ".733333333311111111113333333337.", ".733333333331111111133333333337.",
    ".733333333331111111133333333337.", ".733333333311111111113333333337.",
    ".733333333111111111111333333337.", ".733333331111111111111133333337.",
    ".773333311111113311111113333377.", "..7333331111113333111111333337..",
    "..7733331111133333311111333377..", "..7733333111333333331113333377..",
    "...77333333333333333333333377...", "....773333333333333333333377....",
    ".....7733333333333333333377.....", "......77333333333333333377......",
    ".......777333333333333777.......", "........7777333333337777........",
    "...........7777777777...........", "................................",
};

int PatternPixel(const char* const* rows, int x, int y) {
    const char c = rows[y][x];
    return c >= '1' && c <= '7' ? c - '0' : 0;
}

// The up arrow turned to face direction d (0 up, 1 down, 2 left, 3 right), 9 x 9.
int ArrowPixel(int d, int x, int y) {
    switch (d) {
    case 1:
        return PatternPixel(kArrowUp, x, 8 - y);
    case 2:
        return PatternPixel(kArrowUp, y, x);
    case 3:
        return PatternPixel(kArrowUp, y, 8 - x);
    default:
        return PatternPixel(kArrowUp, x, y);
    }
}

QString InstructionText(bool wordSearch) {
    return wordSearch
               ? QStringLiteral("use cursors to move your chip, press find at the 1st letter of a word")
               : QStringLiteral("use cursor keys to move your chip, read the tile then type the answer");
}

// A number is expected when the answer starts like one.
bool ExpectsNumber(const tile& t) {
    const QString hidden = HiddenText(t);
    return !hidden.isEmpty() && (hidden.at(0).isDigit() || hidden.at(0) == u'-' || hidden.at(0) == u'.');
}

// The text a tile shows: its marked face while shown and marked, its face while shown, nothing
// while hidden; trimmed.
QString DisplayedText(const tile& t) {
    if (!t.m_shown)
        return QString();
    return (t.m_marked ? t.m_markedText : t.m_faceText).trimmed();
}

// The first letter the word-search screen shows for a tile.
QString FirstLetter(const tile* t) {
    if (!t)
        return QStringLiteral(" ");
    // A found word keeps its letters: a marked tile without a marked text shows its face.
    const bool marked = t->m_shown && t->m_marked && !t->m_markedText.trimmed().isEmpty();
    const QString text = (marked ? t->m_markedText : t->m_faceText).trimmed();
    return text.isEmpty() ? QStringLiteral(" ") : text.left(1);
}

int CellPosition(const CWall& wall, int column, int row) {
    return CInterface_KV2_HID::GetCellPosition(wall, column, row);
}

// The top left corner of the chip's marker on this game's map.
int MarkerX(const CWall& wall, int column) {
    return kMapLeft + (kMapWidth * column - 2) / std::max(1, wall.GetColumnCount()) + 1;
}
int MarkerY(const CWall& wall, int row) {
    return kMapTop + (kMapHeight * row - 2) / std::max(1, wall.GetRowCount()) + 1;
}

} // namespace

// ---- the stored blocks ----

namespace {

// Stores a picture as one object over blocks from first; the blocks up to limit that it does
// not need are stored empty, so that a register over the whole range shows nothing stale.
void StorePicture(CInterface_KV2_HID& rx, int first, int limit, int object, int x, int y, int width,
                  int height, const PixelFn& pixel) {
    const std::vector<BYTE> runs = EncodeRuns(width, height, pixel);
    const std::vector<BYTE> palette = PaletteBytes();
    const int used = rx.EmitPicture(first, object, kPictureDepth, x, y, width, height, runs.data(),
                                    int(runs.size()), palette.data(), int(palette.size()), 255);
    for (int block = first + used; block < limit; ++block) {
        rx.BeginHandsetCommand(block);
        rx.CommitCommand();
    }
}

// Every tile of the wall as stored blocks from 90, in tile order; each tile keeps its first block
// and count. Answers the next free block.
int StoreTiles(CInterface_KV2_HID& rx, CWall* wall) {
    const int tiles = wall ? wall->GetTileCount() : 0;
    // The pictures share what is left of the stored blocks, each at most 26 of them.
    int withPicture = 0;
    for (int i = 0; i < tiles; ++i) {
        tile* t = wall->GetTile(i);
        if (t && DisplayedText(*t).isEmpty() && t->GetFaceImage() && t->GetFaceImage()->HasImage())
            ++withPicture;
    }
    const int withoutPicture = tiles - withPicture;
    const int budget = withPicture > 0
                           ? std::min(26, (CInterface_KV2_HID::kBroadcastSlots - rx.GetGlyphLimit() -
                                           kFirstTileBlock - 2 * withoutPicture) /
                                              withPicture)
                           : 0;
    const int centre = (kMapTop + kMapBottom - kSpaceBelowTile) / 2;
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
        rx.BeginHandsetCommand(block++);
        rx.EmitFillRect(kTileFillObject, kMapLeft, kMapTop, kMapWidth, kMapHeight, 8, false);
        if (text.isEmpty()) {
            CwImage* image = t->GetFaceImage();
            HandsetImageEncoder picture;
            // A budget below one packet sends the plain map block.
            const bool encoded = budget >= 1 && image && image->HasImage() &&
                                 picture.EncodeWithinBudget(*image, 48, 36, budget);
            if (encoded) {
                const int w = picture.GetWidth();
                const int h = picture.GetHeight();
                const int x = (kMapLeft + kMapRight - w) / 2;
                const int y = (kMapTop + kMapBottom - h - kSpaceBelowTile) / 2;
                rx.EmitFillRect(kMapFillObject, x - 1, y - 1, w + 2, h + 2, 0, false);
                rx.CommitCommand();
                block += rx.EmitImageObject(block, kMarkerObject, x, y, picture);
            } else {
                rx.CommitCommand();
            }
        } else if (rx.MeasureText(text, CInterface_KV2_HID::kFont16) <= 90) {
            rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont16, 159, centre - 8, text, 2, false);
            rx.CommitCommand();
        } else if (rx.MeasureText(text, CInterface_KV2_HID::kFont12) <= 90) {
            rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont12, 159, centre - 6, text, 2, false);
            rx.CommitCommand();
        } else {
            QStringList wrapped;
            rx.WrapText(text, wrapped, 80, CInterface_KV2_HID::kFont12, 0);
            if (wrapped.size() <= 1) {
                rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont12, 159, centre - 6, wrapped.value(0),
                            2, false);
            } else if (wrapped.size() == 2) {
                rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont12, 159, centre - 13, wrapped[0], 2,
                            false);
                rx.EmitText(kTileTextObject + 1, CInterface_KV2_HID::kFont12, 159, centre + 1, wrapped[1], 2,
                            false);
            } else {
                QStringList small;
                rx.WrapText(text, small, 80, CInterface_KV2_HID::kFont8, 0);
                const int n = std::min<int>(3, int(small.size()));
                const int y = centre - (10 * n - 2) / 2;
                rx.EmitText(kTileTextObject, CInterface_KV2_HID::kFont8, 159, y, small.value(0), 2, false);
                if (n > 1 && block < CInterface_KV2_HID::kBroadcastSlots) {
                    rx.CommitCommand();
                    rx.BeginHandsetCommand(block++);
                    for (int k = 1; k < n; ++k) {
                        QString line = small[k];
                        if (k == 2 && small.size() > 3)
                            line += QStringLiteral("...");
                        rx.EmitText(kTileTextObject + k, CInterface_KV2_HID::kFont8, 159, y + 10 * k, line, 2,
                                    false);
                    }
                }
            }
            rx.CommitCommand();
        }
        t->m_receiverSlot = first;
        t->m_receiverSlotCount = block - first;
    }
    return block;
}

} // namespace

void CInterface_KV2_HID::SendJoypadAnswerScreens() {
    if (!m_session)
        return;
    CWall* wall = m_currentWall;
    const bool wordSearch = IsWordSearch(wall);
    if (wordSearch)
        BuildItems(*m_session, wall);
    StartNewSession();
    if (!IsDeviceOpen())
        return;

    SendProgressScreen(kProgressBlock, 21, 0);
    SendNoticeScreen(kPressKeyBlock, QStringLiteral("PRESS ANY KEY"), false);
    ResetRowSlots(kTeamObject);
    DrawExitIcon(4, 74, 112);

    // Blocks 17..21: the four arrows at their resting places and their styles.
    static constexpr int kArrowPlace[4][2] = {{126, 64}, {126, 98}, {109, 81}, {143, 81}};
    const std::vector<BYTE> palette = PaletteBytes();
    for (int d = 0; d < 4; ++d) {
        const std::vector<BYTE> runs = EncodeRuns(9, 9, [d](int x, int y) { return ArrowPixel(d, x, y); });
        BeginHandsetCommand(kArrowBlock + d);
        EmitBitmap(kArrowObjects[d], kPictureDepth, kArrowPlace[d][0], kArrowPlace[d][1], 9, 9, runs.data(),
                   int(runs.size()));
        CommitCommand();
    }
    BeginHandsetCommand(kArrowStyleBlock);
    EmitPaletteAt(0, palette.data(), int(palette.size()));
    for (int object : kArrowObjects)
        EmitObjectStyle(object, 0);
    CommitCommand();

    // Blocks 26 and 53: the action key sends the pupil's text; an empty text to start from.
    BeginHandsetCommand(kSubmitBlock);
    EmitCommand61(kAnswerTextObject, kActionKey);
    CommitCommand();
    BeginHandsetCommand(kEmptyTextBlock);
    EmitFieldText(kAnswerTextObject, QString(), kFont12);
    CommitCommand();

    // The results: a page with its word, the 32 x 32 picture and, when right, the run.
    BeginHandsetCommand(kWrongResultBlock);
    EmitClearScreen();
    EmitText(kResultWordObject, kFont16, 159, 18, QStringLiteral("INCORRECT"), 11, false);
    CommitCommand();
    StorePicture(*this, kRightPictureBlock, kWrongPictureBlock, kResultPictureObject, 64, 48, 32, 32,
                 [](int x, int y) { return PatternPixel(kRightPicture, x, y); });
    StorePicture(*this, kWrongPictureBlock, kRightResultBlock, kResultPictureObject, 64, 48, 32, 32,
                 [](int x, int y) { return PatternPixel(kWrongPicture, x, y); });
    BeginHandsetCommand(kRightResultBlock);
    EmitClearScreen();
    EmitText(kResultWordObject, kFont16, 159, 18, QStringLiteral("CORRECT"), 13, false);
    CommitCommand();
    BeginHandsetCommand(kRunMarksBlock);
    for (int i = 0; i < kRunMarks; ++i)
        EmitFillRect(kFirstMarkObject + i, 40 + 16 * i, 92, 13, 12, 13, false);
    CommitCommand();
    StorePicture(*this, kRunPictureBlock, kCorrectBlock, kRunPictureObject, 20, 92, 13, 12,
                 [](int x, int y) { return PatternPixel(kRunStar, x, y); });

    // Block 42: the field the pupil types into, at the foot of the map.
    BeginHandsetCommand(kAnswerFieldBlock);
    EmitFillRect(kAnswerFieldObject, kMapLeft + 2, kMapBottom - 20, kMapWidth - 4, 18, 8, false);
    CommitCommand();
    // Blocks 43..45: the top bar, a tick and a cross each followed by its count.
    StorePicture(*this, kTopBarBlock, kTopBarBlock + 1, kTickIconObject, 10, 0, 8, 8,
                 [](int x, int y) { return PatternPixel(kTickIcon, x, y); });
    StorePicture(*this, kTopBarBlock + 1, kCountersBlock, kCrossIconObject, 50, 0, 8, 8,
                 [](int x, int y) { return PatternPixel(kCrossIcon, x, y); });
    BeginHandsetCommand(kCountersBlock);
    EmitText(kRightCountObject, kFont8, 20, 0, QStringLiteral("0"), 13, false);
    EmitText(kWrongCountObject, kFont8, 60, 0, QStringLiteral("0"), 11, false);
    CommitCommand();

    // Blocks 50 and 51: the pupil's text, entered as letters or as a number.
    for (const auto& [block, entry] : {std::pair{kLetterEntryBlock, 11}, std::pair{kNumberEntryBlock, 5}}) {
        BeginHandsetCommand(block);
        EmitFrame(kAnswerTextObject, kFont12, kMapLeft + 4, kMapBottom - 18, kMapWidth - 8, 0, 120, entry, 0,
                  0, 0, 0, 0, false);
        CommitCommand();
    }

    // Block 54: the blocked notice.
    BeginHandsetCommand(kBlockedBlock);
    EmitViewport(0, 80, 50, 0);
    EmitText(3, kFont12, 159, 80, QStringLiteral("BLOCKED"), 2, false);
    EmitSetColours(3, 15, 11, 1, 0, 255);
    EmitShowScreen();
    CommitCommand();

    // Block 55: the map frame with the chip's marker, one cell large.
    const int columns = wall ? std::max(1, wall->GetColumnCount()) : 1;
    const int rows = wall ? std::max(1, wall->GetRowCount()) : 1;
    BeginHandsetCommand(kMapFrameBlock);
    for (int object : {23, 5, 6, 4, 2, 7, 1, 22, 3})
        EmitSelectObject(object);
    EmitFillRect(kMapFillObject, kMapLeft - 1, kMapTop - 1, kMapWidth + 2, kMapHeight + 2, 0, false);
    EmitFillRect(kMarkerObject, 0, 0, std::max(1, kMapWidth / columns), std::max(1, kMapHeight / rows), 8,
                 false);
    CommitCommand();

    SendMessageScreen(kSoftKeyBlock, 2, QString(), QStringLiteral("exit"),
                      wordSearch ? QStringLiteral("select") : QStringLiteral("submit"), 0);

    // Block 60: the status panel over the map, without a word; then the status words.
    auto beginPanel = [this](int block) {
        BeginHandsetCommand(block);
        for (int object : {23, 5, 6, 4, 2, 1, 22, 3, 8})
            EmitSelectObject(object);
        EmitFillRect(kPanelObject, kMapLeft + 1, kMapTop + 1, kMapWidth - 2, kMapHeight - 2, 15, false);
    };
    beginPanel(kStatusBlock);
    EmitCommand37(11, 1);
    CommitCommand();
    if (wordSearch) {
        for (int block : {kCorrectBlock, kIncorrectBlock, kAnsweredBlock}) {
            BeginHandsetCommand(block);
            CommitCommand();
        }
    } else {
        const struct {
            int block;
            const char* word;
            int colour;
        } statuses[] = {{kCorrectBlock, "CORRECT", 13},
                        {kIncorrectBlock, "INCORRECT", 11},
                        {kAnsweredBlock, "ANSWERED", 4}};
        for (const auto& status : statuses) {
            beginPanel(status.block);
            EmitSetColours(kTileFillObject, status.colour, status.colour, 1, 0, 255);
            EmitText(kStatusWordObject, kFont8, 159, kMapBottom - 15, QString::fromLatin1(status.word),
                     status.colour, false);
            CommitCommand();
        }
    }

    BeginHandsetCommand(kBindingBlock);
    static constexpr int kArrowKeys[4] = {kUpKey, kDownKey, kLeftKey, kRightKey};
    for (int d = 0; d < 4; ++d)
        EmitCommand61(kArrowObjects[d], kArrowKeys[d]);
    CommitCommand();

    // The bands, corners and arrows of the nine places a cell can have on the map; a way the chip
    // can go is open (colour 0), else closed (15) and its arrow hidden.
    const int firstPlace = wordSearch ? kWordSearchPlaceBlock : kPlaceBlock;
    for (int place = 1; place <= 9; ++place) {
        const int across = (place - 1) % 3; // 0 left edge, 1 inside, 2 right edge
        const int down = (place - 1) / 3;   // 0 top row, 1 inside, 2 bottom row
        const bool open[4] = {down != 0, down != 2, across != 0, across != 2}; // up, down, left, right
        const int first = firstPlace + 3 * (place - 1);
        BeginHandsetCommand(first);
        EmitFillRect(kBandObjects[0], kOuterLeft, kMapTop, kMapLeft - 2 - kOuterLeft, kMapHeight,
                     open[2] ? 0 : 15, false);
        EmitFillRect(kBandObjects[1], kMapRight + 3, kMapTop, kOuterRight - kMapRight - 2, kMapHeight,
                     open[3] ? 0 : 15, false);
        EmitFillRect(kBandObjects[2], kMapLeft, kOuterTop, kMapWidth, kMapTop - 2 - kOuterTop,
                     open[0] ? 0 : 15, false);
        EmitFillRect(kBandObjects[3], kMapLeft, kMapBottom + 3, kMapWidth, kOuterBottom - kMapBottom - 2,
                     open[1] ? 0 : 15, false);
        CommitCommand();
        BeginHandsetCommand(first + 1);
        const int sideWidth = kMapLeft - 2 - kOuterLeft;
        const int topHeight = kMapTop - 2 - kOuterTop;
        const int bottomHeight = kOuterBottom - kMapBottom - 2;
        EmitFillRect(kCornerObjects[0], kOuterLeft, kOuterTop, sideWidth, topHeight,
                     open[0] && open[2] ? 0 : 15, false);
        EmitFillRect(kCornerObjects[1], kMapRight + 3, kOuterTop, kOuterRight - kMapRight - 2, topHeight,
                     open[0] && open[3] ? 0 : 15, false);
        EmitFillRect(kCornerObjects[2], kOuterLeft, kMapBottom + 3, sideWidth, bottomHeight,
                     open[1] && open[2] ? 0 : 15, false);
        EmitFillRect(kCornerObjects[3], kMapRight + 3, kMapBottom + 3, kOuterRight - kMapRight - 2,
                     bottomHeight, open[1] && open[3] ? 0 : 15, false);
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

    int lastBlock = kFirstTileBlock - 1;
    if (wordSearch) {
        BeginHandsetCommand(kWordSearchSelectBlock);
        EmitCommand61(kTileFillObject, kActionKey);
        CommitCommand();
        SendNoticeScreen(kWordSearchPausedBlock, QStringLiteral("PAUSED"), true);
        // The counts the top bar shows, one stored text each.
        for (int n = 0; n < kCountBlocks; ++n) {
            BeginHandsetCommand(kRightCountBlock + n);
            EmitText(kRightCountObject, kFont8, 20, 0, QString::number(n), 13, false);
            CommitCommand();
            BeginHandsetCommand(kWrongCountBlock + n);
            EmitText(kWrongCountObject, kFont8, 60, 0, QString::number(n), 11, false);
            CommitCommand();
        }
        lastBlock = kWrongCountBlock + kCountBlocks - 1;
    } else {
        SendNoticeScreen(kPausedBlock, QStringLiteral("PAUSED"), true);
        lastBlock = StoreTiles(*this, wall) - 1;
    }

    // The instruction pages come last: their loading bar counts what was stored.
    QStringList lines;
    WrapText(InstructionText(wordSearch), lines, 99, kFont12, 0);
    const int firstHalf = (int(lines.size()) + 1) / 2;
    BeginHandsetCommand(kFirstInstructionBlock);
    EmitClearScreen();
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == firstHalf) {
            CommitCommand();
            BeginHandsetCommand(kFirstInstructionBlock + 1);
        }
        EmitText(7 + (i % 6), kFont12, 100 - MeasureText(lines[i], kFont12), 55 + 13 * i, lines[i], kNoColour,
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
    BeginHandsetCommand(kFirstInstructionBlock + 3);
    EmitText(kTitleObject, kFont16, 159, 18, QStringLiteral("Joypad Answer"), kNoColour, false);
    for (int d = 0; d < 4; ++d)
        EmitCommand56(kArrowObjects[d], 15, 2, 6);
    EmitGauge(2, 10, 40, 148, 42, 8, true, kLoadingFrom, std::max(kLoadingFrom, lastBlock), 0, 2);
    CommitCommand();

    if (!wordSearch)
        SendPendingGlyphs(GetGlyphLimit());

    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            SendJoypadAnswerScreen(chip);
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SendJoypadAnswerScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (IsWordSearch(wall)) {
        SendWordSearchScreen(chip);
        return;
    }
    const bool paused = m_session->IsMode(kPausedMode);
    const QString number = chip->GetNumberText();
    const int numberColour = chip->m_colour == 6 ? 2 : 15;
    const int team = kTeamBlock + std::clamp(int(chip->m_colour), 0, 7);
    BeginChipScreen(chip, 0, true);
    if (chip->m_blocked) {
        EmitRegister(1, kBlockedBlock, 1);
        chip->m_screenState = kBlocked;
    } else if (!chip->IsOnWall() || !wall || chip->m_column < 0 || chip->m_row < 0) {
        EmitRegister(1, kFirstInstructionBlock, 4);
        EmitRegister(2, paused ? kPausedBlock : kPressKeyBlock, 1);
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(6, team, 1);
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, numberColour,
                 false);
        chip->m_screenState = kWaiting;
    } else {
        int index = -1;
        const tile* t = TileUnderChip(*chip, &index);
        if (!t) {
            const int place = CellPosition(*wall, chip->m_column, chip->m_row);
            EmitRegister(1, kMapFrameBlock, 1);
            EmitMoveObject(kMarkerObject, MarkerX(*wall, chip->m_column), MarkerY(*wall, chip->m_row), false);
            EmitRegister(5, kPlaceBlock + 3 * (place - 1) + 2, 1);
            EmitRegister(2, kBindingBlock, 1);
            chip->m_screenState = kEmptyCell;
        } else {
            const int place = CellPosition(*wall, t->m_column, t->m_row);
            // A register reaches blocks 0..511 with up to 127 of them.
            EmitRegister(1, std::clamp(int(t->m_receiverSlot), 0, kBroadcastSlots - 1),
                         std::clamp(int(t->m_receiverSlotCount), 0, 127));
            EmitRegister(5, kPlaceBlock + 3 * (place - 1), 3);
            const int state = index >= 0 && index < CChip::kTileSlots ? chip->GetTileAnswerState(index) : 0;
            if (state == 1 || state == 2 || state == 3) {
                EmitRegister(2,
                             state == 1   ? kCorrectBlock
                             : state == 2 ? kIncorrectBlock
                                          : kAnsweredBlock,
                             1);
                EmitRegister(8, kTopBarBlock, 3);
                chip->m_screenState = state == 1 ? kRightTile : state == 2 ? kWrongTile : kSolvedTile;
            } else {
                // The status panel and the arrow bindings; the answer field with the top bar; the
                // action key's binding; the pupil's text as a word or a number.
                EmitRegister(2, kStatusBlock, 2);
                EmitRegister(8, kAnswerFieldBlock, 4);
                EmitRegister(9, kSubmitBlock, 1);
                EmitRegister(10, ExpectsNumber(*t) ? kNumberEntryBlock : kLetterEntryBlock, 1);
                chip->m_screenState = kOpenTile;
            }
            // The pupil's counts over the top bar's.
            EmitText(kRightCountObject, kFont8, 20, 0, QString::number(chip->m_gameCounters[0]), 13, false);
            EmitText(kWrongCountObject, kFont8, 60, 0, QString::number(chip->m_gameCounters[1]), 11, false);
        }
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(4, kSoftKeyBlock, 2);
        EmitRegister(6, team, 1);
        EmitRegister(0, kExitBlock, 3);
        EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, numberColour,
                 false);
    }
    chip->m_screenDirty = 0;
    if (CommitCommand())
        chip->m_screenShown = 1;
}

void CInterface_KV2_HID::SendWordSearchScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const QString number = chip->GetNumberText();
    const int numberColour = chip->m_colour == 6 ? 2 : 15;
    const int team = kTeamBlock + std::clamp(int(chip->m_colour), 0, 7);
    BeginChipScreen(chip, 0, true);
    if (chip->m_blocked) {
        EmitRegister(1, kBlockedBlock, 1);
        chip->m_screenState = kBlocked;
    } else if (chip->IsOnWall() && wall && chip->m_column >= 0 && chip->m_row >= 0) {
        const tile* here = wall->GetTileAt(chip->m_column, chip->m_row);
        // The panel, the bindings and the action key, and the arrows of the cell's place.
        EmitRegister(1, kStatusBlock, 3);
        const int place = CellPosition(*wall, chip->m_column, chip->m_row);
        EmitRegister(5, kWordSearchPlaceBlock + 3 * (place - 1), 3);
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(4, kSoftKeyBlock, 2);
        EmitRegister(6, team, 1);
        if (chip->m_gameCounters[0] >= 0 && chip->m_gameCounters[0] < kCountBlocks)
            EmitRegister(7, kRightCountBlock + chip->m_gameCounters[0], 1);
        if (chip->m_gameCounters[1] >= 0 && chip->m_gameCounters[1] < kCountBlocks)
            EmitRegister(8, kWrongCountBlock + chip->m_gameCounters[1], 1);
        EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, numberColour,
                 false);
        chip->m_screenState = kOpenTile;
        chip->m_screenDirty = 0;
        if (CommitCommand())
            chip->m_screenShown = 1;
        // The letters go in a second frame onto the screen just built: one would not hold them.
        BeginChipFrameDefault(chip);
        // The tile under the chip stands out: green once its word is found.
        EmitFillRect(kTileFillObject, 72, 44, 16, 16, here && here->m_marked ? 13 : 8, false);
        // The first letters of the 3 x 3 tiles around the chip, a space where there is none.
        for (int dr = -1; dr <= 1; ++dr) {
            QStringList letters;
            for (int dc = -1; dc <= 1; ++dc)
                letters << FirstLetter(wall->GetTileAt(chip->m_column + dc, chip->m_row + dr));
            EmitText(kLetterRowObject + dr + 1, kFont12, 159, 30 + 16 * (dr + 1), letters.join(u'\t'),
                     kNoColour, false);
        }
        CommitCommand();
        return;
    } else {
        EmitRegister(1, kFirstInstructionBlock, 4);
        EmitRegister(2, m_session->IsMode(kPausedMode) ? kWordSearchPausedBlock : kPressKeyBlock, 1);
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(6, team, 1);
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, numberColour,
                 false);
        chip->m_screenState = kWaiting;
    }
    chip->m_screenDirty = 0;
    if (CommitCommand())
        chip->m_screenShown = 1;
}

void CInterface_KV2_HID::ShowJoypadAnswerResult(CChip* chip, bool right) {
    BeginChipScreen(chip, 0, true);
    if (right) {
        EmitRegister(1, kRightResultBlock, 2);
        EmitRegister(2, kRightPictureBlock, kWrongPictureBlock - kRightPictureBlock);
        EmitRegister(3, kRunPictureBlock, 2);
        // Six marks: as many stay lit as the run counts; from six on all of them.
        const int run = std::max(0, chip->m_gameCounters[2]);
        if (run < kRunMarks)
            for (int i = run; i < kRunMarks; ++i)
                EmitShowObject(kFirstMarkObject + i, false, false);
    } else {
        EmitRegister(1, kWrongResultBlock, 1);
        EmitRegister(2, kWrongPictureBlock, kRightResultBlock - kWrongPictureBlock);
    }
    // The pupil's text is gone once answered.
    EmitRegister(4, kEmptyTextBlock, 1);
    if (CommitCommand())
        chip->m_screenShown = 1;
}
