#pragma once
// A standard zip archive of several named entries, each deflated from bytes held in memory: the
// container of the office documents the program writes (a presentation is a zip of XML parts and
// pictures). MyCompress (document/Compress.h) packs the program's own files as one entry; this
// writer adds entries one after another and finishes the archive with its directory.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class QIODevice;

class CZipWriter {
public:
    CZipWriter() = default;
    // An archive still open is abandoned: its device holds no complete archive.
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Starts a new archive at the start of the device, which must be open for writing, seekable
    // and outlive the writer's use of it.
    bool Open(QIODevice& device, QString* reason = nullptr);
    // Deflates bytes as the next entry. The name is a relative path with "/" between folders: not
    // empty, no leading "/", no "\", no "." or ".." step and not given before (ignoring case, as
    // readers of office documents compare names). Any failure ends the archive: later entries
    // and Close are refused.
    bool AddEntry(const QString& name, const QByteArray& bytes, QString* reason = nullptr);
    // Writes the directory that completes the archive. True only when every entry and the
    // directory were written.
    bool Close(QString* reason = nullptr);

    bool IsOpen() const { return m_zip != nullptr; }
    // The entries added so far, in order.
    const QStringList& GetEntryNames() const { return m_names; }

    // Whether the name can be an entry's name (see AddEntry).
    static bool IsValidEntryName(const QString& name);

private:
    bool Fail(QString* reason, const QString& why);

    void* m_zip = nullptr;
    bool m_failed = false;
    QString m_failure;
    QStringList m_names;
    QSet<QString> m_folded;
};

// Writes a whole archive of the entries, in order, to the file at path. The archive is written
// beside the file and renamed over it, so a failure leaves any earlier file as it was.
bool WriteZipFile(const QString& path, const QList<QPair<QString, QByteArray>>& entries,
                  QString* reason = nullptr);
