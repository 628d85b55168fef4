#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex rootMutex;
QString cachedRoot;

bool HasLanguageFolder(const QString& dir) {
    return QFileInfo(dir + "/language").isDir();
}

bool IsPrivateFolder(const QByteArray& path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) == 0700;
}

QString MakeTempRoot() {
    const QString base = QDir::tempPath();
    const QByteArray preferred = QFile::encodeName(base + "/zephkora-" + QString::number(getuid()));
    mkdir(preferred.constData(), 0700); // may exist already: the check below decides
    if (IsPrivateFolder(preferred))
        return QFile::decodeName(preferred) + '/';
    QByteArray pattern = QFile::encodeName(base + "/zephkora-XXXXXX");
    if (mkdtemp(pattern.data()))
        return QFile::decodeName(pattern) + '/';
    return base + '/';
}
} // namespace

QString GetAppFolder() {
    const QByteArray env = qgetenv("ZEPHKORA_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QFile::decodeName(env));
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/zephkora");
        if (HasLanguageFolder(installed))
            return installed;
    }
    if (HasLanguageFolder(ZK_BUILD_DATA_DIR))
        return QStringLiteral(ZK_BUILD_DATA_DIR);
    return QStringLiteral(ZK_SOURCE_DATA_DIR);
}

QString PrivateTempRoot() {
    QMutexLocker lock(&rootMutex);
    if (cachedRoot.isEmpty())
        cachedRoot = MakeTempRoot();
    return cachedRoot;
}

void ResetPrivateTempRoot() {
    QMutexLocker lock(&rootMutex);
    cachedRoot.clear();
}

QString UserRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is the user's own by definition; one that is not (a stale variable, a
    // shared folder) is passed over rather than trusted.
    struct stat st {};
    if (!runtime.isEmpty() && runtime.startsWith('/') && lstat(runtime.constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0) {
        const QByteArray folder = runtime + "/zephkora";
        mkdir(folder.constData(), 0700); // may exist already: the check below decides
        if (IsPrivateFolder(folder))
            return QFile::decodeName(folder) + '/';
    }
    return PrivateTempRoot();
}
