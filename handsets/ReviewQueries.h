#pragma once
// What the pupils' review of a set on their handsets reads of it, through the set's read-only
// operations only. Questions and options count from 0; an index out of range gives -1 or an empty
// text.

#include "results/RecordSet.h"
#include "results/Student.h"

#include <QString>

// The pupil's counters as the set computes them for him (written on the pupil): right, wrong,
// not answered.
struct CReviewCounters {
    int correct = 0;
    int wrong = 0;
    int unanswered = 0;
};

inline CReviewCounters ReviewCounters(CRecordSet& set, CStudent* pupil) {
    if (!pupil)
        return {};
    set.ComputePupilStats(*pupil);
    return {pupil->m_correct, pupil->m_wrong, pupil->m_unanswered};
}

// The right option of a question, -1 when the set marks none (poll and link sets).
inline int ReviewCorrectOption(const CRecordSet& set, int question) {
    const int correct = set.GetCorrectIndex(question);
    return correct >= 0 ? correct : -1;
}

// The right answer as the question's options word it.
inline QString ReviewCorrectText(const CRecordSet& set, int question) {
    return set.GetOptionText(question, ReviewCorrectOption(set, question));
}

// The option the pupil chose for the question, -1 none. A link set's answer outside its item's
// options counts as none.
inline int ReviewAnswer(CRecordSet& set, int question, const CStudent* pupil) {
    if (!pupil || question < 0 || question >= set.GetItemCount())
        return -1;
    const int answer = set.GetAnswerIndex(question, pupil->m_id);
    if (answer < 0 || (set.IsLinkSet() && answer >= set.GetOptionCount(question)))
        return -1;
    return answer;
}

// The pupil's place in the class ("3rd", "=2nd"), empty when he has none.
inline QString ReviewRankText(const CStudent* pupil) {
    return pupil ? pupil->GetRankText() : QString();
}
