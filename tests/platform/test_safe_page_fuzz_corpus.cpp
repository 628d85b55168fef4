/*
 * Replays stored inputs through the two page fuzz targets as ordinary tests, so what is in a
 * corpus folder is checked without a fuzzer running. A target's fault function answers with a
 * text, and an empty one counts as a pass; the file's name goes with the failure. Two further
 * tests hold the built-in seeds to exact counts, so a seed that no longer gets as deep into the
 * code as before shows up.
 */
#include "fuzz/SafePageFuzzCase.h"
#include "fuzz/SafePageStreamFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SafePageFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/safe_page")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // QDir lists a missing folder as empty too. Without this stop the loop would run zero times
    // and the test would pass with nothing checked.
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_EQ(
            SafePageFuzzFault(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
            QString())
            << name.toStdString();
    }
}

// The fuzz target's own seed reaches every kind of block and run.
TEST(SafePageFuzzCorpus, TheSeedReachesEveryKindOfBlockAndRun) {
    const QByteArray seed = SafePageFuzzSeed();
    SafePageFuzzReach reach;
    ASSERT_TRUE(
        RunSafePageFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()), &reach));
    // Compared exactly, not as "at least one": an edit of the seed has to be matched by these
    // numbers.
    EXPECT_EQ(reach.headings, 1);
    EXPECT_EQ(reach.listItems, 3);
    EXPECT_EQ(reach.links, 1);
    EXPECT_EQ(reach.emphasis, 3);
    EXPECT_EQ(reach.lineBreaks, 2);
    EXPECT_EQ(reach.cut, 0);
}

TEST(SafePageStreamFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/safe_page_stream")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_EQ(SafePageStreamFuzzFault(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          size_t(bytes.size())),
                  QString())
            << name.toStdString();
    }
}

// The stream target's seed reaches every kind of record: blocks, a further part and the end.
TEST(SafePageStreamFuzzCorpus, TheSeedReachesEveryKindOfRecord) {
    const QByteArray seed = SafePageStreamFuzzSeed();
    int parts = 0;
    EXPECT_EQ(SafePageStreamFuzzFault(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                      &parts),
              QString());
    EXPECT_EQ(parts, 4);
}
