#include "fuzz/ActivityFuzzCase.h"
#include "fuzz/OldActivityFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ActivityFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/activity")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunActivityFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}

TEST(ActivityFuzzCorpus, EveryFileOfTheOlderLayoutsRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/old_activity")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunOldActivityFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}

// The fuzz targets' own seeds reach what the targets name: an activity the program writes is read
// with its page and makes the round trip; the older layout's seed converts its page.
TEST(ActivityFuzzCorpus, TheSeedsReachThePagesAndTheRoundTrip) {
    const struct {
        const char* name;
        QByteArray seed;
        bool (*run)(const uint8_t*, size_t, ActivityFuzzReach*);
    } cases[] = {
        {"activity", ActivityFuzzSeed(), RunActivityFuzzCase},
        {"older layout", OldActivityFuzzSeed(), RunOldActivityFuzzCase},
    };
    for (const auto& c : cases) {
        ActivityFuzzReach reach;
        EXPECT_TRUE(
            c.run(reinterpret_cast<const uint8_t*>(c.seed.constData()), size_t(c.seed.size()), &reach))
            << c.name;
        EXPECT_EQ(reach.read, 1) << c.name;
        EXPECT_EQ(reach.pages, 1) << c.name;
        EXPECT_EQ(reach.roundTrips, 1) << c.name;
    }
}

// A seed that stops at the tag reaches nothing: the check above would notice.
TEST(ActivityFuzzCorpus, ASeedCutShortReachesNoPage) {
    const QByteArray seed = ActivityFuzzSeed().left(12);
    ActivityFuzzReach reach;
    EXPECT_TRUE(
        RunActivityFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()), &reach));
    EXPECT_EQ(reach.read, 0);
    EXPECT_EQ(reach.roundTrips, 0);
}
