// The match games' keys on the colour handsets: up and down step through the keywords, left and
// right through the matches of the current keyword; a keyword letter and then a match number (the
// top row's digit keys) pair them at once. Every change of a pair in the public game rearranges
// the wall.

#include "handsets/KV2Receiver.h"

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"

namespace {

constexpr int kRightKey = 3;
constexpr int kDownKey = 11;
constexpr int kUpKey = 13;
constexpr int kLeftKey = 19;
constexpr int kLastKeyCode = 39;

} // namespace

void CInterface_KV2_HID::OnMatchKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    // The first key only brings the pairing screen up in place of the introduction.
    if (!chip->m_screenShown) {
        chip->m_screenShown = 1;
        SendMatchScreen(chip);
        return;
    }
    if ((privateFlag && m_session->GetGameMode() != GameDisplay::Hidden) ||
        m_session->IsMode(SessionMode::Paused))
        return;

    const int keywords = std::min(m_session->GetItemCount(), int(chip->m_itemChoices.size()));
    const int matches = m_session->GetOptionCount();
    if (keywords <= 0)
        return;
    int& current = chip->m_currentItem;
    if (current < 0 || current >= keywords)
        current = 0;
    int& letterTyped = chip->m_gameCounters[kMatchLetterTyped];
    const int c = chip->GetItemChoice(current);
    bool pairChanged = false;

    switch (key.m_key) {
    case kRightKey:
        letterTyped = 0;
        if (matches > 0) {
            chip->SetItemChoice(current, c + 1 >= matches ? 0 : c + 1);
            pairChanged = true;
        }
        break;
    case kLeftKey:
        letterTyped = 0;
        if (matches > 0) {
            chip->SetItemChoice(current, c <= 0 ? matches - 1 : c - 1);
            pairChanged = true;
        }
        break;
    case kDownKey:
        letterTyped = 0;
        current = current + 1 >= keywords ? 0 : current + 1;
        break;
    case kUpKey:
        letterTyped = 0;
        current = current <= 0 ? keywords - 1 : current - 1;
        break;
    default: {
        if (key.m_key > kLastKeyCode)
            return;
        if (letterTyped) {
            const int index = GetKeyValue(key) - 1;
            if (index < 0 || index >= matches)
                return;
            letterTyped = 0;
            chip->SetItemChoice(current, index);
            pairChanged = true;
        } else {
            const int index = GetKeyLetter(key) - 'A';
            if (index < 0 || index >= keywords)
                return;
            letterTyped = 1;
            current = index;
        }
        break;
    }
    }
    SendMatchScreen(chip);
    if (pairChanged) {
        m_session->SetResultsChanged();
        if (!privateFlag)
            m_session->ArrangeWall(m_currentWall);
    }
}
