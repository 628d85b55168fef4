#pragma once
// The program's case tables: for the characters U+0000..U+1FFF, the simple upper-case form of each
// lower-case letter and the simple lower-case form of each upper-case letter (one character for
// one, as the Unicode character database gives them; no special casing such as "ss" for U+00DF).
// Handset text entry and the wizard's letter puzzles use them; characters from U+2000 on are
// outside the tables and are never changed.

#include <QChar>

// The mapped character when the table has one, else c itself.
QChar ToUpperChar(QChar c);
QChar ToLowerChar(QChar c);
// c has a lower-case form in the table (so it is an upper-case or title-case letter).
bool IsUpperChar(QChar c);
// c has an upper-case form in the table (so it is a lower-case or title-case letter).
bool IsLowerChar(QChar c);
