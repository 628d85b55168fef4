// The polls' screens on the digit keypads: the typed digits, the prompt with the number of tiles
// to choose from, or the chosen tile as the handset shows it (ShowPollScreen composes them).

#include "handsets/FirstGenReceiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"

void CInterface_KV1::PollScreenOne(CChip* chip, int) {
    if (!chip)
        return;
    // The screen shows the digits the poll reads its number from (newest first, as typed).
    for (int i = 0; i < 3; ++i)
        chip->m_pollEntries[i] = chip->m_digits[i];
    ShowPollScreen(chip);
}

void CInterface_KV1::PollScreenAll(int privateFlag) {
    if (!m_session)
        return;
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            PollScreenOne(chip, privateFlag);
}
