// The colour handsets' display command set: the command buffer, every instruction encoder, the
// string encoding with its glyph escapes, pictures spread over broadcast packets, the commit, and
// the glyph records of the handset fonts.

#include "handsets/KV2OutPacket.h"
#include "handsets/KV2Receiver.h"
#include "handsets/PictureEncoder.h"
#include "platform/Paths.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "session/Chip.h"

namespace {

// After a picture's pixels, a packet fuller than this starts the palette in the next one.
constexpr int kPaletteStartLimit = 55;
// A palette followed by its style instruction leaves room for that instruction.
constexpr int kStyledPaletteLimit = 57;
// Marks a picture whose palette has no index of its own; EmitPicture then leaves out the index
// byte and the style instruction.
constexpr int kNoPaletteIndex = 255;

// The nine bytes of the colour presets 0..7.
constexpr BYTE kColourPresets[8][9] = {
    {64, 0, 0, 0, 64, 0, 0, 0, 64}, {64, 0, 0, 64, 0, 0, 0, 0, 64}, {0, 64, 0, 64, 0, 0, 0, 0, 64},
    {0, 0, 64, 64, 0, 0, 64, 0, 0}, {0, 64, 0, 0, 0, 64, 64, 0, 0}, {64, 0, 0, 0, 64, 0, 64, 0, 0},
    {20, 0, 0, 20, 0, 0, 20, 0, 0}, {64, 0, 0, 64, 0, 0, 64, 0, 0},
};

} // namespace

// ---- the command buffer ----

void CInterface_KV2_HID::ResetCommand() {
    // A fresh record also drops the bytes of the previous command, which CommitCommand leaves in
    // the buffer after queueing it.
    m_command = COutCom();
    m_write = 0;
    // -1 means no length byte is waiting, so an end call without its begin call changes nothing.
    m_objectLength = -1;
    m_blockLength = -1;
    m_refused = false;
}

// Refusal sticks until ResetCommand: the encoders may go on being called, but they add nothing and
// CommitCommand drops the command. Just the first reason is logged, since later ones would follow
// from it.
void CInterface_KV2_HID::RefuseCommand(const QString& why) {
    if (!m_refused)
        AppendToLog(QStringLiteral("Handset command refused (first byte 0x") +
                    QString::number(m_command.Payload()[0], 16).toUpper() + QStringLiteral("): ") + why);
    m_refused = true;
}

void CInterface_KV2_HID::Put(std::initializer_list<int> bytes) {
    // -1 tells PutAfter that there is no leading opcode, so the bytes go out exactly as listed.
    PutAfter(-1, bytes);
}

void CInterface_KV2_HID::Put(KV2OutPacket command, std::initializer_list<int> parameters) {
    PutAfter(int(command), parameters);
}

void CInterface_KV2_HID::Put(KV2Instruction opcode, std::initializer_list<int> operands) {
    PutAfter(int(opcode), operands);
}

// The register number is added into the opcode byte itself, so it must stay within the bits the
// opcode leaves free.
void CInterface_KV2_HID::PutRegister(KV2Instruction opcode, int lowBits,
                                     std::initializer_list<int> operands) {
    PutAfter(int(opcode) + lowBits, operands);
}

// Writes an instruction whole or not at all. The size is checked before the first byte is stored,
// so a command never ends in half an instruction.
void CInterface_KV2_HID::PutAfter(int first, std::initializer_list<int> bytes) {
    if (m_refused)
        return;
    const int count = (first >= 0 ? 1 : 0) + int(bytes.size());
    if (m_write + count > kCommandLimit) {
        RefuseCommand(
            QStringLiteral("an instruction does not fit in the %1 bytes of a command").arg(kCommandLimit));
        return;
    }
    if (first >= 0)
        m_command.Payload()[m_write++] = BYTE(first);
    // Each value is cut to its low eight bits. Encoders with larger values send the upper bits
    // separately, as EmitGauge does with its flag bits.
    for (int b : bytes)
        m_command.Payload()[m_write++] = BYTE(b);
}

// An empty run is accepted and writes nothing, even with a null pointer; a null pointer with a
// positive length refuses the command.
void CInterface_KV2_HID::PutBytes(const BYTE* data, int n) {
    if (m_refused || n <= 0)
        return;
    if (!data || m_write + n > kCommandLimit) {
        RefuseCommand(
            QStringLiteral("an instruction does not fit in the %1 bytes of a command").arg(kCommandLimit));
        return;
    }
    std::copy(data, data + n, m_command.Payload() + m_write);
    m_write += n;
}

