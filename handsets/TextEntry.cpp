/*
 * Ignores the key, leaving text and chip as they were.
 */
#include "handsets/Interface.h"

void CInterface::HandleTextKey(const CKeyCom&, QString&, CChip*, int) {}
