#include "document/StreamPacker.h"

#include <QFileInfo>

CRawStreamFile::CRawStreamFile(const QString& path) : m_file(path) {
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        m_failed = true;
        return;
    }
    if (existing.isFile())
        QFile::remove(path);
    m_failed = !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool CRawStreamFile::Append(const char* bytes, qint64 n) {
    if (m_failed)
        return false;
    // Unbuffered, so that a write cut short shows in its count.
    if (m_file.write(bytes, n) != n)
        m_failed = true;
    else
        m_written += n;
    return !m_failed;
}

bool CRawStreamFile::Close() {
    if (!m_file.isOpen())
        return false;
    m_file.close();
    return !m_failed && m_file.error() == QFileDevice::NoError &&
           QFileInfo(m_file.fileName()).size() == m_written;
}

CStreamPacker::CStreamPacker(const QString& rawPath, const QString& zipPath)
    : m_rawPath(rawPath), m_raw(rawPath), m_packed(zipPath) {
    // An archive that could not even be begun has nothing to pack: "raw.dat" is still written,
    // and the failure is told when the archive is to be put in place.
    if (!m_packed.Failed())
        m_thread = std::thread([this] { PackBlocks(); });
}

CStreamPacker::~CStreamPacker() {
    StopPacking();
}

void CStreamPacker::Take(QByteArray& block) {
    m_raw.Append(block.constData(), block.size());
    m_taken += block.size();
    if (!m_thread.joinable())
        return; // the same block is filled again
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_waiting.size() < kWaitingBlocks; });
    m_waiting.push_back(std::move(block));
    block = QByteArray();
    if (!m_spare.empty()) {
        block = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    m_changed.notify_all();
}

void CStreamPacker::PackBlocks() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_ending; });
        if (m_waiting.empty())
            return;
        QByteArray block = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        m_changed.notify_all();
        // After a failure the rest of the stream is only taken, so that the archive never waits.
        if (!m_packed.Failed())
            m_packed.Write(block.constData(), block.size());
        // A block made longer for one long text is not kept.
        if (block.capacity() > 2 * CArchive::kBlockBytes)
            block = QByteArray();
        lock.lock();
        if (!block.isNull())
            m_spare.push_back(std::move(block));
    }
}

void CStreamPacker::StopPacking() {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_lock);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool CStreamPacker::FinishRaw() {
    StopPacking();
    return m_raw.Close();
}

bool CStreamPacker::PutInPlace(QString* reason) {
    StopPacking();
    return m_packed.Complete(reason) && m_packed.PutInPlace(reason);
}

void CStreamPacker::Abandon() {
    StopPacking();
    m_packed.Abandon();
    m_raw.Close();
    QFile::remove(m_rawPath);
}