int CInterface_KV2_HID::GetCommandSpace() const {
    return kCommandLimit - m_write;
}

// Ends the command being built. After a successful commit the buffer keeps its contents, so the
// next command has to start with one of the begin calls, which reset it. A refused command is
// reset here and answers false.
bool CInterface_KV2_HID::CommitCommand(int route) {
    if (m_refused) {
        AppendToLog(QStringLiteral("Handset command not sent: it was refused while being built"));
        ResetCommand();
        return false;
    }
    m_command.SetLength(m_write);
    // The observer sees the finished record, length included, before it is queued.
    if (m_commitObserver)
        m_commitObserver(m_command);
    QueueCommand(m_command, route);
    return true;
}

// ---- control commands ----

void CInterface_KV2_HID::BeginChipFrame(CChip* chip, int lowFlags, bool flag40, bool flag20, bool flag80) {
    // Starting a frame discards whatever was being assembled and not yet committed.
    ResetCommand();
    if (!chip) {
        // The packet byte is written before refusing because the log line quotes the first byte of
        // the command. Callers can carry on emitting; the commit then drops it all.
        Put(KV2OutPacket::ChipFrame);
        RefuseCommand(QStringLiteral("no handset to send it to"));
        return;
    }
    // The flags are added, not ORed, so lowFlags must stay below 0x20 or it would carry into the
    // named bits. For example, lowFlags 3 with flag40 and flag20 gives 0x63.
    const int flags = lowFlags + (flag40 ? 0x40 : 0) + (flag20 ? 0x20 : 0) + (flag80 ? 0x80 : 0);
    Put(KV2OutPacket::ChipFrame, {chip->NextSequenceNumber(), chip->m_handset, flags});
}

void CInterface_KV2_HID::BeginChipFrameDefault(CChip* chip) {
    BeginChipFrame(chip, 0, false, false, false);
}

// A chip screen is a chip frame with bit 0x20 set and bit 0x80 clear.
void CInterface_KV2_HID::BeginChipScreen(CChip* chip, int lowFlags, bool flag40) {
    BeginChipFrame(chip, lowFlags, flag40, true, false);
}

// Builds and commits a complete command with no display instructions, so it must not be called
// while another command is being assembled. The code shares its byte with flag 0x20.
void CInterface_KV2_HID::SendHandsetSignal(CChip* chip, int code) {
    ResetCommand();
    if (!chip) {
        Put(KV2OutPacket::ChipFrame);
        RefuseCommand(QStringLiteral("no handset to send it to"));
    } else {
        Put(KV2OutPacket::ChipFrame, {chip->NextSequenceNumber(), chip->m_handset, code + 0x20});
    }
    CommitCommand();
}

void CInterface_KV2_HID::BeginHandsetCommand(int number) {
    ResetCommand();
    // The packet number travels low byte first: 300 is sent as 2C 01.
    Put(KV2OutPacket::BroadcastPacket, {number & 0xFF, (number >> 8) & 0xFF});
}

// ---- display instructions ----

void CInterface_KV2_HID::EmitClearScreen() {
    Put(KV2Instruction::ClearScreen);
}

// Writes the object's length as 0 and remembers where it stands, for EmitEndObject to fill in.
// There is one such position, so a second begin before the end would replace the first: objects
// cannot be nested.
void CInterface_KV2_HID::EmitBeginObject(int id) {
    Put(KV2Instruction::BeginObject, {id, 0});
    if (!m_refused)
        m_objectLength = m_write - 1;
}

void CInterface_KV2_HID::EmitEndObject() {
    if (m_refused || m_objectLength < 0)
        return;
    // Counts the bytes after the length byte itself. With the length byte at offset 6 and the next
    // free offset 16, the object is 9 bytes long.
    m_command.Payload()[m_objectLength] = BYTE(m_write - m_objectLength - 1);
}

void CInterface_KV2_HID::EmitSelectObject(int id) {
    Put(KV2Instruction::SelectObject, {id});
}

void CInterface_KV2_HID::EmitObjectParam(int obj, int v) {
    Put(KV2Instruction::ObjectParam, {obj, v});
}

