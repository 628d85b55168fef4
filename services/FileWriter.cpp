#include "services/FileWriter.h"

#include <QFileInfo>

CFileWriter::CFileWriter(const QString& path) : m_replace(path), m_inPlace(path) {
    const QFileInfo info(path);
    // Renaming a file over a device would replace the device itself (the folder of /dev/full is
    // writable for the super-user).
    m_writeInPlace = info.exists() && !info.isFile();
    // A regular file in a folder that takes no new files is written in place.
    m_replace.setDirectWriteFallback(true);
}

bool CFileWriter::Open() {
    // Unbuffered: every write reaches the file at once, so a short one is seen where it happens
    // (a buffered rest that fails while closing would not stop the rename).
    if (m_writeInPlace)
        return m_inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    return m_replace.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool CFileWriter::Write(const char* data, qint64 size) {
    if (!m_complete)
        return false;
    QFileDevice& file = m_writeInPlace ? static_cast<QFileDevice&>(m_inPlace) : m_replace;
    m_complete = file.write(data, size) == size;
    return m_complete;
}

bool CFileWriter::Commit() {
    if (m_writeInPlace) {
        const bool flushed = m_complete && m_inPlace.flush();
        m_inPlace.close();
        return flushed && m_inPlace.error() == QFileDevice::NoError;
    }
    if (!m_complete || !m_replace.flush() || m_replace.error() != QFileDevice::NoError) {
        m_replace.cancelWriting();
        return false;
    }
    return m_replace.commit();
}
