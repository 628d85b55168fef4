#pragma once
// The most-recently-used file list: newest first, a fixed number of entries, kept in the user's
// registry hive under the application's profile key as "File1", "File2", ...

#include "platform/Types.h"

#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    // firstCommand: index of the first entry's command after ID_FILE_MRU_FILE1; entryFormat holds
    // "%d" for the entry number.
    CRecentFileList(UINT firstCommand, const QString& section, const QString& entryFormat, int size,
                    int maxDisplayLength = 30);
    virtual ~CRecentFileList() = default;

    virtual void Remove(int index);
    // Moves the path to the top, or inserts it there and drops the oldest beyond the size.
    virtual void Add(const QString& path);
    // The entry as a menu shows it, shortened in the middle to the display length.
    virtual QString GetDisplayName(int index) const;
    // Reads and writes the list under the profile key (registry path ending in a separator).
    virtual void ReadList();
    virtual void WriteList();

    int GetSize() const { return m_size; }
    int GetCount() const { return int(m_entries.size()); }
    QString operator[](int index) const { return m_entries.value(index); }
    const QStringList& Entries() const { return m_entries; }
    UINT GetFirstCommand() const { return m_firstCommand; }

    // The registry key the list lives under (the application's profile key + section).
    QString RegistryKey() const;
    QString EntryName(int index) const;

private:
    UINT m_firstCommand;
    QString m_section;
    QString m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    QStringList m_entries;
};
