// The colour receiver's incoming packets through the real driver and the session's tick:
// registration and its ids, joins, keys and texts to the listening game, status codes, the
// channel noise rule and the firmware reports. The simulated receiver sends the packets.

#include "ColourReceiverFixture.h"
#include "results/Class.h"
#include "results/Student.h"
#include "support/FirmwareFiles.h"

using Sim = SimulatedColourReceiver;

// Ids follow the order in which addresses are first seen, so the third new address becomes handset
// 3. Each request is answered with a C1 report that carries the id and the address, and the chip
// is created in the session during the same ticks.
TEST_F(ColourReceiverTest, RegistrationGivesIdsInOrderAndKeepsThem) {
    ConnectAndPlay();
    // The writes of the start must be in before the count is taken; one arriving later would shift
    // the indexes used by WrittenAfter(before).
    ASSERT_TRUE(sim.WaitForWrites(5));
    const size_t before = sim.Written().size();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    sim.InjectRegistration(0x020A00, 0x01020304, 320);
    sim.InjectRegistration(0x020B01, 0x11223344, 330);
    Tick(3);
    ASSERT_TRUE(sim.WaitForWrites(before + 3));
    // The answer reads as report number 00, length 6, type C1, id 3, then the address with its
    // high byte first. The length counts from the type to the last address byte: 1 + 1 + 4 = 6.
    EXPECT_EQ(Sim::Hex(WrittenAfter(before)[2], 9), "00 06 C1 03 11 22 33 44 00");
    EXPECT_TRUE(services.Logged("REG-REQ MAC11223344 VER20b01 BAT330"));

    ASSERT_EQ(session.GetChipCount(), 3);
    CChip* third = session.FindChip(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_radioAddress, 0x11223344u);
    EXPECT_EQ(third->m_firmwareVersion, 0x020B01u);
    EXPECT_EQ(third->m_battery, 330);
    // A request alone leaves the chip unconfirmed; only the E1 packet further down sets the flag.
    EXPECT_EQ(third->m_confirmed, 0);

    // The same address again keeps its id; a confirmation marks its chip.
    sim.InjectRegistration(0x020B01, 0x11223344, 200);
    // E1 is the handset's confirmation: its id, then the four address bytes. It brings no new
    // chip.
    sim.Inject({0xE1, 3, 0x11, 0x22, 0x33, 0x44});
    Tick(2);
    ASSERT_TRUE(sim.WaitForWrites(before + 4));
    EXPECT_EQ(Sim::Hex(WrittenAfter(before)[3], 9), "00 06 C1 03 11 22 33 44 00");
    EXPECT_EQ(session.GetChipCount(), 3);
    // The second request updates the existing chip in place, which is why the pointer taken
    // earlier still shows the new level, 330 having become 200.
    EXPECT_EQ(third->m_battery, 200);
    EXPECT_EQ(third->m_confirmed, 1);
    EXPECT_TRUE(services.Logged("REG-CON ID3 MAC11223344"));
}

namespace {
class ColourReceiverPupils : public ColourReceiverTest {
protected:
    // The tag picks the fixture's constructor with pupils; the tests on this class need chips that
    // have a student bound to them.
    ColourReceiverPupils() : ColourReceiverTest(WithPupils{}) {}
};
} // namespace

// The address has to end up on both the chip and its pupil, whichever of the two paths created the
// chip.
TEST_F(ColourReceiverPupils, ThePupilGetsTheRadioAddressWhetherItsChipCameFirstOrNot) {
    ASSERT_TRUE(Connect());
    session.PollTick(nullptr); // the set-up step: handsets may register from now on
    ASSERT_FALSE(driver.IsSetupPending());
    // Handset 1's chip is there before its registration (bound to a pupil with no address yet);
    // handset 2's chip is made by its registration; handset 1 then registers again.
    CChip* early = session.ConnectHandset(1, -1, true, 0);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(early->m_student, nullptr);
    sim.InjectRegistration(0x020A00, 0xA1B2C3D4, 300);
    sim.InjectRegistration(0x020A00, 0x01020304, 300);
    Tick(2);
    // Handset 1 repeats its request with another battery level. It must keep id 1, and the pupil's
    // address must survive the second pass.
    sim.InjectRegistration(0x020A00, 0xA1B2C3D4, 290);
    Tick(1);
    const struct {
        int id;
        uint32_t address;
    } cases[] = {{1, 0xA1B2C3D4}, {2, 0x01020304}};
    for (const auto& c : cases) {
        const CChip* chip = session.FindChip(c.id);
        ASSERT_NE(chip, nullptr) << c.id;
        EXPECT_EQ(chip->m_radioAddress, c.address) << c.id;
        ASSERT_NE(chip->m_student, nullptr) << c.id;
        EXPECT_EQ(chip->m_student->m_handsetAddress, c.address) << c.id;
    }
    session.RemoveAllChips();
}

