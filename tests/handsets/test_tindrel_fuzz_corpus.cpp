/*
 * Replays the stored fuzz corpus, file by file in name order, through the fuzz case as an ordinary
 * test.
 */
#include "fuzz/TindrelFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(TindrelFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/tindrel")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A missing or empty directory lists no names, and the loop would then pass without running
    // anything.
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunTindrelFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}
