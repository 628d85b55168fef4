// The quiz's screens on the digit keypads: the question's number line and the chosen answer, or
// the cursor hints with the highlighted option (ShowQuizScreen composes them).

#include "handsets/FirstGenReceiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"

void CInterface_KV1::QuizScreenOne(CChip* chip, int) {
    if (chip)
        ShowQuizScreen(chip);
}

void CInterface_KV1::QuizScreenAll(int privateFlag) {
    if (!m_session)
        return;
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            QuizScreenOne(chip, privateFlag);
}
