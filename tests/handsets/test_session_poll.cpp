// The session's poll tick as the main window's timer runs it: what it asks of the current
// receiver in which state, how it retries a connection, and how it treats device notices.

#include "ProgramSession.h"
#include "document/VoteDoc.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/RecordingGame.h"
#include "support/SessionServices.h"
#include "support/TestDocHosts.h"

#include <gtest/gtest.h>

namespace {

// The first-generation USB-serial receiver's place is taken by a recording driver.
class TestSession : private ProgramSessionParts, public CInteractive {
public:
    TestSession() : CInteractive(Parts()) {}
    CRecordingDriver serial;

protected:
    CInterface* GetSerialReceiver() override { return &serial; }
};

class SessionDoc : private OwnDocHosts, public CVoteDoc {
public:
    explicit SessionDoc(bool results) : CVoteDoc(m_ownHosts), m_results(results) {}
    bool IsResultsDocument() const override { return m_results; }
    void OnSessionTick() override { ++ticks; }
    bool StopGame(int) override {
        ++stops;
        return true;
    }
    int ticks = 0;
    int stops = 0;

private:
    bool m_results;
};

class StatusHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void SetStatusMessage(const QString& text, int state) override {
        messages << QStringLiteral("%1|%2").arg(state).arg(text);
    }
    QStringList messages;
};

class SessionPoll : public ::testing::Test {
protected:
    // The recording driver connected the way the session connects one.
    void Connect() {
        session.ConnectReceiver();
        ASSERT_EQ(session.GetCurrentReceiver(), &driver());
        session.PollTick(nullptr); // the tick after a connection only restarts the wait
        driver().calls.clear();
        services.log.clear();
    }
    CRecordingDriver& driver() { return session.serial; }
    int Count(const QString& line) const { return int(services.log.count(line)); }
    // The session's own lines, without what a driver trying its device may add.
    QStringList SessionLog() const {
        static const QStringList kLines = {
            "hardware disconnected",     "failed to connect to any handset model",
            "shutting down receiver...", "receiver shutdown",
            "KV2 device removed",        "KV2 device removed [BLOCK]",
            "KV2 device inserted"};
        QStringList lines;
        for (const QString& line : services.log.Lines())
            if (kLines.contains(line))
                lines << line;
        return lines;
    }

    SessionServices services{{1018, QStringLiteral("Handsets")}, {1832, QStringLiteral("Channel")}};
    FakeClock clock;
    TestSession session;
    CRecordingGame game;
};

} // namespace

TEST_F(SessionPoll, TheGamesDocumentDispatchesTheTicksKeysThenTheQueueIsEmptied) {
    Connect();
    SessionDoc document(false);
    session.m_gameDocument = &document;
    session.SetCurrentGame(&game, GameType::PrivatePoll);
    session.SetMode(SessionMode::Running);
    driver().incoming = {Key(17, 5), Key(4, 2)};
    session.PollTick(&document);
    EXPECT_EQ(driver().calls, QStringList({"PollInput", "DispatchKeys", "ServiceOutput", "ClearKeyQueue"}));
    EXPECT_EQ(driver().lastDispatch, 2);
    EXPECT_EQ(game.calls, QStringList({"Joined 17", "OnKey 17 5", "Joined 4", "OnKey 4 2"}));
    EXPECT_EQ(document.ticks, 1);
    EXPECT_TRUE(driver().GetKeys().empty());

    // The same keys while the session is idle reach nobody and are gone after the tick.
    session.SetMode(SessionMode::Idle);
    driver().calls.clear();
    game.calls.clear();
    driver().incoming = {Key(17, 6)};
    session.PollTick(&document);
    EXPECT_EQ(driver().lastDispatch, 1);
    EXPECT_TRUE(game.calls.isEmpty());
    EXPECT_TRUE(driver().GetKeys().empty());
}

