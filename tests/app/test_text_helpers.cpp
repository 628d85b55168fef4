/*
 * Checks the free text helpers: the number conversions run on plain strings, while GetText,
 * IsTextMissing and IsVowel take no application argument and answer from the m_translation of the
 * CZephkoraApp alive in the test.
 */
#include "app/ZephkoraApp.h"
#include "services/TextHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

TEST(IntToString, DecimalWithoutGrouping) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-5), "-5");
    EXPECT_EQ(IntToString(1234567), "1234567");
    // The minimum has no positive counterpart in 32 bits, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(IntToString(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// Parsing stops at the first unusable character: "0x10" ends at the x and gives 0, and the blank
// in "- 5" leaves the sign without digits.
TEST(StringToInt, FollowsTheCLibraryAndClampsTo32Bits) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {" 7", 7},
        {"\t\n-42x", -42},
        {"+8", 8},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", 0},
        {"- 5", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

// "FFFFFFFF" is 4294967295, which must clamp to 2147483647 and not wrap to -1.
TEST(HexStringToInt, AcceptsThePrefixAndClamps) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"ff", 255},
        {"0xFF", 255},
        {"0XfF", 255},
        {"FFFFFFFF", 2147483647},
        {"7fffffff", 2147483647},
        {"-ff", -255},
        {"zz", 0},
        {"0x", 0},
        {"10g", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexStringToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(GetText, MissingIdShowsItsNumber) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.m_translation.Reset();
    app.m_translation.SetCode("eng");
    app.m_translation.SetText(5, "Five");
    EXPECT_EQ(GetText(5), "Five");
    EXPECT_EQ(GetText(6), "<6>");
    EXPECT_EQ(GetText(-1), "<-1>");
    EXPECT_TRUE(IsTextMissing(6));
    EXPECT_FALSE(IsTextMissing(5));
}

TEST(IsVowel, FollowsTheLanguageListOrTheBuiltInOne) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.m_translation.Reset();
    app.m_translation.SetCode("eng");
    EXPECT_TRUE(IsVowel('a'));
    EXPECT_TRUE(IsVowel('U'));
    EXPECT_FALSE(IsVowel('y'));

    // Text 410 replaces the built-in vowels instead of adding to them, so the lower-case a
    // accepted above is refused below.
    app.m_translation.SetText(410, "yäA");
    EXPECT_TRUE(IsVowel('y'));
    EXPECT_TRUE(IsVowel(QChar(0xE4)));
    EXPECT_FALSE(IsVowel('a')); // case-sensitive: only "A" is listed
}