// Same instruction as EmitObjectParam, with bit 0x80 of the object byte set, so object numbers
// have to stay below 128.
void CInterface_KV2_HID::EmitObjectParamAlt(int obj, int v) {
    Put(KV2Instruction::ObjectParam, {obj + 0x80, v});
}

void CInterface_KV2_HID::EmitOptionBits(bool a, bool b, bool c) {
    // One bit for each option: a and c without b give 5.
    Put(KV2Instruction::OptionBits, {int(a) + 2 * int(b) + 4 * int(c)});
}

void CInterface_KV2_HID::EmitObjectValue(int v) {
    Put(KV2Instruction::ObjectValue, {v});
}

void CInterface_KV2_HID::EmitCommand09() {
    Put(KV2Instruction::Command09);
}

void CInterface_KV2_HID::EmitSignalOn() {
    Put(KV2Instruction::SignalOn);
}

void CInterface_KV2_HID::EmitCommand0B() {
    Put(KV2Instruction::Command0B);
}

void CInterface_KV2_HID::EmitCommand0C() {
    Put(KV2Instruction::Command0C);
}

void CInterface_KV2_HID::EmitShowScreen() {
    Put(KV2Instruction::ShowScreen);
}

void CInterface_KV2_HID::EmitSetMode64() {
    Put(KV2Instruction::SetMode, {64});
}

void CInterface_KV2_HID::EmitSetMode(int m) {
    Put(KV2Instruction::SetMode, {m});
}

// Bit 0x80 on the mode announces the extra value byte that EmitSetMode does not send.
void CInterface_KV2_HID::EmitSetModeParam(int m, int v) {
    Put(KV2Instruction::SetMode, {m + 0x80, v});
}

void CInterface_KV2_HID::EmitSignalOff() {
    Put(KV2Instruction::SignalOff);
}

// Returns the bytes added to the command, opcode and string length byte included, or 0 when
// refused. The id, the font and the 0x20 flag are summed into one byte, so their bits must not
// overlap.
int CInterface_KV2_HID::EmitText(int id, int font, int x, int y, const QString& text, int colour, bool flag) {
    const int start = m_write;
    // Colour 2 and values outside 0 to 15 add no escape. Colour 5 puts 0x15 in front of the text,
    // which EmitString passes through unchanged and counts in the string's length.
    Put(KV2Instruction::Text, {id + font + (flag ? 0x20 : 0), x, y});
    // The line's colour travels as a colour escape at the front of the string.
    if (colour >= 0 && colour < 16 && colour != 2)
        EmitString(QChar(char16_t(0x10 + colour)) + text, true, font);
    else
        EmitString(text, true, font);
    if (m_refused) {
        m_write = std::max(start, 0); // a refused instruction leaves nothing behind
        return 0;
    }
    return m_write - start;
}

void CInterface_KV2_HID::EmitFillRect(int id, int x, int y, int w, int h, int colour, bool flag) {
    // The handset gets both corners, the far one inclusive: x 10 with width 20 ends at 29.
    Put(KV2Instruction::FillRect, {id + (flag ? 0x80 : 0), x, y, x + w - 1, y + h - 1, colour});
}

void CInterface_KV2_HID::EmitBitmap(int id, int depth, int x, int y, int w, int h, const BYTE* data, int n) {
    // Nine bytes are the opcode and its eight operands. Checking header and data together avoids
    // writing a header that promises bytes which then do not fit. Larger pictures go through
    // EmitPicture.
    if (n < 0 || m_write + 9 + n > kCommandLimit) {
        RefuseCommand(QStringLiteral("a bitmap of %1 bytes does not fit in the command").arg(n));
        return;
    }
    Put(KV2Instruction::Bitmap, {id, depth, x, y, w, h, n & 0xFF, (n >> 8) & 0xFF});
    PutBytes(data, n);
}

