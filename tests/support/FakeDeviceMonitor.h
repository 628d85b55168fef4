#pragma once
// A device monitor that tests drive by hand: plugging and unplugging hidraw nodes goes through the
// real monitor's matching, without udev.

#include "platform/DeviceMonitor.h"

class CFakeDeviceMonitor : public CDeviceMonitor {
public:
    CFakeDeviceMonitor(uint16_t vendorId = 0x0451, uint16_t productId = 0x8887)
        : CDeviceMonitor(vendorId, productId) {}

    bool Start() override {
        ++starts;
        return true;
    }
    // A device with these ids appears under node.
    void Plug(const QString& node, uint16_t vendorId = 0x0451, uint16_t productId = 0x8887) {
        Notice({true, node, true, vendorId, productId});
    }
    // The node goes (its ids can no longer be read).
    void Unplug(const QString& node) { Notice({false, node, false, 0, 0}); }
    // A serial port of a USB device with these ids appears under node.
    void PlugSerial(const QString& node, uint16_t vendorId = 0x10C4, uint16_t productId = 0xEA60) {
        Notice({true, node, true, vendorId, productId, true});
    }

    int starts = 0;
};
