#include "results/ResultsHost.h"

namespace {
CResultsHost g_plainHost;
CResultsHost* g_host = nullptr;
} // namespace

CResultsHost& GetResultsHost() {
    return g_host ? *g_host : g_plainHost;
}

void SetResultsHost(CResultsHost* host) {
    g_host = host;
}
