/*
 * Owns the session's result sets in m_resultSets, in the order they were added, while the saved
 * list, the current set and the game result set are plain pointers into it. Sets enter through
 * TakeResultSet and leave singly through RemoveResultSet, which keeps those pointers in step. A
 * data-collection set stands in both lists, and in the same relative order.
 */
#include "results/ResultSetList.h"

#include "results/DataSet.h"
#include "results/RecordSet.h"

#include <algorithm>

CResultSetList::CResultSetList() = default;

CResultSetList::~CResultSetList() {
    DropAllResultSets();
}

// The plain pointers go before the sets they point to. OnResultSetRemoving is not called here,
// unlike in RemoveResultSet.
void CResultSetList::DropAllResultSets() {
    m_savedSets.clear();
    m_currentSet = nullptr;
    m_gameResultSet = nullptr;
    m_resultSets.clear();
}

// Takes ownership without making the set current, which is why AddDataQuestion can use it alone.
CRecordSet* CResultSetList::TakeResultSet(std::unique_ptr<CRecordSet> owned) {
    CRecordSet* set = owned.get();
    set->m_list = this;
    m_resultSets.push_back(std::move(owned));
    m_setsChanged = true;
    if (set->IsDataCollection()) {
        // The cast relies on only CDataSet objects answering true to IsDataCollection.
        auto* data = static_cast<CDataSet*>(set);
        if (std::find(m_savedSets.begin(), m_savedSets.end(), data) == m_savedSets.end())
            m_savedSets.push_back(data);
    }
    return set;
}

// The result tells whether the set is scored, not whether it was added; null also gives false.
bool CResultSetList::AddResultSet(std::unique_ptr<CRecordSet> owned) {
    if (!owned)
        return false;
    CRecordSet& set = *TakeResultSet(std::move(owned));
    SetCurrentResultSet(set);
    return set.IsScoredSet();
}

bool CResultSetList::MakeResultSetCurrent(CRecordSet* set) {
    const bool listed = std::any_of(m_resultSets.begin(), m_resultSets.end(),
                                    [set](const std::unique_ptr<CRecordSet>& s) { return s.get() == set; });
    if (!set || !listed)
        return false;
    SetCurrentResultSet(*set);
    return true;
}

// An unscored set leaves m_gameResultSet alone, so a poll shown after a question set does not
// displace its results.
void CResultSetList::SetCurrentResultSet(CRecordSet& set) {
    m_currentSet = &set;
    m_hasResultSet = true;
    if (set.IsScoredSet())
        m_gameResultSet = &set;
}

int CResultSetList::RemoveResultSet(CRecordSet* set) {
    const auto it = std::find_if(m_resultSets.begin(), m_resultSets.end(),
                                 [set](const std::unique_ptr<CRecordSet>& s) { return s.get() == set; });
    // Only a set of this session is deleted here.
    if (!set || it == m_resultSets.end())
        return 0;
    // The local owner keeps the set alive after the erase, so OnResultSetRemoving still gets a
    // valid object; it is deleted on return.
    std::unique_ptr<CRecordSet> owned = std::move(*it);
    m_resultSets.erase(it);
    m_savedSets.erase(std::remove(m_savedSets.begin(), m_savedSets.end(), set), m_savedSets.end());
    if (m_currentSet == set) {
        m_currentSet = nullptr;
        m_hasResultSet = false;
    }
    // Open windows on the set let go of it before it is deleted.
    OnResultSetRemoving(set);
    if (m_gameResultSet == set) {
        m_gameResultSet = nullptr;
        // The last scored set left takes over: with question set A, a poll and question set B,
        // removing B skips the poll and picks A.
        for (auto s = m_resultSets.rbegin(); s != m_resultSets.rend(); ++s)
            if ((*s)->IsScoredSet()) {
                m_gameResultSet = s->get();
                break;
            }
    }
    return 1;
}

int CResultSetList::RemoveResultSetAt(int index) {
    CRecordSet* set = GetResultSetAt(index);
    return set ? RemoveResultSet(set) : 0;
}

void CResultSetList::RemoveAllResultSets() {
    while (!m_resultSets.empty())
        RemoveResultSet(m_resultSets.front().get());
}

bool CResultSetList::HasResultSetNamed(const QString& name) const {
    return std::any_of(m_resultSets.begin(), m_resultSets.end(),
                       [&name](const std::unique_ptr<CRecordSet>& set) { return set->GetName() == name; });
}

CRecordSet* CResultSetList::GetResultSetAt(int index) const {
    if (index < 0 || index >= int(m_resultSets.size()))
        return nullptr;
    return m_resultSets[size_t(index)].get();
}

CDataSet* CResultSetList::GetSavedResultSet(int index) const {
    if (index < 0 || index >= int(m_savedSets.size()))
        return nullptr;
    return m_savedSets[size_t(index)];
}

int CResultSetList::DeleteSavedResultSet(int index) {
    CDataSet* set = GetSavedResultSet(index);
    return set ? RemoveResultSet(set) : 0;
}

void CResultSetList::MoveSavedResultSetUp(int index) {
    if (index < 1 || index >= int(m_savedSets.size()))
        return;
    MoveSavedResultSetDown(index - 1);
}

// Swaps the set with its successor in both lists. With saved sets A, B and all sets A, P, B, index
// 0 gives B, A and B, P, A; P keeps its place.
void CResultSetList::MoveSavedResultSetDown(int index) {
    // The size is cast to int before subtracting, so an empty list gives -2 rather than wrapping
    // round.
    if (index < 0 || index > int(m_savedSets.size()) - 2)
        return;
    CRecordSet* first = m_savedSets[size_t(index)];
    CRecordSet* second = m_savedSets[size_t(index) + 1];
    std::swap(m_savedSets[size_t(index)], m_savedSets[size_t(index) + 1]);
    auto a = std::find_if(m_resultSets.begin(), m_resultSets.end(),
                          [first](const std::unique_ptr<CRecordSet>& s) { return s.get() == first; });
    auto b = std::find_if(m_resultSets.begin(), m_resultSets.end(),
                          [second](const std::unique_ptr<CRecordSet>& s) { return s.get() == second; });
    if (a != m_resultSets.end() && b != m_resultSets.end())
        std::iter_swap(a, b);
}

void CResultSetList::AddDataQuestion(std::unique_ptr<CDataSet> question) {
    if (question)
        TakeResultSet(std::move(question));
}

// The loop ends only because every saved set is also in m_resultSets; RemoveResultSet would leave
// an unlisted one in place.
void CResultSetList::RemoveAllDataQuestions() {
    while (!m_savedSets.empty())
        RemoveResultSet(m_savedSets.front());
}
