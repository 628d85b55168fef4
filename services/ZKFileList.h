#pragma once
// The recent-file list of the program: the framework's list, except that the program's own
// temporary files (downloads, unpacked copies) never become recent documents.

#include "platform/framework/RecentFileList.h"

class CZKFileList : public CRecentFileList {
public:
    using CRecentFileList::CRecentFileList;

    // Drops the path when it is one of the program's temporary files or names no existing file;
    // else the framework's add.
    void Add(const QString& path) override;

    // True for paths that stay out of the list.
    static bool IsTemporaryPath(const QString& path);
};
