// The result sets, their records and the pupils on the archive stream of the class-record file.
// Readers trust no count: each is checked against the bytes left (every element takes at least
// a few bytes) and charged to the archive's memory budget before anything is allocated or looped
// over. Maps are written in ascending pupil id, so the same sets always give the same bytes.

#include "document/Archive.h"
#include "platform/framework/MessageBox.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/Record.h"
#include "results/RecordSet.h"
#include "results/ResultSetList.h"
#include "results/ResultsHost.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "services/TextHelpers.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QTimeZone>

#include <map>
#include <set>

namespace {

// The fewest bytes each stored element takes: what a count must leave room for.
constexpr qint64 kStringBytes = 1;                             // an empty 8-bit string
constexpr qint64 kSetBytes = 4 + kStringBytes + 4 + 4 + 4 * 4; // type, base of an empty set
constexpr qint64 kRecordBytes = 4 + 4 + 2 * kStringBytes + 4 + 4 + 4 + 4;
constexpr qint64 kAnswerEntryBytes = 4 + 4 + kStringBytes + 4 + 4; // id and entry
constexpr qint64 kTextListBytes = 4 + 4;                           // id and count
constexpr qint64 kDataAnswerBytes = 4 + kStringBytes;              // id and text
constexpr qint64 kMedalEntryBytes = 4 + 4 + 4 + 4;                 // id, counter, two counts
constexpr qint64 kMedalBytes = 4 + 4 + kStringBytes;
// What a map node costs besides its value.
constexpr qint64 kNodeBytes = 48;

// The first int of a 64-bit creation time.
constexpr int32_t kTime64Marker = int32_t(0x8000000Au);
// Creation times from year 1 to year 9999; anything else is damage.
constexpr int64_t kEarliestSeconds = -62135596800LL;
constexpr int64_t kLatestSeconds = 253402300799LL;
// A count of items or options the analysis loops over: far beyond any wall.
constexpr int32_t kMaxItemCount = 65536;

// Checks a count read from the archive before it is trusted: not negative, room for count
// elements of at least minBytes each in what is left, and memory for them.
bool CountFits(CArchive& ar, int32_t count, qint64 minBytes, qint64 memoryEach, const char* what) {
    if (ar.Failed())
        return false;
    if (count < 0) {
        ar.Fail(kArchiveGeneric);
        return false;
    }
    const qint64 left = ar.BytesLeft();
    if (left >= 0 && qint64(count) * minBytes > left) {
        ar.Fail(kArchiveGeneric);
        return false;
    }
    return ar.Charge(count, memoryEach, what);
}

// Reads the pupil id an answer or a pupil is kept under. An id the class could never give is
// damage: a later pupil's id (one above the highest) would not fit.
int32_t ReadPupilId(CArchive& ar) {
    const int32_t id = ar.ReadInt();
    if (!ar.Failed() && !CClass::IsPupilIdInRange(id))
        ar.Fail(kArchiveGeneric);
    return id;
}

void WriteStrings(CArchive& ar, const QStringList& list) {
    ar.WriteInt(int32_t(list.size()));
    for (const QString& text : list)
        ar.WriteString(text);
}

bool ReadStrings(CArchive& ar, QStringList& list, const char* what) {
    list.clear();
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kStringBytes, qint64(sizeof(QString)), what))
        return false;
    list.reserve(count);
    for (int32_t i = 0; i < count && !ar.Failed(); ++i)
        list.append(ar.ReadString());
    return !ar.Failed();
}

// A thumbnail is kept only when it is a picture the JPEG reader recognises; it is decoded when
// first drawn.
bool IsJpegThumbnail(const QByteArray& bytes) {
    if (bytes.size() < 4 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty();
}

} // namespace

// --- answer records ---

void CRecordEntry::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_answerIndex);
        ar.WriteString(m_answerText);
        ar.WriteInt(m_chipPosition);
        ar.WriteUInt(m_responseTime);
        return;
    }
    m_answerIndex = ar.ReadInt();
    m_answerText = ar.ReadString();
    m_chipPosition = ar.ReadInt();
    m_responseTime = ar.ReadUInt();
    m_answerValue = 0;
}

