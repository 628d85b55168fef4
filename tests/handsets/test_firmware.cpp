// The firmware update of the colour receiver and its handsets, against the simulated receiver:
// HEX images written by the tests with their manifest in a data folder of their own, the checks
// that refuse an update with nothing written, the receiver programmed packet by packet against
// its loader's acknowledgements, the handset image broadcast on the test clock, and the firmware
// states and screens byte for byte.

#include "handsets/ColourReceiverFixture.h"
#include "handsets/Firmware.h"
#include "support/FirmwareFiles.h"

#include <gtest/gtest.h>

namespace {

// The tests write addresses relative to these two bases, except where a literal is itself the
// point. PacketAddresses is compared with 0x1400, 0x1420 and 0x1440, so a changed receiver base
// also means changing those lists.
constexpr int kHandsetBase = CInterface_KV2_HID::kHandsetFirmwareBase;
constexpr int kReceiverBase = CInterface_KV2_HID::kReceiverFirmwareBase;

// A handset image of 150 bytes (5 packets) and a receiver image of 70 bytes (3 packets, the last
// one mostly past the end), each with records the parser must leave out.
const std::vector<uint8_t> kHandsetData = CountingBytes(150, 3);
// 70 bytes make packets of 32, 32 and 6 bytes, so the third needs 26 bytes of filling. Several
// tests count on exactly three packets.
const std::vector<uint8_t> kReceiverData = CountingBytes(70, 11);

// The image data sits between 16 bytes that end just below the window and 8 bytes that start at
// 0x8000, just above it. If the parser let either in, the image end or the bytes around the data
// would differ from what the tests expect.
QByteArray HandsetHex() {
    return HexRecord(0, 4, {0, 0}) + HexRecord(kHandsetBase - 16, 0, CountingBytes(16, 99)) +
           HexData(kHandsetBase, kHandsetData) + HexRecord(0x8000, 0, CountingBytes(8, 1)) + HexEndRecord();
}

// The stray record at 0x0100 comes after the data, so an end address taken from the last record
// instead of the highest stored byte would show in GetReceiverImageEnd.
QByteArray ReceiverHex() {
    return HexData(kReceiverBase, kReceiverData) + HexRecord(0x0100, 0, CountingBytes(4, 1)) + HexEndRecord();
}

// Taking ints lets callers list values such as 0xCC or a shifted address without a narrowing
// error. The cast to char keeps the low eight bits, so a wider value has to be split into bytes by
// the caller.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// A written output report's payload (its length byte says how long).
QByteArray PayloadOf(const QByteArray& report) {
    // The payload starts after the first two bytes, and whatever follows its length is cut off.
    // Without the unsigned cast a length above 127 could turn negative where char is signed, and
    // mid would then return the whole rest.
    return report.mid(2, uint8_t(report[1]));
}

// Builds the packet the driver should send for an address: 0x02, the address and the CRC with
// their high bytes first, then 32 data bytes. The address must not lie below kReceiverBase, or the
// index into the data would wrap. For 0x1440 the offset is 64, so six bytes come from the image
// and 26 stay 0xFF.
QByteArray ReceiverPacket(int address) {
    QByteArray data(32, char(0xFF));
    for (int i = 0; i < 32; ++i)
        if (address - kReceiverBase + i < int(kReceiverData.size()))
            data[i] = char(kReceiverData[size_t(address - kReceiverBase + i)]);
    // The CRC is taken after the filling, so the 0xFF bytes of a short last packet count in it.
    const uint16_t crc = CInterface_KV2_HID::Crc16(reinterpret_cast<const BYTE*>(data.constData()), 32);
    return Bytes({0x02, address >> 8, address & 0xFF, crc >> 8, crc & 0xFF}) + data;
}

// The handset image as the update sends it: the data, with the packet count and the CRC-16/CMS
// of the whole packets in its first four bytes.
std::vector<uint8_t> HandsetImage(uint16_t& crc, int& count) {
    // Rounds up to whole packets: (150 + 31) / 32 is 5, which gives 160 bytes, the last ten of
    // them 0xFF.
    count = (int(kHandsetData.size()) + 31) / 32;
    std::vector<uint8_t> image(size_t(count * 32), 0xFF);
    std::copy(kHandsetData.begin(), kHandsetData.end(), image.begin());
    // The checksum's own two bytes must be zero and the count in place before the CRC is computed.
    // Filling in the count later, or leaving the data's first bytes there, would give a different
    // CRC. The first four data bytes are lost to this header.
    image[0] = 0;
    image[1] = 0;
    image[2] = uint8_t(count >> 8);
    image[3] = uint8_t(count);
    crc = CInterface_KV2_HID::Crc16(image.data(), count * 32);
    // Written last, high byte first, because the CRC covers the image with these two bytes still
    // zero.
    image[0] = uint8_t(crc >> 8);
    image[1] = uint8_t(crc);
    return image;
}

// Runs the parser over good and damaged texts and checks three results together: the verdict, the
// line it blames and how far the image was filled. The parts after the table look at the stored
// bytes themselves.
TEST(HexImage, ReadsRecordsInsideTheWindowOnly) {
    const struct {
        const char* name;
        QByteArray text;
        FirmwareCheck check;
        // Counted from 1, and 0 where no single record is to blame, as with a missing end record
        // or an empty image.
        int line;
        // One past the last byte stored, or the base when nothing was. A refused text still
        // reports how far it got: 16 good bytes before a bad record leave the end at the base plus
        // 16.
        int end;
    } cases[] = {
        {"image", HandsetHex(), FirmwareCheck::Passed, 0, kHandsetBase + 150},
        {"X ends the text",
         HexData(kHandsetBase, CountingBytes(16, 0)) + "X\r\n" +
             HexData(kHandsetBase + 16, CountingBytes(16, 0)) + HexEndRecord(),
         FirmwareCheck::EndRecordMissing, 0, kHandsetBase + 16},
        {"X before the data", "XX\n" + HandsetHex(), FirmwareCheck::EmptyImage, 0, kHandsetBase},
        {"only outside the window",
         HexRecord(kHandsetBase - 2, 0, {1, 2, 3, 4}) + HexRecord(0x8000, 0, {1}) + HexEndRecord(),
         FirmwareCheck::EmptyImage, 0, kHandsetBase},
        {"wrong checksum",
         HexData(kHandsetBase, CountingBytes(16, 0)) + HexRecord(kHandsetBase + 16, 0, {1, 2}, 1) +
             HexEndRecord(),
         FirmwareCheck::RecordChecksum, 2, kHandsetBase + 16},
        {"no end record", HexData(kHandsetBase, CountingBytes(20, 0)), FirmwareCheck::EndRecordMissing, 0,
         kHandsetBase + 20},
        {"short record", HexData(kHandsetBase, CountingBytes(16, 0)) + ":0300\r\n" + HexEndRecord(),
         FirmwareCheck::BadRecord, 2, kHandsetBase + 16},
        {"not hexadecimal", ":02" + QByteArray("0C00") + "00G1G2E0\r\n" + HexEndRecord(),
         FirmwareCheck::BadRecord, 1, kHandsetBase},
        {"count beyond the line", ":10" + QByteArray("0C00") + "000102E1\r\n", FirmwareCheck::BadRecord, 1,
         kHandsetBase},
        {"address beyond 64 KB", HexRecord(0, 4, {0, 1}) + HexData(kHandsetBase, {1}) + HexEndRecord(),
         FirmwareCheck::BadRecord, 1, kHandsetBase},
        {"cut at 0x7FFF", HexRecord(0x7FF8, 0, CountingBytes(16, 0)) + HexEndRecord(), FirmwareCheck::Passed,
         0, 0x8000},
    };
    for (const auto& c : cases) {
        auto image = std::make_unique<CFirmwareImage>();
        // Starts at a value no case expects, so the parser has to set the end on its failing paths
        // too.
        int end = -1;
        const CHexParseResult result = ParseHexImage(QString::fromLatin1(c.text), kHandsetBase, end, *image);
        EXPECT_EQ(result.check, c.check) << c.name;
        EXPECT_EQ(result.line, c.line) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }

    auto image = std::make_unique<CFirmwareImage>();
    int end = 0;
    ParseHexImage(QString::fromLatin1(HandsetHex()), kHandsetBase, end, *image);
    // Walks the whole image, not just the data, so a byte stored from the records outside the
    // window is found as well. The assertion stops at the first wrong address instead of reporting
    // thousands.
    for (int a = 0; a < kFirmwareImageSize; ++a) {
        const int at = a - kHandsetBase;
        const int expected = at >= 0 && at < int(kHandsetData.size()) ? kHandsetData[size_t(at)] : 0xFF;
        ASSERT_EQ((*image)[size_t(a)], expected) << "address " << a;
    }
    // The image still holds the data of the parse before. The X ends the text before any record,
    // so all bytes are 0xFF only if the parser clears the image first.
    ParseHexImage(QString::fromLatin1("X\n" + HandsetHex()), kHandsetBase, end, *image);
    EXPECT_TRUE(std::all_of(image->begin(), image->end(), [](BYTE b) { return b == 0xFF; }));
    ParseHexImage(QString::fromLatin1(HexRecord(0x7FF8, 0, CountingBytes(16, 0)) + HexEndRecord()),
                  kHandsetBase, end, *image);
    // The record starts at 0x7FF8 and has 16 bytes, but only eight fit below 0x8000. Its byte 7 is
    // therefore the last one stored, at 0x7FFF.
    EXPECT_EQ((*image)[0x7FFF], CountingBytes(16, 0)[7]);
}

// Gives the firmware tests a connected receiver with two registered handsets and a data folder. A
// test normally writes its files, calls Start, loads the images, and then moves the clock and
// polls by hand.
class FirmwareTest : public ColourReceiverTest {
protected:
    // Connected, set up, the receiver's writes so far out, and nothing written since.
    void Start(int major, int minor, bool reportVersion = true) {
        ConnectAndPlay();
        // The first number is the handset's firmware version: 0x20400 is 2.4 and 0x20500 is 2.5.
        // The first handset counts as old and the second as up to date, which the state test
        // relies on.
        sim.InjectRegistration(0x20400, 0xA1B2C3D4, 300);
        sim.InjectRegistration(0x20500, 0xA1B2C3D5, 300);
        Tick(2);
        ASSERT_EQ(session.GetChipCount(), 2);
        // Without this report the driver has no receiver version, which is the state one of the
        // refusal cases needs.
        if (reportVersion) {
            sim.InjectReceiverFirmware(major, minor, 0);
            Tick(1);
            ASSERT_TRUE(driver.HasReceiverReportedVersion());
        }
        // Empty queues do not yet mean that the receiver has got the reports, so the waits below
        // go on until the second handset's registration report has arrived. A late one would land
        // after ClearWritten and be counted as part of the update.
        ASSERT_TRUE(WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; }));
        ASSERT_TRUE(sim.WaitForWrites(1));
        ASSERT_TRUE(WaitUntil([&] {
            return CountWritten(SimulatedColourReceiver::Report({0xC1, 2, 0xA1, 0xB2, 0xC3, 0xD5})) == 1;
        }));
        // From here on the written reports and the log belong to the test alone. The tests depend
        // on this when they read the first payload, count writes or expect exactly one log line.
        sim.ClearWritten();
        services.ClearLog();
        driver.SetFirmwareUpdateRunning(true);
    }
    // Leaves the clock where it is. Tests that depend on a delay add to clock->ticks first and
    // then poll.
    void PollTick() { session.PollTick(&document); }
    // The payloads written, in order.
    std::vector<QByteArray> Payloads() const {
        std::vector<QByteArray> payloads;
        for (const QByteArray& report : sim.Written())
            payloads.push_back(PayloadOf(report));
        return payloads;
    }
    // One receiver packet: it reaches the receiver, its answer (if any) reaches the driver, and
    // the next tick takes it.
    void WaitForAnswer() {
        // Waits until the answer is queued in the driver but does not take it; the next PollTick
        // does. Polling without this wait could run before the answer arrived, and the packet
        // would look unacknowledged.
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    }

    // The test framework creates a new fixture object for each test, so files written by one test
    // are not left in this member for the next.
    FirmwareDataFolder folder;
};

