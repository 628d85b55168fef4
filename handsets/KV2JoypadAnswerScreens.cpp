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

#include "games/JoypadAnswer.h"
#include "handsets/KV2JoypadBlocks.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>
#include <vector>

using namespace JoypadAnswer;
using namespace kv2joypad;

namespace {

// The action key of the colour handsets.
constexpr int kActionKey = 32;

// The screen and the map on it (121 x 67): the top bar above, the soft keys below, and room kept
// free under a tile's text or picture for the answer field.
constexpr MapGeometry kMap{0, 159, 11, 111, 20, 140, 28, 94, 20};
constexpr int kMapLeft = kMap.mapLeft, kMapTop = kMap.mapTop, kMapBottom = kMap.mapBottom;
constexpr int kMapWidth = kMap.Width(), kMapHeight = kMap.Height();

// Stored block numbers.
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
constexpr int kWordSearchSelectBlock = 62;
constexpr int kWordSearchPlaceBlock = 63;
constexpr int kWordSearchPausedBlock = 90;
constexpr int kRightCountBlock = 100;
constexpr int kWrongCountBlock = 200;
constexpr int kCountBlocks = 100;
// The loading bar counts the stored blocks from here.
constexpr int kLoadingFrom = 26;

// Screen objects. The instruction and result pages are screens of their own and reuse ids.
constexpr int kRightCountObject = 0;
constexpr int kWrongCountObject = 3;
constexpr int kTickIconObject = 4;
constexpr int kCrossIconObject = 5;
constexpr int kTeamObject = 6;
constexpr int kPanelObject = 7;
constexpr int kResultWordObject = 10;
constexpr int kResultPictureObject = 9;
constexpr int kLetterRowObject = 10; // 10..12, the word search's three rows
constexpr int kStatusWordObject = 13;
constexpr int kTileFillObject = 14;
constexpr int kNumberObject = 17;
constexpr int kAnswerTextObject = 22;
constexpr int kAnswerFieldObject = 23;
constexpr int kFirstMarkObject = 24; // 24..29 on the right result
constexpr int kRunPictureObject = 30;
constexpr int kRunMarks = 6;

// --- the game's own pictures: palette indexes 1..7 of one palette ---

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

// The first letter the word-search screen shows for a tile.
QString FirstLetter(const tile* t) {
    if (!t)
        return QStringLiteral(" ");
    // A found word keeps its letters: a marked tile without a marked text shows its face.
    const bool marked = t->m_shown && t->m_marked && !t->m_markedText.trimmed().isEmpty();
    const QString text = (marked ? t->m_markedText : t->m_faceText).trimmed();
    return text.isEmpty() ? QStringLiteral(" ") : text.left(1);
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

// A chip off the wall: the instructions with the notice, the arrows, the team's colours and the
// handset number beside the key pad.
void EmitWaitingScreen(CInterface_KV2_HID& rx, CChip& chip, int noticeBlock) {
    const QString number = chip.GetNumberText();
    EmitWaitingBlocks(rx, noticeBlock);
    rx.EmitRegister(6, kTeamBlock + std::clamp(int(chip.m_colour), 0, 7), 1);
    rx.EmitText(kNumberObject, CInterface_KV2_HID::kFont8,
                131 - rx.MeasureText(number, CInterface_KV2_HID::kFont8) / 2, 82, number,
                chip.m_colour == 6 ? 2 : 15, false);
    chip.SetGameScreen(GameScreen::Waiting);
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
    StoreArrowIcons(*this, kArrowUp, PaletteBytes());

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

    StoreBlockedNotice(*this);
    StoreMapFrame(*this, kMap, wall);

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

    StoreArrowBindings(*this);
    StoreCellPlaces(*this, kMap, wordSearch ? kWordSearchPlaceBlock : kPlaceBlock);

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
        lastBlock = StoreTiles(*this, kMap, wall) - 1;
    }

    // The instruction pages come last: their loading bar counts what was stored.
    StoreInstructionText(*this, InstructionText(wordSearch), 55);
    StoreInstructionTitle(*this, QStringLiteral("Joypad Answer"), kLoadingFrom,
                          std::max(kLoadingFrom, lastBlock));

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
    const bool paused = m_session->IsMode(SessionMode::Paused);
    const QString number = chip->GetNumberText();
    const int numberColour = chip->m_colour == 6 ? 2 : 15;
    const int team = kTeamBlock + std::clamp(int(chip->m_colour), 0, 7);
    BeginChipScreen(chip, 0, true);
    if (chip->m_blocked) {
        EmitRegister(1, kBlockedBlock, 1);
        chip->SetGameScreen(GameScreen::Blocked);
    } else if (!chip->IsOnWall() || !wall || chip->m_column < 0 || chip->m_row < 0) {
        EmitWaitingScreen(*this, *chip, paused ? kPausedBlock : kPressKeyBlock);
    } else {
        int index = -1;
        const tile* t = TileUnderChip(*chip, &index);
        if (!t) {
            EmitEmptyCell(*this, kMap, *wall, chip->m_column, chip->m_row);
            chip->SetGameScreen(GameScreen::EmptyCell);
        } else {
            const int place = GetCellPosition(*wall, t->m_column, t->m_row);
            EmitTileBlocks(*this, *t);
            EmitRegister(5, kPlaceBlock + 3 * (place - 1), 3);
            const TileAnswer state = chip->GetTileAnswerState(index);
            if (state != TileAnswer::Open) {
                EmitRegister(2,
                             state == TileAnswer::Right   ? kCorrectBlock
                             : state == TileAnswer::Wrong ? kIncorrectBlock
                                                          : kAnsweredBlock,
                             1);
                EmitRegister(8, kTopBarBlock, 3);
                chip->SetGameScreen(state == TileAnswer::Right   ? GameScreen::RightTile
                                    : state == TileAnswer::Wrong ? GameScreen::WrongTile
                                                                 : GameScreen::SolvedTile);
            } else {
                // The status panel and the arrow bindings; the answer field with the top bar; the
                // action key's binding; the pupil's text as a word or a number.
                EmitRegister(2, kStatusBlock, 2);
                EmitRegister(8, kAnswerFieldBlock, 4);
                EmitRegister(9, kSubmitBlock, 1);
                EmitRegister(10, ExpectsNumber(*t) ? kNumberEntryBlock : kLetterEntryBlock, 1);
                chip->SetGameScreen(GameScreen::OnTile);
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
        chip->SetGameScreen(GameScreen::Blocked);
    } else if (chip->IsOnWall() && wall && chip->m_column >= 0 && chip->m_row >= 0) {
        const tile* here = wall->GetTileAt(chip->m_column, chip->m_row);
        // The panel, the bindings and the action key, and the arrows of the cell's place.
        EmitRegister(1, kStatusBlock, 3);
        const int place = GetCellPosition(*wall, chip->m_column, chip->m_row);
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
        chip->SetGameScreen(GameScreen::OnTile);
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
        EmitWaitingScreen(*this, *chip,
                          m_session->IsMode(SessionMode::Paused) ? kWordSearchPausedBlock : kPressKeyBlock);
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
