#pragma once
// The byte rules of a HID device's reports, apart from any system call: what the device's report
// descriptor says about its report lengths and numbering, how an input report read from the system
// is handed out (report id byte first), and how an output report is padded to the device's full
// output report length. CHidReportDevice applies them over a raw port; the system transport gives it
// hidraw handles, tests give it a port of their own.

#include "platform/HidTransport.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// What a report descriptor says about the reports. Lengths count the report id byte (0 for a
// device without numbered reports), as the program's receivers write and read them.
struct HidReportLayout {
    bool valid = false;    // false: the descriptor was missing, malformed or truncated
    bool numbered = false; // the device tags its reports with report ids
    int inputLength = 0;   // longest input report, id byte included; 0 when there is none
    int outputLength = 0;  // longest output report, id byte included; 0 when there is none
};

// The length used when the descriptor cannot be read or names no report in that direction:
// a 64-byte report behind its id byte.
constexpr int kDefaultHidReportLength = 65;
// Descriptors are at most this long (the kernel's own limit); longer input is refused.
constexpr size_t kMaxHidDescriptorSize = 4096;

// Reads the items of a report descriptor. Every item's data must lie inside the descriptor, report
// ids must be 1..255, the global stack stays shallow and no report grows past 4096 bytes;
// anything else gives an invalid layout.
HidReportLayout ParseHidReportDescriptor(const uint8_t* data, size_t size);

// Copies an input report as read from the system into out (at most outSize bytes), id byte first:
// the system leaves the id byte out for devices without numbered reports, so a 0 is put in front.
// Returns the bytes copied (a longer report is cut at outSize).
int FrameInputReport(const uint8_t* raw, int rawLength, bool numbered, uint8_t* out, int outSize);

// The bytes of one output write: the report (id byte first) zero-padded to outputLength. Empty when
// the report is empty or longer than the output report.
std::vector<uint8_t> PadOutputReport(const uint8_t* report, int length, int outputLength);

// The sysfs file holding a hidraw node's report descriptor ("/dev/hidraw3" ->
// "<sysRoot>/class/hidraw/hidraw3/device/report_descriptor"); empty unless the path names a hidraw
// node, so no other file is ever read through it.
QString HidrawDescriptorFile(const QString& devicePath, const QString& sysRoot = QStringLiteral("/sys"));
// The layout of a hidraw node's reports from its sysfs descriptor; invalid when it cannot be read.
HidReportLayout ReadHidrawLayout(const QString& devicePath, const QString& sysRoot = QStringLiteral("/sys"));

// A device's raw report channel as the system offers it.
class CHidReportPort {
public:
    virtual ~CHidReportPort() = default;
    // Waits up to timeoutMs for one report; its length, 0 when none came, -1 when the device failed
    // (unplugged).
    virtual int ReadRaw(uint8_t* buffer, int size, int timeoutMs) = 0;
    // Writes one report, id byte first; the bytes written or -1.
    virtual int WriteRaw(const uint8_t* data, int length) = 0;
};

// A HID device over a raw port with the layout its descriptor gave. Read and Write may run on two
// threads at once (each direction is serialised on its own).
class CHidReportDevice : public CHidDevice {
public:
    CHidReportDevice(std::unique_ptr<CHidReportPort> port, const HidReportLayout& layout, QString path);

    ReadResult Read(uint8_t* buffer, int size, int& bytesRead, int timeoutMs) override;
    WriteResult Write(const uint8_t* report, int length, int timeoutMs) override;
    int GetOutputReportLength() const override { return m_outputLength; }
    int GetInputReportLength() const override { return m_inputLength; }
    QString GetPath() const override { return m_path; }

    bool IsLost() const { return m_lost.load(); }

private:
    std::unique_ptr<CHidReportPort> m_port;
    bool m_numbered;
    int m_inputLength;
    int m_outputLength;
    QString m_path;
    std::atomic<bool> m_lost{false};
    std::mutex m_readLock;
    std::mutex m_writeLock;
    std::vector<uint8_t> m_readBuffer;
};
