// The colour receiver's link through the real driver, with the simulated receiver behind the HID
// transport: the start-up exchange, the mode confirmation, the channel query as a step of the
// tick, the order of the outgoing queues, and the loss of the device.

#include "ColourReceiverFixture.h"

#include <functional>

using Sim = SimulatedColourReceiver;

namespace {

// Gathers the payload bytes of one command; the report id and length byte that precede them on the
// wire are not part of the record. Command({0xC8}) has length 1 and Command({0xC2, 7, 0, 1}) has
// length 4. The length is set after the copy, once the count is known.
COutCom Command(std::initializer_list<uint8_t> payload) {
    COutCom record;
    int at = 0;
    for (uint8_t b : payload)
        record.Payload()[at++] = b;
    record.SetLength(at);
    return record;
}

} // namespace

TEST_F(ColourReceiverTest, StartUpWritesModeRequestControlChannelC8AndName) {
    ASSERT_TRUE(Connect());
    // The reports are written by the driver's own thread, so the test waits for the fifth before
    // it takes its copy of the list.
    ASSERT_TRUE(sim.WaitForWrites(5));
    const std::vector<QByteArray> written = sim.Written();
    ASSERT_EQ(written.size(), 5u);
    // Read byte by byte: report id 00, payload length 02, payload 01 02, then the first byte of
    // the zero padding.
    EXPECT_EQ(Sim::Hex(written[0], 5), "00 02 01 02 00");
    EXPECT_EQ(Sim::Hex(written[1], 5), "00 02 80 01 00");
    // Every report is written at the whole output report length, zero-padded.
    EXPECT_EQ(written[0], Sim::Report({0x01, 0x02}));
    EXPECT_EQ(written[1], Sim::Report({0x80, 0x01}));
    EXPECT_EQ(written[2], Sim::Report({0xCA}));
    EXPECT_EQ(written[3], Sim::Report({0xC8}));
    // The name field is eight bytes wide whatever the name's length. Six characters are followed
    // by two zeros that belong to the payload, so the length byte is 9 with the leading C6, not 7.
    EXPECT_EQ(written[4], Sim::Report({0xC6, 'Z', 'K', '.', '1', '2', '3', 0, 0}));

    const QStringList log = services.Log();
    // QStringList::contains compares whole log lines, so these texts must match an entry exactly,
    // not just a part of one.
    EXPECT_TRUE(log.contains("HID Device detected"));
    EXPECT_TRUE(log.contains("KV2 HID Init Completed"));
    EXPECT_FALSE(log.contains("mode confirm failed"));
    EXPECT_EQ(driver.GetReceiverState(), ReceiverState::Ready);
    EXPECT_EQ(driver.IsDeviceOpen(), 1);
    EXPECT_TRUE(session.IsColourReceiver());

    // The set-up step runs at the first tick and lets handsets register; the class register
    // comes forward then, once.
    EXPECT_TRUE(driver.IsSetupPending());
    EXPECT_EQ(host.registers, 0);
    session.PollTick(nullptr);
    EXPECT_FALSE(driver.IsSetupPending());
    EXPECT_GE(host.progressHidden, 1);
    EXPECT_EQ(host.registers, 1);
    // A second tick finds the set-up step already done, so the register count stays at 1.
    session.PollTick(nullptr);
    EXPECT_EQ(host.registers, 1);
}

TEST_F(ColourReceiverTest, ALongReceiverNameIsCutToEightCharacters) {
    services.receiverName = QStringLiteral("Classroom 12");
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(sim.WaitForWrites(5));
    // The twelve characters of "Classroom 12" end after "Classroo", which fills the eight-byte
    // field and leaves no room for a closing zero.
    EXPECT_EQ(sim.Written()[4], Sim::Report({0xC6, 'C', 'l', 'a', 's', 's', 'r', 'o', 'o'}));
}

