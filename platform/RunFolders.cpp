#include "platform/RunFolders.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMarkName[] = ".zkrun";
// A mark is a line of a few dozen bytes: anything longer is no mark of ours.
constexpr qint64 kLongestMark = 256;

QByteArray ReadSmallFile(const QByteArray& path, qint64 most) {
    const int descriptor = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return QByteArray();
    QByteArray bytes(most + 1, '\0');
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t n = read(descriptor, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    close(descriptor);
    bytes.truncate(total);
    return bytes;
}

// The system's boot stays the same for the whole run: read once, not again for every mark.
const QByteArray& BootId() {
    static const QByteArray boot = ReadSmallFile("/proc/sys/kernel/random/boot_id", 64).trimmed();
    return boot;
}

// The start time of the process with that number, in clock ticks since boot; empty when there is
// no such process.
QByteArray ProcessStartTime(const QByteArray& pid) {
    const QByteArray stat = ReadSmallFile("/proc/" + pid + "/stat", 4096);
    // The command's name (in parentheses) may hold spaces: the fields are counted after it, the
    // state being the third field and the start time the twenty-second.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return QByteArray();
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool IsOwnRealFolder(const QByteArray& path) {
    struct stat st {};
    return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

// Removes the folder's files and links (a link as a link) but leaves its folders, the mark last;
// then the folder, which stays when something was left in it.
bool RemoveEndedFolder(const QByteArray& folder) {
    if (DIR* listing = opendir(folder.constData())) {
        while (const dirent* entry = readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == ".." || name == kMarkName)
                continue;
            const QByteArray path = folder + name;
            struct stat st {};
            if (lstat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
                unlink(path.constData());
        }
        closedir(listing);
    }
    unlink((folder + kMarkName).constData());
    return rmdir(folder.constData()) == 0;
}

// The folder (given with its trailing '/') carries the user's mark, and the run it names has ended.
bool HoldsMarkOfEndedRun(const QByteArray& folder) {
    struct stat mark {};
    const QByteArray markPath = folder + kMarkName;
    if (lstat(markPath.constData(), &mark) != 0 || !S_ISREG(mark.st_mode) || mark.st_uid != getuid())
        return false; // no mark: being made this moment, or not the program's
    const QByteArray stamp = ReadSmallFile(markPath, kLongestMark);
    return !stamp.isEmpty() && stamp.size() <= kLongestMark && !IsRunAlive(stamp);
}

} // namespace

QByteArray CurrentRunStamp() {
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    const QByteArray boot = BootId();
    const QByteArray started = ProcessStartTime(pid);
    if (boot.isEmpty() || started.isEmpty())
        return QByteArray();
    return boot + ' ' + pid + ' ' + started;
}

QString RunMarkFileName() {
    return QString::fromLatin1(kMarkName);
}

void MarkRunFolder(const QString& folder) {
    const QByteArray stamp = CurrentRunStamp();
    if (stamp.isEmpty())
        return;
    const QByteArray place = QFile::encodeName(folder.endsWith(u'/') ? folder : folder + u'/');
    // Written under a name of its own and then given the mark's name: a start never reads half a
    // mark.
    const QByteArray pending = place + kMarkName + ".new";
    const int descriptor =
        open(pending.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return;
    const QByteArray line = stamp + '\n';
    const bool written = write(descriptor, line.constData(), size_t(line.size())) == ssize_t(line.size());
    close(descriptor);
    if (!written || rename(pending.constData(), (place + kMarkName).constData()) != 0)
        unlink(pending.constData());
}

bool IsRunAlive(const QByteArray& stamp) {
    const QList<QByteArray> parts = stamp.simplified().split(' ');
    if (parts.size() != 3)
        return true; // not a mark that can be read: nothing is removed on its word
    bool number = false;
    parts[1].toLongLong(&number);
    if (!number)
        return true;
    // A mark of an earlier boot names a process that has ended with it.
    return parts[0] == BootId() && ProcessStartTime(parts[1]) == parts[2];
}

int RemoveFoldersOfEndedRuns(const QString& root) {
    static const QRegularExpression kWorkingFolder(QStringLiteral("^zktemp[1-9][0-9]*$"));
    if (root.isEmpty())
        return 0;
    const QByteArray rootPath = QFile::encodeName(root.endsWith(u'/') ? root : root + u'/');
    if (!IsOwnRealFolder(rootPath))
        return 0;
    int removed = 0;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!kWorkingFolder.match(name).hasMatch())
            continue;
        const QByteArray folder = rootPath + QFile::encodeName(name) + '/';
        if (!IsOwnRealFolder(folder.chopped(1)))
            continue; // a link, or another account's
        if (HoldsMarkOfEndedRun(folder) && RemoveEndedFolder(folder))
            ++removed;
    }
    return removed;
}

int RemoveTempRootsOfEndedRuns(const QString& systemTemp) {
    static const QRegularExpression kRunRoot(QStringLiteral("^zephkora-[A-Za-z0-9]{6}$"));
    if (systemTemp.isEmpty())
        return 0;
    const QString shared = QStringLiteral("zephkora-") + QString::number(getuid());
    const QByteArray base = QFile::encodeName(systemTemp.endsWith(u'/') ? systemTemp : systemTemp + u'/');
    int removed = 0;
    const QStringList names =
        QDir(systemTemp)
            .entryList({QStringLiteral("zephkora-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : names) {
        if (name == shared || !kRunRoot.match(name).hasMatch())
            continue;
        const QByteArray folder = base + QFile::encodeName(name);
        struct stat st {};
        // The user's own real folder, closed to others as the run made it.
        if (lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
            (st.st_mode & 077) != 0)
            continue;
        if (!HoldsMarkOfEndedRun(folder + '/'))
            continue;
        // Links inside are removed as links, never followed.
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(folder.toStdString()), error);
        if (!error)
            ++removed;
    }
    return removed;
}
