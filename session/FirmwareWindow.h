#pragma once
// The firmware update window the session's firmware command runs. The window belongs to the main
// window's floor, which implements this (ui/games/FirmwareDlg.h); the session is handed one when it
// is made (CSessionParts). This plain one opens none.

class CInteractive;
class CInterface;

class CFirmwareWindow {
public:
    CFirmwareWindow() = default;
    virtual ~CFirmwareWindow() = default;
    CFirmwareWindow(const CFirmwareWindow&) = delete;
    CFirmwareWindow& operator=(const CFirmwareWindow&) = delete;

    // Runs the window modally over the session's colour receiver, whose update is marked running
    // meanwhile. captionHidden is whether the caption bar stays hidden after the window (the side
    // panel hidden when it opens); the answer is that flag as the window leaves it.
    virtual bool Run(CInteractive& session, CInterface& receiver, bool captionHidden) const {
        return captionHidden;
    }
};