TEST_F(FirmwareTest, LoadsTheImagesAndLogsTheHandsetHeader) {
    folder.Write(HandsetHex(), ReceiverHex());
    Start(2, 8);
    EXPECT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
    uint16_t crc = 0;
    int count = 0;
    const std::vector<uint8_t> image = HandsetImage(crc, count);
    EXPECT_EQ(driver.GetHandsetPacketCount(), 5);
    EXPECT_EQ(driver.GetHandsetImageChecksum(), crc);
    // The driver's copy must already carry the count and the CRC in its first four bytes, since
    // HandsetImage puts them there.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), driver.GetHandsetImage().begin() + kHandsetBase));
    // The first byte after the fifth packet, as 5 * 32 is 160; the filling must not be followed by
    // anything else.
    EXPECT_EQ(driver.GetHandsetImage()[size_t(kHandsetBase + 160)], 0xFF);
    EXPECT_EQ(driver.GetReceiverImageEnd(), kReceiverBase + 70);
    // Version 2.10 packed as bytes: 2, then 10 as 0x0A, then 0. Packed like this, versions compare
    // as plain numbers, and 2.10 is above 2.9.
    EXPECT_EQ(driver.GetReceiverImageVersion(), 0x20A00u);
    EXPECT_TRUE(
        services.Logged(QStringLiteral("loaded HEX for handset PKTS=5 CRC=") + QString::number(crc, 16)));
    // Loading prepares the images but starts nothing: the mode stays at waiting and there is no
    // progress to show, which reads as -1.
    EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::Waiting);
    EXPECT_EQ(driver.GetProgress(), -1);
    EXPECT_EQ(driver.GetFirmwareCheck(), FirmwareCheck::Passed);
}

