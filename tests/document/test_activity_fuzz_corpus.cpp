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
        EXPECT_TRUE(RunActivityFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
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
