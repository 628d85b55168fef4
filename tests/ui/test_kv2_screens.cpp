// The colour receiver's shared screens, byte for byte as the handsets receive them, the register
// modes and how joins and refreshes pick a screen, the full-keyboard handsets' key tables and the
// check value of the firmware packets.

#include "document/VoteDoc.h"
#include "handsets/HandsetBytes.h"
#include "handsets/HandsetTestLog.h"
#include "handsets/KV2Receiver.h"
#include "handsets/ProgramSession.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/RecordingGame.h"
#include "support/ScriptedReceiverWindows.h"
#include "support/TestDocHosts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool EndsWith(const Bytes& bytes, const Bytes& tail) {
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

// The colour receiver bound to a session without a device: what the screens commit stays in its
// queues (no writer runs) and every committed command is kept in order.
class ScreenReceiver : public CInterface_KV2_HID {
public:
    using CInterface_KV2_HID::InitialiseBase;
};

// A document of each kind the joins and refreshes tell apart.
class KindDoc : private OwnDocHosts, public CVoteDoc {
public:
    explicit KindDoc(int kind) : CVoteDoc(m_ownHosts), m_kind(kind) {}
    bool IsActivityDoc() const override { return m_kind == 1; }
    bool IsRegistrationDoc() const override { return m_kind == 2; }
    bool IsAnalysisDoc() const override { return m_kind == 3; }

private:
    int m_kind;
};

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        receiver.InitialiseBase(&session);
        receiver.SetCommitObserver(
            [this](const COutCom& c) { sent.push_back(Bytes(c.Payload(), c.Payload() + c.Length())); });
    }

    CChip* Chip(int handset, int colour = 0) {
        CChip* chip = session.ConnectHandset(handset, -1, false, 0);
        chip->m_colour = colour;
        return chip;
    }
    // The broadcast packet number of a committed command.
    static int PacketOf(const Bytes& command) { return command[1] | command[2] << 8; }

    HandsetTestLog log;
    ScriptedReceiverWindows windows;
    ProgramSession session{windows};
    ScreenReceiver receiver;
    std::vector<Bytes> sent;
};

CKeyCom Key(int code) {
    CKeyCom key;
    key.m_key = BYTE(code);
    return key;
}

TEST(KV2Keys, TablesByKeyCode) {
    const struct {
        int code;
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
    for (int i = 0; i < 32; ++i)
        data[i] = BYTE(i * 37 + 11);
    const uint16_t original = CInterface_KV2_HID::Crc16(data, 32);
    for (int bit = 0; bit < 32 * 8; ++bit) {
        data[bit / 8] ^= BYTE(1 << (bit % 8));
        EXPECT_NE(CInterface_KV2_HID::Crc16(data, 32), original) << "bit " << bit;
        data[bit / 8] ^= BYTE(1 << (bit % 8));
    }
}

} // namespace

namespace {

TEST_F(ScreenTest, MessageScreenWithOnlyARightLabelPlacesItByItsWidthInFourPackets) {
    // A label 30 pixels wide in the 12-pixel font.
    const QString label = QStringLiteral("W a!!");
    ASSERT_EQ(receiver.MeasureText(label, 0x40), 30);

    EXPECT_EQ(receiver.SendMessageScreen(1, 2, QString(), QString(), label, 8), 4);
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PacketOf(sent[size_t(i)]), 1 + i);
    // Only the right label: object 2 at x 148 - 30.
    const Bytes texts(sent[0].begin(), sent[0].begin() + 7);
    EXPECT_EQ(texts, (Bytes{0xC2, 0x01, 0x00, 0x10, 0x42, 118, 115})) << Hex(sent[0]);
    EXPECT_EQ(sent[0][7], 5); // the label's length byte, then the label, and nothing more
    EXPECT_EQ(sent[0].size(), 8u + 5u);
    // The label line without a gap.
    EXPECT_EQ(sent[1],
              (Bytes{0xC2, 0x02, 0x00, 0x1B, 0x05, 0xA0, 0, 113, 159, 241, 0xA1, 0, 112, 159, 240, 0xFF}))
        << Hex(sent[1]);
    // The icon as object 4 in the right corner, then its palettes, style and placement.
    const Bytes icon(sent[2].begin(), sent[2].begin() + 12);
    EXPECT_EQ(icon, (Bytes{0xC2, 0x03, 0x00, 0x12, 4, 2, 151, 117, 8, 8, 24, 0})) << Hex(sent[2]);
    EXPECT_EQ(sent[2].size(), 12u + 24u);
    EXPECT_EQ(sent[3],
              (Bytes{0xC2, 0x04, 0x00, 0x15, 0x80, 3,    0xE0, 0xC1, 0xA4, 0xC2, 0x60, 0x91, 0x15, 0x81,
                     3,    0x80, 0xFA, 0x85, 0xFB, 0xE0, 0xB9, 0x54, 4,    0,    0x56, 0x84, 35,   0x01}))
        << Hex(sent[3]);
}

