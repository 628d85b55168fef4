#pragma once
// What the program sends to the colour receiver: the first payload byte of every command, and the
// display instructions for the handsets' firmware that follow a ChipFrame or a BroadcastPacket
// start. The values are the receiver's and the handsets' own.

#include <cstdint>

enum class KV2OutPacket : uint8_t {
    // A command for one handset: sequence number, handset id, flags, then display instructions.
    ChipFrame = 0xC0,
    // The answer to a registration request: the handset's id and its radio address.
    AssignId = 0xC1,
    // A broadcast packet, received by every handset: its number (low, high), then display
    // instructions.
    BroadcastPacket = 0xC2,
    // One glyph of a handset font: byte count, glyph number (low, high), size code, bitmap.
    Glyph = 0xC3,
    // Starts a new session.
    NewSession = 0xC5,
    // The receiver's name: 8 bytes.
    ReceiverName = 0xC6,
    // Sent after the channel query at start-up and after each new session.
    ControlC8 = 0xC8,
    // How fast the receiver repeats broadcast packets: the rate.
    ResendRate = 0xC9,
    // Asks for the radio channel the receiver uses.
    ChannelRequest = 0xCA,
};

// The opcodes of the handsets' display instructions, named after the encoders that write them;
// the operands follow the opcode. Those named only by their opcode have a meaning on the handset
// that the program does not rely on.
enum class KV2Instruction : uint8_t {
    ClearScreen = 0x01,
    BeginObject = 0x02,
    SelectObject = 0x03,
    ObjectParam = 0x04,
    OptionBits = 0x05,
    ObjectValue = 0x08,
    Command09 = 0x09,
    SignalOn = 0x0A,
    Command0B = 0x0B,
    Command0C = 0x0C,
    // The last instruction of most screens.
    ShowScreen = 0x0D,
    SetMode = 0x0E,
    SignalOff = 0x0F,
    Text = 0x10,
    FillRect = 0x11,
    Bitmap = 0x12,
    Command13 = 0x13,
    Palette = 0x15,
    Frame = 0x17,
    Command18 = 0x18,
    Viewport = 0x19,
    Gauge = 0x1A,
    SetColour = 0x1B,
    Control = 0x1C,
    PlaceObject = 0x1E,
    Command1F = 0x1F,
    Command20 = 0x20,
    Command21 = 0x21,
    SetColours = 0x22,
    ItemColours = 0x23,
    SetTimer = 0x24,
    Command27 = 0x27,
    ObjectText = 0x30,
    SelectAlt = 0x31,
    Command32 = 0x32,
    Command34 = 0x34,
    Command35 = 0x35,
    // Also the most glyphs a gauge counts.
    HandsetLimit = 0x36,
    Command37 = 0x37,
    Command41 = 0x41,
    Command42 = 0x42,
    Command46 = 0x46,
    FieldText = 0x50,
    MoveObject = 0x51,
    ObjectState = 0x52,
    ShowObject = 0x53,
    ObjectStyle = 0x54,
    ColourPreset = 0x55,
    Command56 = 0x56,
    BeginBlock = 0x57,
    Command60 = 0x60,
    Command61 = 0x61,
    Command70 = 0x70,
    // The register instructions add the register number, 0..31, to their opcode: the long form
    // (and a pair of nibbles), the short form, and the wide form.
    Register = 0x80,
    RegisterShort = 0xA0,
    RegisterWide = 0xC0,
    // Ends a list of points.
    EndList = 0xFF,
};
