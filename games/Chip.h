#pragma once
// A pupil's chip: the marker of one handset on the wall during a game. The wall lays chips out on
// the tiles and free cells they stand on (what it needs of them is its own CWallChip); the session
// engine owns them and gives them their meaning. The fields below are what the receivers and the
// handset text entry read and write; the session engine's drawing and game state grow here with
// the games.

#include "wall/WallChip.h"

#include <QString>
#include <QVector>

#include <cstdint>

class CStudent;
class CWall;

class CChip : public CWallChip {
public:
    // --- identity and binding ---
    int32_t m_handset = 0; // 1..250
    // The bound pupil (not owned; the pupil points back to the chip), null when none.
    CStudent* m_student = nullptr;
    CStudent* GetStudent() const { return m_student; }
    // The bound pupil's id, 0 when none.
    int GetStudentId() const;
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
    void SetPupilChanged() { m_changed = 1; }
    // Sets the team colour (the drawing's brushes follow it).
    void SetColour(int index) { m_colour = index & 7; }

    // --- placement and the joypad cursor ---
    // Waiting in the chip column beside the wall, or placed on it.
    int32_t m_inColumn = 1;
    bool IsInColumn() const { return m_inColumn != 0; }
    int32_t m_cursorColumn = 0;
    int32_t m_cursorRow = 0;
    int32_t m_grab = 0;
    // Per wall cell: -1 wrong, 0 none, above 0 right or the letters found. 0 outside the cells.
    int GetAnswerValue(int cell) const {
        return cell >= 0 && cell < m_answerValues.size() ? m_answerValues[cell] : 0;
    }
    void SetAnswerValue(int cell, int value);
    void ClearAnswerValues() { m_answerValues.clear(); }
    QVector<int32_t> m_answerValues;

    // --- choices ---
    // The chosen option (tile index), -1 none.
    int32_t m_choice = -1;
    int GetChoice() const { return m_choice; }
    bool HasChoice() const { return m_choice != -1; }
    // The option selected with the cursor keys, 1-based; 0 none.
    int32_t m_selection = 0;
    // The answer number selected in the joypad answer game (1-based; 0 none).
    int32_t m_selectedAnswer = 0;
    // The last three poll entries: newest, previous, oldest (0 none).
    int32_t m_pollEntries[3] = {0, 0, 0};
    void AddPollEntry(int entry) {
        m_pollEntries[2] = m_pollEntries[1];
        m_pollEntries[1] = m_pollEntries[0];
        m_pollEntries[0] = entry;
    }
    // The opinion games: the current item and the option chosen for each item (-1 none).
    int32_t m_currentItem = 0;
    QVector<int32_t> m_itemChoices;
    int GetItemChoice(int item) const {
        return item >= 0 && item < m_itemChoices.size() ? m_itemChoices[item] : -1;
    }
    void SetItemChoice(int item, int option);
    // The self-paced game: first visible question line and the review of an answer.
    int32_t m_firstLine = 0;
    int32_t m_review = 0;
    // The answer game: -1 wrong, 0 typing, above 0 right.
    int32_t m_answerState = 0;
    // Set by the game screens when they send a colour handset a screen of theirs; the name-entry
    // screen clears it.
    int32_t m_screenShown = 0;

    // --- sign-in ---
    // The name field being typed: 0 display name, 1 forename, 2 surname, 3 code.
    int32_t m_nameField = 1;
    // The pick list: the class index of the pupil shown (-1 the chip's own), the keypad digits
    // typed to search, and which match key R reached.
    int32_t m_pickIndex = -1;
    QString m_searchDigits;
    int32_t m_matchCounter = 0;
    // The data question being answered; -1 once the last one was answered.
    int32_t m_dataQuestion = 0;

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
