#pragma once
// The list of serial ports the program looks at (ZEPHKORA_SERIAL_PORTS) while a test lives: the
// test sets it as its receivers need, and the list is put back as it was when the test ends.

#include <QByteArray>
#include <QtGlobal>

class SerialPortListKept {
public:
    SerialPortListKept() = default;
    explicit SerialPortListKept(const QByteArray& ports) { Set(ports); }
    ~SerialPortListKept() {
        if (m_hadPorts)
            qputenv(kVariable, m_savedPorts);
        else
            qunsetenv(kVariable);
    }
    SerialPortListKept(const SerialPortListKept&) = delete;
    SerialPortListKept& operator=(const SerialPortListKept&) = delete;

    void Set(const QByteArray& ports) { qputenv(kVariable, ports); }

private:
    static constexpr const char* kVariable = "ZEPHKORA_SERIAL_PORTS";
    bool m_hadPorts = qEnvironmentVariableIsSet(kVariable);
    QByteArray m_savedPorts = qgetenv(kVariable);
};
