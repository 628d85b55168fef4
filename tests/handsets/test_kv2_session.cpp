// The colour receiver's handset sessions through the simulated receiver behind the real driver:
// the new-session exchange and its failure, the resend rate after a session, channel changes on a
// channel clash, resend and glyph requests, joins, and the screens that start a session.

#include "handsets/ColourReceiverFixture.h"
#include "handsets/HandsetTestLog.h"
#include "services/TextHelpers.h"
#include "support/TestDocHosts.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A document of the kind the refreshes tell apart.
class RegisterDoc : private OwnDocHosts, public CVoteDoc {
public:
    RegisterDoc() : CVoteDoc(m_ownHosts) {}
    bool IsRegistrationDoc() const override { return true; }
};

class AnalysisDoc : private OwnDocHosts, public CVoteDoc {
public:
    AnalysisDoc() : CVoteDoc(m_ownHosts) {}
    bool IsAnalysisDoc() const override { return true; }
};

class SessionTest : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        testClock = owned.get();
        UseClock(std::move(owned));
    }
    // Runs a blocking exchange with the clock moving on by itself.
    template <typename Action> void Stepping(Action action) {
        testClock->step = 5;
        action();
        testClock->step = 0;
    }
    void StartSession() {
        Stepping([&] { driver.StartNewSession(); });
    }
    // Waits until the writer has written everything queued.
    void Drain() {
        ASSERT_TRUE(WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; }));
    }
    // The written reports whose first payload byte is the command.
    std::vector<QByteArray> WrittenCommands(uint8_t command, size_t after = 0) {
        std::vector<QByteArray> found;
        for (const QByteArray& report : WrittenAfter(after))
            if (uint8_t(report[2]) == command)
                found.push_back(report);
        return found;
    }
    int Logged(const QString& text) const { return int(services.Log().count(text)); }

    SteppingClock* testClock = nullptr;
};

TEST_F(SessionTest, NewSessionAsksTheReceiverAndSendsC8WithTheNewNumber) {
    ConnectAndPlay();
    // The start-up's last report (the program's name) may still be on its way to the device.
    ASSERT_TRUE(WaitUntil([&] { return !WrittenCommands(0xC6).empty(); }));
    const size_t before = sim.Written().size();
    StartSession();
    EXPECT_EQ(driver.GetSessionNumber(), 0x101);
    EXPECT_EQ(Logged("SESSION-NEW 257"), 1);
    EXPECT_EQ(session.GetCurrentReceiver(), &driver);
    // The request, then C8 once the number is there.
    ASSERT_TRUE(sim.WaitForWrites(before + 2));
    const std::vector<QByteArray> written = WrittenAfter(before);
    EXPECT_EQ(written[0], SimulatedColourReceiver::Report({0xC5}));
    EXPECT_EQ(written[1], SimulatedColourReceiver::Report({0xC8}));
    EXPECT_TRUE(driver.IsWindingDown());
    // The session's user input waited: the session was busy meanwhile and is back.
    EXPECT_EQ(session.GetMode(), SessionMode::Unused);

    // Each new session gets the next number.
    StartSession();
    EXPECT_EQ(Logged("SESSION-NEW 258"), 1);
}

TEST_F(SessionTest, SilentReceiverFailsTheSessionAndTheLinkShuts) {
    ConnectAndPlay();
    // The start-up's reports are all out before the session's are counted.
    ASSERT_TRUE(WaitUntil([&] { return !WrittenCommands(0xC6).empty(); }));
    sim.answersSession = false;
    const size_t before = sim.Written().size();
    StartSession();
    EXPECT_EQ(Logged("SESSION-FAILED 65535"), 1);
    EXPECT_EQ(Logged("SESSION-NEW 65535"), 0);
    EXPECT_EQ(driver.IsDeviceOpen(), 0);
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    // Ten requests went out, no C8.
    EXPECT_EQ(WrittenCommands(0xC5, before).size(), 10u);
    EXPECT_TRUE(WrittenCommands(0xC8, before).empty());
}

