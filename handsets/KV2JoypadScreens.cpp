// The joypad games on the colour handsets. Every handset keeps what the game shows as stored
// blocks: the instruction pages, the notices, the map of the wall with the chip's marker, the edge
// bands and arrows of each of the nine places a cell can have on the map, and every tile of the
// wall. A pupil's screen is one short frame that picks the blocks to show.
//
// Stored blocks: 0 progress, 1..4 instructions, 5 "PRESS ANY KEY", 6..13 team colours, 14.. the
// exit icon, 17..21 the arrow icons and their styles, 52..53 the pause icon, 54 "BLOCKED", 55 the
// map frame, 56.. soft keys, 60 status, 61 the arrow bindings, 62..88 the bands, corners and
// arrows of the nine cell places, 89 "PAUSED", 90.. the tiles.

#include "handsets/KV2Receiver.h"

#include "document/GameType.h"
#include "handsets/KV2JoypadBlocks.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>
#include <vector>

using namespace kv2joypad;

namespace {

// Keys of the colour handsets.
constexpr int kRightKey = 3;
// The arrow keys have the same numbers in KV2JoypadBlocks.cpp, where StoreArrowBindings ties the
// icons to them. Change both places together.
constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kLeftKey = 19;
constexpr int kActionKey = 32;
constexpr int kExitKey = 35;
// Up to this many chips in the session, OnJoypadGrabKey gives a chip a bounce when it takes or
// lets go of a tile.
constexpr int kLivelyChips = 40;

// The screen and the map on it: 121 x 71 pixels.
constexpr MapGeometry kMap{0, 159, 0, 111, 20, 140, 20, 90};

// Stored block numbers.
constexpr int kPauseIconBlock = 52;
// The first stored block the loading bar counts from, per game.
constexpr int kLoadingFromJoypad = 52;
constexpr int kLoadingFromText = 41;

// Screen objects.
constexpr int kNumberObject = 17;
constexpr int kGrabbedObject = 16;
constexpr int kPauseObject = 15;

// --- the pictures, ours: 3-bit palette indexes, one character per pixel ---
constexpr const char* kArrowUp[9] = {"....1....", "...121...", "..12221..", ".1222221.", "111222111",
                                     "..12221..", "..12221..", "..12221..", "..11111.."};
// Drawn at 8 x 8 by SendJoypadBlocks; a picture of another size needs the sizes there changed as
// well.
constexpr const char* kPauseIcon[8] = {"........", ".33..33.", ".33..33.", ".33..33.",
                                       ".33..33.", ".33..33.", ".33..33.", "........"};
const std::vector<BYTE> kArrowPalette = {0xFF, 0xFF, 0x10, 0x84, 0x00, 0x00, 0x1F,
                                         0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0x07};

QString GameTitle(GameType gameType) {
    switch (gameType) {
    case GameType::JoypadAnswer:
        return QStringLiteral("Joypad Answer");
    case GameType::JoypadGrab:
        return QStringLiteral("Joypad Grab");
    case GameType::JoypadText:
        return QStringLiteral("Joypad Text");
    default:
        return QStringLiteral("Joypad");
    }
}

QString Instructions(GameType gameType) {
    switch (gameType) {
    case GameType::JoypadGrab:
        return QStringLiteral("Move with the arrows. Grab a tile and carry it to a new place.");
    case GameType::JoypadAnswer:
        return QStringLiteral("Move onto a tile with the arrows and type its answer.");
    case GameType::JoypadText:
        return QStringLiteral("use cursor keys to move your chip, press text to contribute");
    default:
        return QStringLiteral("Move your chip over the wall with the arrow keys.");
    }
}

// The label of the soft key for kActionKey. JoypadAnswer has no case of its own and gets the
// default.
QString ActionLabel(GameType gameType) {
    switch (gameType) {
    case GameType::JoypadGrab:
        return QStringLiteral("grab");
    case GameType::JoypadText:
        return QStringLiteral("text");
    default:
        return QStringLiteral("hop");
    }
}

} // namespace

// ---- geometry ----

int CInterface_KV2_HID::GetCellPosition(const CWall& wall, int column, int row) {
    // Numbers the places row by row from the top left, 1 to 9, as StoreCellPlaces takes them apart
    // again. On a wall of 10 columns and 5 rows, column 9 in row 2 is place 6 and column 4 in row
    // 4 is place 8.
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
    return kMap.MarkerX(wall, column);
}

int CInterface_KV2_HID::GetMarkerY(const CWall& wall, int row) {
    return kMap.MarkerY(wall, row);
}

// ---- the stored blocks ----