TEST_F(SessionPoll, WhichDocumentTakesTheTickDecidesWhetherKeysJoinOrAreDispatched) {
    Connect();
    SessionDoc m_gameDocument(false), otherActivity(false), classRegister(true);

    // No game: on another activity, or with no view, every key joins its handset.
    for (CDocument* document : {static_cast<CDocument*>(&otherActivity), static_cast<CDocument*>(nullptr)}) {
        driver().calls.clear();
        driver().incoming = {Key(9, 1), Key(0, 1), Key(2, 1)};
        session.PollTick(document);
        EXPECT_EQ(driver().calls,
                  QStringList({"PollInput", "AutoConnectFromKeys", "ServiceOutput", "ClearKeyQueue"}));
    }
    EXPECT_EQ(session.GetChipCount(), 2);
    EXPECT_EQ(otherActivity.ticks, 0);

    // The class register takes the tick itself: no joining, no dispatch here.
    driver().calls.clear();
    driver().incoming = {Key(30, 1)};
    session.PollTick(&classRegister);
    EXPECT_EQ(driver().calls, QStringList({"PollInput", "ClearKeyQueue"}));
    EXPECT_EQ(classRegister.ticks, 1);
    EXPECT_EQ(session.FindChip(30), nullptr);

    // While a game runs its document takes every tick, whichever view is active: no key is lost
    // to another document or joins behind the game's back.
    session.m_gameDocument = &m_gameDocument;
    session.SetCurrentGame(&game, GameType::PrivatePoll);
    session.SetMode(SessionMode::Running);
    int sent = 0;
    for (CDocument* document :
         {static_cast<CDocument*>(&otherActivity), static_cast<CDocument*>(nullptr),
          static_cast<CDocument*>(&classRegister), static_cast<CDocument*>(&m_gameDocument)}) {
        driver().calls.clear();
        driver().incoming = {Key(40 + sent, 1)};
        ++sent;
        session.PollTick(document);
        EXPECT_EQ(driver().calls,
                  QStringList({"PollInput", "DispatchKeys", "ServiceOutput", "ClearKeyQueue"}));
    }
    EXPECT_EQ(game.keys, sent);
    EXPECT_EQ(m_gameDocument.ticks, sent);
    EXPECT_EQ(otherActivity.ticks, 0);
    EXPECT_EQ(classRegister.ticks, 1);
}

TEST_F(SessionPoll, AFirmwareUpdateOrASetupTakesTheWholeTick) {
    Connect();
    driver().firmwareRunning = 1;
    driver().setupPending = 1;
    driver().incoming = {Key(3, 3)};
    session.PollTick(nullptr);
    EXPECT_EQ(driver().calls, QStringList({"ServiceFirmwareUpdate"}));

    // Set-up steps are paced at 20 ms whatever the timer's rate.
    driver().firmwareRunning = 0;
    driver().calls.clear();
    const uint32_t start = clock.ticks;
    for (uint32_t offset : {0u, 5u, 19u, 20u, 30u, 39u, 41u, 60u}) {
        clock.ticks = start + offset;
        session.PollTick(nullptr);
    }
    EXPECT_EQ(driver().calls, QStringList({"StepSetup", "StepSetup", "StepSetup"})); // at 0, 20 and 41
    EXPECT_EQ(driver().GetKeys().size(), 0u); // nothing was read meanwhile
}

TEST_F(SessionPoll, AReadThatFindsTheDeviceGoneEndsTheTick) {
    Connect();
    driver().pollAnswer = 0;
    driver().incoming = {Key(3, 3)};
    clock.ticks += 5000; // a connection check would be due
    session.PollTick(nullptr);
    EXPECT_EQ(driver().calls, QStringList({"PollInput"}));
    EXPECT_FALSE(services.log.contains("hardware disconnected"));
}

