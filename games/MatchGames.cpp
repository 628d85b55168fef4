// The match games: every pupil pairs each keyword tile of a match-pair page with one match tile on
// a colour handset. The session tallies the pairs; the public game moves each match tile beside
// the keyword most pupils paired it with while they answer, the private game only when the teacher
// changes the view. The keys and the handset screens are the colour receiver's
// (handsets/MatchKeys.cpp, handsets/KV2MatchScreens.cpp).
//
// Per pupil the chip keeps the pairing list in its item choices (one match index per keyword, -1
// none, which the tally reads), the current keyword in its current item, and in its game counters
// the letter-typed flag (0) and the complete flag (1).

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The tiles of one role range in the order the tally lists them: by row, ties in tile order.
std::vector<tile*> TilesByRow(const CWall& wall, bool keywords) {
    std::vector<tile*> tiles;
    for (tile* t : wall.Tiles())
        if (t && (keywords ? t->IsMatchRightTile() : t->IsMatchLeftTile()))
            tiles.push_back(t);
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const tile* a, const tile* b) { return a->m_row < b->m_row; });
    if (tiles.size() > size_t(CInteractive::kMaxLinkItems))
        tiles.resize(size_t(CInteractive::kMaxLinkItems));
    return tiles;
}

// A chip that stands on the wall goes aside: to the side stack when its pairing is complete, else
// to the waiting column.
void TakeOffWall(CInteractive& session, CWall* wall, CChip* chip) {
    if (chip->IsOnWall())
        chip->MoveOffWall(session, wall,
                          MatchPairingComplete(*chip) ? ChipPlace::Stacked : ChipPlace::Waiting);
}

int IndexOfTile(const CWall& wall, const tile* t) {
    return int(wall.Tiles().indexOf(const_cast<tile*>(t)));
}

// The tile the wall covers exactly at the cell with the given spans, other than the tile itself.
tile* TileFilling(CWall& wall, const tile* self, int column, int row) {
    tile* other = wall.GetTileAt(column, row);
    return other && other != self ? other : nullptr;
}

} // namespace

// ---- the chip's pairing ----

void ResetMatchPairs(CChip& chip) {
    std::fill(chip.m_itemChoices.begin(), chip.m_itemChoices.end(), -1);
    chip.m_currentItem = 0;
    chip.m_gameCounters[kMatchLetterTyped] = 0;
    chip.m_gameCounters[kMatchComplete] = 0;
}

int CountMatchPairs(const CChip& chip, int matches) {
    const int m = std::clamp(matches, 0, int(chip.m_itemChoices.size()));
    int n = 0;
    for (int i = 0; i < m; ++i) {
        const int choice = chip.m_itemChoices[i];
        if (choice < 0)
            continue;
        bool shared = false;
        for (int j = 0; j < m && !shared; ++j)
            shared = j != i && chip.m_itemChoices[j] == choice;
        n += shared ? 0 : 1;
    }
    return n;
}

bool MatchPairingComplete(const CChip& chip) {
    return chip.m_gameCounters[kMatchComplete] != 0;
}

// ---- the game ----

void CGame_Match::PrepareWall(CWall* wall) {
    if (!wall)
        return;
    wall->SetCoordinateMode(CoordinateMode::Number);
    CWallGridOps(*wall).ClearTileNumbers();
    // Keywords are lettered A, B, C, ... and matches numbered 1, 2, 3, ... in list order.
    const std::vector<tile*> keywords = TilesByRow(*wall, true);
    for (size_t i = 0; i < keywords.size(); ++i)
        keywords[i]->m_number = 1001 + int(i);
    const std::vector<tile*> matches = TilesByRow(*wall, false);
    for (size_t k = 0; k < matches.size(); ++k)
        matches[k]->m_number = int(k) + 1;
}

bool CGame_Match::CarriesBadge(const tile& t) const {
    return t.m_number != 0;
}

void CGame_Match::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    GatherChipsForStart(*session, wall);
    session->BuildItemLists(wall, GetType());
    session->Tally();
    // A new game starts with no pairs; the handsets show the introduction first.
    for (int i = 0; i < session->GetChipCount(); ++i) {
        CChip* chip = session->GetChip(i);
        ResetMatchPairs(*chip);
        chip->m_screenShown = 0;
    }
    ArrangeWall(*session, wall);
    DoStart(session, wall);
}

void CGame_Match::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    chip->m_screenShown = 0;
    chip->ClearGameCounters();
    WaitInColumn(chip, session);
}

void CGame_Match::SendToHandsets() {
    if (m_receiver)
        m_receiver->MatchScreenAll();
}

void CGame_Match::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->MatchScreenOne(chip);
}