// Sends one picture as a run of consecutively numbered broadcast packets and commits them itself,
// so any command under construction is lost. The result is how many numbers were used: starting at
// 40 with three packets it returns 3, and the next free number is 43.
int CInterface_KV2_HID::EmitPicture(int number, int id, int depth, int x, int y, int w, int h,
                                    const BYTE* pixels, int pixelCount, const BYTE* palette, int paletteBytes,
                                    int paletteIndex) {
    // Tested before the first BeginHandsetCommand, so bad input sends nothing, uses no packet
    // number and leaves the current command alone. The pixel count has to fit the two bytes it is
    // sent in.
    if (pixelCount < 0 || pixelCount > 0xFFFF || paletteBytes < 0 || (pixelCount > 0 && !pixels) ||
        (paletteBytes > 0 && !palette)) {
        AppendToLog(
            QStringLiteral("Handset picture refused: its pixel or palette data is missing or too large"));
        return 0;
    }
    const int first = number;
    int next = number;
    // A continuation packet holds its number and then raw data with no opcode; the counts sent in
    // the Bitmap and Palette headers span the packets.
    auto nextPacket = [&] {
        CommitCommand();
        BeginHandsetCommand(next++);
    };

    BeginHandsetCommand(next++);
    // This is the size of the whole picture, not of the part that fits in this packet.
    Put(KV2Instruction::Bitmap, {id, depth, x, y, w, h, pixelCount & 0xFF, (pixelCount >> 8) & 0xFF});
    for (int i = 0; i < pixelCount; ++i) {
        // Testing before each byte instead of after it means a new packet is opened when there is
        // a byte to put in it, so pixels ending exactly at the limit leave no empty packet behind.
        if (m_write >= kCommandLimit)
            nextPacket();
        Put({pixels[i]});
    }
    // Keeps the palette header from being refused at the end of a nearly full packet; it must fit
    // as a whole, whereas the palette bytes may be split.
    if (m_write > kPaletteStartLimit)
        nextPacket();

    // A styled palette sends its index with bit 0x80 set ahead of the entry count. An entry takes
    // two bytes, so 32 palette bytes are announced as 16.
    const bool styled = paletteIndex != kNoPaletteIndex;
    if (styled)
        Put(KV2Instruction::Palette, {paletteIndex + 0x80, paletteBytes / 2});
    else
        Put(KV2Instruction::Palette, {paletteBytes / 2});
    const int limit = styled ? kStyledPaletteLimit : kCommandLimit;
    for (int i = 0; i < paletteBytes; ++i) {
        if (m_write >= limit)
            nextPacket();
        Put({palette[i]});
    }
    if (styled) {
        // A palette that ends right at the full packet leaves no room for its style.
        if (GetCommandSpace() < 3)
            nextPacket();
        // Takes three bytes and ties the picture object to the palette index just loaded.
        EmitObjectStyle(id, paletteIndex);
    }
    CommitCommand();
    return next - first;
}

void CInterface_KV2_HID::EmitCommand13(int a, int b, int c) {
    Put(KV2Instruction::Command13, {a, b, c});
}

// n is in bytes and the handset is told n / 2 entries, so n has to be even to match the data that
// follows. The 2 in the size test is the opcode and the count.
void CInterface_KV2_HID::EmitPalette(const BYTE* colours, int n) {
    if (n < 0 || m_write + 2 + n > kCommandLimit) {
        RefuseCommand(QStringLiteral("a palette of %1 bytes does not fit in the command").arg(n));
        return;
    }
    Put(KV2Instruction::Palette, {n / 2});
    PutBytes(colours, n);
}

// As EmitPalette, with one more header byte: the index, marked by bit 0x80 and therefore below
// 128.
void CInterface_KV2_HID::EmitPaletteAt(int index, const BYTE* colours, int n) {
    if (n < 0 || m_write + 3 + n > kCommandLimit) {
        RefuseCommand(QStringLiteral("a palette of %1 bytes does not fit in the command").arg(n));
        return;
    }
    Put(KV2Instruction::Palette, {index + 0x80, n / 2});
    PutBytes(colours, n);
}

// The operands are not sent in parameter order: p8 goes second, and p1 and p2 share the first
// byte. With p6 at 0 the instruction ends after p7, and p9 to p14 are ignored.
void CInterface_KV2_HID::EmitFrame(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9,
                                   int p10, int p11, int p12, int p13, bool p14) {
    if (p6 != 0)
        Put(KV2Instruction::Frame,
            {p1 + p2, p8, p3, p4, p5, p6, p7, p9, p10, p11, p12, p13 + (p14 ? 0x80 : 0)});
    else
        Put(KV2Instruction::Frame, {p1 + p2, p8, p3, p4, p5, p6, p7});
}

