#include "services/ZKFileList.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

bool CZKFileList::IsTemporaryPath(const QString& path) {
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Everything below the program's private temporary root, and the temporary names wherever
    // they lie: a file with no name before ".zkf", "zktemp" folders and "~" names ("~zk...").
    const QString root = QDir::cleanPath(PrivateTempRoot());
    if (full == root || full.startsWith(root + '/'))
        return true;
    const QString name = QFileInfo(full).fileName();
    if (name.startsWith(QLatin1String(".zkf"), Qt::CaseInsensitive))
        return true;
    if (full.contains(QLatin1String("zktemp"), Qt::CaseInsensitive))
        return true;
    return full.contains('~');
}

void CZKFileList::Add(const QString& path) {
    // Folders whose names begin with "UN" are ordinary lesson folders here: only the program's own
    // temporary places are kept out. So is a name with no file behind it: a new activity's
    // "Untitled" name, or a path given before its file was written.
    if (IsTemporaryPath(path) || !QFileInfo(path).isFile())
        return;
    CRecentFileList::Add(path);
}