TEST_F(ColourReceiverTest, MalformedRegistrationsAreIgnored) {
    ConnectAndPlay();
    // The battery level needs two bytes (310 does not fit in one), and this packet ends after the
    // first.
    sim.Inject({0xE0, 2, 10, 0, 0x11, 0x22, 0x33, 0x44, 1}); // L 9
    // The address has three of its four bytes, so the confirmation names no handset.
    sim.Inject({0xE1, 1, 0x11, 0x22, 0x33});                 // L 5
    // A session number packet is the type and two bytes, length 3. One byte too many is refused
    // just as one too few would be.
    sim.Inject({0xE9, 1, 2, 3});                             // L 4
    Tick(3);
    EXPECT_EQ(session.GetChipCount(), 0);
    EXPECT_TRUE(driver.GetRegistrations().empty());
    // 0xFFFF is the value held while no session number has been accepted. Had the E9 packet been
    // read, it would have changed.
    EXPECT_EQ(driver.GetSessionNumber(), 0xFFFF);
    EXPECT_FALSE(services.Log().join('\n').contains("REG-"));
}

TEST_F(ColourReceiverTest, HandsetsRegisterOnlyOnceTheSetUpHasRun) {
    ASSERT_TRUE(Connect());
    sim.InjectRegistration(0x020A00, 0x11223344, 300);
    // Both waits make sure the packet already lies in the incoming list when PollInput runs.
    // Without them the empty registrations could simply mean that nothing had arrived yet.
    ASSERT_TRUE(sim.WaitUntilRead());
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    // PollInput is called directly because a session tick would run the set-up step and so allow
    // the registration.
    driver.PollInput();
    EXPECT_TRUE(driver.GetRegistrations().empty());
    EXPECT_EQ(session.GetChipCount(), 0);
}

TEST_F(ColourReceiverTest, RegistrationStopsAtTwoHundredFiftyAddresses) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    const size_t before = sim.Written().size();
    // One address more than the limit: the last is 0x50000000 + 251 = 0x500000FB, the one named in
    // the refusal.
    for (uint32_t i = 1; i <= 251; ++i)
        sim.InjectRegistration(0x020A00, 0x50000000u + i, 300);
    Tick(251);
    ASSERT_TRUE(sim.WaitForWrites(before + 250));
    EXPECT_EQ(driver.GetRegistrations().size(), 250u);
    EXPECT_EQ(session.GetChipCount(), 250);
    EXPECT_TRUE(services.Logged("REG-REQ MAC500000fb refused: 250 handsets registered"));
    const std::vector<QByteArray> answers = WrittenAfter(before);
    // The refused handset gets no C1 report, so 251 requests give 250 answers, and the last
    // belongs to id 250 (FA).
    EXPECT_EQ(answers.size(), 250u);
    EXPECT_EQ(Sim::Hex(answers.back(), 9), "00 06 C1 FA 50 00 00 FA 00");
}

TEST_F(ColourReceiverTest, KnownHandsetsRegisterAgainInTheirOrderAtTheNextStart) {
    ConnectAndPlay();
    ASSERT_TRUE(sim.WaitForWrites(5));
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    sim.InjectRegistration(0x020A00, 0x01020304, 320);
    Tick(2);
    ASSERT_TRUE(sim.WaitForWrites(7));
    // Emptied so that the reports examined below all come from the second start.
    sim.ClearWritten();
    ASSERT_EQ(driver.Initialise(&session), 1);
    // Seven writes are the five of a plain start plus one C1 answer for each of the two known
    // handsets. No handset has sent a new request; the driver works from the registrations it
    // kept.
    ASSERT_TRUE(sim.WaitForWrites(7));
    QStringList answers;
    // Byte 2 is the packet type, after the report number and the length. Picking out C1 leaves the
    // registration answers in the order they were sent.
    for (const QByteArray& report : sim.Written())
        if (uint8_t(report[2]) == 0xC1)
            answers << Sim::Hex(report, 9);
    EXPECT_EQ(answers, (QStringList{"00 06 C1 01 AA BB CC DD 00", "00 06 C1 02 01 02 03 04 00"}));
    EXPECT_EQ(driver.GetRegistrations().size(), 2u);
}

