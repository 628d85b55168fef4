/*
 * Gives the installed host, or one shared plain host without it.
 */
#include "document/DocObjectHost.h"

CDocObjectHost& CDocObjectHost::Instance() {
    static CDocObjectHost plain;
    CDocObjectHost* installed = InstalledSlot<CDocObjectHost>::Get();
    return installed ? *installed : plain;
}
