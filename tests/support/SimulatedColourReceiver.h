#pragma once
// A colour receiver on the other side of the HID transport, for the tests: a small state machine
// that answers the driver's reports as the receiver does, byte for byte, and records every report
// written to it. Installed as the transport while it lives.
//
//   mode request 00 02 01 02 00    -> A0 <mode>   (mode 1 unless told otherwise; -1 stays silent)
//   channel request CA             -> EE <channel> (unless the channel answer is switched off)
//   new session C5                 -> E9 <session number + 1>, then E8 <the handsets told to join>
//   loader reset 01 01             -> the loader runs (until the next mode request)
//   in the loader, 02 aH aL cH cL + 32 bytes -> 13 aH aL cH cL, as loaderAck says
//
// Tests inject packets (keys, registrations, texts, status codes, firmware and channel reports),
// hold the writes, and make the device lost; a replug makes it openable again under a new node.

#include "platform/HidTransport.h"
#include "support/FakeClock.h"
#include "support/ThreadWakes.h"
#include "support/WaitForEvent.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class SimulatedColourReceiver : public CHidTransport, public AnsweringParty {
public:
    static constexpr int kReportLength = 65;
    // The longest a read blocks in real time before it ends with nothing.
    static constexpr int kReadMomentMs = 2;

    // The receiver is installed (its last member) before it joins the parties the stepping clock
    // asks, and leaves them before it is taken out.
    SimulatedColourReceiver() { Join(); }
    ~SimulatedColourReceiver() override { Leave(); }

    // A report for the driver (an answer, a packet injected) is on its way while the driver has
    // the device open and its reader has yet to queue it: waiting to be read, or read and not yet
    // followed by the reader's next read (which comes once the driver queued it).
    bool AnswerOnItsWay() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool open = !m_lost && m_openDevices.count(m_plugGeneration) != 0;
        return open && (!m_input.empty() || m_handedOver);
    }

    // --- how the receiver answers (set before the driver starts) ---
    std::atomic<int> modeAnswer{1};
    std::atomic<bool> answersChannel{true};
    std::atomic<int> channel{11};
    // A receiver that never answers the new-session request.
    std::atomic<bool> answersSession{true};
    // The handsets that join every new session, as handsets do: their join follows the answer.
    void JoinEachNewSession(std::vector<int> handsets) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessionJoiners = std::move(handsets);
    }
    std::atomic<bool> present{true};
    // Plugged in, but its node cannot be opened (no udev rule for the user).
    std::atomic<bool> refusesOpen{false};
    // The outcome of the next write of a report whose first payload byte is this command (then
    // back to written): a time-out still delivers the report; a failure loses the device.
    std::atomic<int> slowCommand{-1};
    std::atomic<int> failingCommand{-1};
    // How the loader acknowledges a data packet: every one, never, or the first sending of each
    // address with wrong checksum bytes or not at all (the resend is acknowledged).
    enum LoaderAck { kAckAll, kAckNever, kAckWrongFirst, kAckMissingFirst };
    std::atomic<int> loaderAck{kAckAll};
    // Told of every read, write and closing of the device, on the thread that does it (set before
    // the driver starts): what a test checks about the moment each comes.
    std::function<void()> onDeviceUse;
    bool InLoader() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_inLoader;
    }

    // --- the transport ---
    std::unique_ptr<CHidDevice> OpenFirst(uint16_t vendorId, uint16_t productId) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!present || vendorId != 0x0451 || productId != 0x8887 || m_lost)
            return nullptr;
        if (refusesOpen)
            return nullptr;
        ++m_opens;
        return std::make_unique<Device>(*this, m_plugGeneration);
    }

    // Listed as the system lists it: its node and the mark of its last plug-in.
    std::optional<std::vector<PresentDevice>> ListPresent(uint16_t vendorId, uint16_t productId) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<PresentDevice> devices;
        if (present && vendorId == 0x0451 && productId == 0x8887 && !m_lost)
            devices.push_back(
                {QStringLiteral("/dev/hidraw%1").arg(m_plugGeneration), QString::number(m_plugMark)});
        return devices;
    }

    DeviceOpenFailure LastOpenFailure() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!present || m_lost || !refusesOpen)
            return {};
        return {QStringLiteral("/dev/hidraw%1").arg(m_plugGeneration), QStringLiteral("Permission denied")};
    }

    // --- what the driver wrote ---
    std::vector<QByteArray> Written() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }
    // Waits until at least count reports were written (a hang fails the test, naming the line).
    bool WaitForWrites(size_t count, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return WaitFor([&] { return m_written.size() >= count; }, file, line);
    }
    // The kernel's id of the last thread other than the test's own that wrote a report (the
    // link's writer thread); 0 before any.
    long LinkWriterThread() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_linkWriterThread;
    }
    void ClearWritten() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.clear();
    }
    // The output report of a command as the driver writes it: report id 0, the payload length,
    // the payload, zeros to the report length.
    static QByteArray Report(std::initializer_list<uint8_t> payload) {
        QByteArray report(kReportLength, '\0');
        report[1] = char(payload.size());
        int at = 2;
        for (uint8_t b : payload)
            report[at++] = char(b);
        return report;
    }
    // The first bytes of a written report, as hexadecimal ("00 02 01 02 00").
    static QString Hex(const QByteArray& report, int bytes) {
        return QString::fromLatin1(report.left(bytes).toHex(' ')).toUpper();
    }

    // --- what the receiver tells the driver ---
    // One packet: its length byte (the bytes after it) is computed unless given with raw.
    void Inject(std::initializer_list<uint8_t> typeAndData) {
        QByteArray packet;
        packet.append(char(typeAndData.size()));
        for (uint8_t b : typeAndData)
            packet.append(char(b));
        InjectRaw(packet);
    }
    // The packet's bytes as they are (length byte first), cut or padded to 64.
    void InjectRaw(const QByteArray& packet) {
        QByteArray report(kReportLength, '\0');
        for (int i = 0; i < std::min<int>(int(packet.size()), kReportLength - 1); ++i)
            report[i + 1] = packet[i];
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_input.push_back(report);
        }
        m_changed.notify_all();
    }
    void InjectKeys(std::initializer_list<std::pair<int, int>> handsetKeys) {
        QByteArray packet(1, char(1 + 2 * handsetKeys.size()));
        packet.append(char(0xE2));
        for (const auto& [handset, key] : handsetKeys) {
            packet.append(char(handset));
            packet.append(char(key));
        }
        InjectRaw(packet);
    }
    void InjectRegistration(uint32_t version, uint32_t address, uint16_t battery) {
        Inject({0xE0, uint8_t(version >> 16), uint8_t(version >> 8), uint8_t(version), uint8_t(address >> 24),
                uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), uint8_t(battery >> 8),
                uint8_t(battery)});
    }
    // One part of a text typed on a handset; the packet carries a trailing byte after the text,
    // as the receiver sends.
    void InjectText(int handset, int context, int part, int parts, const QByteArray& text) {
        QByteArray packet;
        packet.append(char(0xE6));
        packet.append(char(handset));
        packet.append(char(context));
        packet.append(char((parts << 4) | part));
        packet.append(text);
        packet.append('\0');
        packet.prepend(char(packet.size()));
        InjectRaw(packet);
    }
    void InjectJoin(std::initializer_list<int> handsets) {
        QByteArray packet(1, char(1 + handsets.size()));
        packet.append(char(0xE8));
        for (int id : handsets)
            packet.append(char(id));
        InjectRaw(packet);
    }
    void InjectStatus(int handset, int code, int data) {
        Inject({0xE7, uint8_t(handset), uint8_t(code), uint8_t(data)});
    }
    void InjectReceiverFirmware(int major, int minor, int patch) {
        Inject({0xEB, 0, 0, 0, 0, 0, 0, 0, uint8_t(major), uint8_t(minor), uint8_t(patch)});
    }
    size_t PendingInput() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_input.size();
    }
    // Waits until the driver's reader took every injected packet.
    bool WaitUntilRead(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return WaitFor([&] { return m_input.empty(); }, file, line);
    }

    // --- the device itself ---
    // The receiver is pulled out: reads and writes fail from now on, until a replug.
    void Lose() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lost = true;
        }
        m_changed.notify_all();
    }
    void Replug() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lost = false;
        ++m_plugGeneration;
        ++m_plugMark;
        m_input.clear();
    }
    // Pulled out and plugged in again at once, given the same node again.
    void ReplugUnderTheSameNode() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lost = false;
        ++m_plugMark;
        m_input.clear();
    }
    // Writes wait while held.
    void HoldWrites(bool hold) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holdWrites = hold;
        }
        m_changed.notify_all();
    }
    // While held the driver's reads find nothing; what the receiver sends meanwhile waits, to be
    // read in one go when the hold ends.
    void HoldReads(bool hold) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holdReads = hold;
        }
        m_changed.notify_all();
    }
    bool IsHoldingWrites() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holdWrites;
    }
    // Waits until a write is waiting on the hold.
    bool WaitForHeldWrite(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return WaitFor([&] { return m_heldWrites > 0; }, file, line);
    }
    // Waits until a read is under way.
    bool WaitForRead(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return WaitFor([&] { return m_activeReads > 0; }, file, line);
    }
    int Opens() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opens;
    }
    int MaxConcurrentReads() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_maxActiveReads;
    }
    int ActiveReads() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_activeReads;
    }