TEST_F(ColourReceiverTest, JoinsKeysAndTextsReachTheListeningGame) {
    ConnectAndPlay();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    sim.InjectRegistration(0x020A00, 0x01020304, 320);
    Tick(2);
    // Any number other than the expected result will do here; it makes the restart caused by the
    // join visible.
    session.FindChip(2)->m_sequence = 9;

    // The session number comes low byte first: 34 12 is 0x1234, logged in decimal as 4660.
    sim.Inject({0xE9, 0x34, 0x12});
    sim.InjectJoin({2, 0, 251});
    // Only the first two keys may reach the game. Ids 0 and 251 lie outside 1 to 250, and 3 is
    // within the range but has no chip.
    sim.InjectKeys({{1, 5}, {2, 13}, {0, 4}, {251, 4}, {3, 7}});
    // The last two numbers are the part and the count of parts. Handset 1's three parts are
    // interleaved with handset 2's text, so parts have to be gathered per handset.
    sim.InjectText(1, 4, 1, 3, "The ");
    sim.InjectText(1, 4, 2, 3, "quick ");
    sim.InjectText(2, 4, 1, 1, "alone");
    sim.InjectText(1, 4, 3, 3, "fox");
    // Part 6 of 6 without the five before it never makes a complete text, so the game must not see
    // it.
    sim.InjectText(2, 4, 6, 6, "sixth");
    sim.InjectText(0, 4, 1, 1, "zero");
    sim.InjectText(251, 4, 1, 1, "high");
    Tick(10);

    // Texts are delivered on completion: "alone" is whole before "fox" closes handset 1's text,
    // although handset 1 began first.
    EXPECT_EQ(game.calls, (QStringList{"OnKey 1 5", "OnKey 2 13", "Text 2 alone", "Text 1 The quick fox"}));
    EXPECT_EQ(driver.GetSessionNumber(), 0x1234);
    // The join started the sequence again; the joined handset's own screen then took number 1.
    EXPECT_EQ(session.FindChip(2)->m_sequence, 1);
    EXPECT_EQ(session.FindChip(2)->m_sessionNumber, 0x1234);
    EXPECT_TRUE(services.Logged("JOIN SES4660 ID2"));
    EXPECT_TRUE(services.Logged("JOIN SES4660 ID251"));
    // A join outside the wind-down sets the resend rate.
    EXPECT_TRUE(services.Logged("Bulk Broadcast Resend at Rate 8"));
    // The tick ends with the keys and texts dropped.
    EXPECT_TRUE(driver.GetKeys().empty());
    EXPECT_TRUE(driver.GetReceivedTexts().empty());
}

// The packets still arrive and are read, but while the session is idle neither a key nor a
// complete text is passed to the game.
TEST_F(ColourReceiverTest, NothingIsDispatchedWhileTheSessionIsIdle) {
    ConnectAndPlay();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    Tick(1);
    session.SetMode(SessionMode::Idle);
    sim.InjectKeys({{1, 5}});
    sim.InjectText(1, 0, 1, 1, "hi");
    Tick(2);
    EXPECT_TRUE(game.calls.isEmpty());
}

TEST_F(ColourReceiverTest, AFirstPartStartsTheTextAgain) {
    ConnectAndPlay();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    Tick(1);
    // This text of three parts is never finished. The next packet is again a part 1, so "lost "
    // must be thrown away and the new count of two parts must apply.
    sim.InjectText(1, 0, 1, 3, "lost ");
    sim.InjectText(1, 0, 1, 2, "new ");
    sim.InjectText(1, 0, 2, 2, "text");
    Tick(3);
    EXPECT_EQ(game.calls, QStringList{"Text 1 new text"});
}

