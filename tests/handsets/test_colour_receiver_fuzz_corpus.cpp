#include "fuzz/ColourReceiverFuzzCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
bool RunColourReceiverBytes(const QByteArray& bytes, GameLessonReach* reach) {
    return RunColourReceiverFuzzCase(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     size_t(bytes.size()), reach);
}
} // namespace

// The case plays a lesson through the driver: for every choice the fuzz target's own seed runs
// cleanly and has the sets its game made saved and reopened; it starts the games this receiver
// offers on their pages (and opens the buzzer window where the register has one), and its keys
// change a pupil's play in every game whose handlers this receiver has.
TEST(ColourReceiverFuzzCorpus, TheSeedsReachEveryGameOffered) {
    GameLessonOffer offer;
    EXPECT_TRUE(RunEverySeed([](int choice) { return ColourReceiverFuzzSeed(choice); },
                             RunColourReceiverFuzzCase, offer));
    EXPECT_EQ(offer.started, ColourReceiverFuzzOffer().started);
    EXPECT_EQ(offer.played, ColourReceiverFuzzOffer().played);
}

// Every file runs cleanly, and the corpus gets keys past the chip lookup into the games.
TEST(ColourReceiverFuzzCorpus, EveryFileRunsCleanly) {
    const QDir corpus(QDir::cleanPath(FixturePath("../fuzz/corpus/colour_receiver")));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    GameLessonReach reach;
    for (const QString& name : names)
        EXPECT_TRUE(RunColourReceiverBytes(ReadFileBytes(corpus.filePath(name)), &reach))
            << name.toStdString();
    EXPECT_GT(reach.starts, 0);
    EXPECT_GT(reach.changes, 0);
}

// The check has teeth: without the registrations and the join, the seed's keys belong to no
// handset, reach no game and would stop the fuzz target at its start.
TEST(ColourReceiverFuzzCorpus, KeysOfHandsetsThatNeverRegisteredReachNoGame) {
    auto withoutRegistration = [](int choice) {
        const QByteArray seed = ColourReceiverFuzzSeed(choice);
        const int header = game_lesson_fuzz::kHeaderBytes;
        // The first three ticks of eight packets each: two registrations and the join.
        return seed.left(header) + seed.mid(header + 3 * 8 * colour_receiver_fuzz::kPacket);
    };
    GameLessonOffer offer;
    EXPECT_TRUE(RunEverySeed(withoutRegistration, RunColourReceiverFuzzCase, offer));
    EXPECT_TRUE(offer.played.isEmpty());
    EXPECT_FALSE(
        SeedsReachEveryGame(withoutRegistration, RunColourReceiverFuzzCase, ColourReceiverFuzzOffer()));
}