TEST_F(ScreenTest, MessageScreenWithTitleLabelsAndGap) {
    EXPECT_EQ(receiver.SendMessageScreen(1, 7, QStringLiteral("enter your name"), QStringLiteral("submit"),
                                         QStringLiteral("clear"), 8),
              4);
    ASSERT_EQ(sent.size(), 4u);
    // Title, left and right label in one packet.
    EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].begin() + 7), (Bytes{0x10, 0x00, 159, 0}));
    // The rules: under the title at y + 2 and y + 1, the label line with the icon gap.
    EXPECT_EQ(sent[1],
              (Bytes{0xC2, 0x02, 0x00, 0x1B, 0x05, 0xA0, 0,   10,  159,      10 + 0x80, 0,   114, 72,  242,
                     88,   114,  159,  242,  0xA1, 0,    9,   159, 9 + 0x80, 0,         113, 72,  241, 88,
                     113,  159,  241,  73,   111,  73,   126, 88,  126,      88,        111, 73,  239, 0xFF}))
        << Hex(sent[1]);
    // Both icons: the picture as object 3 on the left, copied as object 4 to the right.
    EXPECT_EQ(Bytes(sent[2].begin() + 3, sent[2].begin() + 8), (Bytes{0x12, 3, 2, 1, 117}));
    EXPECT_EQ(Bytes(sent[3].begin() + 3, sent[3].begin() + 8), (Bytes{0x1E, 3, 4, 150, 117}));
    EXPECT_TRUE(EndsWith(sent[3], {0x54, 3, 0, 0x54, 4, 0, 0x56, 0x83, 32, 0x01, 0x56, 0x84, 35, 0x01}))
        << Hex(sent[3]);
}

TEST_F(ScreenTest, NoticeScreenGoesToTheDirectQueueAlthoughItIsABroadcastPacket) {
    receiver.SendNoticeScreen(9, QStringLiteral("HELLO"), true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 11),
              (Bytes{0xC2, 9, 0, 0x53, 2, 0x53, 0x81, 0x10, 3, 159, 38}))
        << Hex(sent[0]);
    EXPECT_TRUE(EndsWith(sent[0], {0x0A, 0x22, 0x03, 0x1F, 0x10})) << Hex(sent[0]);
    EXPECT_EQ(receiver.GetDirectCount(), 1u);
    EXPECT_EQ(receiver.GetBulkCount(), 0u);

    receiver.SendNoticeScreen(9, QStringLiteral("HELLO"), false);
    EXPECT_TRUE(EndsWith(sent[1], {0x0F, 0x22, 0x03, 0x1F, 0x10})) << Hex(sent[1]);
}

TEST_F(ScreenTest, ProgressScreenAndChipSignal) {
    receiver.SendProgressScreen(3, 20, 5);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xC2, 3,  0,  0x0A, 0x11, 1, 32, 61, 127, 67, 0,   0x1A,
                              0x82, 34, 63, 125,  65,   8, 3,  20, 5,   1,  0x0D}))
        << Hex(sent[0]);
    EXPECT_EQ(receiver.GetDirectCount(), 1u);

    receiver.SendChipSignalOn(Chip(12));
    EXPECT_EQ(sent[1], (Bytes{0xC0, 1, 12, 0x40, 0x19, 0, 80, 64, 0, 0x0A, 0x0D})) << Hex(sent[1]);
}

TEST_F(ScreenTest, BatteryOutlineAndItsFourBars) {
    receiver.SendBatteryScreen();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xC2, 0,  0,   0x1B, 0,   0xA1, 54,   48, 104, 48, 104,  52,   107, 52,
                              107,  67, 104, 67,   104, 71,   54,   71, 54,  48, 0xFF, 0x03, 1,   0x11,
                              1,    56, 50,  66,   69,  14,   0x11, 2,  68,  50, 78,   69,   14,  0x11,
                              3,    80, 50,  90,   69,  14,   0x11, 4,  92,  50, 102,  69,   14,  0x0D}))
        << Hex(sent[0]);
}