TEST_F(ColourReceiverTest, ReceiverAnsweringAnotherModeIsRefusedAfterThreeTries) {
    // The driver's waits for the answer end by the clock, which moves on at every look.
    UseClock(std::make_unique<SteppingClock>(5));
    sim.modeAnswer = 2;
    EXPECT_FALSE(Connect());
    // Each try repeats both the mode request and the control command, hence three of each. The
    // channel query CA comes later in the start-up and must not go out before the mode is
    // confirmed.
    EXPECT_EQ(CountWritten(Sim::Report({0x01, 0x02})), 3);
    EXPECT_EQ(CountWritten(Sim::Report({0x80, 0x01})), 3);
    EXPECT_EQ(CountWritten(Sim::Report({0xCA})), 0);
    const QStringList log = services.Log();
    EXPECT_TRUE(log.contains("mode confirm failed"));
    EXPECT_FALSE(log.contains("KV2 HID Init Completed"));
    EXPECT_TRUE(log.contains("failed to connect to any handset model"));
    // The link is shut: device closed, both threads gone, nothing current.
    EXPECT_EQ(driver.IsDeviceOpen(), 0);
    EXPECT_FALSE(driver.IsReaderRunning());
    EXPECT_FALSE(driver.IsWriterRunning());
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
}

TEST_F(ColourReceiverTest, SilentReceiverIsRefusedToo) {
    UseClock(std::make_unique<SteppingClock>(5));
    // With -1 the simulated receiver gives no answer at all, where the test above has it give a
    // wrong one; both must end in the same refusal.
    sim.modeAnswer = -1;
    EXPECT_FALSE(Connect());
    EXPECT_TRUE(services.Logged("mode confirm failed"));
    EXPECT_EQ(CountWritten(Sim::Report({0x01, 0x02})), 3);
}

TEST_F(ColourReceiverTest, ADeviceThatNeverConfirmsItsModeIsLeftAloneAfterThreeStartUps) {
    // Nothing answers the waits: they look again at once and run out by the clock alone.
    UseClock(std::make_unique<UnansweredClock>(5));
    sim.modeAnswer = -1;
    const auto modeRequests = [&] { return CountWritten(Sim::Report({0x01, 0x02})); };
    // About 20 s of the session's ticks with nobody at the desk: a retry every 3 s.
    const auto idle = [&] {
        // At 5 ms or more a tick, 4000 ticks cover about 20 s, room for some six retries at 3 s. A
        // count that stops at three start-ups therefore means the session gave up, not that the
        // loop ran out of time.
        for (int i = 0; i < 4000; ++i)
            session.PollTick(nullptr);
    };
    idle();
    const int perStartUp = CInterface_KV2_HID::kModeAttempts;
    // One start-up makes three mode requests, as the refusal test above counts them, so three
    // start-ups come to nine.
    EXPECT_EQ(modeRequests(), 3 * perStartUp);
    EXPECT_TRUE(session.HasGivenUpReceiver());
    EXPECT_EQ(services.Log().filter("never confirmed its mode").size(), 1);

    // Plugged in again (a notice, or a new node found by the retry) or reset by the teacher, the
    // device gets three start-ups again.
    const struct {
        const char* how;
        std::function<void()> act;
    } fresh[] = {
        {"arrival notice", [&] { session.OnReceiverArrived(); }},
        {"Reset Receiver", [&] { session.ConnectReceiver(); }},
        {"replugged under a new node", [&] { sim.Replug(); }},
    };
    // Every pass begins with the receiver given up, the state left by the pass before or by the
    // first idle run. The requests pile up in the simulator's list over the whole test, so each
    // pass counts the difference from its own start.
    for (const auto& f : fresh) {
        const int before = modeRequests();
        f.act();
        idle();
        EXPECT_EQ(modeRequests() - before, 3 * perStartUp) << f.how;
        EXPECT_TRUE(session.HasGivenUpReceiver()) << f.how;
    }
}

