#pragma once
// The windows the session and its receivers open over the main window: the firmware update
// window, the buzzer window and the radio level dialog. They belong to the main window's floor,
// which implements this (ui/games/ReceiverDlgWindows.h); the session is handed one when it is made
// (CSessionParts) and its receivers reach it through the session. This plain one opens none.

class CChip;
class CInteractive;
class CInterface;

class CReceiverWindows {
public:
    CReceiverWindows() = default;
    virtual ~CReceiverWindows() = default;
    CReceiverWindows(const CReceiverWindows&) = delete;
    CReceiverWindows& operator=(const CReceiverWindows&) = delete;

    // Runs the firmware update window modally over the session's colour receiver, whose update is
    // marked running meanwhile. captionHidden is whether the caption bar stays hidden after the
    // window (the side panel hidden when it opens); the answer is that flag as the window leaves it.
    virtual bool RunFirmwareUpdate(CInteractive& session, CInterface& receiver, bool captionHidden) const {
        return captionHidden;
    }
    // Shows the buzzer window with the chip of the pupil who buzzed first and returns when it
    // closes. The receivers call it once the tick that read the buzz is over.
    virtual void RunBuzzer(CChip& chip) const {}
    // Shows the radio level dialog for the first-generation receiver whose radio is crowded and
    // answers whether its "do not show again" box was ticked. Called once a tick is over.
    virtual bool RunRadioLevel(CInteractive& session, CInterface& receiver) const { return false; }
};
