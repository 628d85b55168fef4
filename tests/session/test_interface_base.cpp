// The receiver base shared by every driver: the key letter texts it loads, the screen slots with a
// fixed private flag, the key tests, and the way a queued key reaches the listening game.

#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/RecordingGame.h"
#include "support/SessionServices.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

namespace {

// A session with the recording driver current and the recording game listening.
struct DriverFixture {
    // Members are built in this order and destroyed in reverse, so the services and the clock
    // exist before the session and outlive it, and the driver and game are destroyed while the
    // session they are registered with still stands.
    SessionServices services;
    FakeClock clock;
    CInteractive session;
    CRecordingDriver driver;
    CRecordingGame game;

    // The driver gets its session before the session is told of the driver, and the mode is set
    // once receiver and game are in place. Running is the default because the Idle, Busy and
    // Paused modes keep queued keys from the game.
    explicit DriverFixture(SessionMode mode = SessionMode::Running) {
        driver.Initialise(&session);
        session.SetCurrentReceiver(&driver);
        session.SetCurrentGame(&game, GameType::PrivatePoll);
        session.SetMode(mode);
    }
    // Ids come back in the session's chip order, which the tests expect to ascend whatever the
    // order of joining: 17 followed by 3 reads back as 3, 17.
    QStringList Handsets() const {
        QStringList ids;
        for (int i = 0; i < session.GetChipCount(); ++i)
            ids << QString::number(session.GetChip(i)->m_handset);
        return ids;
    }
};

class RecordingHost : public CSessionHost {
public:
    // Each call becomes one line of text, so a single list comparison checks arguments, count and
    // order. The label is filled in last, so a marker such as %1 inside it would not be taken for
    // a number's place.
    void ShowSetupProgress(int position, int total, const QString& label) override {
        calls << QStringLiteral("Show %1 %2 %3").arg(position).arg(total).arg(label);
    }
    // An empty label leaves the trailing space, which gives "Hide ".
    void HideSetupProgress(const QString& label) override { calls << QStringLiteral("Hide %1").arg(label); }
    QStringList calls;
};

} // namespace

TEST(ReceiverBase, KeyLetterTextsComeFromTheLanguageWithEntitiesOnlyInThePunctuationKeys) {
    // Every text carries both entities, so the test shows where they are replaced and where not.
    SessionServices services;
    // Key numbers do not follow the text ids, so each pair is spelled out. The ids run from 400 to
    // 411 with 409 and 410 left out, and only 408 and 411 have their entities replaced.
    const struct {
        int key;
        int textId;
        bool replaced;
    } cases[] = {{9, 400, false},  {4, 401, false}, {13, 402, false}, {8, 403, false}, {3, 404, false},
                 {12, 405, false}, {7, 406, false}, {2, 407, false},  {11, 408, true}, {0, 411, true}};
    for (const auto& c : cases)
        services.SetText(c.textId, QStringLiteral("t%1 &gt;&lt;").arg(c.textId));
    // These two ids lie inside the range of used ones. If the driver loaded them for some key,
    // that key would show up in the loop over the empty keys below.
    services.SetText(409, QStringLiteral("not a key text"));
    services.SetText(410, QStringLiteral("not a key text"));

    CInteractive session;
    CRecordingDriver driver;
    driver.Initialise(&session);
    EXPECT_EQ(driver.GetSession(), &session);
    for (const auto& c : cases) {
        // For key 9 this gives "t400 &gt;&lt;" unchanged, for key 11 "t408 ><".
        const QString expected = QStringLiteral("t%1 ").arg(c.textId) +
                                 (c.replaced ? QStringLiteral("><") : QStringLiteral("&gt;&lt;"));
        EXPECT_EQ(driver.GetKeyLetterText(c.key), expected) << "key " << c.key;
    }
    // With the ten keys of the table these make up 0 to 19, so each index in the range is checked
    // once.
    for (int key : {1, 5, 6, 10, 14, 15, 16, 17, 18, 19})
        EXPECT_TRUE(driver.GetKeyLetterText(key).isEmpty()) << "key " << key;
    // The first index beyond either end must answer with an empty text.
    EXPECT_TRUE(driver.GetKeyLetterText(-1).isEmpty());
    EXPECT_TRUE(driver.GetKeyLetterText(20).isEmpty());

    // A second start loads the language that is current then, not what the first one left.
    services.SetText(400, QStringLiteral("abc"));
    // The same entity twice shows that each occurrence is replaced, not just the first.
    services.SetText(408, QStringLiteral("&lt;&lt;"));
    driver.Initialise(&session);
    EXPECT_EQ(driver.GetKeyLetterText(9), "abc");
    EXPECT_EQ(driver.GetKeyLetterText(11), "<<");
}

