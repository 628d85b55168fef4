/*
 * Replays every file of the stored fuzz corpus through RunPupilListFuzzCase as an ordinary test,
 * then feeds the fuzz target's own seed to the same function and checks through its reach record
 * how far the import got.
 */
#include "fuzz/PupilListFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(PupilListFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/pupil_list")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // An empty list would let the loop below pass without running a single case.
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunPupilListFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}

// The fuzz target's own seed imports its two pupils.
TEST(PupilListFuzzCorpus, TheSeedImportsItsPupils) {
    const QByteArray seed = PupilListFuzzSeed();
    PupilListFuzzReach reach;
    EXPECT_TRUE(RunPupilListFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                     &reach));
    EXPECT_EQ(reach.filled, 2);
}
