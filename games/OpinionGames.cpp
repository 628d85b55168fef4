// The opinion games: every pupil moves a pointer along a scale of choices, once for every topic of
// the page. The wall shows each topic below the scale at the average of the class's opinions; the
// public game follows every key, the private one only the teacher's change of view.

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// A tile of the arranged wall spans this many columns: one choice of the scale, or one topic.
constexpr int kSpan = 4;
// The fewest columns and rows the arranged wall has.
constexpr int kMinColumns = 12;
constexpr int kMinRows = 7;

// Every topic of the page has an opinion.
bool HasEveryOpinion(const CChip& chip, int topics) {
    for (int i = 0; i < topics; ++i)
        if (chip.GetItemChoice(i) < 0)
            return false;
    return true;
}

// Chips off the wall: those with an opinion on every topic into the side stack, the others to the
// waiting column.
void TakeChipOffWall(CInteractive& session, CWall* wall, CChip& chip) {
    chip.MoveOffWall(session, wall,
                     HasEveryOpinion(chip, session.GetItemCount()) ? ChipPlace::Stacked : ChipPlace::Waiting);
}

int IndexOfTile(const CWall& wall, const tile* t) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i) == t)
            return i;
    return -1;
}

// No opinion on any topic, and the first topic current.
void ResetOpinions(CChip* chip) {
    if (!chip)
        return;
    std::fill(chip->m_itemChoices.begin(), chip->m_itemChoices.end(), -1);
    chip->m_currentItem = 0;
}

} // namespace

// --- the game ---

void CGame_Opinion::PrepareWall(CWall* wall) {
    if (!wall)
        return;
    wall->SetCoordinateMode(CoordinateMode::Number);
    CWallGridOps(*wall).ClearTileNumbers();
    // The choices are numbered along the scale, left to right, as the session lists them.
    std::vector<tile*> choices;
    for (tile* t : wall->Tiles())
        if (t && t->IsOpinionChoiceTile())
            choices.push_back(t);
    std::stable_sort(choices.begin(), choices.end(),
                     [](const tile* a, const tile* b) { return a->m_column < b->m_column; });
    for (size_t k = 0; k < choices.size(); ++k) {
        choices[k]->m_handsetCodeLengths[0] = 255;
        choices[k]->m_number = int(k) + 1;
    }
}

bool CGame_Opinion::CarriesBadge(const tile& t) const {
    return t.IsOpinionChoiceTile() || t.IsOpinionItemTile();
}

void CGame_Opinion::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    GatherChipsForStart(*session, wall);
    session->BuildItemLists(wall, GetType());
    // A new page starts without opinions: those of the page before would count as answers here.
    for (int i = 0; i < session->GetChipCount(); ++i)
        ResetOpinions(session->GetChip(i));
    session->Tally();
    DoStart(session, wall);
}

void CGame_Opinion::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    chip->m_screenShown = 0;
    chip->m_valueC = -1;         // the last-shown value
    chip->m_gameCounters[0] = 0; // complete
    chip->m_gameCounters[1] = 0;
    chip->m_gameCounters[2] = 0;
    WaitInColumn(chip, session);
    ResetOpinions(chip);
}

void CGame_Opinion::SendToHandsets() {
    if (m_receiver)
        m_receiver->OpinionScreenAll(IsPrivate());
}

void CGame_Opinion::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->OpinionScreenOne(chip, IsPrivate());
}