// Every check that fails keeps the device untouched, whatever the window then asks for.
struct RefusalCase {
    const char* name;
    // The hash is set only in the case where it must not match the file. The other cases leave it
    // empty and fail for their own reason.
    QByteArray handset, receiver, handsetHash;
    bool reportVersion;
    FirmwareCheck check;
};

// The test parameter is an index into this list, so a case added here also needs the range of the
// test suite below extended.
std::vector<RefusalCase> RefusalCases() {
    QByteArray badChecksum = HandsetHex();
    // The bad record goes in front of the end record, inside the window and past the 150 data
    // bytes. Everything else in the text stays valid, so the checksum is the one thing left to
    // refuse.
    badChecksum.replace(HexEndRecord(), HexRecord(kHandsetBase + 200, 0, {1, 2}, 3) + HexEndRecord());
    QByteArray noEnd = ReceiverHex();
    noEnd.replace(HexEndRecord(), "");
    return {
        {"wrong record checksum", badChecksum, ReceiverHex(), {}, true, FirmwareCheck::RecordChecksum},
        {"missing end record", HandsetHex(), noEnd, {}, true, FirmwareCheck::EndRecordMissing},
        {"no data", "X\r\n" + HandsetHex(), ReceiverHex(), {}, true, FirmwareCheck::EmptyImage},
        {"hash differs", HandsetHex(), ReceiverHex(), FirmwareDataFolder::Sha256("other"), true,
         FirmwareCheck::HashMismatch},
        {"no receiver version",
         HandsetHex(),
         ReceiverHex(),
         {},
         false,
         FirmwareCheck::ReceiverVersionUnknown},
    };
}

