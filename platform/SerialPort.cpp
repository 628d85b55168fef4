#include "platform/SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

#include <algorithm>
#include <cstring>

// The kernel's own line-settings structure (with arbitrary rates); <termios.h> is not included,
// as its struct of the same name differs.
#include <asm/termbits.h>
#include <sys/ioctl.h>

static_assert(sizeof(struct termios2) <= 64, "saved settings buffer too small");

namespace {

constexpr uint16_t kSiliconBridgeVendor = 0x10C4;
constexpr uint16_t kSiliconBridgeProduct = 0xEA60;
constexpr uint16_t kFtdiVendor = 0x0403;

bool GetLine(int fd, struct termios2& settings) {
    return fd >= 0 && ioctl(fd, TCGETS2, &settings) == 0;
}

bool SetLine(int fd, const struct termios2& settings) {
    return fd >= 0 && ioctl(fd, TCSETS2, &settings) == 0;
}

// Sets an arbitrary rate both ways through the kernel's BOTHER form.
bool SetRate(int fd, int baudRate) {
    struct termios2 settings {};
    if (!GetLine(fd, settings))
        return false;
    settings.c_cflag &= ~CBAUD;
    settings.c_cflag |= BOTHER;
    settings.c_cflag &= ~(CBAUD << IBSHIFT);
    settings.c_cflag |= BOTHER << IBSHIFT;
    settings.c_ispeed = static_cast<speed_t>(baudRate);
    settings.c_ospeed = static_cast<speed_t>(baudRate);
    if (!SetLine(fd, settings))
        return false;
    return GetLine(fd, settings) && settings.c_ospeed == static_cast<speed_t>(baudRate);
}

} // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort() {
    Close();
}

bool CSerialPort::IsReceiverBridge(uint16_t vendorId, uint16_t productId) {
    return (vendorId == kSiliconBridgeVendor && productId == kSiliconBridgeProduct) ||
           vendorId == kFtdiVendor;
}

