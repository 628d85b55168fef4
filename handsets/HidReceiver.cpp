/*
 * Opens the receiver, hands out shared references to it and turns command bytes into output
 * reports. FindAndOpenDevice publishes the device and its path under one mutex, and CloseDevice
 * takes them back under the same one. Commands fill the single report buffer and go out through
 * WriteReport, which holds its own device reference while writing. A failed write closes the
 * device, so later reports return early until a new search succeeds.
 */
#include "handsets/HidReceiver.h"

#include "services/AppServices.h"
#include "services/Log.h"

#include <algorithm>

CInterface_HID::CInterface_HID() = default;

CInterface_HID::~CInterface_HID() {
    CloseDevice();
}

int CInterface_HID::FindAndOpenDevice() {
    m_found = 0;
    CHidTransport& transport = CHidTransport::Instance();
    std::unique_ptr<CHidDevice> opened = transport.OpenFirst(kVendorId, kProductId);
    m_openFailure = opened ? DeviceOpenFailure{} : transport.LastOpenFailure();
    // A receiver that answered the search but could not be opened leaves a failure behind, so it
    // counts as present although m_found stays 0.
    m_receiverPresent = opened || !m_openFailure.IsEmpty();
    // Returning from here destroys the local pointer, which closes the device before another
    // thread could get a reference to it.
    if (opened && IsNodeGivenUp(opened->GetPath())) {
        m_outputReport[0] = 0;
        return 0;
    }
    if (opened) {
        const int length = opened->GetOutputReportLength();
        m_outputReportLength = length > 1 ? length : 65;
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        m_devicePath = opened->GetPath();
        m_device = std::move(opened);
        m_found = 1;
    }
    if (m_found.load())
        AppendToLog(QStringLiteral("HID Device detected"));
    m_outputReport[0] = 0;
    return m_found.load();
}

std::shared_ptr<CHidDevice> CInterface_HID::GetDevice() const {
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    return m_device;
}

QString CInterface_HID::GetDevicePath() const {
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    return m_devicePath;
}

void CInterface_HID::CloseDevice() {
    std::shared_ptr<CHidDevice> closing;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        // The swapped reference outlives the inner block, so if it is the last one the device is
        // destroyed after m_deviceMutex is released.
        closing.swap(m_device);
        m_devicePath.clear();
        m_found = 0;
    }
    // A read or write still running on another thread keeps its own reference; the device
    // closes when it ends.
}

CHidDevice::WriteResult CInterface_HID::WriteToDevice(CHidDevice& device, const BYTE* report, int length,
                                                      int timeoutMs) const {
    const int reportLength = std::min(length, GetOutputReportLength());
    // This mutex is separate from m_deviceMutex, so GetDevice and CloseDevice need not wait for a
    // write in progress.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return device.Write(report, reportLength, timeoutMs);
}

void CInterface_HID::SetOutputReport(std::initializer_list<BYTE> payload) {
    m_outputReport.fill(0);
    // A payload too long for the buffer is cut. {0x01, 0x02} becomes 00 02 01 02 followed by
    // zeros.
    const size_t length = std::min(payload.size(), m_outputReport.size() - 3);
    m_outputReport[1] = BYTE(length);
    std::copy_n(payload.begin(), length, m_outputReport.begin() + 2);
}

void CInterface_HID::WriteReport() {
    if (!m_found.load())
        return;
    std::shared_ptr<CHidDevice> device = GetDevice();
    if (!device)
        return;
    // The report buffer holds the whole output report (zero-padded by the transport).
    const CHidDevice::WriteResult result =
        WriteToDevice(*device, m_outputReport.data(), int(m_outputReport.size()), kReportWaitMs);
    if (result == CHidDevice::WriteResult::Failed)
        CloseDevice();
}

void CInterface_HID::SendControlCommand(int value) {
    SetOutputReport({0x80, BYTE(value)});
    WriteReport();
}

void CInterface_HID::SendModeRequest(int) {
    SetOutputReport({0x01, 0x02});
    WriteReport();
}

void CInterface_HID::ServiceOutput() {
    for (int written = 0; written < 3 && !m_commands.empty(); ++written) {
        const COutCom record = m_commands.front();
        m_commands.erase(m_commands.begin());
        // The record holds a serial command frame (0x3A, length, payload, check byte) of n bytes;
        // the report carries it without its start and check bytes.
        const int frameSize = std::min<int>(record.Length(), COutCom::kPayloadSize);
        m_outputReport.fill(0);
        m_outputReport[0] = 0;
        // For a 5-byte frame i runs from 1 to 3: the frame's length byte lands in report byte 1
        // and its two payload bytes follow.
        for (int i = 1; i <= frameSize - 2; ++i)
            m_outputReport[size_t(i)] = record.m_bytes[size_t(i + 2)];
        WriteReport();
    }
}
