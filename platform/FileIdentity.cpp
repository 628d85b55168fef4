#include "platform/FileIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileIdentity::~CFileIdentity() {
    Release();
}

void CFileIdentity::Take(CFileIdentity& other) {
    m_held = other.m_held;
    m_device = other.m_device;
    m_node = other.m_node;
    other.m_held = -1;
}

void CFileIdentity::Release() {
    if (m_held >= 0)
        ::close(m_held);
    m_held = -1;
}

CFileIdentity CFileIdentity::Of(const QString& path) {
    CFileIdentity identity;
    if (path.isEmpty())
        return identity;
    // Opened as a place in the file system only, links followed: no read of the file, nor the
    // right to read it, is asked for, and the identity is that of the file at the end of them.
    const int held = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (held < 0)
        return identity;
    struct stat node {};
    if (::fstat(held, &node) != 0) {
        ::close(held);
        return identity;
    }
    identity.m_held = held;
    identity.m_device = uint64_t(node.st_dev);
    identity.m_node = uint64_t(node.st_ino);
    return identity;
}

bool CFileIdentity::HasName() const {
    struct stat node {};
    return IsFile() && ::fstat(m_held, &node) == 0 && node.st_nlink > 0;
}
