/*
 * Gives callers the installed format host, or one shared plain host when the slot is empty.
 */
#include "document/DocFormatHost.h"

CDocFormatHost& CDocFormatHost::Instance() {
    static CDocFormatHost plain;
    CDocFormatHost* installed = InstalledSlot<CDocFormatHost>::Get();
    return installed ? *installed : plain;
}
