#pragma once
// The firmware update window the session's firmware command runs. The window belongs to the main
// window's floor, which implements this (ui/games/FirmwareDlg.h); app/ installs it at start-up, as
// a test does before it runs the command. Without one no window opens.

class CInteractive;
class CInterface;

class CFirmwareWindow {
public:
    CFirmwareWindow() = default;
    virtual ~CFirmwareWindow() = default;
    CFirmwareWindow(const CFirmwareWindow&) = delete;
    CFirmwareWindow& operator=(const CFirmwareWindow&) = delete;

    // The window installed; the plain one, which opens none, without.
    static const CFirmwareWindow& Instance();
    static void SetInstance(const CFirmwareWindow* window);

    // Runs the window modally over the session's colour receiver, whose update is marked running
    // meanwhile. captionHidden is whether the caption bar stays hidden after the window (the side
    // panel hidden when it opens); the answer is that flag as the window leaves it.
    virtual bool Run(CInteractive& session, CInterface& receiver, bool captionHidden) const {
        return captionHidden;
    }
};
