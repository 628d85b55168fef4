#include "services/KeypadDigits.h"

#include "services/CaseTables.h"

#include <array>

namespace {

// Codes below this have an entry in the character-to-key table; every other code has no key.
constexpr int kKeyTableSize = 11000;

// Which keypad key each lower-case character sits on, key by key; the first range that holds a
// character wins. Upper-case letters reach their range through the lower-case table.
struct KeypadKeyRange {
    char16_t key;
    char16_t first;
    char16_t last;
};

constexpr KeypadKeyRange kKeyRanges[] = {
    {u'1', u'1', u'1'},     {u'1', 0x00B9, 0x00B9}, {u'1', 0x2071, 0x2071},

    {u'2', u'a', u'c'},     {u'2', u'2', u'2'},     {u'2', 0x00AA, 0x00AA}, {u'2', 0x00B2, 0x00B2},
    {u'2', 0x00DF, 0x00E7}, {u'2', 0x0100, 0x010D}, {u'2', 0x01FA, 0x01FD}, {u'2', 0x0200, 0x0203},
    {u'2', 0x0226, 0x0227}, {u'2', 0x1E02, 0x1E03}, {u'2', 0x2072, 0x2072},

    {u'3', u'd', u'f'},     {u'3', u'3', u'3'},     {u'3', 0x00B3, 0x00B3}, {u'3', 0x00E8, 0x00EB},
    {u'3', 0x010E, 0x011B}, {u'3', 0x0191, 0x0192}, {u'3', 0x1E0A, 0x1E0B}, {u'3', 0x1E1E, 0x1E1F},
    {u'3', 0x2073, 0x2073},

    {u'4', u'g', u'i'},     {u'4', u'4', u'4'},     {u'4', 0x00EC, 0x00EF}, {u'4', 0x011C, 0x0131},
    {u'4', 0x2074, 0x2074},

    {u'5', u'j', u'l'},     {u'5', u'5', u'5'},     {u'5', 0x0134, 0x0142}, {u'5', 0x2075, 0x2075},

    {u'6', u'm', u'o'},     {u'6', u'6', u'6'},     {u'6', 0x00F1, 0x00F6}, {u'6', 0x00F8, 0x00F8},
    {u'6', 0x0143, 0x0153}, {u'6', 0x1E40, 0x1E41}, {u'6', 0x2076, 0x2076},

    {u'7', u'p', u's'},     {u'7', u'7', u'7'},     {u'7', 0x0154, 0x0161}, {u'7', 0x1E56, 0x1E57},
    {u'7', 0x1E60, 0x1E61}, {u'7', 0x2077, 0x2077},

    {u'8', u't', u'v'},     {u'8', u'8', u'8'},     {u'8', 0x00F9, 0x00F9}, {u'8', 0x00FC, 0x00FC},
    {u'8', 0x0162, 0x0173}, {u'8', 0x1E6A, 0x1E6B}, {u'8', 0x2078, 0x2078},

    {u'9', u'w', u'z'},     {u'9', u'9', u'9'},     {u'9', 0x00FD, 0x00FD}, {u'9', 0x00FF, 0x00FF},
    {u'9', 0x0174, 0x017E}, {u'9', 0x1E80, 0x1E85}, {u'9', 0x1EF2, 0x1EF3}, {u'9', 0x2079, 0x2079},

    {u'0', u' ', u' '},     {u'0', u'0', u'0'},     {u'0', 0x2070, 0x2070},
};

using KeyTable = std::array<char16_t, kKeyTableSize>;

KeyTable BuildKeyTable() {
    KeyTable table{};
    for (int c = 0; c < kKeyTableSize; ++c) {
        char16_t key = u'.';
        if (c >= 32) {
            const char16_t lower = ToLowerChar(QChar(char16_t(c))).unicode();
            for (const KeypadKeyRange& range : kKeyRanges) {
                if (lower >= range.first && lower <= range.last) {
                    key = range.key;
                    break;
                }
            }
        }
        table[size_t(c)] = key;
    }
    return table;
}

// The table is the same for every dictionary and every run, so it is made once, on first use.
const KeyTable& Keys() {
    static const KeyTable table = BuildKeyTable();
    return table;
}

} // namespace

QChar KeypadDigitOf(QChar c) {
    const int code = c.unicode();
    return QChar(code < kKeyTableSize ? Keys()[size_t(code)] : u'.');
}

QString WordToKeypadDigits(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text)
        digits += KeypadDigitOf(c);
    return digits;
}