void CGame_Opinion::Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    CInteractive* session = m_session;
    if (!session || !wall) {
        DrawChips(dc, rect, wall, context);
        return;
    }
    const GameDisplay mode = session->GetGameMode();
    tile* selected = wall->GetSingleSelectedTile();
    const int topics = session->GetItemCount();
    const int choices = session->GetOptionCount();
    int topic = -1;
    int choice = -1;
    for (int i = 0; selected && i < topics; ++i)
        if (session->GetItemTile(i) == selected)
            topic = i;
    for (int k = 0; selected && k < choices; ++k)
        if (session->GetOptionTile(k) == selected)
            choice = k;

    if (!(mode == GameDisplay::Chips && selected)) {
        for (int i = 0; i < session->GetChipCount(); ++i)
            if (CChip* chip = session->GetChip(i); chip->IsOnWall())
                TakeChipOffWall(*session, wall, *chip);
    }
    if (mode != GameDisplay::Hidden)
        session->Tally();

    std::vector<int> counts(size_t(wall->GetTileCount()), 0);
    auto count = [&](tile* t, int value) {
        const int index = t ? IndexOfTile(*wall, t) : -1;
        if (index >= 0)
            counts[size_t(index)] = value;
    };
    if (!selected) {
        if (mode == GameDisplay::Totals || mode == GameDisplay::Chips) {
            for (int i = 0; i < topics; ++i)
                count(session->GetItemTile(i), session->GetItemResponseCount(i));
            DrawCountBadges(dc, *wall, counts);
        }
        DrawChips(dc, rect, wall, context);
        return;
    }
    // A tile that is neither a topic nor a choice shows nothing of the game.
    if (topic < 0 && choice < 0)
        return;
    if (mode == GameDisplay::Totals) {
        if (choice >= 0) {
            for (int i = 0; i < topics; ++i)
                count(session->GetItemTile(i), session->GetTallyCount(i, choice));
        } else {
            for (int k = 0; k < choices; ++k)
                count(session->GetOptionTile(k), session->GetTallyCount(topic, k));
        }
        DrawCountBadges(dc, *wall, counts);
    } else if (mode == GameDisplay::Chips) {
        // Every chip stands on the tile its pupil paired with the selected one.
        for (int c = 0; c < session->GetChipCount(); ++c) {
            CChip* chip = session->GetChip(c);
            tile* target = nullptr;
            if (choice >= 0) {
                for (int i = 0; i < topics && !target; ++i)
                    if (chip->GetItemChoice(i) == choice)
                        target = session->GetItemTile(i);
            } else {
                target = session->GetOptionTile(chip->GetItemChoice(topic));
            }
            if (!target) {
                if (chip->IsOnWall())
                    TakeChipOffWall(*session, wall, *chip);
            } else if (!chip->IsOnWall() || chip->m_column != target->m_column ||
                       chip->m_row != target->m_row) {
                chip->MoveTo(*session, wall, target->m_column, target->m_row, false);
            }
        }
    }
    DrawChips(dc, rect, wall, context);
}

// --- the arrangement ---

void CGame_Opinion::ArrangeWall(CInteractive& session, CWall* wall) {
    session.Tally();
    if (!wall)
        return;
    const int choices = session.GetOptionCount();
    const int topics = session.GetItemCount();
    const int columns = std::min(kSpan * choices > 8 ? kSpan * choices : kMinColumns, int(CWall::kMaxGrid));
    const int rows = std::min(topics >= 6 ? topics + 1 : kMinRows, int(CWall::kMaxGrid));

    std::vector<const tile*> placed;
    bool moved = false;
    // A tile that would not lie wholly inside the grid keeps its place.
    auto place = [&](tile* t, int column, int row) {
        if (!t || column < 0 || column + kSpan > columns || row < 0 || row >= rows)
            return;
        moved |= t->m_column != column;
        t->m_column = column;
        t->m_row = row;
        t->m_columnSpan = kSpan;
        t->m_rowSpan = 1;
        placed.push_back(t);
    };
    for (int k = 0; k < choices; ++k)
        place(session.GetOptionTile(k), kSpan * k, 0);
    for (int i = 0; i < topics; ++i) {
        int weighted = 0;
        int answers = 0;
        for (int k = 0; k < choices; ++k) {
            weighted += k * session.GetTallyCount(i, k);
            answers += session.GetTallyCount(i, k);
        }
        if (answers > 0)
            place(session.GetItemTile(i), kSpan * weighted / answers, i + 1);
    }

    // The tiles that kept their places stay inside the grid too.
    int needColumns = columns;
    int needRows = rows;
    for (const tile* t : wall->Tiles()) {
        if (!t || std::find(placed.begin(), placed.end(), t) != placed.end())
            continue;
        needColumns = std::max(needColumns, t->m_column + t->m_columnSpan);
        needRows = std::max(needRows, t->m_row + t->m_rowSpan);
    }
    const int newColumns = std::min(needColumns, int(CWall::kMaxGrid));
    const int newRows = std::min(needRows, int(CWall::kMaxGrid));
    moved |= newColumns != wall->m_columns || newRows != wall->m_rows;
    wall->m_columns = newColumns;
    wall->m_rows = newRows;
    if (moved) {
        wall->InvalidateTiles();
        session.SetWallRedrawNeeded();
    }
}
