#pragma once
// A question record: one question of a choice result set with one answer entry per pupil, keyed by
// the pupil's id (never the handset's). The set owns its records; a page (wall) may point to the
// record of its question without owning it, and the answer games write single answers straight
// into that record through the wall-side helpers below.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

class CArchive;
class CClass;
class CRecordingSession;
class CWall;

// One pupil's answer to one question record.
struct CRecordEntry {
    static constexpr uint32_t kNoTime = 0xFFFFFFFFu;
    // The chip's height in the side stack when it stood there, -1 when it did not.
    int32_t m_chipPosition = -1;
    // Only values above 0 count.
    int32_t m_answerValue = 0;
    // The chosen option, -1 none.
    int32_t m_answerIndex = -1;
    QString m_answerText;
    // Milliseconds from the game's start to the answer; kNoTime none.
    uint32_t m_responseTime = kNoTime;

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The answer value is not stored (it reads as 0).
    void Serialize(CArchive& ar);
};

class CRecord {
public:
    CRecord();
    // Built from the page at once (the build's answer is not needed).
    CRecord(CWall* wall, CRecordingSession& session);

    // Empties the record (the options array stays, to be reused by the next build).
    void Reset();
    void DeleteAllEntries() { m_entries.clear(); }
    // The pupil's entry; an empty one is made when the pupil has none yet.
    CRecordEntry& GetEntry(int pupil);
    // Whether the pupil has an entry, without making one.
    bool HasEntry(int pupil) const { return m_entries.count(pupil) != 0; }
    int GetEntryCount() const { return int(m_entries.size()); }
    // Every entry by pupil id, in ascending id.
    const std::map<int, CRecordEntry>& GetEntries() const { return m_entries; }
    std::map<int, CRecordEntry>& GetEntries() { return m_entries; }

    // Takes the page's question and options and every connected pupil's current answer; true
    // when an answer text (or a quiz answer index) changed.
    bool BuildFromWall(CWall* wall, CRecordingSession& session);
    // Recounts the statistics; the unanswered count is pupilTotal less the correct and wrong ones.
    void ComputeStats(int pupilTotal);

    QString GetQuestion() const { return m_question; }
    QString GetCorrectAnswerText() const { return m_correctText; }
    // Empty outside the options array.
    QString GetOptionText(int option) const { return m_options.value(option); }
    int GetOptionCount() const { return m_optionCount; }
    int GetCorrectIndex() const { return m_correctIndex; }
    int GetAnswerMode() const { return m_answerMode; }
    int GetHandsetCount() const { return m_handsetCount; }
    int GetCorrectCount() const { return m_correctCount; }
    int GetWrongCount() const { return m_wrongCount; }
    int GetUnansweredCount() const { return m_unansweredCount; }
    uint32_t GetTotalTime() const { return m_totalTime; }
    int GetTimedCount() const { return m_timedCount; }
    int GetValueSum() const { return m_valueSum; }
    int GetValueCount() const { return m_valueCount; }

    // --- per pupil: each looks the entry up, so each may make an empty one ---
    int GetAnswerIndex(int pupil) { return GetEntry(pupil).m_answerIndex; }
    QString GetAnswerText(int pupil);
    bool IsCorrect(int pupil);
    bool IsWrong(int pupil);
    bool IsUnanswered(int pupil);
    uint32_t GetAnswerTime(int pupil) { return GetEntry(pupil).m_responseTime; }
    // "m:ss.t", empty when the pupil has not answered.
    QString GetAnswerTimeText(int pupil);
    // "s.t", empty when the pupil has not answered.
    QString GetAnswerSecondsText(int pupil);
    int GetAnswerValue(int pupil) { return GetEntry(pupil).m_answerValue; }
    // Empty when the value is 0.
    QString GetAnswerValueText(int pupil);
    // Empty when nothing was timed.
    QString GetAverageTimeText() const;
    // The chart footnote naming the fastest correct pupil of the class (drawn by the charts); empty
    // without a class.
    QString GetFastestAnswerText(const CClass* pupils);

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The question, its options and every entry (in ascending pupil id); reading replaces the
    // entries.
    void Serialize(CArchive& ar);

    // --- fields, in their stored order ---
    int32_t m_handsetCount = 0;
    int32_t m_optionCount = 0;
    QString m_question;
    QString m_correctText;
    QStringList m_options;
    int32_t m_correctIndex = 0;
    int32_t m_reserved = -1;
    int32_t m_answerMode = 0;
    // ===== statistics (ComputeStats)
    int32_t m_correctCount = 0;
    int32_t m_wrongCount = 0;
    int32_t m_unansweredCount = 0;
    uint32_t m_totalTime = 0;
    int32_t m_timedCount = 0;
    int32_t m_valueSum = 0;
    int32_t m_valueCount = 0;
    // ===== end of statistics

private:
    std::map<int, CRecordEntry> m_entries;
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
