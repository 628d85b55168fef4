#pragma once
// Packing an activity's archive stream into its file while the stream is still being written. The
// archive fills one block after another; each is written at once to "raw.dat", the document's
// scratch copy of the stream, and handed to a thread of its own that deflates it into the file's
// one entry while the archive fills the next. A save so takes about as long as deflating its
// stream, and holds a few blocks of it at a time, never the whole.

#include "document/Archive.h"
#include "document/Compress.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// "raw.dat": the stream written as it comes, never read back, and checked against its length at
// the end (a write cut short by a full disk or a size limit can go unnoticed otherwise). An
// earlier file is removed first: a file cut to nothing and written again is flushed to disk at
// once by some file systems, a new one is not.
class CRawStreamFile {
public:
    explicit CRawStreamFile(const QString& path);
    // Writes the bytes at the end; false once anything has failed.
    bool Append(const char* bytes, qint64 n);
    // Closes the file; true when it holds every byte appended.
    bool Close();

private:
    QFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
};

class CStreamPacker final : public CArchiveSink {
public:
    // Begins "raw.dat" at rawPath and the archive beside zipPath; the target is not touched yet.
    CStreamPacker(const QString& rawPath, const QString& zipPath);
    // Stops the packing thread; an archive not put in place is dropped, the target kept.
    ~CStreamPacker() override;
    CStreamPacker(const CStreamPacker&) = delete;
    CStreamPacker& operator=(const CStreamPacker&) = delete;

    void Take(QByteArray& block) override;
    // The bytes of the stream taken so far.
    qint64 BytesTaken() const { return m_taken; }

    // Once the archive has handed over its last block: waits until every block taken has been
    // packed and closes "raw.dat"; true when it holds the whole stream.
    bool FinishRaw();
    // After FinishRaw: completes the archive and renames it over the target; false (the target
    // as it was, *reason saying why) when the packing failed.
    bool PutInPlace(QString* reason);
    // Drops the archive (the target stays as it was) and the scratch copy: for a stream that
    // could not be written whole.
    void Abandon();

private:
    // The packing thread's work: the blocks in order, until the stream ends.
    void PackBlocks();
    void StopPacking();

    // Blocks filled and not yet packed: the archive waits for room beyond these.
    static constexpr size_t kWaitingBlocks = 4;

    QString m_rawPath;
    CRawStreamFile m_raw;
    // Used only by the packing thread while it runs.
    CPackedFileWriter m_packed;
    qint64 m_taken = 0;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_waiting;
    std::vector<QByteArray> m_spare; // packed blocks, to be filled again
    bool m_ending = false;
    std::thread m_thread; // started last, once every member above is made
};
