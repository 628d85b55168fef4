// Revealing and rearranging the tiles of a page in class: select all, mark or show row by row, the
// peek run, the random pick with its slowing highlight, and the animated shuffle. The commands only
// start a sequence; StepSequences advances it on every tick of the view's sequence timer.

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/TileModeSounds.h"
#include "document/ZephkoraDoc.h"
#include "platform/Random.h"
#include "platform/framework/CommandUI.h"
#include "services/AppServices.h"
#include "wall/Animation.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"
#include "wall/WallSelection.h"

#include <QPainter>
#include <cmath>

namespace {

// Ticks between two rows of a sweep, and between two tiles of the peek run.
constexpr int kSweepTicks = 2;
constexpr int kPeekTicks = 10;
// A shuffle makes this many swaps more than there are tiles, and at most about kMaxSwaps.
constexpr int kExtraSwaps = 40;
constexpr int kMaxSwaps = 95;

int SpinSpeed() {
    return CAppServices::Instance().GetSpinSpeed();
}

int SpinDuration() {
    return CAppServices::Instance().GetSpinDuration();
}

} // namespace

void CZephkoraDoc::RegisterArrangeCommands() {
    const auto idleWithTile = [this](CCmdUI* ui) { ui->Enable(IsSequenceIdle() && WallHasTile()); };
    OnCommand(ID_SELECT_ALL_TILES, [this] { OnSelectAllTiles(); });
    OnUpdate(ID_SELECT_ALL_TILES, idleWithTile);
    OnCommand(ID_MARK_ROW_BY_ROW, [this] { OnMarkRowByRow(); });
    OnUpdate(ID_MARK_ROW_BY_ROW, idleWithTile);
    OnCommand(ID_SHOW_ROW_BY_ROW, [this] { OnShowRowByRow(); });
    OnUpdate(ID_SHOW_ROW_BY_ROW, idleWithTile);
    OnCommand(ID_PEEK_RUN, [this] { OnPeekRun(); });
    OnUpdate(ID_PEEK_RUN,
             [this](CCmdUI* ui) { ui->Enable(IsSequenceIdle() && WallHasTile() && !IsGameWall()); });
    OnCommand(ID_RANDOM_PICK, [this] { OnRandomPick(); });
    OnUpdate(ID_RANDOM_PICK, [this](CCmdUI* ui) {
        // The same key stops a spin that is still running.
        const bool spinning = m_nPickState != 0 && m_nPickSteps > 0;
        ui->Enable((IsSequenceIdle() || spinning) && !IsGameWall() && m_pWall &&
                   m_pWall->GetTileCount() >= 2);
    });
    OnCommand(ID_SHUFFLE_TILES, [this] { OnShuffleTiles(); });
    OnUpdate(ID_SHUFFLE_TILES, [this](CCmdUI* ui) {
        ui->Enable(IsSequenceIdle() && !IsGameWall() && m_pWall && m_pWall->GetTileCount() >= 2);
    });
}

bool CZephkoraDoc::IsSequenceIdle() const {
    return m_nPickState == 0 && m_nPickSteps == 0 && m_nSwapsLeft == 0 && m_nShowRow == -1 &&
           m_nHideRow == -1 && m_nMarkRow == -1 && m_nUnmarkRow == -1 && m_nPeekIndex == -1;
}

bool CZephkoraDoc::WallHasTile() const {
    return m_pWall && m_pWall->GetTileCount() > 0;
}

// A quiz page is a game wall: it takes no pick, shuffle or peek run.
bool CZephkoraDoc::IsGameWall() const {
    return m_pWall && m_pWall->m_type == WizardKind::Quiz;
}

void CZephkoraDoc::PlaySoundPlain(int number) {
    Hosts().input.PlaySound(number, 0, 0, 22050);
}

void CZephkoraDoc::PlaySoundPitched(int number, int row) {
    // A semitone lower for every row down the page.
    Hosts().input.PlaySound(number, 0, 0, int(22050.0 * std::pow(2.0, -double(row) / 12.0)));
}

