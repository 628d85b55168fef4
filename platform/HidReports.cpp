/*
 * Works out from a HID report descriptor how long a device's reports are, and exchanges reports
 * with a raw port in one form, in which byte 0 is the report ID, or 0 where the device numbers
 * none. ReadHidrawLayout finds the descriptor of a device node and has it parsed; a
 * CHidReportDevice takes such a layout and fixes its lengths from it once. Incoming data is then
 * framed by FrameInputReport and outgoing data filled up by PadOutputReport. Reading and writing
 * have a lock each and share the lost flag, which a failed read sets and both obey.
 */
#include "platform/HidReports.h"

#include "platform/Clock.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Item types and tags of the descriptor's short items.
constexpr int kMain = 0;
constexpr int kGlobal = 1;
constexpr int kMainInput = 0x8;
constexpr int kMainOutput = 0x9;
constexpr int kMainCollection = 0xA;
constexpr int kMainEndCollection = 0xC;
constexpr int kGlobalReportSize = 0x7;
constexpr int kGlobalReportId = 0x8;
constexpr int kGlobalReportCount = 0x9;
constexpr int kGlobalPush = 0xA;
constexpr int kGlobalPop = 0xB;
constexpr uint8_t kLongItemPrefix = 0xFE;

// The kernel keeps at most this many pushed global states; a deeper stack is malformed.
constexpr size_t kMaxGlobalStack = 4;
// Holds for the sum of one report ID in one direction. It also keeps the byte lengths small enough
// for the int that LongestReport returns.
constexpr uint64_t kMaxReportBits = 4096 * 8;

// Global items stay in force for all later main items until they are set again, so the parser
// carries them along and push and pop copy them as a whole.
struct GlobalState {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

// Rounds each report up to whole bytes and adds one for the ID byte, whether or not the device
// numbers its reports: 20 bits take 3 bytes, so the length is 4. With no report in this direction
// the result is 0.
int LongestReport(const std::map<uint32_t, uint64_t>& bits) {
    uint64_t longest = 0;
    for (const auto& [id, count] : bits)
        longest = std::max(longest, (count + 7) / 8);
    return bits.empty() ? 0 : int(longest) + 1;
}

} // namespace

HidReportLayout ParseHidReportDescriptor(const uint8_t* data, size_t size) {
    HidReportLayout layout;
    // This and each early return below give back the layout untouched, because its fields are set
    // only after the whole descriptor has passed.
    if (!data || size == 0 || size > kMaxHidDescriptorSize)
        return layout;

    GlobalState global;
    std::vector<GlobalState> stack;
    // Bits are summed by report ID, since the fields of one report may be spread over the
    // descriptor. Key 0 means no ID was given; an ID item of 0 is refused below, so the two cannot
    // mix.
    std::map<uint32_t, uint64_t> inputBits, outputBits;
    int collectionDepth = 0;
    bool numbered = false;

    size_t pos = 0;
    while (pos < size) {
        const uint8_t prefix = data[pos];
        if (prefix == kLongItemPrefix) {
            // A long item: its data size follows, then its tag; no report uses them.
            if (pos + 2 >= size)
                return layout;
            const size_t dataSize = data[pos + 1];
            if (pos + 3 + dataSize > size)
                return layout;
            // Three bytes for prefix, size and tag, then the data: a size byte of 2 makes an item
            // of 5 bytes.
            pos += 3 + dataSize;
            continue;
        }
        // The low two bits give the data size, where 3 stands for four bytes. For 75 08
        // (hexadecimal) the prefix yields one data byte, type 1 and tag 7: a report size of 8
        // bits.
        const size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (pos + 1 + dataSize > size)
            return layout;
        // Data bytes come lowest first: 00 01 is 256. An item without data has the value 0.
        uint32_t value = 0;
        for (size_t i = 0; i < dataSize; ++i)
            value |= uint32_t(data[pos + 1 + i]) << (8 * i);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        pos += 1 + dataSize;

        if (type == kGlobal) {
            switch (tag) {
            case kGlobalReportSize:
                global.reportSize = value;
                break;
            case kGlobalReportCount:
                global.reportCount = value;
                break;
            case kGlobalReportId:
                // The ID travels as a single byte in front of the report, and 0 is kept for
                // devices without IDs.
                if (value == 0 || value > 255)
                    return layout;
                global.reportId = value;
                numbered = true;
                break;
            case kGlobalPush:
                if (stack.size() >= kMaxGlobalStack)
                    return layout;
                stack.push_back(global);
                break;
            case kGlobalPop:
                if (stack.empty())
                    return layout;
                global = stack.back();
                stack.pop_back();
                break;
            default:
                break;
            }
        } else if (type == kMain) {
            switch (tag) {
            case kMainInput:
            case kMainOutput: {
                auto& bits = tag == kMainInput ? inputBits : outputBits;
                uint64_t& total = bits[global.reportId];
                // Widened before multiplying: the product of two 32-bit values plus a total within
                // the limit cannot wrap 64 bits, so the check below sees the true sum. Three
                // fields of 8 bits and then four of 1 bit make 28.
                total += uint64_t(global.reportSize) * global.reportCount;
                if (total > kMaxReportBits)
                    return layout;
                break;
            }
            case kMainCollection:
                ++collectionDepth;
                break;
            case kMainEndCollection:
                if (collectionDepth == 0)
                    return layout;
                --collectionDepth;
                break;
            default:
                break;
            }
        }
        // Local items and the reserved type say nothing about report lengths.
    }
    // A collection still open at the end means the descriptor is cut short or malformed, so the
    // lengths found so far are not used.
    if (collectionDepth != 0)
        return layout;

    layout.valid = true;
    layout.numbered = numbered;
    layout.inputLength = LongestReport(inputBits);
    layout.outputLength = LongestReport(outputBits);
    return layout;
}

