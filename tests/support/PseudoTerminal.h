#pragma once
// A pseudo-terminal pair standing in for a receiver's serial port: the program opens the slave
// path through its real serial port code, the test plays the device on the master side. The
// master is non-blocking, so a test only ever takes what the program has already written.

#include <QByteArray>
#include <QString>

#include <asm/termbits.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            CloseMaster();
            return;
        }
        char name[128] = {};
        if (ptsname_r(m_master, name, sizeof name) == 0)
            m_slavePath = QString::fromLocal8Bit(name);
        // Keeps the slave side alive (no hang-up) between the program's open and close.
        m_keeper = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Raw mode on the line, so bytes pass unchanged both ways.
        struct termios2 t {};
        if (m_keeper >= 0 && ioctl(m_keeper, TCGETS2, &t) == 0) {
            t.c_iflag = 0;
            t.c_oflag = 0;
            t.c_lflag = 0;
            ioctl(m_keeper, TCSETS2, &t);
        }
    }
    ~PseudoTerminal() {
        CloseMaster();
        if (m_keeper >= 0)
            ::close(m_keeper);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsValid() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    QString SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // What the program has written since the last call.
    QByteArray TakeWritten() {
        QByteArray out;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            out.append(buffer, static_cast<int>(got));
        }
        return out;
    }
    // The device sends these bytes to the program.
    void Send(const QByteArray& bytes) {
        if (m_master >= 0 && !bytes.isEmpty())
            (void)!::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // The slave's current line settings, as the program left them.
    bool SlaveSettings(struct termios2& t) const {
        return m_keeper >= 0 && ioctl(m_keeper, TCGETS2, &t) == 0;
    }
    // The device is unplugged: the master goes, and the slave can then only fail.
    void Unplug() {
        CloseMaster();
        if (m_keeper >= 0)
            ::close(m_keeper);
        m_keeper = -1;
    }

private:
    void CloseMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    int m_master = -1;
    int m_keeper = -1;
    QString m_slavePath;
};
