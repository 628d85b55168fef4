// The joypad games' key handling shared by the receiver families: the keypad handsets' arrows
// and X in Joypad and Joypad Grab, and the one body of Jump and Pinball that every family uses.
// The colour receiver has its own Joypad and Joypad Grab keys (handsets/KV2JoypadScreens.cpp).

#include "session/Interface.h"

#include "platform/Clock.h"
#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {

constexpr int kUpKey = 19;
constexpr int kDownKey = 10;
constexpr int kActionKey = 17;
// Chips hop and glow only while the class is no larger than this.
constexpr int kLivelyChips = 40;

// Code 9 counts as up, and code 7 as down in IsDown, only while the key carries m_digitsAsArrows;
// otherwise just the fixed codes match.
bool IsUp(const CKeyCom& key) {
    return key.m_key == kUpKey || (key.m_digitsAsArrows && key.m_key == 9);
}

bool IsDown(const CKeyCom& key) {
    return key.m_key == kDownKey || (key.m_digitsAsArrows && key.m_key == 7);
}

void Play(int sound, int volume, int pan, int rate) {
    CAppServices::Instance().PlaySound(sound, volume, pan, rate);
}

// The chip's own wall wins over the interface's current one. The result is null when neither is
// set, so callers must allow for that.
CWall* ChipWall(CChip* chip, CWall* current) {
    return chip->m_wall ? chip->m_wall : current;
}

} // namespace

bool CInterface::EnterWallAtHomeRow(CChip* chip, CWall* wall) {
    if (!chip || !wall || !m_session || !chip->IsInColumn())
        return false;
    // Room and block are tested before any geometry, so a refused chip stays in the column
    // untouched.
    if (!m_session->HasRoomOnWall() || chip->m_blocked)
        return false;
    const int rows = wall->GetRowCount();
    if (rows < 1 || wall->GetColumnCount() < 1)
        return false;
    const CRect& area = m_session->GetWallArea();
    // A height of at least 1 keeps the division below valid for an empty wall area.
    const int height = std::max(1, area.Height());
    const int homeY = chip->m_columnY - area.top;
    // Scales the chip's height in the column to a row. With 6 rows, an area top of 100, a height
    // of 600 and m_columnY 350, homeY is 250 and 6 * 250 / 600 gives row 2. The clamp puts a chip
    // above the area in row 0 and one below it in the last row; the 64-bit product cannot
    // overflow.
    const int row = std::clamp(int(int64_t(rows) * homeY / height), 0, rows - 1);
    return chip->MoveTo(*m_session, wall, 0, row, false);
}

// A keypad handset's key for a chip off the wall: only the team's active player may enter, by an
// arrow key; the join screen follows the room on the wall and a blocked pupil sees his cross.
// Answers false when the key is to be ignored altogether.
static bool EnterFromKeypad(CInterface& receiver, CInteractive& session, CChip* chip, CWall* wall,
                            const CKeyCom& key, bool& roomShown) {
    if (session.GetPlayMode() != PlayMode::Everyone && !chip->m_teamActive)
        return false;
    // True without entering: the caller still redraws this chip's screen.
    if (!key.IsAnyKey())
        return true;
    receiver.EnterWallAtHomeRow(chip, wall);
    // Room is read after the attempt, because this very entry may have taken the last place.
    const bool room = session.HasRoomOnWall();
    // roomShown is the calling game's own member, so the prompt goes out only when the room
    // changes, not on each key.
    if (room != roomShown) {
        roomShown = room;
        receiver.ShowJoypadPrompt(room ? 1 : 0);
    }
    if (chip->m_blocked)
        receiver.ShowJoypadCross(chip);
    return true;
}

void CInterface::OnJoypadKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    CWall* wall = ChipWall(chip, m_currentWall);
    // The key that brings a chip in from the column is used up by that; it does not also step the
    // chip.
    if (chip->IsInColumn()) {
        if (!EnterFromKeypad(*this, *m_session, chip, wall, key, m_joypadRoomShown))
            return;
    } else if (wall) {
        if (IsUp(key)) {
            chip->StepUp(*m_session, wall, false);
        } else if (key.IsLeftKey()) {
            // Left from column 0 leaves the wall for the waiting place instead of stepping.
            if (chip->m_column == 0)
                chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
            else
                chip->StepLeft(*m_session, wall, false);
        } else if (key.IsRightKey()) {
            chip->StepRight(*m_session, wall, false);
        } else if (IsDown(key)) {
            chip->StepDown(*m_session, wall, false);
        } else if (key.m_key == kActionKey) {
            if (m_session->GetPlayMode() == PlayMode::TeamTurns) {
                // When the turn passes, both chips' screens are redrawn and the return skips the
                // hop and RecordLastMove. With no next chip the key ends in a hop, as in the other
                // modes.
                if (CChip* next = m_session->PassTurn(chip, m_session->GetWallArea(), wall)) {
                    JoypadScreenOne(chip);
                    JoypadScreenOne(next);
                    return;
                }
            }
            chip->Hop(true);
        }
    }
    JoypadScreenOne(chip);
    chip->RecordLastMove();
}

