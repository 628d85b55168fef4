/*
 * Replays the stored corpus files in name order through the fuzz case function and expects true
 * from each, then runs the built-in seed with a reach record, whose counts show that the input got
 * past loading to glyphs and wrapped lines.
 */
#include "fuzz/HandsetFontFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(HandsetFontFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/handset_font")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // With no names the loop below would pass without running anything, so an empty or misplaced
    // folder fails here.
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : names) {
        const QByteArray bytes = ReadFileBytes(corpus.filePath(name));
        EXPECT_TRUE(
            RunHandsetFontFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << name.toStdString();
    }
}

// The fuzz target's own seed loads a shipped font and wraps its text into lines.
TEST(HandsetFontFuzzCorpus, TheSeedReachesTheGlyphsAndTheLines) {
    const QByteArray seed = HandsetFontFuzzSeed();
    ASSERT_FALSE(seed.isEmpty());
    HandsetFontFuzzReach reach;
    EXPECT_TRUE(RunHandsetFontFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()),
                                       size_t(seed.size()), &reach));
    EXPECT_EQ(reach.fontsTaken, 1);
    EXPECT_GT(reach.glyphs, 0);
    EXPECT_GT(reach.lines, 1);
}