TEST_F(ColourReceiverTest, AReceiverThatCannotBeOpenedIsNamedOnTheStatusLineAndLoggedOnce) {
    services.SetText(1989, QStringLiteral("Receiver %1 cannot be opened (%2): see Handset receivers"));
    sim.refusesOpen = true;
    for (int i = 0; i < 3; ++i) {
        // Moving the clock by hand makes the 3 s retry come due without real waiting.
        clock->ticks += 3000;
        session.PollTick(nullptr);
    }
    EXPECT_EQ(host.statusText,
              "Receiver /dev/hidraw0 cannot be opened (Permission denied): see Handset receivers");
    // The failure recurs while access is refused, but the log gets one line for it. filter finds
    // the text anywhere in a line, while count below needs the whole line to match.
    EXPECT_EQ(services.Log().filter("receiver /dev/hidraw0 found but not opened: Permission denied").size(),
              1);
    EXPECT_EQ(services.Log().count("failed to connect to any handset model"), 1);

    // With the access given, the receiver starts and the line no longer names the failure.
    sim.refusesOpen = false;
    for (int i = 0; i < 2; ++i) { // the tick that restarts the wait, then the retry
        clock->ticks += 3000;
        session.PollTick(nullptr);
    }
    EXPECT_EQ(session.GetCurrentReceiver(), &driver);
    EXPECT_FALSE(host.statusText.contains("cannot be opened"));
}

TEST_F(ColourReceiverTest, NoReceiverMeansNoStartAndNoLogLine) {
    // An absent device must look different from a silent one: the start fails without a mode
    // failure in the log and without a single write.
    sim.present = false;
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(services.Logged("HID Device detected"));
    EXPECT_FALSE(services.Logged("mode confirm failed"));
    EXPECT_TRUE(sim.Written().empty());
}

TEST_F(ColourReceiverTest, TheModeWaitKeepsTheSessionBusyAndRestoresItsMode) {
    // Two calls are needed to give both the current and the previous mode a known value. The wait
    // passes through a mode of its own, and putting back just the current one would lose Paused.
    session.SetMode(SessionMode::Paused);
    session.SetMode(SessionMode::Unused);
    ASSERT_TRUE(Connect());
    EXPECT_EQ(session.GetMode(), SessionMode::Unused);
    EXPECT_EQ(session.GetPreviousMode(), SessionMode::Paused);
}

TEST_F(ColourReceiverTest, KeyDuringTheChannelQueryReachesTheGameThenTheChannelIsConfirmed) {
    // This has to be set before connecting, because the start-up already sends the channel query.
    sim.answersChannel = false;
    ConnectAndPlay();
    EXPECT_TRUE(driver.IsChannelQueryRunning());
    // -1 means that no channel is known yet, both in the driver and in the stored setting.
    EXPECT_EQ(driver.GetChannel(), -1);
    EXPECT_EQ(services.handsetChannel, -1);

    sim.InjectRegistration(0x020A00, 0xA1B2C3D4, 300);
    Tick(1);
    sim.InjectKeys({{1, 5}});
    Tick(1);
    EXPECT_EQ(game.calls, QStringList{"OnKey 1 5"});
    EXPECT_TRUE(driver.IsChannelQueryRunning());
    // The confirmation line ends with the channel number, so the joined log is searched for the
    // part before it; a whole-line match would miss it.
    EXPECT_FALSE(services.Log().join('\n').contains("CHANNEL CONFIRM"));

    // The byte after EE is the channel, 7. The 1 and 2 behind it appear in the log line as "1-2-".
    sim.Inject({0xEE, 7, 1, 2});
    Tick(1);
    EXPECT_FALSE(driver.IsChannelQueryRunning());
    EXPECT_EQ(driver.GetChannel(), 7);
    EXPECT_EQ(services.handsetChannel, 7);
    EXPECT_TRUE(services.Logged("KV2 RF CHANNEL CH7 / 1-2-"));
    EXPECT_TRUE(services.Logged("CHANNEL CONFIRM 7"));
    EXPECT_GE(host.statusMessages, 2);
}

TEST_F(ColourReceiverTest, ChannelQueryWithoutAnswerEndsAfterTenSeconds) {
    sim.answersChannel = false;
    ConnectAndPlay();
    // The clock stands one millisecond short of the limit here, and the query must still run. The
    // one millisecond added below reaches the limit exactly, and that is enough to end it.
    clock->ticks += CInterface_KV2_HID::kChannelQueryMs - 1;
    session.PollTick(&document);
    EXPECT_TRUE(driver.IsChannelQueryRunning());
    clock->ticks += 1;
    session.PollTick(&document);
    EXPECT_FALSE(driver.IsChannelQueryRunning());
    EXPECT_EQ(driver.GetChannel(), -1);
    EXPECT_EQ(services.handsetChannel, -1);
    EXPECT_FALSE(services.Log().join('\n').contains("CHANNEL CONFIRM"));
}

