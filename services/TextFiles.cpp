/*
 * Encodes a string as UTF-8 or UTF-16 bytes and hands them to one shared writer, which tells the
 * user about a failure in a message box and answers true only once the commit has succeeded.
 */
#include "services/TextFiles.h"

#include "platform/framework/MessageBox.h"
#include "services/FileWriter.h"
#include "services/TextHelpers.h"

#include <QFileInfo>
#include <QtEndian>

namespace {
constexpr int kTextFileCutShort = 1868;

bool WriteTextFile(const QString& path, const QByteArray& bytes) {
    CFileWriter file(path);
    if (!file.Open()) {
        AfxMessageBox(140, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
        return false;
    }
    // A full disk or a size limit cuts the write short: that is no saved file.
    if (!file.Write(bytes) || !file.Commit()) {
        AfxMessageBox(GetText(kTextFileCutShort).arg(QFileInfo(path).fileName()), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
} // namespace

bool SaveTextFileUtf8(const QString& path, const QString& text) {
    return WriteTextFile(path, text.toUtf8());
}

bool SaveTextFileUnicode(const QString& path, const QString& text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    // Writes the low byte of each 16-bit unit first on any host, so "A" becomes 41 00; the buffer
    // holds exactly two bytes per unit, without a terminator.
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return WriteTextFile(path, bytes);
}
