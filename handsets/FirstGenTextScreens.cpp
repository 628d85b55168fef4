// The text and number games on the keypad handsets: every pupil's typing screen. With the answers
// going onto the tiles a pupil types on the text of his own tile; a pupil still off the wall gets
// the idle screen.

#include "handsets/FirstGenReceiver.h"

#include "games/Games.h"
#include "handsets/FirstGenEncoding.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {
// A tile text from this long on is not taken up for typing.
constexpr int kLongestTileText = 500;
} // namespace

void CInterface_KV1::SendTextEntryScreen(CChip* chip, bool numbers) {
    if (!chip || !m_session)
        return;
    chip->m_symbolTop = -1;
    chip->m_symbolIndex = 0;
    if (!IsFirstTextEntryChoice(m_session)) {
        chip->m_cursor = chip->m_wordStart = int(chip->m_text.size());
    } else if (chip->IsInColumn()) {
        SendBlankScreen(chip->m_handset);
        return;
    } else {
        CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
        const tile* t = wall && chip->m_column >= 0 ? wall->GetTileAt(chip->m_column, chip->m_row) : nullptr;
        if (t) {
            const QString& shown = t->m_marked ? t->m_markedText : t->m_faceText;
            if (shown.size() < kLongestTileText) {
                chip->m_text = shown;
                chip->m_cursor = chip->m_wordStart = int(shown.size());
            }
        }
    }
    ShowTextEntryScreen(chip, numbers ? 1 : 0);
}

void CInterface_KV1::SendTextEntryScreens(bool numbers) {
    if (!m_session)
        return;
    m_message.Clear();
    SendScreen(0);
    SendBlankScreen(0);
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        SendTextEntryScreen(m_session->GetChip(i), numbers);
}

void CInterface_KV1::TextScreenOne(CChip* chip) {
    SendTextEntryScreen(chip, false);
}

void CInterface_KV1::TextScreenAll() {
    SendTextEntryScreens(false);
}

void CInterface_KV1::NumberScreenOne(CChip* chip) {
    SendTextEntryScreen(chip, true);
}

void CInterface_KV1::NumberScreenAll() {
    SendTextEntryScreens(true);
}
