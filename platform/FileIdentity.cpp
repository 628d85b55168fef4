#include "platform/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

CFileIdentity CFileIdentity::Of(const QString& path) {
    CFileIdentity identity;
    if (path.isEmpty())
        return identity;
    // stat follows links: the identity is that of the file at the end of them.
    struct stat node {};
    if (::stat(QFile::encodeName(path).constData(), &node) != 0)
        return identity;
    identity.m_known = true;
    identity.m_device = uint64_t(node.st_dev);
    identity.m_node = uint64_t(node.st_ino);
    return identity;
}