TEST_F(ColourReceiverTest, ValueAnswersAndSelectionsAreReadWithinThePacket) {
    ConnectAndPlay();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    Tick(1);
    // After the type come the handset id, the context 9 and the kind of answer: 1 for a value, 2
    // for a selection.
    sim.Inject({0xE6, 1, 9, 1, 42});                      // a value
    // The item count takes two bytes, high byte first. Ten items need two mask bytes: FF covers
    // the first eight and 03 the other two.
    sim.Inject({0xE6, 1, 9, 2, 0, 10, 0xFF, 0x03});       // ten items selected
    sim.Inject({0xE6, 1, 9, 2, 0, 65, 1, 1, 1, 1, 1});    // more than 64 items
    // Twenty items need three mask bytes and only one follows; reading on would take bytes that
    // are not part of the packet.
    sim.Inject({0xE6, 1, 9, 2, 0, 20, 0xFF});             // a mask longer than the packet
    // The length 4 covers type, id, context and kind, which leaves no byte for the value. It is
    // sent raw because the length byte is written by hand here.
    sim.InjectRaw(QByteArray("\x04\xE6\x01\x09\x01", 5)); // a value beyond the packet
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() == 5; }));
    // Polled without a tick, since the end of a tick drops the received texts before they could be
    // examined.
    driver.PollInput();
    const std::vector<CInString>& texts = driver.GetReceivedTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].m_value, 42);
    EXPECT_EQ(texts[0].m_context, 9);
    EXPECT_EQ(texts[1].m_itemCount, 10);
    EXPECT_EQ(texts[1].m_selectionMask[0], 0xFF);
    EXPECT_EQ(texts[1].m_selectionMask[1], 0x03);
    // Mask bytes beyond those sent stay zero, so no item past the tenth looks selected.
    EXPECT_EQ(texts[1].m_selectionMask[2], 0x00);
}

TEST_F(ColourReceiverTest, ARepeatedDataPacketIsDropped) {
    ConnectAndPlay();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    Tick(1);
    sim.InjectText(1, 0, 1, 1, "once");
    // The same packet as the line above, written out byte by byte; 0x11 stands for part 1 of 1. An
    // exact repeat must not reach the game twice.
    sim.Inject({0xF0, 1, 0, 0x11, 'o', 'n', 'c', 'e', 0});
    // The header is the same and only the text differs, so this is a new packet. Comparing headers
    // alone would lose it.
    sim.Inject({0xF0, 1, 0, 0x11, 't', 'w', 'i', 'c', 'e', 0});
    Tick(3);
    EXPECT_EQ(game.calls, (QStringList{"Text 1 once", "Text 1 twice"}));
}

TEST_F(ColourReceiverTest, StatusCodesAreLoggedAsTheReceiverSaysThem) {
    ConnectAndPlay();
    // ID and DATA appear in the line only when they are not zero, and a code without a name is
    // printed as its number.
    const struct {
        int id, code, data;
        const char* line;
    } cases[] = {
        {0, 12, 0, "ERROR \"Join Session Request Repeated\""},
        {0, 12, 7, "ERROR \"Join Session Request Repeated\" DATA=7"},
        {4, 3, 0, "ERROR \"Missing Package\" ID=4"},
        {9, 0, 2, "ERROR \"OK\" ID=9 DATA=2"},
        {0, 13, 0, "ERROR CODE=13"},
        {250, 200, 255, "ERROR CODE=200 ID=250 DATA=255"},
    };
    for (const auto& c : cases) {
        services.ClearLog();
        sim.InjectStatus(c.id, c.code, c.data);
        Tick(1);
        // The whole log is compared, so an extra line would fail the case too; hence the log is
        // cleared before each one.
        EXPECT_EQ(services.Log(), QStringList{c.line}) << c.line;
    }
}

// Every code the receiver reports in a status packet is read as the receiver means it: its name
// in the log line, and a code it does not know by its number.
TEST_F(ColourReceiverTest, EveryStatusCodeIsLoggedUnderItsName) {
    ConnectAndPlay();
    // The index is the status code, so the order matters. The names cover 0 to 12, and 13 is the
    // first code without one.
    const char* const names[] = {"OK",
                                 "Unknown Command",
                                 "Invalid Parameter",
                                 "Missing Package",
                                 "Out of Handles",
                                 "Skipped Instruction",
                                 "RF Noise",
                                 "Channel Clash",
                                 "Buffer Overrun",
                                 "Retry Limit Reached",
                                 "Buffer Overrun: Near Limit Warning",
                                 "Buffer Overrun: All-Clear",
                                 "Join Session Request Repeated"};
    // The channel clash last: it starts a change of channel, whose answers come as packets too.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 7}) {
        services.ClearLog();
        sim.InjectStatus(5, code, 0);
        Tick(1);
        const QString line = code < 13 ? QStringLiteral("ERROR \"%1\" ID=5").arg(QLatin1String(names[code]))
                                       : QStringLiteral("ERROR CODE=13 ID=5");
        // Only the presence of the line is checked, because the noise and clash codes can add
        // lines of their own about the channel.
        EXPECT_TRUE(services.Logged(line)) << code << ": " << services.Log().join('|').toStdString();
    }
}

