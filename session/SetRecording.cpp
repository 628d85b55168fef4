// The session's side of recording result sets (results/RecordingSession.h): what each pupil's chip
// holds of an answer, read by the set recording the page, and the recorded choices put back on the
// chips when a page is shown again.

#include "document/GameType.h"
#include "results/Record.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

// The poll and quiz games (public and private) show a given-back choice on the handsets.
bool ShowsChoiceOnHandsets(GameType gameType) {
    return gameType == GameType::PublicPoll || gameType == GameType::PrivatePoll ||
           gameType == GameType::PublicQuiz || gameType == GameType::PrivateQuiz;
}

// The index of the first tile of the wall numbered n, -1 when none is.
int FindTileNumbered(const CWall& wall, int number) {
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        if (t && t->m_number == number)
            return i;
    }
    return -1;
}

// The per-game value a chip carries for its answer. No game raises it; it is copied so that a
// game which does gets its values summed.
int AnswerValueOf(const CChip& chip) {
    return chip.m_quizExtra[0];
}

} // namespace

bool CInteractive::GetChipAnswer(int index, CHeldAnswer& answer) const {
    const CChip* chip = GetChip(index);
    if (!chip || !chip->GetStudent())
        return false;
    answer.pupil = chip->GetStudentId();
    answer.stackedY = chip->IsStacked() ? chip->m_y : -1;
    answer.choice = chip->GetChoice();
    answer.column = chip->m_column;
    answer.row = chip->m_row;
    answer.choiceTick = chip->m_choiceTick;
    answer.value = AnswerValueOf(*chip);
    return true;
}

int CInteractive::GetChipItemChoice(int index, int item) const {
    const CChip* chip = GetChip(index);
    return chip && HoldsItemAnswer(*chip) ? chip->GetItemChoice(item) : -1;
}

bool CInteractive::HoldsItemAnswer(const CChip& chip) const {
    return !m_currentGame || m_currentGame->HoldsItemAnswer(chip);
}

void CInteractive::RestoreRecordedChoices(CRecord& record, CWall& wall) {
    const bool showOnHandsets = ShowsChoiceOnHandsets(GetCurrentGameType()) && IsMode(SessionMode::Running);
    for (int c = 0; c < GetChipCount(); ++c) {
        CChip* chip = GetChip(c);
        if (!chip || !chip->GetStudent())
            continue;
        const CRecordEntry& entry = record.GetEntry(chip->GetStudentId());
        if (entry.m_answerIndex == -1) {
            chip->SetChoice(-1);
            chip->MoveOffWall(*this, &wall, ChipPlace::Waiting);
        } else {
            const int chosen = FindTileNumbered(wall, entry.m_answerIndex + 1);
            if (chosen >= 0) {
                chip->SetChoice(chosen);
                if (showOnHandsets) {
                    const int model = GetReceiverModel();
                    if (model == kModelFirstGeneration)
                        UpdateHandsetScreen(chip);
                    else if (model == kModelColour)
                        GetCurrentReceiver()->ShowQuizChoice(chip);
                }
            }
        }
        if (entry.m_chipPosition >= 0) {
            chip->MoveOffWall(*this, &wall, ChipPlace::Stacked);
            // Back to the height it stood at, not the next place down the stack.
            chip->m_stackY = chip->m_targetY = entry.m_chipPosition;
        }
    }
    LayoutChipColumn();
}
