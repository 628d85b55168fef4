/*
 * Checks the HID side from the bytes up: a report descriptor is parsed into a HidReportLayout, and
 * a CHidReportDevice uses that layout to frame what it reads from and writes to a raw port.
 * FakePort takes the port's place; its State stays with the test, which queues reports and looks
 * at the writes after the device has taken over the port. Further tests feed notices to the device
 * monitor and put another transport in the place of the system's. Sysfs folders are made in a
 * sandbox and slow writes move a fake clock, so neither a receiver nor real waiting is needed.
 */
#include "platform/DeviceMonitor.h"
#include "platform/HidReports.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The vector's size is the length the parser is given, so a case cuts a descriptor short simply by
// listing fewer bytes.
HidReportLayout Parse(const Bytes& bytes) {
    return ParseHidReportDescriptor(bytes.data(), bytes.size());
}

// A vendor-defined collection with one input and one output report of `count` bytes each.
Bytes VendorReports(uint8_t inCount, uint8_t outCount) {
    // Each count goes in as a single byte, so a report built here has at most 255 bytes; a case
    // that needs a longer one spells out its own descriptor.
    return {0x06, 0x00,    0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15,     0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
            0x95, inCount, 0x09, 0x01, 0x81, 0x02, 0x95, outCount, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

} // namespace

// The expected lengths include one byte for the report id even where reports are unnumbered: 64
// data bytes give 65, and 32 give 33. A direction without reports gives 0, not 1, so 0 can be told
// from a report that has a length.
TEST(HidReportDescriptor, LengthsAndNumberingFromTheItems) {
    const struct {
        const char* what;
        Bytes descriptor;
        bool numbered;
        int inputLength;
        int outputLength;
    } cases[] = {
        {"64-byte reports, unnumbered", VendorReports(0x40, 0x40), false, 65, 65},
        {"32-byte output report", VendorReports(0x40, 0x20), false, 65, 33},
        {"numbered: the longest report counts",
         {0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x10, 0x81, 0x02, 0x85, 0x02,
          0x95, 0x3F, 0x91, 0x02, 0x85, 0x03, 0x95, 0x07, 0x91, 0x02, 0xC0},
         true,
         17,
         64},
        {"fields of one report add up, bits round up to bytes",
         {0x75, 0x01, 0x95, 0x05, 0x81, 0x02, 0x75, 0x03, 0x95, 0x01, 0x81, 0x01, 0x75, 0x08, 0x95, 0x02,
          0x81, 0x02},
         false,
         4,
         0},
        {"push and pop restore the count",
         {0x75, 0x08, 0x95, 0x40, 0xA4, 0x95, 0x02, 0xB4, 0x91, 0x02},
         false,
         0,
         65},
        {"four-byte item data and a skipped long item",
         {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x20, 0x00, 0x00, 0x00, 0x91,
          0x02},
         false,
         0,
         33},
        {"feature reports do not count", {0x75, 0x08, 0x95, 0x40, 0xB1, 0x02}, false, 0, 0},
    };
    for (const auto& c : cases) {
        const HidReportLayout layout = Parse(c.descriptor);
        EXPECT_TRUE(layout.valid) << c.what;
        EXPECT_EQ(layout.numbered, c.numbered) << c.what;
        EXPECT_EQ(layout.inputLength, c.inputLength) << c.what;
        EXPECT_EQ(layout.outputLength, c.outputLength) << c.what;
    }
}

// A refusal shows only as valid being false, with no reason given, so the text of the row is all
// that tells which rule let a descriptor through.
TEST(HidReportDescriptor, MalformedOrTruncatedDescriptorsAreRefused) {
    // This and the next one sit on either side of the limit: one byte more than
    // kMaxHidDescriptorSize is refused, while exactly that size must still parse.
    Bytes oversize(kMaxHidDescriptorSize + 1, 0x00);
    Bytes atLimit(kMaxHidDescriptorSize, 0x00);                   // items without data: valid
    Bytes bigReport = {0x75, 0x08, 0x96, 0x01, 0x10, 0x81, 0x02}; // 4097 bytes in one report
    // Size and count are both 0xFFFFFFFF. Multiplied in 32 bits they would wrap round to 1 and
    // pass for a tiny report, so the check has to hold without the product overflowing.
    Bytes overflow = {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02};
    const struct {
        const char* what;
        Bytes descriptor;
    } cases[] = {
        {"empty", {}},
        {"longer than any descriptor", oversize},
        {"item data cut off", {0x75, 0x08, 0x26, 0xFF}},
        {"four-byte item cut off", {0x97, 0x40, 0x00}},
        {"long item header cut off", {0xFE, 0x05}},
        {"long item data cut off", {0xFE, 0x05, 0x10, 0x01, 0x02}},
        {"report id 0", {0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        {"report id above 255", {0x86, 0x00, 0x01}},
        {"pop without push", {0xB4}},
        {"pushed too deep", {0xA4, 0xA4, 0xA4, 0xA4, 0xA4}},
        {"end collection without a collection", {0xC0}},
        {"collection left open", {0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02}},
        {"report longer than 4096 bytes", bigReport},
        {"size times count past any report", overflow},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Parse(c.descriptor).valid) << c.what;
    EXPECT_TRUE(Parse(atLimit).valid);
    // The length is 4 rather than 0 so that it is the null pointer, not an empty descriptor, that
    // gets refused.
    EXPECT_FALSE(ParseHidReportDescriptor(nullptr, 4).valid);
}

TEST(HidReportDescriptor, ReadFromTheNodesSysfsFolderOnly) {
    // The node's name becomes a part of the sysfs path, so only the form /dev/hidraw followed by
    // digits may give one.
    EXPECT_EQ(HidrawDescriptorFile("/dev/hidraw3", "/sys"),
              "/sys/class/hidraw/hidraw3/device/report_descriptor");
    // Each of these gives an empty path: a missing number, another device, a relative name, a step
    // out through "..", a trailing letter, a longer prefix, and a number of seven digits.
    for (const char* path : {"", "/dev/hidraw", "/dev/sda", "hidraw3", "/dev/hidraw3/../sda", "/dev/hidraw3x",
                             "/tmp/dev/hidraw3", "/dev/hidraw1234567"})
        EXPECT_TRUE(HidrawDescriptorFile(path, "/sys").isEmpty()) << path;

    TestSandbox sandbox;
    // The sysfs root is an argument, which keeps the reads below inside the sandbox and off the
    // machine's own /sys.
    const QString sys = sandbox.Path() + "/sys";
    ASSERT_TRUE(QDir().mkpath(sys + "/class/hidraw/hidraw7/device"));
    ASSERT_TRUE(QDir().mkpath(sys + "/class/hidraw/hidraw8/device"));
    const Bytes numbered = {0x85, 0x02, 0x75, 0x08, 0x95, 0x20, 0x91, 0x02};
    WriteFileBytes(sys + "/class/hidraw/hidraw7/device/report_descriptor",
                   QByteArray(reinterpret_cast<const char*>(numbered.data()), int(numbered.size())));
    // The same cut-off item as in the malformed cases above, this time read from a file.
    WriteFileBytes(sys + "/class/hidraw/hidraw8/device/report_descriptor", QByteArray("\x75\x08\x26\xFF", 4));

    const HidReportLayout layout = ReadHidrawLayout("/dev/hidraw7", sys);
    EXPECT_TRUE(layout.valid);
    EXPECT_TRUE(layout.numbered);
    // 0x20 is 32 data bytes, and the id byte makes 33.
    EXPECT_EQ(layout.outputLength, 33);
    // Two ways to end without a layout: hidraw8 has a file whose last item is cut off, and hidraw9
    // has no folder at all. Neither may look like a valid layout with zero lengths.
    EXPECT_FALSE(ReadHidrawLayout("/dev/hidraw8", sys).valid);
    EXPECT_FALSE(ReadHidrawLayout("/dev/hidraw9", sys).valid);
}

namespace {

// A raw port that hands out queued reports and records writes; a write can take fake time.
class FakePort : public CHidReportPort {
public:
    // Kept apart from the port because the device owns the port through a unique_ptr, while the
    // test goes on changing and reading this. The port holds only a reference, so a State must
    // outlive the device built on it.
    struct State {
        std::deque<Bytes> reports; // an empty entry: a read that finds nothing
        bool unplugged = false;
        // Counts the calls that find nothing or fail as well, so an unchanged number proves that
        // the port was not asked.
        int reads = 0;
        std::vector<Bytes> written;
        int writeResult = -2; // -2: the full length
        uint32_t writeMs = 0;
        // When null, a write takes no time and writeMs has no effect.
        FakeClock* clock = nullptr;
    };
    explicit FakePort(State& state) : m_state(state) {}

    // Returns -1 when unplugged, 0 when there is nothing to read, and otherwise the number of
    // bytes copied. The wait is ignored, so an empty queue answers at once. A report longer than
    // the buffer is cut, and its rest is gone with the entry.
    int ReadRaw(uint8_t* buffer, int size, int) override {
        ++m_state.reads;
        if (m_state.unplugged)
            return -1;
        if (m_state.reports.empty())
            return 0;
        // A copy, since pop_front destroys the element before its bytes are handed out.
        const Bytes report = m_state.reports.front();
        m_state.reports.pop_front();
        const int n = std::min(int(report.size()), size);
        std::copy(report.begin(), report.begin() + n, buffer);
        return n;
    }
    // The bytes are recorded before the result is chosen, so a refused or partial write still
    // shows up in written.
    int WriteRaw(const uint8_t* data, int length) override {
        m_state.written.emplace_back(data, data + length);
        // The clock moves before the return, so the time falls within the call as the device sees
        // it.
        if (m_state.clock)
            m_state.clock->ticks += m_state.writeMs;
        return m_state.writeResult == -2 ? length : m_state.writeResult;
    }

private:
    State& m_state;
};

// Gives the layout of an accepted descriptor. The cases that stand for a missing descriptor use
// HidReportLayout{} instead.
HidReportLayout Layout(bool numbered, int input, int output) {
    HidReportLayout layout;
    layout.valid = true;
    layout.numbered = numbered;
    layout.inputLength = input;
    layout.outputLength = output;
    return layout;
}

// Neighbouring bytes differ, so a frame shifted by one byte does not compare equal. Counting(65,
// 0) is 0 to 64, which is a 0 id byte in front of Counting(64). Values wrap after 255.
Bytes Counting(int n, uint8_t first = 1) {
    Bytes bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[size_t(i)] = uint8_t(first + i);
    return bytes;
}

} // namespace

TEST(HidReportDevice, InputReportsComeWithTheirIdByteFirst) {
    const Bytes raw64 = Counting(64);       // 1..64
    const Bytes framed64 = Counting(65, 0); // 0, then 1..64
    const struct {
        const char* what;
        HidReportLayout layout;
        Bytes raw;
        // Limits the framed report, id byte included: with 4 bytes the leading 0 takes one, and
        // only 1, 2 and 3 of the 64 data bytes fit.
        int bufferSize;
        Bytes expected;
    } cases[] = {
        {"unnumbered: 0 put in front", Layout(false, 65, 65), raw64, 65, framed64},
        {"unnumbered into a short buffer", Layout(false, 65, 65), raw64, 4, {0x00, 1, 2, 3}},
        {"numbered: as read", Layout(true, 9, 9), {0x02, 0xAA, 0xBB}, 65, {0x02, 0xAA, 0xBB}},
        {"no descriptor: taken as unnumbered", HidReportLayout{}, {0x7F}, 65, {0x00, 0x7F}},
    };
    for (const auto& c : cases) {
        FakePort::State state;
        state.reports.push_back(c.raw);
        CHidReportDevice device(std::make_unique<FakePort>(state), c.layout, "/dev/hidraw1");
        // Filled with 0xEE so that a leading 0 can only have been written by the device, not left
        // over from the buffer's creation.
        Bytes buffer(size_t(c.bufferSize), 0xEE);
        int got = -1;
        // An assertion rather than an expectation: got bounds the range compared next, and a got
        // still at -1 would make that range invalid.
        ASSERT_EQ(device.Read(buffer.data(), c.bufferSize, got, 100), CHidDevice::ReadResult::Report)
            << c.what;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + got), c.expected) << c.what;
    }
}

// Where the layout gives no output length, 65 bytes are used. A report shorter than the length is
// padded; one that is longer, such as 34 bytes for a length of 33, is refused whole rather than
// cut.
TEST(HidReportDevice, OutputReportsAreWrittenAtTheFullLengthZeroPadded) {
    const Bytes mode = {0x00, 0x02, 0x01, 0x02, 0x00};
    const struct {
        const char* what;
        HidReportLayout layout;
        Bytes report;
        CHidDevice::WriteResult result;
        // 0 means that the port must not be called at all.
        int writtenLength;
    } cases[] = {
        {"the receiver's 65 bytes", Layout(false, 65, 65), mode, CHidDevice::WriteResult::Written, 65},
        {"no descriptor: 65 bytes", HidReportLayout{}, mode, CHidDevice::WriteResult::Written, 65},
        {"descriptor names no output: 65 bytes", Layout(false, 65, 0), mode, CHidDevice::WriteResult::Written,
         65},
        {"a 33-byte output report", Layout(false, 65, 33), mode, CHidDevice::WriteResult::Written, 33},
        {"exactly full", Layout(false, 65, 65), Counting(65, 0), CHidDevice::WriteResult::Written, 65},
        {"longer than the report: refused", Layout(false, 65, 33), Counting(34, 0),
         CHidDevice::WriteResult::Failed, 0},
        {"empty: refused", Layout(false, 65, 65), {}, CHidDevice::WriteResult::Failed, 0},
    };
    for (const auto& c : cases) {
        FakePort::State state;
        CHidReportDevice device(std::make_unique<FakePort>(state), c.layout, "/dev/hidraw1");
        EXPECT_EQ(device.Write(c.report.data(), int(c.report.size()), 500), c.result) << c.what;
        if (c.writtenLength == 0) {
            EXPECT_TRUE(state.written.empty()) << c.what;
            continue;
        }
        // One report makes exactly one write; the assertion also guards front() against an empty
        // list.
        ASSERT_EQ(state.written.size(), 1u) << c.what;
        const Bytes& out = state.written.front();
        // Asserted because the comparisons below step report.size() bytes into out, which must be
        // at least that long.
        ASSERT_EQ(int(out.size()), c.writtenLength) << c.what;
        EXPECT_EQ(device.GetOutputReportLength(), c.writtenLength) << c.what;
        EXPECT_TRUE(std::equal(c.report.begin(), c.report.end(), out.begin())) << c.what;
        // The 5 bytes of mode leave 60 zeros in a 65-byte report and 28 in a 33-byte one. For the
        // report that is exactly full the range is empty and the check holds by itself.
        EXPECT_TRUE(std::all_of(out.begin() + c.report.size(), out.end(), [](uint8_t b) { return b == 0; }))
            << c.what;
    }
}

// The verdict comes once the port has returned: a complete write that took 500 ms of 500 is
// Written, one that took 501 is TimedOut. Failure goes first, so a write refused after 900 ms is
// Failed.
TEST(HidReportDevice, SlowWritesTimeOutAndFailedWritesFail) {
    FakeClock clock;
    const Bytes report = {0x00, 0xCA};
    const struct {
        const char* what;
        uint32_t writeMs;
        // As in FakePort::State: -2 for the full length, -1 for a refusal; 10 is a write that
        // stopped short of the 65 bytes.
        int writeResult;
        int timeoutMs;
        CHidDevice::WriteResult expected;
    } cases[] = {
        {"within the wait", 500, -2, 500, CHidDevice::WriteResult::Written},
        {"slower than the wait", 501, -2, 500, CHidDevice::WriteResult::TimedOut},
        {"the system refused", 0, -1, 500, CHidDevice::WriteResult::Failed},
        {"only part written", 0, 10, 500, CHidDevice::WriteResult::Failed},
        {"slow and refused: failed", 900, -1, 500, CHidDevice::WriteResult::Failed},
    };
    for (const auto& c : cases) {
        FakePort::State state;
        // The cases share one clock that is not set back, so it has advanced by 500, then 1001,
        // and 1901 in the end. Only the difference across a write can give the right result.
        state.clock = &clock;
        state.writeMs = c.writeMs;
        state.writeResult = c.writeResult;
        CHidReportDevice device(std::make_unique<FakePort>(state), Layout(false, 65, 65), "/dev/hidraw1");
        EXPECT_EQ(device.Write(report.data(), int(report.size()), c.timeoutMs), c.expected) << c.what;
    }
}

TEST(HidReportDevice, AnUnpluggedDeviceStaysLost) {
    FakePort::State state;
    state.reports.push_back({});
    CHidReportDevice device(std::make_unique<FakePort>(state), Layout(false, 65, 65), "/dev/hidraw4");
    uint8_t buffer[65];
    int got = -1;
    // The empty entry reads as 0 bytes, which is a time-out and not a loss. No id byte is put in
    // front of nothing, so got is 0.
    EXPECT_EQ(device.Read(buffer, 65, got, 100), CHidDevice::ReadResult::TimedOut);
    EXPECT_EQ(got, 0);

    state.unplugged = true;
    EXPECT_EQ(device.Read(buffer, 65, got, 100), CHidDevice::ReadResult::Lost);
    EXPECT_TRUE(device.IsLost());
    // Even if the port answered again, the device is not read or written any more.
    state.unplugged = false;
    state.reports.push_back({0x01});
    // Taken before the next read so that the comparison shows the device answering from its own
    // lost state, without asking the port.
    const int reads = state.reads;
    EXPECT_EQ(device.Read(buffer, 65, got, 100), CHidDevice::ReadResult::Lost);
    EXPECT_EQ(state.reads, reads);
    const uint8_t report[] = {0x00, 0xCA};
    // The port would have accepted this write, so Failed together with an empty written list shows
    // that the loss also stops output.
    EXPECT_EQ(device.Write(report, 2, 500), CHidDevice::WriteResult::Failed);
    EXPECT_TRUE(state.written.empty());
    EXPECT_EQ(device.GetPath(), "/dev/hidraw4");
}

// An arrival counts when it has a node and known ids that equal the monitor's, whatever is open. A
// removal is judged by its node alone and ignores the ids, since only the loss of the open node
// matters.
TEST(DeviceMonitor, ArrivalsMatchTheReceiversIdsRemovalsTheOpenNode) {
    CDeviceMonitor monitor(0x0451, 0x8887);
    QString openNode = "/dev/hidraw3";
    // Captures openNode by reference, so each case changes the answer by assigning the variable,
    // without setting a new query.
    monitor.SetOpenNodeQuery([&] { return openNode; });
    QStringList seen;
    QObject::connect(&monitor, &CDeviceMonitor::deviceArrived, [&](const QString& n) { seen << "+" + n; });
    QObject::connect(&monitor, &CDeviceMonitor::deviceRemoved, [&](const QString& n) { seen << "-" + n; });

    const struct {
        const char* what;
        // In the rows below: arrival or removal, the node, whether the ids are known, then vendor
        // and product.
        DeviceNotice notice;
        QString open;
        QString expected; // empty: nothing signalled
    } cases[] = {
        {"the receiver under a new node", {true, "/dev/hidraw9", true, 0x0451, 0x8887}, "", "+/dev/hidraw9"},
        {"the receiver while another is open",
         {true, "/dev/hidraw5", true, 0x0451, 0x8887},
         "/dev/hidraw3",
         "+/dev/hidraw5"},
        {"another vendor", {true, "/dev/hidraw9", true, 0x0452, 0x8887}, "", ""},
        {"another product", {true, "/dev/hidraw9", true, 0x0451, 0x8888}, "", ""},
        {"ids unknown", {true, "/dev/hidraw9", false, 0x0451, 0x8887}, "", ""},
        {"no node", {true, "", true, 0x0451, 0x8887}, "", ""},
        {"the open node goes", {false, "/dev/hidraw3", false, 0, 0}, "/dev/hidraw3", "-/dev/hidraw3"},
        {"the open node goes, ids or not",
         {false, "/dev/hidraw3", true, 0x1234, 0x5678},
         "/dev/hidraw3",
         "-/dev/hidraw3"},
        {"another node goes", {false, "/dev/hidraw4", false, 0, 0}, "/dev/hidraw3", ""},
        {"nothing open", {false, "/dev/hidraw3", false, 0, 0}, "", ""},
        {"a node named alike", {false, "/dev/hidraw30", false, 0, 0}, "/dev/hidraw3", ""},
    };
    for (const auto& c : cases) {
        // Emptied for each case, and compared as a whole list below, so a signal sent twice fails
        // just as a missing one does.
        seen.clear();
        openNode = c.open;
        monitor.Notice(c.notice);
        // Node names are compared whole: /dev/hidraw30 going away must not pass for the open
        // /dev/hidraw3.
        EXPECT_EQ(seen, c.expected.isEmpty() ? QStringList{} : QStringList{c.expected}) << c.what;
    }

    // Without a query no removal is passed on.
    CDeviceMonitor bare(0x0451, 0x8887);
    EXPECT_FALSE(bare.Matches({false, "/dev/hidraw3", false, 0, 0}));
    EXPECT_FALSE(bare.Start());
}

TEST(HidTransport, TheSystemTransportFindsNoAbsentDeviceAndTestsCanStandIn) {
    // No device has these ids: hidapi's enumeration comes back empty.
    EXPECT_EQ(CHidTransport::Instance().OpenFirst(0xFFFF, 0xFFFE), nullptr);

    // Notes the ids it was asked for and hands out a device on a FakePort, which shows that
    // callers reach it through Instance() with their arguments unchanged.
    struct OneDevice : CHidTransport {
        std::unique_ptr<CHidDevice> OpenFirst(uint16_t vendorId, uint16_t productId) override {
            asked = {vendorId, productId};
            return std::make_unique<CHidReportDevice>(std::make_unique<FakePort>(state), HidReportLayout{},
                                                      "/dev/hidraw2");
        }
        FakePort::State state;
        std::pair<uint16_t, uint16_t> asked;
    } stand;
    // Declared after stand and so destroyed before it, which the port needs because it refers to
    // stand.state. It is also outside the block, so the device outlives the installer.
    std::unique_ptr<CHidDevice> device;
    {
        // stand answers for Instance() only while this installer lives; the last check of the test
        // confirms that it no longer does after the block.
        const InstalledSlot<CHidTransport>::Installer installed(stand);
        device = CHidTransport::Instance().OpenFirst(0x0451, 0x8887);
    }
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(stand.asked, std::make_pair(uint16_t(0x0451), uint16_t(0x8887)));
    EXPECT_EQ(device->GetOutputReportLength(), 65);
    EXPECT_NE(&CHidTransport::Instance(), static_cast<CHidTransport*>(&stand));
}
