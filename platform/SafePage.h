#pragma once
// A page of HTML from outside the program (the web service's news, its pages where no web engine
// shows them) as the little the program shows of it: blocks of text (paragraphs, headings, list
// items; a table's rows become paragraphs of their cells' text), each a list of runs of text with
// bold, italic or underline and, on a link, its web or mail address. Nothing else of the page is
// kept: no attribute but a kept link's address, so no tooltip, picture, style or class the page
// names exists to be shown or loaded.
//
// The page is read by libxml2's HTML parser and stops being read where it would cost more than a
// small bound: its text, the parser's work (elements, the depth they nest to, their attributes)
// and the length of any one tag. What was read before is kept. The words of the kept text break
// every kMaxWordChars characters, so that laying out the page costs time in proportion to its text.

#include <QList>
#include <QString>
#include <QUrl>

struct SafeRun {
    QString text; // a line break inside a block is kSafeLineBreak
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QUrl link; // invalid when the run links nowhere

    bool SameLook(const SafeRun& other) const {
        return bold == other.bold && italic == other.italic && underline == other.underline &&
               link == other.link;
    }
};

enum class SafeBlockKind { Paragraph, Heading, ListItem };

struct SafeBlock {
    SafeBlockKind kind = SafeBlockKind::Paragraph;
    int headingLevel = 0; // 1..6 for a heading
    // How many lists the block stands in (at most kMaxListDepth): a list item's own depth, or a
    // paragraph's inside a list item.
    int listDepth = 0;
    bool numbered = false; // a list item of a numbered list
    int number = 0;        // its number there, from 1
    QList<SafeRun> runs;   // never empty
};

struct SafePage {
    QList<SafeBlock> blocks;
    // The page went on past a bound of its reading: the blocks are what came before.
    bool cut = false;
};

// What reading a page took, for the tests and the fuzz target that check the bounds.
struct SafePageReading {
    qint64 bytesRead = 0; // UTF-8 bytes given to the parser
    qint64 work = 0;      // the parser's work as counted against kMaxParseWork
    int deepest = 0;      // elements open at once, at most
    qint64 textChars = 0; // characters of the kept text, line breaks and blocks counted as below
};

namespace safe_page {
// A line break inside a block.
constexpr char16_t kLineBreak = 0x2028;
// Inserted where a word has gone on for kMaxWordChars characters, so that a line may break there.
constexpr char16_t kWordBreak = 0x200B;
constexpr int kMaxWordChars = 40;
// Characters of kept text; each block and line break counts as kLineChars of them, as each costs
// a line of layout however short, and each change of look as kRunChars.
constexpr qint64 kMaxTextChars = 64 * 1024;
constexpr qint64 kLineChars = 32;
constexpr qint64 kRunChars = 8;
// Lists nested deeper stand at this depth.
constexpr int kMaxListDepth = 8;
// The parser's work: every element, end tag, piece of text or comment it reports costs kEventWork
// and one for each element open around it (its own work grows with their depth), every tag the
// square of its attributes (the parser compares each with each).
constexpr qint64 kEventWork = 128;
constexpr qint64 kMaxParseWork = 8'000'000;
// Spaces, quotes and slashes the parser may read without reporting anything: each may begin an
// attribute, which a tag has at most one more of.
constexpr int kMaxSeparatorsWithoutReport = 1024;
// Bytes the parser is given at a time.
constexpr int kReadChunk = 512;
} // namespace safe_page

// Reads a page; links relative to base are resolved against it (none kept without a base).
SafePage ReadSafePage(const QString& html, const QUrl& base = QUrl(), SafePageReading* reading = nullptr);

// The address a link of a page may leave the program for: an http or https address with a host,
// or a mail address without its query (which could name a file to attach) or fragment; else an
// invalid address.
QUrl SafeLinkTarget(const QUrl& link);