QStringList CSerialPort::FindPortNames() {
    const QByteArray env = qgetenv("ZEPHKORA_SERIAL_PORTS");
    if (env.isEmpty())
        return FindPortNamesIn(QStringLiteral("/sys"));
    QStringList names;
    const QString list = QFile::decodeName(env);
    for (const QString& part : list.split(QRegularExpression(QStringLiteral("[:,]")), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

namespace {

// A USB id as sysfs writes it: four hex digits and a line end.
bool ReadSysfsId(const QString& path, uint16_t& id) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const uint value = QString::fromLatin1(file.read(16)).trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return false;
    id = uint16_t(value);
    return true;
}

} // namespace

QStringList CSerialPort::FindPortNamesIn(const QString& sysfsRoot) {
    // Both bridges' drivers are USB-serial drivers: each port is listed there by its tty name,
    // linked to its place under the USB interface, whose parent is the USB device with the ids.
    const QDir ports(sysfsRoot + QStringLiteral("/bus/usb-serial/devices"));
    QStringList silicon;
    QStringList ftdi;
    const QStringList entries = ports.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& tty : entries) {
        const QString place = QFileInfo(ports.filePath(tty)).canonicalFilePath();
        if (place.isEmpty())
            continue;
        QDir device(place);
        uint16_t vendor = 0;
        uint16_t product = 0;
        // The interface is one level up, the USB device two; a few more levels are tried for
        // drivers that add one of their own.
        bool found = false;
        for (int up = 0; up < 4 && !found && device.cdUp(); ++up)
            found = ReadSysfsId(device.filePath(QStringLiteral("idVendor")), vendor) &&
                    ReadSysfsId(device.filePath(QStringLiteral("idProduct")), product);
        if (!found || !IsReceiverBridge(vendor, product))
            continue;
        const QString node = QStringLiteral("/dev/") + tty;
        if (vendor == kSiliconBridgeVendor)
            silicon.append(node);
        else
            ftdi.append(node);
    }
    silicon.sort();
    ftdi.sort();
    QStringList names;
    for (const QString& name : silicon + ftdi)
        if (!names.contains(name))
            names.append(name);
    return names;
}

bool CSerialPort::Open(const QString& path) {
    Close();
    m_openError.clear();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    port->setReadBufferSize(kReadBufferSize);
    if (!port->open(QIODevice::ReadWrite)) {
        m_openError = port->errorString();
        return false;
    }
    struct termios2 saved {};
    m_haveSaved = GetLine(port->handle(), saved);
    if (m_haveSaved)
        std::memcpy(m_saved, &saved, sizeof saved);
    port->clear(QSerialPort::AllDirections);
    // Queued: the toolkit tells of arrivals inside a read too, where the caller must not be called
    // back (it may close the port there). Its errors are not followed: a read that finds nothing
    // on some ports reports one each time, and the caller's own reads find a port that failed.
    QObject::connect(
        port.get(), &QSerialPort::readyRead, port.get(),
        [this] {
            if (m_onArrival)
                m_onArrival();
        },
        Qt::QueuedConnection);
    m_port = std::move(port);
    m_path = path;
    return true;
}

bool CSerialPort::Setup(int baudRate, int dataBits, char parity, int stopBits) {
    if (!IsOpen())
        return false;
    QSerialPort::DataBits bits;
    switch (dataBits) {
    case 5:
        bits = QSerialPort::Data5;
        break;
    case 6:
        bits = QSerialPort::Data6;
        break;
    case 7:
        bits = QSerialPort::Data7;
        break;
    case 8:
        bits = QSerialPort::Data8;
        break;
    default:
        return false;
    }
    QSerialPort::Parity par;
    switch (parity) {
    case 'N':
        par = QSerialPort::NoParity;
        break;
    case 'E':
        par = QSerialPort::EvenParity;
        break;
    case 'O':
        par = QSerialPort::OddParity;
        break;
    default:
        return false;
    }
    if (stopBits != 1 && stopBits != 2)
        return false;
    if (!m_port->setDataBits(bits) || !m_port->setParity(par) ||
        !m_port->setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) ||
        !m_port->setFlowControl(QSerialPort::NoFlowControl))
        return false;
    // The toolkit's setter may refuse a rate outside the standard list or leave another in
    // place; the rate is checked and, where needed, set through the kernel directly (last, so no
    // later toolkit setter writes its cached rate back).
    m_port->setBaudRate(baudRate);
    struct termios2 now {};
    if (GetLine(m_port->handle(), now) && now.c_ospeed == static_cast<speed_t>(baudRate) &&
        now.c_ispeed == static_cast<speed_t>(baudRate))
        return true;
    return SetRate(m_port->handle(), baudRate);
}

bool CSerialPort::Purge() {
    return IsOpen() && m_port->clear(QSerialPort::AllDirections);
}

bool CSerialPort::CheckVanished() {
    if (!m_port)
        return true;
    const QSerialPort::SerialPortError error = m_port->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
        error == QSerialPort::WriteError) {
        Close();
        return true;
    }
    return false;
}

int CSerialPort::Read(uint8_t* buffer, int size) {
    if (!IsOpen())
        return -1;
    if (size <= 0)
        return 0;
    if (m_port->bytesAvailable() < size)
        m_port->waitForReadyRead(0); // takes what the device has delivered, never waits
    if (CheckVanished())
        return -1;
    const qint64 got = m_port->read(reinterpret_cast<char*>(buffer), size);
    if (got < 0 || CheckVanished()) {
        Close();
        return -1;
    }
    return static_cast<int>(got);
}

CSerialPort::WriteResult CSerialPort::Write(const uint8_t* bytes, int length) {
    if (!IsOpen())
        return WriteResult::Failed;
    if (m_port->bytesToWrite() > kMaxUnsent)
        return WriteResult::Failed;
    if (length > 0 && m_port->write(reinterpret_cast<const char*>(bytes), length) != length)
        return WriteResult::Failed;
    m_port->waitForBytesWritten(0); // hands what it can to the device now, never waits
    if (CheckVanished())
        return WriteResult::Failed;
    return WriteResult::Written;
}

bool CSerialPort::IsOpen() {
    if (!m_port || !m_port->isOpen())
        return false;
    return !CheckVanished();
}

void CSerialPort::Close() {
    if (!m_port)
        return;
    if (m_port->isOpen()) {
        if (m_haveSaved) {
            struct termios2 saved {};
            std::memcpy(&saved, m_saved, sizeof saved);
            SetLine(m_port->handle(), saved);
        }
        m_port->close();
    }
    m_port.reset();
    m_haveSaved = false;
}
