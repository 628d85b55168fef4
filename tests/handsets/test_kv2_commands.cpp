// The colour handsets' display commands: the bytes every encoder writes, strings with their glyph
// escapes, pictures spread over broadcast packets, the commit's queues and the 60-byte limit.

#include "HandsetBytes.h"
#include "handsets/HandsetTestLog.h"
#include "handsets/KV2Receiver.h"
#include "handsets/PictureEncoder.h"
#include "session/Chip.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The receiver with every committed command kept in order.
class CommandTest : public ::testing::Test {
protected:
    // The observer keeps a copy of each command in the order of the commits, so that a test can
    // still read the earlier ones after the receiver has begun the next.
    CommandTest() {
        receiver.SetCommitObserver([this](const COutCom& c) { committed.push_back(c); });
    }

    // The payload bytes written since the command's start (including the start's own bytes).
    Bytes Written() const {
        // The space left is counted down from the 60-byte limit, so the difference is what has
        // been written so far, without a commit being needed.
        const int n = CInterface_KV2_HID::kCommandLimit - receiver.GetCommandSpace();
        const BYTE* p = receiver.GetCommandBuffer().Payload();
        return Bytes(p, p + n);
    }
    // The bytes after the 3-byte broadcast start.
    Bytes AfterStart() const {
        // Fits broadcasts only: they start with 0xC2 and the number, low byte first. Chip frames
        // start with four bytes, and tests of those compare the whole of Written().
        Bytes all = Written();
        return Bytes(all.begin() + 3, all.end());
    }
    static Bytes PayloadOf(const COutCom& c) { return Bytes(c.Payload(), c.Payload() + c.Length()); }

    // Stands before the receiver, so it is built earlier and destroyed later, and covers the
    // receiver's whole life.
    HandsetTestLog log;
    CInterface_KV2_HID receiver;
    std::vector<COutCom> committed;
};

// Fills font 0 with glyphs for the characters U+0100 upwards, so glyph numbers can be given out.
void LoadCountingFont(CInterface_KV2_HID& receiver, const QTemporaryDir& dir, int glyphs, int font = 0) {
    std::vector<FontFileGlyph> records;
    for (int i = 0; i < glyphs; ++i)
        records.push_back(CountingGlyph(uint16_t(0x100 + i), 4));
    const QString path = dir.path() + QStringLiteral("/font%1.dat").arg(font);
    WriteFileBytes(path, MakeFontFile(records));
    ASSERT_TRUE(receiver.GetFonts().LoadFontFile(font, path));
}

// The short form has two bytes and takes values up to 63 and counts up to 8. Counts 1 to 4 use
// 0xA0 + register and 5 to 8 use 0xE0 + register, with the position in that group of four in the
// top two bits of the value: 63 with count 8 gives 63 + 64 * 3. Otherwise 0x80 + register is
// followed by the value's low byte and the count, whose top bit is the value's ninth bit: 300 with
// count 1 gives 0x2C, 0x81.
TEST_F(CommandTest, RegisterEncodingChoosesShortOrLongForm) {
    const struct {
        int r, value, count;
        Bytes expected;
    } cases[] = {
        {9, 3, 1, {0xA9, 0x03}},         {9, 3, 5, {0xE9, 0x03}},         {0, 0, 35, {0x80, 0x00, 0x23}},
        {2, 300, 1, {0x82, 0x2C, 0x81}}, {5, 63, 8, {0xE5, 63 + 64 * 3}}, {5, 64, 1, {0x85, 64, 1}},
        {5, 10, 9, {0x85, 10, 9}},       {1, 2, 3, {0xA1, 2 + 128}},
    };
    for (const auto& c : cases) {
        receiver.BeginHandsetCommand(1);
        receiver.EmitRegister(c.r, c.value, c.count);
        EXPECT_EQ(AfterStart(), c.expected)
            << c.r << "," << c.value << "," << c.count << ": " << Hex(AfterStart());
    }
}

