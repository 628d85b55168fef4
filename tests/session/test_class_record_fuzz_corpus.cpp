#include "fuzz/ClassRecordFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

// Every file runs cleanly through the program's open; the corpus reaches both the accepted and the
// refused side of it.
TEST(ClassRecordFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/class_record")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    ClassRecordFuzzReach reach;
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(RunClassRecordFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                           size_t(bytes.size()), &reach))
            << name.toStdString();
    }
    EXPECT_GT(reach.opened, 0);
    EXPECT_GT(reach.refused, 0);
}
