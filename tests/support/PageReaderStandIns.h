#pragma once
// Stand-ins for the page reader that go wrong as a reader could: each is a small shell script that
// writes what the test gives it (records of a safe page, as the reader writes them, or anything
// else) and then ends as the test says: killed, crashed, at once, or never. The program starts it
// as it starts the real reader (platform/PageReader.h), with no environment and nothing of its own
// but the two pipes, so the script names every program by its path.

#include "platform/PageReader.h"
#include "platform/SafePageStream.h"
#include "support/SafePageText.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"

#include <QFile>

#include <chrono>

// Writes the stand-in into the folder: it writes `writes`, then runs `then` (a line of the shell).
inline QString PageReaderStandIn(const QString& folder, const QString& name, const QByteArray& writes,
                                 const QString& then) {
    const QString output = folder + '/' + name + ".out";
    WriteFileBytes(output, writes);
    const QString script = folder + '/' + name;
    WriteFileBytes(script, ("#!/bin/sh\n/bin/cat '" + output + "'\n" + then + "\n").toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

// The first blocks of a page, as the reader writes them.
inline QList<SafeBlock> StandInBlocks() {
    QList<SafeBlock> blocks;
    SafeBlock heading;
    heading.kind = SafeBlockKind::Heading;
    heading.headingLevel = 2;
    heading.runs.append(SafeRun{QStringLiteral("Neuigkeiten"), false, false, false, QUrl()});
    blocks.append(heading);
    SafeBlock paragraph;
    paragraph.runs.append(SafeRun{QStringLiteral("Was vor dem Ende kam"), true, false, false, QUrl()});
    paragraph.runs.append(
        SafeRun{QStringLiteral(" und ein Verweis"), false, false, false, QUrl("https://example.org/neu")});
    blocks.append(paragraph);
    return blocks;
}

inline QByteArray StandInRecords(const QList<SafeBlock>& blocks) {
    QByteArray records;
    for (const SafeBlock& block : blocks)
        records += SafeBlockRecord(block, false);
    return records;
}

// How a reading went, read through the program's own reader of readers.
struct PageReaderOutcome {
    safe_page_text::JoinedPage joined;
    PageReadingEnd end = PageReadingEnd::Whole;
    SafePageCut cut = SafePageCut::None;
    std::chrono::nanoseconds readerTime{0};
};

inline PageReaderOutcome ReadWithPageReader(const QString& program, const QString& html,
                                            PageReaderLimits limits = {}, const QUrl& base = QUrl()) {
    PageReaderOutcome outcome;
    CPageReader reader;
    bool ended = false;
    reader.onBlock = [&](const SafeBlock& block, bool continues) { outcome.joined.Add(block, continues); };
    reader.onEnd = [&](PageReadingEnd) { ended = true; };
    if (reader.Read(program, html.toUtf8(), base, limits))
        PumpUntil([&] { return ended; });
    outcome.end = reader.End();
    outcome.cut = reader.Cut();
    outcome.readerTime = reader.ReaderTime();
    return outcome;
}