// The parameter is just the index of a case; the texts are built when the test body runs.
class FirmwareRefusal : public FirmwareTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirmwareRefusal, WritesNothing) {
    const RefusalCase c = RefusalCases()[size_t(GetParam())];
    SCOPED_TRACE(c.name);
    folder.Write(c.handset, c.receiver, QStringLiteral("2.10"), c.handsetHash);
    Start(2, 8, c.reportVersion);
    // The result is not used here because the test reads the verdict back from the driver, where
    // the later calls have to find it too.
    driver.LoadFirmwareImages();
    EXPECT_EQ(driver.GetFirmwareCheck(), c.check);
    EXPECT_FALSE(driver.GetFirmwareCheckText().isEmpty());
    // With the images refused, the screens and both programming modes must be refused as well, and
    // the mode must not have moved.
    EXPECT_FALSE(driver.BuildFirmwareScreens());
    EXPECT_FALSE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingReceiver));
    EXPECT_FALSE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingHandsets));
    EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::Waiting);
    for (int i = 0; i < session.GetChipCount(); ++i)
        driver.SendFirmwareHandsetScreen(session.GetChip(i));
    // Thirty polls over 3000 ticks give a delayed or repeated send the chance to show up before
    // the written reports are checked.
    for (int i = 0; i < 30; ++i) {
        clock->ticks += 100;
        PollTick();
    }
    EXPECT_TRUE(sim.Written().empty());
    EXPECT_FALSE(sim.InLoader());
    // The offer and the update command ask the same of the images.
    QString why;
    // This check looks at the files alone. It therefore passes in exactly one case, where the
    // files are good and just the receiver's version is missing.
    EXPECT_EQ(CheckFirmwareImages(&why) == FirmwareCheck::Passed, !c.reportVersion) << why.toStdString();
}

// Range leaves out its upper bound, so this gives 0 to 4. It must match the number of refusal
// cases, because a larger index would read past the end of the list.
INSTANTIATE_TEST_SUITE_P(Checks, FirmwareRefusal, ::testing::Range(0, 5));

// No files are written before Start, so its version report already had to pass without an offer.
// Start clears the log, so the single line counted below comes from the second report.
TEST_F(FirmwareTest, MissingImagesOfferNoUpdate) {
    Start(2, 8);
    ASSERT_TRUE(host.captionBar.isEmpty());
    sim.InjectReceiverFirmware(2, 8, 0);
    Tick(1);
    EXPECT_TRUE(host.captionBar.isEmpty());
    EXPECT_EQ(services.Log().filter(QStringLiteral("firmware update not offered: ")).size(), 1);
    EXPECT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::FilesMissing);

    // The same version report now leads to the offer, which shows that the files are looked at
    // again and an earlier refusal is not kept.
    folder.Write(HandsetHex(), ReceiverHex());
    sim.InjectReceiverFirmware(2, 8, 0);
    Tick(1);
    EXPECT_EQ(host.captionBar, QList<bool>({true}));
}

// The images as the hardware's makers ship them, without a manifest: their own checks decide, and
// only a receiver at 2.10 is left as it is.
TEST_F(FirmwareTest, ImagesWithoutAManifestAreOfferedAndCheckedByTheirRecords) {
    folder.WriteFile(QStringLiteral("handset.hex"), HandsetHex());
    folder.WriteFile(QStringLiteral("receiver.hex"), ReceiverHex());
    Start(2, 8); // the receiver reports 2.8, a handset 2.4: both ask for the offer
    EXPECT_FALSE(host.captionBar.isEmpty());
    // The offer may be made more than once here, for the receiver and for the handset, so the test
    // checks that none of the entries withdraws it instead of counting them.
    EXPECT_FALSE(host.captionBar.contains(false));
    ASSERT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
    EXPECT_EQ(driver.GetFirmwareCheck(), FirmwareCheck::Passed);
    // Without a manifest only 2.10 itself counts as up to date, so 2.11 and 3.0 are to be
    // programmed too. With a manifest newer versions are left alone, as
    // ReceiverAtOrAboveTheImageIsNotProgrammed shows.
    const struct {
        int major, minor;
        bool upToDate;
    } cases[] = {{2, 10, true}, {2, 11, false}, {3, 0, false}, {2, 9, false}};
    for (const auto& c : cases) {
        sim.InjectReceiverFirmware(c.major, c.minor, 1);
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
        driver.SetUpdateMode(FirmwareUpdateMode::Waiting);
        PollTick();
        EXPECT_EQ(driver.IsReceiverUpToDate(), c.upToDate) << c.major << "." << c.minor;
    }
    // The update starts on the receiver, which reports 2.9 last.
    ASSERT_TRUE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingReceiver));
    EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::ProgrammingReceiver);

    // A damaged record is refused without a manifest too; a manifest that is there must match.
    QByteArray damaged = ReceiverHex();
    damaged.replace(HexEndRecord(), HexRecord(kReceiverBase + 200, 0, {1, 2}, 3) + HexEndRecord());
    folder.WriteFile(QStringLiteral("receiver.hex"), damaged);
    EXPECT_EQ(CheckFirmwareImages(), FirmwareCheck::RecordChecksum);
    // Puts the good file back, so the refusal after the next write can only come from the
    // manifest.
    folder.WriteFile(QStringLiteral("receiver.hex"), ReceiverHex());
    EXPECT_EQ(CheckFirmwareImages(), FirmwareCheck::Passed);
    folder.WriteFile(QStringLiteral("manifest.json"), "{ \"handset.hex\": {} }");
    EXPECT_EQ(CheckFirmwareImages(), FirmwareCheck::ManifestInvalid);
}

