// The answer game: pupils type the hidden answer of a tile (keypad handsets) or solve the clues of
// a crossword (colour handsets). Right answers earn medals; once enough pupils have one the tile
// turns, or the clue's cells are marked on the wall. The receivers judge the keys
// (handsets/AnswerKeys.cpp); here the game starts and the pupils join.

#include "games/Crossword.h"
#include "games/Games.h"
#include "session/Chip.h"
#include "session/Dictionary.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

void CGame_Answer::PrepareAnswerTexts(CWall* wall) {
    if (!wall)
        return;
    for (tile* t : wall->Tiles()) {
        if (!t)
            continue;
        if (!t->m_coverText.isEmpty())
            t->m_answerText = t->m_coverText;
        else if ((t->m_shown != 0) != (t->m_marked != 0))
            t->m_answerText = t->m_markedText;
        else
            t->m_answerText = t->m_faceText;
        t->m_answerKeys = WordToKeypadDigits(t->m_answerText);
    }
}

void CGame_Answer::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    PrepareAnswerTexts(wall);
    SetMode(GameDisplay::Chips);
    session->ForceGameMode(GameDisplay::Chips);
    session->SetPrivateGame(HasViewChoice());
    session->ReturnAllChipsToColumn();
    session->PlaceChips(wall, false);
    DoStart(session, wall);
}

void CGame_Answer::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    chip->m_screenShown = 0;
    chip->ClearGameCounters();
    for (int clue = 0; clue < CCrossword::kMaxClues; ++clue)
        chip->SetTileAnswered(clue, false);
    // The crossword keeps the pupil's letters with the colour receiver.
    if (m_receiver)
        m_receiver->ResetCrosswordPupil(chip);
    WaitInColumn(chip, session);
}

void CGame_Answer::SendToHandsets() {
    if (m_receiver)
        m_receiver->AnswerScreenAll();
}

void CGame_Answer::UpdatePupilScreen(CChip* chip) {
    if (chip && m_receiver)
        m_receiver->AnswerScreenOne(chip);
}