TEST_F(SessionPoll, WithoutAReceiverTheSessionRetriesEvery3000Ms) {
    driver().initialiseAnswer = 0;
    StatusHost host;
    session.SetHost(&host);
    session.PollTick(nullptr); // the first tick tries at once
    EXPECT_EQ(SessionLog(), QStringList({"hardware disconnected", "failed to connect to any handset model"}));
    EXPECT_EQ(host.messages, QStringList({"0|"}));
    // The tick after a try restarts the wait; the next try comes 3000 ms after it.
    clock.ticks += 10;
    const uint32_t restarted = clock.ticks;
    for (uint32_t offset : {0u, 1000u, 2999u}) {
        clock.ticks = restarted + offset;
        session.PollTick(nullptr);
    }
    EXPECT_EQ(Count("hardware disconnected"), 1);
    clock.ticks = restarted + 3000;
    session.PollTick(nullptr);
    EXPECT_EQ(driver().calls.count("Initialise"), 2);
    // The retries' failure is logged once, not every 3 s.
    EXPECT_EQ(Count("hardware disconnected"), 1);
    EXPECT_EQ(Count("failed to connect to any handset model"), 1);
    // The status message is cleared once, not at every try.
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(session.GetMode(), SessionMode::Idle);

    // A receiver that starts at the next try becomes current and hears the running game.
    session.SetCurrentGame(&game, GameType::PrivatePoll);
    driver().initialiseAnswer = 1;
    clock.ticks += 10;
    session.PollTick(nullptr);
    clock.ticks += 3000;
    session.PollTick(nullptr);
    EXPECT_EQ(session.GetCurrentReceiver(), &driver());
    EXPECT_EQ(driver().GetListener(), &game);
    EXPECT_TRUE(session.IsReceiverConnected());
    EXPECT_FALSE(session.IsColourReceiver());
    EXPECT_EQ(Count("failed to connect to any handset model"), 1);
    session.SetHost(nullptr);
}

// With device notices the serial receivers are looked for at the first try, when a port appears on
// a receiver bridge, once after the serial receiver in use was lost, and on Reset Receiver (without
// them at every retry, as above).
TEST_F(SessionPoll, WithDeviceNoticesSerialReceiversAreLookedForOnlyWhenOneMayHaveCome) {
    const auto searches = [&] { return int(driver().calls.count("Initialise")); };
    const auto retries = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock.ticks += 10;
            session.PollTick(nullptr); // restarts the wait
            clock.ticks += 3000;
            session.PollTick(nullptr); // the retry
        }
    };
    session.SetDeviceNotices(true);
    driver().initialiseAnswer = 0;
    session.PollTick(nullptr);
    retries(3);
    EXPECT_EQ(searches(), 1);
    // A port appears on a bridge: the next tick looks, at once.
    session.OnSerialPortArrived();
    clock.ticks += 10;
    session.PollTick(nullptr);
    EXPECT_EQ(searches(), 2);
    retries(3);
    EXPECT_EQ(searches(), 2);
    // Reset Receiver looks too.
    session.ConnectReceiver();
    EXPECT_EQ(searches(), 3);
    // A serial receiver in use that is lost is looked for once more, then left to the notices.
    driver().initialiseAnswer = 1;
    session.OnSerialPortArrived();
    clock.ticks += 10;
    session.PollTick(nullptr);
    ASSERT_EQ(session.GetCurrentReceiver(), &driver());
    driver().deviceOpen = 0;
    driver().initialiseAnswer = 0;
    const int beforeLoss = searches();
    retries(4);
    EXPECT_EQ(searches(), beforeLoss + 1);
}

TEST_F(SessionPoll, AConnectedReceiverIsCheckedForInterferenceEvery3000Ms) {
    Connect();
    const uint32_t start = clock.ticks;
    for (uint32_t offset = 10; offset <= 9000; offset += 10) {
        clock.ticks = start + offset;
        session.PollTick(nullptr);
    }
    EXPECT_EQ(driver().calls.count("CheckInterference"), 3);
    EXPECT_FALSE(services.log.contains("hardware disconnected"));
}

TEST_F(SessionPoll, ALostReceiverEndsTheHandsetModeWithoutAGameDocument) {
    Connect();
    StatusHost host;
    session.SetHost(&host);
    session.SetMode(SessionMode::Paused);
    clock.ticks += 3000;
    session.PollTick(nullptr); // a check while connected
    driver().deviceOpen = 0;
    driver().initialiseAnswer = 0;
    driver().calls.clear();
    clock.ticks += 3000;
    session.PollTick(nullptr);
    // The lost receiver is shut down before the try, and nothing else is asked of it.
    EXPECT_EQ(driver().calls, QStringList({"ResetHandsetLink", "Initialise"}));
    EXPECT_EQ(SessionLog(), QStringList({"hardware disconnected", "shutting down receiver...",
                                         "receiver shutdown", "failed to connect to any handset model"}));
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    EXPECT_EQ(session.GetMode(), SessionMode::Idle);
    EXPECT_TRUE(host.messages.contains("0|"));

    // With a game document the document stops its game instead.
    SessionDoc document(false);
    session.m_gameDocument = &document;
    session.SetMode(SessionMode::Running);
    clock.ticks += 10;
    session.PollTick(nullptr);
    clock.ticks += 3000;
    session.PollTick(nullptr);
    EXPECT_EQ(document.stops, 1);
    EXPECT_EQ(session.GetMode(), SessionMode::Running);
    session.SetHost(nullptr);
}

