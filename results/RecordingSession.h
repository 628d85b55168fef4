#pragma once
// The running session as the result sets see it when they record a page and show it again: the
// current question's items and options (the session's tally), what each pupil's chip holds of an
// answer, and the chips given back the answers a record keeps. The session engine implements it
// and hands itself to the set it records in (session/Interactive.h); a set keeps what the chips
// hold as its own records decide.

#include <QString>

#include <cstdint>

class CRecord;
class CWall;
class tile;

// What a pupil's chip holds of an answer when its page is recorded.
struct CHeldAnswer {
    // The bound pupil's id.
    int pupil = 0;
    // The chip's height in the side stack when it stands there, -1 when it does not.
    int32_t stackedY = -1;
    // The index of the tile chosen on the wall, -1 when none.
    int choice = -1;
    // The grid cell the chip stands on, -1 off the grid.
    int column = -1;
    int row = -1;
    // The tick of the choice.
    uint32_t choiceTick = 0;
    // The per-game value the chip carries for its answer.
    int value = 0;
};

class CRecordingSession {
public:
    virtual ~CRecordingSession() = default;

    // The current question's items and options, and the tile an option stands for (null for a
    // text alone).
    virtual int GetItemCount() const = 0;
    virtual QString GetItemText(int index) const = 0;
    virtual int GetOptionCount() const = 0;
    virtual QString GetOptionText(int index) const = 0;
    virtual tile* GetOptionTile(int index) const = 0;

    // Response times count from the game's start.
    virtual uint32_t GetGameStartTick() const = 0;
    // The connected handsets' chips, in handset order.
    virtual int GetChipCount() const = 0;
    // The answer the chip at index holds; false for a chip no pupil took (a full class), which
    // has nowhere to keep one.
    virtual bool GetChipAnswer(int index, CHeldAnswer& answer) const = 0;
    // The option the chip at index chose for an item of the question, -1 none.
    virtual int GetChipItemChoice(int index, int item) const = 0;
    // Each chip with a pupil gets back the answer the record keeps for the pupil on the wall (the
    // choice, and its place in the side stack), as when the page was recorded.
    virtual void RestoreRecordedChoices(CRecord& record, CWall& wall) = 0;
};