// The cases cover operands that are packed or recalculated. FillRect takes a size but sends the
// last column and row: 32 + 96 - 1 = 127 and 61 + 7 - 1 = 67. A Frame whose sixth operand is 0
// leaves out its last five bytes. Palette lengths count colours of two bytes, so 4 bytes give 2.
// For Command20 and SetColours, 255 means the plain form, without the 0x80 bit and the extra byte.
TEST_F(CommandTest, InstructionsWriteTheirOperands) {
    const int eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const BYTE data[4] = {9, 8, 7, 6};
    // Watch the half bytes, as their order differs between instructions: SetColours puts the
    // earlier operand in the high half (2 and 3 give 0x23), while ItemColours, Command56 and
    // RegisterPair put the later one there (1 and 2 give 0x21). Numbers of two bytes go low byte
    // first, as 0x1234 in SetTimer shows.
    const struct {
        const char* name;
        std::function<void(CInterface_KV2_HID&)> write;
        Bytes expected;
    } cases[] = {
        {"FillRect",
         [](auto& r) { r.EmitFillRect(1, 32, 61, 96, 7, 0, false); },
         {0x11, 1, 32, 61, 127, 67, 0}},
        {"FillRect flag",
         [](auto& r) { r.EmitFillRect(1, 0, 0, 1, 1, 5, true); },
         {0x11, 0x81, 0, 0, 0, 0, 5}},
        {"ObjectParamAlt", [](auto& r) { r.EmitObjectParamAlt(3, 9); }, {0x04, 0x83, 9}},
        {"OptionBits", [](auto& r) { r.EmitOptionBits(true, false, true); }, {0x05, 5}},
        {"SetModeParam", [](auto& r) { r.EmitSetModeParam(2, 7); }, {0x0E, 0x82, 7}},
        {"SetMode64", [](auto& r) { r.EmitSetMode64(); }, {0x0E, 64}},
        {"Bitmap",
         [&](auto& r) { r.EmitBitmap(4, 2, 10, 20, 3, 4, data, 4); },
         {0x12, 4, 2, 10, 20, 3, 4, 4, 0, 9, 8, 7, 6}},
        {"Palette", [&](auto& r) { r.EmitPalette(data, 4); }, {0x15, 2, 9, 8, 7, 6}},
        {"PaletteAt", [&](auto& r) { r.EmitPaletteAt(3, data, 4); }, {0x15, 0x83, 2, 9, 8, 7, 6}},
        {"Frame short",
         [](auto& r) { r.EmitFrame(1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11, 12, 13, true); },
         {0x17, 3, 8, 3, 4, 5, 0, 7}},
        {"Frame long",
         [](auto& r) { r.EmitFrame(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, true); },
         {0x17, 3, 8, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13 + 0x80}},
        {"Gauge",
         [](auto& r) { r.EmitGauge(2, 1, 2, 3, 4, 1, true, 300, 400, 5, 6); },
         {0x1A, 0x82, 1, 2, 3, 4, 1 + 0x80 + 0x40, 300 & 0xFF, 400 & 0xFF, 5, 6}},
        {"Control",
         [](auto& r) {
             // With the last argument true, the 12 moves to the very end and the byte of the 17
             // gets 0x80 to announce it. The 2 and the 1 share one byte, 2 * 64 + 1 = 129. Of the
             // 300 only the low byte, 44, has a place of its own.
             r.EmitControl(1, 2, 3, 4, 5, 300, 7, 2, 1, true, false, 12, 13, 14, 15, 16, 17, true);
         },
         {0x1C, 0x41, 2, 3, 4, 5 + 0x80 + 0x20, 300 & 0xFF, 7, 129, 13, 14, 15, 16, 17 + 0x80, 12}},
        {"Control no p12",
         [](auto& r) {
             // With the last argument false, the 12 is not sent at all and the 17 stays plain,
             // which makes the instruction one byte shorter. The shared byte is 1 * 64 + 1 = 65.
             r.EmitControl(1, 2, 3, 4, 5, 6, 7, 1, 1, false, true, 12, 13, 14, 15, 16, 17, false);
         },
         {0x1C, 0x41, 2, 3, 4, 5 + 0x40, 6, 7, 65, 13, 14, 15, 16, 17}},
        {"PlaceObject", [](auto& r) { r.EmitPlaceObject(1, 2, 3, 4, true, true); }, {0x1E, 0xC1, 2, 3, 4}},
        {"Command1F",
         [](auto& r) { r.EmitCommand1F(1, 2, 3, 4, 5, 6, 7, true); },
         {0x1F, 0x81, 2, 3, 4, 5, 6, 7}},
        {"Command20 plain", [](auto& r) { r.EmitCommand20(1, 2, 3, 4, 255); }, {0x20, 1, 2, 3, 4}},
        {"Command20 other", [](auto& r) { r.EmitCommand20(1, 2, 3, 4, 9); }, {0x20, 0x81, 9, 2, 3, 4}},
        {"Command21", [&](auto& r) { r.EmitCommand21(eight); }, {0x21, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"SetColours plain", [](auto& r) { r.EmitSetColours(1, 2, 3, 4, 5, 255); }, {0x22, 1, 0x23, 0x45}},
        {"SetColours other",
         [](auto& r) { r.EmitSetColours(1, 2, 3, 4, 5, 7); },
         {0x22, 0x81, 7, 0x23, 0x45}},
        {"ItemColour", [](auto& r) { r.EmitItemColour(4); }, {0x23, 4, 255}},
        {"ItemColours", [](auto& r) { r.EmitItemColours(4, 1, 2, 9); }, {0x23, 4, 9, 0x21}},
        {"SetTimer", [](auto& r) { r.EmitSetTimer(0x1234, 6); }, {0x24, 6, 0x34, 0x12}},
        {"SelectAltNone", [](auto& r) { r.EmitSelectAltNone(); }, {0x31, 255}},
        {"Command32None", [](auto& r) { r.EmitCommand32None(); }, {0x32, 255}},
        {"Command34", [](auto& r) { r.EmitCommand34(3, true); }, {0x34, 0x83}},
        {"MoveObject", [](auto& r) { r.EmitMoveObject(2, 10, 20, true); }, {0x51, 0x82, 10, 20}},
        {"ShowObject", [](auto& r) { r.EmitShowObject(2, true, false); }, {0x53, 0x42}},
        {"ColourPreset 3",
         [](auto& r) { r.EmitColourPreset(5, true, 3); },
         {0x55, 0x85, 0, 0, 64, 64, 0, 0, 64, 0, 0}},
        {"ColourPreset 6",
         [](auto& r) { r.EmitColourPreset(5, false, 6); },
         {0x55, 5, 20, 0, 0, 20, 0, 0, 20, 0, 0}},
        {"ColourPreset 8", [](auto& r) { r.EmitColourPreset(5, false, 8); }, {}},
        {"Command56", [](auto& r) { r.EmitCommand56(1, 2, 3, 4); }, {0x56, 0x81, 2, 0x43}},
        {"Command56Plain", [](auto& r) { r.EmitCommand56Plain(1, 2, 3, 4); }, {0x56, 1, 2, 0x43}},
        {"RegisterPair", [](auto& r) { r.EmitRegisterPair(3, 5, 6); }, {0x83, 0x65}},
        {"RegisterShort", [](auto& r) { r.EmitRegisterShort(7); }, {0xA7}},
        {"RegisterWide", [](auto& r) { r.EmitRegisterWide(1, 2, 0x105, 3); }, {0xC1, 2, 5, 0x83}},
        {"EndList", [](auto& r) { r.EmitEndList(); }, {0xFF}},
        {"RawPair", [](auto& r) { r.EmitRawPair(300, 4); }, {300 & 0xFF, 4}},
        {"ShowScreen", [](auto& r) { r.EmitShowScreen(); }, {0x0D}},
    };
    for (const auto& c : cases) {
        // Beginning anew drops the bytes of the case before, which was never committed, so each
        // comparison sees a single instruction. That also lets ColourPreset 8 show that it writes
        // nothing.
        receiver.BeginHandsetCommand(1);
        c.write(receiver);
        EXPECT_EQ(AfterStart(), c.expected) << c.name << ": " << Hex(AfterStart());
    }
}

// The instructions the screens write with plain operands, each byte as the handsets read it.
TEST_F(CommandTest, PlainInstructionsWriteTheirCodeThenTheirOperands) {
    // Operands of one instruction differ from each other, so swapped operands show. Some codes
    // also appear in the test above with 0x80 added to an operand: ObjectParam sends 0x04, 3 where
    // ObjectParamAlt sends 0x04, 0x83.
    const struct {
        const char* name;
        std::function<void(CInterface_KV2_HID&)> write;
        Bytes expected;
    } cases[] = {
        {"ObjectParam", [](auto& r) { r.EmitObjectParam(3, 9); }, {0x04, 3, 9}},
        {"ObjectValue", [](auto& r) { r.EmitObjectValue(7); }, {0x08, 7}},
        {"Command09", [](auto& r) { r.EmitCommand09(); }, {0x09}},
        {"SignalOn", [](auto& r) { r.EmitSignalOn(); }, {0x0A}},
        {"Command0B", [](auto& r) { r.EmitCommand0B(); }, {0x0B}},
        {"Command0C", [](auto& r) { r.EmitCommand0C(); }, {0x0C}},
        {"SetMode", [](auto& r) { r.EmitSetMode(3); }, {0x0E, 3}},
        {"SignalOff", [](auto& r) { r.EmitSignalOff(); }, {0x0F}},
        {"Command13", [](auto& r) { r.EmitCommand13(1, 2, 3); }, {0x13, 1, 2, 3}},
        {"Command18", [](auto& r) { r.EmitCommand18(4, 5, 6); }, {0x18, 4, 5, 6}},
        {"Viewport", [](auto& r) { r.EmitViewport(10, 20, 30, 40); }, {0x19, 10, 20, 30, 40}},
        {"Command27", [](auto& r) { r.EmitCommand27(); }, {0x27}},
        {"SelectAlt", [](auto& r) { r.EmitSelectAlt(4); }, {0x31, 4}},
        {"Command32", [](auto& r) { r.EmitCommand32(5); }, {0x32, 5}},
        {"Command35", [](auto& r) { r.EmitCommand35(6); }, {0x35, 6}},
        {"Command37", [](auto& r) { r.EmitCommand37(7, 8); }, {0x37, 7, 8}},
        {"Command41", [](auto& r) { r.EmitCommand41(1); }, {0x41, 1}},
        {"Command42", [](auto& r) { r.EmitCommand42(2); }, {0x42, 2}},
        {"Command46", [](auto& r) { r.EmitCommand46(3); }, {0x46, 3}},
        {"ObjectState", [](auto& r) { r.EmitObjectState(1, 2); }, {0x52, 1, 2}},
        {"ObjectStyle", [](auto& r) { r.EmitObjectStyle(2, 5); }, {0x54, 2, 5}},
        {"Command60", [](auto& r) { r.EmitCommand60(); }, {0x60}},
        {"Command61", [](auto& r) { r.EmitCommand61(9, 10); }, {0x61, 9, 10}},
        {"Command70", [](auto& r) { r.EmitCommand70(11); }, {0x70, 11}},
    };
    for (const auto& c : cases) {
        receiver.BeginHandsetCommand(1);
        c.write(receiver);
        EXPECT_EQ(AfterStart(), c.expected) << c.name << ": " << Hex(AfterStart());
    }
}

// A length is known only once its object or block is closed, so the end calls fill it in, and the
// inner one has to be closed first. Block 3 counts 0x01, 0x03, 4 as 3 bytes. Object 7 counts the
// block's own 3 leading bytes, those 3 and the colour's 2, which makes 8.
TEST_F(CommandTest, ObjectAndBlockLengthsCountTheBytesAfterThem) {
    receiver.BeginHandsetCommand(2);
    receiver.EmitBeginObject(7);
    receiver.EmitBeginBlock(3);
    receiver.EmitClearScreen();
    receiver.EmitSelectObject(4);
    receiver.EmitEndBlock();
    receiver.EmitSetColour(2);
    receiver.EmitEndObject();
    EXPECT_EQ(AfterStart(), (Bytes{0x02, 7, 8, 0x57, 3, 3, 0x01, 0x03, 4, 0x1B, 2}));
}

// A chip frame starts with 0xC0, the chip's sequence number, its handset and a byte of flags. The
// number moves on when a frame is begun, not when it is committed: the three frames here carry 1,
// 2 and 3 although none of them is sent.
TEST_F(CommandTest, ChipFramesCarryTheSequenceAndFlags) {
    CChip chip;
    chip.m_handset = 17;
    receiver.BeginChipFrame(&chip, 3, true, false, true);
    EXPECT_EQ(Written(), (Bytes{0xC0, 1, 17, 3 + 0x40 + 0x80}));
    receiver.BeginChipScreen(&chip, 1, false);
    EXPECT_EQ(Written(), (Bytes{0xC0, 2, 17, 0x21}));
    receiver.BeginChipFrameDefault(&chip);
    EXPECT_EQ(Written(), (Bytes{0xC0, 3, 17, 0}));

    // The sequence runs 1..15 and starts again.
    chip.m_sequence = 15;
    // Begins and commits a frame of its own, so it is the first command the observer sees. It goes
    // out with 15, and the chip then holds 1, since 0 is left out of the cycle. Frames to one chip
    // go to the direct queue.
    receiver.SendHandsetSignal(&chip, 5);
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(PayloadOf(committed[0]), (Bytes{0xC0, 15, 17, 0x25}));
    EXPECT_EQ(chip.m_sequence, 1);
    EXPECT_EQ(receiver.GetDirectCount(), 1u);
    EXPECT_EQ(receiver.GetBulkCount(), 0u);
}

// The result is the number of bytes written, including the length byte if the second argument asks
// for one: "AB" gives 3 with it. An empty string becomes a single space, so a length of 0 is not
// sent.
TEST_F(CommandTest, StringsCarryTheirLengthAndAtLeastOneCharacter) {
    receiver.BeginHandsetCommand(1);
    EXPECT_EQ(receiver.EmitString(QStringLiteral("AB"), true, CInterface_KV2_HID::kFont8), 3);
    EXPECT_EQ(AfterStart(), (Bytes{0x02, 0x41, 0x42}));

    receiver.BeginHandsetCommand(1);
    EXPECT_EQ(receiver.EmitString(QString(), true, CInterface_KV2_HID::kFont8), 2);
    EXPECT_EQ(AfterStart(), (Bytes{0x01, 0x20}));

    receiver.BeginHandsetCommand(1);
    EXPECT_EQ(receiver.EmitString(QString(), false, CInterface_KV2_HID::kFont16), 1);
    EXPECT_EQ(AfterStart(), (Bytes{0x20}));

    // Characters 0 are skipped; the three signs the handsets hold are mapped onto their codes.
    receiver.BeginHandsetCommand(1);
    // 0xA0 becomes a plain space, 0xD7 becomes 0x7F, 0xF7 becomes 0x80, and 0x84 goes through
    // unchanged. None of them may use up a glyph number, which the count of 0 confirms.
    const QString signs = QString(QChar(0xA0)) + QChar(0) + QChar(0xD7) + QChar(0xF7) + QChar(0x84);
    receiver.EmitString(signs, false, CInterface_KV2_HID::kFont12);
    EXPECT_EQ(AfterStart(), (Bytes{0x20, 0x7F, 0x80, 0x84}));
    EXPECT_EQ(receiver.GetFonts().GetGlyphCount(), 0);
}

TEST_F(CommandTest, TextInstructionsPutTheColourEscapeInTheString) {
    receiver.BeginHandsetCommand(1);
    // The escape is 0x10 + colour, here 0x15, and belongs to the string, so the length byte is 3
    // for two letters. The result counts the whole instruction: five bytes up to the length, the
    // escape and the letters make 8. The font and the flag add 0x40 and 0x20 to the first operand
    // between them.
    EXPECT_EQ(receiver.EmitText(3, CInterface_KV2_HID::kFont12, 10, 20, QStringLiteral("Hi"), 5, true), 8);
    EXPECT_EQ(AfterStart(), (Bytes{0x10, 3 + 0x40 + 0x20, 10, 20, 3, 0x15, 'H', 'i'}));

    // Colour 2 and colours from 16 on need no escape.
    for (int colour : {2, 16}) {
        receiver.BeginHandsetCommand(1);
        EXPECT_EQ(receiver.EmitText(1, 0, 0, 0, QStringLiteral("Hi"), colour, false), 7) << colour;
        EXPECT_EQ(AfterStart(), (Bytes{0x10, 1, 0, 0, 2, 'H', 'i'})) << colour;
    }

    receiver.BeginHandsetCommand(1);
    // Two instructions in one command follow each other without a separator; each string's own
    // length tells where the next one starts.
    receiver.EmitObjectText(4, QStringLiteral("x"), true, 0);
    receiver.EmitFieldText(2, QStringLiteral("y"), 0);
    EXPECT_EQ(AfterStart(), (Bytes{0x30, 0x84, 1, 'x', 0x50, 2, 1, 'y'}));
}

// Numbers 0 to 95 take one byte, 0xA0 + number. Numbers 96 to 351 take 0x9F and number - 96, so
// 351 ends at 0xFF. From 352 on, 0x9E is followed by the number itself, low byte first: 400 is
// 0x190 and gives 0x90, 0x01. The cases sit on both sides of each border.
TEST_F(CommandTest, GlyphEscapesByNumber) {
    QTemporaryDir dir;
    // More glyphs than the 401 numbers given out. Asking in ascending order makes character 0x100
    // + n get number n, which the cases rely on.
    LoadCountingFont(receiver, dir, 410);
    // Give out numbers 0..400 in order.
    for (int i = 0; i <= 400; ++i)
        ASSERT_EQ(receiver.GetGlyphNumber(0x100 + i, 0), i);

    const struct {
        int number;
        Bytes expected;
    } cases[] = {{0, {0xA0}},
                 {95, {0xFF}},
                 {96, {0x9F, 0x00}},
                 {100, {0x9F, 0x04}},
                 {351, {0x9F, 0xFF}},
                 {352, {0x9E, 0x60, 0x01}},
                 {400, {0x9E, 0x90, 0x01}}};
    for (const auto& c : cases) {
        receiver.BeginHandsetCommand(1);
        receiver.EmitString(QString(QChar(char16_t(0x100 + c.number))), true, CInterface_KV2_HID::kFont8);
        // The length byte counts the bytes of the escape, not characters: one character with
        // number 400 has length 3.
        Bytes expected{int(c.expected.size())};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(AfterStart(), expected) << c.number;
    }

    // A character without a glyph is left out; with nothing left a space stands in.
    receiver.BeginHandsetCommand(1);
    receiver.EmitString(QStringLiteral("\u4E00\u4E01"), true, CInterface_KV2_HID::kFont8);
    EXPECT_EQ(AfterStart(), (Bytes{0x01, 0x20}));
    // The 16-pixel font was never loaded: the same characters have no glyph there.
    receiver.BeginHandsetCommand(1);
    // Only the character without a glyph is dropped. The letter after it remains, so no space is
    // put in its place.
    receiver.EmitString(QString(QChar(0x100)) + 'a', true, CInterface_KV2_HID::kFont16);
    EXPECT_EQ(AfterStart(), (Bytes{0x01, 'a'}));
}

// Joins the packets of a picture back into the instruction stream they carry.
Bytes JoinPackets(const std::vector<COutCom>& packets, int first) {
    Bytes stream;
    for (size_t i = 0; i < packets.size(); ++i) {
        const COutCom& p = packets[i];
        EXPECT_LE(p.Length(), 60) << "packet " << i;
        EXPECT_EQ(p.Payload()[0], 0xC2);
        EXPECT_EQ(p.Payload()[1] | p.Payload()[2] << 8, first + int(i));
        stream.insert(stream.end(), p.Payload() + 3, p.Payload() + p.Length());
    }
    return stream;
}

// Pixels and palette form one stream that is cut wherever a packet is full. The first packet has 3
// bytes of start, 9 of header and 48 pixels, which is 60. The second has 3 + 52 pixels + 2 for the
// palette's start + 3 palette bytes, again 60, so the cut may fall inside a two-byte colour. The
// third takes the other 27.
TEST_F(CommandTest, PictureSpreadsOverConsecutivePackets) {
    // Pixels run from 0 to 99 and palette bytes from 200 to 229, so a byte that ends up in the
    // wrong part or order is seen at once.
    Bytes pixels(100), palette(30);
    for (int i = 0; i < 100; ++i)
        pixels[size_t(i)] = i;
    for (int i = 0; i < 30; ++i)
        palette[size_t(i)] = 200 + i;
    std::vector<BYTE> px(pixels.begin(), pixels.end()), pal(palette.begin(), palette.end());

    EXPECT_EQ(receiver.EmitPicture(14, 16, 3, 5, 6, 10, 10, px.data(), 100, pal.data(), 30, 255), 3);
    ASSERT_EQ(committed.size(), 3u);

    Bytes first{0xC2, 14, 0, 0x12, 16, 3, 5, 6, 10, 10, 100, 0};
    first.insert(first.end(), pixels.begin(), pixels.begin() + 48);
    EXPECT_EQ(PayloadOf(committed[0]), first);

    Bytes second{0xC2, 15, 0};
    second.insert(second.end(), pixels.begin() + 48, pixels.end());
    second.insert(second.end(), {0x15, 15});
    second.insert(second.end(), palette.begin(), palette.begin() + 3);
    EXPECT_EQ(PayloadOf(committed[1]), second);

    Bytes third{0xC2, 16, 0};
    third.insert(third.end(), palette.begin() + 3, palette.end());
    EXPECT_EQ(PayloadOf(committed[2]), third);

    // Broadcast packets: on the bulk queue, each kept for resends.
    EXPECT_EQ(receiver.GetBulkCount(), 3u);
    for (int n : {14, 15, 16})
        EXPECT_EQ(receiver.ResendToAddress(n), 1) << n;
    // The picture took three numbers, 14 to 16, and nothing was kept under the next one.
    EXPECT_EQ(receiver.ResendToAddress(17), 0);
}

// The last argument, 4 instead of 255, adds the index to the palette's start as 0x84 and ends the
// stream with the style instruction 0x54, 6, 4. Those are three bytes, which is the gap between 57
// and the limit of 60. Here 2 palette bytes fit into the first packet and 28 remain for the
// second.
TEST_F(CommandTest, AStyledPaletteLeavesRoomForItsStyle) {
    std::vector<BYTE> px(40, 0x11), pal(30, 0x22);
    EXPECT_EQ(receiver.EmitPicture(1, 6, 2, 0, 0, 8, 5, px.data(), 40, pal.data(), 30, 4), 2);
    ASSERT_EQ(committed.size(), 2u);
    // Header, pixels and the palette's start fill 55 bytes; palettes with a style stop at 57.
    Bytes first{0xC2, 1, 0, 0x12, 6, 2, 0, 0, 8, 5, 40, 0};
    first.insert(first.end(), 40, 0x11);
    first.insert(first.end(), {0x15, 0x84, 15, 0x22, 0x22});
    EXPECT_EQ(PayloadOf(committed[0]), first);
    Bytes second{0xC2, 2, 0};
    second.insert(second.end(), 28, 0x22);
    second.insert(second.end(), {0x54, 6, 4});
    EXPECT_EQ(PayloadOf(committed[1]), second);
}

TEST_F(CommandTest, PicturesOfEverySizeStayWithinTheirPackets) {
    // With 48 pixels the first packet is exactly full, 47 leave one byte free and 53 run over into
    // a second one. For 0 the vector is empty and its data pointer may be null, so the encoder
    // must not read from it.
    for (int pixelCount : {0, 1, 47, 48, 52, 53, 100, 101, 200}) {
        for (int paletteBytes : {0, 2, 30, 56, 120}) {
            for (int index : {255, 4}) {
                // JoinPackets takes whatever is in the list, so the packets of the round before
                // have to go first.
                committed.clear();
                std::vector<BYTE> px(static_cast<size_t>(pixelCount)), pal(static_cast<size_t>(paletteBytes));
                for (size_t i = 0; i < px.size(); ++i)
                    px[i] = BYTE(i * 7);
                for (size_t i = 0; i < pal.size(); ++i)
                    pal[i] = BYTE(i * 3 + 1);
                const int packets = receiver.EmitPicture(20, 9, 2, 0, 0, 8, 8, px.data(), pixelCount,
                                                         pal.data(), paletteBytes, index);
                SCOPED_TRACE(testing::Message()
                             << pixelCount << " pixels, " << paletteBytes << " palette, index " << index);
                // The result is the number of packets, which tells a caller the next free number
                // after the picture.
                ASSERT_EQ(size_t(packets), committed.size());
                Bytes expected{0x12, 9, 2, 0, 0, 8, 8, pixelCount & 0xFF, pixelCount >> 8};
                expected.insert(expected.end(), px.begin(), px.end());
                if (index == 255)
                    expected.insert(expected.end(), {0x15, paletteBytes / 2});
                else
                    expected.insert(expected.end(), {0x15, index + 0x80, paletteBytes / 2});
                expected.insert(expected.end(), pal.begin(), pal.end());
                if (index != 255)
                    expected.insert(expected.end(), {0x54, 9, index});
                EXPECT_EQ(JoinPackets(committed, 20), expected);
                // A packet that grew too long would be refused and logged rather than sent, so the
                // log is checked as well as the joined bytes.
                EXPECT_TRUE(log.Matching(QStringLiteral("refused")).isEmpty())
                    << log.lines.join('\n').toStdString();
            }
        }
    }
}

// EmitImageObject must give the same stream as EmitPicture would for the encoder's output in the
// plain palette form, without a style. The expected bytes are built from the encoder's own
// results, so the test does not depend on how it encodes the image.
TEST_F(CommandTest, EncodedPicturesTravelAsPictureInstructions) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, y, QColor(20, 200, 90));
    HandsetImageEncoder encoder;
    ASSERT_TRUE(encoder.Encode(image, 3, 40, 30));
    const int packets = receiver.EmitImageObject(100, 7, 12, 34, encoder);
    ASSERT_EQ(size_t(packets), committed.size());

    const QByteArray& px = encoder.GetPixelBytes();
    const QByteArray& pal = encoder.GetPaletteBytes();
    Bytes expected{0x12,
                   7,
                   3,
                   12,
                   34,
                   encoder.GetWidth(),
                   encoder.GetHeight(),
                   int(px.size() & 0xFF),
                   int(px.size() >> 8)};
    for (char b : px)
        expected.push_back(uint8_t(b));
    expected.insert(expected.end(), {0x15, int(pal.size() / 2)});
    for (char b : pal)
        expected.push_back(uint8_t(b));
    EXPECT_EQ(JoinPackets(committed, 100), expected);
}