TEST_F(ColourReceiverTest, NoiseAboveTheThresholdInstigatesAChannelChange) {
    ConnectAndPlay();
    EXPECT_EQ(driver.GetNoiseThreshold(), 25);
    // The noise must exceed the threshold: 25 against 25 changes nothing, and 26 below starts a
    // change.
    sim.InjectStatus(0, 6, 25);
    Tick(1);
    EXPECT_TRUE(services.Logged("Channel Noise Ignored [change already pending]"));
    EXPECT_FALSE(driver.IsChangePending());

    services.ClearLog();
    sim.InjectStatus(0, 6, 26);
    Tick(1);
    EXPECT_EQ(services.Log(),
              (QStringList{"ERROR \"RF Noise\" DATA=26", "Channel Changed Instigated [THRESHOLD=25]"}));
    EXPECT_TRUE(driver.IsChangePending());
    // Each change started by noise raises the threshold by 5, so the next one would need more than
    // 30.
    EXPECT_EQ(driver.GetNoiseThreshold(), 30);

    // Pending: the next report is ignored however loud.
    services.ClearLog();
    sim.InjectStatus(0, 6, 90);
    Tick(1);
    EXPECT_TRUE(services.Logged("Channel Noise Ignored [change already pending]"));
    EXPECT_EQ(driver.GetNoiseThreshold(), 30);

    // A clash within the hold-off is ignored; after it, it changes the channel now.
    sim.InjectStatus(0, 7, 0);
    Tick(1);
    EXPECT_TRUE(services.Logged("Channel Clash Ignored"));
    EXPECT_FALSE(driver.IsChangeNow());
    // Moves the simulated clock past the hold-off, so the test needs no real waiting.
    clock->ticks += 5000;
    services.ClearLog();
    sim.InjectStatus(0, 7, 0);
    Tick(1);
    EXPECT_TRUE(services.Logged("Channel Changed Instigated"));
    // A clash asks for the change at once, while noise only marks it as pending.
    EXPECT_TRUE(driver.IsChangeNow());

    // Every start begins at 25 again.
    ASSERT_EQ(driver.Initialise(&session), 1);
    EXPECT_EQ(driver.GetNoiseThreshold(), 25);
}

// The offer is made below 2.10.0, compared part by part: 2.9.255 is still older despite its high
// patch number, and 1.20.3 is older because the major number decides first.
TEST_F(ColourReceiverTest, OldReceiverFirmwareAsksForTheUpdateOffer) {
    const struct {
        int major, minor, patch;
        bool offered;
    } cases[] = {{2, 9, 0, true}, {2, 9, 255, true}, {1, 20, 3, true}, {2, 10, 0, false}, {3, 0, 0, false}};
    // The offer asks for firmware images that pass their checks.
    FirmwareDataFolder folder;
    folder.Write(HexData(0x0C00, CountingBytes(64, 1)) + HexEndRecord(),
                 HexData(0x1400, CountingBytes(64, 2)) + HexEndRecord());
    ConnectAndPlay();
    for (const auto& c : cases) {
        // Emptied for each case, so that an offer from the previous version is not counted again.
        host.captionBar.clear();
        sim.InjectReceiverFirmware(c.major, c.minor, c.patch);
        Tick(1);
        // Compared as a standard vector: two empty QList<bool> compare through a null pointer.
        EXPECT_EQ(std::vector<bool>(host.captionBar.begin(), host.captionBar.end()),
                  c.offered ? std::vector<bool>{true} : std::vector<bool>{})
            << c.major << "." << c.minor << "." << c.patch;
        EXPECT_TRUE(services.Logged(
            QStringLiteral("receiver reports firmware v%1.%2.%3").arg(c.major).arg(c.minor).arg(c.patch)));
    }
    // A report too short to hold the version is ignored.
    host.captionBar.clear();
    // Read as a version, the closing 2, 1 would count as old and bring up the offer, so an empty
    // caption bar shows that the packet was refused.
    sim.Inject({0xEB, 0, 0, 0, 0, 0, 0, 0, 2, 1});
    Tick(1);
    EXPECT_TRUE(host.captionBar.isEmpty());
}