TEST_F(SessionPoll, TheTickIsNeverReEnteredAndLeavesAReconnectingSessionAlone) {
    Connect();
    int inner = 0;
    driver().onPoll = [&] {
        // A window opened from within the tick runs the timer again.
        ++inner;
        session.PollTick(nullptr);
    };
    session.PollTick(nullptr);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(driver().calls.count("PollInput"), 1);

    driver().onPoll = nullptr;
    driver().calls.clear();
    session.SetMode(SessionMode::Busy);
    clock.ticks += 5000;
    session.PollTick(nullptr);
    EXPECT_TRUE(driver().calls.isEmpty());
}

TEST_F(SessionPoll, RemovalsRightAfterTheReceiverOpenedAreIgnored) {
    Connect();
    session.IgnoreRemovalsFor(1000);
    clock.ticks += 999;
    session.OnReceiverRemoved();
    EXPECT_EQ(SessionLog(), QStringList({"KV2 device removed [BLOCK]"}));
    EXPECT_TRUE(session.IsReceiverConnected());
    session.PollTick(nullptr);
    EXPECT_FALSE(services.log.contains("hardware disconnected"));

    // From 1000 ms on a removal counts: the receiver is taken for gone at once and the next tick
    // tries again.
    clock.ticks += 1;
    services.log.clear();
    session.OnReceiverRemoved();
    EXPECT_EQ(SessionLog(), QStringList({"KV2 device removed"}));
    EXPECT_FALSE(session.IsReceiverConnected());
    driver().calls.clear();
    driver().initialiseAnswer = 0;
    session.PollTick(nullptr);
    EXPECT_EQ(driver().calls, QStringList({"ResetHandsetLink", "Initialise"}));
    EXPECT_TRUE(services.log.contains("hardware disconnected"));

    // An arrival makes the next tick check at once, without waiting 3000 ms.
    services.log.clear();
    driver().initialiseAnswer = 1;
    session.OnReceiverArrived();
    EXPECT_EQ(SessionLog(), QStringList({"KV2 device inserted"}));
    clock.ticks += 10;
    session.PollTick(nullptr);
    EXPECT_EQ(session.GetCurrentReceiver(), &driver());
    EXPECT_TRUE(session.IsReceiverConnected());
}

// Pulled out and plugged in again before its driver saw a read fail (both notices came first): the
// link the driver holds is the removed node's, so the next tick starts the receiver afresh rather
// than taking it for open. Whether the driver's reader had seen the loss by then was a matter of
// thread timing: a receiver left as it stood came back only at the next connection check, and in the
// meantime its handsets waited.
TEST_F(SessionPoll, AReceiverPluggedInAgainIsStartedAfreshThoughItsDriverHasNotSeenItGo) {
    Connect();
    clock.ticks += 5000;
    session.OnReceiverRemoved();
    session.OnReceiverArrived();
    EXPECT_EQ(SessionLog(), QStringList({"KV2 device removed", "KV2 device inserted"}));
    ASSERT_EQ(driver().deviceOpen, 1);
    EXPECT_FALSE(session.IsReceiverConnected());
    clock.ticks += 10;
    session.PollTick(nullptr);
    EXPECT_EQ(driver().calls.join(", ").toStdString(), "ResetHandsetLink, Initialise");
    EXPECT_EQ(session.GetCurrentReceiver(), &driver());
    EXPECT_TRUE(session.IsReceiverConnected());

    // Started, it is polled as any receiver, and an arrival on its own (another device) leaves it
    // running.
    driver().calls.clear();
    session.OnReceiverArrived();
    clock.ticks += 10;
    session.PollTick(nullptr);
    EXPECT_FALSE(driver().calls.contains("Initialise")) << driver().calls.join(", ").toStdString();
    EXPECT_TRUE(driver().calls.contains("CheckInterference")) << driver().calls.join(", ").toStdString();
}

