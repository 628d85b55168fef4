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
// Number texts shown in tables, exports and on handsets. They never depend on the process locale:
// the point is always ".", whatever language the user runs.
//
// A response time as minutes, two-digit seconds and tenths: 65432 ms gives "1:05.4".
QString FormatMinutesSecondsTenths(uint32_t ms);
// A response time as whole seconds (not reduced to minutes) and tenths: 65432 ms gives "65.4".
QString FormatSecondsTenths(uint32_t ms);
// The value rounded to that many decimals, halves away from zero, always with a point: "0." and
// leading zeros below 1, "-" for negatives (0.5 with 2 decimals gives "0.50", 12 with 0 "12.",
// 1/8 with 2 "0.13"). Not-a-number and the infinities give "nan", "inf" and "-inf".
QString FormatFixedPoint(double value, int decimals);
// The value with up to 10 significant digits, an exponent form for very large or small values,
// and no trailing point (10.0 gives "10", 0.1 gives "0.1", 1e15 gives "1e+15").
QString FormatDoubleCompact(double value);

// The loaded language's text of an id, or "<id>" when it has none.
QString GetText(int id);
bool IsTextMissing(int id);

// True when c occurs in the language's vowel list (text 410), or in "aeiouAEIOU" without one.
bool IsVowel(QChar c);
