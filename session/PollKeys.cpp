// The polls' key handling for the digit keypads: a pupil answers by the number of a tile. With up
// to nine numbered tiles one digit answers at once; with more the pupil types the number and sends
// it with key 17. Key 5 clears what was typed.

#include "session/Interface.h"

#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

constexpr int kClearKey = 5;
constexpr int kSendKey = 17;
// From this many numbered tiles a number takes more than one digit and is sent with key 17.
constexpr int kTypedNumberTiles = 10;
// Tiles from 1001 on show their number as a letter (1001 = A): a pupil types the plain number.
constexpr int kLetterNumberBase = 1000;

void ClearTypedDigits(CChip& chip) {
    for (int& digit : chip.m_digits)
        digit = 0;
}

// The first tile in wall order numbered n (or n + 1000); -1 when none. A tile left without a
// number can never be chosen.
int FindNumberedTile(const CWall& wall, int n) {
    if (n < 1)
        return -1;
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        if (!t || t->m_noNumber || t->m_number < 1)
            continue;
        if (t->m_number == n || t->m_number == n + kLetterNumberBase)
            return i;
    }
    return -1;
}

} // namespace

void CInterface::OnPollKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    if (chip->IsWaiting())
        chip->SetStatusSymbol(0);
    // A private poll takes no answers while the wall shows them.
    if (privateFlag && m_session->GetGameMode() != GameDisplay::Hidden)
        return;
    if (key.m_key == kClearKey) {
        ClearTypedDigits(*chip);
        PollScreenOne(chip, privateFlag);
        return;
    }
    const int digit = key.GetDigit();
    if (digit >= 0)
        chip->AddDigit(digit);
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const int numbered = wall ? wall->CountNumberedTiles() : 0;
    if (key.m_key != kSendKey && (numbered >= kTypedNumberTiles || digit < 0)) {
        PollScreenOne(chip, privateFlag);
        return;
    }
    // Digits older than 5000 ms read as no number.
    const int number = chip->TakeNumber();
    const int index = wall ? FindNumberedTile(*wall, number) : -1;
    if (index < 0) {
        CAppServices::Instance().PlaySound(6, -1500, 0, 22050);
        PollScreenOne(chip, privateFlag);
        return;
    }
    chip->SetChoice(index);
    chip->JumpToStack();
    PollScreenOne(chip, privateFlag);
    m_session->SetResultsChanged();
}
