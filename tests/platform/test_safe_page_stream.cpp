// What the page reader writes back is read by the program record by record and taken on no trust:
// what the reader writes of any page reads back as the same blocks, however the bytes arrive; a
// record that is broken, out of order or past a bound of what is shown ends the stream, and the
// blocks before it stay.
#include "platform/SafePageStream.h"
#include "platform/pagereader/SafePageParser.h"
#include "support/HostileNewsPages.h"
#include "support/SafePageText.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {
using namespace safe_page;
using namespace safe_page_text;

SafeBlock Paragraph(const QString& text, const QUrl& link = QUrl()) {
    SafeBlock block;
    block.runs.append(SafeRun{text, false, false, false, link});
    return block;
}

// A record of the given kind and payload, as the reader frames them.
QByteArray Framed(char kind, const QByteArray& payload) {
    char length[4];
    qToLittleEndian<quint32>(quint32(payload.size()), length);
    return QByteArray(1, kind) + QByteArray(length, 4) + payload;
}

struct Received {
    JoinedPage joined;
    bool intact = true;
    bool ended = false;
};

Received ReadRecords(const QByteArray& bytes, qsizetype slice) {
    Received received;
    SafePageStreamReader stream;
    for (qsizetype at = 0; at < bytes.size() && received.intact; at += slice)
        received.intact = stream.Read(
            QByteArrayView(bytes).sliced(at, std::min(slice, bytes.size() - at)),
            [&](const SafeBlock& block, bool continues) { received.joined.Add(block, continues); });
    received.ended = stream.Ended();
    return received;
}
} // namespace

// Every part the reader writes of a page, the program reads back as written, one byte at a time
// or all at once: the same blocks, and the end record last.
TEST(SafePageStream, WhatTheReaderWritesReadsBackAsWritten) {
    const QString pages[] = {
        "<h2>Neu</h2><p>Text <b>fett</b> <i>schr\u00e4g</i> <u>unter</u> <a href='seite2.html'>weiter</a>"
        "<br>zwei</p><ul><li>eins<li>zwei<ol><li>drei</ol></ul><table><tr><td>a<td>b</table><pre>x\n y</pre>"
        "<p>a\u0301\u0301 \U0001F600 <a href='mailto:team@example.org?subject=x'>Post</a></p>",
        OrdinaryNewsPage300K(), HostileNewsCombiningAccents(64000),
        "<p>Anfang " + QString("Wort ").repeated(80000)};
    for (const QString& html : pages) {
        QByteArray records;
        JoinedPage written;
        SafePageParser parser(QUrl("https://example.org/news/"), [&](const SafeBlock& block, bool continues) {
            records += SafeBlockRecord(block, continues);
            written.Add(block, continues);
        });
        const QByteArray bytes = html.toUtf8();
        parser.Feed(bytes.constData(), bytes.size());
        records += SafePageEndRecord(parser.Finish());
        for (const qsizetype slice : {qsizetype(1), qsizetype(7), records.size()}) {
            SCOPED_TRACE(slice);
            const Received received = ReadRecords(records, slice);
            EXPECT_TRUE(received.intact);
            EXPECT_TRUE(received.ended);
            EXPECT_EQ(received.joined.parts, written.parts);
            EXPECT_EQ(Described(received.joined.page), Described(written.page));
        }
    }
}