TEST_F(ScreenTest, HandsetNumberAndFirmwareScreens) {
    const struct {
        int handset, colour;
        Bytes expected;
    } numbers[] = {
        // Colour 3: the number in white (colour escape 0x1F).
        {17, 3, {0xC0, 1,    17, 0x60, 0x80, 0,  35,  0xC1, 8, 35,   1,   0xA9,
                 46,   0x02, 10, 8,    0x10, 13, 159, 79,   3, 0x1F, '1', '7'}},
        // The dark grey team shows it in colour 2, which needs no escape.
        {203, 6, {0xC0, 1,    203, 0x60, 0x80, 0,  35,  0xC1, 8, 35,  1,   0xA9,
                  49,   0x02, 10,  8,    0x10, 13, 159, 79,   3, '2', '0', '3'}},
    };
    for (const auto& c : numbers) {
        sent.clear();
        receiver.SendHandsetNumberScreen(Chip(c.handset, c.colour));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.expected) << c.handset << ": " << Hex(sent[0]);
    }

    CChip* chip = Chip(40);
    chip->m_firmwareVersion = 0x020A03;
    sent.clear();
    receiver.SendFirmwareVersionScreen(chip);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xC0, 1,   40, 0x60, 0xA0, 0,   0x02, 1,   12,  0x10, 9 + 0x40,
                              159,  112, 7,  0x11, '2',  '.', '1',  '0', '.', '3'}))
        << Hex(sent[0]);
}

TEST_F(ScreenTest, IdentityNumbersUpTo99AreLargeAndFrom100Middling) {
    const struct {
        int handset;
        int font, y;
    } cases[] = {{1, 0x80, 54}, {9, 0x80, 54}, {99, 0x80, 54}, {100, 0x40, 56}, {250, 0x40, 56}};
    for (const auto& c : cases) {
        sent.clear();
        CChip* chip = Chip(c.handset, 1);
        receiver.SendPupilIdentityScreen(chip);
        ASSERT_EQ(sent.size(), 1u);
        const Bytes& s = sent[0];
        const QString number = QString::number(c.handset);
        const int x = 80 - receiver.MeasureText(number, c.font) / 2;
        Bytes expected{0xC0,
                       s[1],
                       c.handset,
                       0x60,
                       0xA0,
                       5,
                       0xE8,
                       14 + 64,
                       0xAA,
                       7,
                       0x02,
                       9,
                       4 + 2 + int(number.size()),
                       0x10,
                       17 + c.font,
                       x,
                       c.y,
                       1 + int(number.size()),
                       0x1F};
        for (QChar ch : number)
            expected.push_back(ch.unicode());
        EXPECT_EQ(s, expected) << c.handset << ": " << Hex(s);
    }
    // Outside 1..250 the handset shows a question mark.
    CChip stray;
    stray.m_handset = 0;
    sent.clear();
    receiver.SendPupilIdentityScreen(&stray);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].back(), '?');
}

TEST_F(ScreenTest, ResetRowSlotsAndTheExitIcon) {
    receiver.ResetRowSlots(2);
    ASSERT_EQ(sent.size(), 8u);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(PacketOf(sent[size_t(row)]), 6 + row);
        EXPECT_EQ(sent[size_t(row)].size(), 3u + 2u + 9u);
        EXPECT_EQ(sent[size_t(row)][3], 0x55);
        EXPECT_EQ(sent[size_t(row)][4], 2);
    }
    EXPECT_EQ(Bytes(sent[6].begin() + 5, sent[6].end()), (Bytes{20, 0, 0, 20, 0, 0, 20, 0, 0}));

    sent.clear();
    receiver.DrawExitIcon(4, 74, 112);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(PacketOf(sent[0]), 14);
    // 14 x 14 at depth 3, object 16; the palette index gives the object its style at the end.
    EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].begin() + 10), (Bytes{0x12, 16, 3, 74, 112, 14, 14}));
    EXPECT_TRUE(EndsWith(sent.back(), {0x54, 16, 4})) << Hex(sent.back());
    // The palette: seven colours besides black, with the palette index.
    bool paletteFound = false;
    for (const Bytes& packet : sent)
        for (size_t i = 3; i + 2 < packet.size(); ++i)
            if (packet[i] == 0x15 && packet[i + 1] == 0x84 && packet[i + 2] == 7)
                paletteFound = true;
    EXPECT_TRUE(paletteFound);
}

