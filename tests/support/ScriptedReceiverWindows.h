#pragma once
// Windows for a session under test: each window a test gives a script to runs that script in
// place of opening (the script may act as the teacher would while it is open); the others open
// nothing, as the plain windows do. The windows must outlive the session made with them.

#include "session/ReceiverWindows.h"

#include <functional>

class ScriptedReceiverWindows : public CReceiverWindows {
public:
    std::function<bool(CInteractive& session, CInterface& receiver, bool captionHidden)> firmwareUpdate;
    std::function<void(CChip& chip)> buzzer;
    // Answers whether "do not show again" was ticked.
    std::function<bool(CInteractive& session, CInterface& receiver)> radioLevel;

    bool RunFirmwareUpdate(CInteractive& session, CInterface& receiver, bool captionHidden) const override {
        return firmwareUpdate ? firmwareUpdate(session, receiver, captionHidden) : captionHidden;
    }
    void RunBuzzer(CChip& chip) const override {
        if (buzzer)
            buzzer(chip);
    }
    bool RunRadioLevel(CInteractive& session, CInterface& receiver) const override {
        return radioLevel ? radioLevel(session, receiver) : false;
    }
};
