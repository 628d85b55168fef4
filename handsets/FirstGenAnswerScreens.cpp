// The answer game's screens on the keypad handsets: every pupil starts with an empty answer in the
// way of typing most answers of the page need.

#include "handsets/FirstGenReceiver.h"

#include "document/GameType.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

void CInterface_KV1::AnswerScreenAll() {
    if (!m_session)
        return;
    m_session->BuildItemLists(m_currentWall, GameType::Answer);
    int digits = 0;
    int letters = 0;
    if (m_currentWall) {
        for (const tile* t : m_currentWall->Tiles()) {
            if (!t || t->m_answerText.isEmpty())
                continue;
            const QChar first = t->m_answerText.at(0);
            digits += first.isDigit() ? 1 : 0;
            letters += first.isLetter() ? 1 : 0;
        }
    }
    m_answerEntryMode = letters < digits ? TextEntryMode::Numeric : TextEntryMode::LowerCase;
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            AnswerScreenOne(chip);
}

void CInterface_KV1::AnswerScreenOne(CChip* chip) {
    if (!chip)
        return;
    chip->m_symbolTop = -1;
    chip->m_textMode = m_answerEntryMode;
    chip->m_answerState = 0;
    chip->m_text.clear();
    chip->m_cursor = 0;
    chip->m_wordStart = 0;
    chip->m_scrollOffset = 0;
    ShowAnswerScreen(chip);
}
