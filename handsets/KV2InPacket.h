#pragma once
// What the colour receiver reports to the program: the type byte, which follows the length byte
// of every packet the reader thread queues. The values are the receiver's own.

#include <cstdint>

enum class KV2InPacket : uint8_t {
    // No type: the packet is ignored.
    Empty = 0x00,
    // Accepted, with nothing for the program to do.
    NoAction = 0x14,
    // The answer to the mode request: the mode the receiver runs in.
    ModeConfirm = 0xA0,
    // A handset asks to register: its firmware version, radio address and battery.
    RegisterRequest = 0xE0,
    // A handset confirms the id the program gave it.
    RegisterConfirm = 0xE1,
    // Key presses: pairs of handset id and key code.
    Keys = 0xE2,
    // Handsets ask for broadcast packets again, by number.
    BroadcastResendRequest = 0xE3,
    // Handsets ask for glyphs of a font, by number.
    GlyphRequest = 0xE4,
    // A handset's answer: a value, a selection or a part of a typed text.
    Data = 0xE6,
    // A status code of the receiver, such as radio noise or a channel clash.
    Status = 0xE7,
    // Handsets that joined the current session.
    SessionJoined = 0xE8,
    // The number of the session the receiver runs.
    SessionNumber = 0xE9,
    // The receiver's firmware version.
    ReceiverVersion = 0xEB,
    // The receiver confirms its bulk sending: the count of broadcasts, the fonts and the rate, for
    // the log.
    BulkConfirm = 0xED,
    // The radio channel the receiver uses.
    Channel = 0xEE,
    // A data packet once more: dropped when it repeats the last one.
    DataRepeat = 0xF0,
    // Handset ids the receiver reports about joining, for the log.
    JoinDebug = 0xF2,
    // Bytes the receiver reports for the log.
    Debug = 0xFF,
};

// The kind byte of a data packet, after its handset id and context byte: below FirstTextPart a
// value answer (Selection carries an item mask besides), from FirstTextPart on one part of a typed
// text, its part number in the low four bits and the count of parts in the high four.
enum class KV2DataKind : uint8_t {
    Selection = 2,
    FirstTextPart = 17,
};

// The code of a Status packet, after its handset id; a data byte follows.
enum class KV2Status : uint8_t {
    Ok = 0,
    UnknownCommand = 1,
    InvalidParameter = 2,
    MissingPackage = 3,
    OutOfHandles = 4,
    SkippedInstruction = 5,
    // Radio noise on the channel, its level in the data byte.
    RadioNoise = 6,
    // Another receiver uses the channel.
    ChannelClash = 7,
    BufferOverrun = 8,
    RetryLimitReached = 9,
    // The receiver's buffer is nearly full: the program holds back broadcasts until the all-clear.
    NearLimit = 10,
    AllClear = 11,
    JoinRepeated = 12,
};
