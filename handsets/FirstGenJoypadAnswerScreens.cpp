// The joypad answer game on the keypad handsets: at the start every handset gets the join screen
// and its answer screen; on a wall of numbered answers (up to nine distinct tile texts) the tiles'
// keypad answers become the numbers of their texts.

#include "handsets/FirstGenReceiver.h"

#include "games/JoypadAnswer.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

void CInterface_KV1::JoypadAnswerScreenOne(CChip* chip) {
    DrawJoypadAnswerScreen(chip);
}

void CInterface_KV1::JoypadAnswerScreenAll() {
    if (!m_session)
        return;
    CWall* wall = m_currentWall;
    JoypadAnswer::BuildItems(*m_session, wall);
    ShowJoypadPrompt(m_session->HasRoomOnWall() ? 1 : 0);
    const bool numbered = wall && wall->IsType(WizardKind::GroupSort);
    // Without a wall the list is only emptied.
    m_session->CollectDistinctTileTexts(numbered ? wall : nullptr);
    for (int i = 0; i < m_session->GetChipCount(); ++i) {
        CChip* chip = m_session->GetChip(i);
        if (!chip)
            continue;
        chip->m_scrollOffset = 0;
        if (numbered)
            chip->m_selectedAnswer = 1;
        DrawJoypadAnswerScreen(chip);
    }
}
