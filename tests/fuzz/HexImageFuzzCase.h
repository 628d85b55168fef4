#pragma once
// One fuzz case for the Intel HEX reader of the firmware images. The libFuzzer target and the
// corpus replay of the handset tests both run it, so every corpus file is checked in every run.
//
// Input: byte 0 picks the window (even: the handset base, odd: the receiver base); the rest is the
// HEX text. Checks: the end lies within the window, no byte outside [base, end) was written, an
// accepted image holds data, a refusal names a line only for a record fault, and a second read
// gives the same. Returns false when a check fails.

#include "handsets/Firmware.h"
#include "handsets/KV2Receiver.h"

#include <QString>

#include <cstdint>
#include <memory>

// How far a case went: images accepted with data, and refusals of a record.
struct HexImageFuzzReach {
    int accepted = 0;
    int recordFaults = 0;
};

// Input that reaches the reader's records: four data bytes at the handset base and the end record.
inline QByteArray HexImageFuzzSeed() {
    return QByteArray(1, '\0') + QByteArray(":040C000001020304E6\n:00000001FF\n");
}

inline bool RunHexImageFuzzCase(const uint8_t* data, size_t size, HexImageFuzzReach* reach = nullptr) {
    if (size < 1)
        return true;
    const int base =
        (data[0] & 1) ? CInterface_KV2_HID::kReceiverFirmwareBase : CInterface_KV2_HID::kHandsetFirmwareBase;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    auto image = std::make_unique<CFirmwareImage>();
    int end = -1;
    const CHexParseResult result = ParseHexImage(text, base, end, *image);
    if (end < base || end > kFirmwareImageSize)
        return false;
    for (int a = 0; a < kFirmwareImageSize; ++a)
        if ((a < base || a >= end) && (*image)[size_t(a)] != 0xFF)
            return false;
    if (result.check == FirmwareCheck::Passed && end == base)
        return false;
    const bool recordFault =
        result.check == FirmwareCheck::BadRecord || result.check == FirmwareCheck::RecordChecksum;
    if (recordFault != (result.line > 0))
        return false;
    if (reach) {
        reach->accepted += result.check == FirmwareCheck::Passed ? 1 : 0;
        reach->recordFaults += recordFault ? 1 : 0;
    }
    auto again = std::make_unique<CFirmwareImage>();
    int endAgain = -1;
    const CHexParseResult second = ParseHexImage(text, base, endAgain, *again);
    return second.check == result.check && second.line == result.line && endAgain == end && *again == *image;
}
