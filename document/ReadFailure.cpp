/*
 * Builds the messages for a stored file that cannot be read, choosing the words from the archive's
 * error state, an unpacking detail or the file's kind, and joining the parts one to a line.
 */
#include "document/ReadFailure.h"

#include "document/Archive.h"
#include "services/TextHelpers.h"

namespace {

constexpr int kTextCouldNotBeRead = 139;
constexpr int kTextOtherVersion = 138;
constexpr int kTextNotAnActivity = 1943;
constexpr int kTextNotAClassRecord = 1944;
constexpr int kTextEndsEarly = 1945;
constexpr int kTextDoesNotFit = 1946;
constexpr int kTextDiskFailed = 1947;
constexpr int kTextCannotUnpack = 1948;

// Empty parts are skipped, so a missing reason or detail leaves no blank line.
QString ReadFailureLines(std::initializer_list<QString> lines) {
    QStringList kept;
    for (const QString& line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept.join(QStringLiteral("\r\n"));
}

} // namespace

QString DamagedStreamMessage(const CArchive& ar) {
    QString words;
    // The kind is tested before the cause, so a File error gets the disk words even if its cause
    // equals kArchiveEndOfFile.
    if (ar.ErrorKind() == ArchiveErrorKind::File)
        words = GetText(kTextDiskFailed);
    else if (ar.ErrorCause() == kArchiveEndOfFile)
        words = GetText(kTextEndsEarly);
    else
        words = GetText(kTextDoesNotFit);
    // The last part always holds at least the cause number, so it is never skipped.
    return ReadFailureLines({GetText(kTextCouldNotBeRead), words, ar.FailureReason(),
                  ar.ErrorName() + QString::number(ar.ErrorCause())});
}

QString UnpackFailureMessage(const QString& detail) {
    return ReadFailureLines({GetText(kTextCouldNotBeRead), GetText(kTextCannotUnpack), detail});
}

QString UnknownTagMessage(StoredFileKind kind, bool ownFamily) {
    // This text stands alone, without the could-not-be-read line, and kind plays no part.
    if (ownFamily)
        return GetText(kTextOtherVersion);
    const QString what =
        kind == StoredFileKind::Activity ? GetText(kTextNotAnActivity) : GetText(kTextNotAClassRecord);
    return ReadFailureLines({GetText(kTextCouldNotBeRead), what});
}

// Only the prefix counts: "ZKF009" passes as an activity but not as a class record.
bool IsOwnFamilyTag(StoredFileKind kind, const QString& tag) {
    // Every version's tag starts alike; the older activity tags of the first versions are short.
    if (kind == StoredFileKind::ClassRecord)
        return tag.startsWith(QLatin1String("ZEPHKORACR"));
    return tag.startsWith(QLatin1String("ZEPHKORADATA")) || tag.startsWith(QLatin1String("ZKF"));
}
