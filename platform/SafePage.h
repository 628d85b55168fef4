#pragma once
// A page of HTML from outside the program (the web service's news, its pages where no web engine
// shows them) as the little the program shows of it: blocks of text (paragraphs, headings, list
// items; a table's rows become paragraphs of their cells' text), each a list of runs of text with
// bold, italic or underline and, on a link, its web or mail address. Nothing else of the page is
// kept: no attribute but a kept link's address, so no tooltip, picture, style or class the page
// names exists to be shown or loaded.
//
// The page goes to libxml2's HTML parser in pieces of kPieceBytes (its push parser), and its
// reading stops where it would cost more than a bound; what was read before is kept and the page
// is marked as cut. The bound that holds whatever the parser does inside is time: the reading
// thread's own processor time, asked between pieces (kReadingBudget). Each piece then costs what
// its bytes cost against the elements open, which kMaxDepth bounds; and what the parser holds back
// unread until a construct ends (a tag, a comment, a stretch of text) is bounded too, as the piece
// that ends it pays for all of it. Beside time, the kept text and the work the parser reports
// are counted and bounded, so that what is kept does not depend on the machine for ordinary pages.
//
// The kept text costs its layout time in proportion to its length: words break every
// kMaxWordChars characters, no more than kMaxCombiningRun marks follow one another (Unicode's
// stream-safe form), and bidirectional overrides and embeddings, which could make the page's
// text read in another order than it stands, are dropped.

#include <chrono>
#include <functional>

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

// Why the reading of a page stopped before its end.
enum class SafePageCut {
    None,
    Text,   // the kept text reached kMaxTextChars
    Work,   // the parser's reported work reached kMaxParseWork
    Depth,  // elements nested deeper than kMaxDepth
    Time,   // the reading's processor time ran past its budget
    Unread, // what the parser held back unread went past its bounds
    Size,   // the page is longer than is ever read of one
};

// What reading a page took, for the tests and the fuzz target that check the bounds.
struct SafePageReading {
    qint64 bytesRead = 0;             // UTF-8 bytes given to the parser
    int pieces = 0;                   // pieces of them
    qint64 work = 0;                  // the parser's work as counted against kMaxParseWork
    int deepest = 0;                  // elements open at once, at most
    qint64 textChars = 0;             // characters of the kept text, line breaks and blocks counted as below
    std::chrono::nanoseconds time{0}; // processor time, as the budget's clock counted it
    SafePageCut cutBy = SafePageCut::None;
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
// Bytes the parser is given at a time: the budget is asked before each piece.
constexpr int kPieceBytes = 4096;
// Elements open at once: no page needs nearly as many, and each tag costs the parser a look at
// every one of them.
constexpr int kMaxDepth = 1024;
// The processor time the reading of one page may take. Pages that the other bounds let through take
// a few milliseconds, the costliest of them (end tags that close nothing, a megabyte of comment)
// some 40 ms, so a page is cut for time only when the parser works unseen, or on a machine several
// times slower than this one. The news window shows at exit, which waits for it: the reading, one
// piece past the budget, building, laying out and painting the kept text and the reply's own
// handling stay well within a second of processor time. The reading may go past the budget by what
// one piece costs and what the parser held back costs to read at the end: some 20 ms here,
// kPieceAllowance at most, which allows for a build instrumented for fuzzing.
constexpr std::chrono::milliseconds kReadingBudget{250};
constexpr std::chrono::milliseconds kPieceAllowance{100};
// What the parser may hold back unread while it waits for a construct's end, which the piece that
// brings the end pays for at once: tags (each a look at the elements open), attributes (compared
// each with each), references (each looked up, and most reported as errors) and bytes.
constexpr int kMaxUnreadTags = 2048;
constexpr int kMaxUnreadAttributes = 1024;
constexpr int kMaxUnreadReferences = 8192;
constexpr qint64 kMaxUnreadBytes = 1024 * 1024;
// Marks that follow one another (after a letter, or alone): Unicode's stream-safe text format
// allows 30; more are dropped.
constexpr int kMaxCombiningRun = 30;
} // namespace safe_page

// The processor time the calling thread has used.
std::chrono::nanoseconds ThreadCpuTime();

// The processor time a reading may take, and the clock it is read from: the reading thread's own
// time unless another is given (the tests give one that moves as they choose).
struct SafePageBudget {
    std::function<std::chrono::nanoseconds()> clock;
    std::chrono::nanoseconds limit = safe_page::kReadingBudget;
};

// Reads a page; links relative to base are resolved against it (none kept without a base).
SafePage ReadSafePage(const QString& html, const QUrl& base = QUrl(), SafePageReading* reading = nullptr,
                      const SafePageBudget& budget = {});

// Whether a character joins the one beside it in laying out (a combining mark, a joiner, an emoji
// modifier or tag, a letter of a Hangul syllable spelt in parts, a sign set before a number): runs
// of them are what kMaxCombiningRun bounds.
bool IsCombiningCharacter(char32_t c);

// The address a link of a page may leave the program for: an http or https address with a host,
// or a mail address without its query (which could name a file to attach) or fragment; else an
// invalid address.
QUrl SafeLinkTarget(const QUrl& link);