// By default numbered broadcasts go to the bulk queue. They are also kept for resending when their
// number is low enough, as 511 is and 600 is not. ResendToAddress answers how many commands it
// queued, and its copies go to the direct queue, ahead of nothing the test has to wait for.
TEST_F(CommandTest, CommitRoutesByKindAndKeepsNumberedBroadcasts) {
    // A broadcast numbered beyond the kept ones is queued but not kept.
    receiver.BeginHandsetCommand(600);
    receiver.EmitClearScreen();
    ASSERT_TRUE(receiver.CommitCommand());
    EXPECT_EQ(PayloadOf(committed.back()), (Bytes{0xC2, 600 & 0xFF, 600 >> 8, 0x01}));
    EXPECT_EQ(receiver.GetBulkCount(), 1u);
    EXPECT_EQ(receiver.ResendToAddress(600), 0);
    EXPECT_EQ(receiver.GetDirectCount(), 0u);

    receiver.BeginHandsetCommand(511);
    receiver.EmitShowScreen();
    ASSERT_TRUE(receiver.CommitCommand());
    EXPECT_EQ(receiver.GetBulkCount(), 2u);
    EXPECT_EQ(receiver.ResendToAddress(511), 1);
    EXPECT_EQ(receiver.GetDirectCount(), 1u); // the resent copy

    // A forced route wins over the kind; the packet is still kept.
    receiver.BeginHandsetCommand(3);
    receiver.EmitShowScreen();
    // The direct count rises from 1 to 2 and the bulk count stays, so the route given here decides
    // the queue. Whether the packet is kept depends on its number alone.
    ASSERT_TRUE(receiver.CommitCommand(CInterface_KV2_HID::kRouteDirect));
    EXPECT_EQ(receiver.GetDirectCount(), 2u);
    EXPECT_EQ(receiver.GetBulkCount(), 2u);
    EXPECT_EQ(receiver.ResendToAddress(3), 1);

    // Texts to handsets go as numbered broadcasts without a length byte.
    receiver.SendTextToHandset(40, QStringLiteral("ok"), 0);
    EXPECT_EQ(PayloadOf(committed.back()), (Bytes{0xC2, 40, 0, 'o', 'k'}));
    // The third on the bulk queue after 600 and 511; the forced command and the resent copies are
    // not among them.
    EXPECT_EQ(receiver.GetBulkCount(), 3u);
}

