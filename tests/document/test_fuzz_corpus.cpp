#include "fuzz/ArchiveFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ArchiveFuzzCorpus, EveryFileRunsCleanly) {
    // The corpus lives beside the fuzz target, next to the fixtures folder.
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/archive")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunArchiveFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}

// The fuzz target's own seed unpacks and reads every primitive from its entry.
TEST(ArchiveFuzzCorpus, TheSeedReachesTheEntrysPrimitives) {
    const QByteArray seed = ArchiveFuzzSeed();
    ArchiveFuzzReach reach;
    EXPECT_TRUE(
        RunArchiveFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()), &reach));
    EXPECT_EQ(reach.unpacked, 1);
    EXPECT_EQ(reach.entrySteps, archive_fuzz::kOpCount);
}