void CInterface_KV2_HID::EmitCommand18(int a, int b, int c) {
    Put(KV2Instruction::Command18, {a, b, c});
}

void CInterface_KV2_HID::EmitViewport(int a, int b, int c, int d) {
    Put(KV2Instruction::Viewport, {a, b, c, d});
}

// Value and maximum may need nine bits: their low bytes are sent as they are and the ninth bit
// goes into the style byte. Value 300 with maximum 500 sends 44 and 244 and adds 0x80 and 0x40 to
// style, which must stay below 0x40.
void CInterface_KV2_HID::EmitGauge(int id, int x0, int y0, int x1, int y1, int style, bool flag, int value,
                                   int maximum, int count, int last) {
    // A count of 0 stands for the glyphs available: those loaded, but no more than the limit last
    // given to EmitHandsetLimit.
    if (count == 0)
        count = std::min(m_glyphLimit, m_fonts.GetGlyphCount());
    Put(KV2Instruction::Gauge,
        {id + (flag ? 0x80 : 0), x0, y0, x1, y1,
         style + (value > 255 ? 0x80 : 0) + (maximum > 255 ? 0x40 : 0), value, maximum, count, last});
}

void CInterface_KV2_HID::EmitSetColour(int c) {
    Put(KV2Instruction::SetColour, {c});
}

void CInterface_KV2_HID::EmitControl(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9,
                                     bool p10, bool p11, int p12, int p13, int p14, int p15, int p16, int p17,
                                     bool p18) {
    // Bit 0x20 carries the ninth bit of p6, whose low byte follows in its own operand; p5 has the
    // five bits below it.
    const int fifth = p5 + (p10 ? 0x80 : 0) + (p11 ? 0x40 : 0) + (p6 > 255 ? 0x20 : 0);
    // p12 is sent, as the last byte, just when p8 is 2; otherwise it is ignored. p8 fills the top
    // two bits of its byte, which leaves p9 the range 0 to 63.
    if (p8 == 2)
        Put(KV2Instruction::Control, {p1 + 0x40, p2, p3, p4, fifth, p6, p7, p8 * 64 + p9, p13, p14, p15, p16,
                                      p17 + (p18 ? 0x80 : 0), p12});
    else
        Put(KV2Instruction::Control,
            {p1 + 0x40, p2, p3, p4, fifth, p6, p7, p8 * 64 + p9, p13, p14, p15, p16, p17 + (p18 ? 0x80 : 0)});
}

void CInterface_KV2_HID::EmitPlaceObject(int obj, int a, int b, int c, bool flag80, bool flag40) {
    Put(KV2Instruction::PlaceObject, {obj + (flag80 ? 0x80 : 0) + (flag40 ? 0x40 : 0), a, b, c});
}

void CInterface_KV2_HID::EmitCommand1F(int a, int b, int c, int d, int e, int f, int g, bool flag) {
    Put(KV2Instruction::Command1F, {a + (flag ? 0x80 : 0), b, c, d, e, f, g});
}

void CInterface_KV2_HID::EmitCommand20(int obj, int a, int b, int c, int other) {
    // 255 means no second object. Any other value sets bit 0x80 on the first and is sent right
    // after it.
    if (other == 255)
        Put(KV2Instruction::Command20, {obj, a, b, c});
    else
        Put(KV2Instruction::Command20, {obj + 0x80, other, a, b, c});
}

void CInterface_KV2_HID::EmitCommand21(const int (&values)[8]) {
    Put(KV2Instruction::Command21,
        {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]});
}

// Two colours share a byte, the first of each pair in the upper half: c1 3 and c2 5 give 0x35.
// Each must be 0 to 15. As in EmitCommand20, other 255 leaves out the second object.
void CInterface_KV2_HID::EmitSetColours(int obj, int c1, int c2, int c3, int c4, int other) {
    if (other == 255)
        Put(KV2Instruction::SetColours, {obj, c2 + 16 * c1, c4 + 16 * c3});
    else
        Put(KV2Instruction::SetColours, {obj + 0x80, other, c2 + 16 * c1, c4 + 16 * c3});
}

void CInterface_KV2_HID::EmitItemColour(int item) {
    // The short form: 255 takes the place of v and no colour byte follows.
    Put(KV2Instruction::ItemColours, {item, 255});
}