TEST_F(ColourReceiverTest, TheSessionsChannelCommandAsksTheColourReceiverAgain) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    // The list is emptied only after the five start-up reports are in. A late one would otherwise
    // land in the cleared list and be taken for the new query at index 0.
    sim.ClearWritten();
    sim.answersChannel = false;
    session.QueryRadioChannel();
    EXPECT_TRUE(driver.IsChannelQueryRunning());
    // While the new query runs, the stored channel reads -1 again, so an older answer cannot pass
    // for the new one.
    EXPECT_EQ(services.handsetChannel, -1);
    ASSERT_TRUE(sim.WaitForWrites(1));
    EXPECT_EQ(sim.Written()[0], Sim::Report({0xCA}));
    sim.Inject({0xEE, 4, 1, 2});
    Tick(1);
    EXPECT_EQ(services.handsetChannel, 4);
    EXPECT_TRUE(services.Logged("CHANNEL CONFIRM 4"));
}

TEST_F(ColourReceiverTest, DirectRecordsLeaveBeforeBulkRecords) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    const size_t before = sim.Written().size();
    // The writer is kept inside the write of a first broadcast while the eight records are queued.
    sim.HoldWrites(true);
    // The block number is sent low byte first: 0x58 + 0x02 * 256 = 600.
    driver.QueueCommand(Command({0xC2, 0x58, 0x02}));
    // Without this wait the broadcast could still be in the bulk queue when the direct records
    // arrive, and they would overtake it.
    ASSERT_TRUE(sim.WaitForHeldWrite());
    for (uint8_t i = 1; i <= 5; ++i)
        driver.QueueCommand(Command({0xC0, i, 9, 0}));
    for (uint8_t i = 1; i <= 3; ++i)
        driver.QueueCommand(Command({0xC2, i, 0, 0x0D}));
    sim.HoldWrites(false);
    // Nine reports: the held broadcast, five direct records and three bulk records.
    ASSERT_TRUE(sim.WaitForWrites(before + 9));
    const std::vector<QByteArray> order = WrittenAfter(before);
    const std::vector<QByteArray> expected = {
        Sim::Report({0xC2, 0x58, 0x02}), Sim::Report({0xC0, 1, 9, 0}),    Sim::Report({0xC0, 2, 9, 0}),
        Sim::Report({0xC0, 3, 9, 0}),    Sim::Report({0xC0, 4, 9, 0}),    Sim::Report({0xC0, 5, 9, 0}),
        Sim::Report({0xC2, 1, 0, 0x0D}), Sim::Report({0xC2, 2, 0, 0x0D}), Sim::Report({0xC2, 3, 0, 0x0D})};
    EXPECT_EQ(order, expected);
}

TEST_F(ColourReceiverTest, NearLimitLetsOnlyBulkRecordsOut) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    // Status 10 raises the near-limit state and status 11, further down, clears it.
    sim.InjectStatus(0, 10, 0);
    Tick(1);
    ASSERT_TRUE(driver.IsNearLimit());
    const size_t before = sim.Written().size();
    driver.QueueCommand(Command({0xC0, 1, 4, 0}));
    driver.QueueCommand(Command({0xC2, 7, 0, 1}));
    driver.QueueCommand(Command({0xC9, 8}));
    ASSERT_TRUE(sim.WaitForWrites(before + 2));
    // The C0 record was queued first yet stays behind, as the direct count of 1 shows. C9 leaves
    // with the broadcast, so it travels as a bulk record.
    EXPECT_EQ(WrittenAfter(before),
              (std::vector<QByteArray>{Sim::Report({0xC2, 7, 0, 1}), Sim::Report({0xC9, 8})}));
    EXPECT_EQ(driver.GetDirectCount(), 1u);

    // The all-clear lets the direct record go.
    sim.InjectStatus(0, 11, 0);
    Tick(1);
    EXPECT_FALSE(driver.IsNearLimit());
    ASSERT_TRUE(sim.WaitForWrites(before + 3));
    EXPECT_EQ(WrittenAfter(before).back(), Sim::Report({0xC0, 1, 4, 0}));
}