void CInterface_KV2_HID::SendJoypadBlocks(GameType gameType) {
    // Done before the device is checked, so a new session starts even when nothing can be sent.
    StartNewSession();
    if (!IsDeviceOpen())
        return;
    SendProgressScreen(kProgressBlock, 21, 0);
    StoreInstructionText(*this, Instructions(gameType), gameType == GameType::JoypadAnswer ? 55 : 60);

    SendNoticeScreen(kPressKeyBlock, QStringLiteral("PRESS ANY KEY"), false);
    ResetRowSlots(kTeamBlock);
    DrawExitIcon(4, 74, 112);
    StoreArrowIcons(*this, kArrowUp, kArrowPalette);

    // Blocks 52..53: the pause icon the chip frames show while the session is paused.
    const std::vector<BYTE> pause =
        EncodeRuns(8, 8, [](int x, int y) { return PatternPixel(kPauseIcon, x, y); });
    // The bitmap and its style take two neighbouring blocks, which register 7 picks with a count
    // of 2.
    BeginHandsetCommand(kPauseIconBlock);
    EmitBitmap(kPauseObject, kPictureDepth, 150, 0, 8, 8, pause.data(), int(pause.size()));
    CommitCommand();
    BeginHandsetCommand(kPauseIconBlock + 1);
    EmitObjectStyle(kPauseObject, 0);
    CommitCommand();

    StoreBlockedNotice(*this);
    StoreMapFrame(*this, kMap, m_currentWall);
    SendMessageScreen(kSoftKeyBlock, 2, QString(), QStringLiteral("exit"), ActionLabel(gameType), 0);
    // Has to stay directly before the binding block: a tile's frame picks both through register 2
    // with a count of 2.
    BeginHandsetCommand(kStatusBlock);
    for (int object : {23, 5, 6, 4, 2, 1, 22, 3})
        EmitSelectObject(object);
    CommitCommand();
    StoreArrowBindings(*this);
    StoreCellPlaces(*this, kMap, kPlaceBlock);
    SendNoticeScreen(kPausedBlock, QStringLiteral("PAUSED"), true);
    // Also sets the block range in each tile that SendJoypadScreen relies on, so tiles changed
    // later need storing again before their new text shows.
    const int next = StoreTiles(*this, kMap, m_currentWall);

    // Block 4 last: its loading bar reaches the last block used, which the tiles decided.
    const int loadingFrom = gameType == GameType::JoypadText ? kLoadingFromText : kLoadingFromJoypad;
    // next is the first free block, so next - 1 is the last one used. Without tiles next is 90,
    // and the max keeps the bar's end at 90 instead of 89.
    StoreInstructionTitle(*this, GameTitle(gameType), loadingFrom, std::max(kFirstTileBlock, next - 1));

    // The joypad text game adds its text field to the joypad blocks.
    if (gameType == GameType::JoypadText)
        SendJoypadTextFieldBlocks();
    // Comes after the blocks, with the same limit that StoreTiles subtracts when it shares out
    // blocks among the pictures.
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SendJoypadScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    // The chip's own wall goes before the current one. Both may be null, which leads to the
    // waiting screen below.
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const bool paused = m_session->IsMode(SessionMode::Paused);
    const QString number = chip->GetNumberText();
    const int numberColour = chip->m_colour == 6 ? 2 : 15;

    // Tested first, so a blocked chip sees the notice wherever it stands.
    if (chip->m_blocked) {
        BeginChipScreen(chip, 0, true);
        EmitRegister(1, kBlockedBlock, 1);
        chip->SetGameScreen(GameScreen::Blocked);
        // The notice replaces the whole screen, so the next wall frame must be a whole one too.
        chip->m_screenDirty = 1;
        CommitCommand();
        return;
    }
    if (chip->IsInColumn() || !wall || chip->m_column < 0 || chip->m_row < 0) {
        BeginChipScreen(chip, 0, true);
        EmitWaitingBlocks(*this, paused ? kPausedBlock : kPressKeyBlock);
        // The clamp keeps the register within the eight team blocks, 6 to 13, whatever the chip's
        // colour holds.
        EmitRegister(6, kTeamBlock + std::clamp(int(chip->m_colour), 0, 7), 1);
        EmitBeginObject(4);
        // The number goes in the middle cell of the key pad, centred on x 131: a text 12 wide
        // starts at 125.
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, numberColour,
                 false);
        EmitEndObject();
        chip->SetGameScreen(GameScreen::Waiting);
        // Stays set even after a successful commit, because these registers hold the instruction
        // pages and the wall needs its own set.
        chip->m_screenDirty = 1;
        if (CommitCommand())
            chip->m_screenShown = 1;
        return;
    }

    const tile* t = wall->GetTileAt(chip->m_column, chip->m_row);
    const GameScreen state = t ? GameScreen::OnTile : GameScreen::EmptyCell;
    // Going from a tile to an empty cell or back forces a whole frame; a step from tile to tile,
    // or between empty cells, gets by with the short one.
    if (chip->GetGameScreen() != state)
        chip->m_screenDirty = 1;
    chip->SetGameScreen(state);
    const bool whole = chip->m_screenDirty != 0;
    if (whole)
        BeginChipScreen(chip, 0, true);
    else
        BeginChipFrameDefault(chip);
    if (t) {
        // The place is taken from the tile's own cell, not from the chip's.
        const int place = GetCellPosition(*wall, t->m_column, t->m_row);
        EmitTileBlocks(*this, *t);
        EmitRegister(2, kStatusBlock, 2);
        // Bands, corners and arrows together: place 5 picks blocks 74 to 76.
        EmitRegister(5, kPlaceBlock + 3 * (place - 1), 3);
    } else {
        EmitEmptyCell(*this, kMap, *wall, chip->m_column, chip->m_row);
    }
    // These registers do not depend on the cell, so a short frame leaves them out. Whatever
    // changes one of them, such as the chip's colour, has to set m_screenDirty to be seen.
    if (whole) {
        EmitRegister(3, kArrowBlock, 5);
        EmitRegister(4, kSoftKeyBlock, 4);
        EmitRegister(6, kTeamBlock + std::clamp(int(chip->m_colour), 0, 7), 1);
        EmitRegister(7, kPauseIconBlock, 2);
        EmitRegister(0, kExitBlock, 3);
    }
    EmitBeginObject(4);
    // Sent in short frames as well, so the pause icon follows the session without a whole frame.
    EmitShowObject(kPauseObject, paused, false);
    EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, numberColour, false);
    if (chip->m_grab != TileHold::None)
        EmitText(kGrabbedObject, kFont8, 159, 80, QStringLiteral("GRABBED"), 4, false);
    EmitEndObject();
    // The mark is cleared only once the frame has gone out. After a failed commit a whole frame
    // stays due, although the game screen is already recorded.
    if (CommitCommand()) {
        chip->m_screenShown = 1;
        chip->m_screenDirty = 0;
    }
}

