// The quiz games: every pupil picks one numbered answer of a question page. The answers are
// numbered 1..6 by their role on the page, not by where they stand; the receivers' quiz handlers
// and screens do the rest, and the question set judges the answers when the page is recorded.

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <algorithm>

namespace {
// Answer tiles carry role codes 10..15; their number on the wall is the role minus this.
constexpr int kAnswerRoleBase = 9;
} // namespace

void CGame_Quiz::PrepareWall(CWall* wall) {
    if (!wall)
        return;
    wall->SetCoordinateMode(CoordinateMode::Number);
    CWallGridOps(*wall).ClearTileNumbers();
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        tile* t = wall->GetTile(i);
        if (!t)
            continue;
        // The keypad handsets' coded display of the tile is made again.
        t->m_handsetCodeLengths[0] = 255;
        if (t->IsQuizAnswerTile())
            t->m_number = t->m_code - kAnswerRoleBase;
    }
}

bool CGame_Quiz::CarriesBadge(const tile& t) const {
    return t.IsQuizAnswerTile();
}

void CGame_Quiz::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    GatherChipsForStart(*session, wall);
    DoStart(session, wall);
}

void CGame_Quiz::ResetAllPupils(CInteractive* session) {
    CGame::ResetAllPupils(session);
    if (!session)
        return;
    // No option is highlighted on a fresh page.
    for (int i = 0; i < session->GetChipCount(); ++i)
        if (CChip* chip = session->GetChip(i))
            chip->m_selection = 0;
}

void CGame_Quiz::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    // A handset that joins shows the introduction first.
    chip->m_screenShown = 0;
    chip->ClearGameCounters();
    UpdatePupilScreen(chip);
}

void CGame_Quiz::SendToHandsets() {
    if (m_receiver)
        m_receiver->QuizScreenAll(IsPrivate());
}

void CGame_Quiz::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->QuizScreenOne(chip, IsPrivate());
}
