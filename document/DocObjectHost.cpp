#include "document/DocObjectHost.h"

namespace {
CDocObjectHost* g_host = nullptr;
} // namespace

CDocObjectHost& CDocObjectHost::Instance() {
    static CDocObjectHost plain;
    return g_host ? *g_host : plain;
}

void CDocObjectHost::SetInstance(CDocObjectHost* host) {
    g_host = host;
}
