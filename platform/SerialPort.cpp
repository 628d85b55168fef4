#include "platform/SerialPort.h"

#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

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

QStringList CSerialPort::FindPortNames() {
    const QByteArray env = qgetenv("ZEPHKORA_SERIAL_PORTS");
    QStringList names;
    auto addUnique = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    };
    if (!env.isEmpty()) {
        const QString list = QFile::decodeName(env);
        for (const QString& part : list.split(QRegularExpression(QStringLiteral("[:,]")), Qt::SkipEmptyParts))
            addUnique(part.trimmed());
        return names;
    }
    QStringList silicon;
    QStringList ftdi;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (!info.hasVendorIdentifier())
            continue;
        if (info.vendorIdentifier() == kSiliconBridgeVendor && info.hasProductIdentifier() &&
            info.productIdentifier() == kSiliconBridgeProduct)
            silicon.append(info.systemLocation());
        else if (info.vendorIdentifier() == kFtdiVendor)
            ftdi.append(info.systemLocation());
    }
    silicon.sort();
    ftdi.sort();
    for (const QString& name : silicon)
        addUnique(name);
    for (const QString& name : ftdi)
        addUnique(name);
    return names;
}

bool CSerialPort::Open(const QString& path) {
    Close();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    port->setReadBufferSize(kReadBufferSize);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    struct termios2 saved {};
    m_haveSaved = GetLine(port->handle(), saved);
    if (m_haveSaved)
        std::memcpy(m_saved, &saved, sizeof saved);
    port->clear(QSerialPort::AllDirections);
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
