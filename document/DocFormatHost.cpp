#include "document/DocFormatHost.h"

namespace {
CDocFormatHost* g_host = nullptr;
} // namespace

CDocFormatHost& CDocFormatHost::Instance() {
    static CDocFormatHost plain;
    return g_host ? *g_host : plain;
}

void CDocFormatHost::SetInstance(CDocFormatHost* host) {
    g_host = host;
}
