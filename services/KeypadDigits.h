#pragma once
// The program's character-to-key table: the digit key of a handset's keypad each character sits
// on. Pupils find their names by these keys, the predictive-text dictionary keys its words by them
// and the games compare answers typed on handsets with them.

#include <QChar>
#include <QString>

// The keypad digit ('0'..'9') of a character, '.' for a character with no key (control
// characters, punctuation, and every code of 11000 and above).
QChar KeypadDigitOf(QChar c);
// The key sequence of a text: one KeypadDigitOf per character.
QString WordToKeypadDigits(const QString& text);