TEST(ReceiverBase, FixedFlagScreenSlotsCallTheirScreenWithTheFlag) {
    CRecordingDriver driver;
    CChip chip;
    const struct {
        // The lambdas hide whether a slot takes a chip, so one table can drive both forms. The
        // expected text is the screen's name and the flag it received, 1 from a private slot and 0
        // from a public one.
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {[&] { driver.PrivateQuizScreenOne(&chip); }, "QuizScreenOne 1"},
        {[&] { driver.PrivateQuizScreenAll(); }, "QuizScreenAll 1"}, // slot 62 -> slot 54 with 1
        {[&] { driver.PublicQuizScreenOne(&chip); }, "QuizScreenOne 0"},
        {[&] { driver.PublicQuizScreenAll(); }, "QuizScreenAll 0"},
        {[&] { driver.PrivateOpinionScreenOne(&chip); }, "OpinionScreenOne 1"},
        {[&] { driver.PrivateOpinionScreenAll(); }, "OpinionScreenAll 1"},
        {[&] { driver.PublicOpinionScreenOne(&chip); }, "OpinionScreenOne 0"},
        {[&] { driver.PublicOpinionScreenAll(); }, "OpinionScreenAll 0"},
        {[&] { driver.PrivatePollScreenOne(&chip); }, "PollScreenOne 1"},
        {[&] { driver.PrivatePollScreenAll(); }, "PollScreenAll 1"},
        {[&] { driver.PublicPollScreenOne(&chip); }, "PollScreenOne 0"},
        {[&] { driver.PublicPollScreenAll(); }, "PollScreenAll 0"},
    };
    for (const auto& c : cases) {
        // Clearing first lets the comparison with a one-entry list also prove that the slot calls
        // its screen exactly once.
        driver.calls.clear();
        c.call();
        EXPECT_EQ(driver.calls, QStringList{QString::fromLatin1(c.expected)});
    }
}

