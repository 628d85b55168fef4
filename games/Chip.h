#pragma once
// A pupil's chip: the marker of one handset on the wall during a game. The wall lays chips out on
// the tiles and free cells they stand on (what it needs of them is its own CWallChip); the session
// engine owns them and gives them their meaning. The fields below are what the receivers and the
// handset text entry read and write; the session engine's drawing and game state grow here with
// the games.

#include "wall/WallChip.h"

#include <QString>

#include <cstdint>

class CWall;

class CChip : public CWallChip {
public:
    // --- identity and binding ---
    int32_t m_handset = 0; // 1..250
    // The bound pupil's id, 0 when none.
    int32_t m_studentId = 0;
    int GetStudentId() const { return m_studentId; }
    // "?" outside 1..250.
    QString GetNumberText() const;
    // 24-bit on first-generation handsets, 32-bit on colour handsets.
    uint32_t m_radioAddress = 0;
    // 0x00MMmmpp.
    uint32_t m_firmwareVersion = 0;
    // 0, 8, 9 or 16 while the firmware update runs.
    BYTE m_firmwareState = 0;
    int32_t m_battery = 0;
    int32_t m_confirmed = 0;
    int32_t m_sessionNumber = 0;
    // The colour handsets' message sequence, 1..15 (0 after the handset joined a new session).
    int32_t m_sequence = 0;
    int NextSequenceNumber() {
        m_sequence = m_sequence % 15 + 1;
        return m_sequence;
    }

    // --- key timing ---
    // Milliseconds since the previous key, and the tick of the last key (stamped by the receiver).
    uint32_t m_responseInterval = 0;
    uint32_t m_lastKeyTick = 0;
    BYTE m_keyRepeat = 0;
    BYTE m_lastKey = 0;

    // --- the game's view of the chip ---
    CWall* m_wall = nullptr;
    // The pupil's team colour 0..7 (red, yellow, green, light blue, blue, magenta, dark grey,
    // light grey).
    int32_t m_colour = 0;
    // The handset takes part in the running game.
    int32_t m_activeInGame = 0;
    // The game resets the pupil when the handset joins again.
    int32_t m_needsReset = 0;
    // The pupil's details were changed from the handset.
    int32_t m_changed = 0;

    // --- handset text entry ---
    QString m_text;
    int32_t m_wordStart = 0;
    int32_t m_cursor = 0;
    // 0..6: lower, sentence and upper case multi-tap, numbers, and three predictive modes.
    int32_t m_textMode = 0;
    int32_t m_modeShown = 0;
    // Frames for which the chip shows the mode's name instead of the pupil's.
    int32_t m_modeLabelCountdown = 0;
    int32_t m_candidateIndex = 0;
    // Counted up to 25 by the chip's drawing while prediction's change blinks.
    int32_t m_changeBlink = 0;
    int32_t m_symbolIndex = 0;
    // -1 while the symbol grid is closed.
    int32_t m_symbolTop = -1;
    int32_t m_scrollOffset = 0;
    int32_t m_overflowWidth = 0;
};