TEST_F(SessionTest, ResendRateGoesToMaxThreeSecondsAfterTheQueuesDrain) {
    ConnectAndPlay();
    StartSession();
    for (int packet = 1; packet <= 3; ++packet) {
        driver.BeginHandsetCommand(packet);
        driver.EmitSignalOn();
        driver.CommitCommand();
    }
    Drain();
    services.ClearLog();
    const size_t before = sim.Written().size();

    driver.ServiceOutput(); // the queues are empty: the wind-down ends, the 3 s start
    EXPECT_FALSE(driver.IsWindingDown());
    EXPECT_TRUE(driver.IsRateResetPending());
    testClock->now += 2999;
    driver.ServiceOutput();
    EXPECT_EQ(Logged("Bulk Broadcast Resend at Rate MAX"), 0);
    testClock->now += 1;
    driver.ServiceOutput();
    EXPECT_EQ(Logged("Bulk Broadcast Resend at Rate MAX"), 1);
    EXPECT_FALSE(driver.IsRateResetPending());
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    EXPECT_EQ(WrittenAfter(before).back(), SimulatedColourReceiver::Report({0xC9, 0}));

    // Once only.
    testClock->now += 5000;
    driver.ServiceOutput();
    EXPECT_EQ(Logged("Bulk Broadcast Resend at Rate MAX"), 1);
}

TEST_F(SessionTest, WindDownWaitsForTheQueuesToEmpty) {
    ConnectAndPlay();
    StartSession();
    sim.HoldWrites(true);
    driver.BeginHandsetCommand(1);
    driver.EmitSignalOn();
    driver.CommitCommand();
    ASSERT_TRUE(sim.WaitForHeldWrite());
    // The packet is still queued (or being written): no timer yet.
    if (driver.GetBulkCount() != 0) {
        driver.ServiceOutput();
        EXPECT_TRUE(driver.IsWindingDown());
        EXPECT_FALSE(driver.IsRateResetPending());
    }
    sim.HoldWrites(false);
    Drain();
    driver.ServiceOutput();
    EXPECT_FALSE(driver.IsWindingDown());
    EXPECT_TRUE(driver.IsRateResetPending());
}

TEST_F(SessionTest, ChannelClashLeadsToANewChannelQueryAtTheNextServiceOutput) {
    ConnectAndPlay();
    ASSERT_EQ(driver.GetChannel(), 11);
    sim.channel = 5;
    const size_t before = sim.Written().size();
    sim.InjectStatus(0, 7, 0);
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    // The packet is read at the tick; the query goes out from the same tick's output step.
    session.PollTick(nullptr);
    EXPECT_EQ(Logged("Channel Changed Instigated"), 1);
    EXPECT_TRUE(driver.IsChannelQueryRunning());
    EXPECT_EQ(driver.GetChannel(), -1);
    // Further output steps while the query runs do not ask again.
    driver.ServiceOutput();
    driver.ServiceOutput();
    // Other reports may go out first (resends of the broadcast): wait for the query itself.
    ASSERT_TRUE(WaitUntil([&] { return !WrittenCommands(0xCA, before).empty(); }));
    EXPECT_EQ(WrittenCommands(0xCA, before).size(), 1u);
    // The answer completes it at a later tick.
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    session.PollTick(nullptr);
    EXPECT_EQ(driver.GetChannel(), 5);
    EXPECT_FALSE(driver.IsChannelQueryRunning());
    EXPECT_FALSE(driver.IsChangeNow());
    EXPECT_EQ(Logged("CHANNEL CONFIRM 5"), 1);
}

