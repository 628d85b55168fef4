// The opinion games' keys on both handset families: each pupil moves his pointer along the scale of
// choices for his current topic and steps from topic to topic. A pupil who has given every topic an
// opinion goes from the waiting column to the side stack; the public game arranges the wall after
// every key.

#include "handsets/FirstGenReceiver.h"
#include "handsets/KV2Receiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"

namespace {

// The keypad handsets.
constexpr int kKeypadUp = 19;
constexpr int kKeypadDown = 10;
constexpr int kKeypadR = 15;
// The colour handsets.
constexpr int kColourRight = 3;
constexpr int kColourDown = 11;
constexpr int kColourUp = 13;
constexpr int kColourLeft = 19;
constexpr int kLastKeyCode = 39;

bool HasEveryOpinion(const CChip& chip, int topics) {
    for (int i = 0; i < topics; ++i)
        if (chip.GetItemChoice(i) < 0)
            return false;
    return true;
}

// The pointer one step along the scale: from no opinion to the middle choice.
int StepRight(int value, int choices) {
    if (value == -1)
        return choices / 2;
    return value + 1 < choices ? value + 1 : value;
}

int StepLeft(int value, int choices) {
    if (value == -1)
        return choices / 2;
    return value > 0 ? value - 1 : value;
}

int Wrap(int index, int count) {
    return count > 0 ? (index % count + count) % count : 0;
}

bool AnswersLocked(const CInteractive& session, int privateFlag) {
    return privateFlag && session.GetGameMode() != GameDisplay::Hidden;
}

} // namespace

// ---- the keypad handsets ----

void CInterface_KV1::OnOpinionKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    if (chip->m_currentItem == -1)
        chip->m_currentItem = 0;
    if (AnswersLocked(*m_session, privateFlag))
        return;
    const int topics = m_session->GetItemCount();
    const int choices = m_session->GetOptionCount();
    int& topic = chip->m_currentItem;
    if (topics > 0)
        topic = Wrap(topic, topics);
    const int value = chip->GetItemChoice(topic);
    int next = value;
    const int digit = key.GetDigit();
    bool moved = false;
    if (key.m_key == kKeypadUp) {
        topic = Wrap(topic - 1, topics);
        moved = true;
    } else if (key.m_key == kKeypadDown) {
        topic = Wrap(topic + 1, topics);
        moved = true;
    } else if (key.m_key == kKeypadR) {
        for (int step = 0; step < topics; ++step) {
            topic = Wrap(topic + 1, topics);
            if (chip->GetItemChoice(topic) < 0)
                break;
        }
        moved = true;
    } else if (key.IsLeftKey()) {
        next = choices > 0 ? StepLeft(value, choices) : value;
    } else if (key.IsRightKey()) {
        next = choices > 0 ? StepRight(value, choices) : value;
    } else if (digit >= 1 && digit <= choices) {
        next = digit - 1;
    }
    if (next != value && topic < topics) {
        chip->SetItemChoice(topic, next);
        m_session->SetResultsChanged();
    }
    if (!moved && chip->IsWaiting() && topics > 0 && HasEveryOpinion(*chip, topics))
        chip->JumpToStack();
    ShowOpinionScreen(chip);
    if (!privateFlag)
        m_session->ArrangeWall(m_currentWall);
}

// ---- the colour handsets ----

void CInterface_KV2_HID::SetOpinion(CChip* chip, int value) {
    if (!chip || !m_session)
        return;
    const int topic = chip->m_currentItem;
    if (value == chip->GetItemChoice(topic))
        return;
    chip->SetItemChoice(topic, value);
    SendHandsetSignal(chip, 13 + value);
    m_session->SetResultsChanged();
    if (!chip->IsWaiting())
        return;
    int& complete = chip->m_gameCounters[0];
    const bool was = complete != 0;
    complete = HasEveryOpinion(*chip, m_session->GetItemCount()) ? 1 : 0;
    if (complete && !was)
        chip->JumpToStack();
    else if (!complete && was)
        m_session->ReturnChipToColumn(chip);
}

void CInterface_KV2_HID::OnOpinionKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    if (!chip->m_screenShown) {
        chip->m_screenShown = 1;
        OpinionScreenOne(chip, privateFlag);
        return;
    }
    if (AnswersLocked(*m_session, privateFlag))
        return;
    const int topics = m_session->GetItemCount();
    const int choices = m_session->GetOptionCount();
    int& topic = chip->m_currentItem;
    if (topics > 0)
        topic = Wrap(topic, topics);
    const int value = chip->GetItemChoice(topic);
    switch (key.m_key) {
    case kColourRight:
        if (choices > 0 && topics > 0)
            SetOpinion(chip, StepRight(value, choices));
        break;
    case kColourLeft:
        if (choices > 0 && topics > 0)
            SetOpinion(chip, StepLeft(value, choices));
        break;
    case kColourDown:
        topic = Wrap(topic + 1, topics);
        OpinionScreenOne(chip, privateFlag);
        break;
    case kColourUp:
        topic = Wrap(topic - 1, topics);
        OpinionScreenOne(chip, privateFlag);
        break;
    default: {
        if (key.m_key > kLastKeyCode || topics == 0)
            return;
        const int picked = GetKeyValue(key) - 1;
        if (picked < 0 || picked >= choices)
            return;
        // A digit sets the opinion at once; the pupil's place beside the wall follows as it does
        // for the cursor keys, so that a class answering by digits is counted as answered.
        if (picked != value) {
            chip->SetItemChoice(topic, picked);
            m_session->SetResultsChanged();
            if (chip->IsWaiting()) {
                chip->m_gameCounters[0] = HasEveryOpinion(*chip, topics) ? 1 : 0;
                if (chip->m_gameCounters[0])
                    chip->JumpToStack();
            }
        }
        OpinionScreenOne(chip, privateFlag);
        break;
    }
    }
    if (!privateFlag)
        m_session->ArrangeWall(m_currentWall);
}
