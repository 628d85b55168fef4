// The joypad games: Joypad, Joypad Grab, Jump and Pinball. Every pupil steers a chip of his own
// over the wall's cells; the receivers' key handlers move the chips and draw the handsets'
// screens. Here are the games' starts, what a pupil who joins gets, and the pinball run, which
// the frame composition steps for every chip.

#include "games/Games.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// The chips view, the private flag, the chips laid out for the wall
// without its tile numbers, then the common start. home sends every chip back to the column
// first; textReset gives every chip the first way of typing.
void StartJoypadGame(CGame& game, CInteractive* session, CWall* wall, bool home, bool textReset) {
    game.SetMode(GameDisplay::Chips);
    if (!session) {
        game.DoStart(session, wall);
        return;
    }
    if (session->GetCurrentGame() == &game)
        session->ForceGameMode(GameDisplay::Chips);
    session->SetPrivateGame(game.HasViewChoice());
    if (home)
        session->ReturnAllChipsToColumn();
    session->PlaceChips(wall, false);
    if (wall)
        CWallGridOps(*wall).ClearTileNumbers();
    if (textReset)
        session->SetAllChipsTextMode(TextEntryMode::SentenceCase);
    game.DoStart(session, wall);
}

void ResetJoinedChip(CChip& chip) {
    chip.m_screenState = 0;
    chip.ClearGameCounters();
}

void Play(int sound, int volume, int pan, int rate) {
    CAppServices::Instance().PlaySound(sound, volume, pan, rate);
}

// The pinball swing lasts at most this long; its power is the time swung.
constexpr uint32_t kLongestSwingMs = 9000;
// The run moves one cell every this many steps.
constexpr int kStepsPerCell = 20;

} // namespace

// ---- Joypad ----

void CGame_Joypad::Start(CInteractive* session, CWall* wall) {
    StartJoypadGame(*this, session, wall, true, false);
}

void CGame_Joypad::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    ResetJoinedChip(*chip);
    UpdatePupilScreen(chip);
}

void CGame_Joypad::SendToHandsets() {
    if (m_receiver)
        m_receiver->JoypadScreenAll();
}

void CGame_Joypad::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->JoypadScreenOne(chip);
}

// ---- Joypad Grab ----

void CGame_JoypadGrab::Start(CInteractive* session, CWall* wall) {
    StartJoypadGame(*this, session, wall, true, true);
}

void CGame_JoypadGrab::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    ResetJoinedChip(*chip);
    UpdatePupilScreen(chip);
}

void CGame_JoypadGrab::SendToHandsets() {
    if (m_receiver)
        m_receiver->JoypadGrabScreenAll();
}

void CGame_JoypadGrab::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->JoypadGrabScreenOne(chip);
}

// ---- Jump: the chips keep their places when it starts ----

void CGame_Jump::Start(CInteractive* session, CWall* wall) {
    StartJoypadGame(*this, session, wall, false, false);
}

void CGame_Jump::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    ResetJoinedChip(*chip);
    if (session)
        chip->MoveTo(*session, chip->m_wall, 1, -1, false);
}

void CGame_Jump::SendToHandsets() {
    if (m_receiver)
        m_receiver->JumpScreenAll();
}

void CGame_Jump::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->JumpScreenOne(chip);
}

// ---- Pinball ----

void CGame_Pinball::Start(CInteractive* session, CWall* wall) {
    StartJoypadGame(*this, session, wall, true, false);
}

void CGame_Pinball::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    ResetJoinedChip(*chip);
    if (session)
        chip->MoveTo(*session, chip->m_wall, 1, -1, false);
}

void CGame_Pinball::SendToHandsets() {
    if (m_receiver)
        m_receiver->PinballScreenAll();
}

void CGame_Pinball::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->PinballScreenOne(chip);
}

// ---- the chip's part ----

void CChip::RecordLastMove() {
    const int column = IsOnWall() ? m_column : -1;
    const int row = IsOnWall() ? m_row : -1;
    m_lastMoveChanged = column != m_lastMoveColumn || row != m_lastMoveRow ? 1 : 0;
    m_lastMoveColumn = column;
    m_lastMoveRow = row;
    m_lastMoveTick = GetTickCount();
    m_choice = -1;
}

bool CChip::StepPinball(CInteractive& session, CWall* wall, const QRect&) {
    if (m_pinballState == 1 && !IsOnWall()) {
        // Sent home while swinging (the game stopped, the teacher dragged it): no run follows.
        m_pinballState = 0;
        return true;
    }
    if (m_pinballState == 1) {
        const uint32_t t = std::min(GetTickCount() - m_startTick, kLongestSwingMs);
        // The chip swings ever wider about its cell.
        m_x = m_targetX + int(double(t) * std::sin(double(t) / 20.0) / 500.0);
        m_moved = 1;
        m_statusSymbol = m_statusSymbol > 999 ? 1020 + m_statusSymbol % 2 : 1020;
        const int counter = int(t / 10);
        const bool changed = counter != m_pinballCounter;
        m_pinballCounter = counter;
        return changed;
    }
    if (m_pinballState != 2 && m_pinballState != 3)
        return false;
    if (!wall || !IsOnWall() || m_column < 0 || m_row < 0) {
        // The chip left the grid (the teacher dragged it away): the run is over.
        m_pinballState = 0;
        return true;
    }
    bool changed = false;
    // A launch without any swing has no run to make: it lands at once.
    if (m_pinballCounter > 0 && m_pinballCounter % kStepsPerCell == 0) {
        const int lastColumn = wall->GetColumnCount() - 1;
        const int lastRow = wall->GetRowCount() - 1;
        int column = m_column;
        int row = m_row;
        if (m_pinballState == 2) {
            if (column >= lastColumn) {
                m_pinballState = 3;
                Play(1, -1000, 1000, 22050);
                if (row >= lastRow)
                    column = std::max(0, column - 1);
                else
                    ++row;
            } else {
                ++column;
            }
        } else {
            if (column <= 0) {
                m_pinballState = 2;
                Play(1, -1000, -1000, 22050);
                if (row >= lastRow)
                    column = std::min(lastColumn, column + 1);
                else
                    ++row;
            } else {
                --column;
            }
        }
        if (column != m_column || row != m_row)
            MoveTo(session, wall, column, row, false);
        m_statusSymbol = 10;
        changed = true;
    }
    if (m_pinballCounter > 0)
        --m_pinballCounter;
    if (m_pinballCounter <= 0) {
        m_pinballCounter = 0;
        m_pinballState = 0;
        if (wall->GetTileAt(m_column, m_row)) {
            m_bounceSpeed = 1.5;
            m_bounceCountdown = 50;
            Play(20, 0, 0, 44100);
        } else {
            m_bounceSpeed = -0.5;
            Play(20, -1000, 0, 22050);
        }
        m_statusSymbol = -10;
        changed = true;
    }
    return changed;
}