void CZephkoraDoc::PlaySoundPanned(int number, int column) {
    const int columns = m_pWall && m_pWall->m_columns > 0 ? m_pWall->m_columns : 1;
    Hosts().input.PlaySound(number, 0, (column - columns / 2) * 5000 / columns, 22050);
}

void CZephkoraDoc::SortTilesForRun() {
    const QList<tile*> before = m_pWall->Tiles();
    m_pWall->SortTiles();
    // The order of the tile list is stored with the activity.
    if (before != m_pWall->Tiles())
        SetModifiedFlag();
}

// --- commands ---

void CZephkoraDoc::OnSelectAllTiles() {
    if (!m_pWall)
        return;
    PushSelectUndo();
    m_mode = DrawMode::Select;
    Hosts().document.UpdateMouseHook();
    m_pWall->m_focusTile = nullptr;
    PlaySoundPlain(kSoundSelect);
    CWallSelectionOps(*m_pWall).SelectAllTiles();
    RedrawNow();
}

void CZephkoraDoc::OnMarkRowByRow() {
    if (!m_pWall)
        return;
    SetModifiedFlag();
    RedrawNow();
    PushWallUndo();
    CWallGridOps grid(*m_pWall);
    CRect bounds;
    grid.GetTileBounds(bounds);
    if (grid.HasOpenTile())
        m_nMarkRow = bounds.top;
    else
        m_nUnmarkRow = bounds.top;
}

void CZephkoraDoc::OnShowRowByRow() {
    if (!m_pWall)
        return;
    SetModifiedFlag();
    PushWallUndo();
    RedrawNow();
    CWallGridOps grid(*m_pWall);
    CRect bounds;
    grid.GetTileBounds(bounds);
    if (grid.HasShownUnlockedTile())
        m_nHideRow = bounds.top;
    else
        m_nShowRow = bounds.top;
}

void CZephkoraDoc::OnPeekRun() {
    if (!m_pWall)
        return;
    RedrawNow();
    SortTilesForRun();
    m_nPeekIndex = 0;
    m_nPeekTicks = 0;
    PlaySoundPlain(kSoundPeek);
}

void CZephkoraDoc::OnRandomPick() {
    if (!m_pWall)
        return;
    CWall& wall = *m_pWall;
    m_mode = DrawMode::Select;
    Hosts().document.UpdateMouseHook();
    wall.m_focusTile = nullptr;
    if (m_nPickSteps > 0) {
        // Stopped at once, on the tile highlighted now.
        m_nPickState = 0;
        m_nPickSteps = 0;
        return;
    }
    SortTilesForRun();

    if (const tile* single = wall.GetSingleSelectedTile()) {
        m_nPickState = !single->m_shown ? 3 : single->m_marked ? 2 : 1;
        m_nPickArg = single->m_group;
    } else {
        CWallGridOps grid(wall);
        m_nPickState = grid.HasOpenTile() ? 1 : grid.HasMarkedUnlockedTile() ? 2 : 3;
        m_nPickArg = -1;
    }
    int n = 0;
    for (const tile* t : wall.Tiles())
        if (CWall::IsTileInState(t, m_nPickState))
            ++n;
    const int duration = SpinDuration();
    m_nPickSteps = RandomIndex(n) + (n * duration * duration) / 2;
    m_nPickDelay = SpinSpeed();
    PushSelectUndo();
    UpdateStatus();
}

void CZephkoraDoc::OnShuffleTiles() {
    if (!m_pWall)
        return;
    CWall& wall = *m_pWall;
    if (IsToolMode(m_mode))
        m_mode = DrawMode::Select;
    Hosts().document.UpdateMouseHook();
    wall.m_focusTile = nullptr;
    SetModifiedFlag();
    // A text passage keeps its words in reading order.
    if (m_wizard.kind == WizardKind::Passage || wall.GetTileCount() < 2)
        return;
    PushWallUndo();
    m_nSwapsLeft = wall.GetTileCount() + kExtraSwaps;
    if (m_nSwapsLeft > kMaxSwaps)
        m_nSwapsLeft = kMaxSwaps + RandomIndex(10);
    const tile* single = wall.GetSingleSelectedTile();
    m_nSwapArg = single ? single->m_group : -1;
    RedrawNow();
}

