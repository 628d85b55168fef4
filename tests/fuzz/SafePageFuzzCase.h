#pragma once
// One fuzz case for a page of outside HTML on its way to the news window, as the page reader and
// the program handle it: read into its safe page part by part, each part written as the reader
// writes it and read back with the program's checks, the document built from that and laid out.
// The libFuzzer target and the corpus replay of the platform tests both run it, so every corpus
// file is checked in every run. The reading's time is bounded by the reader's process, not here:
// libFuzzer's own time-out and memory limit stand for it.
//
// Input: the page's bytes, as UTF-8 (any bytes). Checks: the reading stays within the bounds of
// what is shown (the kept text, the depth); every part it hands on passes the program's checks of
// what the reader sends, and the parts joined are the page; the page holds only its few kinds of
// block and run, each well formed (a heading's level, a list item's list, a link that may leave
// the program); the document holds nothing outside what a safe page makes
// (support/SafeDocumentCheck.h: no tooltip, no long word, no long run of marks, no control of
// direction). SafePageFuzzFault names the first check that fails.

#include "platform/SafePage.h"
#include "platform/SafePageDocument.h"
#include "platform/SafePageStream.h"
#include "platform/pagereader/SafePageParser.h"
#include "support/SafeDocumentCheck.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>

#include <cstdint>

// How far a case went: what its safe page holds.
struct SafePageFuzzReach {
    int headings = 0;
    int listItems = 0;
    int links = 0;
    int emphasis = 0;
    int lineBreaks = 0;
    int cut = 0;
};

// A page that reaches every kind of block and run, among what is dropped.
inline QByteArray SafePageFuzzSeed() {
    return QByteArray("<html><head><title>T</title><style>p{color:red}</style></head><body style=x>"
                      "<h2 title='<img src=\"/dev/zero\">'>Neu</h2><p class=a>Text <b>fett</b> <i>schr</i> "
                      "<u>unter</u> <a href='https://example.org/x' title=t>Verweis</a><br>zwei</p>"
                      "<ul><li>eins<li>zwei<ol><li>drei</ol></ul><table><tr><td>a<td>b</table>"
                      "<pre>x\n y</pre><img src=/dev/zero><!-- c --><script>s()</script></body></html>");
}

// The first check the case fails, or an empty text.
inline QString SafePageFuzzFault(const uint8_t* data, size_t size, SafePageFuzzReach* reach = nullptr) {
    using namespace safe_page;
    // As the reader reads: the bytes as they are, each part written as a record.
    QByteArray records;
    SafePage page;
    SafePageParser parser(QUrl(QStringLiteral("http://example.org/news/page.html")),
                          [&](const SafeBlock& block, bool continues) {
                              records += SafeBlockRecord(block, continues);
                              AppendSafeBlockPart(page, block, continues);
                          });
    parser.Feed(reinterpret_cast<const char*>(data), qsizetype(size));
    const SafePageCut cut = parser.Finish();
    records += SafePageEndRecord(cut);
    if (parser.Deepest() >= kMaxDepth)
        return QStringLiteral("the depth");
    if (parser.TextChars() > kMaxTextChars || parser.BytesGiven() > qint64(size))
        return QStringLiteral("the kept text or the bytes given");
    // As the program reads what the reader sent: nothing the reader writes is refused.
    SafePage received;
    SafePageStreamReader stream;
    if (!stream.Read(records, [&](const SafeBlock& block,
                                  bool continues) { AppendSafeBlockPart(received, block, continues); }) ||
        !stream.Ended() || stream.EndCut() != cut)
        return QStringLiteral("the program refused what the reader sent");
    if (received.blocks.size() != page.blocks.size())
        return QStringLiteral("the program read other blocks than the reader sent");
    for (qsizetype i = 0; i < page.blocks.size(); ++i) {
        const SafeBlock& sent = page.blocks[i];
        const SafeBlock& got = received.blocks[i];
        if (!sent.SamePlace(got) || sent.runs.size() != got.runs.size())
            return QStringLiteral("the program read another block than the reader sent");
        for (qsizetype r = 0; r < sent.runs.size(); ++r) {
            // A link is its address as written (an address read back may keep its parts otherwise).
            const SafeRun& a = sent.runs[r];
            const SafeRun& b = got.runs[r];
            if (a.text != b.text || a.bold != b.bold || a.italic != b.italic || a.underline != b.underline ||
                a.link.toString(QUrl::FullyEncoded) != b.link.toString(QUrl::FullyEncoded))
                return QStringLiteral("the program read another run than the reader sent");
        }
    }
    if (cut != SafePageCut::None) {
        page.cut = true;
        if (!page.blocks.isEmpty())
            page.blocks.back().runs.append(SafePageCutMark());
    }
    SafePageFuzzReach found;
    for (const SafeBlock& block : page.blocks) {
        if (block.runs.isEmpty() || block.listDepth < 0 || block.listDepth > kMaxListDepth)
            return QStringLiteral("a block's runs or list depth");
        switch (block.kind) {
        case SafeBlockKind::Heading:
            if (block.headingLevel < 1 || block.headingLevel > 6)
                return QStringLiteral("a heading's level");
            ++found.headings;
            break;
        case SafeBlockKind::ListItem:
            if (block.number < 1 || block.listDepth < 1)
                return QStringLiteral("a list item's number or depth");
            ++found.listItems;
            break;
        case SafeBlockKind::Paragraph:
            break;
        default:
            return QStringLiteral("a block's kind");
        }
        for (const SafeRun& run : block.runs) {
            if (run.text.isEmpty())
                return QStringLiteral("an empty run");
            if (run.link.isValid()) {
                if (SafeLinkTarget(run.link) != run.link)
                    return QStringLiteral("a link that may not leave: ") + run.link.toString();
                ++found.links;
            }
            found.emphasis += (run.bold || run.italic || run.underline) ? 1 : 0;
            found.lineBreaks += int(run.text.count(QChar(kLineBreak)));
        }
    }
    found.cut = page.cut ? 1 : 0;
    QTextDocument document;
    FillSafePageDocument(document, page);
    const QString fault = SafeDocumentFault(document);
    if (!fault.isEmpty())
        return QStringLiteral("the document holds ") + fault;
    document.setTextWidth(400);
    if (document.documentLayout()->documentSize().height() <= 0 && !page.blocks.isEmpty())
        return QStringLiteral("the document lays out to nothing");
    if (reach)
        *reach = found;
    return QString();
}

inline bool RunSafePageFuzzCase(const uint8_t* data, size_t size, SafePageFuzzReach* reach = nullptr) {
    return SafePageFuzzFault(data, size, reach).isEmpty();
}
