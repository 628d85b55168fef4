#pragma once
// How a keypad handset types: letters by multi-tap in three letter cases, digits, or letters by
// the dictionary in three letter cases. A chip holds its pupil's mode; the mode key steps it.

#include <cstdint>

enum class TextEntryMode : int32_t {
    // Only as the text editor's argument: the chip's own mode, which the mode key then changes.
    ChipsOwn = -1,
    // Multi-tap; a text's first letter and the first after a sentence's end upper case.
    SentenceCase = 0,
    LowerCase = 1,
    UpperCase = 2,
    Numeric = 3,
    // The dictionary turns the key sequence into a word; a sentence's first word capitalised.
    PredictiveSentence = 4,
    PredictiveLower = 5,
    PredictiveUpper = 6,
};

constexpr bool IsPredictiveMode(TextEntryMode mode) {
    return mode >= TextEntryMode::PredictiveSentence && mode <= TextEntryMode::PredictiveUpper;
}

// The multi-tap modes, whose pending letter a pause accepts.
constexpr bool IsMultiTapMode(TextEntryMode mode) {
    return mode >= TextEntryMode::SentenceCase && mode <= TextEntryMode::UpperCase;
}
