/*
 * Packs bytes into the single deflated entry of a zip archive through minizip, and unpacks the
 * first entry of an archive into a device or into memory. Packing ends in CZipEntryWriter, reached
 * from CompressStream() or, for bytes that arrive in pieces, through CPackedFileWriter; unpacking
 * ends in MyCompress::Unpack(). Minizip reads and writes through a QIODevice rather than a path.
 * The stream functions give a bare reason, and the functions that take paths put the path before
 * it. Files are written through QSaveFile and committed only after the archive was closed or the
 * unpacked data was checked, so that order must be kept.
 */
#include "document/Compress.h"

#include "document/ZipDevice.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

const char* const MyCompress::kEntryName = "raw.dat";

// The device's address goes where minizip expects a file name; minizip hands it unchanged to the
// open function of the table. After a failure here m_zip is null and m_why is set, so Write()
// refuses and Finish() returns false.
CZipEntryWriter::CZipEntryWriter(QIODevice& zip) {
    zlib_filefunc64_def functions = ZipDeviceFunctions();
    auto zf = zipOpen2_64(&zip, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zf) {
        m_why = QStringLiteral("the archive cannot be created");
        return;
    }
    m_zip = zf;
    // All time and attribute fields zero: packing the same bytes twice gives the same archive.
    zip_fileinfo info{};
    // This call writes an entry without zip64 fields, which is enough as long as kMaxUnpackedSize
    // (1 GiB) stays below 4 GiB.
    if (zipOpenNewFileInZip(zf, MyCompress::kEntryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK) {
        zipClose(zf, nullptr);
        m_zip = nullptr;
        m_why = QStringLiteral("the archive entry cannot be created");
    }
}

// m_zip is null once Finish() ran or the constructor failed, so the handle is closed only once.
// Closing may still write, so the device must outlive this object.
CZipEntryWriter::~CZipEntryWriter() {
    if (m_zip)
        zipClose(static_cast<zipFile>(m_zip), nullptr);
}

bool CZipEntryWriter::Write(const char* bytes, qint64 n) {
    if (Failed())
        return false;
    // The total runs over all calls and is tested before anything of this piece is deflated:
    // exactly 1 GiB passes, and the piece that crosses it is refused whole.
    m_total += n;
    if (m_total > MyCompress::kMaxUnpackedSize) {
        m_why = QStringLiteral("the file is larger than %1 bytes").arg(MyCompress::kMaxUnpackedSize);
        return false;
    }
    // Pieces far below what minizip's lengths can count.
    constexpr qint64 kPiece = qint64(1) << 20;
    // For n = 2,621,440 the pieces are 1,048,576 twice and then 524,288; n = 0 writes nothing and
    // succeeds.
    for (qint64 at = 0; at < n; at += kPiece) {
        if (zipWriteInFileInZip(static_cast<zipFile>(m_zip), bytes + at,
                                unsigned(std::min(n - at, kPiece))) != ZIP_OK) {
            m_why = QStringLiteral("the archive cannot be written");
            return false;
        }
    }
    return true;
}

bool CZipEntryWriter::Finish() {
    // Without a handle the constructor failed or Finish() already ran, so m_why alone gives the
    // answer and a second call repeats the first result.
    if (!m_zip)
        return !Failed();
    auto zf = static_cast<zipFile>(m_zip);
    // Cleared before closing, so that the destructor does not close the same handle again.
    m_zip = nullptr;
    // Both are closed whatever failed before, so that nothing of minizip's stays behind; the
    // first failure is the one told.
    if (zipCloseFileInZip(zf) != ZIP_OK && m_why.isEmpty())
        m_why = QStringLiteral("the archive entry cannot be completed");
    if (zipClose(zf, nullptr) != ZIP_OK && m_why.isEmpty())
        m_why = QStringLiteral("the archive cannot be completed");
    return !Failed();
}

// Packs from the source's current position to its end. The size test up front refuses before the
// device gets a byte; Write() still counts, which covers a source that yields more than size()
// told.
bool MyCompress::CompressStream(QIODevice& source, QIODevice& zip, QString* reason) {
    if (source.size() > kMaxUnpackedSize)
        return RefuseWith(reason, QStringLiteral("the file is larger than %1 bytes").arg(kMaxUnpackedSize));

    CZipEntryWriter entry(zip);
    if (entry.Failed())
        return RefuseWith(reason, entry.Reason());

    // Holds only a read failure, which the entry knows nothing of; a write failure stays in the
    // entry and is fetched after Finish().
    QString why;
    // Bytes already in memory are handed over where they lie (the size was checked above).
    if (auto* memory = qobject_cast<QBuffer*>(&source)) {
        const QByteArray& bytes = memory->data();
        // Capped at the size so that the length passed on cannot be negative; a buffer already at
        // its end gives an empty entry.
        const qint64 at = std::min<qint64>(memory->pos(), bytes.size());
        entry.Write(bytes.constData() + at, bytes.size() - at);
        // Leaves the buffer at its end, as reading it through would.
        memory->seek(bytes.size());
    } else {
        char buffer[kBlockSize];
        for (;;) {
            const qint64 n = source.read(buffer, kBlockSize);
            if (n < 0) {
                why = QStringLiteral("the file cannot be read: ") + source.errorString();
                break;
            }
            if (n == 0 || !entry.Write(buffer, n))
                break;
        }
    }
    // Called after a read failure too, to close minizip's handle. Its result can be ignored
    // because Reason() is looked at next.
    entry.Finish();
    if (why.isEmpty())
        why = entry.Reason();
    return why.isEmpty() || RefuseWith(reason, why);
}

bool MyCompress::DecompressStream(QIODevice& zip, QIODevice& target, QString* reason) {
    return Unpack(zip, &target, nullptr, reason);
}

// Checks the entry's header, then reads by one of two routes: into memory when that is given, else
// into target, which must then not be null. Output is produced before checksum and size are known
// to match, so on failure the caller must discard what it received.
bool MyCompress::Unpack(QIODevice& zip, QIODevice* target, QByteArray* memory, QString* reason) {
    zlib_filefunc64_def functions = ZipDeviceFunctions();
    unzFile uf = unzOpen2_64(&zip, &functions);
    if (!uf)
        return RefuseWith(reason, QStringLiteral("not a zip archive, or a damaged one"));

    QString why;
    unz_file_info64 info{};
    bool opened = false;
    // The first test that fails gives the reason. Opening the entry comes last, so it is open only
    // when every branch before it was passed.
    if (unzGoToFirstFile(uf) != UNZ_OK ||
        unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        why = QStringLiteral("the archive holds no readable entry");
    } else if (info.compression_method != kZipMethodStored && info.compression_method != Z_DEFLATED) {
        why = QStringLiteral("unsupported compression method %1").arg(info.compression_method);
    } else if (info.flag & kZipFlagEncrypted) {
        why = QStringLiteral("the entry is encrypted");
    } else if (info.uncompressed_size > ZPOS64_T(kMaxUnpackedSize)) {
        why = QStringLiteral("the entry is larger than %1 bytes").arg(kMaxUnpackedSize);
    } else if (unzOpenCurrentFile(uf) != UNZ_OK) {
        why = QStringLiteral("the entry cannot be opened");
    } else {
        opened = true;
    }

    if (opened && memory) {
        // Straight into its place: the size is known and checked above.
        // Room for what the entry can hold: its announced size, but never more than its packed
        // bytes can unpack to (deflate packs at most about 1032 to 1), so that a damaged size
        // cannot make this take memory that no data will fill.
        const ZPOS64_T packedLimit = (info.compressed_size + 1) * 1032 + 65536;
        // An entry of 100 packed bytes that announces 1,000,000 starts with 101 x 1032 + 65,536 =
        // 169,768 bytes; the loop below enlarges the array if more data does come.
        memory->resize(qsizetype(std::min(info.uncompressed_size, packedLimit)));
        // A large stream is touched page by page as it is unpacked: large pages, where the
        // system offers them on request, spare most of those faults.
        if (memory->size() >= (qsizetype(1) << 22)) {
            constexpr uintptr_t kHugePage = uintptr_t(1) << 21;
            const auto begin = reinterpret_cast<uintptr_t>(memory->data());
            // Only whole 2 MiB pages inside the array are advised: the start is rounded up and the
            // end down. With begin at 3 MiB and 5 MiB of data, first is 4 MiB and last is 8 MiB.
            // The result is ignored, since this is only a hint.
            const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
            const uintptr_t last = (begin + uintptr_t(memory->size())) & ~(kHugePage - 1);
            if (last > first)
                madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
        qint64 total = 0;
        for (;;) {
            // The array is full but the entry announces more: double it, up to the announced size
            // (169,768 becomes 339,536). Once the announced size is reached, room is 0 and the
            // loop ends.
            if (total == memory->size() && ZPOS64_T(total) < info.uncompressed_size)
                memory->resize(qsizetype(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(total) * 2)));
            // At most 16 MiB a call, which fits both minizip's unsigned length and its int result.
            // data() is asked for again each round because resize() may move the bytes.
            const qint64 room = std::min<qint64>(memory->size() - total, qint64(1) << 24);
            const int n = room > 0 ? unzReadCurrentFile(uf, memory->data() + total, unsigned(room)) : 0;
            if (n < 0) {
                why = QStringLiteral("the entry's data is damaged");
                break;
            }
            if (n == 0)
                break;
            total += n;
        }
        // minizip checks the checksum of an entry read to its announced end; one that stops
        // early is checked here, so that its message is the same as when it is streamed.
        const int closed = unzCloseCurrentFile(uf);
        // When this holds, the array has grown to exactly the announced size, so it needs no
        // trimming. Otherwise it may be longer than the data that arrived.
        const bool whole = ZPOS64_T(total) == info.uncompressed_size;
        const bool crcOk =
            whole ? closed != UNZ_CRCERROR
                  : crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(memory->constData()),
                          uInt(total)) == info.crc;
        if (why.isEmpty())
            why = UnpackedEntryProblem(crcOk, whole, closed);
    } else if (opened) {
        char buffer[kBlockSize];
        qint64 total = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        for (;;) {
            const int n = unzReadCurrentFile(uf, buffer, kBlockSize);
            if (n < 0) {
                why = QStringLiteral("the entry's data is damaged");
                break;
            }
            if (n == 0)
                break;
            total += n;
            // Tested before the write, so the target does not receive more than the limit.
            if (total > kMaxUnpackedSize) {
                why = QStringLiteral("the entry is larger than %1 bytes").arg(kMaxUnpackedSize);
                break;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), uInt(n));
            if (target->write(buffer, n) != n) {
                why = QStringLiteral("the file cannot be written: ") + target->errorString();
                break;
            }
        }
        // minizip checks the checksum only of an entry read to its announced end; checking
        // size and checksum here also catches data that stops early.
        const int closed = unzCloseCurrentFile(uf);
        // The checksum is judged before the size, so data cut short is mostly told as a mismatch.
        // "Ends early" is left for an entry that, say, announces 100 bytes but holds 60 whose
        // checksum fits.
        if (why.isEmpty() && (closed == UNZ_CRCERROR || crc != info.crc))
            why = QStringLiteral("the entry's checksum does not match");
        else if (why.isEmpty() && ZPOS64_T(total) != info.uncompressed_size)
            why = QStringLiteral("the entry's data ends early");
        else if (why.isEmpty() && closed != UNZ_OK)
            why = QStringLiteral("the entry cannot be closed");
    }
    // Reached on every path once the archive was opened; a failure here is told only when nothing
    // failed earlier.
    if (unzClose(uf) != UNZ_OK && why.isEmpty())
        why = QStringLiteral("the archive cannot be closed");
    return why.isEmpty() || RefuseWith(reason, why);
}

