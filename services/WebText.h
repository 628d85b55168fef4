#pragma once
// The text helpers of web requests: the program's UTF-8 encoder and decoder, the address escaper,
// lower-case hexadecimal, query values encoded one by one, the multipart layout of file uploads,
// the key words and notes sent with a shared activity, and safe file names for downloads.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Standard UTF-8: a surrogate pair gives its four-byte form, a surrogate standing alone gives the
// replacement character (EF BF BD).
QByteArray EncodeUtf8(const QString& text);
// Lead bytes from 240 on read four bytes, from 224 three, from 192 two; any other byte is the
// character of the same value. A sequence cut short by the end of the bytes leaves its bytes as
// characters of their own values (no validation otherwise: followers are taken as they come).
QString DecodeUtf8(const QByteArray& bytes);
// What DecodeUtf8 reads of the bytes, written back as well-formed UTF-8 (EncodeUtf8 of it) in one
// pass: the bytes themselves, uncopied, when they are well-formed already. A reply goes so to a
// reader of UTF-8 as the program reads it, without a text of two bytes a character in between.
QByteArray WellFormedUtf8(const QByteArray& bytes);
// Escapes a whole address in place: each UTF-8 byte passes when it is an ASCII letter or digit or
// one of : / . _ ? & =, and every other byte becomes "%" and two upper-case hex digits. Only for
// addresses not built from QueryValue items.
void EscapeUrl(QString& text);
// Lower-case hexadecimal without leading zeros (255 gives "ff").
QString IntToHexString(int value);

// key=value pairs in the order given, each value percent-encoded on its own (UTF-8), so that a
// value holding "&", "=", "+" or "%" stays one value and arrives as typed. Requests are built
// once with these (through QUrlQuery) and never escaped again.
using WebQuery = QList<QPair<QString, QString>>;
QString EncodeQuery(const WebQuery& query);
// The address, fully encoded, with the query appended after "?" (or "&" when it already holds one).
QString AppendQuery(const QString& address, const WebQuery& query);

// The multipart body around an uploaded file: boundary "ZephkoraWeb", record number 0, the file
// part named "trackdata" with the file's base name, content type "application/zkf".
extern const char* const kMultipartBoundary;
QByteArray MultipartHead(const QString& filePath);
QByteArray MultipartTail();
QString MultipartContentType();

// Adds the words of a text: letters and digits (whole characters) make words, an apostrophe is
// skipped, anything else ends a word; words of 4 or more characters are kept, lower-cased.
void AddUploadWords(const QString& text, QStringList& words);
// Each word kept at its last position, stop words removed, at most 100 words each followed by a
// space, cut to 1000 characters.
QString BuildUploadWordList(const QStringList& words, const QStringList& stopWords);
// Runs of control characters become one space (none before the first copied character); more
// than 200 characters are cut to 200 and "..." follows.
QString BuildUploadNotes(const QString& notes);
// A title cut to 200 characters followed by "..." when longer.
QString ShortenUploadTitle(const QString& title);

// A title made a plain file name: path separators and control characters become "_", at most 100
// characters; "." and ".." and an empty result give an empty name.
QString SafeFileName(const QString& title);