void CInterface_KV2_HID::EmitItemColours(int item, int lo, int hi, int v) {
    Put(KV2Instruction::ItemColours, {item, v, lo + 16 * hi});
}

// The object is sent first although it is the second parameter. The time is 16 bits, low byte
// first: 1000 goes out as E8 03.
void CInterface_KV2_HID::EmitSetTimer(int v, int obj) {
    Put(KV2Instruction::SetTimer, {obj, v & 0xFF, (v >> 8) & 0xFF});
}

void CInterface_KV2_HID::EmitCommand27() {
    Put(KV2Instruction::Command27);
}

void CInterface_KV2_HID::EmitObjectText(int obj, const QString& text, bool flag, int font) {
    const int start = m_write;
    Put(KV2Instruction::ObjectText, {obj + (flag ? 0x80 : 0)});
    EmitString(text, true, font);
    // Takes back the opcode and object byte too; EmitString by itself undoes just its own bytes.
    if (m_refused)
        m_write = start;
}

void CInterface_KV2_HID::EmitSelectAlt(int v) {
    Put(KV2Instruction::SelectAlt, {v});
}

void CInterface_KV2_HID::EmitSelectAltNone() {
    EmitSelectAlt(255);
}

void CInterface_KV2_HID::EmitCommand32(int v) {
    Put(KV2Instruction::Command32, {v});
}

void CInterface_KV2_HID::EmitCommand32None() {
    EmitCommand32(255);
}

void CInterface_KV2_HID::EmitCommand34(int a, bool flag) {
    Put(KV2Instruction::Command34, {a + (flag ? 0x80 : 0)});
}

void CInterface_KV2_HID::EmitCommand35(int a) {
    Put(KV2Instruction::Command35, {a});
}

void CInterface_KV2_HID::EmitHandsetLimit(int n) {
    Put(KV2Instruction::HandsetLimit, {n});
    // Remembered so that EmitGauge can cap its default count to what the handset was told.
    m_glyphLimit = n;
}

void CInterface_KV2_HID::EmitCommand37(int a, int b) {
    Put(KV2Instruction::Command37, {a, b});
}

void CInterface_KV2_HID::EmitCommand41(int a) {
    Put(KV2Instruction::Command41, {a});
}

void CInterface_KV2_HID::EmitCommand42(int a) {
    Put(KV2Instruction::Command42, {a});
}

void CInterface_KV2_HID::EmitCommand46(int a) {
    Put(KV2Instruction::Command46, {a});
}

void CInterface_KV2_HID::EmitFieldText(int field, const QString& text, int font) {
    const int start = m_write;
    Put(KV2Instruction::FieldText, {field});
    EmitString(text, true, font);
    if (m_refused)
        m_write = start;
}

void CInterface_KV2_HID::EmitMoveObject(int obj, int x, int y, bool flag) {
    Put(KV2Instruction::MoveObject, {obj + (flag ? 0x80 : 0), x, y});
}

void CInterface_KV2_HID::EmitObjectState(int a, int b) {
    Put(KV2Instruction::ObjectState, {a, b});
}

void CInterface_KV2_HID::EmitShowObject(int obj, bool flag40, bool flag80) {
    Put(KV2Instruction::ShowObject, {obj + (flag40 ? 0x40 : 0) + (flag80 ? 0x80 : 0)});
}

void CInterface_KV2_HID::EmitObjectStyle(int obj, int style) {
    Put(KV2Instruction::ObjectStyle, {obj, style});
}

void CInterface_KV2_HID::EmitColourPreset(int obj, bool flag, int preset) {
    // Without its nine colour bytes the instruction would make the handset read the next
    // instruction as colours: an unknown preset writes nothing at all.
    if (preset < 0 || preset > 7)
        return;
    // The nine bytes are copied in table order, making an instruction of eleven bytes with the
    // opcode and the object.
    const BYTE* p = kColourPresets[preset];
    Put(KV2Instruction::ColourPreset,
        {obj + (flag ? 0x80 : 0), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]});
}

// Bit 0x80 on the id tells this form from EmitCommand56Plain, whose first value therefore has to
// stay below 128. Both pack lo and hi into one byte.
void CInterface_KV2_HID::EmitCommand56(int id, int v, int lo, int hi) {
    Put(KV2Instruction::Command56, {id + 0x80, v, lo + 16 * hi});
}

