#pragma once
// Every command a colour driver commits, byte for byte, for the tests that hold whole families of
// screens to what they were: the number of commands and a digest of all their bytes. A change of
// a single byte, of the order or of the route changes the digest.

#include "session/Interface.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <string>

class CommittedCommands {
public:
    void Add(const COutCom& command) {
        // The report id, the length, the payload it counts and the route flag.
        const int used = std::min<int>(2 + command.Length(), COutCom::kRecordSize - 1);
        m_bytes.append(reinterpret_cast<const char*>(command.m_bytes.data()), used);
        m_bytes.append(char(command.Flag()));
        ++m_count;
    }
    void Clear() {
        m_bytes.clear();
        m_count = 0;
    }
    // "count:first 16 hex digits of the SHA-256 of the bytes".
    std::string Record() const {
        const QByteArray digest = QCryptographicHash::hash(m_bytes, QCryptographicHash::Sha256).toHex();
        return std::to_string(m_count) + ":" + digest.left(16).toStdString();
    }

private:
    QByteArray m_bytes;
    int m_count = 0;
};
