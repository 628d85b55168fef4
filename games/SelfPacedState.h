#pragma once
// What the self-paced quiz keeps per pupil. Every pupil works through the quiz pages on his own
// handset, so the pupil's page and screen live in his chip: the page is the chip's wall, the colour
// screen's state its screen state, and the game counters hold the rest. The game, the receivers'
// key handlers and their screens all read the chip through these names.

#include "results/Record.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "wall/Wall.h"

#include <cstdint>

namespace SelfPaced {

// The answer the pupil gave on the page, from the question record the page points to; -1 when he
// gave none (or the page or pupil is missing).
inline int PageAnswer(const CWall* page, const CStudent* pupil) {
    return page && pupil ? GetRecordEntryAnswer(*page, pupil->m_id) : -1;
}

// The colour screen: the introduction, a page being worked on, the quiz completed. The chip's
// screen slot holds it.
enum class Screen : int32_t { Introduction = 0, Working = 1, Completed = 2 };
inline Screen ScreenOf(const CChip& chip) {
    return Screen(chip.m_screenState);
}
inline void SetScreen(CChip& chip, Screen screen) {
    chip.m_screenState = int32_t(screen);
}

// Set once the pupil has answered every page (the colour handsets' page key found none open).
inline int32_t& Finished(CChip& chip) {
    return chip.m_gameCounters[0];
}
// The screen state the handset last showed (-1 forces the next screen to be shown anew).
inline int32_t& LastShown(CChip& chip) {
    return chip.m_gameCounters[1];
}
// The next screen command shows the screen rather than only changing it.
inline int32_t& ScreenRequested(CChip& chip) {
    return chip.m_gameCounters[2];
}
// The keypad handsets: the pupil answered the page he is on since he last moved.
inline int32_t& AnsweredHere(CChip& chip) {
    return chip.m_gameCounters[3];
}
// The tick of the pupil's last answer (the game's start before the first): the next answer's
// response time is measured from it.
inline uint32_t& LastAnswerTick(CChip& chip) {
    return chip.m_startTick;
}
// The keypad handsets: the first question line shown, and the highlighted option (1-based, 0 none).
inline int32_t& ScrollLine(CChip& chip) {
    return chip.m_firstLine;
}
inline int32_t& Highlight(CChip& chip) {
    return chip.m_selection;
}

} // namespace SelfPaced