TEST_F(ColourReceiverTest, BroadcastPacketsAreKeptForResendsUpTo511) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    const size_t before = sim.Written().size();
    sim.HoldWrites(true);
    driver.QueueCommand(Command({0xC2, 0xFF, 0x01, 0x0D})); // 511: kept
    driver.QueueCommand(Command({0xC2, 0x00, 0x02, 0x0D})); // 512: not kept
    ASSERT_TRUE(sim.WaitForHeldWrite());
    // The result is 1 when a kept copy was queued again and 0 when there is none: 512 lies past
    // the last kept number, 3 was never sent, and -1 is no block number.
    EXPECT_EQ(driver.ResendToAddress(511), 1);
    EXPECT_EQ(driver.ResendToAddress(512), 0);
    EXPECT_EQ(driver.ResendToAddress(3), 0);
    EXPECT_EQ(driver.ResendToAddress(-1), 0);
    sim.HoldWrites(false);
    ASSERT_TRUE(sim.WaitForWrites(before + 3));
    // The resend is a direct record: it goes out before the second broadcast.
    EXPECT_EQ(WrittenAfter(before), (std::vector<QByteArray>{Sim::Report({0xC2, 0xFF, 0x01, 0x0D}),
                                                             Sim::Report({0xC2, 0xFF, 0x01, 0x0D}),
                                                             Sim::Report({0xC2, 0x00, 0x02, 0x0D})}));
}

TEST_F(ColourReceiverTest, DeviceLostMidReadStopsBothThreadsAndTheSessionReconnects) {
    ConnectAndPlay();
    // The reader must be inside a read when the device goes, since that is the case under test.
    ASSERT_TRUE(sim.WaitForRead());
    sim.Lose();
    ASSERT_TRUE(WaitUntil([&] { return !driver.IsReaderRunning() && !driver.IsWriterRunning(); }));
    EXPECT_EQ(driver.IsDeviceOpen(), 0);
    EXPECT_EQ(driver.GetDirectCount(), 0u);

    // The next ticks leave the closed device alone; the session's retry starts the link again.
    sim.Replug();
    // The retry depends on the clock, so each round adds 3 s after its tick. Three rounds are the
    // upper bound, and the loop stops as soon as the device is open.
    for (int tick = 0; tick < 3 && !driver.IsDeviceOpen(); ++tick) {
        session.PollTick(&document);
        clock->ticks += 3000;
    }
    EXPECT_TRUE(services.Logged("hardware disconnected"));
    EXPECT_EQ(session.GetCurrentReceiver(), &driver);
    EXPECT_EQ(driver.IsDeviceOpen(), 1);
    EXPECT_TRUE(driver.IsReaderRunning());
    // One open for the first connection and one for the reconnection. The maximum of one read at a
    // time shows that the old reader had ended before the new one began.
    EXPECT_EQ(sim.Opens(), 2);
    EXPECT_EQ(sim.MaxConcurrentReads(), 1);
}

TEST_F(ColourReceiverTest, ReinitialisingNeverRunsTwoReaders) {
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(driver.Initialise(&session), 1);
        // Waiting for the read makes sure this round's reader is really at work before the next
        // call to Initialise has to replace it.
        ASSERT_TRUE(sim.WaitForRead());
    }
    EXPECT_EQ(sim.Opens(), 4);
    EXPECT_EQ(sim.MaxConcurrentReads(), 1);
    EXPECT_EQ(sim.ActiveReads(), 1);
}

TEST_F(ColourReceiverTest, ShuttingDownSaysGoodbyeAndJoinsTheThreads) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    session.ShutdownReceiver();
    // The goodbye is the start-up's control command 80 01 with its second byte 0. It is checked
    // without a wait, so it must be written by the time ShutdownReceiver returns.
    EXPECT_EQ(sim.Written().back(), Sim::Report({0x80, 0x00}));
    EXPECT_FALSE(driver.IsReaderRunning());
    EXPECT_FALSE(driver.IsWriterRunning());
    EXPECT_EQ(driver.IsDeviceOpen(), 0);
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    EXPECT_EQ(sim.ActiveReads(), 0);
}

