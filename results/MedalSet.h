#pragma once
// The medal table: the result set of the answer games. Instead of question records it keeps, per
// pupil, the medals he earned: a first list for items answered right and a second list for items
// answered wrong, each medal naming its item and the time the pupil took. The item and answer
// names come from the wall or the session's item lists when the game starts.

#include "results/RecordSet.h"

class CArchive;

#include <QList>
#include <QStringList>

#include <cstdint>
#include <map>

struct CMedal {
    // Milliseconds since the pupil's previous medal or time stamp.
    int32_t m_elapsed = 0;
    // The item the medal belongs to.
    int32_t m_kind = 0;
    QString m_text;

    // --- stored with the class record (results/ResultsSerialize.cpp)
    void Serialize(CArchive& ar);
};

struct CMedalEntry {
    CMedalEntry();
    // The pupil's count of unanswered items, written after each medal.
    int32_t m_unanswered = 0;
    // Tick of the pupil's last medal or touch.
    uint32_t m_timeStamp = 0;
    QList<CMedal> m_first;  // right answers
    QList<CMedal> m_second; // wrong answers

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The time stamp is not stored: a read entry keeps the moment it was made.
    void Serialize(CArchive& ar);
};

// One item's counts.
struct CScore {
    int32_t m_first = 0;
    int32_t m_second = 0;
    int32_t m_none = 0;
    int32_t m_timeSum = 0;
    int32_t m_timedCount = 0;
};

class CMedalSet : public CRecordSet {
public:
    CMedalSet();
    explicit CMedalSet(const QString& name);
    ~CMedalSet() override;

    void Reset(const QString& name) override;
    void SetSource(CWall* wall, GameType gameType, const CRecordingSession* session) override;
    bool SupportsDisplay(ResultDisplay mode) const override { return mode == ResultDisplay::Score; }
    bool CanShow(AnalysisGrouping grouping, AnalysisDisplay display) const override {
        return !(display == AnalysisDisplay::ScoreDistribution && grouping != AnalysisGrouping::WholeClass);
    }
    bool IsScoredSet() const override { return true; }
    bool ListsAnswerTextsOnly() const override { return true; }
    bool ShowsAnswerNumber() const override { return false; }
    bool IsMedalTable() const override { return true; }
    bool SupportsAnalysis() const override { return true; }
    int GetSetType() const override { return MedalType; }
    int GetItemCount() const override { return m_itemCount; }
    QString GetItemText(int item) const override;
    QString GetCorrectAnswerText(int item) const override;
    QString GetOptionText(int item, int option) const override;
    int GetOptionCount(int item) const override { return 3; }
    bool IsCorrect(int item, int pupil) override;
    bool IsWrong(int item, int pupil) override;
    bool IsUnanswered(int item, int pupil) override;
    QString GetAnswerText(int item, int pupil) override;
    bool HasAnswerFrom(int pupil) override;
    bool HasAnyAnswers() const override { return !m_entries.empty(); }
    int GetCorrectCount(int item) const override;
    int GetWrongCount(int item) const override;
    int GetUnansweredCount(int item) const override;
    int GetTotalTime(int item) const override;
    int GetTimedCount(int item) const override;
    void ComputeItemStats(int item) override;
    void ComputePupilStats(CStudent& pupil) override;
    QString FormatPupilAnswers(CStudent& pupil) override;
    int CountPupilsWithOption(int item, int option) override;

    // --- the medal table's own virtual operations ---
    virtual int CountFirstMedals(int pupil);
    virtual void RemoveEntry(int pupil);
    virtual void ClearAll();
    virtual void RemoveEntryAgain(int pupil) { RemoveEntry(pupil); }

    // The pupil's entry (made when absent) with its time stamp set to now.
    CMedalEntry& TouchEntry(int pupil);
    // The pupil's entry, made when absent.
    CMedalEntry& GetEntry(int pupil);
    // A medal of the item in the first (right) or second (wrong) list, timed since the pupil's
    // last medal or touch; the set is changed.
    void AddMedal(int pupil, int kind);
    void AddSecondMedal(int pupil, int kind);
    void SetCounter(int pupil, int value);
    int CountMedals(int pupil, int kind);
    int CountSecondMedals(int pupil, int kind);
    // Elapsed of the pupil's first right-answer medal of the item, 0 when none.
    int FirstMedalTime(int pupil, int kind);
    // Sum of elapsed over the pupil's right-answer medals.
    int FirstListTime(int pupil);
    void DeleteAllEntries() { m_entries.clear(); }
    const std::map<int, CMedalEntry>& GetEntries() const { return m_entries; }
    std::map<int, CMedalEntry>& GetEntries() { return m_entries; }

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The common fields, the counts, both name lists and the entries; reading replaces them.
    void Serialize(CArchive& ar) override;

    // --- fields, in their stored order after the common ones ---
    QStringList m_itemNames;
    QStringList m_answerNames;
    int32_t m_itemCount = 0;
    int32_t m_firstTotal = 0;
    int32_t m_secondTotal = 0;
    QList<CScore> m_scores;

private:
    // The medal appended to the entry's list and counted in the list's total.
    void AppendMedal(int pupil, int kind, QList<CMedal> CMedalEntry::*list, int32_t& total);

    std::map<int, CMedalEntry> m_entries;
};
