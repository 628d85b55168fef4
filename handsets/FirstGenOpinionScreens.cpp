// The opinion games' screens on the keypad handsets: the pupil's current topic and the scale with
// his pointer (ShowOpinionScreen composes it).

#include "handsets/FirstGenReceiver.h"

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"

void CInterface_KV1::OpinionScreenOne(CChip* chip, int) {
    if (chip)
        ShowOpinionScreen(chip);
}

void CInterface_KV1::OpinionScreenAll(int privateFlag) {
    if (!m_session)
        return;
    m_session->BuildItemLists(m_currentWall, m_session->GetCurrentGameType());
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            OpinionScreenOne(chip, privateFlag);
}
