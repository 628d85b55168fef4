// The two tables are made once, on first use, from Qt's case mappings of single characters; an
// entry 0 means that the character has no mapping.

#include "services/CaseTables.h"

#include <array>

namespace {

constexpr int kTableSize = 8192;

struct CaseTables {
    std::array<char16_t, kTableSize> upper{};
    std::array<char16_t, kTableSize> lower{};

    CaseTables() {
        for (char32_t c = 0; c < char32_t(kTableSize); ++c) {
            const char32_t u = QChar::toUpper(c);
            const char32_t l = QChar::toLower(c);
            // Every simple mapping of these characters stays in the basic plane.
            if (u != c && u <= 0xFFFF)
                upper[c] = char16_t(u);
            if (l != c && l <= 0xFFFF)
                lower[c] = char16_t(l);
        }
        // Where the full mapping has more than one character, Qt answers the character itself;
        // the simple mappings of those characters are these.
        lower[0x0130] = 0x0069;
        for (const char16_t base : {0x1F80, 0x1F90, 0x1FA0})
            for (char16_t k = 0; k < 8; ++k)
                upper[base + k] = char16_t(base + 8 + k);
        upper[0x1FB3] = 0x1FBC;
        upper[0x1FC3] = 0x1FCC;
        upper[0x1FF3] = 0x1FFC;
    }
};

const CaseTables& Tables() {
    static const CaseTables tables;
    return tables;
}

char16_t Lookup(const std::array<char16_t, kTableSize>& table, QChar c) {
    return c.unicode() < kTableSize ? table[c.unicode()] : 0;
}

} // namespace

QChar ToUpperChar(QChar c) {
    const char16_t mapped = Lookup(Tables().upper, c);
    return mapped ? QChar(mapped) : c;
}

QChar ToLowerChar(QChar c) {
    const char16_t mapped = Lookup(Tables().lower, c);
    return mapped ? QChar(mapped) : c;
}

bool IsUpperChar(QChar c) {
    return Lookup(Tables().lower, c) != 0;
}

bool IsLowerChar(QChar c) {
    return Lookup(Tables().upper, c) != 0;
}
