// The text and number games and the joypad text game, game side: their starts, a pupil joining
// while they run, the screens they ask the receiver for and, in the joypad text game, the count of
// texts the pupils sent to every tile. What the pupils type is handled by the receivers
// (handsets/TextGameKeys.cpp) and shown by their screens.

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Frames the typing mode's name stays on the chip after the start.
constexpr int kModeLabelFrames = 75;

void ResetTextCounters(CChip* chip, int page) {
    chip->SetGameScreen(GameScreen::Waiting);
    chip->ClearGameCounters();
    chip->m_gameCounters[3] = page;
}

} // namespace

// ---- text and number ----

void CGame_TextEntry::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    SetMode(GameDisplay::Chips);
    session->SetPrivateGame(HasViewChoice());
    session->ReturnAllChipsToColumn();
    // The answers go onto the tiles (one per pupil) or into the text bank.
    session->PlaceChips(wall, IsFirstTextEntryChoice(session));
    if (wall)
        CWallGridOps(*wall).ClearTileNumbers();
    // The first pupil on a tile holds it, so that one number stands for the tile.
    if (IsNumberEntry())
        session->MarkTileHolders(wall);
    DoStart(session, wall);
}

// The common pupil reset, then the typing mode of the game (the digits, or the predictive mode
// when it is switched on and the default), its name shown on the chip for a while, and the symbol
// page (none chosen yet in the text game, the first in the number game).
void CGame_TextEntry::ResetAllPupils(CInteractive* session) {
    CGame::ResetAllPupils(session);
    if (!session)
        return;
    session->SetAllChipsTextMode(IsNumberEntry() ? TextEntryMode::Numeric : CChip::GameStartTextMode());
    for (int i = 0; i < session->GetChipCount(); ++i) {
        if (CChip* chip = session->GetChip(i)) {
            chip->m_modeLabelCountdown = kModeLabelFrames;
            chip->SetGameScreen(GameScreen::Waiting);
            chip->m_gameCounters[3] = FirstSymbolPage();
        }
    }
}

void CGame_TextEntry::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    // Messages sent, symbol column and row 0; the text game has no page of the symbol chart
    // chosen yet, the number game its first.
    ResetTextCounters(chip, FirstSymbolPage());
    UpdatePupilScreen(chip);
}

void CGame_TextEntry::SendToHandsets() {
    if (!m_receiver)
        return;
    if (IsNumberEntry())
        m_receiver->NumberScreenAll();
    else
        m_receiver->TextScreenAll();
}

void CGame_TextEntry::UpdatePupilScreen(CChip* chip) {
    CInterface* receiver = MarkScreenForResend(chip);
    if (!receiver)
        return;
    if (IsNumberEntry())
        receiver->NumberScreenOne(chip);
    else
        receiver->TextScreenOne(chip);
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
    WaitInColumn(chip, session);
}

void CGame_JoypadText::SendToHandsets() {
    if (m_receiver)
        m_receiver->JoypadTextScreenAll();
}

void CGame_JoypadText::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->JoypadTextScreenOne(chip);
}

void CGame_JoypadText::Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    if (wall) {
        const CSessionHost& host = CSessionHost::Of(m_session);
        std::vector<int> counts(wall->Tiles().size(), 0);
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = host.CountTextBankEntries(wall->Tiles()[i]);
        CGame::DrawCountBadges(dc, *wall, counts);
    }
    DrawChips(dc, rect, wall, context);
}