TEST(ReceiverBase, KeyTestsKnowTheDirectionKeysAndTheSerialReceiversDigits) {
    // With the flag at 0, key 18 is left and 16 is right, while 19 and 10 count as a key without a
    // direction. Keys 13, 3, 9 and 7 count only with the flag at 1, where 13 turns into left and 3
    // into right.
    const struct {
        int key;
        int digitsAsArrows;
        bool left, right, any;
    } cases[] = {
        {18, 0, true, false, true},    {16, 0, false, true, true},   {19, 0, false, false, true},
        {10, 0, false, false, true},   {13, 0, false, false, false}, {3, 0, false, false, false},
        {13, 1, true, false, true},    {3, 1, false, true, true},    {9, 1, false, false, true},
        {7, 1, false, false, true},    {17, 0, false, false, false}, {5, 1, false, false, false},
        {100, 0, false, false, false}, {0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        CKeyCom key = Key(1, c.key);
        key.m_digitsAsArrows = c.digitsAsArrows;
        EXPECT_EQ(key.IsLeftKey(), c.left) << c.key << " " << c.digitsAsArrows;
        EXPECT_EQ(key.IsRightKey(), c.right) << c.key << " " << c.digitsAsArrows;
        EXPECT_EQ(key.IsAnyKey(), c.any) << c.key << " " << c.digitsAsArrows;
    }
}

TEST(ReceiverBase, NothingIsDispatchedWhileTheSessionIsIdleOrReconnecting) {
    for (SessionMode mode : {SessionMode::Idle, SessionMode::Busy}) {
        DriverFixture f(mode);
        f.driver.QueueKey(Key(3, 5));
        f.driver.QueueKey(Key(4, 6));
        // Two keys are waiting but the result is 1, so in these modes it is no count of keys. Both
        // stay in the queue, as the size check below confirms.
        EXPECT_EQ(f.driver.DispatchKeys(), 1) << int(mode);
        EXPECT_TRUE(f.game.calls.isEmpty()) << int(mode);
        EXPECT_EQ(f.session.GetChipCount(), 0) << int(mode); // not even joined
        EXPECT_EQ(f.driver.GetKeys().size(), 2u) << int(mode);
    }
    DriverFixture f(SessionMode::Paused);
    f.driver.QueueKey(Key(3, 5));
    f.driver.QueueKey(Key(4, 6));
    // A second key from handset 3 shows that joining happens once per handset: three keys, but
    // only two "Joined" entries.
    f.driver.QueueKey(Key(3, 7));
    EXPECT_EQ(f.driver.DispatchKeys(), 3);
    // Mode 3 (the document's handset mode without a game) keeps the keys of this receiver from
    // the game; the handsets join all the same.
    EXPECT_EQ(f.game.keys, 0);
    EXPECT_EQ(f.game.calls, QStringList({"Joined 3", "Joined 4"}));
    EXPECT_EQ(f.Handsets(), QStringList({"3", "4"}));
}

TEST(ReceiverBase, KeysReachTheGameInOrderAndUnknownHandsetsJoin) {
    DriverFixture f;
    for (const CKeyCom& key : {Key(17, 5), Key(3, 9), Key(17, 6), Key(0, 1), Key(251, 1), Key(255, 2)})
        f.driver.QueueKey(key);
    // The result counts all six queued keys, including those from ids 0, 251 and 255, which leave
    // no trace in the game or among the chips.
    EXPECT_EQ(f.driver.DispatchKeys(), 6);
    // A new handset is joined and reset for the running game before its first key; ids outside
    // 1..250 never become chips.
    EXPECT_EQ(f.game.calls, QStringList({"Joined 17", "OnKey 17 5", "Joined 3", "OnKey 3 9", "OnKey 17 6"}));
    EXPECT_EQ(f.Handsets(), QStringList({"3", "17"}));
    // Keys that reached a game leave this mark set; the case without a game further down expects
    // it unset.
    EXPECT_TRUE(f.session.TakeResultsChanged());
    EXPECT_TRUE(f.services.log.contains("Handset Connect ID 17, MAC 0.0.0.0"));
}

TEST(ReceiverBase, AKeyHandlerThatChangesTheQueueDoesNotChangeWhatThisDispatchDelivers) {
    DriverFixture f;
    f.driver.QueueKey(Key(1, 1));
    f.driver.QueueKey(Key(2, 2));
    f.driver.QueueKey(Key(3, 3));
    // The first key opens a "window" that clears the queue and reads a new key into it.
    bool first = true;
    // Only the first key touches the queue. Without the guard each later key would clear it and
    // queue handset 9 again, and the test could not tell one change from three.
    f.game.onKey = [&](CChip*, const CKeyCom&) {
        if (!first)
            return;
        first = false;
        f.driver.ClearKeyQueue();
        f.driver.QueueKey(Key(9, 9));
    };
    EXPECT_EQ(f.driver.DispatchKeys(), 3);
    EXPECT_EQ(f.game.calls,
              QStringList({"Joined 1", "OnKey 1 1", "Joined 2", "OnKey 2 2", "Joined 3", "OnKey 3 3"}));
    // The key queued by the handler neither joins this dispatch nor is lost when it ends; it waits
    // for the next one.
    ASSERT_EQ(f.driver.GetKeys().size(), 1u);
    EXPECT_EQ(f.driver.GetKeys()[0].m_handset, 9);
}

TEST(ReceiverBase, EveryKeyStampsItsChipsResponseClock) {
    DriverFixture f;
    f.clock.ticks = 5000;
    // HandleKey takes the key directly, without the queue, and the first key also joins handset 8,
    // so the chip can be looked up only afterwards.
    f.driver.HandleKey(Key(8, 2));
    CChip* chip = f.session.FindChip(8);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->m_lastKeyTick, 5000u);
    f.clock.ticks = 5420;
    f.driver.HandleKey(Key(8, 3));
    // 5420 - 5000 = 420 ticks since the previous key.
    EXPECT_EQ(chip->m_responseInterval, 420u);
    EXPECT_EQ(chip->m_lastKeyTick, 5420u);
    // Across the tick count's wrap the interval stays the true distance.
    chip->m_lastKeyTick = 0xFFFFFF00u;
    f.clock.ticks = 0x40;
    f.driver.HandleKey(Key(8, 4));
    // From 0xFFFFFF00 it is 0x100 ticks to the wrap and 0x40 beyond it, together 0x140. This holds
    // only while the subtraction stays unsigned and 32 bits wide.
    EXPECT_EQ(chip->m_responseInterval, 0x140u);
}