// An instruction is written whole or not at all. The first one that does not fit marks the command
// as refused, later instructions are dropped even if they would fit, and the commit returns false
// without queueing anything. Beginning the next command clears the mark.
TEST_F(CommandTest, AnInstructionPastSixtyBytesRefusesTheCommand) {
    // Exactly 60 bytes is a whole command.
    std::vector<BYTE> filler(57, 0x33);
    // The start takes 3 bytes, so 57 more fill the payload to the last byte.
    receiver.BeginHandsetCommand(5);
    receiver.EmitRawBytes(filler.data(), 57);
    EXPECT_EQ(receiver.GetCommandSpace(), 0);
    ASSERT_TRUE(receiver.CommitCommand());
    EXPECT_EQ(committed.back().Length(), 60);
    committed.clear();
    const size_t queued = receiver.GetBulkCount();

    // One instruction more is refused: logged, the command not sent, nothing written past it.
    CChip chip;
    chip.m_handset = 4;
    // A chip frame's start takes 4 bytes, which leaves 56; the 70 characters cannot fit.
    receiver.BeginChipScreen(&chip, 0, false);
    receiver.EmitText(1, 0, 0, 0, QString(70, QLatin1Char('x')), 0, false);
    EXPECT_EQ(receiver.GetCommandSpace(), 56); // the text wrote nothing
    receiver.EmitShowScreen();
    EXPECT_EQ(receiver.GetCommandSpace(), 56);
    // The payload begins two bytes into the buffer, so this is the first byte after its 60.
    EXPECT_EQ(receiver.GetCommandBuffer().m_bytes[2 + 60], 0); // nothing beyond the payload
    EXPECT_FALSE(receiver.CommitCommand());
    EXPECT_TRUE(committed.empty());
    EXPECT_EQ(receiver.GetDirectCount(), 0u);
    EXPECT_EQ(receiver.GetBulkCount(), queued);
    // One entry although two instructions were dropped: the refusal is logged when it happens and
    // not again for what follows.
    EXPECT_EQ(log.Matching(QStringLiteral("Handset command refused")).size(), 1)
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.Matching(QStringLiteral("not sent")).size(), 1);

    // The next command starts clean.
    receiver.BeginChipScreen(&chip, 0, false);
    receiver.EmitShowScreen();
    EXPECT_TRUE(receiver.CommitCommand());
    EXPECT_EQ(receiver.GetDirectCount(), 1u);

    // A command to no handset is refused too.
    receiver.BeginChipFrameDefault(nullptr);
    // Without a chip the command is refused from its start, yet instructions may still be called
    // on it. The caller learns of it from the commit, and the direct count stays at 1.
    receiver.EmitShowScreen();
    EXPECT_FALSE(receiver.CommitCommand());
    EXPECT_EQ(receiver.GetDirectCount(), 1u);
}

// Passing 0 as the tenth argument lets the receiver fill in that byte itself, with the smaller of
// the glyphs given out and the limit. With 30 given out and the initial limit of 16 it is 16;
// after the limit is raised to 40 it is 30.
TEST_F(CommandTest, HandsetLimitBoundsTheGaugeCount) {
    QTemporaryDir dir;
    LoadCountingFont(receiver, dir, 40);
    for (int i = 0; i < 30; ++i)
        receiver.GetGlyphNumber(0x100 + i, 0);
    EXPECT_EQ(receiver.GetGlyphLimit(), 16);
    receiver.BeginHandsetCommand(1);
    receiver.EmitGauge(1, 0, 0, 9, 9, 0, false, 1, 2, 0, 3);
    // Index 9 is the byte after the code, the object, four operands, the flags and the two low
    // bytes.
    EXPECT_EQ(AfterStart()[9], 16);
    receiver.EmitHandsetLimit(40);
    EXPECT_EQ(receiver.GetGlyphLimit(), 40);
    receiver.BeginHandsetCommand(1);
    receiver.EmitGauge(1, 0, 0, 9, 9, 0, false, 1, 2, 0, 3);
    EXPECT_EQ(AfterStart()[9], 30);
}

} // namespace
