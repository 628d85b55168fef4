#pragma once
// The tests' wait for a page from outside to be read into a browser of the program: the page
// reader reads it in a process of its own and the browser shows the blocks as they come.

#include "support/WaitForEvent.h"
#include "ui/RemoteTextBrowser.h"

// Runs the event loop until the browser's page is read (whole, cut, or its reader failed).
inline bool WaitUntilPageRead(const CRemoteTextBrowser& browser, const char* file = __builtin_FILE(),
                              int line = __builtin_LINE()) {
    return PumpUntil([&] { return !browser.IsReading(); }, file, line);
}
