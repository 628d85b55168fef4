// The quiz's key handling on the digit keypads, which every receiver family without keys of its
// own shares: a digit 1..6 answers at once with the answer of that number (the digits typed just
// before it make the number read, so 7 then 2 reads 72); the cursor keys highlight an option and X
// answers with it.

#include "session/Interface.h"

#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

constexpr int kKeyX = 17;
// Answer tiles carry role codes 10..15: answer n has role n + 9.
constexpr int kAnswerRoleBase = 9;
// Tiles from 1001 on show their number as a letter (1001 = A): a pupil types the plain number.
constexpr int kLetterNumberBase = 1000;

// The first tile numbered n (or n + 1000), -1 when none.
int FindNumberedAnswer(const CWall& wall, int n) {
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        if (t && t->m_number >= 1 && (t->m_number == n || t->m_number == n + kLetterNumberBase))
            return i;
    }
    return -1;
}

// The first tile with the role code, -1 when none.
int FindTileWithRole(const CWall& wall, int role) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (const tile* t = wall.GetTile(i); t && t->m_code == role)
            return i;
    return -1;
}

void PlayWrongSound() {
    CAppServices::Instance().PlaySound(6, -1500, 0, 22050);
}

} // namespace

void CInterface::OnQuizKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    if (chip->IsWaiting())
        chip->SetStatusSymbol(0);
    // A private quiz takes no answers once the teacher has changed the view.
    if (privateFlag && m_session->GetGameMode() != GameDisplay::Hidden)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const int digit = key.GetDigit();
    if (digit >= 0)
        chip->AddDigit(digit);
    if (digit >= 1 && digit <= 6) {
        const int number = chip->TakeNumber();
        const int index = wall ? FindNumberedAnswer(*wall, number) : -1;
        if (index < 0) {
            PlayWrongSound();
        } else {
            chip->SetChoice(index);
            chip->JumpToStack();
            m_session->SetResultsChanged();
        }
        QuizScreenOne(chip, privateFlag);
        return;
    }
    if (!HasCursorKeys() || chip->HasChoice())
        return;
    CWall* current = m_currentWall ? m_currentWall : wall;
    const int options = current ? current->GetOptionCount() : 1;
    if (key.IsRightKey()) {
        chip->m_selection = chip->m_selection >= options ? 0 : chip->m_selection + 1;
    } else if (key.IsLeftKey()) {
        chip->m_selection = chip->m_selection <= 0 ? options : chip->m_selection - 1;
    } else if (key.m_key == kKeyX && chip->m_selection > 0 && wall) {
        const int index = FindTileWithRole(*wall, chip->m_selection + kAnswerRoleBase);
        if (index >= 0) {
            chip->SetChoice(index);
            chip->JumpToStack();
            m_session->SetResultsChanged();
        }
    }
    QuizScreenOne(chip, privateFlag);
}