TEST(ReceiverBase, AChipGetsTheDriversWallOnlyWhenItHasNone) {
    DriverFixture f;
    CWall current, own;
    f.driver.SetCurrentWall(&current);
    f.driver.HandleKey(Key(5, 1));
    ASSERT_NE(f.session.FindChip(5), nullptr);
    EXPECT_EQ(f.session.FindChip(5)->m_wall, &current);
    // This handset is connected by hand rather than by a key, so that it can be given a wall of
    // its own before its first key arrives.
    CChip* chip = f.session.ConnectHandset(6, -1, false, 0);
    chip->m_wall = &own;
    f.driver.HandleKey(Key(6, 1));
    EXPECT_EQ(chip->m_wall, &own);
}

TEST(ReceiverBase, LateJoinersAreRefusedOnlyInAPlayVariantOfAGameThatRefusesThem) {
    // Both conditions must hold for a refusal: the game refuses late joiners and the play mode is
    // a variant. Each one alone still lets the handset in.
    const struct {
        int refuses;
        PlayMode playMode;
        bool joins;
    } cases[] = {{0, PlayMode::Everyone, true},
                 {0, PlayMode::Relay10, true},
                 {1, PlayMode::Everyone, true},
                 {1, PlayMode::Relay10, false}};
    for (const auto& c : cases) {
        // A fresh session for each case keeps handset 12 unknown; a chip left from an earlier case
        // would no longer be a late joiner.
        DriverFixture f;
        f.game.teamTurns = c.refuses != 0;
        f.session.SetPlayMode(c.playMode);
        f.driver.HandleKey(Key(12, 4));
        EXPECT_EQ(f.session.FindChip(12) != nullptr, c.joins) << c.refuses << int(c.playMode);
        // A refused handset's key is dropped along with it, so the game counts no key.
        EXPECT_EQ(f.game.keys, c.joins ? 1 : 0) << c.refuses << int(c.playMode);
    }
    // Without a game the key joins its handset but goes nowhere.
    DriverFixture f;
    f.session.SetCurrentGame(nullptr, kIdleGameType);
    f.driver.HandleKey(Key(12, 4));
    EXPECT_NE(f.session.FindChip(12), nullptr);
    EXPECT_FALSE(f.session.TakeResultsChanged());
    EXPECT_TRUE(f.game.calls.isEmpty());
}

TEST(ReceiverBase, TheKeyRepeatFilterDropsKeysAfterStampingWhenTheDriverAsksForIt) {
    DriverFixture f;
    // No key came before this one, yet it is dropped, so the outcome here rests on the driver's
    // setting and not on a real repetition.
    f.driver.repeatFilter = 1;
    f.clock.ticks = 7000;
    f.driver.HandleKey(Key(4, 4));
    EXPECT_EQ(f.game.keys, 0);
    ASSERT_NE(f.session.FindChip(4), nullptr);
    // Joining and stamping come before the filter. Were the filter asked first, there would be no
    // chip 4 to find and the response clock would miss the key.
    EXPECT_EQ(f.session.FindChip(4)->m_lastKeyTick, 7000u);
}

TEST(ReceiverBase, AutoConnectJoinsEveryQueuedHandsetOnceAndNoOtherIds) {
    DriverFixture f;
    // The list holds 40 twice, the accepted limits 1 and 250, and their neighbours 0 and 251,
    // which must be left out.
    for (const CKeyCom& key :
         {Key(40, 1), Key(0, 1), Key(7, 1), Key(251, 1), Key(40, 2), Key(250, 1), Key(1, 1)})
        f.driver.QueueKey(key);
    f.driver.AutoConnectFromKeys();
    EXPECT_EQ(f.Handsets(), QStringList({"1", "7", "40", "250"}));
    // Joining is not a key: the game hears nothing.
    EXPECT_TRUE(f.game.calls.isEmpty());
}

TEST(ReceiverBase, SetupProgressGoesToTheSessionsHost) {
    DriverFixture f;
    f.driver.ShowSetupProgress(40, QStringLiteral("Starting")); // without a host: nothing, no crash
    RecordingHost host;
    f.session.SetHost(&host);
    // The form without a total reports against 100, hence "Show 40 100 Starting".
    f.driver.ShowSetupProgress(40, QStringLiteral("Starting"));
    f.driver.ShowSetupProgress(3, 9, QStringLiteral("Fonts"));
    f.driver.HideSetupProgress(QStringLiteral("Ready"));
    // Leaving out the label must still reach the host, with an empty text.
    f.driver.HideSetupProgress();
    EXPECT_EQ(host.calls, QStringList({"Show 40 100 Starting", "Show 3 9 Fonts", "Hide Ready", "Hide "}));
}