void CRecord::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_handsetCount);
        ar.WriteInt(m_optionCount);
        ar.WriteString(m_question);
        ar.WriteString(m_correctText);
        WriteStrings(ar, m_options);
        ar.WriteInt(m_correctIndex);
        ar.WriteInt(m_reserved);
        ar.WriteInt(int32_t(m_entries.size()));
        for (auto& [pupil, entry] : m_entries) {
            ar.WriteInt(pupil);
            entry.Serialize(ar);
        }
        return;
    }
    m_handsetCount = ar.ReadInt();
    m_optionCount = ar.ReadInt();
    if (!ar.Failed() && (m_handsetCount < 0 || m_optionCount < 0 || m_optionCount > kMaxItemCount)) {
        ar.Fail(kArchiveGeneric);
        return;
    }
    m_question = ar.ReadString();
    m_correctText = ar.ReadString();
    if (!ReadStrings(ar, m_options, "option texts"))
        return;
    m_correctIndex = ar.ReadInt();
    m_reserved = ar.ReadInt();
    m_entries.clear();
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kAnswerEntryBytes, qint64(sizeof(CRecordEntry)) + kNodeBytes, "answers"))
        return;
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
        const int32_t pupil = ReadPupilId(ar);
        CRecordEntry entry;
        entry.Serialize(ar);
        m_entries[pupil] = std::move(entry);
    }
}

// --- the set base and the set kinds ---

void CRecordSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        // A picture taken but not yet encoded is encoded now, as the view's pictures are.
        if (m_picturePresent && m_pictureJpeg.isEmpty() && !m_picture.isNull()) {
            QBuffer buffer(&m_pictureJpeg);
            buffer.open(QIODevice::WriteOnly);
            m_picture.save(&buffer, "JPEG", 80);
        }
        if (m_picturePresent && !m_pictureJpeg.isEmpty()) {
            ar.WriteInt(1);
            ar.WriteInt(int32_t(m_pictureJpeg.size()));
            ar.WriteBytes(m_pictureJpeg);
        } else if (m_storedPictureFlag != 0) {
            // The file said a picture was taken but held none that could be kept: it says so again.
            ar.WriteInt(m_storedPictureFlag);
            ar.WriteInt(0);
        } else {
            ar.WriteInt(0);
        }
        ar.WriteInt(kTime64Marker);
        ar.WriteInt64(m_created.isValid() ? m_created.toSecsSinceEpoch() : 0);
        ar.WriteInt(m_confidential);
        ar.WriteInt(StoredValue(m_wallKind));
        ar.WriteInt(StoredValue(m_gameType));
        ar.WriteInt(m_pupilCount);
        return;
    }
    m_name = ar.ReadString();
    m_picture = QImage();
    m_pictureJpeg.clear();
    m_picturePresent = 0;
    m_storedPictureFlag = ar.ReadInt();
    if (m_storedPictureFlag != 0) {
        const int32_t length = ar.ReadInt();
        const qint64 left = ar.BytesLeft();
        if (ar.Failed() || length < 0 || length > kMaxThumbnailBytes || (left >= 0 && length > left)) {
            ar.Fail(kArchiveGeneric);
            return;
        }
        QByteArray jpeg = ar.ReadBytes(length, kMaxThumbnailBytes);
        if (ar.Failed())
            return;
        // Bytes that are no picture leave the set without a thumbnail; the set itself is kept.
        if (IsJpegThumbnail(jpeg)) {
            m_pictureJpeg = std::move(jpeg);
            m_picturePresent = 1;
        }
    }
    const int32_t first = ar.ReadInt();
    const int64_t seconds = first == kTime64Marker ? ar.ReadInt64() : int64_t(first);
    if (ar.Failed())
        return;
    if (seconds < kEarliestSeconds || seconds > kLatestSeconds) {
        ar.Fail(kArchiveGeneric);
        return;
    }
    m_created = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    m_confidential = ar.ReadInt();
    m_wallKind = WizardKindFromStored(ar.ReadInt());
    m_gameType = GameTypeFromStored(ar.ReadInt());
    m_pupilCount = ar.ReadInt();
    // Changed, without marking the class: the set is not the session's yet.
    m_changed = 1;
}

void CChoiceSet::Serialize(CArchive& ar) {
    CRecordSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(int32_t(m_records.size()));
        for (const std::unique_ptr<CRecord>& record : m_records)
            record->Serialize(ar);
        return;
    }
    m_records.clear();
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kRecordBytes, qint64(sizeof(CRecord)) + 16, "question records"))
        return;
    m_records.reserve(size_t(count));
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
        auto record = std::make_unique<CRecord>();
        record->Serialize(ar);
        m_records.push_back(std::move(record));
    }
}

void CTextSet::Serialize(CArchive& ar) {
    CRecordSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(int32_t(m_answers.size()));
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it) {
            ar.WriteInt(it.key());
            WriteStrings(ar, it.value());
        }
        return;
    }
    m_answers.clear();
    m_longest = 0;
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kTextListBytes, qint64(sizeof(QStringList)) + kNodeBytes, "text lists"))
        return;
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
        const int32_t pupil = ReadPupilId(ar);
        QStringList texts;
        if (!ReadStrings(ar, texts, "texts"))
            return;
        m_answers.insert(pupil, texts);
    }
    for (const QStringList& texts : std::as_const(m_answers))
        m_longest = std::max(m_longest, int32_t(texts.size()));
}

