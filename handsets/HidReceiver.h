#pragma once
// What both USB receiver generations share: finding the receiver among the HID devices by its USB
// ids (kVendorId, kProductId; which generation answered is settled by each driver's own start-up
// exchange), writing one output report with a short wait, and closing the device. The device is
// reached only through the HID transport (platform/HidTransport.h), so tests put a simulated
// receiver behind it.
//
// The open device is shared with the colour receiver's reader and writer threads: each takes its
// own reference for the read or write it is doing, so closing on one thread never frees the
// device under another; the device itself closes when the last of those reads or writes ends.

#include "platform/HidTransport.h"
#include "session/Interface.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class CInterface_HID : public CInterface {
public:
    static constexpr uint16_t kVendorId = 0x0451;
    static constexpr uint16_t kProductId = 0x8887;
    // The wait of a report written by WriteReport.
    static constexpr int kReportWaitMs = 50;

    CInterface_HID();
    ~CInterface_HID() override;

    // Writes up to 3 receiver command frames of the first command array, oldest first.
    void ServiceOutput() override;
    int IsDeviceOpen() override { return m_found.load() ? 1 : 0; }

    // --- slots 146, 147 ---
    // The receiver control command: 0x80 and the value.
    virtual void SendControlCommand(int value);
    // Asks the receiver for its mode: 0x01 0x02 (the argument is not used).
    virtual void SendModeRequest(int unused = 0);

    // Answers 1 when a receiver was found and opened. A receiver whose node the driver gave up
    // (IsNodeGivenUp) is closed again at once and counts as not found.
    int FindAndOpenDevice();
    DeviceOpenFailure GetOpenFailure() const override { return m_openFailure; }
    // Writes the output report buffer, waiting at most kReportWaitMs; a write that fails (other
    // than by its wait running out) closes the device.
    virtual void WriteReport();
    // Closes the device and clears the found flag.
    void CloseDevice();
    // The node of the open receiver, compared with the device monitor's notices.
    QString GetDevicePath() const override;

    // The report WriteReport sends: byte 0 the report id (0), byte 1 the payload length, then the
    // payload.
    std::array<BYTE, COutCom::kRecordSize - 1>& OutputReport() { return m_outputReport; }

protected:
    virtual bool IsNodeGivenUp(const QString&) const { return false; }
    // The open device, or null: a reference of its own for the caller's read or write.
    std::shared_ptr<CHidDevice> GetDevice() const;
    int GetOutputReportLength() const { return m_outputReportLength.load(); }
    // Writes one report on the device, never two at once on one device; a report longer than the
    // device's output report is cut to it.
    CHidDevice::WriteResult WriteToDevice(CHidDevice& device, const BYTE* report, int length,
                                          int timeoutMs) const;
    // Fills the output report buffer with a command of the given payload.
    void SetOutputReport(std::initializer_list<BYTE> payload);

    std::array<BYTE, COutCom::kRecordSize - 1> m_outputReport{};
    std::atomic<int> m_found{0};
    // Whether the last search found any receiver, openable or not.
    bool m_receiverPresent = false;

private:
    DeviceOpenFailure m_openFailure;
    mutable std::mutex m_deviceMutex;
    std::shared_ptr<CHidDevice> m_device;
    QString m_devicePath;
    std::atomic<int> m_outputReportLength{65};
    // One write at a time on the device: the answers written on request and the writer thread.
    mutable std::mutex m_writeMutex;
};
