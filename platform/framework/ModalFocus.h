#pragma once
// What happens when a modal window of the program (a dialog, a message box, a file dialog) has
// closed: unless another modal window is still open, the main window becomes the active window
// again with the focus on its active view, so its keys (the accelerators, the page's own keys)
// work at once instead of after a click on the page.

void AfxGiveFocusBackToView();
