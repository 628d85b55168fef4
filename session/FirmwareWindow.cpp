/*
 * Hands out the installed window, or the plain one while none is set; the installed one is not
 * owned.
 */
#include "session/FirmwareWindow.h"

namespace {
const CFirmwareWindow g_plainFirmwareWindow;
const CFirmwareWindow* g_firmwareWindow = nullptr;
} // namespace

const CFirmwareWindow& CFirmwareWindow::Instance() {
    return g_firmwareWindow ? *g_firmwareWindow : g_plainFirmwareWindow;
}

void CFirmwareWindow::SetInstance(const CFirmwareWindow* window) {
    g_firmwareWindow = window;
}