TEST_F(ColourReceiverTest, WritingWhileClosedDoesNothing) {
    // The device has not been opened in this test, so all three ways of sending must drop their
    // output instead of failing.
    driver.SendModeRequest(7);
    driver.SendControlCommand(1);
    driver.QueueCommand(Command({0xC8}));
    EXPECT_TRUE(sim.Written().empty());
}

TEST_F(ColourReceiverTest, ASlowWriteIsLoggedAndAFailedOneLosesTheDevice) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    const size_t before = sim.Written().size();
    sim.slowCommand = 0xC0;
    driver.QueueCommand(Command({0xC0, 1, 2, 0}));
    driver.QueueCommand(Command({0xC0, 2, 2, 0}));
    // A slow write still counts as a write: both records arrive, and the link stays up for the
    // failing one below.
    ASSERT_TRUE(sim.WaitForWrites(before + 2));
    EXPECT_EQ(services.Log().count("WRITE TIMEOUT"), 1);

    // The simulator picks the write to fail by the first payload byte. The failure happens on the
    // writer's thread, so the test waits until the reader has stopped as well.
    sim.failingCommand = 0xC0;
    driver.QueueCommand(Command({0xC0, 3, 2, 0}));
    ASSERT_TRUE(WaitUntil([&] { return !driver.IsReaderRunning() && !driver.IsWriterRunning(); }));
    EXPECT_TRUE(services.Logged("WRITE FAIL"));
    EXPECT_EQ(driver.IsDeviceOpen(), 0);
}

namespace {

// A first-generation receiver's share of the HID base: its commands are receiver frames.
class FrameReceiver : public CInterface_HID {
public:
    // Puts the record straight into the base's command list, so it stays there until ServiceOutput
    // is called. SetFrame adds the start and check bytes that the written report must not contain.
    void QueueFrame(std::initializer_list<BYTE> payload) {
        COutCom record;
        const std::vector<BYTE> bytes(payload);
        record.SetFrame(bytes.data(), int(bytes.size()));
        m_commands.push_back(record);
    }
    size_t Waiting() const { return m_commands.size(); }
};

} // namespace

TEST_F(ColourReceiverTest, TheHidBaseWritesAtOnceAndFramesWithoutStartAndCheckBytes) {
    FrameReceiver hid;
    hid.SendModeRequest(5); // closed: nothing
    ASSERT_EQ(hid.FindAndOpenDevice(), 1);
    EXPECT_EQ(hid.GetDevicePath(), "/dev/hidraw0");
    // Both mode requests give the same report 01 02, so the argument does not show in what is
    // written.
    hid.SendModeRequest(5);
    hid.SendModeRequest(0);
    hid.SendControlCommand(0);
    for (BYTE i = 1; i <= 4; ++i)
        hid.QueueFrame({0x10, 0x20, i});
    // One call writes three of the four frames and leaves the last for the next call. With the two
    // mode requests and the control command that makes six writes.
    hid.ServiceOutput();
    EXPECT_EQ(hid.Waiting(), 1u);
    // The answers to the mode requests are not read here; only the writes count.
    std::vector<QByteArray> written = sim.Written();
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[0], Sim::Report({0x01, 0x02}));
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[2], Sim::Report({0x80, 0x00}));
    QByteArray frame(Sim::kReportLength, '\0');
    // The length byte is 4 for a payload of three bytes; the byte after 10 20 01 is expected to be
    // zero.
    frame[1] = 4;
    frame[2] = 0x10;
    frame[3] = 0x20;
    frame[4] = 1;
    EXPECT_EQ(written[3], frame);

    // A failed write closes the device; writing while closed does nothing.
    sim.failingCommand = 0x10;
    hid.ServiceOutput();
    EXPECT_EQ(hid.IsDeviceOpen(), 0);
    hid.SendControlCommand(1);
    EXPECT_EQ(sim.Written().size(), 6u);
}
