#pragma once
// What the program tells the keypad-only serial receiver: the first payload byte of a command
// frame. The values are the receiver's own.

#include <cstdint>

enum class TindrelCommand : uint8_t {
    // Asks for a challenge to unlock the receiver.
    ChallengeRequest = 0xB0,
    // The challenge answer: ten response bytes.
    ChallengeAnswer = 0xB2,
    // Asks whether the receiver is unlocked.
    UnlockQuery = 0xC0,
    // The radio channel to use: 0..63.
    RadioChannel = 0xD0,
};