private:
    class Device : public CHidDevice {
    public:
        Device(SimulatedColourReceiver& owner, int generation) : m_owner(owner), m_generation(generation) {
            m_owner.Opened(generation);
        }
        ~Device() override { m_owner.Closed(m_generation); }
        ReadResult Read(uint8_t* buffer, int size, int& bytesRead, int timeoutMs) override {
            return m_owner.Read(m_generation, buffer, size, bytesRead, timeoutMs);
        }
        WriteResult Write(const uint8_t* report, int length, int timeoutMs) override {
            return m_owner.Write(m_generation, report, length);
        }
        int GetOutputReportLength() const override { return kReportLength; }
        int GetInputReportLength() const override { return kReportLength; }
        QString GetPath() const override { return QStringLiteral("/dev/hidraw%1").arg(m_generation); }

    private:
        SimulatedColourReceiver& m_owner;
        int m_generation;
    };

    // Waits, the lock held between looks, until the condition on the receiver's state holds; a
    // hang fails the running test at the waiting line.
    template <typename Condition> bool WaitFor(Condition condition, const char* file, int line) {
        const HangWatch watch(file, line);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, kHangLimit, condition))
            return true;
        watch.Report({});
        return false;
    }

    bool IsGone(int generation) const { return m_lost || generation != m_plugGeneration; }

    // A device is made under the lock (OpenFirst holds it) and may go on any thread.
    void Opened(int generation) { m_openDevices.insert(generation); }
    void Closed(int generation) {
        if (onDeviceUse)
            onDeviceUse();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_openDevices.erase(m_openDevices.find(generation));
        m_handedOver = false;
    }

    CHidDevice::ReadResult Read(int generation, uint8_t* buffer, int size, int& bytesRead, int timeoutMs) {
        if (onDeviceUse)
            onDeviceUse();
        std::unique_lock<std::mutex> lock(m_mutex);
        // The reader is back: what it was handed before is queued.
        m_handedOver = false;
        ++m_activeReads;
        m_maxActiveReads = std::max(m_maxActiveReads, m_activeReads);
        m_changed.notify_all();
        // The driver's read waits as the device's would, until a report, a loss or its time, but
        // gives up with nothing after a moment: a read that ends early empty-handed is one the
        // driver makes again, and a reader held for its whole time would hold every stop of the
        // link for it in real time.
        m_changed.wait_for(lock, std::chrono::milliseconds(std::min(timeoutMs, kReadMomentMs)),
                           [&] { return IsGone(generation) || (!m_input.empty() && !m_holdReads); });
        --m_activeReads;
        bytesRead = 0;
        CHidDevice::ReadResult result = CHidDevice::ReadResult::TimedOut;
        if (IsGone(generation)) {
            result = CHidDevice::ReadResult::Lost;
        } else if (!m_input.empty() && !m_holdReads) {
            const QByteArray report = m_input.front();
            m_input.pop_front();
            bytesRead = std::min<int>(size, int(report.size()));
            std::copy_n(report.constData(), bytesRead, buffer);
            result = CHidDevice::ReadResult::Report;
            m_handedOver = true;
        }
        m_changed.notify_all();
        return result;
    }

    CHidDevice::WriteResult Write(int generation, const uint8_t* report, int length) {
        if (onDeviceUse)
            onDeviceUse();
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_heldWrites;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_holdWrites || IsGone(generation); });
        --m_heldWrites;
        if (std::this_thread::get_id() != m_testThread)
            m_linkWriterThread = CurrentThreadId();
        if (IsGone(generation))
            return CHidDevice::WriteResult::Failed;
        if (length > 2 && report[2] == failingCommand.load()) {
            failingCommand = -1;
            m_lost = true;
            m_changed.notify_all();
            return CHidDevice::WriteResult::Failed;
        }
        // The transport pads every report to the output report length.
        QByteArray written(kReportLength, '\0');
        std::copy_n(report, std::min(length, kReportLength), written.data());
        m_written.push_back(written);
        Answer(written);
        m_changed.notify_all();
        if (uint8_t(written[2]) == slowCommand.load()) {
            slowCommand = -1;
            return CHidDevice::WriteResult::TimedOut;
        }
        return CHidDevice::WriteResult::Written;
    }

    // The receiver's answers to what was written (the lock is held).
    void Answer(const QByteArray& report) {
        const uint8_t command = uint8_t(report[2]);
        auto queue = [this](std::initializer_list<uint8_t> typeAndData) {
            QByteArray packet(kReportLength, '\0');
            packet[1] = char(typeAndData.size());
            int at = 2;
            for (uint8_t b : typeAndData)
                packet[at++] = char(b);
            m_input.push_back(packet);
        };
        if (command == 0x01 && uint8_t(report[1]) == 2 && uint8_t(report[3]) == 0x01) {
            m_inLoader = true;
        } else if (command == 0x01 && uint8_t(report[1]) == 2) {
            m_inLoader = false;
            if (modeAnswer.load() >= 0)
                queue({0xA0, uint8_t(modeAnswer.load())});
        } else if (command == 0x02 && uint8_t(report[1]) == 37 && m_inLoader) {
            const int address = (uint8_t(report[3]) << 8) | uint8_t(report[4]);
            const bool first = m_loaderSeen.insert(address).second;
            const int ack = loaderAck.load();
            if (ack == kAckNever || (ack == kAckMissingFirst && first))
                return;
            const uint8_t wrong = ack == kAckWrongFirst && first ? 0x5A : 0;
            queue({0x13, uint8_t(report[3]), uint8_t(report[4]), uint8_t(report[5]),
                   uint8_t(uint8_t(report[6]) ^ wrong)});
        } else if (command == 0xCA && uint8_t(report[1]) == 1 && answersChannel.load())
            queue({0xEE, uint8_t(channel.load()), 3, 4});
        else if (command == 0xC5 && uint8_t(report[1]) == 1 && answersSession.load()) {
            ++m_session;
            queue({0xE9, uint8_t(m_session), uint8_t(m_session >> 8)});
            if (!m_sessionJoiners.empty()) {
                QByteArray join(kReportLength, '\0');
                join[1] = char(1 + m_sessionJoiners.size());
                join[2] = char(0xE8);
                for (size_t i = 0; i < m_sessionJoiners.size(); ++i)
                    join[int(3 + i)] = char(m_sessionJoiners[i]);
                m_input.push_back(join);
            }
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_written;
    std::deque<QByteArray> m_input;
    bool m_lost = false;
    bool m_holdWrites = false;
    bool m_holdReads = false;
    std::vector<int> m_sessionJoiners;
    int m_heldWrites = 0;
    int m_plugGeneration = 0;
    int m_plugMark = 0;
    int m_opens = 0;
    int m_activeReads = 0;
    int m_maxActiveReads = 0;
    int m_session = 0x100;
    bool m_inLoader = false;
    std::set<int> m_loaderSeen;
    const std::thread::id m_testThread = std::this_thread::get_id();
    long m_linkWriterThread = 0;
    // The plug generations of the devices the driver holds open, and whether the last read handed
    // the reader a report.
    std::multiset<int> m_openDevices;
    bool m_handedOver = false;
    // The receiver the drivers find while this one lives.
    const InstalledSlot<CHidTransport>::Installer m_installed{*this};
};
