#pragma once
// Numbers in texts and the user-interface texts of the loaded language.

#include <QString>
#include <cstdint>

QString IntToString(int32_t n);
// Decimal: leading white space, an optional sign, digits up to the first other character; no
// digits gives 0; values beyond 32 bits give the nearest limit.
int32_t StringToInt(const QString& text);
// The same in base 16, with an optional "0x" or "0X" prefix.
int32_t HexStringToInt(const QString& text);
// The decimal text of value with that many digits after the point: "0." and leading zeros below
// 1, "-" for negatives (2.25 with 2 decimals gives "2.25", 0.5 gives "0.50").
QString FormatFixedPoint(double value, int decimals);

// The loaded language's text of an id, or "<id>" when it has none.
QString GetText(int id);
bool IsTextMissing(int id);

// True when c occurs in the language's vowel list (text 410), or in "aeiouAEIOU" without one.
bool IsVowel(QChar c);