void CDataSet::Serialize(CArchive& ar) {
    CRecordSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(m_lock);
        ar.WriteInt(m_kind);
        ar.WriteInt(m_maximum);
        WriteStrings(ar, m_options);
        ar.WriteInt(int32_t(m_answers.size()));
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it) {
            ar.WriteInt(it.key());
            ar.WriteString(it.value());
        }
        return;
    }
    m_options.clear();
    m_answers.clear();
    m_lock = ar.ReadInt();
    m_kind = ar.ReadInt();
    m_maximum = ar.ReadInt();
    if (!ReadStrings(ar, m_options, "options"))
        return;
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kDataAnswerBytes, qint64(sizeof(QString)) + kNodeBytes, "answers"))
        return;
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
        const int32_t pupil = ReadPupilId(ar);
        const QString answer = ar.ReadString();
        m_answers.insert(pupil, answer);
    }
}

void CMedal::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_kind);
        ar.WriteInt(m_elapsed);
        ar.WriteString(m_text);
        return;
    }
    m_kind = ar.ReadInt();
    m_elapsed = ar.ReadInt();
    m_text = ar.ReadString();
}

void CMedalEntry::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_unanswered);
        for (QList<CMedal>* list : {&m_first, &m_second}) {
            ar.WriteInt(int32_t(list->size()));
            for (CMedal& medal : *list)
                medal.Serialize(ar);
        }
        return;
    }
    m_unanswered = ar.ReadInt();
    for (QList<CMedal>* list : {&m_first, &m_second}) {
        list->clear();
        const int32_t count = ar.ReadInt();
        if (!CountFits(ar, count, kMedalBytes, qint64(sizeof(CMedal)), "medals"))
            return;
        list->reserve(count);
        for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
            CMedal medal;
            medal.Serialize(ar);
            list->append(medal);
        }
    }
}

void CMedalSet::Serialize(CArchive& ar) {
    CRecordSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(m_itemCount);
        ar.WriteInt(m_firstTotal);
        ar.WriteInt(m_secondTotal);
        WriteStrings(ar, m_itemNames);
        WriteStrings(ar, m_answerNames);
        ar.WriteInt(int32_t(m_entries.size()));
        for (auto& [pupil, entry] : m_entries) {
            ar.WriteInt(pupil);
            entry.Serialize(ar);
        }
        return;
    }
    m_itemNames.clear();
    m_answerNames.clear();
    m_entries.clear();
    m_itemCount = ar.ReadInt();
    m_firstTotal = ar.ReadInt();
    m_secondTotal = ar.ReadInt();
    if (!ar.Failed() && (m_itemCount < 0 || m_itemCount > kMaxItemCount)) {
        ar.Fail(kArchiveGeneric);
        return;
    }
    if (!ReadStrings(ar, m_itemNames, "item names") || !ReadStrings(ar, m_answerNames, "answer names"))
        return;
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kMedalEntryBytes, qint64(sizeof(CMedalEntry)) + kNodeBytes, "medal entries"))
        return;
    for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
        const int32_t pupil = ReadPupilId(ar);
        CMedalEntry entry;
        entry.Serialize(ar);
        m_entries[pupil] = std::move(entry);
    }
}

// Every pupil id the sets keep something under (an answer or an empty entry).
void CollectAnswerIds(const std::vector<CRecordSet*>& sets, std::set<int>& ids) {
    const auto insertKeys = [&ids](const auto& answers) {
        for (auto it = answers.keyBegin(); it != answers.keyEnd(); ++it)
            ids.insert(*it);
    };
    for (const CRecordSet* set : sets) {
        if (set->IsChoiceSet()) {
            const auto& choice = static_cast<const CChoiceSet&>(*set);
            for (int i = 0; i < choice.GetItemCount(); ++i)
                for (const auto& entry : choice.GetRecord(i)->GetEntries())
                    ids.insert(entry.first);
        } else if (set->GetSetType() == CRecordSet::TextType) {
            insertKeys(static_cast<const CTextSet&>(*set).Answers());
        } else if (set->GetSetType() == CRecordSet::DataType) {
            insertKeys(static_cast<const CDataSet&>(*set).Answers());
        } else if (set->GetSetType() == CRecordSet::MedalType) {
            for (const auto& entry : static_cast<const CMedalSet&>(*set).GetEntries())
                ids.insert(entry.first);
        }
    }
}

// --- the session's set list ---

std::unique_ptr<CRecordSet> MakeResultSet(int typeCode) {
    switch (typeCode) {
    case 1:
        return std::make_unique<CPollSet>();
    case 2:
        return std::make_unique<CMedalSet>();
    case 3:
        return std::make_unique<CQuestionSet>();
    case 4:
        return std::make_unique<CTextSet>();
    case 5:
        return std::make_unique<CDataSet>();
    case 6:
        return std::make_unique<CLinkSet>();
    default:
        return nullptr;
    }
}