TEST_F(ScreenTest, PleaseWaitScreenDrawsTheWaitIconAndTheRows) {
    receiver.SendPleaseWaitScreen();
    ASSERT_GE(sent.size(), 10u);
    EXPECT_EQ(PacketOf(sent[0]), 14);
    EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].begin() + 10), (Bytes{0x12, 16, 4, 69, 50, 24, 24}));
    const Bytes& last = sent.back();
    EXPECT_EQ(PacketOf(last), 5);
    EXPECT_EQ(Bytes(last.begin() + 3, last.begin() + 13),
              (Bytes{0x03, 8, 0x03, 10, 0x03, 9, 0x10, 0, 159, 80}));
    EXPECT_TRUE(EndsWith(last, {0x22, 0, 0x1F, 0x10, 0x0D})) << Hex(last);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(PacketOf(sent[sent.size() - 9 + size_t(row)]), 6 + row);
    // The icon's palette: fifteen colours besides black, without a palette index.
    bool paletteFound = false;
    for (size_t p = 0; p + 9 < sent.size(); ++p)
        for (size_t i = 3; i + 1 < sent[p].size(); ++i)
            if (sent[p][i] == 0x15 && sent[p][i + 1] == 15)
                paletteFound = true;
    EXPECT_TRUE(paletteFound);
}

TEST_F(ScreenTest, BuzzerAnimationPacketsInOrder) {
    receiver.SendBuzzerScreens();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], (Bytes{0xC2, 0, 0, 0x0F}));
    // The four pictures from packet 1 on, in consecutive packets, then the start of the animation.
    std::vector<int> numbers;
    for (const Bytes& packet : sent)
        numbers.push_back(PacketOf(packet));
    size_t at = 1;
    while (at < numbers.size() && numbers[at] == int(at))
        ++at;
    ASSERT_LT(at, numbers.size());
    const Bytes& start = sent[at - 1];
    EXPECT_EQ(Bytes(start.begin() + 3, start.end()),
              (Bytes{0x04, 3, 0, 0x04, 0x84, 0, 0x03, 9, 0x03, 10, 0x0D, 0x24, 1, 8, 0}))
        << Hex(start);
    // Each picture: its depth and size, and the colours its palette holds (the two small ones are
    // hard-edged and keep exactly their fourteen lights and ten bands).
    const int pictures[4][5] = {
        {8, 6, 48, 24, 63}, {9, 5, 48, 24, 31}, {10, 4, 24, 8, 14}, {11, 4, 54, 24, 10}};
    size_t packet = 1;
    for (const auto& picture : pictures) {
        ASSERT_LT(packet, at);
        Bytes stream;
        const auto need = [&] {
            if (stream.size() < 9)
                return size_t(9);
            const size_t pixels = size_t(stream[7] | stream[8] << 8);
            if (stream.size() < 9 + pixels + 2)
                return 9 + pixels + 2;
            return 9 + pixels + 2 + 2 * size_t(stream[9 + pixels + 1]);
        };
        while (stream.size() < need() && packet < at) {
            stream.insert(stream.end(), sent[packet].begin() + 3, sent[packet].end());
            ++packet;
        }
        ASSERT_EQ(stream.size(), need()) << "object " << picture[0];
        EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 7),
                  (Bytes{0x12, picture[0], picture[1], stream[3], stream[4], picture[2], picture[3]}));
        const size_t pixels = size_t(stream[7] | stream[8] << 8);
        EXPECT_EQ(stream[9 + pixels], 0x15);
        EXPECT_EQ(stream[9 + pixels + 1], picture[4]) << "object " << picture[0];
    }
    EXPECT_EQ(packet, at - 1);
    // The objects 8, 9, 10, 11 at their places.
    const int places[4][3] = {{8, 56, 38}, {9, 56, 38}, {10, 68, 62}, {11, 53, 70}};
    int found = 0;
    for (size_t i = 1; i + 1 < at; ++i)
        if (sent[i][3] == 0x12)
            for (const auto& place : places)
                if (sent[i][4] == place[0] && sent[i][6] == place[1] && sent[i][7] == place[2])
                    ++found;
    EXPECT_EQ(found, 4);
    // The fixed animation packets, then the eight colour rows.
    const std::vector<int> fixed(numbers.begin() + long(at), numbers.end());
    EXPECT_EQ(fixed, (std::vector<int>{35, 36, 41, 42, 37, 38, 40, 39, 43, 44, 45, 46, 47, 48, 49, 50}));
    EXPECT_EQ(sent[at], (Bytes{0xC2, 35, 0, 0x27, 0x24, 2, 2, 0, 0x53, 8 + 0xC0, 0x53, 9}));
    EXPECT_EQ(sent[at + 4], (Bytes{0xC2, 37, 0, 0x51, 0x88, 56, 43, 0x51, 0x89, 56, 43, 0x08, 100}));
    EXPECT_EQ(sent.back(), (Bytes{0xC2, 50,   0, 0x55, 2, 64, 0,  0, 64, 0,  0, 64, 0,
                                  0,    0x55, 3, 64,   0, 0,  64, 0, 0,  64, 0, 0}));
}

