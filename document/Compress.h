#pragma once
// The zip container of the program's files: one file packed as the single deflated entry of a
// standard zip archive, and the first entry of an archive unpacked back into a file.

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>
#include <memory>

class QIODevice;

class MyCompress {
public:
    // Name of the one entry written. Readers never look at it, so any name stays compatible; a
    // fixed one keeps local paths out of shared files.
    static const char* const kEntryName;
    // Largest entry packed or unpacked. Far above any activity; stops a small damaged or hostile
    // archive from filling the disk.
    static constexpr qint64 kMaxUnpackedSize = qint64(1) << 30;
    // Copy buffer, in both directions.
    static constexpr int kBlockSize = 16384;

    MyCompress() = default;
    virtual ~MyCompress() = default;

    // Packs the file at sourcePath into a new archive at zipPath. The archive is written beside
    // the target and renamed over it, so a failure leaves any previous archive as it was.
    // Returns true only when every step succeeded; on failure *reason (when given) says why.
    bool Compress(const QString& sourcePath, const QString& zipPath, QString* reason = nullptr);
    // Unpacks the first entry of the archive at zipPath into targetPath, whatever the entry's
    // name; later entries are ignored. Only stored and deflated entries are taken, the checksum
    // and size must match, and the entry may not exceed kMaxUnpackedSize. The target is written
    // beside its place and renamed into it, so a failure leaves no partial file behind.
    bool Decompress(const QString& targetPath, const QString& zipPath, QString* reason = nullptr);

    // Unpacks the first entry into memory, with the same checks as Decompress; out is empty on
    // failure.
    bool DecompressToMemory(const QString& zipPath, QByteArray& out, QString* reason = nullptr);
    // Packs bytes held in memory into a new archive at zipPath, as Compress does with a file.
    bool CompressBytes(const QByteArray& bytes, const QString& zipPath, QString* reason = nullptr);

    // The same on open devices (source and archive readable and seekable, target writable).
    bool CompressStream(QIODevice& source, QIODevice& zip, QString* reason = nullptr);
    bool DecompressStream(QIODevice& zip, QIODevice& target, QString* reason = nullptr);

private:
    // Unpacks into the target device, or into memory when target is null.
    bool Unpack(QIODevice& zip, QIODevice* target, QByteArray* memory, QString* reason);
};

// The one deflated entry of a new archive on an open device, written a piece at a time: the same
// bytes, however the entry's data is cut into pieces.
class CZipEntryWriter {
public:
    // Begins the archive and its entry on zip, open for writing and seekable.
    explicit CZipEntryWriter(QIODevice& zip);
    // An archive not finished is left incomplete on its device.
    ~CZipEntryWriter();
    CZipEntryWriter(const CZipEntryWriter&) = delete;
    CZipEntryWriter& operator=(const CZipEntryWriter&) = delete;

    // Deflates the next n bytes into the entry; false once anything has failed.
    bool Write(const char* bytes, qint64 n);
    // Ends the entry and writes the archive's directory; false when any step failed.
    bool Finish();
    bool Failed() const { return !m_why.isEmpty(); }
    // Why it failed, in words; empty while nothing has.
    const QString& Reason() const { return m_why; }

private:
    void* m_zip = nullptr;
    qint64 m_total = 0;
    QString m_why;
};

// A new archive file of one deflated entry, written a piece at a time beside its target and renamed
// over it only once it is complete: a failure at any step leaves the previous file as it was.
class CPackedFileWriter {
public:
    explicit CPackedFileWriter(const QString& zipPath);
    // An archive not put in place is dropped.
    ~CPackedFileWriter();
    CPackedFileWriter(const CPackedFileWriter&) = delete;
    CPackedFileWriter& operator=(const CPackedFileWriter&) = delete;

    // Deflates the next n bytes; false once anything has failed.
    bool Write(const char* bytes, qint64 n);
    bool Failed() const;
    // Ends the archive; false (the archive dropped, *reason saying why) when any step failed.
    bool Complete(QString* reason);
    // Renames the completed archive over the target; false (the target as it was) when it cannot.
    bool PutInPlace(QString* reason);
    // Drops the archive: the target stays as it was.
    void Abandon();

private:
    QString m_path;
    QSaveFile m_file;
    QString m_openFailure;
    std::unique_ptr<CZipEntryWriter> m_entry;
};

// Whether the file starts as a zip archive does (a local file header, an empty archive's end
// record, or a spanned archive's marker). A file that does but cannot be unpacked is a damaged
// container, not a plain stream.
bool LooksLikeZip(const QString& path);
