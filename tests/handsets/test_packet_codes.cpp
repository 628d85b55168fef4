// Every code of the receivers' protocols keeps the byte the receivers and handsets know it by, both
// when the program writes it and when it reads one back.

#include "handsets/FirstGenPacket.h"
#include "handsets/KV2InPacket.h"
#include "handsets/KV2OutPacket.h"
#include "handsets/TindrelPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// Each name with its byte: the byte written for the name, and the name read from the byte.
template <typename Code> void ExpectRoundTrip(const std::vector<std::pair<Code, uint8_t>>& table) {
    // The set starts empty on each call, so a byte may be used once per table but can recur in
    // another enum: 0xFF is both KV2InPacket::Debug and KV2Instruction::EndList.
    std::set<uint8_t> seen;
    // Only the listed rows are checked. An enumerator without a row goes untested and nothing
    // reports it, so a new code needs its own row here.
    for (const auto& [code, byte] : table) {
        // The cast keeps just the low eight bits. In an enum with a wider underlying type, a name
        // set to 0x114 would still pass here as 0x14; the check in the other direction catches it.
        EXPECT_EQ(static_cast<uint8_t>(code), byte);
        // The byte is streamed as an int because a uint8_t would print as a character; 0xE0 shows
        // as 224. The EXPECT macros let the loop go on after a failure, so one run reports all the
        // wrong rows.
        EXPECT_EQ(static_cast<Code>(byte), code) << int(byte);
        // insert() returns false in second when the byte is already in the set. C++ allows two
        // enumerators with the same value, so the compiler would not object to such a clash. A row
        // pasted in twice fails here too.
        EXPECT_TRUE(seen.insert(byte).second) << "two names for " << int(byte);
    }
}

TEST(PacketCodes, KV2InPacket) {
    // The enum has to be named, since the compiler cannot deduce Code from a nested braced list.
    ExpectRoundTrip<KV2InPacket>({
        {KV2InPacket::Empty, 0x00},
        {KV2InPacket::NoAction, 0x14},
        {KV2InPacket::ModeConfirm, 0xA0},
        {KV2InPacket::RegisterRequest, 0xE0},
        {KV2InPacket::RegisterConfirm, 0xE1},
        {KV2InPacket::Keys, 0xE2},
        {KV2InPacket::BroadcastResendRequest, 0xE3},
        {KV2InPacket::GlyphRequest, 0xE4},
        {KV2InPacket::Data, 0xE6},
        {KV2InPacket::Status, 0xE7},
        {KV2InPacket::SessionJoined, 0xE8},
        {KV2InPacket::SessionNumber, 0xE9},
        {KV2InPacket::ReceiverVersion, 0xEB},
        {KV2InPacket::BulkConfirm, 0xED},
        {KV2InPacket::Channel, 0xEE},
        {KV2InPacket::DataRepeat, 0xF0},
        {KV2InPacket::JoinDebug, 0xF2},
        {KV2InPacket::Debug, 0xFF},
    });
}

// These values are in decimal: 17 is 0x11, the number KV2Instruction::FillRect has in its own
// table.
TEST(PacketCodes, KV2DataKind) {
    ExpectRoundTrip<KV2DataKind>({
        {KV2DataKind::Selection, 2},
        {KV2DataKind::FirstTextPart, 17},
    });
}

// The values run from 0 to 12 without a gap. If the enum leaves its numbers to counting, a status
// inserted before RadioNoise would push that one from 6 to 7, and it and every later row would
// fail.
TEST(PacketCodes, KV2Status) {
    ExpectRoundTrip<KV2Status>({
        {KV2Status::Ok, 0},
        {KV2Status::UnknownCommand, 1},
        {KV2Status::InvalidParameter, 2},
        {KV2Status::MissingPackage, 3},
        {KV2Status::OutOfHandles, 4},
        {KV2Status::SkippedInstruction, 5},
        {KV2Status::RadioNoise, 6},
        {KV2Status::ChannelClash, 7},
        {KV2Status::BufferOverrun, 8},
        {KV2Status::RetryLimitReached, 9},
        {KV2Status::NearLimit, 10},
        {KV2Status::AllClear, 11},
        {KV2Status::JoinRepeated, 12},
    });
}

// 0xC4 and 0xC7 have no row, so the values cannot be had by counting up from ChipFrame.
TEST(PacketCodes, KV2OutPacket) {
    ExpectRoundTrip<KV2OutPacket>({
        {KV2OutPacket::ChipFrame, 0xC0},
        {KV2OutPacket::AssignId, 0xC1},
        {KV2OutPacket::BroadcastPacket, 0xC2},
        {KV2OutPacket::Glyph, 0xC3},
        {KV2OutPacket::NewSession, 0xC5},
        {KV2OutPacket::ReceiverName, 0xC6},
        {KV2OutPacket::ControlC8, 0xC8},
        {KV2OutPacket::ResendRate, 0xC9},
        {KV2OutPacket::ChannelRequest, 0xCA},
    });
}

