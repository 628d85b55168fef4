/*
 * Keeps recently opened paths in memory, newest first, and copies them to and from numbered string
 * values in the user's registry hive. ReadList and WriteList are the link to the registry; Add and
 * Remove change only memory, so a change lasts beyond the run only once WriteList has run. Both
 * build their key and value names through RegistryKey and EntryName, which keeps reading and
 * writing on the same slots.
 */
#include "platform/framework/RecentFileList.h"

#include "platform/RegistryStore.h"
#include "platform/framework/WinApp.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString DefaultProfileKey() {
    return QStringLiteral("Software\\Zephkora\\Zephkora\\");
}

// Entries are string values of the user's hive: UTF-16 text ending in a zero character.
bool ReadStringValue(const QString& key, const QString& name, QString& out) {
    const RegistryStore* store = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    const auto data = store ? store->ReadValue(key, name) : std::nullopt;
    if (!data || (data->type != REG_SZ && data->type != REG_EXPAND_SZ && data->type != REG_LINK))
        return false;
    // Two bytes make one QChar. Cutting at the first zero character drops the terminator, and text
    // stored without one still reads whole.
    out = QString(reinterpret_cast<const QChar*>(data->bytes.constData()), data->bytes.size() / 2)
              .section(QChar(0), 0, 0);
    return true;
}

void WriteStringValue(const QString& key, const QString& name, const QString& text) {
    if (RegistryStore* store = RegistryStore::ForRoot(HKEY_CURRENT_USER)) {
        // Two bytes per UTF-16 unit plus two for the terminator: "abc" is stored as 8 bytes.
        QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        bytes.append(2, '\0');
        store->WriteValue(key, name, RegistryData{REG_SZ, bytes});
    }
}

void DeleteStringValue(const QString& key, const QString& name) {
    RegistryStore* store = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    if (store && store->KeyExists(key))
        store->DeleteValue(key, name);
}
} // namespace

// A size below 1 becomes 1, so the list has room for at least one entry.
CRecentFileList::CRecentFileList(UINT firstCommand, const QString& section, const QString& entryFormat,
                                 int size, int maxDisplayLength)
    : m_firstCommand(firstCommand), m_section(section), m_entryFormat(entryFormat), m_size(std::max(1, size)),
      m_maxDisplayLength(maxDisplayLength) {}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    // The path is made absolute first, so relative and absolute spellings of one file meet here
    // and the older entry goes instead of appearing twice.
    m_entries.removeAll(full);
    m_entries.prepend(full);
    while (m_entries.size() > m_size)
        m_entries.removeLast();
}

QString CRecentFileList::GetDisplayName(int index) const {
    const QString path = QDir::toNativeSeparators(m_entries.value(index));
    if (path.size() <= m_maxDisplayLength)
        return path;
    // Keep the root and the file name, dropping whole folders from the middle.
    const QString name = QFileInfo(path).fileName();
    const QString root = path.startsWith('/') ? QStringLiteral("/") : QString();
    const QString ellipsis = QStringLiteral("...");
    if (root.size() + ellipsis.size() + 1 + name.size() > m_maxDisplayLength)
        return name;
    // With a limit of 30, "/home/user/projects/music/take/song.txt" (39 characters) takes "take",
    // then "music" (24 with root and dots); "projects" would make 33, so the result is
    // "/.../music/take/song.txt".
    QStringList folders = path.mid(root.size()).split('/');
    folders.removeLast();
    QString tail = '/' + name;
    while (!folders.isEmpty()) {
        const QString candidate = '/' + folders.last() + tail;
        if (root.size() + ellipsis.size() + candidate.size() > m_maxDisplayLength)
            break;
        tail = candidate;
        folders.removeLast();
    }
    return root + ellipsis + tail;
}

QString CRecentFileList::RegistryKey() const {
    const CWinApp* app = AfxGetApp();
    return (app ? app->GetProfileKey() : DefaultProfileKey()) + m_section + '\\';
}

QString CRecentFileList::EntryName(int index) const {
    QString name = m_entryFormat;
    // Indexes count from 0 and value names from 1: index 0 with "File%d" gives "File1".
    return name.replace(QStringLiteral("%d"), QString::number(index + 1));
}

void CRecentFileList::ReadList() {
    m_entries.clear();
    for (int i = 0; i < m_size; ++i) {
        QString path;
        // Missing, empty and repeated values are skipped, so the entries close up and may stand at
        // lower indexes than their slots.
        if (ReadStringValue(RegistryKey(), EntryName(i), path) && !path.isEmpty() &&
            !m_entries.contains(path))
            m_entries.append(path);
    }
}

void CRecentFileList::WriteList() {
    for (int i = 0; i < m_size; ++i) {
        if (i < m_entries.size())
            WriteStringValue(RegistryKey(), EntryName(i), m_entries[i]);
        else
            DeleteStringValue(RegistryKey(), EntryName(i));
    }
}
