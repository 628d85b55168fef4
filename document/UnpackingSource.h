#pragma once
// The first entry of a zip archive, unpacked while an archive reads it (CArchiveSource): an
// activity is read straight from its file without its whole stream being held in memory. It is
// also a sequential device, so that readers that take a device read it the same way. The
// entry is checked as MyCompress::Decompress checks it: method, encryption and size before the
// first byte, and its length and checksum once the last byte has been unpacked (Finish).

#include "document/Archive.h"

#include <QFile>
#include <QIODevice>
#include <QString>

class UnpackingSource final : public QIODevice, public CArchiveSource {
public:
    UnpackingSource() = default;
    ~UnpackingSource() override;
    UnpackingSource(const UnpackingSource&) = delete;
    UnpackingSource& operator=(const UnpackingSource&) = delete;

    // Opens the archive's first entry (and the device, for reading); false, with *reason saying
    // why, when it cannot be read.
    bool Open(const QString& zipPath, QString* reason = nullptr);
    bool isSequential() const override { return true; }
    qint64 Pull(char* to, qint64 max) override;
    qint64 Size() const override { return m_size; }
    // Unpacks whatever the reader left and checks the entry's length and checksum; false, with
    // *reason, when the entry is damaged. The archive is closed either way.
    bool Finish(QString* reason = nullptr);
    // For a reader that stopped on data it could not read: whether the entry itself is damaged
    // (checked as Finish checks it), in which case the unpacking's own reason is the one to give.
    bool Damaged() { return !Finish(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return Pull(data, maxSize); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void Close();

    QFile m_file;
    void* m_zip = nullptr; // minizip's unzFile
    qint64 m_size = 0;     // the entry's unpacked size, as its header gives it
    qint64 m_unpacked = 0;
    QString m_why; // the first thing found wrong
};
