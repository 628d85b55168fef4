/*
 * Reads the first entry of a zip archive as a sequential stream while a second thread unpacks
 * ahead. A fixed set of buffers circulates between the two: Unpack takes one from m_empty, fills
 * it and queues it in m_ready, and Pull copies it out and hands it back. m_lock guards both queues
 * and the flags, and m_changed wakes whichever side is waiting. Open starts the thread, and
 * Finish, called after the last Pull, unpacks what is left, checks size and checksum, and closes.
 */
#include "document/UnpackingSource.h"

#include "document/Compress.h"
#include "document/ZipDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unzip.h>
#include <zlib.h>

// Close joins the thread, which a std::thread member requires before it is destroyed.
UnpackingSource::~UnpackingSource() {
    Close();
}

void UnpackingSource::Close() {
    // The thread reads through m_zip, so it must have ended before the handle is closed.
    StopUnpacking(false);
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
    // The order matters: info is filled by the first test and means something only if that
    // succeeded, and the entry is opened only after its method, flags and size have been accepted.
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
    m_ready.clear();
    m_empty.clear();
    // These are all the buffers there will be, so a slow reader makes the thread wait instead of
    // letting unpacked data pile up.
    for (int i = 0; i < kPieces; ++i)
        m_empty.push_back(std::make_unique_for_overwrite<char[]>(size_t(kPieceBytes)));
    // The flags are reset before the thread starts, since it looks at them at once.
    m_unpackEnded = m_damaged = m_stop = m_rest = false;
    m_unpacker = std::thread([this] { Unpack(); });
    return true;
}

void UnpackingSource::Unpack() {
    auto zip = static_cast<unzFile>(m_zip);
    // What this thread has unpacked; published to m_unpacked with each piece.
    qint64 unpacked = 0;
    // The reader is given nothing past the announced size: a damaged header must not make it take
    // more. The rest is still unpacked for the checksum once the reader is done.
    bool atAnnouncedEnd = m_size == 0;
    std::unique_ptr<char[]> scratch;
    for (;;) {
        std::unique_ptr<char[]> bytes;
        bool rest = false;
        {
            std::unique_lock lock(m_lock);
            // Needed for an entry of announced size 0: no piece is ever queued, and without this
            // Pull would wait for ever.
            if (atAnnouncedEnd && !m_unpackEnded) {
                m_unpackEnded = true;
                m_changed.notify_all();
            }
            // Past the announced end a free buffer no longer wakes the thread; it sleeps here
            // until StopUnpacking sets one of the two flags.
            m_changed.wait(lock, [&] { return m_stop || m_rest || (!atAnnouncedEnd && !m_empty.empty()); });
            if (m_stop)
                return;
            rest = m_rest;
            if (!rest) {
                bytes = std::move(m_empty.back());
                m_empty.pop_back();
            }
        }
        if (rest && !scratch)
            scratch = std::make_unique_for_overwrite<char[]>(size_t(kPieceBytes));
        char* to = rest ? scratch.get() : bytes.get();
        qint64 filled = 0;
        bool entryEnded = false;
        bool damaged = false;
        while (filled < kPieceBytes) {
            // With pieces of 100 bytes and 250 announced, the third piece has min(100, 50) = 50
            // bytes of room, and 20 once 30 are filled. When draining the rest, filled stays 0, so
            // the loop runs until the entry ends or fails.
            const qint64 room = rest ? kPieceBytes : std::min(kPieceBytes, m_size - unpacked) - filled;
            if (!rest && room <= 0)
                break;
            const int n =
                unzReadCurrentFile(zip, to + (rest ? 0 : filled), unsigned(rest ? kPieceBytes : room));
            if (n < 0) {
                damaged = true;
                break;
            }
            if (n == 0) {
                entryEnded = true;
                break;
            }
            if (rest)
                unpacked += n;
            else
                filled += n;
        }
        if (!rest) {
            unpacked += filled;
            atAnnouncedEnd = atAnnouncedEnd || unpacked >= m_size || entryEnded;
        }
        // The last piece and the end flag are published under one lock, so the reader cannot see
        // the end without the data before it. Bytes unpacked ahead of a damaged spot are queued
        // too.
        std::lock_guard lock(m_lock);
        m_unpacked = unpacked;
        if (!rest) {
            if (filled > 0)
                m_ready.push_back({std::move(bytes), filled, 0});
            else
                m_empty.push_back(std::move(bytes));
        }
        if (damaged)
            m_damaged = true;
        if (damaged || (!rest && atAnnouncedEnd))
            m_unpackEnded = true;
        m_changed.notify_all();
        if (damaged || entryEnded)
            return;
    }
}

void UnpackingSource::StopUnpacking(bool rest) {
    // Makes a second call harmless: after Finish has joined the thread, the call from Close does
    // nothing.
    if (!m_unpacker.joinable())
        return;
    {
        std::lock_guard lock(m_lock);
        if (rest)
            m_rest = true;
        else
            m_stop = true;
    }
    m_changed.notify_all();
    m_unpacker.join();
}

qint64 UnpackingSource::Pull(char* to, qint64 max) {
    if (!m_zip || !m_why.isEmpty())
        return m_why.isEmpty() ? 0 : -1;
    if (max <= 0)
        return 0;
    std::unique_lock lock(m_lock);
    // Waits only until something can be given, not until max bytes are there, so a call may return
    // less than asked for before the end.
    m_changed.wait(lock, [&] { return !m_ready.empty() || m_unpackEnded; });
    qint64 given = 0;
    bool emptied = false;
    while (given < max && !m_ready.empty()) {
        Piece& piece = m_ready.front();
        const qint64 n = std::min(max - given, piece.size - piece.read);
        std::memcpy(to + given, piece.bytes.get() + piece.read, size_t(n));
        piece.read += n;
        given += n;
        if (piece.read == piece.size) {
            m_empty.push_back(std::move(piece.bytes));
            m_ready.pop_front();
            emptied = true;
        }
    }
    if (emptied)
        m_changed.notify_all();
    if (given > 0)
        return given;
    // Reached only when the queue is empty: good data is delivered first and the failure comes
    // with the next call. m_why then makes later calls fail at once.
    if (m_damaged) {
        m_why = QStringLiteral("the entry's data is damaged");
        return -1;
    }
    return 0;
}

bool UnpackingSource::Finish(QString* reason) {
    if (!m_zip)
        return m_why.isEmpty() || RefuseWith(reason, QStringLiteral("%1: %2").arg(m_file.fileName(), m_why));
    auto zip = static_cast<unzFile>(m_zip);
    // What the reader left is unpacked too, so the checksum covers the whole entry.
    StopUnpacking(m_why.isEmpty());
    if (m_why.isEmpty() && m_damaged)
        m_why = QStringLiteral("the entry's data is damaged");
    // minizip checks the checksum of an entry read to its announced end.
    const int closed = unzCloseCurrentFile(zip);
    const bool whole = m_unpacked == m_size;
    // A checksum error counts only when the size matches; an entry of the wrong length is reported
    // through whole instead.
    if (m_why.isEmpty())
        m_why = UnpackedEntryProblem(!whole || closed != UNZ_CRCERROR, whole, closed);
    Close();
    return m_why.isEmpty() || RefuseWith(reason, QStringLiteral("%1: %2").arg(m_file.fileName(), m_why));
}
