#pragma once
// The words of the message shown when a stored file (an activity, a class record) cannot be read:
// the common first line, then what is wrong in the teacher's language (damaged, not a file of
// this kind, made by another version). The technical code that names the cause exactly goes to
// the log, not to the teacher.

#include "document/Archive.h"
#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

// What kind of file was being opened, for "this is not a ..." and "made by another version".
enum class StoredFileKind { Activity, ClassRecord };

namespace read_failure {
inline constexpr int kTextCouldNotBeRead = 139;
inline constexpr int kTextOtherVersion = 138;
inline constexpr int kTextNotAnActivity = 1943;
inline constexpr int kTextNotAClassRecord = 1944;
inline constexpr int kTextEndsEarly = 1945;
inline constexpr int kTextDoesNotFit = 1946;
inline constexpr int kTextDiskFailed = 1947;
inline constexpr int kTextCannotUnpack = 1948;
inline constexpr int kTextFileIsNoActivity = 1949;
inline constexpr int kTextOpenedAsNewActivity = 1927;
inline constexpr int kTextNothingOpened = 1928;
inline constexpr int kTextReplaceExisting = 1929;
inline constexpr int kTextReplaceFileReadInPart = 1930;

// The lines that say something, one below the other.
inline QString JoinedLines(std::initializer_list<QString> lines) {
    QStringList kept;
    for (const QString& line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept.join(QStringLiteral("\r\n"));
}
} // namespace read_failure

// Every message that a file was refused or could not be read whole shows the same buttons and
// icon, whichever way the file came and whatever kept it from being read: the open failed.
inline constexpr UINT kReadFailureBox = MB_OK | MB_ICONERROR;

// A stream that stopped: its cause in words. The file's name heads each message when the reader
// knows it, so that the teacher knows which file is meant (several may be opened at once, or at
// start-up); a note on what became of the file ends it. The loader's own reason is technical and
// worded in no language of the teacher's: it goes to the log (DamagedStreamLogLine).
inline QString DamagedStreamMessage(const CArchive& ar, const QString& fileName = QString(),
                                    const QString& note = QString()) {
    using namespace read_failure;
    QString words;
    if (ar.ErrorKind() == ArchiveErrorKind::File)
        words = GetText(kTextDiskFailed);
    else if (ar.ErrorCause() == kArchiveEndOfFile)
        words = GetText(kTextEndsEarly);
    else
        words = GetText(kTextDoesNotFit);
    return JoinedLines({fileName, GetText(kTextCouldNotBeRead), words, note});
}

// The log's line for a stream that stopped: "EArchive" or "EFile" and the cause number, then the
// loader's own reason when it gave one.
inline QString DamagedStreamLogLine(const CArchive& ar) {
    QString line = QStringLiteral("stream stopped: ") + ar.ErrorName() + QString::number(ar.ErrorCause());
    if (!ar.FailureReason().isEmpty())
        line += QStringLiteral(": ") + ar.FailureReason();
    return line;
}

// What became of a file that could be read only in part: what was read opens as a new, untitled
// activity (the file is never saved over by it), or nothing of it is open.
inline QString PartReadOutcome(bool pagesKept) {
    using namespace read_failure;
    return GetText(pagesKept ? kTextOpenedAsNewActivity : kTextNothingOpened);
}

// A packed file whose contents cannot be unpacked, in the teacher's words. What exactly failed
// (the unpacker's reason, which names the path and the entry) is technical and goes to the log
// (UnpackFailureLogLine), not into the message.
inline QString UnpackFailureMessage(const QString& fileName = QString(), const QString& note = QString()) {
    using namespace read_failure;
    return JoinedLines({fileName, GetText(kTextCouldNotBeRead), GetText(kTextCannotUnpack), note});
}

// The log's line for a packed file that could not be unpacked: the unpacker's reason.
inline QString UnpackFailureLogLine(const QString& detail) {
    return QStringLiteral("unpack failed: ") + detail;
}

// A file that could not be opened for reading at all.
inline QString UnreadableFileMessage(const QString& fileName) {
    using namespace read_failure;
    return JoinedLines({fileName, GetText(kTextCouldNotBeRead)});
}

// A named file that is no activity at all (nor a class record), said in a sentence of its own.
inline QString NoActivityFileMessage(const QString& fileName) {
    using namespace read_failure;
    return GetText(kTextFileIsNoActivity).arg(fileName);
}

// A file whose first bytes name no file of the kind; ownFamily tells whether they name one of this
// program's files all the same (another version's) or nothing it knows.
inline QString UnknownTagMessage(StoredFileKind kind, bool ownFamily, const QString& fileName = QString()) {
    using namespace read_failure;
    if (ownFamily)
        return JoinedLines({fileName, GetText(kTextOtherVersion)});
    if (kind == StoredFileKind::Activity && !fileName.isEmpty())
        return NoActivityFileMessage(fileName);
    const QString what =
        kind == StoredFileKind::Activity ? GetText(kTextNotAnActivity) : GetText(kTextNotAClassRecord);
    return JoinedLines({GetText(kTextCouldNotBeRead), what});
}

// The question before a save puts the activity in place of a file that is there: the file's name,
// then whether to replace it. The file an activity was read from in part holds more than the
// activity: the question says so, and that No keeps the file.
inline QString ReplaceFileQuestion(const QString& fileName, bool readInPartFromIt) {
    using namespace read_failure;
    return JoinedLines(
        {fileName, GetText(readInPartFromIt ? kTextReplaceFileReadInPart : kTextReplaceExisting)});
}

// True when a stored tag belongs to this program's files of the kind, of whichever version: every
// version's tag starts alike, the first versions' activity tags with the short form.
inline bool IsOwnFamilyTag(StoredFileKind kind, const QString& tag) {
    if (kind == StoredFileKind::ClassRecord)
        return tag.startsWith(QLatin1String("ZEPHKORACR"));
    return tag.startsWith(QLatin1String("ZEPHKORADATA")) || tag.startsWith(QLatin1String("ZKF"));
}
