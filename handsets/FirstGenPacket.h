#pragma once
// The bytes of the first-generation receivers' protocol. Both directions travel in frames: Start,
// the count of the bytes between it and End, a command or message type, its bytes, End. The
// values are the receivers' own.

#include <cstdint>

namespace FirstGenFrame {
// The bytes that open and close every frame, in both directions.
inline constexpr uint8_t Start = 0x7E;
inline constexpr uint8_t End = 0xCE;
// Written alone, outside any frame, when nothing else went out for a while: keeps the serial link
// alive.
inline constexpr uint8_t KeepAlive = 0x00;
} // namespace FirstGenFrame

// What the program tells the receivers: the byte that follows the length in a frame, or the
// command byte of an output report.
enum class FirstGenCommand : uint8_t {
    // Blanks one handset's screen: the handset.
    BlankScreen = 0x20,
    // Shows a screen on one handset: the handset, the screen bytes.
    Screen = 0x21,
    // Admits the handset with this radio address: three address bytes.
    HandsetAddress = 0x22,
    // Switches the receivers off or on: a SwitchMode and a time-out (0 for none).
    Switch = 0x23,
    // Sent after the switch-off when the receivers are cleared.
    Clear = 0x25,
    // One receiver searches a free channel on its own, among several ports.
    ChannelSearch = 0x27,
    // The radio channel to use.
    Channel = 0x28,
    // Asks the receiver for its firmware version.
    VersionRequest = 0x29,
    // The receiver's name and its two display texts, each ended by 0.
    ReceiverName = 0x2A,
    // The handsets' configuration: one option byte.
    HandsetConfig = 0x2C,
    // The receiver's timings: three values.
    Timings = 0x2D,
    // The handset mode switch of the sign-in and joypad screens: one byte.
    HandsetMode = 0x2F,
    // Shows a screen on a group of handsets, stored as one frame of an animation: the group, the
    // screen bytes.
    GroupScreen = 0x31,
    // Starts the animation of the group screens: the number of frames and two timing bytes.
    StartAnimation = 0x32,
    // Every port's channel, sent to each port with that port's index.
    MultiReceiver = 0x33,
    // How many missed contacts disconnect a handset: one byte.
    DisconnectLimit = 0x38,
};

// The first parameter of Switch.
enum class FirstGenSwitch : uint8_t {
    Off = 0,
    Activate = 1,
    // The receivers start their own search for a free channel.
    SearchChannel = 2,
};

// What the receivers report: the type byte after the length of a frame, or of a sub-message in an
// input report.
enum class FirstGenMessage : uint8_t {
    // A key press: handset id, key code.
    KeyPress = 0x61,
    // A handset announces its address (three bytes), or registered under an id (id and address).
    HandsetAddress = 0x62,
    // The answer to the version request: the version byte.
    Version = 0x64,
    // The radio was disturbed.
    Interference = 0x67,
    // Handsets that acknowledged their screens, by number.
    ScreenAcks = 0x6A,
    // The receiver's radio channel.
    Channel = 0x6F,
};
