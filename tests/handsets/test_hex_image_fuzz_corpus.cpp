/*
 * Replays the stored hex image corpus files, then the built-in seed, through the fuzz case as
 * ordinary unit tests, so these inputs run without a fuzzer.
 */
#include "fuzz/HexImageFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(HexImageFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/hex_image")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A missing or empty directory gives an empty list, and without this check the loop would run
    // nothing and the test would still pass.
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunHexImageFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}

// The fuzz target's own seed is an image the reader accepts.
TEST(HexImageFuzzCorpus, TheSeedIsAccepted) {
    const QByteArray seed = HexImageFuzzSeed();
    HexImageFuzzReach reach;
    EXPECT_TRUE(
        RunHexImageFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()), &reach));
    EXPECT_EQ(reach.accepted, 1);
    EXPECT_EQ(reach.recordFaults, 0);
}
