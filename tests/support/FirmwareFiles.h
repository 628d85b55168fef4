#pragma once
// Firmware images for the tests: a small Intel HEX writer of the tests' own, and a data folder
// with the two files and their manifest, pointed at by ZEPHKORA_DATA_DIR while it lives.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

// One Intel HEX record line (with CR LF): count, address, type, data and the two's-complement
// checksum; checksumDelta spoils the checksum.
inline QByteArray HexRecord(int address, int type, const std::vector<uint8_t>& data, int checksumDelta = 0) {
    std::vector<uint8_t> bytes = {uint8_t(data.size()), uint8_t(address >> 8), uint8_t(address),
                                  uint8_t(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    bytes.push_back(uint8_t((-sum + checksumDelta) & 0xFF));
    QByteArray line(":");
    for (uint8_t b : bytes)
        line += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    return line + "\r\n";
}

inline QByteArray HexEndRecord() {
    return HexRecord(0, 1, {});
}

// The bytes from..from+count-1 of a block as data records of up to 16 bytes.
inline QByteArray HexData(int address, const std::vector<uint8_t>& data) {
    QByteArray text;
    for (size_t at = 0; at < data.size(); at += 16) {
        const size_t n = std::min<size_t>(16, data.size() - at);
        text += HexRecord(address + int(at), 0,
                          std::vector<uint8_t>(data.begin() + long(at), data.begin() + long(at + n)));
    }
    return text;
}

// Bytes counting from a seed, so that every packet's content differs.
inline std::vector<uint8_t> CountingBytes(int count, int seed) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(uint8_t(seed + i * 7));
    return bytes;
}

class FirmwareDataFolder {
public:
    FirmwareDataFolder()
        : m_saved(qgetenv("ZEPHKORA_DATA_DIR")), m_hadSaved(qEnvironmentVariableIsSet("ZEPHKORA_DATA_DIR")) {
        QDir(m_dir.path()).mkpath(QStringLiteral("firmware"));
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(m_dir.path()));
    }
    ~FirmwareDataFolder() {
        if (m_hadSaved)
            qputenv("ZEPHKORA_DATA_DIR", m_saved);
        else
            qunsetenv("ZEPHKORA_DATA_DIR");
    }
    QString Path(const QString& name) const { return m_dir.path() + QStringLiteral("/firmware/") + name; }
    void WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    static QByteArray Sha256(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    // Both files and a manifest that matches them (or the hashes given).
    void Write(const QByteArray& handset, const QByteArray& receiver, const QString& receiverVersion = "2.10",
               QByteArray handsetHash = {}, QByteArray receiverHash = {}) const {
        WriteFile(QStringLiteral("handset.hex"), handset);
        WriteFile(QStringLiteral("receiver.hex"), receiver);
        if (handsetHash.isEmpty())
            handsetHash = Sha256(handset);
        if (receiverHash.isEmpty())
            receiverHash = Sha256(receiver);
        WriteFile(QStringLiteral("manifest.json"), "{ \"handset.hex\": { \"sha256\": \"" + handsetHash +
                                                       "\" },\n  \"receiver.hex\": { \"sha256\": \"" +
                                                       receiverHash + "\", \"version\": \"" +
                                                       receiverVersion.toLatin1() + "\" } }\n");
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_hadSaved;
};