// Gives the number of bytes put in out, 0 for unusable arguments. Three raw bytes of an unnumbered
// device become four, with a 0 in front; a numbered device's data already starts with its ID and
// is copied as it is. What does not fit in outSize is cut off.
int FrameInputReport(const uint8_t* raw, int rawLength, bool numbered, uint8_t* out, int outSize) {
    if (!out || outSize <= 0 || rawLength < 0 || (rawLength > 0 && !raw))
        return 0;
    int written = 0;
    if (!numbered)
        out[written++] = 0;
    const int copied = std::min(rawLength, outSize - written);
    if (copied > 0)
        std::memcpy(out + written, raw, size_t(copied));
    return written + std::max(copied, 0);
}

// A short report is filled with zeros to the full length, while one that is too long is refused
// rather than cut. The empty result marks a refusal, as a accepted report has at least one byte.
std::vector<uint8_t> PadOutputReport(const uint8_t* report, int length, int outputLength) {
    if (!report || length <= 0 || length > outputLength)
        return {};
    std::vector<uint8_t> bytes(size_t(outputLength), 0);
    std::memcpy(bytes.data(), report, size_t(length));
    return bytes;
}

QString HidrawDescriptorFile(const QString& devicePath, const QString& sysRoot) {
    // The captured part is only "hidraw" and digits, so no slash or ".." of the given path gets
    // into the file name. With /sys as the root, /dev/hidraw3 leads to
    // /sys/class/hidraw/hidraw3/device/report_descriptor.
    static const QRegularExpression node(QStringLiteral("^/dev/(hidraw[0-9]{1,6})$"));
    const QRegularExpressionMatch match = node.match(devicePath);
    if (!match.hasMatch())
        return {};
    return sysRoot + QStringLiteral("/class/hidraw/") + match.captured(1) +
           QStringLiteral("/device/report_descriptor");
}

HidReportLayout ReadHidrawLayout(const QString& devicePath, const QString& sysRoot) {
    const QString file = HidrawDescriptorFile(devicePath, sysRoot);
    if (file.isEmpty())
        return {};
    QFile descriptor(file);
    if (!descriptor.open(QIODevice::ReadOnly))
        return {};
    // One byte past the limit tells an over-long descriptor from one at the limit.
    const QByteArray bytes = descriptor.read(qint64(kMaxHidDescriptorSize) + 1);
    return ParseHidReportDescriptor(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    size_t(bytes.size()));
}

// A layout that is not valid, or a direction without reports, falls back to the default length.
// m_readBuffer is sized from m_inputLength, so m_inputLength must stay declared before it in the
// class: members are initialised in that order.
CHidReportDevice::CHidReportDevice(std::unique_ptr<CHidReportPort> port, const HidReportLayout& layout,
                                   QString path)
    : m_port(std::move(port)), m_numbered(layout.valid && layout.numbered),
      m_inputLength(layout.valid && layout.inputLength > 0 ? layout.inputLength : kDefaultHidReportLength),
      m_outputLength(layout.valid && layout.outputLength > 0 ? layout.outputLength : kDefaultHidReportLength),
      m_path(std::move(path)), m_readBuffer(size_t(m_inputLength), 0) {}

CHidDevice::ReadResult CHidReportDevice::Read(uint8_t* buffer, int size, int& bytesRead, int timeoutMs) {
    bytesRead = 0;
    if (m_lost.load())
        return ReadResult::Lost;
    // Held until the report is copied out, since all readers share m_readBuffer.
    std::lock_guard<std::mutex> hold(m_readLock);
    const int n = m_port->ReadRaw(m_readBuffer.data(), int(m_readBuffer.size()), timeoutMs);
    if (n < 0) {
        // An unplugged device stays lost: later reads do not touch the port again.
        m_lost.store(true);
        return ReadResult::Lost;
    }
    if (n == 0)
        return ReadResult::TimedOut;
    bytesRead = FrameInputReport(m_readBuffer.data(), std::min(n, int(m_readBuffer.size())), m_numbered,
                                 buffer, size);
    return ReadResult::Report;
}

// A failed write leaves the lost flag alone, so a later write tries the port again. A report that
// PadOutputReport refuses fails before the port is touched.
CHidDevice::WriteResult CHidReportDevice::Write(const uint8_t* report, int length, int timeoutMs) {
    if (m_lost.load())
        return WriteResult::Failed;
    const std::vector<uint8_t> bytes = PadOutputReport(report, length, m_outputLength);
    if (bytes.empty())
        return WriteResult::Failed;
    // Apart from the read lock, so that a write need not wait for a read that is waiting for data.
    std::lock_guard<std::mutex> hold(m_writeLock);
    // Taken once the lock is held, so waiting for another writer does not count. The unsigned
    // difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
    const uint32_t start = GetTickCount();
    const int n = m_port->WriteRaw(bytes.data(), int(bytes.size()));
    const uint32_t elapsed = GetTickCount() - start;
    // Checked before the time, so a write that is both short and slow counts as failed.
    if (n < int(bytes.size()))
        return WriteResult::Failed;
    // The system's write blocks until the report left (bounded by the USB stack's own timeout):
    // a write slower than the caller's wait is reported as such, though it reached the device.
    if (timeoutMs >= 0 && elapsed > uint32_t(timeoutMs))
        return WriteResult::TimedOut;
    return WriteResult::Written;
}
