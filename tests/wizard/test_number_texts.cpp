// The number texts of tables, exports and handset screens: exact digits, and the point kept
// whatever locale the process runs in.

#include "services/TextHelpers.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Run once under each locale. The texts are compared exactly, so a decimal comma or a grouping
// mark would fail.
void ExpectAllTexts() {
    struct TimeCase {
        uint32_t ms;
        const char* minutes;
        const char* seconds;
    };
    // Tenths are cut off, not rounded: 59999 ms gives 59.9, not 60.0. The largest 32-bit time is
    // 71582 whole minutes and 47.295 seconds, shown as 71582:47.2.
    for (const TimeCase& c :
         {TimeCase{65432, "1:05.4", "65.4"}, TimeCase{600000, "10:00.0", "600.0"},
          TimeCase{999, "0:00.9", "0.9"}, TimeCase{0, "0:00.0", "0.0"}, TimeCase{59999, "0:59.9", "59.9"},
          TimeCase{60000, "1:00.0", "60.0"}, TimeCase{100, "0:00.1", "0.1"},
          TimeCase{4294967295u, "71582:47.2", "4294967.2"}}) {
        EXPECT_EQ(FormatMinutesSecondsTenths(c.ms), QString::fromLatin1(c.minutes)) << c.ms;
        EXPECT_EQ(FormatSecondsTenths(c.ms), QString::fromLatin1(c.seconds)) << c.ms;
    }

    struct FixedCase {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding may carry into the whole part, as 99.95 gives 100.0. A value 6e-17 below 0.125
    // still counts as a half, while one 1e-10 below it does not.
    for (const FixedCase& c :
         {FixedCase{0.05, 2, "0.05"}, FixedCase{0.5, 2, "0.50"}, FixedCase{-0.25, 2, "-0.25"},
          FixedCase{3.14159, 2, "3.14"}, FixedCase{12, 0, "12."}, FixedCase{0, 3, "0.000"},
          FixedCase{0, 0, "0."}, FixedCase{2.25, 2, "2.25"}, FixedCase{1234.5678, 3, "1234.568"},
          FixedCase{-7, 1, "-7.0"}, FixedCase{0.001, 4, "0.0010"}, FixedCase{0.999, 2, "1.00"},
          FixedCase{1e6, 2, "1000000.00"}, FixedCase{0.4, 0, "0."},
          // Halves round away from zero, also where the arithmetic left the value a hair off.
          FixedCase{0.125, 2, "0.13"}, FixedCase{0.12499999999999994, 2, "0.13"},
          FixedCase{-0.125, 2, "-0.13"}, FixedCase{0.145, 2, "0.15"}, FixedCase{2.5, 0, "3."},
          FixedCase{99.95, 1, "100.0"}, FixedCase{0.1249999999, 2, "0.12"}}) {
        EXPECT_EQ(FormatFixedPoint(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value << " with " << c.decimals;
    }

    struct CompactCase {
        double value;
        const char* text;
    };
    // Ten significant digits at most, with closing zeros dropped: 1234567890 stays plain, while
    // 1e15 needs an exponent.
    for (const CompactCase& c : {CompactCase{10.0, "10"}, CompactCase{0.5, "0.5"}, CompactCase{2.25, "2.25"},
                                 CompactCase{0.1, "0.1"}, CompactCase{0, "0"}, CompactCase{-3.5, "-3.5"},
                                 CompactCase{1234567890, "1234567890"}, CompactCase{1e15, "1e+15"},
                                 CompactCase{1.0 / 3, "0.3333333333"}, CompactCase{1e-5, "1e-05"}}) {
        EXPECT_EQ(FormatDoubleCompact(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

// Switches the C library and Qt to a locale for the lifetime of the object.
class ProcessLocale {
public:
    // A null name only asks for the current locale. The answer is copied, because a later
    // setlocale call may overwrite the returned string.
    explicit ProcessLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr)) {
        // A null result means that the C library does not have the locale and has kept the old
        // one.
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    // Runs on an early return from an ASSERT too. The C library gets its saved locale back, while
    // Qt is set to the C locale, whatever it had before.
    ~ProcessLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
        QLocale::setDefault(QLocale::c());
    }
    bool ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok = false;
};

} // namespace

TEST(NumberTexts, CLocale) {
    ProcessLocale locale("C");
    ExpectAllTexts();
}

TEST(NumberTexts, GermanLocaleKeepsThePoint) {
    ProcessLocale locale("de_DE.UTF-8");
    // Without this stop, a missing locale would let the C library's part pass under the old one
    // and prove nothing.
    ASSERT_TRUE(locale.ok()) << "de_DE.UTF-8 is missing: run setup.sh";
    ExpectAllTexts();
}

TEST(NumberTexts, NotANumberAndInfinitiesGiveAText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatFixedPoint(nan, 2), QStringLiteral("nan"));
    EXPECT_EQ(FormatFixedPoint(inf, 2), QStringLiteral("inf"));
    EXPECT_EQ(FormatFixedPoint(-inf, 0), QStringLiteral("-inf"));
    EXPECT_EQ(FormatDoubleCompact(nan), QStringLiteral("nan"));
    EXPECT_EQ(FormatDoubleCompact(-inf), QStringLiteral("-inf"));
    // Negative decimals count as none; a huge count stays a finite text.
    EXPECT_EQ(FormatFixedPoint(2.6, -3), QStringLiteral("3."));
    // The 1 and the point make 2 characters, and the decimals stop at 340.
    EXPECT_EQ(FormatFixedPoint(1, 100000).size(), 2 + 340);
}