void CInterface_KV2_HID::EmitCommand56Plain(int v, int w, int lo, int hi) {
    Put(KV2Instruction::Command56, {v, w, lo + 16 * hi});
}

// Works like EmitBeginObject but keeps its own length position, so a block and an object can be
// open at the same time. Blocks cannot be nested in each other.
void CInterface_KV2_HID::EmitBeginBlock(int a) {
    Put(KV2Instruction::BeginBlock, {a, 0});
    if (!m_refused)
        m_blockLength = m_write - 1;
}

void CInterface_KV2_HID::EmitEndBlock() {
    if (m_refused || m_blockLength < 0)
        return;
    // As with objects, neither the opcode, the operand nor the length byte is counted.
    m_command.Payload()[m_blockLength] = BYTE(m_write - m_blockLength - 1);
}

void CInterface_KV2_HID::EmitCommand60() {
    Put(KV2Instruction::Command60);
}

void CInterface_KV2_HID::EmitCommand61(int a, int b) {
    Put(KV2Instruction::Command61, {a, b});
}

void CInterface_KV2_HID::EmitCommand70(int v) {
    Put(KV2Instruction::Command70, {v});
}

void CInterface_KV2_HID::EmitRegisterPair(int r, int lo, int hi) {
    PutRegister(KV2Instruction::Register, r, {lo + 16 * hi});
}

void CInterface_KV2_HID::EmitRegister(int r, int value, int count) {
    // Picks the two-byte form when value is below 64 and count is 1 to 8, otherwise three bytes.
    // In the long form the ninth bit of value rides on count: value 300 with count 9 sends 2C 89.
    if (value >= 64 || count >= 9) {
        PutRegister(KV2Instruction::Register, r, {value & 0xFF, count + ((value & 0x100) ? 0x80 : 0)});
        return;
    }
    // The short form stores count - 1 in three bits, two above the value and one in the opcode.
    // Value 10 with count 6 gives n = 5, so the opcode gains 0x40 and the operand is 10 + 64 = 74.
    // Count must be at least 1.
    const int n = count - 1;
    PutRegister(KV2Instruction::RegisterShort, r + ((n & 4) ? 0x40 : 0), {value + 64 * (n & 3)});
}

void CInterface_KV2_HID::EmitRegisterShort(int r) {
    PutRegister(KV2Instruction::RegisterShort, r);
}

void CInterface_KV2_HID::EmitRegisterWide(int r, int value, int flags, int b) {
    // flags has nine bits; the ninth becomes bit 0x80 of the last byte, so b must stay below 128.
    PutRegister(KV2Instruction::RegisterWide, r, {value, flags & 0xFF, b + ((flags & 0x100) ? 0x80 : 0)});
}

void CInterface_KV2_HID::EmitEndList() {
    Put(KV2Instruction::EndList);
}

void CInterface_KV2_HID::EmitRawByte(int b) {
    Put({b});
}

void CInterface_KV2_HID::EmitRawPair(int x, int y) {
    Put({x, y});
}

void CInterface_KV2_HID::EmitRawBytes(const BYTE* data, int n) {
    PutBytes(data, n);
}

// ---- strings ----

