#pragma once
// The first entry of a zip archive, unpacked while an archive reads it (CArchiveSource): an
// activity is read straight from its file without its whole stream being held in memory. It is
// also a sequential device, so that readers that take a device read it the same way. The
// entry is checked as MyCompress::Decompress checks it: method, encryption and size before the
// first byte, and its length and checksum once the last byte has been unpacked (Finish).
//
// The entry is unpacked ahead of the reader on a thread of its own, a few pieces at a time, so
// that unpacking (and the checksum the unpacking keeps) and reading what was unpacked run side by
// side: on two cores an open takes about as long as the slower of the two, not both together.

#include "document/Archive.h"

#include <QFile>
#include <QIODevice>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    // A piece of the entry unpacked ahead: its bytes, how many it holds and how many were read.
    struct Piece {
        std::unique_ptr<char[]> bytes;
        qint64 size = 0;
        qint64 read = 0;
    };
    static constexpr int kPieces = 4;
    static constexpr qint64 kPieceBytes = qint64(1) << 18;

    void Close();
    // The unpacking thread: fills pieces until the entry ends, it fails or it is stopped; once the
    // reader is done (m_rest) it unpacks the rest into one piece, only for the checksum.
    void Unpack();
    // Stops the unpacking thread and waits for it; with rest, it first unpacks the entry's rest.
    void StopUnpacking(bool rest);

    QFile m_file;
    void* m_zip = nullptr; // minizip's unzFile, used by the unpacking thread while it runs
    qint64 m_size = 0;     // the entry's unpacked size, as its header gives it
    QString m_why;         // the first thing found wrong

    std::thread m_unpacker;
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Guarded by m_lock: pieces unpacked and not yet read, in order; emptied pieces to fill again;
    // what the thread has unpacked, whether it is done, and whether it damaged data or was told
    // to stop or to unpack the rest.
    std::deque<Piece> m_ready;
    std::vector<std::unique_ptr<char[]>> m_empty;
    qint64 m_unpacked = 0;
    bool m_unpackEnded = false;
    bool m_damaged = false;
    bool m_stop = false;
    bool m_rest = false;
};