TEST_F(ColourReceiverTest, OldHandsetFirmwareAsksForTheUpdateOffer) {
    FirmwareDataFolder folder;
    folder.Write(HexData(0x0C00, CountingBytes(64, 1)) + HexEndRecord(),
                 HexData(0x1400, CountingBytes(64, 2)) + HexEndRecord());
    ConnectAndPlay();
    // Version 2.3.0 is ticked and checked alone, so the two offers expected at the end can only
    // come from the handsets registered after it.
    sim.InjectRegistration(0x020300, 0x1, 300);
    Tick(1);
    EXPECT_TRUE(host.captionBar.isEmpty());
    sim.InjectRegistration(0x020400, 0x2, 300);
    sim.InjectRegistration(0x020104, 0x3, 300);
    Tick(2);
    // Each of the two later handsets, 2.4.0 and 2.1.4, brings its own request to show the offer.
    EXPECT_EQ(host.captionBar, (QList<bool>{true, true}));
}

TEST_F(ColourReceiverTest, OtherPacketsAreLoggedAndNeverStopTheDrain) {
    ConnectAndPlay();
    services.ClearLog();
    sim.InjectRaw(QByteArray(1, '\0'));
    // 0x77 is 119 in the log line, and the length 3 counts the type as well as the two bytes after
    // it.
    sim.Inject({0x77, 1, 2});
    sim.Inject({0xFF, 1, 2, 3});
    // One packet can name several handsets; each id gets its own line.
    sim.Inject({0xF2, 4, 5});
    // The broadcast count comes low byte first: 2C 01 is 0x012C, or 300. The font count and the
    // rate follow.
    sim.Inject({0xED, 0x2C, 0x01, 3, 8});
    sim.Inject({0xE3, 0x05, 0x00});
    // This packet and the next leave no line, so nine packets give eight log entries.
    sim.Inject({0x14, 1});
    sim.Inject({0x00});
    // The log shows the claimed length, 255, though only the type byte came with it. Being the
    // last packet, its line also proves that none before it ended the drain.
    sim.InjectRaw(QByteArray("\xFF\x77", 2)); // a length beyond the packet
    Tick(9);
    EXPECT_EQ(services.Log(),
              (QStringList{"Error: zero-length USB-IN packet",
                           "Error: unhandled USB-IN packet, LEN=3 TYPE=119", "DEBUG 1-2-3-", "DEBUG_JOIN ID4",
                           "DEBUG_JOIN ID5", "BULK CONFIRM B'CASTS=300 FONTS=3 RATE=8",
                           "BC REQUEST 5 INVALID", "Error: unhandled USB-IN packet, LEN=255 TYPE=119"}));
}

TEST_F(ColourReceiverTest, ClearingTheReceiversForgetsRegistrationsAndTellsTheReceiver) {
    ConnectAndPlay();
    sim.InjectRegistration(0x020A00, 0xAABBCCDD, 310);
    Tick(1);
    ASSERT_EQ(driver.GetRegistrations().size(), 1u);
    // The start's five writes and the one registration answer must be in first; otherwise a late
    // answer could be taken for the report sent by ClearReceivers.
    ASSERT_TRUE(sim.WaitForWrites(6));
    const size_t before = sim.Written().size();
    driver.ClearReceivers();
    EXPECT_TRUE(driver.GetRegistrations().empty());
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    EXPECT_EQ(sim.Written().back(), Sim::Report({0x80, 0x01}));
}

TEST_F(ColourReceiverTest, TheIncomingListAndTheDirectQueueKeepTheirLimits) {
    CInCom packet{};
    packet[0] = 2;
    packet[1] = 0xA0;
    // Packets are put straight into the list with no device and no tick to empty it. The three
    // beyond the limit are counted as dropped, yet the log gets a single line rather than one for
    // each.
    for (size_t i = 0; i < CInterface_KV2_HID::kMaxIncoming + 3; ++i)
        driver.QueueIncoming(packet);
    EXPECT_EQ(driver.GetIncomingCount(), CInterface_KV2_HID::kMaxIncoming);
    EXPECT_EQ(driver.GetDroppedIncoming(), 3u);
    EXPECT_EQ(services.Log().count("incoming list full: receiver packets dropped"), 1);

    // Without a device nothing drains the direct queue.
    COutCom record;
    record.Payload()[0] = 0xC0;
    record.SetLength(4);
    // The direct queue follows the same rule: the two commands beyond the limit are counted, the
    // queue stays at its maximum, and the message appears once.
    for (size_t i = 0; i < CInterface_KV2_HID::kMaxDirect + 2; ++i)
        driver.QueueCommand(record);
    EXPECT_EQ(driver.GetDirectCount(), CInterface_KV2_HID::kMaxDirect);
    EXPECT_EQ(driver.GetDroppedDirect(), 2u);
    EXPECT_EQ(services.Log().count("direct queue full: commands dropped"), 1);
}