void CInterface::OnJoypadGrabKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    CWall* wall = ChipWall(chip, m_currentWall);
    if (chip->IsInColumn()) {
        if (!EnterFromKeypad(*this, *m_session, chip, wall, key, m_grabRoomShown))
            return;
    } else if (wall) {
        // The cell before the key is kept to tell afterwards whether the chip really moved.
        const int column = chip->m_column;
        const int row = chip->m_row;
        const bool push = m_session->GetMoveOption();
        if (key.m_key == kActionKey) {
            if (m_session->IsGrabAllowed()) {
                // The hold is compared before and after, since the toggle may leave it unchanged.
                const bool held = chip->m_grab != TileHold::None;
                chip->ToggleGrab(wall, TileHold::Holding);
                const bool holds = chip->m_grab != TileHold::None;
                // The turn passes only if the chip holds nothing after the toggle, so picking up a
                // tile keeps the turn and putting it down ends it.
                if (!holds && m_session->GetPlayMode() == PlayMode::TeamTurns) {
                    if (CChip* next = m_session->PassTurn(chip, m_session->GetWallArea(), wall)) {
                        JoypadGrabScreenOne(chip);
                        JoypadGrabScreenOne(next);
                        return;
                    }
                }
                // Picking up sets the speed to 0.4 and letting go to -0.4; a toggle without effect
                // sets nothing.
                if (held != holds && m_session->GetChipCount() <= kLivelyChips)
                    chip->m_bounceSpeed = holds ? 0.4 : -0.4;
            }
        } else if (IsUp(key)) {
            chip->StepUp(*m_session, wall, push);
        } else if (key.IsLeftKey()) {
            // A chip carrying a tile stays on the wall.
            if (chip->m_column == 0) {
                if (chip->m_grab == TileHold::None)
                    chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
            } else {
                chip->StepLeft(*m_session, wall, push);
            }
        } else if (key.IsRightKey()) {
            chip->StepRight(*m_session, wall, push);
        } else if (IsDown(key)) {
            chip->StepDown(*m_session, wall, push);
        }
        // Marks the carried tile as moved, looked up at the chip's new cell. A step that left the
        // chip in the same cell marks nothing.
        if (chip->m_grab != TileHold::None && chip->IsOnWall() &&
            (chip->m_column != column || chip->m_row != row))
            if (tile* t = wall->GetTileAt(chip->m_column, chip->m_row))
                t->m_moved = 1;
    }
    JoypadGrabScreenOne(chip);
}

// The key itself is not looked at: whichever one arrives sends the chip to the single selected
// tile, or off the wall when there is none.
void CInterface::OnJumpKey(CChip* chip, const CKeyCom&) {
    if (!chip || !m_session)
        return;
    // A larger class loses only the sound and the hop; the jump below still happens.
    if (m_session->GetChipCount() <= kLivelyChips) {
        Play(15, -2000, 0, 22050);
        chip->Hop(true);
    }
    CWall* wall = ChipWall(chip, m_currentWall);
    tile* target = wall ? wall->GetSingleSelectedTile() : nullptr;
    if (target) {
        const bool there =
            chip->IsOnWall() && chip->m_column == target->m_column && chip->m_row == target->m_row;
        if (!there) {
            // Room and block matter only to a waiting chip; one that is not waiting may always
            // move to the target.
            const bool mayEnter = !chip->IsWaiting() || (m_session->HasRoomOnWall() && !chip->m_blocked);
            if (mayEnter)
                chip->MoveTo(*m_session, wall, target->m_column, target->m_row, false);
        }
    } else if (!chip->IsWaiting()) {
        chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
    }
    JumpScreen(chip);
}

// Successive keys drive the chip's pinball state: the first starts the swing, one during the swing
// starts the travel, and in other states keys do nothing.
void CInterface::OnPinballKey(CChip* chip, const CKeyCom&) {
    if (!chip || !m_session)
        return;
    CWall* wall = ChipWall(chip, m_currentWall);
    switch (chip->m_pinballState) {
    case PinballState::None: {
        // Tested before the state changes, so without a usable wall the chip stays at None and a
        // later key can still start it.
        if (!wall || wall->GetColumnCount() < 1 || wall->GetRowCount() < 1)
            return;
        chip->m_pinballState = PinballState::Swinging;
        chip->m_pinballCounter = 0;
        if (!(chip->IsOnWall() && chip->m_column == 0 && chip->m_row == 0))
            chip->MoveTo(*m_session, wall, 0, 0, false);
        // It drops in from above the wall's top left corner.
        const CRect& area = m_session->GetWallArea();
        // Set after MoveTo so that these coordinates stand. With the area's left at 10, its top at
        // 100 and a chip size of 30, the chip starts at 14, 70.
        chip->m_x = area.left + 4;
        chip->m_y = area.top - chip->m_size;
        chip->m_moved = 1;
        chip->m_startTick = GetTickCount();
        Play(6, -1000, 0, 22050);
        break;
    }
    case PinballState::Swinging:
        chip->StartPinballTravel();
        Play(8, -500, 0, 22050);
        break;
    default:
        break;
    }
}
