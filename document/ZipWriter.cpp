/*
 * Builds a zip archive by passing entries held in memory through minizip to an open device. A
 * writer goes through Open, then AddEntry for each entry, then Close, and the minizip handle is
 * non-null only between a successful Open and Close. The first failure inside minizip is
 * remembered and makes later AddEntry and Close calls report that same reason. WriteZipFile runs
 * the whole sequence over a QSaveFile and commits it only when each step succeeded.
 */
#include "document/ZipWriter.h"

#include "document/ZipDevice.h"

#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <zip.h>
#include <zlib.h>

namespace {
// General purpose flag: the entry's name is UTF-8.
constexpr uLong kFlagUtf8Name = 0x0800;
// Entries at or above this size need the 64-bit fields of the format.
constexpr qint64 kZip64Size = 0xFFFFFFFFLL;
// Bytes handed to the deflater at a time.
constexpr qint64 kChunk = qint64(1) << 20;

bool Failure(QString* reason, const QString& why) {
    if (reason)
        *reason = why;
    return false;
}
} // namespace

CZipWriter::~CZipWriter() {
    if (m_zip)
        zipClose(static_cast<zipFile>(m_zip), nullptr);
}

// Marks the archive as damaged. Only the first reason is stored, while the caller receives the
// reason of this call.
bool CZipWriter::Fail(QString* reason, const QString& why) {
    m_failed = true;
    if (m_failure.isEmpty())
        m_failure = why;
    return Failure(reason, why);
}

bool CZipWriter::IsValidEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith('/') || name.endsWith('/') || name.contains('\\') ||
        name.toUtf8().size() > 0xFFFF)
        return false;
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c == QChar(0x7F); }))
        return false;
    // Whole steps are compared, so "a//b" fails on its empty step and "a/../b" on its "..", while
    // "a..b" passes.
    const QStringList steps = name.split('/');
    return std::none_of(steps.begin(), steps.end(), [](const QString& step) {
        return step.isEmpty() || step == QLatin1String(".") || step == QLatin1String("..");
    });
}

bool CZipWriter::Open(QIODevice& device, QString* reason) {
    if (m_zip)
        return Failure(reason, QStringLiteral("the archive is already open"));
    // A sequential device will not do: minizip seeks back to each entry's header to fill in its
    // checksum and sizes once the data is written.
    if (!device.isWritable() || device.isSequential())
        return Failure(reason, QStringLiteral("the archive's file cannot be written"));
    zlib_filefunc64_def functions = ZipDeviceFunctions();
    m_zip = zipOpen2_64(&device, APPEND_STATUS_CREATE, nullptr, &functions);
    // Clearing the state of an earlier archive lets one writer be opened again after Close.
    m_failed = false;
    m_failure.clear();
    m_names.clear();
    m_folded.clear();
    if (!m_zip)
        return Failure(reason, QStringLiteral("the archive cannot be created"));
    return true;
}

bool CZipWriter::AddEntry(const QString& name, const QByteArray& bytes, QString* reason) {
    if (!m_zip)
        return Failure(reason, QStringLiteral("the archive is not open"));
    if (m_failed)
        return Failure(reason, m_failure);
    // A bad name is the caller's mistake, not damage to the archive: it stays usable.
    if (!IsValidEntryName(name))
        return Failure(reason, QStringLiteral("\"%1\" is not a valid entry name").arg(name));
    // Names are compared case-folded, so "A.xml" is refused after "a.xml".
    const QString folded = name.toCaseFolded();
    if (m_folded.contains(folded))
        return Failure(reason, QStringLiteral("the archive already holds an entry \"%1\"").arg(name));

    auto zf = static_cast<zipFile>(m_zip);
    const QByteArray utf8 = name.toUtf8();
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    // A fixed time (1 January 1980) and no attributes: the same entries give the same archive.
    zip_fileinfo info{};
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_year = 1980;
    const int zip64 = bytes.size() >= kZip64Size ? 1 : 0;
    // Negative window bits make zlib emit raw deflate data without its own header, as the zip
    // format requires.
    if (zipOpenNewFileInZip4_64(zf, utf8.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, plain ? 0 : kFlagUtf8Name, zip64) != ZIP_OK)
        return Fail(reason, QStringLiteral("the entry \"%1\" cannot be started").arg(name));
    QString why;
    // An entry of 2.5 MiB goes out as 1, 1 and 0.5 MiB, so the cast to unsigned cannot overflow.
    // Empty bytes skip the loop and still give an entry.
    for (qint64 at = 0; at < bytes.size() && why.isEmpty(); at += kChunk) {
        const qint64 n = std::min<qint64>(bytes.size() - at, kChunk);
        if (zipWriteInFileInZip(zf, bytes.constData() + at, unsigned(n)) != ZIP_OK)
            why = QStringLiteral("the entry \"%1\" cannot be written").arg(name);
    }
    // The entry is closed even after a failed write, and the write's reason is kept over the
    // closing one.
    if (zipCloseFileInZip(zf) != ZIP_OK && why.isEmpty())
        why = QStringLiteral("the entry \"%1\" cannot be completed").arg(name);
    if (!why.isEmpty())
        return Fail(reason, why);
    m_names << name;
    m_folded.insert(folded);
    return true;
}

bool CZipWriter::Close(QString* reason) {
    if (!m_zip)
        return Failure(reason, QStringLiteral("the archive is not open"));
    const int closed = zipClose(static_cast<zipFile>(m_zip), nullptr);
    // Cleared whatever zipClose returned, so the destructor cannot close the same handle twice.
    m_zip = nullptr;
    if (m_failed)
        return Failure(reason, m_failure);
    if (closed != ZIP_OK)
        return Fail(reason, QStringLiteral("the archive's directory cannot be written"));
    return true;
}

bool WriteZipFile(const QString& path, const QList<QPair<QString, QByteArray>>& entries, QString* reason) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(reason, QStringLiteral("%1 cannot be created: %2").arg(path, file.errorString()));
    // Declared after the file, so it is destroyed first, while its device still exists.
    CZipWriter zip;
    QString why;
    bool ok = zip.Open(file, &why);
    for (const auto& [name, bytes] : entries) {
        if (!ok)
            break;
        ok = zip.AddEntry(name, bytes, &why);
    }
    // Closing also follows a failed entry, to release the handle; its reason counts only if
    // nothing failed earlier.
    if (zip.IsOpen()) {
        QString closing;
        if (!zip.Close(&closing) && ok) {
            ok = false;
            why = closing;
        }
    }
    if (!ok) {
        file.cancelWriting();
        return Failure(reason, QStringLiteral("%1: %2").arg(path, why));
    }
    // Write errors that QSaveFile has recorded also surface here, so success is known only after
    // the commit.
    if (!file.commit())
        return Failure(reason, QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    return true;
}
