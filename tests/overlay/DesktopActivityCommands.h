#pragma once
// The main window with the sample activity on a teacher's desktop (the window manager and
// compositing manager of test_overlay.cpp), for tests that send real input through the X server.
// Skipped without a display (run under xvfb-run).

#include "ui/ActivityCommandSupport.h"

#include "DesktopSupport.h"

struct DesktopActivityCommands : ActivityCommands {
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        ActivityCommands::SetUp();
    }
    // The window maximised and holding the keyboard, its page laid out.
    void ShowFrameMaximised() {
        f.frame->showMaximized();
        f.frame->raise();
        f.frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return f.frame->isActiveWindow() && f.frame->isMaximized(); }))
            << "the main window did not become the active maximised window";
        ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }))
            << "the page was not laid out";
    }
};
