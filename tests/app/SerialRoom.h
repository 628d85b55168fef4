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

// A first-generation receiver on the master side of a pseudo-terminal: it answers every version
// request, as each start of the receiver sends one, and counts the keep-alive bytes the program
// sends it.
class IdleSerialReceiver {
public:
    IdleSerialReceiver() {
        m_notifier = std::make_unique<QSocketNotifier>(pty.MasterFd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    }
    void Take() {
        const QByteArray written = pty.TakeWritten();
        const QByteArray request = QByteArray::fromHex("7E0129CE");
        // A request may come in two reads: the end of what was looked at stays for the next.
        m_unanswered += written;
        for (qsizetype at = m_unanswered.indexOf(request); at >= 0; at = m_unanswered.indexOf(request)) {
            pty.Send(QByteArray::fromHex("7E026405CE"));
            m_unanswered.remove(0, at + request.size());
        }
        m_unanswered = m_unanswered.right(request.size() - 1);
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
    QByteArray m_unanswered;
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
