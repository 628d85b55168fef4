// The joypad games: Joypad, Joypad Grab, Jump and Pinball. Every pupil steers a chip of his own
// over the wall's cells; the receivers' key handlers move the chips and draw the handsets'
// screens. Here are the games' starts and what a pupil who joins gets; the chip makes its own
// pinball run (session/Chip.cpp).

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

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
    chip.SetGameScreen(GameScreen::Waiting);
    chip.ClearGameCounters();
}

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
        chip->MoveOffWall(*session, chip->m_wall, ChipPlace::Waiting);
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
        chip->MoveOffWall(*session, chip->m_wall, ChipPlace::Waiting);
}

void CGame_Pinball::SendToHandsets() {
    if (m_receiver)
        m_receiver->PinballScreenAll();
}

void CGame_Pinball::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->PinballScreenOne(chip);
}
