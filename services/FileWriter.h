#pragma once
// Writes a file the user chose so that only a complete write counts as written. A regular file
// (or a new one) is written beside its place and renamed over it when complete, so a write cut
// short by a full disk or a size limit keeps the earlier file. Whatever else already has the
// name (a device, a pipe) is written in place and never replaced.

#include <QFile>
#include <QSaveFile>
#include <QString>

class CFileWriter {
public:
    explicit CFileWriter(const QString& path);
    // Creates the file or the file beside it; false when that is not possible.
    bool Open();
    // False once any write fell short; later writes are skipped.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts the file in place; true only when every byte reached it.
    bool Commit();

private:
    QSaveFile m_replace;
    QFile m_inPlace;
    bool m_writeInPlace = false;
    bool m_complete = true;
};
