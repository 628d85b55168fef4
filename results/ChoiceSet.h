#pragma once
// The choice family of result sets: one question record per item. A question set (quiz and
// self-paced games) keeps one record per page and scores the answers; a poll set keeps one record
// per question asked; a link set (opinion, match and rank games) records the page's item list, one
// record per item, and is stored as a poll set.

#include "results/Record.h"
#include "results/RecordSet.h"

#include <map>
#include <memory>
#include <vector>

class CChoiceSet : public CRecordSet {
public:
    CChoiceSet();
    explicit CChoiceSet(const QString& name);
    ~CChoiceSet() override;

    bool IsChoiceSet() const override { return true; }
    bool HasAnswerModeAboveOne() const override;
    QString GetFastestAnswerText(int item) override;
    bool SupportsDisplay(ResultDisplay mode) const override {
        return mode == ResultDisplay::Text || mode == ResultDisplay::Number;
    }
    bool SupportsSpreadsheetExport() const override { return true; }
    bool SupportsPresentationExport() const override { return true; }
    int GetAnswerMode(int item) const override;
    int GetCorrectCount(int item) const override;
    int GetWrongCount(int item) const override;
    int GetUnansweredCount(int item) const override;
    int GetTotalTime(int item) const override;
    int GetTimedCount(int item) const override;
    int GetValueSum(int item) const override;
    int GetValueCount(int item) const override;
    QString FormatPupilAnswers(CStudent& pupil) override;
    void Clear() override;
    bool HasAnswerFrom(int pupil) override;
    bool HasAnyAnswers() const override;
    int GetItemCount() const override { return int(m_records.size()); }
    bool IsCorrect(int item, int pupil) override;
    bool IsWrong(int item, int pupil) override;
    bool IsUnanswered(int item, int pupil) override;
    QString GetItemText(int item) const override;
    QString GetAnswerText(int item, int pupil) override;
    int GetAnswerIndex(int item, int pupil) override;
    QString GetAnswerTimeText(int item, int pupil) override;
    QString GetAverageTimeText(int item) const override;
    QString GetAnswerValueText(int item, int pupil) override;
    int GetAnswerValue(int item, int pupil) override;
    QString GetCorrectAnswerText(int item) const override;
    int CountPupilsWithOption(int item, int option) override;
    QString GetOptionText(int item, int option) const override;
    int GetOptionCount(int item) const override;
    void RestoreChoices(CWall* wall, int item, CRecordingSession& session) override;
    // Records the page's answers as the item: rebuilds that record, or appends a new one when the
    // item is the next; anything further on does nothing. The wall is pointed at the record.
    virtual void AddRecordFromWall(CWall* wall, int item, CRecordingSession& session);

    // Null out of range.
    CRecord* GetRecord(int item) const;
    // Appends a record (taken over) and answers its item.
    int AppendRecord(std::unique_ptr<CRecord> record);
    // Whether the record is one of this set's: a page pointing at it must let go of it before the
    // set is cleared or deleted.
    bool OwnsRecord(const CRecord* record) const;

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The common fields, then the question records; reading replaces the records.
    void Serialize(CArchive& ar) override;

protected:
    std::vector<std::unique_ptr<CRecord>> m_records;
};

class CPollSet : public CChoiceSet {
public:
    CPollSet();
    explicit CPollSet(const QString& name);

    bool IsPollSet() const override { return true; }
    bool SupportsAnalysis() const override { return true; }
    bool CanShow(AnalysisGrouping grouping, AnalysisDisplay display) const override;
    bool ShowsItemText() const override { return false; }
    bool ShowsScore() const override { return false; }
    void NextItem() override { ++m_currentQuestion; }
    int GetSetType() const override { return PollType; }
    QString GetItemText(int item) const override;
    int GetCurrentItem() const override { return m_currentQuestion; }
    // The poll's current question takes the place of the given item.
    void AddRecordFromWall(CWall* wall, int item, CRecordingSession& session) override;
    void RestoreChoices(CWall* wall, int item, CRecordingSession& session) override;

    // The record the next answers of the poll belong to.
    int32_t m_currentQuestion = 0;
};

class CLinkSet : public CPollSet {
public:
    CLinkSet();
    explicit CLinkSet(const QString& name);

    bool IsLinkSet() const override { return true; }
    bool IsPollSet() const override { return false; }
    bool ShowsItemText() const override { return true; }
    bool ShowsAnswerTime() const override { return false; }
    QString GetItemText(int item) const override;
    // Records the session's item list, one record per item, in the page's own run of records.
    void AddRecordFromWall(CWall* wall, int page, CRecordingSession& session) override;
    // The link games start each page without pairs: nothing is given back.
    void RestoreChoices(CWall* wall, int item, CRecordingSession& session) override {}
    void Clear() override {
        m_pageRecords.clear();
        CPollSet::Clear();
    }

private:
    // Where each page's records begin and how many it holds (not stored: a link set comes back
    // from the class record as a poll set).
    struct PageRecords {
        int first = 0;
        int count = 0;
    };
    std::map<int, PageRecords> m_pageRecords;
};

class CQuestionSet : public CChoiceSet {
public:
    CQuestionSet();
    explicit CQuestionSet(const QString& name);

    ResultDisplay ChooseDefaultDisplay() override;
    bool IsScoredSet() const override { return true; }
    bool SupportsDisplay(ResultDisplay mode) const override { return true; }
    bool SupportsAnalysis() const override { return true; }
    bool CanShow(AnalysisGrouping grouping, AnalysisDisplay display) const override;
    int GetSetType() const override { return QuestionType; }
    int GetCorrectIndex(int item) const override;
    void ComputeItemStats(int item) override;
    void ComputePupilStats(CStudent& pupil) override;
};
