#pragma once
// The result-set list: every set a session was given (owned), the data-collection sets among them
// (the class register's questions, in column order), the set a running game records in and the
// last scored set. The class list, its record file and the exports read the sets here; the session
// engine is such a list.

#include "results/DataSet.h"

#include <memory>
#include <vector>

class CArchive;
class CClass;
class CRecordSet;

class CResultSetList {
public:
    CResultSetList();
    virtual ~CResultSetList();
    CResultSetList(const CResultSetList&) = delete;
    CResultSetList& operator=(const CResultSetList&) = delete;

    // The class list whose pupils the sets hold answers of: the session's, which it is made with;
    // none for a list that no class works with. Each set reaches it through the list that holds it.
    virtual CClass* GetClassList() const { return nullptr; }

    // Takes a new set, makes it current, keeps a data-collection set in the saved-set list and a
    // scored set as the game result set; answers whether it is scored.
    bool AddResultSet(std::unique_ptr<CRecordSet> set);
    // A set already listed becomes current again (and the game result set when scored); false,
    // changing nothing, for a set the list does not hold.
    bool MakeResultSetCurrent(CRecordSet* set);
    // Takes the set out of both lists, clears it as current, tells the documents, picks the last
    // scored set left as the game result set when it was that one, and deletes it; 1.
    int RemoveResultSet(CRecordSet* set);
    // The same by index of the result-set list; 0 out of range.
    int RemoveResultSetAt(int index);
    void RemoveAllResultSets();
    int GetResultSetCount() const { return int(m_resultSets.size()); }
    // Null out of range.
    CRecordSet* GetResultSetAt(int index) const;
    // Whether a set of the list, of whatever kind, carries exactly this name (case counts).
    bool HasResultSetNamed(const QString& name) const;
    CRecordSet* GetResultSet() const { return m_currentSet; }
    // Whether there is a current result set.
    bool HasResultSet() const { return m_hasResultSet; }
    // No set is current any more (a game that records nothing runs); every set stays as it is.
    void ClearCurrentResultSet() {
        m_currentSet = nullptr;
        m_hasResultSet = false;
    }
    CRecordSet* GetGameResultSet() const { return m_gameResultSet; }
    // The class register makes a scored set of this session the one its game results show.
    void SetGameResultSet(CRecordSet* set) { m_gameResultSet = set; }
    // Whether a set was added since the flag was last taken.
    bool TakeSetsChanged() {
        const bool changed = m_setsChanged;
        m_setsChanged = false;
        return changed;
    }
    // The saved-set list (the data-collection questions): delete the entry, or swap it with its
    // neighbour here and wherever the two stand in the result-set list. 0 for an index out of
    // range.
    int DeleteSavedResultSet(int index);
    void MoveSavedResultSetUp(int index);
    void MoveSavedResultSetDown(int index);
    int GetSavedResultSetCount() const { return int(m_savedSets.size()); }
    // The class register's data-collection questions: the saved-set list, in column order.
    int GetDataQuestionCount() const { return GetSavedResultSetCount(); }
    // Null out of range.
    CDataSet* GetSavedResultSet(int index) const;
    // Takes the question into the sets without making it the current set.
    void AddDataQuestion(std::unique_ptr<CDataSet> question);
    void RemoveAllDataQuestions();
    // The choices the last question was made with, offered for the next while the list lives.
    CDataQuestionChoices& LastDataQuestionChoices() { return m_lastQuestionChoices; }

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The result sets: their count, then each set's type and body. Reading takes every set
    // first and replaces the list's sets only when all of them were read.
    void Serialize(CArchive& ar);
    // Removes every set (the documents told) and takes these in their place, in this order; data
    // sets also join the saved-set list. None becomes current.
    void ReplaceResultSets(std::vector<std::unique_ptr<CRecordSet>> sets);

protected:
    // A set is about to be deleted: whoever shows it lets go of it first.
    virtual void OnResultSetRemoving(CRecordSet* set) {}
    // Forgets every set without telling anyone (the owner going away).
    void DropAllResultSets();

    // Every set (owned), the data-collection sets among them, the set the game records in and
    // the last scored set.
    std::vector<std::unique_ptr<CRecordSet>> m_resultSets;
    std::vector<CDataSet*> m_savedSets;
    CRecordSet* m_currentSet = nullptr;
    bool m_hasResultSet = false;
    CRecordSet* m_gameResultSet = nullptr;
    bool m_setsChanged = false;

private:
    CDataQuestionChoices m_lastQuestionChoices;

    // Lists the set unless it is listed already, and answers it.
    CRecordSet* TakeResultSet(std::unique_ptr<CRecordSet> set);
    void SetCurrentResultSet(CRecordSet& set);
};
