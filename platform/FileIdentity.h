#pragma once
// Which file a path leads to, whatever path was taken: two names of one file (another spelling of
// the folder, a symbolic link, a hard link) lead to the same file, while a file put in another's
// place under its name is another file. The file is held open (for nothing but its identity)
// while the identity is kept: the system gives its identity to no other file meanwhile, and
// whether any name still leads to it can be asked at any time, after a save that renamed a new
// file over one of its names too.

#include <QString>

#include <cstdint>

class CFileIdentity {
public:
    // No file: equal to no file that exists.
    CFileIdentity() = default;
    ~CFileIdentity();
    CFileIdentity(CFileIdentity&& other) noexcept { Take(other); }
    CFileIdentity& operator=(CFileIdentity&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    CFileIdentity(const CFileIdentity&) = delete;
    CFileIdentity& operator=(const CFileIdentity&) = delete;

    // The file the path leads to now, links followed; no file when there is none or it cannot be
    // looked at.
    static CFileIdentity Of(const QString& path);

    bool IsFile() const { return m_held >= 0; }
    // Both lead to the same existing file.
    bool SameFileAs(const CFileIdentity& other) const {
        return IsFile() && other.IsFile() && m_device == other.m_device && m_node == other.m_node;
    }
    // Some name still leads to the file: a save that put a new file in the place of one of its
    // names leaves it there under its others.
    bool HasName() const;

private:
    void Release();
    // Takes over what the other holds; the other holds nothing afterwards.
    void Take(CFileIdentity& other);

    int m_held = -1;
    uint64_t m_device = 0;
    uint64_t m_node = 0;
};