TEST_F(SessionPoll, ShuttingDownLogsAroundTheLinkResetAndForgetsTheReceiver) {
    Connect();
    session.ShutdownReceiver();
    EXPECT_EQ(driver().calls, QStringList({"ResetHandsetLink"}));
    EXPECT_EQ(SessionLog(), QStringList({"shutting down receiver...", "receiver shutdown"}));
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    EXPECT_FALSE(session.IsReceiverConnected());
    EXPECT_EQ(session.m_receiverKind, CInteractive::Receiver::None);
    // With none current there is nothing to shut down and nothing logged.
    services.log.clear();
    session.ShutdownReceiver();
    EXPECT_TRUE(services.log.isEmpty());
}

TEST_F(SessionPoll, TheHandsetOptionFollowsTheCurrentReceiver) {
    EXPECT_EQ(session.SupportsHandsetOption(), 0);
    session.ApplyHandsetOption(); // nothing to pass it to
    Connect();
    EXPECT_EQ(session.SupportsHandsetOption(), 0);
    driver().handsetOption = 1;
    EXPECT_EQ(session.SupportsHandsetOption(), 1);
    session.ApplyHandsetOption();
    EXPECT_EQ(driver().calls, QStringList({"SendAutoJoinOption"}));
    // The colour receiver does not offer it.
    session.SetCurrentReceiver(&ColourReceiverOf(session));
    EXPECT_TRUE(session.IsColourReceiver());
    EXPECT_EQ(session.SupportsHandsetOption(), 0);
    session.SetCurrentReceiver(nullptr);
}

TEST_F(SessionPoll, ChipsStaySortedByHandsetAndJoiningIsLoggedWithTheAddress) {
    StatusHost host;
    session.SetHost(&host);
    services.handsetChannel = 4;
    // Handsets join through a current receiver.
    session.SetCurrentReceiver(&driver());
    for (int id : {40, 3, 250, 1, 17})
        ASSERT_NE(session.ConnectHandset(id, -1, id != 17, id == 3 ? 0x11223344u : 0u), nullptr) << id;
    QStringList order;
    for (int i = 0; i < session.GetChipCount(); ++i)
        order << session.GetChip(i)->GetNumberText();
    EXPECT_EQ(order, QStringList({"1", "3", "17", "40", "250"}));
    EXPECT_EQ(session.GetChip(-1), nullptr);
    EXPECT_EQ(session.GetChip(5), nullptr);
    EXPECT_EQ(session.FindChip(2), nullptr);
    EXPECT_EQ(session.FindChip(3)->m_radioAddress, 0x11223344u);

    // A second join of a handset gives its chip back; ids and teams out of range give none.
    CChip* three = session.FindChip(3);
    EXPECT_EQ(session.ConnectHandset(3, -1, true, 0), three);
    EXPECT_EQ(session.FindChip(3)->m_radioAddress, 0x11223344u);
    for (int id : {0, 251, -1, 1000})
        EXPECT_EQ(session.ConnectHandset(id, -1, true, 0), nullptr) << id;
    EXPECT_EQ(session.ConnectHandset(60, 8, true, 0), nullptr);
    EXPECT_EQ(session.GetChipCount(), 5);

    EXPECT_TRUE(services.log.contains("Handset Connect ID 3, MAC 17.34.51.68"));
    EXPECT_FALSE(services.log.contains("Handset Connect ID 17, MAC 0.0.0.0")); // not from a receiver
    EXPECT_EQ(services.sounds.count("19 -2000 0 22050"), 4);
    EXPECT_EQ(host.messages.last(), QString::fromUtf8("1|ZK.123  |  4×Handsets  |  Channel 5"));
    services.handsetChannel = -1;
    session.ShowConnectionStatus();
    EXPECT_EQ(host.messages.last(), QString::fromUtf8("1|ZK.123  |  5×Handsets"));
    session.SetHost(nullptr);
}