bool MyCompress::DecompressToMemory(const QString& zipPath, QByteArray& out, QString* reason) {
    out.clear();
    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        return RefuseWith(reason, QStringLiteral("%1 cannot be opened: %2").arg(zipPath, zip.errorString()));
    QString why;
    if (!Unpack(zip, nullptr, &out, &why)) {
        // Unpack() may have left partial or unchecked bytes in out.
        out.clear();
        return RefuseWith(reason, QStringLiteral("%1: %2").arg(zipPath, why));
    }
    return true;
}

bool MyCompress::CompressBytes(const QByteArray& bytes, const QString& zipPath, QString* reason) {
    CPackedFileWriter packed(zipPath);
    if (bytes.size() > kMaxUnpackedSize) {
        packed.Abandon();
        return RefuseWith(
            reason,
            QStringLiteral("%1: the file is larger than %2 bytes").arg(zipPath).arg(kMaxUnpackedSize));
    }
    // The result can be ignored: a failed write sticks in the entry and Complete() reports it.
    // PutInPlace() runs only if Complete() succeeded.
    packed.Write(bytes.constData(), bytes.size());
    return packed.Complete(reason) && packed.PutInPlace(reason);
}

// m_entry exists only if the file could be opened, and the other methods take its absence as
// failure. It writes to m_file, so it must be gone before m_file is; the order of the members sees
// to that.
CPackedFileWriter::CPackedFileWriter(const QString& zipPath) : m_path(zipPath), m_file(zipPath) {
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_openFailure = QStringLiteral("%1 cannot be created: %2").arg(zipPath, m_file.errorString());
        return;
    }
    m_entry = std::make_unique<CZipEntryWriter>(m_file);
}

