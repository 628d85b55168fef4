#pragma once
// One fuzz case for what a page reader writes back, as the program reads it (SafePageStreamReader):
// the reader has read a page from outside, so nothing it writes is trusted. The libFuzzer target
// and the corpus replay of the platform tests both run it.
//
// Input: the first byte chooses the size of the slices the rest arrives in (1 to 256 bytes), as a
// pipe may hand the program any share of what was written; the rest is the reader's output. Checks:
// whatever the bytes, the blocks handed on keep to the bounds of what is shown (the document built
// from them holds nothing else: support/SafeDocumentCheck.h), a stream refused hands on nothing
// more, and a record is read the same however its bytes arrive.

#include "platform/SafePageDocument.h"
#include "platform/SafePageStream.h"
#include "support/SafeDocumentCheck.h"

#include <QByteArray>
#include <QTextDocument>

#include <cstdint>

// Records of a page with a heading, a paragraph of emphasis and a link and its further part, a
// list item, and the end.
inline QByteArray SafePageStreamFuzzSeed() {
    SafeBlock heading;
    heading.kind = SafeBlockKind::Heading;
    heading.headingLevel = 2;
    heading.runs.append(SafeRun{QStringLiteral("Neu"), false, false, false, QUrl()});
    SafeBlock paragraph;
    paragraph.runs.append(SafeRun{QStringLiteral("Text "), false, false, false, QUrl()});
    paragraph.runs.append(SafeRun{QStringLiteral("fett"), true, false, false, QUrl()});
    paragraph.runs.append(
        SafeRun{QStringLiteral(" Verweis"), false, false, false, QUrl("https://example.org/x")});
    SafeBlock more;
    more.runs.append(SafeRun{QString(QChar(safe_page::kLineBreak)) + "zwei", false, true, false, QUrl()});
    SafeBlock item;
    item.kind = SafeBlockKind::ListItem;
    item.listDepth = 1;
    item.numbered = true;
    item.number = 1;
    item.runs.append(SafeRun{QStringLiteral("eins"), false, false, true, QUrl()});
    return QByteArray(1, char(16)) + SafeBlockRecord(heading, false) + SafeBlockRecord(paragraph, false) +
           SafeBlockRecord(more, true) + SafeBlockRecord(item, false) + SafePageEndRecord(SafePageCut::None);
}

// The first check the case fails, or an empty text; `parts` counts the parts handed on.
inline QString SafePageStreamFuzzFault(const uint8_t* data, size_t size, int* parts = nullptr) {
    if (size == 0)
        return QString();
    const qsizetype slice = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    QTextDocument document;
    SafePageDocumentWriter writer(document);
    SafePageStreamReader sliced;
    int handed = 0;
    bool refused = false;
    bool afterRefusal = false;
    for (qsizetype at = 0; at < bytes.size(); at += slice) {
        const bool intact = sliced.Read(bytes.sliced(at, std::min(slice, bytes.size() - at)),
                                        [&](const SafeBlock& block, bool continues) {
                                            afterRefusal |= refused;
                                            writer.Append(block, continues);
                                            ++handed;
                                        });
        refused |= !intact;
    }
    if (afterRefusal)
        return QStringLiteral("a part was handed on after the stream was refused");
    // All at once, the same parts.
    SafePageStreamReader whole;
    int handedWhole = 0;
    whole.Read(bytes, [&](const SafeBlock&, bool) { ++handedWhole; });
    if (handedWhole != handed || whole.Malformed() != sliced.Malformed() || whole.Ended() != sliced.Ended())
        return QStringLiteral("the stream read otherwise in slices of %1 bytes").arg(slice);
    const QString fault = SafeDocumentFault(document);
    if (!fault.isEmpty())
        return QStringLiteral("the document holds ") + fault;
    if (parts)
        *parts = handed;
    return QString();
}
