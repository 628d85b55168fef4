// The rank games: every pupil puts all tiles of the page in his order of preference on a colour
// handset and submits the ranking. The session adds up the ranks of the rankings that stand
// submitted; the wall shows every tile's average rank and, in the public game, moves the tiles
// into the order of their average rank as the pupils submit and take back their rankings. The
// pupils' keys and screens are the colour receiver's (handsets/RankKeys.cpp,
// handsets/KV2RankScreens.cpp).

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The key of an item nobody ranked: after every ranked one, in list order.
constexpr int kUnrankedKey = 900000000;

// A pupil's state for a new ranking: the tiles in list order, the first of them selected, the
// introduction still to be shown.
void ResetRanking(CChip& chip) {
    for (int p = 0; p < CChip::kChoiceSlots; ++p)
        chip.SetItemChoice(p, p);
    chip.m_rankPosition = 0;
    chip.m_rankState = RankScreen::Introduction;
    chip.m_rankMoveMode = 0;
    chip.m_rankFirstRow = 0;
    chip.m_rankLastShown = 0;
}

bool AllTilesOfOneSize(const CWall& wall) {
    const tile* first = wall.Tiles().isEmpty() ? nullptr : wall.Tiles().first();
    for (const tile* t : wall.Tiles())
        if (t->m_columnSpan != first->m_columnSpan || t->m_rowSpan != first->m_rowSpan)
            return false;
    return true;
}

} // namespace

void CGame_Rank::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    GatherChipsForStart(*session, wall);
    session->BuildItemLists(wall, GetType());
    session->Tally();
    for (int i = 0; i < session->GetChipCount(); ++i)
        if (CChip* chip = session->GetChip(i))
            ResetRanking(*chip);
    ArrangeWall(*session, wall);
    DoStart(session, wall);
}

bool CGame_Rank::CarriesBadge(const tile& t) const {
    for (int k = 0; m_session && k < m_session->GetItemCount(); ++k)
        if (m_session->GetItemTile(k) == &t)
            return true;
    return false;
}

void CGame_Rank::Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    if (wall && m_session && m_session->GetGameMode() == GameDisplay::Totals) {
        // Each ranked tile shows its average rank with one decimal (tenths, 0 for none).
        std::vector<int> tenths(size_t(wall->Tiles().size()), 0);
        for (int k = 0; k < m_session->GetItemCount(); ++k) {
            const int responses = m_session->GetItemResponseCount(k);
            const int index = int(wall->Tiles().indexOf(m_session->GetItemTile(k)));
            if (responses > 0 && index >= 0)
                tenths[size_t(index)] = m_session->GetOptionRankSum(k) * 10 / responses;
        }
        DrawCountBadges(dc, *wall, tenths, 1);
    } else if (wall) {
        // The hidden view: an average shown before leaves with the next frame, whatever chose the
        // view, and none is drawn while pupils go on ranking.
        for (tile* t : wall->Tiles())
            t->TakeBadgeAway();
    }
    DrawChips(dc, rect, wall, context);
}

void CGame_Rank::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    ResetRanking(*chip);
    WaitInColumn(chip, session);
}

bool CGame_Rank::HoldsItemAnswer(const CChip& chip) const {
    // Only a ranking that stands submitted is the pupil's answer: one taken back for editing
    // counts nowhere (averages, the wall's order, the set) until it is submitted again, as its
    // chip waits in the column and the status line counts it unanswered meanwhile.
    return chip.m_rankState == RankScreen::Submitted;
}

void CGame_Rank::SendToHandsets() {
    if (m_receiver)
        m_receiver->RankScreenAll();
}

void CGame_Rank::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->RankScreenOne(chip);
}

void CGame_Rank::ArrangeWall(CInteractive& session, CWall* wall) {
    session.Tally();
    if (!wall || wall->Tiles().isEmpty())
        return;
    // Tiles of different sizes cannot take each other's cells: they stay, only the ranks show.
    if (!AllTilesOfOneSize(*wall))
        return;
    const int items = session.GetItemCount();
    std::array<bool, CInteractive::kMaxLinkItems> taken{};
    for (int k = 0; k < items; ++k) {
        int best = -1;
        long long bestKey = 0;
        for (int i = 0; i < items; ++i) {
            if (taken[size_t(i)])
                continue;
            const int sum = session.GetOptionRankSum(i);
            const long long key = sum != 0 ? sum : kUnrankedKey + i;
            if (best < 0 || key < bestKey) {
                best = i;
                bestKey = key;
            }
        }
        if (best < 0)
            break;
        taken[size_t(best)] = true;
        tile* t = session.GetItemTile(best);
        const CLinkItem cell = session.GetItem(k);
        if (!t || !wall->Tiles().contains(t) || (t->m_column == cell.m_column && t->m_row == cell.m_row))
            continue;
        // A cell that would put the tile beyond the largest grid keeps the tile where it is.
        if (cell.m_column < 0 || cell.m_row < 0 || cell.m_column + t->m_columnSpan > CWall::kMaxGrid ||
            cell.m_row + t->m_rowSpan > CWall::kMaxGrid)
            continue;
        t->m_column = cell.m_column;
        t->m_row = cell.m_row;
        session.SetWallRedrawNeeded();
    }
    CWallGridOps grid(*wall);
    CRect bounds;
    grid.GetTileBounds(bounds);
    if (bounds.right >= wall->m_columns || bounds.bottom >= wall->m_rows)
        grid.TrimToTiles();
}
