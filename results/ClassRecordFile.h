#pragma once
// The class-record file (".zcr"): the class list with its pupils and register settings, and every
// result set of the session, as one archive stream packed into a one-entry zip (or, from older
// copies, the plain stream). A record is read completely into a ClassRecordContent before anything
// of the class or the session changes, so a damaged file leaves both as they were.

#include "results/RecordSet.h"
#include "results/Student.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CArchive;
class CClass;
class CClassSession;
class CResultSetList;

// The tag written, and the older one still read (it ends before the name style).
inline constexpr char kClassRecordTag[] = "ZEPHKORACR002";
inline constexpr char kOldClassRecordTag[] = "ZEPHKORACR001";
// The largest thumbnail taken from a file.
constexpr qint64 kMaxThumbnailBytes = qint64(1) << 20;

// Everything a class record holds, read and not yet in place.
struct ClassRecordContent {
    bool oldTag = false;
    std::vector<std::unique_ptr<CRecordSet>> sets;
    // Always 500 pupils once read: the file's, then vacant slots with ids no pupil or answer uses.
    std::vector<std::unique_ptr<CStudent>> pupils;
    int32_t secondRegisterOption = 0;
    int32_t identifyByCode = 0;
    int32_t forenameLock = 0;
    int32_t surnameLock = 0;
    int32_t codeLock = 1;
    // Only in records of the current tag.
    int32_t nameStyle = 2;
};

enum class ClassRecordLoadResult { Read, UnknownTag, Damaged };

// --- the stream (results/ClassRecordFile.cpp) ---
// Writes the class and the session's sets and register options (no sets and both options off
// without a session).
void WriteClassRecord(CArchive& ar, CClass& list, const CClassSession* session);
// Reads a whole record; Damaged leaves the archive failed with its cause.
ClassRecordLoadResult ReadClassRecord(CArchive& ar, ClassRecordContent& content);
// Puts a read record in place: the pupils are unbound, the session's sets replaced (the documents
// told), the pupils and settings taken, the session options applied; the class is unchanged after.
void ApplyClassRecord(ClassRecordContent& content, CClass& list, CClassSession* session);

// --- the result-set list (results/ResultsSerialize.cpp) ---
// An empty set of the stored type code (1..6), null for any other.
std::unique_ptr<CRecordSet> MakeResultSet(int typeCode);
void WriteResultSets(CArchive& ar, const CResultSetList* list);
// False (the archive failed) on damage; the sets read so far are left in `sets`.
bool ReadResultSets(CArchive& ar, std::vector<std::unique_ptr<CRecordSet>>& sets);
// Adds every pupil id the sets keep an answer or an entry under.
void CollectAnswerIds(const std::vector<CRecordSet*>& sets, std::set<int>& ids);

// --- the file ---
// Reads an unpacked record into the class and its session, as opening a file does after unpacking
// it: text 138 for an unknown tag, text 139 with the cause for damage, and then nothing changes.
bool OpenClassRecordStream(const QByteArray& stream, CClass& list);
// Opens a ".zcr" into the class and its session. An unknown tag shows text 138, damage text 139
// with the cause; either way nothing changes and false is returned.
bool OpenClassRecordFile(const QString& path, CClass& list);
// Writes the class (and its session's sets) to path: the stream is built in memory, packed beside
// the target and renamed over it. A failure shows text 140 and leaves the class changed and any
// earlier file as it was; success clears the class's changed flag.
bool SaveClassRecordFile(const QString& path, CClass& list);
