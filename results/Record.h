#pragma once
// A question record: one question of a choice result set with one answer entry per pupil, keyed by
// the pupil's id (never the handset's). The set owns its records; a page (wall) may point to the
// record of its question without owning it, and the answer games write single answers straight
// into that record through the wall-side helpers below.

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

class CWall;

// One pupil's answer to one question record.
struct CRecordEntry {
    static constexpr uint32_t kNoTime = 0xFFFFFFFFu;
    // The chip's height in the side stack when it stood there, -1 when it did not.
    int32_t m_chipPosition = -1;
    int32_t m_answerValue = 0;
    // The chosen option, -1 none.
    int32_t m_answerIndex = -1;
    QString m_answerText;
    // Milliseconds to the answer; kNoTime none.
    uint32_t m_responseTime = kNoTime;
};

class CRecord {
public:
    // The pupil's entry; an empty one is made when the pupil has none yet.
    CRecordEntry& GetEntry(int pupil);
    // Whether the pupil has an entry, without making one.
    bool HasEntry(int pupil) const { return m_entries.contains(pupil); }
    int GetEntryCount() const { return int(m_entries.size()); }
    int GetAnswerIndex(int pupil) { return GetEntry(pupil).m_answerIndex; }
    uint32_t GetAnswerTime(int pupil) { return GetEntry(pupil).m_responseTime; }
    void DeleteAllEntries() { m_entries.clear(); }

private:
    QHash<int, std::shared_ptr<CRecordEntry>> m_entries;
};

// ===== The wall-side helpers: they act on the record the wall points to and do nothing when it
// has none.
// Stores the pupil's response time.
void SetRecordEntryTime(CWall& wall, int pupil, uint32_t ms);
// Stores, in this order, the pupil's answer index, answer text and response time.
void SetRecordEntryAnswer(CWall& wall, int pupil, int answer, const QString& text, uint32_t ms);
// The pupil's answer index, -1 when the wall has no record.
int GetRecordEntryAnswer(const CWall& wall, int pupil);
// ===== end of the wall-side helpers