// --- the timed sequences ---

void CZephkoraDoc::StepSequences(QPainter& dc) {
    if (!m_pWall)
        return;
    if (m_nShowRow != -1 && !StepSweep(dc, 0, m_nShowRow))
        return;
    if (m_nPeekIndex != -1)
        StepPeekRun(dc);
    if (m_nHideRow != -1 && !StepSweep(dc, 1, m_nHideRow))
        return;
    if (m_nMarkRow != -1 && !StepSweep(dc, 2, m_nMarkRow))
        return;
    if (m_nUnmarkRow != -1 && !StepSweep(dc, 3, m_nUnmarkRow))
        return;
    if (m_nPickState != 0)
        StepRandomPick(dc);
    if (m_nSwapsLeft != 0)
        StepShuffle(dc);
}

bool CZephkoraDoc::StepSweep(QPainter& dc, int kind, int32_t& row) {
    int& ticks = m_sweepTicks[size_t(kind)];
    if (++ticks < kSweepTicks)
        return false;
    ticks = 0;
    const bool changed = SweepRow(&dc, kind, row);
    ++row;
    if (changed)
        PlaySoundPitched(kSoundSelect, row);
    if (row >= m_pWall->m_rows)
        row = -1;
    return true;
}

bool CZephkoraDoc::SweepRow(QPainter* dc, int kind, int row) {
    CWall& wall = *m_pWall;
    bool changed = false;
    for (int column = 0; column < wall.m_columns; ++column) {
        tile* t = wall.GetTileAt(column, row);
        // A tile spanning several columns is met again; it is changed by the first visit only.
        if (!t || t->m_locked)
            continue;
        switch (kind) {
        case 0:
            if (t->m_shown)
                continue;
            t->m_shown = 1;
            if (dc)
                m_anims.push_back(std::make_unique<CAnimShow>(*dc, &wall, t));
            break;
        case 1:
            if (!t->m_shown)
                continue;
            t->m_shown = 0;
            if (dc)
                m_anims.push_back(std::make_unique<CAnimHide>(*dc, &wall, t));
            break;
        case 2:
            if (t->m_marked)
                continue;
            t->m_marked = 1;
            if (dc && t->m_shown)
                m_anims.push_back(std::make_unique<CAnimMark>(*dc, &wall, t));
            break;
        default:
            if (!t->m_marked)
                continue;
            t->m_marked = 0;
            if (dc && t->m_shown)
                m_anims.push_back(std::make_unique<CAnimUnmark>(*dc, &wall, t));
            break;
        }
        changed = true;
    }
    return changed;
}

void CZephkoraDoc::EndSequences() {
    if (!m_pWall || IsSequenceIdle())
        return;
    // A sequence belongs to the page it started on, whose undo record was taken at its start:
    // before another page is shown it finishes here at once, without its animation, so that it
    // never goes on over the next page and one undo still restores this one.
    CWall& wall = *m_pWall;
    int32_t* sweeps[4] = {&m_nShowRow, &m_nHideRow, &m_nMarkRow, &m_nUnmarkRow};
    for (int kind = 0; kind < 4; ++kind) {
        int32_t& row = *sweeps[kind];
        for (; row >= 0 && row < wall.m_rows; ++row)
            SweepRow(nullptr, kind, row);
        row = -1;
        m_sweepTicks[size_t(kind)] = 0;
    }
    // A peek changes nothing; the pick stops on the tile highlighted now, as its key stops it.
    m_nPeekIndex = -1;
    m_nPickState = 0;
    m_nPickSteps = 0;
    m_pickTicks = 0;
    while (m_nSwapsLeft > 0) {
        --m_nSwapsLeft;
        tile* a = nullptr;
        tile* b = nullptr;
        if (!CWallGridOps(wall).FindRandomPairSameSpan(a, b, m_nSwapArg))
            break;
        wall.SwapTilePositions(a, b);
        wall.SwapTileChips(a, b);
    }
    m_nSwapsLeft = 0;
    // Its animations draw tiles of this page.
    m_anims.clear();
    m_bRenderWall = 1;
}

