#pragma once
// The open and save file dialog with the framework's arguments: a default extension, an initial
// file name, flags and a filter text of "name|patterns|" pairs ended by "||". Tests install a
// handler that answers without showing a window.

#include "platform/Types.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

class CFileDialog {
public:
    CFileDialog(bool openFileDialog, const QString& defaultExtension = QString(),
                const QString& fileName = QString(), DWORD flags = 0, const QString& filter = QString(),
                QWidget* parent = nullptr);

    // IDOK with a chosen file, IDCANCEL otherwise.
    int DoModal();

    QString GetPathName() const { return m_path; }
    QString GetFileName() const;
    // Without the dot.
    QString GetFileExt() const;
    // The file name without its extension.
    QString GetFileTitle() const;

    bool IsOpenDialog() const { return m_open; }
    const QString& GetInitialFileName() const { return m_fileName; }
    const QString& GetDefaultExtension() const { return m_defaultExtension; }
    DWORD GetFlags() const { return m_flags; }
    // The filter as Qt writes it: "name (*.a *.b)" entries.
    QStringList GetNameFilters() const;
    // Sets the chosen path, as a handler does; the default extension is added when it has none.
    void SetChosenPath(const QString& path);

    // A handler answers instead of the window: true for OK after SetChosenPath.
    using Handler = std::function<bool(CFileDialog& dialog)>;
    static void SetHandler(Handler handler);

private:
    bool m_open;
    QString m_defaultExtension;
    QString m_fileName;
    DWORD m_flags;
    QString m_filter;
    QWidget* m_parent;
    QString m_path;
};