CPackedFileWriter::~CPackedFileWriter() {
    Abandon();
}

bool CPackedFileWriter::Write(const char* bytes, qint64 n) {
    return m_entry && m_entry->Write(bytes, n);
}

// Also true once Abandon() or PutInPlace() has dropped the entry, so ask before calling them.
bool CPackedFileWriter::Failed() const {
    return !m_entry || m_entry->Failed();
}

bool CPackedFileWriter::Complete(QString* reason) {
    if (!m_entry)
        return RefuseWith(reason, m_openFailure);
    if (!m_entry->Finish()) {
        // Copied, not referenced, because Abandon() destroys the entry that holds the text.
        const QString why = m_entry->Reason();
        Abandon();
        return RefuseWith(reason, QStringLiteral("%1: %2").arg(m_path, why));
    }
    return true;
}

// Relies on Complete() having returned true. The entry goes first, since it refers to m_file,
// which commit() closes.
bool CPackedFileWriter::PutInPlace(QString* reason) {
    m_entry.reset();
    if (!m_file.commit())
        return RefuseWith(reason,
                          QStringLiteral("%1 cannot be written: %2").arg(m_path, m_file.errorString()));
    return true;
}

// The entry is dropped while m_file is still open, because closing an unfinished archive can write
// to it. After a commit the file is no longer open, so the destructor's call leaves the new file
// alone.
void CPackedFileWriter::Abandon() {
    m_entry.reset();
    if (m_file.isOpen())
        m_file.cancelWriting();
}

