#pragma once
// The HID transport: finds a USB HID device by its vendor and product ids, and reads and writes
// its reports. Input reports come with their report id byte first (0 for devices without
// numbered reports); an output report is always written at the device's full output report
// length, zero-padded. The program's receivers reach their devices only through this interface,
// so tests put a simulated receiver behind it.

#include "platform/InstalledSlot.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CHidDevice {
public:
    virtual ~CHidDevice() = default;

    enum class ReadResult { Report, TimedOut, Lost };
    // Waits up to timeoutMs for one input report and copies it, id byte first, into buffer
    // (at most size bytes); bytesRead holds its length.
    virtual ReadResult Read(uint8_t* buffer, int size, int& bytesRead, int timeoutMs) = 0;

    enum class WriteResult { Written, TimedOut, Failed };
    // Writes one output report (report id first), padded with zeros to the output report length.
    // TimedOut: the write took longer than timeoutMs (it may still have reached the device).
    virtual WriteResult Write(const uint8_t* report, int length, int timeoutMs) = 0;

    virtual int GetOutputReportLength() const = 0;
    virtual int GetInputReportLength() const = 0;
    // The device node, compared with the device monitor's arrival and removal notices.
    virtual QString GetPath() const = 0;
};

// A device with the wanted ids that is there but could not be opened (no access to its node, or
// another program holds it): which node and why, as the system said.
struct DeviceOpenFailure {
    QString node;
    QString reason;
    bool IsEmpty() const { return node.isEmpty(); }
};

class CHidTransport {
public:
    virtual ~CHidTransport() = default;

    // The transport in use: the system's (hidraw devices) unless a test installed another one
    // (InstalledSlot<CHidTransport>).
    static CHidTransport& Instance();

    // Opens the first present device with these ids; null when there is none or it cannot be
    // opened.
    virtual std::unique_ptr<CHidDevice> OpenFirst(uint16_t vendorId, uint16_t productId) = 0;
    // After an OpenFirst that answered null: the device that was found but could not be opened,
    // empty when none was there.
    virtual DeviceOpenFailure LastOpenFailure() const { return {}; }

    // A device with the wanted ids as the system lists it, without opening it: its node, and a mark
    // that is new each time the device is plugged in (under the same node too).
    struct PresentDevice {
        QString node;
        QString plugMark;
    };
    // Every present device with these ids; nullopt when this transport cannot list them without
    // opening them.
    virtual std::optional<std::vector<PresentDevice>> ListPresent(uint16_t /*vendorId*/,
                                                                  uint16_t /*productId*/) {
        return std::nullopt;
    }
};
