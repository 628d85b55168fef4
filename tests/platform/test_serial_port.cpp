/*
 * Runs CSerialPort against pseudo terminals, whose master side plays the device: it sends bytes,
 * takes what was written, reports the line settings and can be unplugged. The finding of ports is
 * tested apart from that, once from a list given by a variable and once from a sysfs tree built in
 * a temporary folder. In the tests that set the line, Open comes before Setup.
 */
#include "platform/SerialPort.h"
#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

#include <vector>

namespace {

// Collects what is waiting until a read gives 0, for nothing there, or -1, for a lost device. The
// 50 rounds of 256 bytes end it after 12800 bytes at most, so a port that keeps delivering cannot
// hang the test.
QByteArray ReadAll(CSerialPort& port) {
    QByteArray out;
    uint8_t buffer[256];
    for (int i = 0; i < 50; ++i) {
        const int got = port.Read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        out.append(reinterpret_cast<const char*>(buffer), got);
    }
    return out;
}

} // namespace

TEST(SerialPort, TheVariableReplacesTheListInItsOrderWithoutRepeats) {
    // Colon and comma both separate names. The second pts/9 is dropped and the first keeps its
    // place, so 9, 3, 9 gives 9, 3 and not a sorted list.
    const SerialPortListKept list("/dev/pts/9:/dev/pts/3,/dev/pts/9");
    EXPECT_EQ(CSerialPort::FindPortNames(), QStringList({"/dev/pts/9", "/dev/pts/3"}));
}

TEST(SerialPort, ReceiverLineSettingsReachTheDeviceAndAreRestoredOnClose) {
    // Neither rate has a Bxxx constant in Linux's termios. They need termios2, which carries the
    // speed as a plain number, and so the speed fields are compared with the rate itself.
    for (const int rate : {250000, 128000}) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.IsValid());
        // Taken before Open, as the state that Close has to bring back.
        struct termios2 before {};
        ASSERT_TRUE(pty.SlaveSettings(before));

        CSerialPort port;
        ASSERT_TRUE(port.Open(pty.SlavePath()));
        ASSERT_TRUE(port.Setup(rate, 8, 'N', 1)) << rate;
        struct termios2 t {};
        ASSERT_TRUE(pty.SlaveSettings(t));
        EXPECT_EQ(t.c_ospeed, static_cast<speed_t>(rate));
        EXPECT_EQ(t.c_ispeed, static_cast<speed_t>(rate));
        // CSIZE covers several bits, so the masked field is compared with CS8 as a whole; the
        // flags below are each tested for being off. With IXON left on, the bytes 0x11 and 0x13 in
        // binary data would be taken as flow control.
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
        EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

        port.Close();
        struct termios2 after {};
        ASSERT_TRUE(pty.SlaveSettings(after));
        EXPECT_EQ(after.c_ospeed, before.c_ospeed);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST(SerialPort, BytesPassBothWaysWithoutWaitingAndOpenDiscardsOldInput) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    // Sent before the port is opened, so these bytes wait in the terminal's input. If opening and
    // setting up kept them, the first read below would return them instead of 0.
    pty.Send(QByteArray("stale bytes from before"));
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    ASSERT_TRUE(port.Setup(250000, 8, 'N', 1));

    uint8_t buffer[16];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0) << "nothing arrived: an empty read, no wait";

    const QByteArray frame("\x7E\x03\x61\x05\x31\xCE", 6);
    pty.Send(frame);
    EXPECT_EQ(ReadAll(port), frame);

    const uint8_t out[] = {0x7E, 0x01, 0x29, 0xCE};
    EXPECT_EQ(port.Write(out, sizeof out), CSerialPort::WriteResult::Written);
    EXPECT_EQ(pty.TakeWritten(), QByteArray("\x7E\x01\x29\xCE", 4));
}

TEST(SerialPort, UnsentDataAboveTheBoundFails) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    // Nobody reads the master: the kernel's buffer fills, then the port's own.
    const std::vector<uint8_t> block(4096, 0x55);
    // At most 200 blocks of 4096 bytes, 819200 in all, are offered. The test asks for a failure
    // somewhere within that and not at a certain block, as the kernel's share of the buffering is
    // not the port's to fix.
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i)
        failed = port.Write(block.data(), static_cast<int>(block.size())) == CSerialPort::WriteResult::Failed;
    EXPECT_TRUE(failed);
}

TEST(SerialPort, AVanishedDeviceClosesThePort) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    ASSERT_TRUE(port.IsOpen());
    // The read after this has to give -1, not the 0 of an idle line, and it closes the port by
    // itself: no Close is called before IsOpen is asked.
    pty.Unplug();
    uint8_t buffer[16];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), -1);
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, AMissingDeviceDoesNotOpen) {
    CSerialPort port;
    EXPECT_FALSE(port.Open("/nonexistent/ttyZK0"));
    EXPECT_FALSE(port.IsOpen());
    // Why, for the log and the status line.
    EXPECT_FALSE(port.GetOpenError().isEmpty());
}

// The ports of the receivers' bridges as the system lists its USB-serial devices: a tree laid out
// as sysfs lays it out, each port linked to its place under its USB interface and device.
TEST(SerialPort, OnlyTheReceiverBridgesPortsAreListedSiliconLabsFirst) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString sysfs = root.path();
    QDir(sysfs).mkpath(QStringLiteral("bus/usb-serial/devices"));
    const struct {
        const char* tty;
        const char* vendor;
        const char* product;
    } devices[] = {
        {"ttyUSB3", "10c4", "ea60"}, {"ttyUSB0", "0403", "6001"}, {"ttyUSB1", "067b", "2303"},
        {"ttyUSB2", "10c4", "ea60"}, {"ttyUSB4", "10c4", "ea70"},
    };
    // The counter gives each device a folder of its own, 1-1 to 1-5. In a shared one the id files
    // of a later device would overwrite those of an earlier one.
    int bus = 1;
    for (const auto& d : devices) {
        const QString usb = sysfs + QStringLiteral("/devices/usb1/1-%1").arg(bus++);
        // The ids lie in the device's folder, two levels above the port's: 1-1/1-1:1.0/ttyUSB3
        // belongs to 1-1/idVendor. The search has to climb from where the link leads, not from
        // where the link lies.
        const QString place = usb + QStringLiteral("/1-1:1.0/") + QLatin1String(d.tty);
        ASSERT_TRUE(QDir().mkpath(place));
        for (const auto& [name, value] :
             {std::pair{"idVendor", d.vendor}, std::pair{"idProduct", d.product}}) {
            QFile file(usb + '/' + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // sysfs ends its values with a line feed, so the ids have to be compared without it.
            file.write(QByteArray(value) + '\n');
        }
        ASSERT_TRUE(
            QFile::link(place, sysfs + QStringLiteral("/bus/usb-serial/devices/") + QLatin1String(d.tty)));
    }
    // The two 10c4:ea60 ports come first, by name although ttyUSB3 was made before ttyUSB2, then
    // 0403:6001 in spite of its lower number. 067b:2303 is left out, and so is 10c4:ea70: the
    // vendor alone does not decide.
    EXPECT_EQ(CSerialPort::FindPortNamesIn(sysfs),
              QStringList({"/dev/ttyUSB2", "/dev/ttyUSB3", "/dev/ttyUSB0"}));
    // No USB-serial device at all: nothing, from one empty listing.
    EXPECT_TRUE(CSerialPort::FindPortNamesIn(sysfs + QStringLiteral("/none")).isEmpty());
}
