#pragma once
// A handset game as the receivers see it: the operations a driver calls on the game that listens
// for answers. The games themselves override what they need; the plain game answers the defaults
// and ignores every key.

#include <QString>

class CChip;
struct CKeyCom;

class CGame {
public:
    CGame() = default;
    virtual ~CGame() = default;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Milliseconds within which a repeated radio transmission of one key counts as the same press
    // (the text and number games answer 250).
    virtual int GetKeyWindow() { return 350; }
    // Non-zero when the game redraws its handset screens itself after the signal changes.
    virtual int RedrawsOnSignalChange() { return 0; }
    virtual int IsReadyForSignal() { return 0; }
    // Non-zero when a handset that was not there at the start may not join.
    virtual int RefusesLateJoiners() { return 0; }
    // A key pressed on a pupil's handset.
    virtual void OnKey(CChip* chip, const CKeyCom& key) {}
    // Gives one pupil the game's starting state (text-entry mode included).
    virtual void ResetPupil(CChip* chip) {}
    // The second kind of input of the games that have one, as a key record or as a whole text
    // sent by a colour handset.
    virtual void OnInput(CChip* chip, const CKeyCom& key) {}
    virtual void OnReceivedText(CChip* chip, const QString& text) {}
    virtual void ShowOnAllHandsets() {}
    virtual void ShowOnChip(CChip* chip) {}

    // The names the session and the documents use for the same operations.
    void OnHandsetKey(CChip* chip, const CKeyCom& key) { OnKey(chip, key); }
    void OnHandsetText(CChip* chip, const QString& text) { OnReceivedText(chip, text); }
};
