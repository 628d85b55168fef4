// The results review on the keypad handsets: one screen per pupil with his answer to the question
// the analysis window shows, his counters, or his choice in a poll. These handsets do not page;
// without anything to show they get the waiting pattern.

#include "handsets/FirstGenReceiver.h"

#include "handsets/ReviewQueries.h"
#include "results/Class.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"

namespace {

// Every pupil of the receiver's class who has a handset, in class order; nobody without a class.
template <typename Each> void ForEachBoundPupil(const CInterface& receiver, Each each) {
    // A null class list fails the loop condition at once, so the callers need no check of their
    // own and each is simply not called.
    const CClass* pupils = receiver.GetClassList();
    for (int i = 0; pupils && i < pupils->GetStudentCount(); ++i) {
        CStudent* pupil = pupils->GetStudent(i);
        if (pupil && pupil->m_chip)
            each(*pupil);
    }
}

} // namespace

bool CInterface_KV1::BuildQuestionSetReview(CInterface* receiver, CRecordSet* set, AnalysisGrouping grouping,
                                            int item, int detail) {
    if (!receiver || !set || !receiver->GetSession())
        return false;
    // The counters cover the whole set, so item and detail play no part in this branch.
    if (grouping != AnalysisGrouping::ByItem) {
        ForEachBoundPupil(*receiver, [&](CStudent& pupil) {
            const CReviewCounters counters = ReviewCounters(*set, &pupil);
            receiver->ShowReviewScore(CChip::Of(pupil.m_chip), counters.correct, counters.wrong,
                                      counters.unanswered);
        });
        return true;
    }
    const int correct = ReviewCorrectOption(*set, item);
    const QString correctText = ReviewCorrectText(*set, item);
    ForEachBoundPupil(*receiver, [&](CStudent& pupil) {
        const int answer = ReviewAnswer(*set, item, &pupil);
        const QString answerText = answer < 0 ? GetText(159) : set->GetOptionText(item, answer);
        // The mark is 0 without an answer, 1 for the correct option and 2 for a wrong one. With
        // correct at 2, an answer of 2 gives 1 and an answer of 0 gives 2.
        const int mark = answer < 0 ? 0 : (answer == correct ? 1 : 2);
        // With detail the correct text goes along unless the pupil already has it right. Without
        // detail the pupil sees his own answer, unjudged: mark 0 and no correct text.
        if (detail)
            receiver->ShowReviewAnswer(CChip::Of(pupil.m_chip), item + 1, answerText,
                                       mark == 1 ? QString() : correctText, mark);
        else
            receiver->ShowReviewAnswer(CChip::Of(pupil.m_chip), item + 1, answerText, QString(), 0);
    });
    return true;
}

bool CInterface_KV1::BuildPollSetReview(CInterface* receiver, CRecordSet* set, AnalysisGrouping grouping,
                                        int item, int) {
    if (!receiver || !set || !receiver->GetSession())
        return false;
    // Groupings other than by item show the answer to the set's first question.
    const int question = grouping != AnalysisGrouping::ByItem ? 0 : item;
    if (question < 0 || question >= set->GetItemCount())
        return false;
    const QString title = GetText(1025) + ' ' + QString::number(item + 1);
    ForEachBoundPupil(*receiver, [&](CStudent& pupil) {
        const int answer = ReviewAnswer(*set, question, &pupil);
        receiver->ShowReviewChoice(CChip::Of(pupil.m_chip), title, set->GetOptionText(question, answer));
    });
    return true;
}

void CInterface_KV1::SendReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int item,
                                int detail) {
    // The review goes out for the whole class in one go, so a call for a single chip sends
    // nothing.
    if (chip || !m_session)
        return;
    // Stays false without a set, for a set type not listed below and when a builder refuses its
    // arguments. A builder returns true even if no pupil has a handset, and the waiting pattern is
    // then not played.
    bool shown = false;
    if (set) {
        switch (set->GetSetType()) {
        case 1:
            shown = BuildPollSetReview(this, set, grouping, item, detail);
            break;
        case 3:
            shown = BuildQuestionSetReview(this, set, grouping, item, detail);
            break;
        default:
            break;
        }
    }
    if (!shown)
        PlaySignalPattern();
}