// A record that is broken, out of order or past a bound ends the stream where it stands: the
// blocks before it stay, and nothing after it is read.
TEST(SafePageStream, ARecordTakenOnNoTrustEndsTheStreamWhereItBreaks) {
    const QByteArray before = SafeBlockRecord(Paragraph("davor"), false);
    SafeBlock heading = Paragraph("Titel");
    heading.kind = SafeBlockKind::Heading;
    heading.headingLevel = 7;
    SafeBlock item = Paragraph("Punkt");
    item.kind = SafeBlockKind::ListItem;
    item.listDepth = 1;
    item.number = 0;
    SafeBlock deep = Paragraph("tief");
    deep.listDepth = kMaxListDepth + 1;
    SafeBlock empty;
    SafeBlock emptyRun = Paragraph(QString());
    SafeBlock heading2 = Paragraph("Titel");
    heading2.kind = SafeBlockKind::Heading;
    heading2.headingLevel = 2;
    SafeBlock manyRuns;
    for (int i = 0; i < 9000; ++i)
        manyRuns.runs.append(SafeRun{"x", i % 2 == 0, false, false, QUrl()});
    const QByteArray validBlock = SafeBlockRecord(Paragraph("danach"), false);
    const struct {
        const char* name;
        QByteArray record;
    } cases[] = {
        {"a kind of record no reader writes", Framed(9, "x")},
        {"a record longer than any block", QByteArray("\x01\xff\xff\xff\x7f", 5) + "x"},
        {"a heading of level 7", SafeBlockRecord(heading, false)},
        {"a list item numbered 0", SafeBlockRecord(item, false)},
        {"lists deeper than are shown", SafeBlockRecord(deep, false)},
        {"a block of no run", SafeBlockRecord(empty, false)},
        {"a run of no text", SafeBlockRecord(emptyRun, false)},
        {"a link to a file", SafeBlockRecord(Paragraph("Datei", QUrl("file:///etc/passwd")), false)},
        {"a script's link", SafeBlockRecord(Paragraph("Skript", QUrl("javascript:alert(1)")), false)},
        {"a mail link with a query",
         SafeBlockRecord(Paragraph("Post", QUrl("mailto:a@example.org?attach=/etc/passwd")), false)},
        {"a link longer than is kept",
         SafeBlockRecord(Paragraph("lang", QUrl("https://example.org/" + QString(kMaxLinkBytes, 'a'))),
                         false)},
        {"half a character", SafeBlockRecord(Paragraph(QString(QChar(0xD83D)) + "x"), false)},
        {"a control", SafeBlockRecord(Paragraph(QStringLiteral("a\x01") + "b"), false)},
        {"an override of direction", SafeBlockRecord(Paragraph(QString("a") + QChar(0x202E) + "b"), false)},
        {"the document's own mark of an object",
         SafeBlockRecord(Paragraph(QString("a") + QChar(0xFFFC)), false)},
        {"a break of paragraphs", SafeBlockRecord(Paragraph(QString("a") + QChar(0x2029) + "b"), false)},
        {"a word of 41 characters", SafeBlockRecord(Paragraph(QString(41, 'w')), false)},
        {"31 marks in a row", SafeBlockRecord(Paragraph("a" + QString(QChar(0x0301)).repeated(31)), false)},
        {"more text than is shown", SafeBlockRecord(manyRuns, false)},
        {"more text than is shown, in ordinary words",
         SafeBlockRecord(Paragraph(QString("Wort ").repeated(14000)), false)},
        {"a further part of another block", SafeBlockRecord(heading2, true)},
        {"a record cut short", validBlock.left(validBlock.size() - 1) + SafePageEndRecord(SafePageCut::None)},
        {"fields past the record's end", Framed(1, SafeBlockRecord(Paragraph("x"), false).mid(5) + "zz")},
        {"an end of no known cut", Framed(3, "\x09")},
        {"something after the end", SafePageEndRecord(SafePageCut::None) + validBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Received received = ReadRecords(before + c.record + validBlock, 4096);
        EXPECT_FALSE(received.intact);
        EXPECT_EQ(Described(received.joined.page), "davor");
    }
    // The text is counted as the reader counts it: a block costs kLineChars, its first run kRunChars,
    // and each character one, spaces among them; up to kMaxTextChars is shown, not one more.
    const QString words = QString("Wort ").repeated(20000);
    for (const qint64 chars :
         {kMaxTextChars - kLineChars - kRunChars, kMaxTextChars - kLineChars - kRunChars + 1}) {
        SCOPED_TRACE(chars);
        const SafeBlock block = Paragraph(words.left(chars - 1) + "x");
        EXPECT_EQ(ReadRecords(SafeBlockRecord(block, false), 4096).intact,
                  chars + kLineChars + kRunChars <= kMaxTextChars);
        // Alike when the text comes in parts.
        const SafeBlock first = Paragraph(words.left(chars / 2));
        const SafeBlock rest = Paragraph(words.mid(chars / 2, chars - chars / 2 - 1) + "x");
        EXPECT_EQ(ReadRecords(SafeBlockRecord(first, false) + SafeBlockRecord(rest, true), 4096).intact,
                  chars + kLineChars + kRunChars <= kMaxTextChars);
    }
    // A further part needs a block before it, at the same place.
    EXPECT_FALSE(ReadRecords(SafeBlockRecord(Paragraph("x"), true), 4096).intact);
    const Received parts = ReadRecords(
        before + SafeBlockRecord(Paragraph(" und mehr"), true) + SafePageEndRecord(SafePageCut::Text), 4096);
    EXPECT_TRUE(parts.intact);
    EXPECT_TRUE(parts.ended);
    EXPECT_EQ(Described(parts.joined.page), "davor und mehr");
}