// The source is opened first, so a missing one is refused before any output is begun.
// CompressStream() has closed the archive by the time it returns, which commit() depends on.
bool MyCompress::Compress(const QString& sourcePath, const QString& zipPath, QString* reason) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return RefuseWith(reason,
                          QStringLiteral("%1 cannot be opened: %2").arg(sourcePath, source.errorString()));
    QSaveFile zip(zipPath);
    if (!zip.open(QIODevice::WriteOnly))
        return RefuseWith(reason, QStringLiteral("%1 cannot be created: %2").arg(zipPath, zip.errorString()));
    QString why;
    if (!CompressStream(source, zip, &why)) {
        zip.cancelWriting();
        return RefuseWith(reason, QStringLiteral("%1: %2").arg(zipPath, why));
    }
    if (!zip.commit())
        return RefuseWith(reason, QStringLiteral("%1 cannot be written: %2").arg(zipPath, zip.errorString()));
    return true;
}

// The archive is the second path here as in Compress(), though here it is the input. The commit
// comes only after DecompressStream() found checksum and size to match.
bool MyCompress::Decompress(const QString& targetPath, const QString& zipPath, QString* reason) {
    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        return RefuseWith(reason, QStringLiteral("%1 cannot be opened: %2").arg(zipPath, zip.errorString()));
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return RefuseWith(reason,
                          QStringLiteral("%1 cannot be created: %2").arg(targetPath, target.errorString()));
    QString why;
    if (!DecompressStream(zip, target, &why)) {
        target.cancelWriting();
        return RefuseWith(reason, QStringLiteral("%1: %2").arg(zipPath, why));
    }
    if (!target.commit())
        return RefuseWith(reason,
                          QStringLiteral("%1 cannot be written: %2").arg(targetPath, target.errorString()));
    return true;
}

// Looks at the first four bytes only: a shorter file matches none of the marks, and an archive
// with other data in front of it is not recognised. A file that cannot be opened gives false as
// well.
bool LooksLikeZip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4) ||
           head == QByteArray("PK\x07\x08", 4);
}
