#pragma once
// Reads a page of outside HTML into its safe page (platform/SafePage.h) with libxml2's HTML parser,
// given the page's bytes as they come (its push parser, in pieces of kPieceBytes). Each block goes
// to the caller as soon as it ends, and after each piece what the block being read holds so far
// goes too, marked as going on: a reading stopped from outside then shows all it had read.
//
// Only the page reader program runs this on a page from outside: there the operating system bounds
// the time and memory it may take, which nothing inside one call of the parser can. What is kept
// is bounded here (the text, the nesting, marks in a row, a link's address), so that an ordinary
// page up to the web client's reply cap is read whole unless its text is longer than is shown.

#include "platform/SafePage.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace safe_page {
// Bytes the parser is given at a time; after each, the block read so far goes to the caller.
constexpr int kPieceBytes = 4096;
} // namespace safe_page

class SafePageParser {
public:
    // Takes each block, or a further part of the block before when `continues`.
    using BlockSink = std::function<void(const SafeBlock& block, bool continues)>;

    // Links relative to base are resolved against it (none kept without a base).
    SafePageParser(const QUrl& base, BlockSink sink);
    ~SafePageParser();
    SafePageParser(const SafePageParser&) = delete;
    SafePageParser& operator=(const SafePageParser&) = delete;

    // More of the page, as UTF-8 (any bytes: the parser reads what it can of them). False once the
    // reading stopped at a bound; what comes after is not read.
    bool Feed(const char* data, qsizetype size);
    // The page's end: the parser reads what it held back, and the last block goes to the caller.
    // Answers why the reading stopped before the page's end, if it did.
    SafePageCut Finish();

    // What the reading took so far, for the tests and the fuzz target that check the bounds.
    int Deepest() const;       // elements open at once, at most
    qint64 TextChars() const;  // the kept text, counted as kMaxTextChars counts it
    qint64 BytesGiven() const; // bytes given to the parser

private:
    class Reading;
    std::unique_ptr<Reading> m_reading;
};

// What reading a page in this process took.
struct SafePageReading {
    int deepest = 0;
    qint64 textChars = 0;
    qint64 bytesGiven = 0;
    int parts = 0; // records the parser handed on: blocks and further parts of them
    SafePageCut cutBy = SafePageCut::None;
};

// Reads a whole page in this process, its parts joined into their blocks; a page cut short ends
// in an ellipsis. The fuzz target and the tests read pages so; the program never does (its pages
// go to the page reader, ui/RemoteTextBrowser.h).
SafePage ReadSafePage(const QString& html, const QUrl& base = QUrl(), SafePageReading* reading = nullptr);
