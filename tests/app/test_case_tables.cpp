// The program's case tables: simple one-for-one case mappings of U+0000..U+1FFF, nothing changed
// from U+2000 on.

#include "services/CaseTables.h"

#include <gtest/gtest.h>

TEST(CaseTables, MapsAndTestsEachCharacter) {
    const struct {
        char16_t c;
        char16_t upper; // ToUpperChar
        char16_t lower; // ToLowerChar
        bool isUpper;
        bool isLower;
    } cases[] = {
        {u'a', u'A', u'a', false, true},
        {u'A', u'A', u'a', true, false},
        {u'z', u'Z', u'z', false, true},
        {u'7', u'7', u'7', false, false},
        {u' ', u' ', u' ', false, false},
        {u'@', u'@', u'@', false, false},
        {0x00E9, 0x00C9, 0x00E9, false, true},  // e acute
        {0x00C9, 0x00C9, 0x00E9, true, false},  // E acute
        {0x00FF, 0x0178, 0x00FF, false, true},  // y diaeresis: its capital lies above U+0100
        {0x00DF, 0x00DF, 0x00DF, false, false}, // sharp s: "SS" is no simple mapping
        {0x1E9E, 0x1E9E, 0x00DF, true, false},  // capital sharp s
        {0x0130, 0x0130, 0x0069, true, false},  // I with dot above
        {0x0131, 0x0049, 0x0131, false, true},  // dotless i
        {0x023A, 0x023A, 0x2C65, true, false},  // its small form lies beyond the tables
        {0x2C65, 0x2C65, 0x2C65, false, false}, // beyond the tables: unchanged
        {0x01C5, 0x01C4, 0x01C6, true, true},   // title-case DZ caron has both forms
        {0x00B5, 0x039C, 0x00B5, false, true},  // micro sign
        {0x03A3, 0x03A3, 0x03C3, true, false},  // capital sigma
        {0x03C2, 0x03A3, 0x03C2, false, true},  // final sigma
        {0x0416, 0x0416, 0x0436, true, false},  // Cyrillic capital zhe
        {0x1F80, 0x1F88, 0x1F80, false, true},  // Greek alpha with psili and ypogegrammeni
        {0x1F8F, 0x1F8F, 0x1F87, true, false},  // its title-case form
        {0x1FA7, 0x1FAF, 0x1FA7, false, true},
        {0x1FB3, 0x1FBC, 0x1FB3, false, true},
        {0x1FF3, 0x1FFC, 0x1FF3, false, true},
        {0x0149, 0x0149, 0x0149, false, false}, // n with apostrophe: "'N" is no simple mapping
        {0x1FFF, 0x1FFF, 0x1FFF, false, false}, // last entry, no mapping
        {0x2160, 0x2160, 0x2160, false, false}, // Roman numeral one: beyond the tables
        {0xFF21, 0xFF21, 0xFF21, false, false}, // full-width A: beyond the tables
        {0xD800, 0xD800, 0xD800, false, false}, // a lone surrogate
    };
    for (const auto& c : cases) {
        const QChar ch(c.c);
        EXPECT_EQ(ToUpperChar(ch).unicode(), c.upper) << std::hex << int(c.c);
        EXPECT_EQ(ToLowerChar(ch).unicode(), c.lower) << std::hex << int(c.c);
        EXPECT_EQ(IsUpperChar(ch), c.isUpper) << std::hex << int(c.c);
        EXPECT_EQ(IsLowerChar(ch), c.isLower) << std::hex << int(c.c);
    }
}

// Upper and lower case go back and forth for the letters of the first Latin blocks.
TEST(CaseTables, LatinLettersRoundTrip) {
    for (char16_t c = 0; c < 0x0180; ++c) {
        const QChar ch(c);
        if (IsLowerChar(ch) && !IsUpperChar(ch) && c != 0x00B5 && c != 0x0131 && c != 0x017F) {
            EXPECT_EQ(ToLowerChar(ToUpperChar(ch)), ch) << std::hex << int(c);
            EXPECT_TRUE(IsUpperChar(ToUpperChar(ch))) << std::hex << int(c);
        }
    }
}