// Programs the receiver from its reset to the new mode confirmation; the loader answers as told.
class ReceiverProgramming : public FirmwareTest {
protected:
    // Leaves the update with two reports written, the reset and the first data packet, and the
    // answer to that packet not yet taken. The write counts in the tests below start from these
    // two.
    void Begin(int ack) {
        folder.Write(HandsetHex(), ReceiverHex());
        Start(2, 8);
        // Has to be set before the update starts, since the loader already answers the first data
        // packet by this rule.
        sim.loaderAck = ack;
        ASSERT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
        ASSERT_FALSE(driver.IsReceiverUpToDate());
        ASSERT_TRUE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingReceiver));
        ASSERT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::ProgrammingReceiver);
        PollTick();
        ASSERT_TRUE(sim.WaitForWrites(1));
        EXPECT_EQ(Payloads()[0], Bytes({0x01, 0x01}));
        EXPECT_EQ(driver.GetProgress(), 0);
        // The loader needs its moment before the first packet.
        clock->ticks += 19;
        // One poll falls at 19 ticks after the reset and one at 20. By the second the first data
        // packet must be out, as write number two.
        PollTick();
        clock->ticks += 1;
        PollTick();
        ASSERT_TRUE(sim.WaitForWrites(2));
    }
    // The data packets written, by address.
    std::vector<int> PacketAddresses() const {
        // Resent packets stay in the list, so an address that appears twice was sent twice. The
        // address is put together high byte first: 0x14 and 0x20 give 0x1420.
        std::vector<int> addresses;
        for (const QByteArray& payload : Payloads())
            if (uint8_t(payload[0]) == 0x02)
                addresses.push_back((uint8_t(payload[1]) << 8) | uint8_t(payload[2]));
        return addresses;
    }
    // The receiver's part is over once the mode has moved on to the handsets. This also checks the
    // order of the writes and compares each data packet, resends included, with the one rebuilt
    // from its address.
    void ExpectCompleted() {
        EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::ProgrammingHandsets);
        EXPECT_FALSE(driver.IsFirmwareUpdateFailed());
        EXPECT_TRUE(services.Logged(QStringLiteral("RECEIVER FIRMWARE COMPLETE - reseting connection")));
        EXPECT_TRUE(services.Logged(QStringLiteral("RESET RECEIVER READY FOR FIRMWARE")));
        const std::vector<QByteArray> payloads = Payloads();
        // The new firmware's mode is confirmed after the last packet.
        auto last = std::find_if(payloads.rbegin(), payloads.rend(),
                                 [](const QByteArray& p) { return uint8_t(p[0]) == 0x02; });
        ASSERT_NE(last, payloads.rend());
        // These are reverse iterators, so the range from rbegin to last holds what was written
        // after the last data packet. Finding nothing returns last, which means the confirmation
        // is missing or came too early.
        EXPECT_NE(std::find(payloads.rbegin(), last, Bytes({0x01, 0x02})), last);
        EXPECT_FALSE(sim.InLoader());
        for (const QByteArray& payload : payloads)
            if (uint8_t(payload[0]) == 0x02) {
                EXPECT_EQ(payload, ReceiverPacket((uint8_t(payload[1]) << 8) | uint8_t(payload[2])));
            }
    }
};

TEST_F(ReceiverProgramming, EveryPacketAcknowledged) {
    Begin(SimulatedColourReceiver::kAckAll);
    std::vector<int> progress;
    for (int packet = 0; packet < 3; ++packet) {
        WaitForAnswer();
        PollTick();
        progress.push_back(driver.GetProgress());
        // The first two acknowledgements each bring out another data packet, as writes 3 and 4.
        // After the third there is no data left to wait for.
        if (packet < 2) {
            ASSERT_TRUE(sim.WaitForWrites(size_t(3 + packet)));
        }
    }
    EXPECT_EQ(PacketAddresses(), std::vector<int>({0x1400, 0x1420, 0x1440}));
    // The last packet runs past the image's end: 0xFF there.
    EXPECT_EQ(ReceiverPacket(0x1440).right(26), QByteArray(26, char(0xFF)));
    // The share of the 70 bytes, rounded down: 32 * 100 / 70 is 45 and 64 * 100 / 70 is 91. After
    // the third packet the handsets' part has begun, and its progress starts at 0.
    EXPECT_EQ(progress, std::vector<int>({45, 91, 0}));
    ExpectCompleted();
}