void CZephkoraDoc::StepPeekRun(QPainter& dc) {
    CWall& wall = *m_pWall;
    if (++m_nPeekTicks > kPeekTicks) {
        m_nPeekTicks = 0;
        if (m_nPeekIndex < wall.GetTileCount()) {
            tile* t = wall.GetTile(m_nPeekIndex);
            if (t->m_shown)
                m_anims.push_back(std::make_unique<CAnimPeek>(dc, &wall, t));
            else
                m_anims.push_back(std::make_unique<CAnimReversePeek>(dc, &wall, t));
            ++m_nPeekIndex;
            if (m_nPeekIndex == wall.GetTileCount())
                PlayTileSound(kSoundPeek, t);
        }
    }
    if (m_nPeekIndex >= wall.GetTileCount())
        m_nPeekIndex = -1;
}

bool CZephkoraDoc::MovePickHighlight() {
    CWall& wall = *m_pWall;
    if (wall.GetTileCount() < 2 || m_nPickState == 0)
        return false;
    CWallSelectionOps selection(wall);
    if (wall.m_selectedTiles.isEmpty())
        selection.SelectTile(wall.GetTile(0), false);
    const tile* current = wall.m_selectedTiles.first();
    const int count = wall.GetTileCount();
    int index = int(wall.Tiles().indexOf(const_cast<tile*>(current)));
    if (index < 0)
        index = 0;
    const int limit = wall.m_columns * wall.m_rows;
    for (int k = 0; k < limit; ++k) {
        index = (index + 1) % count;
        tile* t = wall.GetTile(index);
        if (t == current || t->m_locked)
            continue;
        if (m_nPickArg != -1 && t->m_group != m_nPickArg)
            continue;
        if (!CWall::IsTileInState(t, m_nPickState))
            continue;
        selection.SelectTile(t, false);
        return true;
    }
    return false;
}

void CZephkoraDoc::StepRandomPick(QPainter& dc) {
    if (++m_pickTicks < m_nPickDelay)
        return;
    m_pickTicks = 0;
    --m_nPickSteps;
    const int speed = SpinSpeed();
    if (m_nPickSteps < 12)
        ++m_nPickDelay; // the highlight slows down towards the end
    else if (m_nPickSteps < 40)
        m_nPickDelay = speed + 1;
    else
        m_nPickDelay = speed;

    CWall& wall = *m_pWall;
    tile* before = wall.m_selectedTiles.isEmpty() ? nullptr : wall.m_selectedTiles.first();
    if (!MovePickHighlight())
        m_nPickSteps = 0;
    if (before)
        PlaySoundPanned(kSoundSelect, before->m_column);
    if (m_nPickSteps <= 0) {
        // A pick that started without steps makes its one move and ends idle.
        m_nPickSteps = 0;
        m_nPickState = 0;
        // The track wall lays itself out again once the pick has stopped.
        if (wall.m_type == WizardKind::Track)
            m_rcWall.SetRectEmpty();
        RedrawNow();
        ShowTrackPicture(dc, wall.GetSingleSelectedTile());
        return;
    }
    if (before)
        RedrawTileNow(dc, before);
    if (tile* now = wall.GetSingleSelectedTile())
        RedrawTileNow(dc, now);
}

void CZephkoraDoc::StepShuffle(QPainter& dc) {
    CWall& wall = *m_pWall;
    --m_nSwapsLeft;
    tile* a = nullptr;
    tile* b = nullptr;
    if (CWallGridOps(wall).FindRandomPairSameSpan(a, b, m_nSwapArg)) {
        wall.SwapTilePositions(a, b);
        wall.SwapTileChips(a, b);
        RedrawTileNow(dc, a);
        RedrawTileNow(dc, b);
        PlayTileSound(kSoundSelect, a);
    } else {
        m_nSwapsLeft = 0;
    }
    if (m_nSwapsLeft == 0)
        m_bRenderWall = 1;
}
