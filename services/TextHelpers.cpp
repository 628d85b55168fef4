#include "services/TextHelpers.h"

#include "platform/framework/MessageBox.h"
#include "services/AppServices.h"
#include "services/Translation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsCSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || (u >= 0x09 && u <= 0x0D);
}

int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return 99;
}

// The C library's strtol on 32 bits, saturating at the limits.
int32_t ParseSigned(const QString& text, int base) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool hexPrefix = base == 16 && i + 2 < n && text[i] == '0' &&
                           (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16;
    if (hexPrefix)
        i += 2;
    int64_t value = 0;
    bool overflow = false;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i]);
        if (d >= base)
            break;
        if (!overflow) {
            value = value * base + d;
            if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                overflow = true;
        }
    }
    if (negative) {
        if (overflow || -value < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return int32_t(-value);
    }
    if (overflow || value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

} // namespace

QString IntToString(int32_t n) {
    return QString::number(n);
}

int32_t StringToInt(const QString& text) {
    return ParseSigned(text, 10);
}

int32_t HexStringToInt(const QString& text) {
    return ParseSigned(text, 16);
}

QString FormatMinutesSecondsTenths(uint32_t ms) {
    const uint32_t minutes = ms / 60000;
    const uint32_t seconds = (ms / 1000) % 60;
    const uint32_t tenths = (ms / 100) % 10;
    return QString::number(minutes) + (seconds >= 10 ? QStringLiteral(":") : QStringLiteral(":0")) +
           QString::number(seconds) + QLatin1Char('.') + QString::number(tenths);
}

QString FormatSecondsTenths(uint32_t ms) {
    return QString::number(ms / 1000) + QLatin1Char('.') + QString::number((ms / 100) % 10);
}

namespace {

QString NonFiniteText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// The fixed form "I.F" of a non-negative finite value with n decimals. A double holds 15
// significant decimal digits for sure; the digits beyond them are the noise of the arithmetic
// that made the value. Rounding the 15-digit form, halves away from zero, gives one answer for
// one figure: 1/8 shows as 0.13 whether it came out exactly or a hair below.
QString FixedDigits(double value, int n) {
    constexpr int kSureDigits = 15;
    if (value == 0)
        return QString::number(0.0, 'f', n);
    // "d.dddddddddddddde+XX": the value is 0.ddd... x 10^point.
    const QString scientific = QString::number(value, 'e', kSureDigits - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString significant = scientific.left(e);
    significant.remove(QLatin1Char('.'));
    const int point = scientific.mid(e + 1).toInt() + 1;
    const int keep = point + n;
    // More digits asked for than the double holds for sure: its exact expansion is the answer.
    if (keep > kSureDigits)
        return QString::number(value, 'f', n);
    // The kept digits as a whole number of units of the last decimal, rounded half up.
    QString units = keep > 0 ? significant.left(keep) : QString();
    if (keep >= 0 && keep < kSureDigits && significant[keep] >= QLatin1Char('5')) {
        qsizetype i = units.size() - 1;
        while (i >= 0 && units[i] == QLatin1Char('9'))
            units[i--] = QLatin1Char('0');
        if (i >= 0)
            units[i] = QChar(units[i].unicode() + 1);
        else
            units.prepend(QLatin1Char('1'));
    }
    if (units.size() < n + 1)
        units.prepend(QString(n + 1 - units.size(), QLatin1Char('0')));
    if (n == 0)
        return units;
    return units.left(units.size() - n) + QLatin1Char('.') + units.right(n);
}

} // namespace

QString FormatFixedPoint(double value, int decimals) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // More decimals than a double holds add only zeros; the bound keeps the text finite.
    const int n = std::clamp(decimals, 0, 340);
    const bool negative = std::signbit(value);
    // QString::number always writes "." and plain digits, never the process locale's separators.
    QString digits = FixedDigits(std::fabs(value), n);
    // The fixed form "I.F" becomes the digit string without point and the position of the point.
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    if (whole == QLatin1String("0"))
        whole.clear();
    QString all = whole + fraction;
    int point = int(whole.size());
    // Leading zeros of a value below 1 move the point left, as the C library's digit string does.
    if (whole.isEmpty()) {
        qsizetype lead = 0;
        while (lead < all.size() && all[lead] == QLatin1Char('0'))
            ++lead;
        if (lead == all.size()) {
            // Zero (or a value that rounds to it): "0." and n zeros.
            return (negative && value != 0 ? QStringLiteral("-0.") : QStringLiteral("0.")) +
                   QString(n, QLatin1Char('0'));
        }
        all = all.mid(lead);
        point = -int(lead);
    }
    if (point <= 0) {
        const int zeros = std::min(n, -point);
        return (negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + QString(zeros, QLatin1Char('0')) +
               all;
    }
    return (negative ? QStringLiteral("-") : QString()) + all.left(all.size() - n) + QLatin1Char('.') +
           all.right(n);
}

QString FormatDoubleCompact(double value) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // "%.10g" in the C locale: QString::asprintf formats numbers without the process locale.
    QString text = QString::asprintf("%.10g", value);
    if (text.size() > 1 && text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString GetText(int id) {
    return CAppServices::Instance().GetTranslation().GetString(id);
}

// Message boxes given a text id show the loaded language's text wherever these helpers are linked.
[[maybe_unused]] static const bool kMessageTextsInstalled = (SetMessageTextLookup(GetText), true);

bool IsTextMissing(int id) {
    return CAppServices::Instance().GetTranslation().IsMissing(id);
}

bool IsVowel(QChar c) {
    constexpr int kVowelListText = 410;
    const QString vowels =
        IsTextMissing(kVowelListText) ? QStringLiteral("aeiouAEIOU") : GetText(kVowelListText);
    return vowels.contains(c);
}
