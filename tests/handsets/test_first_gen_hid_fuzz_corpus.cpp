#include "fuzz/FirstGenHidFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
bool RunFirstGenHidBytes(const QByteArray& bytes, GameLessonReach* reach) {
    return RunFirstGenHidFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                                  reach);
}
} // namespace

// The case plays a lesson through the driver: for every choice the fuzz target's own seed runs
// cleanly and has the sets its game made saved and reopened; it starts the games this receiver
// offers on their pages (and opens the buzzer window where the register has one), and its keys
// change a pupil's play in every game whose handlers this receiver has.
TEST(FirstGenHidFuzzCorpus, TheSeedsReachEveryGameOffered) {
    GameLessonOffer offer;
    EXPECT_TRUE(
        RunEverySeed([](int choice) { return FirstGenHidFuzzSeed(choice); }, RunFirstGenHidFuzzCase, offer));
    EXPECT_EQ(offer.started, FirstGenHidFuzzOffer().started);
    EXPECT_EQ(offer.played, FirstGenHidFuzzOffer().played);
}

// Every file runs cleanly, and the corpus gets keys past the chip lookup into the games.
TEST(FirstGenHidFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/first_gen_hid")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    GameLessonReach reach;
    for (const QString& name : names)
        EXPECT_TRUE(RunFirstGenHidBytes(ReadFileBytes(corpus.filePath(name)), &reach)) << name.toStdString();
    EXPECT_GT(reach.starts, 0);
    EXPECT_GT(reach.changes, 0);
}
