// The first-generation USB-serial receiver through pseudo-terminals opened by the real serial port
// code: a simulated receiver plays each master side, ZEPHKORA_SERIAL_PORTS points at the slaves.

#include "ColourReceiverFixture.h"
#include "ProgramSession.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Class.h"
#include "results/Student.h"
#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"
#include "support/WatchedReceivers.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace {

// One receiver on the master side of a pseudo-terminal: keeps what the program wrote and answers
// the version request.
class SimulatedSerialReceiver {
public:
    // The notifier calls Take when the event loop runs, so a driver that processes events while it
    // waits for the version gets its answer without help from the test. The lambda holds this, so
    // the object must stay where it was built; the fixture keeps it behind a unique_ptr.
    explicit SimulatedSerialReceiver(int version) : m_version(version) {
        m_notifier = std::make_unique<QSocketNotifier>(pty.MasterFd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    }
    // Takes what the program wrote so far; answers a version request once.
    void Take() {
        written += pty.TakeWritten();
        // The request is 7E, a count of 1, type 29 and the closing CE. It is looked for in the
        // gathered bytes, so a request that arrives in two reads is still found, as long as
        // TakeWritten has not emptied the buffer in between.
        const QByteArray request("\x7E\x01\x29\xCE", 4);
        if (!m_answered && written.contains(request)) {
            m_answered = true;
            // The count 2 covers type 64 and the version byte: version 5 is answered with 7E 02 64
            // 05 CE.
            pty.Send(QByteArray("\x7E\x02\x64", 3) + char(m_version) + char(0xCE));
        }
    }
    // Reads what is still waiting, then hands over and forgets the lot, so a second call returns
    // just what was written since the first. Tests also call it to throw away the start-up traffic
    // before they look at a later frame.
    QByteArray TakeWritten() {
        Take();
        QByteArray out = written;
        written.clear();
        return out;
    }
    // The notifier goes first, so that nothing watches the master's descriptor while the line is
    // taken away.
    void Unplug() {
        m_notifier.reset();
        pty.Unplug();
    }

    // Declared before m_notifier: members are destroyed in reverse order, so the notifier is gone
    // before the descriptor it watches.
    PseudoTerminal pty;
    QByteArray written;

private:
    int m_version;
    bool m_answered = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Takes ints so that values above 0x7F need no cast at the call. Appending one char at a time
// keeps zero bytes, which a C string would end at.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

class FirstGenSerialTest : public ::testing::Test {
protected:
    FirstGenSerialTest() = default;
    // A session that works with the fixture's class list: joining handsets are bound to pupils.
    struct WithPupils {};
    // Passing pupils on is sound because it is declared before session and so is already built.
    // The tag type keeps this constructor apart from the default one.
    explicit FirstGenSerialTest(WithPupils) : session(pupils) {}
    void TearDown() override { session.SetCurrentReceiver(nullptr); }
    // The simulators are appended, while the port list is replaced by the new paths. A test that
    // plugs a second time must clear sims first, or sims[0] would still be the old receiver. An
    // ASSERT in here ends this helper alone, not the calling test.
    void Plug(int ports, int version) {
        QStringList paths;
        for (int i = 0; i < ports; ++i) {
            sims.push_back(std::make_unique<SimulatedSerialReceiver>(version));
            ASSERT_TRUE(sims.back()->pty.IsValid());
            paths << sims.back()->pty.SlavePath();
        }
        serialPorts.Set(paths.join(':').toLocal8Bit());
    }
    // The started receiver is the session's current one, as the session's connection makes it.
    bool Start() {
        // Only a result of 1 counts as started; after another result the session's current
        // receiver is left as it was.
        const bool started = driver.Initialise(&session) == 1;
        if (started)
            session.SetCurrentReceiver(&driver);
        return started;
    }
    // The receivers' bytes reach the driver at its next poll.
    void Send(int port, const QByteArray& bytes) {
        sims[size_t(port)]->pty.Send(bytes);
        driver.PollInput();
    }
    // A screen record of type 21 for a session handset with three fixed data bytes. For handset 9
    // on a single port it goes out as 7E 05 21 09 01 02 03 CE, where 5 counts the type, the number
    // and the data.
    static COutCom Screen(int handset) {
        return CInterface_KV1::MakeFrame({0x21, BYTE(handset), 0x01, 0x02, 0x03});
    }
    void AddChips(int count) {
        for (int id = 1; id <= count; ++id)
            session.ConnectHandset(id, -1, true, 0);
    }

    SerialPortListKept serialPorts;
    PromptClock clock;
    ReceiverTestServices services;
    ReceiverTestHost host;
    std::vector<std::unique_ptr<SimulatedSerialReceiver>> sims;
    CClass pupils;
    WatchedProgramSession session;
    // A reference to the driver obtained from session, so it has to be declared after session.
    CInterface_KV1_VCOM& driver = FirstGenSerialReceiverOf(session);
};

// TEST_F builds its fixture with the default constructor, so the choice of a session with pupils
// needs a class of its own.
class FirstGenSerialPupilsTest : public FirstGenSerialTest {
protected:
    FirstGenSerialPupilsTest() : FirstGenSerialTest(WithPupils{}) {}
};

} // namespace

TEST_F(FirstGenSerialTest, StartUpSetsTheLineAndSendsTheStartFrames) {
    Plug(1, 5);
    // The blanks around the name and its length are deliberate: the driver is expected to trim it
    // first and then cut it to 16 characters, which leaves "Room 12 receiver".
    services.receiverName = QStringLiteral("  Room 12 receiver name long  ");
    ASSERT_TRUE(Start());
    EXPECT_EQ(driver.GetReceiverVersion(), 5);

    // The termios2 structure holds the speed as a plain number, which is needed here because
    // 250000 baud has no B constant of its own.
    struct termios2 t {};
    ASSERT_TRUE(sims[0]->pty.SlaveSettings(t));
    EXPECT_EQ(t.c_ospeed, 250000u);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

    const QByteArray written = sims[0]->TakeWritten();
    const QByteArray version = Bytes({0x7E, 0x01, 0x29, 0xCE});
    const QByteArray timings = Bytes({0x7E, 0x04, 0x2D, 40, 80, 40, 0xCE});
    const QByteArray limit = Bytes({0x7E, 0x02, 0x38, 250, 0xCE});
    ASSERT_TRUE(written.startsWith(version + timings)) << written.toHex().constData();
    // The pattern starts at the type byte 2A, not at the frame's start, because the count before
    // it is worked out below from the place where the next frame begins.
    const QByteArray nameStart = Bytes({0x2A}) + QByteArray("Room 12 receiver") + '\0';
    const qsizetype name = written.indexOf(nameStart);
    // The version request takes 4 bytes and the timings 7; 7E and the count follow, so the type
    // byte stands at index 13.
    ASSERT_EQ(name, version.size() + timings.size() + 2);
    const qsizetype limitAt = written.indexOf(limit);
    ASSERT_GT(limitAt, name);
    // The name frame's CE stands at limitAt - 1, so the distance from the type byte to it is the
    // count. The type, 16 characters and the closing zero alone would make it 18.
    EXPECT_EQ(written[int(name - 1)], char(limitAt - 1 - name)) << "N counts type and data";
    EXPECT_TRUE(services.Logged("Receiver name assigned 'Room 12 receiver'"));
    EXPECT_TRUE(services.Logged("Kelvane VCOM Init Completed (1)"));
}

TEST_F(FirstGenSerialTest, VersionFourStartsAloneButNotWithTwoPorts) {
    {
        Plug(1, 4);
        EXPECT_TRUE(Start());
    }
    // Drops the first receiver, so that the indexes and the port list describe the same two new
    // ones.
    sims.clear();
    Plug(2, 4);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(services.Logged("Multiple receivers not supported"));
}

TEST_F(FirstGenSerialTest, TheSessionFallsBackToTheSerialReceiver) {
    Plug(1, 5);
    // Goes through the session's own search instead of Start, so the session itself must make the
    // driver current.
    session.ConnectReceiver();
    EXPECT_EQ(session.GetCurrentReceiver(), &driver);
    EXPECT_TRUE(session.IsFirstGenerationReceiver());
    EXPECT_TRUE(session.IsReceiverConnected());
}

// Handsets are dealt out in turn: session id = (local number - 1) * ports + port + 1. With two
// ports, local 3 is session 5 on port 0 and session 6 on port 1.
TEST_F(FirstGenSerialTest, HandsetsAreSpreadOverTwoPorts) {
    Plug(2, 5);
    ASSERT_TRUE(Start());
    for (auto& sim : sims)
        sim->TakeWritten();
    // Session handset 5 is number 3 on port 0.
    driver.QueueRecord(Screen(5));
    driver.ServiceOutput();
    EXPECT_TRUE(sims[0]->TakeWritten().contains(Bytes({0x7E, 0x05, 0x21, 3, 1, 2, 3, 0xCE})));
    // Looks for the type byte alone, so a screen frame under another number would fail here too.
    EXPECT_FALSE(sims[1]->TakeWritten().contains(Bytes({0x21})));
    // Number 3 pressing a key on port 1 is session handset 6.
    Send(1, Bytes({0x7E, 0x03, 0x61, 3, 7, 0xCE}));
    ASSERT_EQ(driver.GetKeys().size(), 1u);
    EXPECT_EQ(driver.GetKeys()[0].m_handset, 6);
    EXPECT_EQ(driver.GetKeys()[0].m_key, 7);
}

// Each port collects its own partial frame. With one shared buffer, the bytes 2, 7, CE from port 1
// would complete the frame begun on port 0 and give a key. Port 0 must still finish its own frame
// afterwards, as local number 1, key 9.
TEST_F(FirstGenSerialTest, AFrameSplitOverTwoPortsIsNoMessage) {
    Plug(2, 5);
    ASSERT_TRUE(Start());
    Send(0, Bytes({0x7E, 0x03, 0x61}));
    Send(1, Bytes({2, 7, 0xCE}));
    EXPECT_TRUE(driver.GetKeys().empty());
    Send(0, Bytes({1, 9, 0xCE}));
    ASSERT_EQ(driver.GetKeys().size(), 1u);
    EXPECT_EQ(driver.GetKeys()[0].m_handset, 1);
}

TEST_F(FirstGenSerialTest, APendingScreenIsResentAtMostThreeTimesAndDroppedOnAcknowledgement) {
    Plug(1, 5);
    ASSERT_TRUE(Start());
    sims[0]->TakeWritten();
    const QByteArray frame = Bytes({0x7E, 0x05, 0x21, 9, 1, 2, 3, 0xCE});
    driver.QueueRecord(Screen(9));
    int sent = 0;
    // Far more ticks than the resends need, so a fourth resend would be counted as well. The
    // driver is serviced and the line drained in the same tick, so each sending is counted once.
    for (int tick = 0; tick < 200; ++tick) {
        driver.ServiceOutput();
        sent += int(sims[0]->TakeWritten().count(frame));
    }
    EXPECT_EQ(sent, 1 + 3) << "first send and three resends";
    EXPECT_EQ(driver.GetPendingCount(0), 0);

    // Acknowledged before its resend: gone.
    driver.QueueRecord(Screen(9));
    driver.ServiceOutput();
    EXPECT_EQ(driver.GetPendingCount(0), 1);
    // The count 3 covers the type and two acknowledged numbers, 4 and 9; the pending screen is
    // found although its number comes second.
    Send(0, Bytes({0x7E, 0x03, 0x6A, 4, 9, 0xCE}));
    driver.ServiceOutput();
    EXPECT_EQ(driver.GetPendingCount(0), 0);
    // Handset 250 is sent but never held.
    driver.QueueRecord(Screen(250));
    driver.ServiceOutput();
    EXPECT_EQ(driver.GetPendingCount(0), 0);
}

TEST_F(FirstGenSerialTest, AnIdleLinkSendsOneZeroByteEvery200ms) {
    Plug(1, 5);
    ASSERT_TRUE(Start());
    // One service before the measuring starts, so that output still due from the start-up does not
    // end up in seen.
    driver.ServiceOutput();
    sims[0]->TakeWritten();
    QByteArray seen;
    for (int ms = 0; ms < 1000; ms += 20) {
        clock.ticks += 20;
        driver.ServiceOutput();
        seen += sims[0]->TakeWritten();
    }
    // 1000 ms at one byte per 200 ms gives five. Comparing the whole text also shows that nothing
    // else was sent.
    EXPECT_EQ(seen, QByteArray(5, '\0'));
}

TEST_F(FirstGenSerialTest, InterferenceWarnsAfterThreeChecksOnlyWithMoreChipsThanTwoPerPort) {
    for (const int chips : {3, 2}) {
        // The second round needs a fresh simulator, because one answers the version request just
        // once, and an empty log, or the first round's warning would be found again.
        sims.clear();
        services.ClearLog();
        session.RemoveAllChips();
        Plug(1, 5);
        ASSERT_TRUE(Start());
        AddChips(chips);
        int warnedAt = 0;
        Send(0, Bytes({0x7E, 0x01, 0x67, 0xCE})); // opens the first second
        for (int check = 1; check <= 6 && !warnedAt; ++check) {
            // Four reports in the last second; the next one takes the rate.
            for (int r = 0; r < 3; ++r)
                Send(0, Bytes({0x7E, 0x01, 0x67, 0xCE}));
            // The report after this step closes the second and itself counts for the next one: the
            // opening report and three more make 4, then the closing report and three more make 4
            // again.
            clock.ticks += 1000;
            Send(0, Bytes({0x7E, 0x01, 0x67, 0xCE}));
            ASSERT_EQ(driver.GetInterferenceRate(), 4);
            driver.CheckInterference();
            if (services.Logged("Inteference Warning"))
                warnedAt = check;
        }
        // With one port the limit is two chips: three chips warn at the third check, while two
        // stay silent through all six.
        EXPECT_EQ(warnedAt, chips == 3 ? 3 : 0) << chips << " chips";
    }
}

TEST_F(FirstGenSerialTest, OnlyAChangedChannelSendsTheMultiReceiverFrame) {
    Plug(2, 5);
    ASSERT_TRUE(Start());
    for (auto& sim : sims)
        sim->TakeWritten();
    Send(1, Bytes({0x7E, 0x03, 0x6F, 12, 0, 0xCE}));
    // The report came in on port 1, but both receivers are told. The two frames differ just in the
    // port index after type 33; the 12 is the reported channel.
    EXPECT_EQ(sims[0]->TakeWritten(), Bytes({0x7E, 5, 0x33, 0, 2, 0, 12, 0xCE}));
    EXPECT_EQ(sims[1]->TakeWritten(), Bytes({0x7E, 5, 0x33, 1, 2, 0, 12, 0xCE}));
    Send(1, Bytes({0x7E, 0x03, 0x6F, 12, 0, 0xCE}));
    EXPECT_TRUE(sims[0]->TakeWritten().isEmpty());
    EXPECT_TRUE(sims[1]->TakeWritten().isEmpty());
}

TEST_F(FirstGenSerialTest, AVanishedPortClosesTheDevice) {
    Plug(2, 5);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(driver.IsDeviceOpen());
    // Losing one of the two ports is enough to close the whole device.
    sims[1]->Unplug();
    EXPECT_EQ(driver.PollInput(), 0);
    EXPECT_FALSE(driver.IsDeviceOpen());
}

TEST_F(FirstGenSerialTest, AcknowledgementsMarkAtMostSixteenNumbersInRange) {
    Plug(1, 5);
    ASSERT_TRUE(Start());
    QByteArray ack = Bytes({0x7E, 20, 0x6A});
    // The 19 numbers are 0 and then 232 to 249, so the count byte is 20 with the type. The 0 is
    // out of range but still uses up one of the 16 places, which makes 246 the last number kept
    // and 247 the first one left out.
    for (int n = 1; n <= 19; ++n)
        ack.append(char(n == 1 ? 0 : 230 + n));
    ack.append(char(0xCE));
    Send(0, ack);
    EXPECT_FALSE(driver.IsAcknowledged(0, 0));
    EXPECT_TRUE(driver.IsAcknowledged(232, 0));
    EXPECT_TRUE(driver.IsAcknowledged(246, 0)) << "the 16th number";
    EXPECT_FALSE(driver.IsAcknowledged(247, 0)) << "beyond the 16 kept";
}

TEST_F(FirstGenSerialTest, SetUpWithTwoPortsSearchesEachReceiversChannelInTurn) {
    Plug(2, 5);
    ASSERT_TRUE(Start());
    for (auto& sim : sims)
        sim->TakeWritten();
    QByteArray port0;
    QByteArray port1;
    int steps = 0;
    // The step is 0 once set-up has finished. The bound of 2000 ends the loop if it never does,
    // and the assertion after it then fails.
    while (driver.GetSetupStep() != 0 && steps < 2000) {
        driver.StepSetup();
        port0 += sims[0]->TakeWritten();
        port1 += sims[1]->TakeWritten();
        ++steps;
    }
    ASSERT_EQ(driver.GetSetupStep(), 0);
    EXPECT_GE(steps, 150 * 3) << "150 ticks at high speed, then 150 for each receiver's search";
    for (const QByteArray& written : {port0, port1}) {
        EXPECT_TRUE(written.startsWith(Bytes({0x7E, 2, 0x2C, 0, 0xCE, 0x7E, 3, 0x23, 1, 0, 0xCE})))
            << written.left(16).toHex().constData();
        // The searches run one receiver after the other, yet this frame must reach each port
        // exactly once.
        EXPECT_EQ(written.count(Bytes({0x7E, 1, 0x27, 0xCE})), 1);
    }
    EXPECT_TRUE(port0.contains(Bytes({0x7E, 5, 0x33, 0, 2, 0, 0, 0xCE})));
    EXPECT_TRUE(port1.contains(Bytes({0x7E, 5, 0x33, 1, 2, 0, 0, 0xCE})));
    EXPECT_TRUE(services.Logged("Switch To High Speed"));
    EXPECT_TRUE(services.Logged("Channel Search 2"));
    // The simulators answer nothing but the version request, so the search ends with no confirms.
    EXPECT_TRUE(services.Logged("0 confirms from #2"));
}

TEST_F(FirstGenSerialTest, ARegisteredHandsetJoinsUnderItsSessionIdWithItsAddress) {
    Plug(2, 5);
    ASSERT_TRUE(Start());
    // Number 2 on port 1 is session handset 4.
    Send(1, Bytes({0x7E, 5, 0x62, 2, 0x01, 0x02, 0x03, 0xCE}));
    // The registration is queued as a key record with key 0, under the session id and not the
    // local number.
    ASSERT_EQ(driver.GetKeys().size(), 1u);
    EXPECT_EQ(driver.GetKeys()[0].m_handset, 4);
    EXPECT_EQ(driver.GetKeys()[0].m_key, 0);
    const CChip* chip = session.FindChip(4);
    ASSERT_NE(chip, nullptr);
    // The three address bytes are joined with the first one highest: 01 02 03 becomes 0x010203.
    EXPECT_EQ(chip->m_radioAddress, 0x010203u);
    EXPECT_EQ(driver.GetHandsetAddress(4), (std::array<BYTE, 3>{1, 2, 3}));
    // A number that renumbers beyond 250 is dropped.
    Send(1, Bytes({0x7E, 5, 0x62, 200, 0x01, 0x02, 0x04, 0xCE}));
    // Local 200 on port 1 of two would be (200 - 1) * 2 + 2 = 400, so the queue still holds just
    // the first record.
    EXPECT_EQ(driver.GetKeys().size(), 1u);
}

TEST_F(FirstGenSerialPupilsTest, EveryPupilKeepsItsHandsetAddressWhateverCameFirst) {
    Plug(6, 5);
    ASSERT_TRUE(Start());
    // One handset on each of the six receivers (local number 1 there is session id port + 1).
    const struct {
        // Whether a key arrives before or after the registration. The rows cover the four
        // combinations, since a key from an unknown handset connects it before its address is
        // known.
        bool keyFirst;
        bool keyAfter;
    } orders[] = {{true, false}, {false, false}, {false, true}, {true, true}, {true, false}, {false, true}};
    for (int port = 0; port < 6; ++port) {
        const auto key = [&] {
            Send(port, Bytes({0x7E, 3, 0x61, 1, 9, 0xCE}));
            driver.AutoConnectFromKeys(); // as the session's tick does with keys of unknown handsets
            driver.ClearKeyQueue();
        };
        if (orders[port].keyFirst)
            key();
        Send(port, Bytes({0x7E, 5, 0x62, 1, 0x0A, 0x0B, BYTE(0x10 + port), 0xCE}));
        driver.ClearKeyQueue();
        if (orders[port].keyAfter)
            key();
    }
    for (int port = 0; port < 6; ++port) {
        const CChip* chip = session.FindChip(port + 1);
        ASSERT_NE(chip, nullptr) << port;
        // The last address byte is 0x10 + port, so a pupil who got another handset's address would
        // be noticed.
        const uint32_t address = 0x0A0B10u + uint32_t(port);
        EXPECT_EQ(chip->m_radioAddress, address) << port;
        ASSERT_NE(chip->m_student, nullptr) << port;
        EXPECT_EQ(chip->m_student->m_handsetAddress, address) << "key first " << orders[port].keyFirst;
    }
    session.RemoveAllChips();
}

TEST_F(FirstGenSerialTest, AnIdleMultiTapLetterIsAcceptedAfterASecond) {
    Plug(1, 5);
    ASSERT_TRUE(Start());
    AddChips(2);
    CChip* typing = session.FindChip(1);
    CChip* fresh = session.FindChip(2);
    for (CChip* chip : {typing, fresh}) {
        chip->m_text = QStringLiteral("ab");
        // The "b" from position 1 to the cursor at 2 is the letter still being chosen. Accepting
        // it moves m_wordStart up to the cursor.
        chip->m_wordStart = 1;
        chip->m_cursor = 2;
        chip->m_textMode = TextEntryMode::LowerCase;
    }
    typing->m_lastKeyTick = clock.ticks;
    fresh->m_lastKeyTick = clock.ticks + 900;
    // The first handset has now been idle for 1001 ms, the second for 1001 - 900 = 101 ms.
    clock.ticks += 1001;
    driver.ServiceOutput();
    EXPECT_EQ(typing->m_wordStart, 1) << "no text or answer game: left alone";
    session.textGame = true;
    driver.ServiceOutput();
    EXPECT_EQ(typing->m_wordStart, 2);
    EXPECT_EQ(fresh->m_wordStart, 1) << "its last key is not yet a second old";
}

TEST_F(FirstGenSerialTest, ThreeFailedWritesCloseThePort) {
    Plug(1, 5);
    ASSERT_TRUE(Start());
    // Nobody takes the bytes: the line's buffers fill, then every write fails.
    const std::vector<BYTE> block(4096, 0x55);
    // Up to 200 blocks of 4096 bytes, about 800 KB, are offered to a line that the test does not
    // drain; draining it would let writes succeed again.
    for (int i = 0; i < 200 && driver.IsDeviceOpen(); ++i)
        driver.WritePortWithRetry(0, block.data(), int(block.size()));
    EXPECT_FALSE(driver.IsDeviceOpen());
}

TEST_F(FirstGenSerialTest, APortThatNeverAnswersIsLeftAloneAfterThreeStartUpsUntilANoticeOrAReset) {
    // The driver's waits for the answer end by the clock, which moves on at every look; nothing
    // answers them, so they look again at once.
    UnansweredClock unanswered(5);
    SimulatedColourReceiver colour;
    colour.present = false;
    // A bare pseudo-terminal without a simulator: it opens like a port, but the version request
    // stays unanswered.
    PseudoTerminal silent; // opens, and never says a word
    ASSERT_TRUE(silent.IsValid());
    serialPorts.Set(silent.SlavePath().toLocal8Bit());
    ASSERT_FALSE(session.HasDeviceNotices()); // no udev: the retries are all there is
    const QByteArray versionRequest = Bytes({0x7E, 0x01, 0x29, 0xCE});
    // About a minute of the session's ticks with nobody at the desk: a retry every 3 s.
    const auto startUpsWhileIdle = [&] {
        for (int i = 0; i < 6000; ++i)
            session.PollTick(nullptr);
        // Start-ups are counted by their version requests. The bytes wait in the terminal until
        // taken, so a start-up made directly by the notice or the reset before the ticks is
        // counted too.
        return int(silent.TakeWritten().count(versionRequest));
    };
    // A minute with a retry every 3 s leaves room for some twenty start-ups, so the limit and not
    // the time ends them.
    EXPECT_EQ(startUpsWhileIdle(), CInterface_KV1_VCOM::kSilentStartUpsBeforeGivingUp);
    EXPECT_TRUE(session.HasGivenUpReceiver());
    // The message must appear once, not again at the ticks after giving up.
    EXPECT_EQ(services.Log().filter("never answered in 3 start-ups").size(), 1);
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);

    // A serial port's arrival notice or the teacher's reset gives it three start-ups again.
    const struct {
        const char* how;
        std::function<void()> act;
    } fresh[] = {
        {"serial port notice", [&] { session.OnSerialPortArrived(); }},
        {"Reset Receiver", [&] { session.ConnectReceiver(); }},
    };
    for (const auto& f : fresh) {
        f.act();
        EXPECT_EQ(startUpsWhileIdle(), CInterface_KV1_VCOM::kSilentStartUpsBeforeGivingUp) << f.how;
        EXPECT_TRUE(session.HasGivenUpReceiver()) << f.how;
    }
}
