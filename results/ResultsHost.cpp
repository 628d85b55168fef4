/*
 * Picks the installed host or one shared fallback on each call.
 */
#include "results/ResultsHost.h"

CResultsHost& GetResultsHost() {
    static CResultsHost plain;
    CResultsHost* installed = InstalledSlot<CResultsHost>::Get();
    return installed ? *installed : plain;
}
