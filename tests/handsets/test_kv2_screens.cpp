// The full-keyboard handsets' key tables and the check value of the firmware packets.

#include "handsets/KV2Receiver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a key event from its code alone; the cast keeps the low byte, so the codes 0 to 255 used
// here pass unchanged.
CKeyCom Key(int code) {
    CKeyCom key;
    key.m_key = BYTE(code);
    return key;
}

TEST(KV2Keys, TablesByKeyCode) {
    const struct {
        int code;
        // A 0 means the key gives no character and -1 means it is no digit key. The two must stay
        // apart: P has the value 0 and is a digit key, while code 0 has the value -1.
        int letter, lower, symbol, value;
    } cases[] = {
        {1, 'Q', 'q', '1', 1},    {2, 'A', 'a', '!', -1},   {5, '\r', 0, 0, -1},     {7, 'P', 'p', '0', 0},
        {10, 'S', 's', '"', -1},  {12, 'Z', 'z', 0x7F, -1}, {15, 'O', 'o', '9', 9},  {16, ' ', ' ', ' ', -1},
        {20, 'X', 'x', 0x80, -1}, {24, ',', ',', ',', -1},  {27, '.', '.', '.', -1}, {31, 'U', 'u', '7', 7},
        {33, 'T', 't', '5', 5},   {36, 'V', 'v', '-', -1},  {39, 'Y', 'y', '6', 6},  {0, 0, 0, 0, -1},
        {3, 0, 0, 0, -1},         {32, 0, 0, 0, -1},        {35, 0, 0, 0, -1},       {40, 0, 0, 0, -1},
        {100, 0, 0, 0, -1},       {255, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        const CKeyCom key = Key(c.code);
        EXPECT_EQ(CInterface_KV2_HID::GetKeyLetter(key), c.letter) << "code " << c.code;
        EXPECT_EQ(CInterface_KV2_HID::GetKeyChar(key, false), c.lower) << "code " << c.code;
        EXPECT_EQ(CInterface_KV2_HID::GetKeyChar(key, true), c.symbol) << "code " << c.code;
        EXPECT_EQ(CInterface_KV2_HID::GetKeyValue(key), c.value) << "code " << c.code;
    }
}

TEST(KV2Keys, EveryDigitHasOneKey) {
    int keysOfDigit[10] = {};
    for (int code = 0; code < 40; ++code) {
        const int value = CInterface_KV2_HID::GetKeyValue(Key(code));
        if (value >= 0) {
            // Ends the test before a value above 9 could write past the end of keysOfDigit.
            ASSERT_LE(value, 9);
            ++keysOfDigit[value];
            // A digit key's symbol is the digit itself.
            EXPECT_EQ(CInterface_KV2_HID::GetKeyChar(Key(code), true), '0' + value);
        }
    }
    for (int digit = 0; digit < 10; ++digit)
        EXPECT_EQ(keysOfDigit[digit], 1) << "digit " << digit;
}

TEST(KV2Crc16, PublishedCheckValues) {
    // The empty text shows the value the sum starts from, 0xFFFF, since no byte changes it.
    const struct {
        const char* text;
        uint16_t crc;
    } cases[] = {
        {"abc", 0x44D8},
        {"123456789", 0xAEE7},
        {"", 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CInterface_KV2_HID::Crc16(reinterpret_cast<const BYTE*>(c.text), int(std::strlen(c.text))),
                  c.crc)
            << c.text;
}

TEST(KV2Crc16, DetectsOneFlippedBit) {
    BYTE data[32];
    // The product wraps at a byte: i = 7 gives 270, stored as 14. The factor is odd, so the 32
    // bytes all differ.
    for (int i = 0; i < 32; ++i)
        data[i] = BYTE(i * 37 + 11);
    const uint16_t original = CInterface_KV2_HID::Crc16(data, 32);
    for (int bit = 0; bit < 32 * 8; ++bit) {
        // Bit 10, for example, is mask 4 in byte 1. The same XOR below puts the bit back, so each
        // round differs from the original in one bit.
        data[bit / 8] ^= BYTE(1 << (bit % 8));
        EXPECT_NE(CInterface_KV2_HID::Crc16(data, 32), original) << "bit " << bit;
        data[bit / 8] ^= BYTE(1 << (bit % 8));
    }
}

} // namespace