TEST_F(SessionTest, PendingChannelChangeWaitsForTheNextGame) {
    ConnectAndPlay();
    driver.ApplyPendingChannelChange();
    EXPECT_FALSE(driver.IsChangeNow());
    // Radio noise above the threshold makes a change pending; a game's start carries it out.
    sim.InjectStatus(0, 6, 40);
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    session.PollTick(nullptr);
    EXPECT_TRUE(driver.IsChangePending());
    EXPECT_FALSE(driver.IsChannelQueryRunning());
    driver.ApplyPendingChannelChange();
    EXPECT_FALSE(driver.IsChangePending());
    EXPECT_TRUE(driver.IsChangeNow());
    const size_t before = sim.Written().size();
    driver.ServiceOutput();
    EXPECT_TRUE(driver.IsChannelQueryRunning());
    ASSERT_TRUE(WaitUntil([&] { return !WrittenCommands(0xCA, before).empty(); }));
    EXPECT_EQ(WrittenCommands(0xCA, before).size(), 1u);
}

TEST_F(SessionTest, ResendRequestsAreServedFromTheSessionsPackets) {
    ConnectAndPlay();
    driver.BeginHandsetCommand(7);
    driver.EmitSignalOn();
    driver.CommitCommand();
    // A new session forgets the packets of the old one.
    StartSession();
    driver.BeginHandsetCommand(9);
    driver.EmitSignalOff();
    driver.CommitCommand();
    Drain();
    const size_t before = sim.Written().size();
    sim.Inject({0xE3, 7, 0, 9, 0});
    Tick(1);
    EXPECT_EQ(Logged("BC REQUEST 7 INVALID"), 1);
    EXPECT_EQ(Logged("BC REQUEST 9 RESENT"), 1);
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    EXPECT_EQ(WrittenAfter(before).front(), SimulatedColourReceiver::Report({0xC2, 9, 0, 0x0F}));
}

