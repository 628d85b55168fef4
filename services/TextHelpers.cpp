#include "services/TextHelpers.h"

#include "platform/framework/MessageBox.h"
#include "services/AppServices.h"
#include "services/Translation.h"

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

QString FormatFixedPoint(double value, int decimals) {
    return QString::number(value, 'f', decimals < 0 ? 0 : decimals);
}

QString GetText(int id) {
    if (const CAppServices* app = CAppServices::Instance())
        return app->GetTranslation().GetString(id);
    return CTranslation().GetString(id);
}

// Message boxes given a text id show the loaded language's text wherever these helpers are linked.
[[maybe_unused]] static const bool kMessageTextsInstalled = (SetMessageTextLookup(GetText), true);

bool IsTextMissing(int id) {
    if (const CAppServices* app = CAppServices::Instance())
        return app->GetTranslation().IsMissing(id);
    return true;
}

bool IsVowel(QChar c) {
    constexpr int kVowelListText = 410;
    const QString vowels =
        IsTextMissing(kVowelListText) ? QStringLiteral("aeiouAEIOU") : GetText(kVowelListText);
    return vowels.contains(c);
}
