#pragma once
// Clipboard text and the word, bar, cell, line and field splitters that the wizard, the ribbon,
// the class register and the receivers use, and the leading number of a text.
//
// Every splitter empties the list first and returns its new number of entries. They scan the text
// once: a start character opens a field when none is open, a separator ends the open field and
// appends it. A separator that is also a start character and meets no open field opens and ends a
// field at itself, which appends an empty entry.

#include <QString>
#include <QStringList>

// The clipboard's text: Unicode text first, else text in the Windows-1252 code page. False when the
// clipboard holds no text.
bool GetClipboardText(QString& out);

// Words separated by bars, spaces and line breaks; underscores become spaces. A bar adds an empty
// entry after the word it ends; a space at the very end is kept on the last word.
int SplitWordList(const QString& text, QStringList& list);
// Items between bars, empty ones kept; a trailing bar adds nothing.
int SplitAtBars(const QString& text, QStringList& list);
// Cells ended by control characters; a tab that meets no open cell is an empty cell.
int SplitAtControlChars(const QString& text, QStringList& list);
// Lines ended by CR or LF; blank lines are dropped except an empty first line.
int SplitLines(const QString& text, QStringList& list);
// Fields ended by commas or tabs; a comma that meets no open field is an empty field.
int SplitFields(const QString& text, QStringList& list);
// Entries of two or more characters in double quotes lose the quotes.
int StripSurroundingQuotes(QStringList& list);

// The leading decimal number of a text (white space, sign, digits, decimal point, exponent); 0 when
// the text does not begin with one.
double StringToDouble(const QString& text);