TEST_F(SessionTest, GlyphRequestsSendGlyphRecords) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/font.dat";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MakeFontFile({CountingGlyph(0x100, 4), CountingGlyph(0x101, 6)}));
    }
    ASSERT_TRUE(driver.GetFonts().LoadFontFile(0, path));
    ASSERT_EQ(driver.GetGlyphNumber(0x101, 0), 0);
    ASSERT_EQ(driver.GetGlyphNumber(0x100, 0), 1);

    ConnectAndPlay();
    const size_t before = sim.Written().size();
    sim.Inject({0xE4, 1, 0, 0, 0, 7, 0});
    Tick(1);
    EXPECT_EQ(Logged("INVALID FONT REQUEST 7"), 1);
    // The writer may send other reports first: wait for the glyph records themselves.
    ASSERT_TRUE(WaitUntil([&] { return WrittenCommands(0xC3, before).size() >= 2; }));
    const std::vector<QByteArray> glyphs = WrittenCommands(0xC3, before);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0], SimulatedColourReceiver::Report({0xC3, 4, 1, 0, 2, 0x00, 0x01, 0x02, 0x03}));
    EXPECT_EQ(glyphs[1],
              SimulatedColourReceiver::Report({0xC3, 6, 0, 0, 2, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
}

TEST_F(SessionTest, JoinOutsideTheWindDownSetsTheResendRateTo8) {
    ConnectAndPlay();
    session.ConnectHandset(4, -1, false, 0);

    // Right after a new session the joins belong to its wind-down.
    StartSession();
    sim.InjectJoin({4});
    Tick(1);
    EXPECT_EQ(Logged("Bulk Broadcast Resend at Rate 8"), 0);

    Drain();
    driver.ServiceOutput(); // wind-down over, the rate reset pending
    sim.InjectJoin({4});
    Tick(1);
    EXPECT_EQ(Logged("Bulk Broadcast Resend at Rate 8"), 0);
    testClock->now += 3000;
    driver.ServiceOutput();
    ASSERT_EQ(Logged("Bulk Broadcast Resend at Rate MAX"), 1);

    const size_t before = sim.Written().size();
    sim.InjectJoin({4, 99}); // 99 has no chip
    Tick(1);
    EXPECT_EQ(Logged("Bulk Broadcast Resend at Rate 8"), 1);
    ASSERT_TRUE(WaitUntil([&] { return CountWritten(SimulatedColourReceiver::Report({0xC9, 8})) == 1; }));
    // The joined handset got its screen: the game's, as a game is running.
    EXPECT_TRUE(game.calls.contains("ShowChip 4") || !WrittenCommands(0xC0, before).empty());
}

TEST_F(SessionTest, RefreshWithNothingRunningShowsPleaseWaitOnceInANewSession) {
    ConnectAndPlay();
    session.SetCurrentGame(nullptr, kIdleGameType);
    Stepping([&] { driver.RefreshAllHandsets(nullptr); });
    EXPECT_EQ(Logged("SESSION-NEW 257"), 1);
    EXPECT_TRUE(driver.IsSessionScreenShown());
    Drain();
    const std::vector<QByteArray> written = sim.Written();
    bool pleaseWait = false;
    for (const QByteArray& report : written)
        if (uint8_t(report[2]) == 0xC2 && report[3] == 5 && report.contains("PLEASE WAIT"))
            pleaseWait = true;
    EXPECT_TRUE(pleaseWait);

    // Shown already: the next refresh starts nothing.
    Stepping([&] { driver.RefreshAllHandsets(nullptr); });
    EXPECT_EQ(Logged("SESSION-NEW 258"), 0);

    // A receiver started again shows it again.
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(driver.IsSessionScreenShown());
    Stepping([&] { driver.RefreshAllHandsets(nullptr); });
    EXPECT_EQ(Logged("SESSION-NEW 258"), 1);
}

TEST_F(SessionTest, RefreshOfAnAnalysisWithoutReviewScreensShowsPleaseWait) {
    ConnectAndPlay();
    session.SetCurrentGame(nullptr, kIdleGameType);
    AnalysisDoc analysis;
    Stepping([&] { driver.RefreshAllHandsets(&analysis); });
    EXPECT_EQ(Logged("SESSION-NEW 257"), 1);
    EXPECT_TRUE(driver.IsSessionScreenShown());
    Stepping([&] { driver.RefreshAllHandsets(&analysis); });
    EXPECT_EQ(Logged("SESSION-NEW 258"), 0);
}

TEST_F(SessionTest, RegisterModesBroadcastTheirScreenAndJoinersGetTheirOwn) {
    ConnectAndPlay();
    session.SetCurrentGame(nullptr, kIdleGameType);
    CChip* chip = session.ConnectHandset(12, -1, false, 0);
    chip->m_firmwareVersion = 0x020501;
    RegisterDoc registerDoc;

    // Handset status: a new session, then the battery outline in packet 0.
    Stepping([&] { driver.ShowSignInScreen(nullptr, SignInMode::HandsetStatus); });
    EXPECT_EQ(Logged("SESSION-NEW 257"), 1);
    EXPECT_EQ(driver.GetRegisterMode(), SignInMode::HandsetStatus);
    Drain();
    bool battery = false;
    for (const QByteArray& report : sim.Written())
        if (report.startsWith(QByteArray::fromHex("0038C200001B00A1")))
            battery = true;
    EXPECT_TRUE(battery);

    // A handset joining while the register is open gets its firmware version.
    size_t before = sim.Written().size();
    driver.OnHandsetJoined(chip, &registerDoc);
    Drain();
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    EXPECT_TRUE(WrittenAfter(before).front().contains("2.5.1"));

    // The whole class again: the register's mode, in a new session.
    Stepping([&] { driver.RefreshAllHandsets(&registerDoc); });
    EXPECT_EQ(Logged("SESSION-NEW 258"), 1);

    // Buzzer mode: each handset its number.
    Stepping([&] { driver.ShowSignInScreen(nullptr, SignInMode::Buzzer); });
    Drain();
    before = sim.Written().size();
    driver.ShowSignInScreen(chip, SignInMode::Idle);
    Drain();
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    const QByteArray number = WrittenAfter(before).front();
    EXPECT_EQ(uint8_t(number[2]), 0xC0);
    EXPECT_TRUE(number.contains(QByteArray("\x10\x0D\x9F\x4F\x03\x1F"
                                           "12",
                                           8)));
}

TEST_F(SessionTest, ANewReceiverShowsTheIdleRegisterToAJoiningHandset) {
    // The register's mode is this receiver's own: a receiver before it that showed another
    // leaves no trace.
    ConnectAndPlay();
    session.SetCurrentGame(nullptr, kIdleGameType);
    EXPECT_EQ(driver.GetRegisterMode(), SignInMode::Idle);
    CChip* chip = session.ConnectHandset(12, -1, false, 0);
    chip->m_firmwareVersion = 0x020501;
    RegisterDoc registerDoc;
    const size_t before = sim.Written().size();
    driver.OnHandsetJoined(chip, &registerDoc);
    Drain();
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    EXPECT_FALSE(WrittenAfter(before).front().contains("2.5.1"));
    // A register that showed the firmware versions keeps its mode.
    Stepping([&] { driver.ShowSignInScreen(nullptr, SignInMode::HandsetStatus); });
}

TEST_F(SessionTest, SignInInputAnswersWhetherAHandsetThatSentSomethingChangedItsPupil) {
    ConnectAndPlay();
    session.SetCurrentGame(nullptr, kIdleGameType);
    session.ConnectHandset(6, -1, false, 0)->m_changed = 1;
    session.ConnectHandset(8, -1, false, 0);
    const struct {
        int handset;
        SignInMode mode;
        int changed;
    } cases[] = {
        {8, SignInMode::NameEntry, 0},     // its pupil is unchanged
        {6, SignInMode::NameEntry, 1},     // changed
        {6, SignInMode::HandsetStatus, 1}, // whatever the mode
        {77, SignInMode::NameEntry, 0},    // no chip: ignored
    };
    for (const auto& c : cases) {
        sim.InjectKeys({{c.handset, 2}});
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
        ASSERT_EQ(driver.PollInput(), 1);
        EXPECT_EQ(driver.ProcessSignInInput(c.mode), c.changed) << "handset " << c.handset;
        driver.ClearKeyQueue();
    }
}

} // namespace

TEST_F(SessionTest, TheStartUpsChannelAnswerOutlivesTheFirstSessionAndReachesTheLogAndStatusLine) {
    const struct {
        const char* when;
        bool answeredBeforeTheSession;
    } cases[] = {
        {"the answer is in when the session starts", true},
        {"the query is unanswered when the session starts", false},
    };
    for (const auto& c : cases) {
        services.ClearLog();
        services.handsetChannel = 0;
        sim.ClearWritten();
        sim.answersChannel = c.answeredBeforeTheSession;
        ASSERT_TRUE(Connect()) << c.when;
        if (c.answeredBeforeTheSession) {
            ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; })) << c.when;
        } else {
            ASSERT_TRUE(WaitUntil([&] { return CountWritten(SimulatedColourReceiver::Report({0xCA})) == 1; }))
                << c.when;
            sim.answersChannel = true;
        }
        ASSERT_TRUE(driver.IsChannelQueryRunning()) << c.when;

        // The class register's sign-in screens start a new handset session before any tick.
        Stepping([&] { session.SetReceiverSignInMode(nullptr, SignInMode::NameEntry); });
        EXPECT_TRUE(services.Logged("SESSION-NEW " + QString::number(driver.GetSessionNumber()))) << c.when;
        EXPECT_FALSE(driver.IsChannelQueryRunning()) << c.when;
        EXPECT_TRUE(services.Logged("CHANNEL CONFIRM 11")) << c.when;
        EXPECT_EQ(services.handsetChannel, 11) << c.when;
        EXPECT_TRUE(host.statusText.endsWith(GetText(1832) + QStringLiteral(" 12")))
            << c.when << ": " << host.statusText.toStdString();
        session.ShutdownReceiver();
    }
}
