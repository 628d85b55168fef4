#pragma once
// One serial port of a receiver (a USB-serial bridge's virtual port, or a pseudo-terminal in
// tests). The user-interface thread drives it and never waits on it: a read takes only what has
// already arrived, a write hands the bytes to the port's own buffer, which drains while the event
// loop runs. Opening discards what is queued in both directions and remembers the port's line
// settings; closing puts them back. Rates the toolkit cannot set (250000, 128000 baud) are set
// through the kernel's arbitrary-rate interface.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;

class CSerialPort {
public:
    CSerialPort();
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // The candidate ports of the receivers' USB-serial bridges: present ports of 10C4:EA60 first,
    // then of vendor 0403, each group sorted, no name twice. ZEPHKORA_SERIAL_PORTS (device paths
    // separated by ':' or ',') replaces that list, for trials on pseudo-terminals.
    static QStringList FindPortNames();
    // The same list read from a sysfs tree (normally "/sys"): only the USB-serial devices are
    // looked at, so a machine without such a bridge costs one directory listing.
    static QStringList FindPortNamesIn(const QString& sysfsRoot);
    // Whether a USB device with these ids is one of the receivers' bridges.
    static bool IsReceiverBridge(uint16_t vendorId, uint16_t productId);

    // Opens the port read-write (a name without '/' is looked up under /dev), discards what is
    // queued both ways and remembers its settings. False when it cannot be opened; GetOpenError
    // then says why.
    bool Open(const QString& path);
    QString GetOpenError() const { return m_openError; }
    // Line settings: rate, data bits 5..8, parity 'N', 'E' or 'O', stop bits 1 or 2; no flow
    // control. False when the port refuses them (or is closed).
    bool Setup(int baudRate, int dataBits, char parity, int stopBits);
    // Discards what is queued in both directions.
    bool Purge();

    // Copies up to size bytes that have already arrived into buffer. Answers the number copied
    // (0 when nothing is there), or -1 when the port failed or vanished (it is then closed).
    int Read(uint8_t* buffer, int size);

    enum class WriteResult { Written, Failed };
    // Queues the bytes for sending without waiting. Failed: the port refused them, or more than
    // the bound is still waiting to go out (the receiver does not take what it is sent).
    WriteResult Write(const uint8_t* bytes, int length);
    // The most bytes allowed to wait unsent before a write counts as failed.
    static constexpr int kMaxUnsent = 16 * 1024;
    // The most bytes a port buffers from the device between two reads.
    static constexpr int kReadBufferSize = 64 * 1024;

    // Called from the event loop (never from within a call on the port) when bytes arrive on the
    // open port: a caller that rests between reads wakes from it. Kept across opens.
    void SetArrivalHandler(std::function<void()> handler) { m_onArrival = std::move(handler); }

    // False once the port was closed, failed or its device vanished.
    bool IsOpen();
    // Restores the settings found at Open and releases the port.
    void Close();
    QString GetPath() const { return m_path; }

private:
    bool CheckVanished();

    std::unique_ptr<QSerialPort> m_port;
    std::function<void()> m_onArrival;
    QString m_path;
    QString m_openError;
    bool m_haveSaved = false;
    unsigned char m_saved[64] = {}; // the kernel's line settings found at Open
};
