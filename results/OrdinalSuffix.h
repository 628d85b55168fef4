#pragma once
// Places in a ranking as they are written: the class statistics rank pupils with it and the rank
// games name their places with it.

#include <QString>

// The texts that end a place's number, by its kind: first (1, 21, 101 ...), second, third, and
// every other place (11..13 among them).
inline constexpr int kTextOrdinalOther = 1954;
inline constexpr int kTextOrdinalFirst = 1955;
inline constexpr int kTextOrdinalSecond = 1956;
inline constexpr int kTextOrdinalThird = 1957;

// What follows the number n to write it as a place, in the loaded language: in English 1 "st",
// 11..13 "th", 112 "nd"; in German "." for every place. Without the language's text, the English
// suffix.
QString GetOrdinalSuffix(int n);
