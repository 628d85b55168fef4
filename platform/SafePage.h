#pragma once
// A page of HTML from outside the program (the web service's news, its pages where no web engine
// shows them) as the little the program shows of it: blocks of text (paragraphs, headings, list
// items; a table's rows become paragraphs of their cells' text), each a list of runs of text with
// bold, italic or underline and, on a link, its web or mail address. Nothing else of the page is
// kept: no attribute but a kept link's address, so no tooltip, picture, style or class the page
// names exists to be shown or loaded.
//
// The page is read by the page reader, a program of its own (platform/pagereader/), whose time and
// memory the operating system bounds; the program gets the blocks back (platform/SafePageStream.h)
// and checks them against the bounds here before it lays them out. What the bounds keep is the cost
// of laying the text out: its length (kMaxTextChars), words that break every kMaxWordChars
// characters, no more than kMaxCombiningRun marks in a row (Unicode's stream-safe form), lists no
// deeper than kMaxListDepth, and no bidirectional override or embedding, which could make the
// page's text read in another order than it stands.

#include <QList>
#include <QString>
#include <QUrl>

struct SafeRun {
    QString text; // a line break inside a block is safe_page::kLineBreak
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

    // Whether another part of a block is this block's: the same kind, level, depth and number.
    bool SamePlace(const SafeBlock& other) const {
        return kind == other.kind && headingLevel == other.headingLevel && listDepth == other.listDepth &&
               numbered == other.numbered && number == other.number;
    }
};

struct SafePage {
    QList<SafeBlock> blocks;
    // The page went on past a bound of its reading: the blocks are what came before.
    bool cut = false;
};

// Why the reader stopped before the page's end.
enum class SafePageCut {
    None,
    Text,  // the kept text reached kMaxTextChars
    Depth, // elements nested deeper than kMaxDepth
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
// Elements open at once: no page needs nearly as many, and each tag costs the parser a look at
// every one of them.
constexpr int kMaxDepth = 1024;
// Marks that follow one another (after a letter, or alone): Unicode's stream-safe text format
// allows 30; more are dropped.
constexpr int kMaxCombiningRun = 30;
// A link's address in bytes, encoded: a longer one is no link (its text stays). Every run of a
// link carries its address, so the address's length multiplies what the page costs to show.
constexpr int kMaxLinkBytes = 4096;
} // namespace safe_page

// Joins a part of a block to the page: a further part of its last block when `continues`, else a
// block of its own.
void AppendSafeBlockPart(SafePage& page, const SafeBlock& block, bool continues);

// Appends runs to a block's: the first joins the block's last when the two look the same.
void AppendSafeRuns(QList<SafeRun>& runs, const QList<SafeRun>& more);

// The run that ends the text of a page cut short: a place a line may break, and an ellipsis.
SafeRun SafePageCutMark();

// Whether a character joins the one beside it in laying out (a combining mark, a joiner, an emoji
// modifier or tag, a letter of a Hangul syllable spelt in parts, a sign set before a number): runs
// of them are what kMaxCombiningRun bounds.
bool IsCombiningCharacter(char32_t c);

// Characters never shown: controls, the non-characters a text document keeps for its own marks
// (a frame's start and end, an object's place), and the bidirectional embeddings, overrides and
// isolates, with which a page could make its text read in another order than it stands (the
// marks of a direction, which only set that of the characters beside them, stay).
bool IsDroppedCharacter(char32_t c);

// The address a link of a page may leave the program for: an http or https address with a host,
// or a mail address without its query (which could name a file to attach) or fragment; else an
// invalid address.
QUrl SafeLinkTarget(const QUrl& link);