// Every packet of the button's animation, byte for byte: the frames with their timers, the bounce
// and the eight colour rows.
TEST_F(ScreenTest, BuzzerAnimationPacketsAreTheRecordedBytes) {
    receiver.SendBuzzerScreens();
    ASSERT_GE(sent.size(), 16u);
    std::vector<std::string> animation;
    for (auto packet = sent.end() - 16; packet != sent.end(); ++packet)
        animation.push_back(Hex(*packet));
    EXPECT_EQ(animation, (std::vector<std::string>{
                             "C2 23 00 27 24 02 02 00 53 C8 53 09 ",
                             "C2 24 00 24 01 0F 00 53 C9 53 08 0E 09 ",
                             "C2 29 00 24 08 02 00 53 C8 53 09 ",
                             "C2 2A 00 24 07 02 00 53 C9 53 08 0E 09 ",
                             "C2 25 00 51 88 38 2B 51 89 38 2B 08 64 ",
                             "C2 26 00 51 88 38 26 51 89 38 26 0E 0A ",
                             "C2 28 00 27 53 C9 53 08 0E 09 ",
                             "C2 27 00 27 53 C8 53 09 03 08 ",
                             "C2 2B 00 55 02 40 00 00 00 40 00 00 00 40 55 03 40 00 00 00 40 00 00 00 40 ",
                             "C2 2C 00 55 02 40 00 00 40 00 00 00 00 40 55 03 40 00 00 40 00 00 00 00 40 ",
                             "C2 2D 00 55 02 00 40 00 40 00 00 00 00 40 55 03 00 40 00 40 00 00 00 00 40 ",
                             "C2 2E 00 55 02 00 00 40 40 00 00 40 00 00 55 03 00 00 40 40 00 00 40 00 00 ",
                             "C2 2F 00 55 02 00 40 00 00 00 40 40 00 00 55 03 00 40 00 00 00 40 40 00 00 ",
                             "C2 30 00 55 02 40 00 00 00 40 00 40 00 00 55 03 40 00 00 00 40 00 40 00 00 ",
                             "C2 31 00 55 02 14 00 00 14 00 00 14 00 00 55 03 14 00 00 14 00 00 14 00 00 ",
                             "C2 32 00 55 02 40 00 00 40 00 00 40 00 00 55 03 40 00 00 40 00 00 40 00 00 ",
                         }));
}

// --- joins and refreshes without a new session ---

TEST_F(ScreenTest, JoinedHandsetGetsTheScreenOfWhatIsActive) {
    CRecordingGame game;
    CChip* chip = Chip(17, 2);
    KindDoc activity(1), registerDoc(2), analysis(3), other(0);

    // A running game: its own screen for the chip, or a reset for a pupil marked for one.
    receiver.SetListener(&game);
    receiver.OnHandsetJoined(chip, &activity);
    chip->m_needsReset = 1;
    receiver.OnHandsetJoined(chip, &activity);
    EXPECT_EQ(game.calls, (QStringList{"ShowChip 17", "Joined 17"}));
    EXPECT_EQ(chip->m_needsReset, 0);
    EXPECT_TRUE(sent.empty());
    receiver.SetListener(nullptr);

    // An activity without a game, and no document at all: the pupil identity screen.
    for (CDocument* document : {static_cast<CDocument*>(&activity), static_cast<CDocument*>(nullptr),
                                static_cast<CDocument*>(&other)}) {
        sent.clear();
        receiver.OnHandsetJoined(chip, document);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][13], 0x10);
        EXPECT_EQ(sent[0][14], 17 + 0x80);
    }

    // The analysis document reviews its results on the handset (nothing of its own to show here).
    sent.clear();
    receiver.OnHandsetJoined(chip, &analysis);
    EXPECT_TRUE(sent.empty());

    // The class register: the one-handset screen of the register's mode (idle: identity).
    receiver.OnHandsetJoined(chip, &registerDoc);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][14], 17 + 0x80);
}

