// The self-paced quiz on the keypad handsets: every pupil's screen shows two lines of his own
// page with the highlighted option (the screen itself is handsets/FirstGenScreens.cpp).

#include "handsets/FirstGenReceiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"

void CInterface_KV1::SelfPacedScreenAll() {
    if (!m_session)
        return;
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            ShowSelfPacedScreen(chip);
}
