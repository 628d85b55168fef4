#include "fuzz/ColourReceiverFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
bool RunCase(const QByteArray& bytes, int* keysToGame) {
    return RunColourReceiverFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     size_t(bytes.size()), keysToGame);
}
} // namespace

// The case drives the driver as a session does: the fuzz target's own seed gets its key to the game.
TEST(ColourReceiverFuzzCorpus, TheSeedsKeyReachesTheGame) {
    int keys = 0;
    EXPECT_TRUE(RunCase(ColourReceiverFuzzSeed(), &keys));
    EXPECT_EQ(keys, 1);
}

// Every file runs cleanly, and the corpus gets keys past the chip lookup to the game.
TEST(ColourReceiverFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/colour_receiver")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    int keys = 0;
    for (const QString& name : names)
        EXPECT_TRUE(RunCase(ReadFileBytes(corpus.filePath(name)), &keys)) << name.toStdString();
    EXPECT_GT(keys, 0);
}
