// The poll games: every pupil picks one tile of the wall with the handset. The colour handsets name
// tiles by letters (one letter per numbered tile, or a column and a row letter on larger walls), the
// keypad handsets by number; the receivers' poll handlers and screens do the rest.

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {
// Up to 26 tiles one letter names each; beyond, a column letter and a row letter.
constexpr int kSingleLetterTiles = 26;
} // namespace

void CGame_Poll::PrepareWall(CWall* wall) {
    if (!wall)
        return;
    CoordinateMode mode = CoordinateMode::Number;
    if (m_session && m_session->IsColourReceiver())
        mode =
            wall->GetTileCount() <= kSingleLetterTiles ? CoordinateMode::Letter : CoordinateMode::ColumnRow;
    wall->SetCoordinateMode(mode);
    CWallGridOps(*wall).ClearTileNumbers();
    wall->SortTiles();
    int number = 0;
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        tile* t = wall->GetTile(i);
        if (!t)
            continue;
        // The keypad handsets' coded display of the tile is made again with its new number.
        t->m_handsetCodeLengths[0] = 255;
        t->m_number = t->m_noNumber ? 0 : ++number;
    }
}

bool CGame_Poll::CarriesBadge(const tile& t) const {
    return t.m_number > 0;
}

void CGame_Poll::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    GatherChipsForStart(*session, wall);
    DoStart(session, wall);
}

void CGame_Poll::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnPollKey(chip, key, IsPrivate());
}

void CGame_Poll::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    chip->m_screenState = 0;
    chip->ClearGameCounters();
    WaitInColumn(chip, session);
}

void CGame_Poll::SendToHandsets() {
    if (m_receiver)
        m_receiver->PollScreenAll(IsPrivate());
}

void CGame_Poll::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->PollScreenOne(chip, IsPrivate());
}

int CGame_Poll::GetSuitability(CWall* wall, bool) const {
    if (!wall || wall->GetTileCount() < GetAnswerColumns())
        return 0;
    const WizardKind kind = wall->GetType();
    for (WizardKind k : {WizardKind::WordGrid, WizardKind::Columns, WizardKind::Track})
        if (kind == k)
            return 3;
    for (WizardKind k : {WizardKind::None, WizardKind::BlankGrid, WizardKind::RegionBoard,
                         WizardKind::GroupSort, WizardKind::MatchPairs, WizardKind::Passage,
                         WizardKind::RandomNumbers, WizardKind::Table, WizardKind::StyledGrid})
        if (kind == k)
            return 2;
    for (WizardKind k :
         {WizardKind::HiddenLetters, WizardKind::Sequence, WizardKind::Sums, WizardKind::PictureGrid})
        if (kind == k)
            return 1;
    return 0;
}
