#pragma once
// What passes between the program and the page reader (platform/pagereader/): the program writes
// the page's address and then its bytes; the reader writes the safe page back as records, block by
// block as it reads, and a last record that says whether it read the page to its end. A record is
// a byte of its kind, four bytes of its length (little-endian) and that many bytes:
//   block (1) and a further part of the block before (2): the block's kind, heading level, list
//     depth and numbering (a byte each), its number (four bytes), its runs' count (four bytes),
//     then each run: a byte of its look (1 bold, 2 italic, 4 underline), its text (four bytes of
//     its length in UTF-16 units, then the units, little-endian) and its link (four bytes of its
//     length, then the address, fully encoded, UTF-8; none: length 0);
//   end (3): a byte of why the reading stopped short (SafePageCut: 0 it did not, 1 the text,
//     2 the nesting).
//
// The program takes nothing on trust from the reader, which read a page from outside: a record
// that is not whole, breaks a bound of the safe page (its text, a word's length, marks in a row, a
// list's depth, a character never shown, a link that may not leave the program) or comes out of
// order makes the stream malformed, and nothing more of it is read.

#include "platform/SafePage.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace safe_page {
// A record longer than this is malformed: a block of all the text a page keeps and its links is
// far shorter.
constexpr qint64 kMaxRecordBytes = 4 * 1024 * 1024;
// The page's address, before its bytes: at most this long, ended by a line feed.
constexpr int kMaxBaseBytes = 8192;
} // namespace safe_page

// What the program writes to the reader before the page's bytes.
QByteArray SafePageRequestHead(const QUrl& base);

// The records the reader writes.
QByteArray SafeBlockRecord(const SafeBlock& block, bool continues);
QByteArray SafePageEndRecord(SafePageCut cut);

// Reads the reader's records as they arrive, checking each.
class SafePageStreamReader {
public:
    using BlockSink = std::function<void(const SafeBlock& block, bool continues)>;

    // Reads what arrived: each whole record's block goes to the sink. False once the stream is
    // malformed.
    bool Read(QByteArrayView bytes, const BlockSink& sink);

    bool Malformed() const { return m_malformed; }
    // The end record came: the reader is done.
    bool Ended() const { return m_ended; }
    SafePageCut EndCut() const { return m_endCut; }
    // Bytes that came and are no whole record yet.
    qsizetype Waiting() const { return m_waiting.size(); }

private:
    bool ReadRecord(char kind, QByteArrayView payload, const BlockSink& sink);
    bool CheckText(const QString& text);

    QByteArray m_waiting;
    bool m_malformed = false;
    bool m_ended = false;
    SafePageCut m_endCut = SafePageCut::None;
    // The block a further part may continue, and what its text so far says of the next characters.
    bool m_blockOpen = false;
    SafeBlock m_open;
    SafeRun m_lastLook;
    qint64 m_textChars = 0;
    int m_wordChars = 0;
    int m_joined = 0;
    char32_t m_lastCharacter = 0;
    QByteArray m_lastLinkBytes; // the last link read, and what it became
    QUrl m_lastLink;
};