void CGame_Match::Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    CInteractive* session = m_session;
    if (!session || !wall)
        return;
    const tile* selected = wall->GetSingleSelectedTile();
    const GameDisplay mode = session->GetGameMode();
    const int chips = session->GetChipCount();

    if (!(mode == GameDisplay::Chips && selected))
        for (int i = 0; i < chips; ++i)
            TakeOffWall(*session, wall, session->GetChip(i));

    const int items = session->GetItemCount();
    const int options = session->GetOptionCount();
    std::vector<int> counts(size_t(wall->GetTileCount()), 0);
    auto setCount = [&](const tile* t, int value) {
        const int index = IndexOfTile(*wall, t);
        if (index >= 0 && index < int(counts.size()))
            counts[size_t(index)] = value;
    };

    if (!selected) {
        if (mode == GameDisplay::Totals || mode == GameDisplay::Chips) {
            for (int i = 0; i < items; ++i)
                setCount(session->GetItemTile(i), session->GetItemResponseCount(i));
            DrawCountBadges(dc, *wall, counts);
        }
        DrawChips(dc, rect, wall, context);
        return;
    }

    int keyword = -1;
    int match = -1;
    for (int i = 0; i < items && keyword < 0; ++i)
        if (session->GetItemTile(i) == selected)
            keyword = i;
    for (int k = 0; k < options && keyword < 0 && match < 0; ++k)
        if (session->GetOptionTile(k) == selected)
            match = k;
    // A selected tile that is neither draws nothing, not even the chips.
    if (keyword < 0 && match < 0)
        return;

    if (mode == GameDisplay::Totals) {
        if (match >= 0)
            for (int j = 0; j < items; ++j)
                setCount(session->GetItemTile(j), session->GetTallyCount(j, match));
        else
            for (int n = 0; n < options; ++n)
                setCount(session->GetOptionTile(n), session->GetTallyCount(keyword, n));
        DrawCountBadges(dc, *wall, counts);
    } else if (mode == GameDisplay::Chips) {
        // Every chip stands on the tile its pupil paired with the selected one.
        for (int c = 0; c < chips; ++c) {
            CChip* chip = session->GetChip(c);
            const tile* paired = nullptr;
            if (match >= 0) {
                for (int j = 0; j < items && !paired; ++j)
                    if (chip->GetItemChoice(j) == match)
                        paired = session->GetItemTile(j);
            } else {
                const int choice = chip->GetItemChoice(keyword);
                if (choice >= 0 && choice < options)
                    paired = session->GetOptionTile(choice);
            }
            if (paired) {
                if (!(chip->IsOnWall() && chip->m_column == paired->m_column && chip->m_row == paired->m_row))
                    chip->MoveTo(*session, wall, paired->m_column, paired->m_row, false);
            } else {
                TakeOffWall(*session, wall, chip);
            }
        }
    }
    DrawChips(dc, rect, wall, context);
}

// ---- the arrangement of the wall ----

void CGame_Match::ArrangeWall(CInteractive& session, CWall* wall) {
    if (!wall)
        return;
    session.Tally();
    bool moved = false;
    QHash<const tile*, bool> placed;
    for (int i = 0; i < session.GetItemCount(); ++i) {
        const int m = session.GetMatchedOption(i);
        tile* keyword = session.GetItemTile(i);
        tile* match = session.GetOptionTile(m);
        if (m < 0 || !keyword || !match)
            continue;
        const int column = keyword->m_column + keyword->m_columnSpan;
        const int row = keyword->m_row;
        placed.insert(match, true);
        if (match->m_column == column && match->m_row == row)
            continue;
        // The grid never grows beyond its limit: a tile that would reach outside keeps its place.
        if (column < 0 || row < 0 || column + match->m_columnSpan > CWall::kMaxGrid ||
            row + match->m_rowSpan > CWall::kMaxGrid)
            continue;
        // A match tile not yet placed that stands there changes places with the one that comes;
        // any other tile keeps its cell, and so does the match.
        tile* other =
            row < wall->m_rows && column < wall->m_columns ? TileFilling(*wall, match, column, row) : nullptr;
        if (other) {
            const bool swappable = other->IsMatchLeftTile() && !placed.contains(other) &&
                                   other->m_column == column && other->m_row == row &&
                                   other->m_columnSpan == match->m_columnSpan &&
                                   other->m_rowSpan == match->m_rowSpan;
            if (!swappable)
                continue;
            other->m_column = match->m_column;
            other->m_row = match->m_row;
        }
        match->m_column = column;
        match->m_row = row;
        moved = true;
    }
    if (!moved)
        return;
    session.SetWallRedrawNeeded();
    CWallGridOps grid(*wall);
    CRect bounds;
    grid.GetTileBounds(bounds);
    if (bounds.right >= wall->m_columns || bounds.bottom >= wall->m_rows)
        grid.TrimToTiles();
    wall->InvalidateTiles();
}