void WriteResultSets(CArchive& ar, const CResultSetList* list) {
    std::vector<CRecordSet*> sets;
    for (int i = 0; list && i < list->GetResultSetCount(); ++i) {
        CRecordSet* set = list->GetResultSetAt(i);
        // A link set writes the poll type: it comes back as a poll set.
        if (set && set->GetSetType() >= CRecordSet::PollType && set->GetSetType() <= CRecordSet::DataType)
            sets.push_back(set);
    }
    ar.WriteInt(int32_t(sets.size()));
    for (CRecordSet* set : sets) {
        ar.WriteInt(set->GetSetType());
        set->Serialize(ar);
    }
}

bool ReadResultSets(CArchive& ar, std::vector<std::unique_ptr<CRecordSet>>& sets) {
    const int32_t count = ar.ReadInt();
    if (!CountFits(ar, count, kSetBytes, qint64(sizeof(CChoiceSet)) + 64, "result sets"))
        return false;
    sets.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = ar.ReadInt();
        if (ar.Failed())
            return false;
        std::unique_ptr<CRecordSet> set = MakeResultSet(type);
        if (!set) {
            ar.Fail(kArchiveGeneric);
            return false;
        }
        set->Serialize(ar);
        if (ar.Failed())
            return false;
        // The display is not stored: a read set starts in its kind's own.
        set->ChooseDefaultDisplay();
        sets.push_back(std::move(set));
    }
    return true;
}

void CResultSetList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteResultSets(ar, this);
        return;
    }
    std::vector<std::unique_ptr<CRecordSet>> sets;
    if (ReadResultSets(ar, sets))
        ReplaceResultSets(std::move(sets));
}

void CResultSetList::ReplaceResultSets(std::vector<std::unique_ptr<CRecordSet>> sets) {
    RemoveAllResultSets();
    for (std::unique_ptr<CRecordSet>& set : sets)
        TakeResultSet(std::move(set));
}

// --- pupils and the class ---

void CStudent::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_id);
        ar.WriteByte(BYTE((m_handsetAddress >> 16) & 0xFF));
        ar.WriteByte(BYTE((m_handsetAddress >> 8) & 0xFF));
        ar.WriteByte(BYTE(m_handsetAddress & 0xFF));
        ar.WriteString(m_displayName);
        ar.WriteString(m_forename);
        ar.WriteString(m_surname);
        ar.WriteString(m_code);
        return;
    }
    m_id = ReadPupilId(ar);
    const uint32_t high = ar.ReadByte();
    const uint32_t middle = ar.ReadByte();
    const uint32_t low = ar.ReadByte();
    m_handsetAddress = (high << 16) | (middle << 8) | low;
    m_displayName = ar.ReadString();
    m_forename = ar.ReadString();
    m_surname = ar.ReadString();
    m_code = ar.ReadString();
    // The answers are looked at once the pupil is in a class with its sets.
    m_empty = m_displayName.isEmpty() && m_forename.isEmpty() && m_surname.isEmpty() && m_code.isEmpty();
    m_changed = 1;
}

void CClass::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteClassRecord(ar, *this, m_session);
        return;
    }
    ClassRecordContent content;
    switch (ReadClassRecord(ar, content)) {
    case ClassRecordLoadResult::Read:
        ApplyClassRecord(content, *this, m_session);
        break;
    case ClassRecordLoadResult::UnknownTag:
        AfxMessageBox(GetText(138), MB_OK | MB_ICONERROR);
        break;
    case ClassRecordLoadResult::Damaged:
        // The archive failed: the caller reports it with its cause.
        break;
    }
}

void CClass::TakePupils(std::vector<std::unique_ptr<CStudent>> pupils) {
    m_listed.clear();
    for (auto& student : m_students)
        student->ReleaseChip();
    m_students = std::move(pupils);
    // As RebuildListed, but a pupil without names is only asked about (every set, for answers)
    // when some set keeps anything under the pupil's id: with a thousand sets, asking for all 500
    // slots costs more than reading the file.
    std::set<int> answered;
    if (m_resultSets) {
        std::vector<CRecordSet*> sets;
        for (int i = 0; i < m_resultSets->GetResultSetCount(); ++i)
            sets.push_back(m_resultSets->GetResultSetAt(i));
        CollectAnswerIds(sets, answered);
    }
    for (auto& student : m_students) {
        student->m_class = this;
        student->m_empty = student->m_code.isEmpty() && student->m_displayName.isEmpty() &&
                           student->m_forename.isEmpty() && student->m_surname.isEmpty();
        if (student->m_empty && answered.count(student->m_id))
            student->UpdateEmptyFlag();
        if (!student->IsVacant())
            m_listed.push_back(student.get());
    }
    GetResultsHost().OnRegisterListChanged();
}
