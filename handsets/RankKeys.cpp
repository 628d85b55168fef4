// The rank games' keys on the colour handsets. A pupil walks up and down his ranking; in move mode
// the selected item travels with him, one rank per key. The action key submits the ranking (the
// chip goes to the side stack) and, pressed again, takes it back for editing (the chip waits in
// the column again until the next submission). Only a submitted ranking counts, so in the public
// game the wall follows every submission and every ranking taken back; a move, made while
// editing, changes nothing there.

#include "handsets/KV2Receiver.h"

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kSubmitKey = 32;
constexpr int kModeKey = 35;

// Every item of the page stands exactly once among the first entries of the pupil's list.
bool IsWholeRanking(const CChip& chip, int items) {
    items = std::min(items, int(CChip::kChoiceSlots));
    std::vector<bool> seen(size_t(std::max(items, 0)), false);
    for (int p = 0; p < items; ++p) {
        const int item = chip.GetItemChoice(p);
        if (item < 0 || item >= items || seen[size_t(item)])
            return false;
        seen[size_t(item)] = true;
    }
    return true;
}

} // namespace

void CInterface_KV2_HID::OnRankKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    // The first key only takes the pupil from the introduction to his ranking.
    if (chip->m_rankState == RankScreen::Introduction) {
        // A handset that came after the game's start has no ranking of this page yet: the list
        // order, as every pupil's at the start.
        if (!IsWholeRanking(*chip, m_session->GetItemCount())) {
            for (int p = 0; p < CChip::kChoiceSlots; ++p)
                chip->SetItemChoice(p, p);
            chip->m_rankPosition = 0;
        }
        chip->m_rankState = RankScreen::Editing;
        SendRankScreen(chip, privateFlag);
        return;
    }
    if (privateFlag && m_session->GetGameMode() != GameDisplay::Hidden)
        return;
    if (m_session->IsMode(SessionMode::Paused))
        return;
    const int code = key.m_key;
    if (code < kDownKey || code > kModeKey)
        return;

    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const int items = std::min(m_session->GetItemCount(), int(CChip::kChoiceSlots));
    // The ranking may have been left outside the list by a smaller page: it starts at the top.
    chip->m_rankPosition = std::clamp(int(chip->m_rankPosition), 0, std::max(items - 1, 0));
    const int position = chip->m_rankPosition;
    const bool editing = chip->m_rankState == RankScreen::Editing;

    auto step = [&](int to) {
        if (chip->m_rankMoveMode) {
            const int moved = chip->GetItemChoice(position);
            chip->SetItemChoice(position, chip->GetItemChoice(to));
            chip->SetItemChoice(to, moved);
            m_session->SetResultsChanged();
        }
        chip->m_rankPosition = to;
        SendRankScreen(chip, privateFlag);
    };

    switch (code) {
    case kDownKey:
        if (editing && position < items - 1)
            step(position + 1);
        break;
    case kUpKey:
        if (editing && position > 0)
            step(position - 1);
        break;
    case kModeKey:
        if (editing) {
            chip->m_rankMoveMode = chip->m_rankMoveMode ? 0 : 1;
            SendRankScreen(chip, privateFlag);
        }
        break;
    case kSubmitKey:
        if (editing) {
            chip->m_rankState = RankScreen::Submitted;
            chip->JumpToStack();
        } else {
            // Taken back for editing: not answered until it is submitted again.
            chip->m_rankState = RankScreen::Editing;
            chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
        }
        chip->m_screenDirty = 1;
        m_session->SetResultsChanged();
        SendRankScreen(chip, privateFlag);
        if (!privateFlag)
            m_session->ArrangeWall(wall);
        break;
    default:
        break;
    }
}