int CInterface_KV2_HID::EmitString(const QString& text, bool withLength, int font) {
    // Encodes text into the command and returns the bytes written, length byte included if there
    // is one. On refusal the write position goes back to where the string began and the result is
    // 0.
    if (m_refused)
        return 0;
    // Glyph numbers given out for a string that is then refused stay given out: numbers are
    // never taken back.
    const int fontNumber = CHandsetFonts::FontNumber(font);
    const int lengthAt = m_write;
    // A placeholder, filled in at the end because escapes make the encoded length differ from the
    // number of characters.
    if (withLength)
        Put({0});
    const int first = m_write;
    for (QChar qc : text) {
        const int c = qc.unicode();
        // Zero characters are dropped, so no zero byte from the text itself reaches the string.
        if (c == 0)
            continue;
        // A no-break space becomes a plain space; the multiplication and division signs have codes
        // of their own, 0x7F and 0x80. Other characters below 0x85 are sent unchanged, which lets
        // control escapes such as text colours through.
        if (c == 0xA0)
            Put({0x20});
        else if (c == 0xD7)
            Put({0x7F});
        else if (c == 0xF7)
            Put({0x80});
        else if (c < 0x85)
            Put({c});
        else {
            // Characters the handsets do not hold travel as glyph numbers; a character the font
            // has no glyph for is left out.
            const int g = m_fonts.GetGlyphNumber(c, fontNumber);
            if (g < 0)
                continue;
            // Low glyph numbers take the fewest bytes: 0 to 95 are one byte, A0 to FF; 96 to 351
            // follow 9F, so 100 is 9F 04; higher ones follow 9E with the low byte first, so 400 is
            // 9E 90 01.
            if (g < 96)
                Put({0xA0 + g});
            else if (g < 352)
                Put({0x9F, g - 96});
            else
                Put({0x9E, g & 0xFF, (g >> 8) & 0xFF});
        }
        if (m_refused) {
            m_write = lengthAt;
            return 0;
        }
    }
    // Text that is empty, or of which no character could be sent, becomes a single space, so a
    // string is never zero bytes long.
    if (m_write == first)
        Put({0x20});
    if (m_refused) {
        m_write = lengthAt;
        return 0;
    }
    const int written = m_write - first;
    if (withLength) {
        m_command.Payload()[lengthAt] = BYTE(written);
        return written + 1;
    }
    return written;
}

void CInterface_KV2_HID::SendTextToHandset(int number, const QString& text, int font) {
    BeginHandsetCommand(number);
    // No length byte here: the text is the last thing in the packet, so the record's own length
    // bounds it. Text too long for one packet is refused at commit and not split.
    EmitString(text, false, font);
    CommitCommand();
}

int CInterface_KV2_HID::EmitImageObject(int number, int id, int x, int y,
                                        const HandsetImageEncoder& picture) {
    const QByteArray& pixels = picture.GetPixelBytes();
    const QByteArray& palette = picture.GetPaletteBytes();
    // Returns the number of packets used, as EmitPicture does, so the caller can continue
    // numbering after them.
    return EmitPicture(number, id, picture.GetDepth(), x, y, picture.GetWidth(), picture.GetHeight(),
                       reinterpret_cast<const BYTE*>(pixels.constData()), int(pixels.size()),
                       reinterpret_cast<const BYTE*>(palette.constData()), int(palette.size()),
                       kNoPaletteIndex);
}

// ---- glyphs ----

void CInterface_KV2_HID::LoadFonts() {
    m_fonts.LoadFonts(GetAppFolder() + QStringLiteral("/fonts"));
}

void CInterface_KV2_HID::SendGlyph(int number) {
    const CKV2Font* glyph = m_fonts.GetGlyph(number);
    if (!glyph) {
        AppendToLog(QStringLiteral("INVALID FONT REQUEST ") + QString::number(number));
        return;
    }
    AppendToLog(QStringLiteral("send font character #") + QString::number(number));
    // A glyph request can arrive while a screen is being assembled: the record is built apart
    // from the command buffer so that screen is not lost.
    COutCom record;
    BYTE* payload = record.Payload();
    int at = 0;
    // Five header bytes: packet type, bitmap size, glyph number low byte first, and size code. The
    // bitmap follows directly.
    payload[at++] = BYTE(KV2OutPacket::Glyph);
    payload[at++] = glyph->m_byteCount;
    payload[at++] = BYTE(number & 0xFF);
    payload[at++] = BYTE((number >> 8) & 0xFF);
    payload[at++] = glyph->m_sizeCode;
    for (int i = 0; i < glyph->m_byteCount; ++i)
        payload[at++] = glyph->m_bitmap[size_t(i)];
    record.SetLength(at);
    // This record bypasses CommitCommand, so the observer has to be called here as well.
    if (m_commitObserver)
        m_commitObserver(record);
    QueueCommand(record, kRouteDirect);
}

int CInterface_KV2_HID::SendPendingGlyphs(int count) {
    // Zero, negative and oversized counts all mean 128, which is then cut to the glyphs that
    // exist: a request for 200 with 40 glyphs sends numbers 0 to 39 and returns 40.
    if (count <= 0 || count > 128)
        count = 128;
    count = std::min(count, m_fonts.GetGlyphCount());
    for (int number = 0; number < count; ++number)
        SendGlyph(number);
    return count;
}