TEST_F(ReceiverProgramming, WrongAcknowledgementResendsTheSameAddress) {
    Begin(SimulatedColourReceiver::kAckWrongFirst);
    for (int packet = 0; packet < 3; ++packet) {
        WaitForAnswer(); // the wrong acknowledgement is taken and dropped
        PollTick();
        clock->ticks += 99;
        PollTick();
        // At 99 ticks the packet must not have been sent again. Two sends for each finished packet
        // plus one for the current give 1, 3 and 5.
        ASSERT_EQ(PacketAddresses().size(), size_t(2 * packet + 1));
        clock->ticks += 1;
        PollTick();
        // The count includes the reset. For the first packet that is the reset, the send and the
        // resend, so 3; each further packet adds two.
        ASSERT_TRUE(sim.WaitForWrites(size_t(3 + 2 * packet)));
        WaitForAnswer();
        PollTick();
        if (packet < 2) {
            ASSERT_TRUE(sim.WaitForWrites(size_t(4 + 2 * packet)));
        }
    }
    EXPECT_EQ(PacketAddresses(), std::vector<int>({0x1400, 0x1400, 0x1420, 0x1420, 0x1440, 0x1440}));
    ExpectCompleted();
}

TEST_F(ReceiverProgramming, MissingAcknowledgementResendsAfterItsWait) {
    Begin(SimulatedColourReceiver::kAckMissingFirst);
    for (int packet = 0; packet < 3; ++packet) {
        // Nothing arrives to wait for, so the clock alone has to bring the resend. The answer to
        // the resend is then taken as usual.
        clock->ticks += 100;
        PollTick();
        ASSERT_TRUE(sim.WaitForWrites(size_t(3 + 2 * packet)));
        WaitForAnswer();
        PollTick();
        if (packet < 2) {
            ASSERT_TRUE(sim.WaitForWrites(size_t(4 + 2 * packet)));
        }
    }
    EXPECT_EQ(PacketAddresses(), std::vector<int>({0x1400, 0x1400, 0x1420, 0x1420, 0x1440, 0x1440}));
    ExpectCompleted();
}

TEST_F(ReceiverProgramming, NeverAcknowledgedEndsFailedWithinTheBound) {
    Begin(SimulatedColourReceiver::kAckNever);
    // Three times as many polls as there are tries, so a driver that kept sending after its limit
    // would write more packets than the list below allows.
    for (int i = 0; i < 3 * CInterface_KV2_HID::kReceiverPacketTries; ++i) {
        clock->ticks += 100;
        PollTick();
    }
    // One reset plus one write for each try.
    ASSERT_TRUE(sim.WaitForWrites(size_t(1 + CInterface_KV2_HID::kReceiverPacketTries)));
    EXPECT_EQ(PacketAddresses(), std::vector<int>(size_t(CInterface_KV2_HID::kReceiverPacketTries), 0x1400));
    EXPECT_TRUE(driver.IsFirmwareUpdateFailed());
    EXPECT_FALSE(driver.GetFirmwareFailure().isEmpty());
    // The polls go on after the failure, but it must be logged just once.
    EXPECT_EQ(services.Log().filter(QStringLiteral("FIRMWARE UPDATE FAILED - ")).size(), 1);
    EXPECT_FALSE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingHandsets));
}

TEST_F(ReceiverProgramming, FailedModeConfirmationEndsFailed) {
    Begin(SimulatedColourReceiver::kAckAll);
    for (int packet = 0; packet < 2; ++packet) {
        WaitForAnswer();
        PollTick();
        ASSERT_TRUE(sim.WaitForWrites(size_t(3 + packet)));
    }
    WaitForAnswer();
    // Set while the third acknowledgement is still waiting in the driver. The next poll takes it
    // and goes straight on to the mode confirmation, so a later change would come too late.
    sim.modeAnswer = -1;
    // The confirmation is awaited inside a single PollTick, where the test cannot move the clock
    // by hand. It needs a clock that advances by itself, or the wait would not run out.
    UseClock(std::make_unique<SteppingClock>(5));
    PollTick();
    EXPECT_TRUE(driver.IsFirmwareUpdateFailed());
    EXPECT_TRUE(services.Logged(QStringLiteral("mode confirm failed")));
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
}

TEST_F(ReceiverProgramming, LostReceiverEndsFailed) {
    Begin(SimulatedColourReceiver::kAckAll);
    sim.Lose();
    // The failure must be recorded when the device closes, as no poll runs between the loss and
    // the checks.
    ASSERT_TRUE(WaitUntil([&] { return !driver.IsDeviceOpen(); }));
    EXPECT_TRUE(driver.IsFirmwareUpdateFailed());
    EXPECT_EQ(services.Log().filter(QStringLiteral("FIRMWARE UPDATE FAILED - ")).size(), 1);
}