// The rows ascend from left to right, then down. A name with a number in it carries its byte in
// hex: Command41 is 0x41, which is 65, so name and value have to change together.
TEST(PacketCodes, KV2Instruction) {
    ExpectRoundTrip<KV2Instruction>({
        {KV2Instruction::ClearScreen, 0x01},   {KV2Instruction::BeginObject, 0x02},
        {KV2Instruction::SelectObject, 0x03},  {KV2Instruction::ObjectParam, 0x04},
        {KV2Instruction::OptionBits, 0x05},    {KV2Instruction::ObjectValue, 0x08},
        {KV2Instruction::Command09, 0x09},     {KV2Instruction::SignalOn, 0x0A},
        {KV2Instruction::Command0B, 0x0B},     {KV2Instruction::Command0C, 0x0C},
        {KV2Instruction::ShowScreen, 0x0D},    {KV2Instruction::SetMode, 0x0E},
        {KV2Instruction::SignalOff, 0x0F},     {KV2Instruction::Text, 0x10},
        {KV2Instruction::FillRect, 0x11},      {KV2Instruction::Bitmap, 0x12},
        {KV2Instruction::Command13, 0x13},     {KV2Instruction::Palette, 0x15},
        {KV2Instruction::Frame, 0x17},         {KV2Instruction::Command18, 0x18},
        {KV2Instruction::Viewport, 0x19},      {KV2Instruction::Gauge, 0x1A},
        {KV2Instruction::SetColour, 0x1B},     {KV2Instruction::Control, 0x1C},
        {KV2Instruction::PlaceObject, 0x1E},   {KV2Instruction::Command1F, 0x1F},
        {KV2Instruction::Command20, 0x20},     {KV2Instruction::Command21, 0x21},
        {KV2Instruction::SetColours, 0x22},    {KV2Instruction::ItemColours, 0x23},
        {KV2Instruction::SetTimer, 0x24},      {KV2Instruction::Command27, 0x27},
        {KV2Instruction::ObjectText, 0x30},    {KV2Instruction::SelectAlt, 0x31},
        {KV2Instruction::Command32, 0x32},     {KV2Instruction::Command34, 0x34},
        {KV2Instruction::Command35, 0x35},     {KV2Instruction::HandsetLimit, 0x36},
        {KV2Instruction::Command37, 0x37},     {KV2Instruction::Command41, 0x41},
        {KV2Instruction::Command42, 0x42},     {KV2Instruction::Command46, 0x46},
        {KV2Instruction::FieldText, 0x50},     {KV2Instruction::MoveObject, 0x51},
        {KV2Instruction::ObjectState, 0x52},   {KV2Instruction::ShowObject, 0x53},
        {KV2Instruction::ObjectStyle, 0x54},   {KV2Instruction::ColourPreset, 0x55},
        {KV2Instruction::Command56, 0x56},     {KV2Instruction::BeginBlock, 0x57},
        {KV2Instruction::Command60, 0x60},     {KV2Instruction::Command61, 0x61},
        {KV2Instruction::Command70, 0x70},     {KV2Instruction::Register, 0x80},
        {KV2Instruction::RegisterShort, 0xA0}, {KV2Instruction::RegisterWide, 0xC0},
        {KV2Instruction::EndList, 0xFF},
    });
}

// HandsetAddress and Channel are also names in FirstGenMessage, with other bytes. No fixed offset
// links the two enums: HandsetAddress goes from 0x22 to 0x62, Channel from 0x28 to 0x6F.
TEST(PacketCodes, FirstGenCommand) {
    ExpectRoundTrip<FirstGenCommand>({
        {FirstGenCommand::BlankScreen, 0x20},
        {FirstGenCommand::Screen, 0x21},
        {FirstGenCommand::HandsetAddress, 0x22},
        {FirstGenCommand::Switch, 0x23},
        {FirstGenCommand::Clear, 0x25},
        {FirstGenCommand::ChannelSearch, 0x27},
        {FirstGenCommand::Channel, 0x28},
        {FirstGenCommand::VersionRequest, 0x29},
        {FirstGenCommand::ReceiverName, 0x2A},
        {FirstGenCommand::HandsetConfig, 0x2C},
        {FirstGenCommand::Timings, 0x2D},
        {FirstGenCommand::HandsetMode, 0x2F},
        {FirstGenCommand::GroupScreen, 0x31},
        {FirstGenCommand::StartAnimation, 0x32},
        {FirstGenCommand::MultiReceiver, 0x33},
        {FirstGenCommand::DisconnectLimit, 0x38},
    });
}

// There are three values, so a bool cannot stand in for this enum: a test for nonzero would treat
// Activate and SearchChannel alike.
TEST(PacketCodes, FirstGenSwitch) {
    ExpectRoundTrip<FirstGenSwitch>({
        {FirstGenSwitch::Off, 0},
        {FirstGenSwitch::Activate, 1},
        {FirstGenSwitch::SearchChannel, 2},
    });
}

// These bytes lie between 0x61 and 0x6F, clear of the FirstGenCommand rows, which end at 0x38.
TEST(PacketCodes, FirstGenMessage) {
    ExpectRoundTrip<FirstGenMessage>({
        {FirstGenMessage::KeyPress, 0x61},
        {FirstGenMessage::HandsetAddress, 0x62},
        {FirstGenMessage::Version, 0x64},
        {FirstGenMessage::Interference, 0x67},
        {FirstGenMessage::ScreenAcks, 0x6A},
        {FirstGenMessage::Channel, 0x6F},
    });
}

// 0xC0 is also KV2OutPacket::ChipFrame and KV2Instruction::RegisterWide, so a byte has a meaning
// only once its protocol is known.
TEST(PacketCodes, TindrelCommand) {
    ExpectRoundTrip<TindrelCommand>({
        {TindrelCommand::ChallengeRequest, 0xB0},
        {TindrelCommand::ChallengeAnswer, 0xB2},
        {TindrelCommand::UnlockQuery, 0xC0},
        {TindrelCommand::RadioChannel, 0xD0},
    });
}

} // namespace
