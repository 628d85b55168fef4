// The introduction the colour handsets show before the answer, match and rank games.

#include "handsets/KV2Receiver.h"

void CInterface_KV2_HID::SendStandardIntro(int progress, int loading, const QString& title,
                                           const QString& instruction, int highestBlock) {
    Q_UNUSED(progress);
    Q_UNUSED(loading);
    Q_UNUSED(title);
    Q_UNUSED(instruction);
    Q_UNUSED(highestBlock);
}
