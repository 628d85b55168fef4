#include "document/UnpackingSource.h"

#include "document/Compress.h"
#include "document/ZipDevice.h"

#include <memory>
#include <unzip.h>
#include <zlib.h>

UnpackingSource::~UnpackingSource() {
    Close();
}

void UnpackingSource::Close() {
    if (!m_zip)
        return;
    unzClose(static_cast<unzFile>(m_zip));
    m_zip = nullptr;
    QIODevice::close();
}

bool UnpackingSource::Open(const QString& zipPath, QString* reason) {
    Close();
    m_size = m_unpacked = 0;
    m_why.clear();
    m_file.setFileName(zipPath);
    if (!m_file.open(QIODevice::ReadOnly))
        return RefuseWith(reason,
                          QStringLiteral("%1 cannot be opened: %2").arg(zipPath, m_file.errorString()));
    zlib_filefunc64_def functions = ZipDeviceFunctions();
    auto zip = unzOpen2_64(&m_file, &functions);
    if (!zip)
        return RefuseWith(reason, QStringLiteral("%1: not a zip archive, or a damaged one").arg(zipPath));
    m_zip = zip;
    unz_file_info64 info{};
    QString why;
    if (unzGoToFirstFile(zip) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        why = QStringLiteral("the archive holds no readable entry");
    else if (info.compression_method != kZipMethodStored && info.compression_method != Z_DEFLATED)
        why = QStringLiteral("unsupported compression method %1").arg(info.compression_method);
    else if (info.flag & kZipFlagEncrypted)
        why = QStringLiteral("the entry is encrypted");
    else if (info.uncompressed_size > ZPOS64_T(MyCompress::kMaxUnpackedSize))
        why = QStringLiteral("the entry is larger than %1 bytes").arg(MyCompress::kMaxUnpackedSize);
    else if (unzOpenCurrentFile(zip) != UNZ_OK)
        why = QStringLiteral("the entry cannot be opened");
    if (!why.isEmpty()) {
        Close();
        return RefuseWith(reason, QStringLiteral("%1: %2").arg(zipPath, why));
    }
    m_size = qint64(info.uncompressed_size);
    // Unbuffered: the archive reading it keeps its own window.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return true;
}

qint64 UnpackingSource::Pull(char* to, qint64 max) {
    if (!m_zip || !m_why.isEmpty())
        return m_why.isEmpty() ? 0 : -1;
    // Never past the announced size: a damaged header must not make the reader take more.
    const qint64 room = std::min<qint64>({max, m_size - m_unpacked, qint64(1) << 24});
    if (room <= 0)
        return 0;
    const int n = unzReadCurrentFile(static_cast<unzFile>(m_zip), to, unsigned(room));
    if (n < 0) {
        m_why = QStringLiteral("the entry's data is damaged");
        return -1;
    }
    m_unpacked += n;
    return n;
}

bool UnpackingSource::Finish(QString* reason) {
    if (!m_zip)
        return m_why.isEmpty() || RefuseWith(reason, QStringLiteral("%1: %2").arg(m_file.fileName(), m_why));
    auto zip = static_cast<unzFile>(m_zip);
    // What the reader left is unpacked too, so the checksum covers the whole entry.
    if (m_why.isEmpty()) {
        const auto scratch = std::make_unique<char[]>(MyCompress::kBlockSize);
        for (;;) {
            const int n = unzReadCurrentFile(zip, scratch.get(), MyCompress::kBlockSize);
            if (n < 0) {
                m_why = QStringLiteral("the entry's data is damaged");
                break;
            }
            if (n == 0)
                break;
            m_unpacked += n;
        }
    }
    // minizip checks the checksum of an entry read to its announced end.
    const int closed = unzCloseCurrentFile(zip);
    const bool whole = m_unpacked == m_size;
    if (m_why.isEmpty())
        m_why = UnpackedEntryProblem(!whole || closed != UNZ_CRCERROR, whole, closed);
    Close();
    return m_why.isEmpty() || RefuseWith(reason, QStringLiteral("%1: %2").arg(m_file.fileName(), m_why));
}
