#pragma once
// The words of the message shown when a stored file (an activity, a class record) cannot be read:
// the common first line, then what is wrong in the teacher's language (damaged, not a file of
// this kind, made by another version), then the technical code that names the cause exactly.

#include <QString>

class CArchive;

// What kind of file was being opened, for "this is not a ..." and "made by another version".
enum class StoredFileKind { Activity, ClassRecord };

// A stream that stopped: its cause in words, then "EArchive" or "EFile" and the cause number,
// then the loader's own reason when it gave one.
QString DamagedStreamMessage(const CArchive& ar);
// A packed file whose contents cannot be unpacked; detail names the entry and what failed.
QString UnpackFailureMessage(const QString& detail);
// A file whose first bytes name no file of the kind; family tells whether they name one of this
// program's files all the same (another version) or nothing it knows.
QString UnknownTagMessage(StoredFileKind kind, bool ownFamily);
// True when a stored tag belongs to this program's files of the kind, of whichever version.
bool IsOwnFamilyTag(StoredFileKind kind, const QString& tag);
