#pragma once
// One fuzz case for a page of outside HTML on its way to the news window: read into its safe page,
// the document built from that and laid out. The libFuzzer target and the corpus replay of the
// platform tests both run it, so every corpus file is checked in every run.
//
// Input: the page's bytes, as UTF-8 (any bytes). Checks: the reading costs no more processor time
// than its budget and one piece's allowance, measured here on the reading thread whatever the
// reading counted, and stays within its other bounds (the parser's work, the kept text, the depth);
// the page holds only its few kinds of block and run, each well formed (a heading's level, a list
// item's list, a link that may leave the program); the document holds nothing outside what a safe
// page makes (support/SafeDocumentCheck.h: no tooltip, no long word, no long run of marks, no
// control of direction). SafePageFuzzFault names the first check that fails.

#include "platform/SafePage.h"
#include "platform/SafePageDocument.h"
#include "support/SafeDocumentCheck.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>

#include <chrono>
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
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    SafePageReading reading;
    const std::chrono::nanoseconds before = ThreadCpuTime();
    const SafePage page =
        ReadSafePage(html, QUrl(QStringLiteral("http://example.org/news/page.html")), &reading);
    const std::chrono::nanoseconds spent = ThreadCpuTime() - before;
    if (spent > kReadingBudget + kPieceAllowance)
        return QStringLiteral("the reading took %1 ms of processor time (it counted %2 ms, %3 pieces)")
            .arg(spent.count() / 1e6)
            .arg(reading.time.count() / 1e6)
            .arg(reading.pieces);
    if (page.cut != (reading.cutBy != SafePageCut::None) || reading.deepest >= kMaxDepth)
        return QStringLiteral("the cut or the depth");
    // One report of the parser may go past the work's bound, by its depth and a tag's attributes.
    const qint64 attributes = kMaxUnreadAttributes + kPieceBytes;
    if (reading.work > kMaxParseWork + kEventWork + reading.deepest + attributes * attributes)
        return QStringLiteral("the parser's work");
    if (reading.textChars > kMaxTextChars || reading.bytesRead > 3 * html.size() + 3)
        return QStringLiteral("the kept text or the bytes read");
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
