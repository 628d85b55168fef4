#pragma once
// A first-generation receiver on the other side of the HID transport, for the tests: it records
// every output report written to it and hands the driver the input reports a test injects (key
// presses, handsets announcing or registering their addresses), one per read. The driver reads
// without waiting, so nothing here blocks. Installed as the transport while it lives.

#include "platform/HidTransport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

class SimulatedFirstGenReceiver : public CHidTransport {
public:
    static constexpr int kReportLength = 65;

    bool present = true;

    std::unique_ptr<CHidDevice> OpenFirst(uint16_t vendorId, uint16_t productId) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!present || m_lost || vendorId != 0x0451 || productId != 0x8887)
            return nullptr;
        return std::make_unique<Device>(*this);
    }

    // --- what the driver wrote ---
    std::vector<QByteArray> Written() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }
    void ClearWritten() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.clear();
    }
    // The first bytes of a written report as hexadecimal ("00 03 23 01 C8 00").
    static QString Hex(const QByteArray& report, int bytes) {
        return QString::fromLatin1(report.left(bytes).toHex(' ')).toUpper();
    }
    // The written reports, each as the report id, its count byte and as many bytes after it as the
    // count says (at most the report), in hexadecimal.
    QStringList WrittenHex() const {
        QStringList lines;
        for (const QByteArray& report : Written())
            lines << Hex(report, std::min<int>(kReportLength, 2 + uint8_t(report[1])));
        return lines;
    }

    // --- what the receiver tells the driver ---
    // One input report: report id 0, then the bytes as given, zero-padded to the report length.
    void InjectReport(const QByteArray& bytes) {
        QByteArray report(kReportLength, '\0');
        std::copy_n(bytes.constData(), std::min<int>(int(bytes.size()), kReportLength - 1),
                    report.data() + 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_input.push_back(report);
    }
    // A read of exactly these bytes (report id first), as a device with short reports gives.
    void InjectRead(const QByteArray& report) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_input.push_back(report);
    }
    void InjectExact(std::initializer_list<uint8_t> bytes) {
        QByteArray report;
        for (uint8_t b : bytes)
            report.append(char(b));
        InjectRead(report);
    }
    void InjectReport(std::initializer_list<uint8_t> bytes) {
        QByteArray raw;
        for (uint8_t b : bytes)
            raw.append(char(b));
        InjectReport(raw);
    }
    void InjectKey(int handset, int key) { InjectReport({4, 0x61, uint8_t(handset), uint8_t(key)}); }
    // An unregistered handset announcing its address.
    void InjectAnnouncement(uint8_t a, uint8_t b, uint8_t c) { InjectReport({4, 0x62, a, b, c}); }
    // A handset registered under an id.
    void InjectRegistration(int handset, uint8_t a, uint8_t b, uint8_t c) {
        InjectReport({5, 0x62, uint8_t(handset), a, b, c});
    }
    size_t PendingInput() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_input.size();
    }

    // The receiver is pulled out: reads and writes fail from now on.
    void Lose() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lost = true;
    }

private:
    class Device : public CHidDevice {
    public:
        explicit Device(SimulatedFirstGenReceiver& owner) : m_owner(owner) {}
        ReadResult Read(uint8_t* buffer, int size, int& bytesRead, int) override {
            return m_owner.Read(buffer, size, bytesRead);
        }
        WriteResult Write(const uint8_t* report, int length, int) override {
            return m_owner.Write(report, length);
        }
        int GetOutputReportLength() const override { return kReportLength; }
        int GetInputReportLength() const override { return kReportLength; }
        QString GetPath() const override { return QStringLiteral("/dev/hidraw7"); }

    private:
        SimulatedFirstGenReceiver& m_owner;
    };

    CHidDevice::ReadResult Read(uint8_t* buffer, int size, int& bytesRead) {
        std::lock_guard<std::mutex> lock(m_mutex);
        bytesRead = 0;
        if (m_lost)
            return CHidDevice::ReadResult::Lost;
        if (m_input.empty())
            return CHidDevice::ReadResult::TimedOut;
        const QByteArray report = m_input.front();
        m_input.pop_front();
        bytesRead = std::min<int>(size, int(report.size()));
        std::copy_n(report.constData(), bytesRead, buffer);
        return CHidDevice::ReadResult::Report;
    }

    CHidDevice::WriteResult Write(const uint8_t* report, int length) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lost)
            return CHidDevice::WriteResult::Failed;
        // The transport pads every report to the output report length.
        QByteArray written(kReportLength, '\0');
        std::copy_n(report, std::min(length, kReportLength), written.data());
        m_written.push_back(written);
        return CHidDevice::WriteResult::Written;
    }

    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_written;
    std::deque<QByteArray> m_input;
    bool m_lost = false;
    // The receiver the drivers find while this one lives.
    const InstalledSlot<CHidTransport>::Installer m_installed{*this};
};
