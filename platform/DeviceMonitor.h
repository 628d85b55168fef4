#pragma once
// The device monitor: tells when the program's USB receiver is plugged in or pulled out. The system
// reports every hidraw node that comes and goes; the monitor passes on an arrival only for a node whose
// USB device has the receiver's vendor and product ids (a replugged receiver comes back under a new
// node number), and a removal only for the node the program has open. It also reports serial ports
// that appear on the first-generation receivers' USB-serial bridges, so that a session looks for
// those receivers only when one is plugged in. CUdevDeviceMonitor listens to udev; tests feed
// notices of their own through Notice.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// One hidraw node (or serial port) coming or going, as the system reported it.
struct DeviceNotice {
    bool arrived = false;
    QString node; // "/dev/hidraw5"
    // The ids of the USB device above the node; unknown for a node already gone.
    bool hasIds = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    // A serial port ("/dev/ttyUSB0") rather than a hidraw node.
    bool serial = false;
};

class CDeviceMonitor : public QObject {
    Q_OBJECT
public:
    CDeviceMonitor(uint16_t vendorId, uint16_t productId, QObject* parent = nullptr);

    // Starts listening; false when the system gives no notices (nothing will be signalled).
    virtual bool Start() { return false; }

    // Asked on every removal notice: the node of the device the program has open, empty when none.
    void SetOpenNodeQuery(std::function<QString()> query) { m_openNode = std::move(query); }

    // Whether a notice concerns the watched receiver.
    bool Matches(const DeviceNotice& notice) const;
    // Passes a matching notice on as deviceArrived or deviceRemoved, and the arrival of a serial
    // port on a receiver bridge as serialPortArrived.
    void Notice(const DeviceNotice& notice);

signals:
    void deviceArrived(const QString& node);
    void deviceRemoved(const QString& node);
    void serialPortArrived(const QString& node);

private:
    uint16_t m_vendorId;
    uint16_t m_productId;
    std::function<QString()> m_openNode;
};

// The monitor over udev's notices of the hidraw subsystem, read on the event loop.
class CUdevDeviceMonitor : public CDeviceMonitor {
    Q_OBJECT
public:
    CUdevDeviceMonitor(uint16_t vendorId, uint16_t productId, QObject* parent = nullptr);
    ~CUdevDeviceMonitor() override;

    // False when udev is not running or its notices cannot be received.
    bool Start() override;

private:
    void ReadNotices();
    void Stop();

    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