TEST_F(ScreenTest, RefreshWithAGameShowsItOnEveryHandset) {
    CRecordingGame game;
    KindDoc activity(1);
    receiver.SetListener(&game);
    receiver.SetQuizDataSent(true);
    receiver.RefreshAllHandsets(&activity);
    EXPECT_EQ(game.calls, QStringList{"ShowAll"});
    EXPECT_FALSE(receiver.IsQuizDataSent());
    EXPECT_TRUE(sent.empty());
}

// --- signal ---

TEST_F(ScreenTest, SignalGoesToHandsetsInTheGameAndTheGameRedrawsTheOthers) {
    CRecordingGame game;
    receiver.SetListener(&game);
    Chip(3)->m_activeInGame = 1;
    Chip(5);
    Chip(8)->m_activeInGame = 1;
    receiver.SignalAllHandsets(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes{0xC0, 1, 3, 0x00, 0x53, 22 + 0xC0, 0x0A}));
    EXPECT_EQ(sent[1], (Bytes{0xC0, 1, 8, 0x00, 0x53, 22 + 0xC0, 0x0A}));
    EXPECT_EQ(game.calls, QStringList{"ShowChip 5"});

    sent.clear();
    game.calls.clear();
    receiver.SignalAllHandsets(0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes{0xC0, 2, 3, 0x00, 0x53, 22 + 0x80, 0x0F}));

    // A game that redraws by itself gets every chip.
    sent.clear();
    game.calls.clear();
    game.pollFamily = true;
    receiver.SignalAllHandsets(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(game.calls, (QStringList{"ShowChip 3", "ShowChip 5", "ShowChip 8"}));
}

// --- buzzer ---

TEST_F(ScreenTest, BuzzerKeyOpensTheWindowAfterTheTickAndSignalsEveryHandset) {
    Chip(3);
    Chip(7);
    Chip(9);
    QStringList events;
    windows.buzzer = [&](CChip& chip) {
        events << QStringLiteral("window %1 holder %2").arg(chip.m_handset).arg(session.GetBuzzerHolder());
        // While the window is open, another buzzer is ignored.
        CKeyCom late;
        late.m_key = 100;
        late.m_handset = 9;
        receiver.QueueKey(late);
        receiver.ProcessSignInInput(SignInMode::Buzzer);
        receiver.ClearKeyQueue();
        events << QStringLiteral("sent %1").arg(sent.size());
    };

    CKeyCom wrongKey;
    wrongKey.m_key = 99;
    wrongKey.m_handset = 3;
    CKeyCom buzzer;
    buzzer.m_key = 100;
    buzzer.m_handset = 7;
    CKeyCom stranger = buzzer;
    stranger.m_handset = 44; // no chip: ignored
    receiver.QueueKey(wrongKey);
    receiver.QueueKey(stranger);
    receiver.QueueKey(buzzer);
    receiver.ProcessSignInInput(SignInMode::Buzzer);
    receiver.ClearKeyQueue();

    // Within the tick: the holder is set and every handset told at once; the window is not open.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(session.GetBuzzerHolder(), 7);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{0xC0, 1, 3, 0x26}));
    EXPECT_EQ(sent[1], (Bytes{0xC0, 1, 7, 0x25}));
    EXPECT_EQ(sent[2], (Bytes{0xC0, 1, 9, 0x26}));

    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"window 7 holder 7", "sent 3"}));
    // Closed: every handset back to normal and the buzzer free again.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[3], (Bytes{0xC0, 2, 3, 0x21}));
    EXPECT_EQ(sent[4], (Bytes{0xC0, 2, 7, 0x21}));
    EXPECT_EQ(sent[5], (Bytes{0xC0, 2, 9, 0x21}));
    EXPECT_EQ(session.GetBuzzerHolder(), 0);
}

TEST_F(ScreenTest, BuzzerHandsetThatLeftBeforeTheWindowOpensFreesTheBuzzer) {
    Chip(7);
    int opened = 0;
    windows.buzzer = [&](CChip&) { ++opened; };
    CKeyCom buzzer;
    buzzer.m_key = 100;
    buzzer.m_handset = 7;
    receiver.QueueKey(buzzer);
    receiver.ProcessSignInInput(SignInMode::Buzzer);
    receiver.ClearKeyQueue();
    session.RemoveAllChips();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(session.GetBuzzerHolder(), 0);
}

} // namespace
