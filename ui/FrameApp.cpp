#include "ui/FrameApp.h"

namespace {
CFrameApp* g_app = nullptr;
} // namespace

CFrameApp* CFrameApp::Instance() {
    return g_app;
}

void CFrameApp::SetInstance(CFrameApp* app) {
    g_app = app;
}