// ---- keys ----

void CInterface_KV2_HID::OnJoypadKey(CChip* chip, const CKeyCom& key) {
    // Keys have no effect while the session is paused, not even the exit key.
    if (!chip || !m_session || m_session->IsMode(SessionMode::Paused))
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (chip->IsOnWall() && wall) {
        const int column = chip->m_column;
        const int row = chip->m_row;
        // Starts true so that the exit key, which makes no step, passes the test after the switch.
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
            // Returns at once: a hop sends no new screen and records no move.
            chip->Hop(true);
            return;
        case kExitKey:
            chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
            break;
        default:
            return;
        }
        if (!stepped)
            return;
        // A step that left the chip in its cell changes nothing on the handset, so no frame is
        // sent. After the exit key the chip is off the wall and the waiting screen goes out.
        if (chip->IsOnWall() && chip->m_column == column && chip->m_row == row)
            return;
    } else {
        // Off the wall the key itself does not matter: whichever is pressed brings the chip in.
        EnterWallAtHomeRow(chip, wall);
    }
    SendJoypadScreen(chip);
    chip->RecordLastMove();
}

void CInterface_KV2_HID::OnJoypadGrabKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session || m_session->IsMode(SessionMode::Paused))
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (chip->IsOnWall() && wall) {
        // The session's move option goes to each step here, where OnJoypadKey passes false.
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
                // The hold is compared before and after because ToggleGrab may leave it as it was;
                // only a real change starts the bounce, 0.4 on taking and -0.4 on letting go.
                const bool held = chip->m_grab != TileHold::None;
                chip->ToggleGrab(wall, TileHold::Holding);
                const bool holds = chip->m_grab != TileHold::None;
                if (held != holds && m_session->GetChipCount() <= kLivelyChips)
                    chip->m_bounceSpeed = holds ? 0.4 : -0.4;
            }
            break;
        case kExitKey:
            // The hold is dropped before the chip leaves, so it does not go to the waiting place
            // still marked as holding a tile.
            chip->m_grab = TileHold::None;
            chip->m_holdState = TileHold::None;
            chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
            break;
        default:
            return;
        }
        // A failed step ends here without a frame. The action and exit keys leave stepped false
        // too, yet have to go on to the redraw.
        const bool isStep =
            key.m_key == kRightKey || key.m_key == kDownKey || key.m_key == kUpKey || key.m_key == kLeftKey;
        if (isStep && !stepped)
            return;
        // Runs after the step, so the chip's cell is already the new one and the tile found there
        // is the one marked as moved.
        if (stepped && chip->m_grab != TileHold::None)
            if (tile* t = wall->GetTileAt(chip->m_column, chip->m_row))
                t->m_moved = 1;
    } else {
        EnterWallAtHomeRow(chip, wall);
    }
    SendJoypadScreen(chip);
    chip->RecordLastMove();
}