TEST_F(FirmwareTest, ReceiverAtOrAboveTheImageIsNotProgrammed) {
    folder.Write(HandsetHex(), ReceiverHex(), QStringLiteral("2.10"));
    // Major and minor are compared as numbers, major first: 2.9 is below 2.10, and 1.12 is below
    // it in spite of its higher minor.
    const struct {
        int major, minor;
        bool upToDate;
    } cases[] = {{2, 10, true}, {2, 11, true}, {3, 0, true}, {2, 9, false}, {1, 12, false}};
    Start(2, 8);
    ASSERT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
    for (const auto& c : cases) {
        sim.InjectReceiverFirmware(c.major, c.minor, 1);
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
        // A round that was up to date leaves the mode at programming the handsets, so it is set
        // back before the next version is tried.
        driver.SetUpdateMode(FirmwareUpdateMode::Waiting);
        PollTick();
        EXPECT_EQ(driver.GetReceiverVersionMajor(), c.major);
        EXPECT_EQ(driver.GetReceiverVersionMinor(), c.minor);
        EXPECT_EQ(driver.IsReceiverUpToDate(), c.upToDate) << c.major << "." << c.minor;
        if (c.upToDate) {
            // For a receiver that needs nothing, a request to program it succeeds but goes
            // straight on to the handsets.
            ASSERT_TRUE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingReceiver));
            EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::ProgrammingHandsets);
        }
    }
    for (const QByteArray& payload : Payloads())
        EXPECT_NE(payload.left(2), Bytes({0x01, 0x01}));
}

TEST_F(FirmwareTest, HandsetImageBroadcastInALoopOnTheClock) {
    folder.Write(HandsetHex(), ReceiverHex());
    // The receiver already has the image's version, so the handsets' part can be started without
    // programming the receiver first.
    Start(2, 10);
    ASSERT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
    ASSERT_TRUE(driver.IsReceiverUpToDate());
    ASSERT_TRUE(driver.SetUpdateMode(FirmwareUpdateMode::ProgrammingHandsets));
    uint16_t crc = 0;
    int count = 0;
    const std::vector<uint8_t> image = HandsetImage(crc, count);

    PollTick();
    EXPECT_EQ(driver.GetProgress(), 0); // 10 packets of 5: round twice, back at the start
    ASSERT_TRUE(sim.WaitForWrites(10));
    clock->ticks += 54;
    PollTick();
    EXPECT_EQ(driver.GetHandsetPacketIndex(), 0);
    clock->ticks += 1;
    PollTick();
    ASSERT_TRUE(sim.WaitForWrites(20));
    const std::vector<QByteArray> payloads = Payloads();
    // Two bursts of ten and nothing more, which is four full rounds of the five packets.
    ASSERT_EQ(payloads.size(), 20u);
    for (size_t n = 0; n < payloads.size(); ++n) {
        const int index = int(n % 5);
        const BYTE* data = image.data() + index * 32;
        // Each packet has its own CRC besides that of the whole image. For packet 0 it covers the
        // finished header, with the image CRC already in it.
        const uint16_t packetCrc = CInterface_KV2_HID::Crc16(data, 32);
        // Twelve bytes come before the data: 0xCC, the image bytes at offsets 57 to 59, the image
        // CRC, the packet count, the index and the packet's CRC. The two-byte values have their
        // high byte first, so a count of 5 is sent as 0, 5.
        const QByteArray expected =
            Bytes({0xCC, kHandsetData[57], kHandsetData[58], kHandsetData[59], crc >> 8, crc & 0xFF, 0, 5, 0,
                   index, packetCrc >> 8, packetCrc & 0xFF}) +
            QByteArray(reinterpret_cast<const char*>(data), 32);
        EXPECT_EQ(payloads[n].toHex(' '), expected.toHex(' ')) << "packet " << n;
    }
    // Part way round the progress follows the index.
    driver.SendHandsetPacket();
    driver.SendHandsetPacket();
    // Two of five packets into the round is 2 * 100 / 5, so 40.
    EXPECT_EQ(driver.GetProgress(), 40);
}

