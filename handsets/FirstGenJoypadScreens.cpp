// The joypad games on the keypad handsets: the tile under the pupil's chip, the tile the teacher
// selected for Jump (with a pointer that rocks to and fro at each call), and the pinball run with
// its power bar.

#include "handsets/FirstGenReceiver.h"

#include "document/GameType.h"
#include "handsets/FirstGenEncoding.h"
#include "handsets/FirstGenScreens.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {

tile* TileUnderChip(const CChip& chip, CWall* current) {
    CWall* wall = chip.m_wall ? chip.m_wall : current;
    if (!wall || !chip.IsOnWall() || chip.m_column < 0 || chip.m_row < 0)
        return nullptr;
    return wall->GetTileAt(chip.m_column, chip.m_row);
}

} // namespace

void CInterface_KV1::DrawChipTileScreen(CChip* chip) {
    if (!chip)
        return;
    kv1::SendJoypadTileScreen(*this, *chip, TileUnderChip(*chip, m_currentWall));
}

void CInterface_KV1::JoypadScreenAll() {
    ShowJoypadPrompt(m_session && m_session->HasRoomOnWall() ? 1 : 0);
    if (!m_session)
        return;
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        DrawChipTileScreen(m_session->GetChip(i));
}

void CInterface_KV1::DrawJumpTileScreen() {
    CKV1Message& m = m_message;
    m.Clear();
    tile* target = m_currentWall ? m_currentWall->GetSingleSelectedTile() : nullptr;
    if (target) {
        m_jumpPointer += m_jumpStep;
        if (m_jumpPointer >= 3)
            m_jumpStep = -1;
        else if (m_jumpPointer <= 0)
            m_jumpStep = 1;
        AppendText(m, kv1::Mark({3, 0x95}), m_jumpPointer, 2);
        if (m_session && !m_session->HasRoomOnWall())
            AppendText(m, kv1::Mark({3, 0xAD}), 0, 16);
        AppendTileHandsetCode(m, *target, 0);
    } else {
        AppendEncodedText(m, GetText(1917), 48, 72, 96, 99, false, -1);
    }
    SendScreen(0);
}

void CInterface_KV1::JumpScreenAll() {
    DrawJumpTileScreen();
    SendBlankScreen(0);
}

void CInterface_KV1::JumpScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    tile* t = TileUnderChip(*chip, m_currentWall);
    if (!t) {
        SendBlankScreen(chip->m_handset);
        return;
    }
    m.Append({7, 15, 2});
    AppendTileHandsetCode(m, *t, 0);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::PinballScreenAll() {
    m_pinballScreens.clear();
    SendBlankScreen(0);
    if (!m_session)
        return;
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        PinballScreen(m_session->GetChip(i));
}

void CInterface_KV1::PinballScreen(CChip* chip) {
    DrawPinballScreen(chip, false);
}

void CInterface_KV1::DrawPinballScreen(CChip* chip, bool onlyWhenChanged) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    const PinballState state = chip->m_pinballState;
    tile* t = state == PinballState::None ? TileUnderChip(*chip, m_currentWall) : nullptr;
    if (t) {
        m.Append({7, 15, 2});
        AppendTileHandsetCode(m, *t, 0);
    } else if (state == PinballState::None) {
        AppendEncodedText(m, GetText(1914), 48, 65, 96, 99, false, -1);
        m.Append({5, 1, 16, 94, 27});
    } else {
        AppendEncodedText(m, state == PinballState::Swinging ? GetText(1915) : GetText(1916), 48, 65, 200, 99,
                          false, -1);
        m.Append({5, 1, 16, 94, 27});
        // The swing's power while swinging, the run still to go while travelling.
        const int bar = std::min(45, (std::max(0, chip->m_pinballCounter) + 19) / 20);
        if (bar > 2) {
            m.Append({6, 3, bar, 2, 18, 18, 8, 8});
        } else {
            for (int k = 3; k <= 2 * bar + 1; k += 2)
                m.Append({3, k, 18, 8});
        }
    }
    // The receiver resends what it was given until the handset has it: the same screen queued
    // again at every frame of the run would only crowd the radio.
    const QByteArray screen(reinterpret_cast<const char*>(m.Data()), m.Pos());
    QByteArray& last = m_pinballScreens[chip->m_handset];
    if (onlyWhenChanged && !m.Overflowed() && screen == last)
        return;
    last = screen;
    SendScreen(chip->m_handset);
}

void CInterface_KV1::OnChipEvent(CChip* chip) {
    if (chip && m_listener && m_listener->GetType() == GameType::Pinball)
        DrawPinballScreen(chip, true);
}
