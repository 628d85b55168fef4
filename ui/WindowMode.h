#pragma once
// How the main window shows the activity: the page in the frame, the page overview, the page over
// the whole screen, or drawing over the desktop. The frame's four view commands choose it.

enum class WindowMode {
    Normal = 0,
    Overview = 1,
    FullScreen = 2,
    // The page is hidden and the teacher draws over the desktop, which shows through.
    DesktopOverlay = 3,
};