TEST_F(FirmwareTest, StatesFollowTheModeAndTheHandsetVersion) {
    folder.Write(HandsetHex(), ReceiverHex());
    Start(2, 8);
    ASSERT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
    // Handset 1 registered with 2.4 and handset 2 with 2.5, so only the first has to follow the
    // mode of the update.
    CChip* old = session.FindChip(1);
    CChip* current = session.FindChip(2);
    ASSERT_TRUE(old && current);
    std::vector<COutCom> committed;
    driver.SetCommitObserver([&](const COutCom& record) { committed.push_back(record); });
    const struct {
        FirmwareUpdateMode mode;
        HandsetFirmwareState oldState;
        std::vector<int> oldRegisters;
    } cases[] = {
        {FirmwareUpdateMode::Waiting, HandsetFirmwareState::Waiting, {0xA0, 0x00, 0xA1, 0x88}},
        {FirmwareUpdateMode::ProgrammingReceiver, HandsetFirmwareState::ProgrammingReceiver, {0xA0, 0x88}},
        {FirmwareUpdateMode::ProgrammingHandsets, HandsetFirmwareState::ProgrammingHandsets, {0xA0, 0x40}}};
    for (const auto& c : cases) {
        if (c.mode == FirmwareUpdateMode::Waiting)
            driver.SetUpdateMode(FirmwareUpdateMode::Waiting);
        else
            ASSERT_TRUE(driver.SetUpdateMode(c.mode));
        // Drops the records of the pass before, so that index 0 is the old handset's screen and
        // index 1 the current one's.
        committed.clear();
        driver.SendFirmwareHandsetScreen(old);
        driver.SendFirmwareHandsetScreen(current);
        EXPECT_EQ(old->m_firmwareState, c.oldState);
        EXPECT_EQ(current->m_firmwareState, HandsetFirmwareState::UpToDate);
        ASSERT_EQ(committed.size(), 2u);
        auto payload = [](const COutCom& r) {
            // Skips the first four bytes, which are checked one by one below where they matter,
            // and keeps the rest up to the record's length.
            return std::vector<int>(r.Payload() + 4, r.Payload() + r.Length());
        };
        EXPECT_EQ(committed[0].Payload()[0], 0xC0);
        EXPECT_EQ(committed[0].Payload()[2], 1);
        EXPECT_EQ(committed[0].Payload()[3], 0x60);
        EXPECT_EQ(payload(committed[0]), c.oldRegisters) << int(c.mode);
        // The up-to-date handset gets the same registers in all three modes.
        EXPECT_EQ(payload(committed[1]), std::vector<int>({0xA0, 0x10})) << int(c.mode);
    }
    // A handset joining while the update runs gets its firmware screen and nothing else.
    driver.SetUpdateMode(FirmwareUpdateMode::Waiting);
    committed.clear();
    sim.InjectJoin({1});
    Tick(1);
    // Has to stop the test when nothing was sent, because the lines below read the first record.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(committed[0].Payload()[0], 0xC0);
    EXPECT_EQ(std::vector<int>(committed[0].Payload() + 4, committed[0].Payload() + committed[0].Length()),
              std::vector<int>({0xA0, 0x00, 0xA1, 0x88}));
}

TEST_F(FirmwareTest, FirmwareScreensByteForByte) {
    folder.Write(HandsetHex(), ReceiverHex());
    Start(2, 8);
    ASSERT_EQ(driver.LoadFirmwareImages(), FirmwareCheck::Passed);
    std::vector<QByteArray> committed;
    driver.SetCommitObserver([&](const COutCom& record) {
        committed.push_back(QByteArray(reinterpret_cast<const char*>(record.Payload()), record.Length()));
    });
    // The new session before the screens waits on the clock.
    UseClock(std::make_unique<SteppingClock>(5));
    ASSERT_TRUE(driver.BuildFirmwareScreens());
    EXPECT_TRUE(CountWritten(SimulatedColourReceiver::Report({0xC5})) >= 1);
    // The id and the font share one byte, and the length counts the colour byte in front of the
    // text. For "OK" with id 2, font 128 and colour 14 this gives 130 in the second byte, a length
    // of 3, and 0x1E before the letters.
    auto text = [](int id, int font, int x, int y, int colour, const char* s) {
        const QByteArray t = QByteArray(1, char(0x10 + colour)) + s;
        return Bytes({0x10, id + font, x, y, int(t.size())}) + t;
    };
    auto field = [](const char* digit) { return Bytes({0x50, 2, 2, 25, digit[0]}); };
    auto object = [](int id, const QByteArray& body) { return Bytes({0x02, id, int(body.size())}) + body; };
    // One step of the countdown: an object that names the next object and its timer, shows its
    // digit and ends with 0x0D.
    auto step = [&](int id, int timer, int next, const char* digit) {
        return object(id, Bytes({0x0C, 0x24, next, timer, 0}) + field(digit) + Bytes({0x0D}));
    };
    // The countdown starts with the 5 on screen 8, which names object 1. Objects 1 to 5 then show
    // 4, 3, 2, 1 and 0, spread over two packets, and the last one names no next object. The ids
    // must run on across the packets for the chain to hold.
    const std::vector<QByteArray> expected = {
        Bytes({0xC2, 0, 0, 0x11, 0, 0, 0, 158, 126, 12}) + text(1, 64, 159, 52, 12, "update") +
            text(2, 64, 159, 65, 12, "required") + Bytes({0x0D}),
        Bytes({0xC2, 1, 0, 0x24, 1, 20, 0}) + object(1, Bytes({0x09})),
        Bytes({0xC2, 16, 0, 0x11, 0, 0, 0, 158, 126, 14}) + text(1, 64, 159, 52, 14, "firmware") +
            text(2, 128, 159, 65, 14, "OK") + Bytes({0x0D}),
        Bytes({0xC2, 8, 0, 0x11, 0, 0, 0, 158, 126, 9}) + text(1, 64, 159, 52, 9, "reset in") +
            text(2, 128, 159, 65, 9, "5") + Bytes({0x0D, 0x0C, 0x24, 1, 80, 0}),
        Bytes({0xC2, 9, 0}) + step(1, 80, 2, "4") + step(2, 50, 3, "3"),
        Bytes({0xC2, 10, 0}) + step(3, 80, 4, "2") + step(4, 80, 5, "1") +
            object(5, field("0") + Bytes({0x0D, 0x09})),
    };
    // Checked before the loop, which reads as many committed records as are expected.
    ASSERT_EQ(committed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(committed[i].toHex(' '), expected[i].toHex(' ')) << "packet " << i;
}

} // namespace
