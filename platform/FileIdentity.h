#pragma once
// Which file a path leads to, whatever path was taken: two names of one file (another spelling of
// the folder, a symbolic link, a hard link) lead to the same file, while a file put in another's
// place under its name is another file.

#include <QString>

#include <cstdint>

class CFileIdentity {
public:
    // No file: equal to no file that exists.
    CFileIdentity() = default;
    // The file the path leads to now, links followed; no file when there is none or it cannot be
    // looked at.
    static CFileIdentity Of(const QString& path);

    bool IsFile() const { return m_known; }
    // Both lead to the same existing file.
    bool SameFileAs(const CFileIdentity& other) const {
        return m_known && other.m_known && m_device == other.m_device && m_node == other.m_node;
    }

private:
    bool m_known = false;
    uint64_t m_device = 0;
    uint64_t m_node = 0;
};
