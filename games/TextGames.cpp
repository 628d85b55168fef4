// The text and number games and the joypad text game, game side: their starts, a pupil joining
// while they run, the screens they ask the receiver for and, in the joypad text game, the count of
// texts the pupils sent to every tile. What the pupils type is handled by the receivers
// (handsets/TextGameKeys.cpp) and shown by their screens.

#include "session/Chip.h"
#include "games/Games.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The typing modes: the digits of the number game, the predictive mode when switched on.
constexpr int kDigitMode = 3;
// Frames the typing mode's name stays on the chip after the start.
constexpr int kModeLabelFrames = 75;

// The common start of the text and number games; only the typing mode and the tile holders of
// the number game differ.
void StartTextEntry(CGame& game, CInteractive* session, CWall* wall, bool numbers) {
    if (!session)
        return;
    game.SetMode(2);
    session->SetPrivateGame(game.HasViewChoice());
    session->ReturnAllChipsToColumn();
    // The answers go onto the tiles (one per pupil) or into the text bank.
    session->PlaceChips(wall, IsFirstTextEntryChoice(session));
    if (wall)
        CWallGridOps(*wall).ClearTileNumbers();
    if (numbers)
        session->MarkTileHolders(wall);
    game.DoStart(session, wall);
}

// The common pupil reset, then the typing mode of the game (the digits, or the predictive mode
// when it is switched on and the default), its name shown on the chip for a while, and the symbol
// page (none chosen yet in the text game, the first in the number game).
void ResetTextEntry(CGame& game, CInteractive* session, bool numbers) {
    game.CGame::ResetAllPupils(session);
    if (!session)
        return;
    session->SetAllChipsTextMode(numbers ? kDigitMode : -1);
    for (int i = 0; i < session->GetChipCount(); ++i) {
        if (CChip* chip = session->GetChip(i)) {
            chip->m_modeLabelCountdown = kModeLabelFrames;
            chip->m_screenState = 0;
            chip->m_gameCounters[3] = numbers ? 0 : -1;
        }
    }
}

void ResetTextCounters(CChip* chip, int page) {
    chip->m_screenState = 0;
    std::fill(std::begin(chip->m_gameCounters), std::end(chip->m_gameCounters), 0);
    chip->m_gameCounters[3] = page;
}

} // namespace

// ---- text ----

void CGame_Text::Start(CInteractive* session, CWall* wall) {
    StartTextEntry(*this, session, wall, false);
}

void CGame_Text::ResetAllPupils(CInteractive* session) {
    ResetTextEntry(*this, session, false);
}

void CGame_Text::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    // Messages sent, symbol column and row 0; no page of the symbol chart chosen yet.
    ResetTextCounters(chip, -1);
    UpdatePupilScreen(chip);
}

void CGame_Text::SendToHandsets() {
    if (m_receiver)
        m_receiver->TextScreenAll();
}

void CGame_Text::UpdatePupilScreen(CChip* chip) {
    if (!chip)
        return;
    chip->m_screenDirty = 1;
    if (m_receiver)
        m_receiver->TextScreenOne(chip);
}

// ---- number ----

void CGame_Number::Start(CInteractive* session, CWall* wall) {
    StartTextEntry(*this, session, wall, true);
}

void CGame_Number::ResetAllPupils(CInteractive* session) {
    ResetTextEntry(*this, session, true);
}

void CGame_Number::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    ResetTextCounters(chip, 0);
    UpdatePupilScreen(chip);
}

void CGame_Number::SendToHandsets() {
    if (m_receiver)
        m_receiver->NumberScreenAll();
}

void CGame_Number::UpdatePupilScreen(CChip* chip) {
    if (!chip)
        return;
    chip->m_screenDirty = 1;
    if (m_receiver)
        m_receiver->NumberScreenOne(chip);
}

// ---- joypad text ----

void CGame_JoypadText::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    session->ReturnAllChipsToColumn();
    session->PlaceChips(wall, false);
    session->SetPrivateGame(HasViewChoice());
    DoStart(session, wall);
}

void CGame_JoypadText::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    ResetTextCounters(chip, 0);
    chip->m_screenDirty = 1;
    if (session)
        session->ReturnChipToColumn(chip);
    UpdatePupilScreen(chip);
}

void CGame_JoypadText::SendToHandsets() {
    if (m_receiver)
        m_receiver->JoypadTextScreenAll();
}

void CGame_JoypadText::UpdatePupilScreen(CChip* chip) {
    if (!chip)
        return;
    chip->m_screenDirty = 1;
    if (m_receiver)
        m_receiver->JoypadTextScreenOne(chip);
}

void CGame_JoypadText::Draw(QPainter& dc, const CRect& rect, CWall* wall) {
    CSessionHost* host = m_session ? m_session->GetHost() : nullptr;
    if (wall && host) {
        std::vector<int> counts(wall->m_tiles.size(), 0);
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = host->CountTextBankEntries(wall->m_tiles[i]);
        CGame::DrawCountBadges(dc, *wall, counts);
    }
    DrawChips(dc, rect, wall);
}
