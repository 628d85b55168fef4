#include "platform/Paths.h"
#include "platform/BuildFolders.h"
#include "platform/RunFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex rootMutex;
QString cachedRoot;
// The cached root was made for this run alone (the shared name could not be used).
bool cachedRootIsOwn = false;

bool HasLanguageFolder(const QString& dir) {
    return QFileInfo(dir + "/language").isDir();
}

bool IsPrivateFolder(const QByteArray& path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) == 0700;
}

QByteArray PreferredTempRoot() {
    return QFile::encodeName(SystemTempFolder() + "/zephkora-" + QString::number(getuid()));
}

// Makes the folder (mode 0700) unless it is there; the folder with a trailing '/' when it is the
// user's own and closed to others, else empty.
QString CheckedPrivateFolder(const QByteArray& path) {
    mkdir(path.constData(), 0700); // may exist already: the check decides
    return IsPrivateFolder(path) ? QFile::decodeName(path) + '/' : QString();
}

QString MakeTempRoot(bool& ownFolder) {
    ownFolder = false;
    const QString base = SystemTempFolder();
    const QString preferred = CheckedPrivateFolder(PreferredTempRoot());
    if (!preferred.isEmpty())
        return preferred;
    QByteArray pattern = QFile::encodeName(base + "/zephkora-XXXXXX");
    if (mkdtemp(pattern.data())) {
        ownFolder = true;
        // Removed at the run's end; marked, so that a later start removes it after a run killed.
        MarkRunFolder(QFile::decodeName(pattern));
        return QFile::decodeName(pattern) + '/';
    }
    return base + '/';
}
} // namespace

QString SystemTempFolder() {
    const QString temp = QDir::tempPath();
    if (!temp.isEmpty() && QFileInfo(temp).isDir())
        return temp;
    return QStringLiteral("/tmp");
}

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
    const QString built = QFile::decodeName(BuildDataFolder());
    if (HasLanguageFolder(built))
        return built;
    return QFile::decodeName(SourceDataFolder());
}

QString GuidePathBeside(const QString& programFolder) {
    QStringList candidates;
    if (!programFolder.isEmpty())
        candidates << programFolder + QStringLiteral("/../share/doc/zephkora/README.md");
    candidates << QFile::decodeName(SourceDataFolder()) + QStringLiteral("/../README.md");
    for (const QString& candidate : candidates) {
        const QFileInfo guide(candidate);
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return QString();
}

QString GetGuidePath() {
    return GuidePathBeside(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString PrivateTempRoot() {
    QMutexLocker lock(&rootMutex);
    if (cachedRoot.isEmpty())
        cachedRoot = MakeTempRoot(cachedRootIsOwn);
    return cachedRoot;
}

bool IsRunOwnTempRoot() {
    PrivateTempRoot();
    QMutexLocker lock(&rootMutex);
    return cachedRootIsOwn;
}

void ResetPrivateTempRoot() {
    QMutexLocker lock(&rootMutex);
    cachedRoot.clear();
    cachedRootIsOwn = false;
}

void RemoveRunOwnTempRoot() {
    QMutexLocker lock(&rootMutex);
    if (cachedRoot.isEmpty() || !cachedRootIsOwn)
        return;
    // No later run finds this folder again: left behind, one would pile up per start. Links
    // inside are removed as links, never followed.
    QDir(cachedRoot).removeRecursively();
    cachedRoot.clear();
    cachedRootIsOwn = false;
}

QString UserRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is the user's own by definition; one that is not (a stale variable, a
    // shared folder) is passed over rather than trusted.
    struct stat st {};
    if (!runtime.isEmpty() && runtime.startsWith('/') && lstat(runtime.constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0) {
        const QString folder = CheckedPrivateFolder(runtime + "/zephkora");
        if (!folder.isEmpty())
            return folder;
    }
    // Every copy of the program must find the same folder. The temporary folder's own
    // "zephkora-<uid>" does when it is ours; when another account made that name first, the
    // temporary root is a fresh folder of each run, so the meeting place moves to the user's own
    // configuration area, where no other account can make it first.
    const QString temp = CheckedPrivateFolder(PreferredTempRoot());
    if (!temp.isEmpty())
        return temp;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty() && QDir().mkpath(config + "/zephkora")) {
        const QString folder = CheckedPrivateFolder(QFile::encodeName(config + "/zephkora/run"));
        if (!folder.isEmpty())
            return folder;
    }
    return PrivateTempRoot();
}
