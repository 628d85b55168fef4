/*
 * Turns udev's reports of device nodes into Qt signals. Start connects a udev monitor's descriptor
 * to a socket notifier; each wake runs ReadNotices, which copies a report into a DeviceNotice and
 * hands it to Notice. Notice sends serial ports one way and lets Matches judge the rest, by ids on
 * arrival and by the open node's path on removal.
 */
#include "platform/DeviceMonitor.h"

#include "platform/SerialPort.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

CDeviceMonitor::CDeviceMonitor(uint16_t vendorId, uint16_t productId, QObject* parent)
    : QObject(parent), m_vendorId(vendorId), m_productId(productId) {}

bool CDeviceMonitor::Matches(const DeviceNotice& notice) const {
    if (notice.node.isEmpty() || notice.serial)
        return false;
    if (notice.arrived)
        return notice.hasIds && notice.vendorId == m_vendorId && notice.productId == m_productId;
    // A node that is gone has no ids left to read: only the open node's removal counts.
    const QString open = m_openNode ? m_openNode() : QString();
    return !open.isEmpty() && open == notice.node;
}

void CDeviceMonitor::Notice(const DeviceNotice& notice) {
    if (notice.serial) {
        // Serial ports are reported on arrival only; their removal ends here without a signal.
        if (notice.arrived && notice.hasIds && !notice.node.isEmpty() &&
            CSerialPort::IsReceiverBridge(notice.vendorId, notice.productId))
            emit serialPortArrived(notice.node);
        return;
    }
    if (!Matches(notice))
        return;
    if (notice.arrived)
        emit deviceArrived(notice.node);
    else
        emit deviceRemoved(notice.node);
}

namespace {

// A USB id as sysfs writes it: four hex digits.
bool ReadUsbId(udev_device* device, const char* name, uint16_t& id) {
    const char* text = udev_device_get_sysattr_value(device, name);
    if (!text)
        return false;
    bool ok = false;
    // Read as hexadecimal, so "00ff" gives 255; trimming drops white space around the digits.
    const uint value = QString::fromLatin1(text).trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return false;
    id = uint16_t(value);
    return true;
}

// Notices waiting at once are read in bounded batches, so a flood cannot hold the event loop.
constexpr int kNoticesPerWake = 64;

} // namespace

CUdevDeviceMonitor::CUdevDeviceMonitor(uint16_t vendorId, uint16_t productId, QObject* parent)
    : CDeviceMonitor(vendorId, productId, parent) {}

CUdevDeviceMonitor::~CUdevDeviceMonitor() {
    Stop();
}

void CUdevDeviceMonitor::Stop() {
    // The notifier goes first because it watches the monitor's descriptor, which must not be
    // closed under it. Each pointer is checked and cleared, so this also serves a start that
    // failed halfway and a second call.
    m_notifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

bool CUdevDeviceMonitor::Start() {
    // The notifier is made last, so its presence means that listening is fully set up.
    if (m_notifier)
        return true;
    m_udev = udev_new();
    if (!m_udev)
        return false;
    // Without the udev daemon no notice ever comes (the daemon sends them once its rules ran).
    udev_queue* queue = udev_queue_new(m_udev);
    const bool running = queue && udev_queue_get_udev_is_active(queue);
    if (queue)
        udev_queue_unref(queue);
    if (running)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // Both filters are added before receiving is enabled. The monitor is still null here when the
    // daemon is not running, so that case takes the same way out.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        Stop();
        return false;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0) {
        Stop();
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CUdevDeviceMonitor::ReadNotices);
    return true;
}

void CUdevDeviceMonitor::ReadNotices() {
    // Notices beyond the batch stay in the socket, and the notifier fires again for them.
    for (int i = 0; i < kNoticesPerWake && m_monitor; ++i) {
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (!device)
            return;
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        DeviceNotice notice;
        const bool added = action && std::strcmp(action, "add") == 0;
        const bool removed = action && std::strcmp(action, "remove") == 0;
        const char* subsystem = udev_device_get_subsystem(device);
        // Other actions leave the node empty, and the check at the loop's end drops them.
        if ((added || removed) && node) {
            notice.arrived = added;
            notice.node = QString::fromLocal8Bit(node);
            notice.serial = subsystem && std::strcmp(subsystem, "tty") == 0;
            if (added) {
                // The parent belongs to the device: not released here.
                udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
                notice.hasIds = usb && ReadUsbId(usb, "idVendor", notice.vendorId) &&
                                ReadUsbId(usb, "idProduct", notice.productId);
            }
        }
        // The action, node and subsystem strings belong to the device and end with it; the notice
        // holds its own copies, so it can be passed on afterwards.
        udev_device_unref(device);
        if (!notice.node.isEmpty())
            Notice(notice);
    }
}
