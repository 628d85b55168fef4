#pragma once
// A room with a first-generation serial receiver and no colour receiver: the receiver sits on the
// master side of a pseudo-terminal, the only serial port the program looks at.

#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

// A first-generation receiver on the master side of a pseudo-terminal: it answers the version
// request and counts the keep-alive bytes the program sends it.
class IdleSerialReceiver {
public:
    IdleSerialReceiver() {
        m_notifier = std::make_unique<QSocketNotifier>(pty.MasterFd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    }
    void Take() {
        const QByteArray written = pty.TakeWritten();
        if (!m_answered && written.contains(QByteArray::fromHex("7E0129CE"))) {
            m_answered = true;
            pty.Send(QByteArray::fromHex("7E026405CE"));
        }
        m_sent += written;
    }
    // What the program sent since the last call.
    QByteArray TakeSent() {
        Take();
        QByteArray sent;
        sent.swap(m_sent);
        return sent;
    }

    PseudoTerminal pty;

private:
    QByteArray m_sent;
    bool m_answered = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// No colour receiver is plugged in; the serial receiver is the only port listed.
struct SerialRoom {
    SerialRoom() {
        absent.present = false;
        serialPorts.Set(receiver.pty.SlavePath().toLocal8Bit());
    }
    SerialPortListKept serialPorts;
    SimulatedColourReceiver absent;
    IdleSerialReceiver receiver;
};
