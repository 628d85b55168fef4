// The results review on the keypad handsets: the screens each pupil is sent for a question set
// (his answer to the window's question, or his counters) and for a poll or link set (his choice),
// the waiting pattern when there is nothing to show, and the keys that join handsets. The
// receiver records the review screens it is asked for; everything before them is the real code.

#include "ProgramSession.h"
#include "handsets/FirstGenReceiver.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/SessionServices.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class RecordingKeypadReceiver : public CInterface_KV1 {
public:
    explicit RecordingKeypadReceiver(CInteractive* session) { InitialiseBase(session); }
    void ShowReviewAnswer(CChip* chip, int number, QString answer, QString correct, int mark) override {
        calls << QStringLiteral("answer %1 %2 '%3' '%4' %5")
                     .arg(chip->m_handset)
                     .arg(number)
                     .arg(answer, correct)
                     .arg(mark);
    }
    void ShowReviewScore(CChip* chip, int correct, int wrong, int unanswered) override {
        calls << QStringLiteral("score %1 %2 %3 %4")
                     .arg(chip->m_handset)
                     .arg(correct)
                     .arg(wrong)
                     .arg(unanswered);
    }
    void ShowReviewChoice(CChip* chip, QString first, QString second) override {
        calls << QStringLiteral("choice %1 '%2' '%3'").arg(chip->m_handset).arg(first, second);
    }
    void PlaySignalPattern() override { calls << QStringLiteral("waiting"); }
    void ServiceOutput() override { ++serviced; }
    QStringList calls;
    int serviced = 0;
};

class KeypadReview : public ::testing::Test {
protected:
    void SetUp() override {
        // Pupils 0, 1, 2 on handsets 3, 4, 5; pupil 3 has no handset and is skipped.
        for (int i = 0; i < 3; ++i) {
            CChip* chip = session.ConnectHandset(3 + i, -1, false, 0);
            pupils.GetStudent(i)->SetHandset(chip);
        }
        pupils.GetStudent(3)->SetForename(QStringLiteral("Ann"));
    }
    void TearDown() override {
        session.RemoveAllResultSets();
        session.RemoveAllChips();
    }
    CRecordSet* MakeSet(int category) {
        auto made = CreateGameResultSet(category);
        CRecordSet* set = made.get();
        session.AddResultSet(std::move(made));
        return set;
    }
    // A question record of a choice set: its text, options, right option and the pupils' choices
    // (pupil id, option).
    static void Ask(CRecordSet* set, const QString& text, const QStringList& options, int correct,
                    std::initializer_list<std::pair<int, int>> answers) {
        auto record = std::make_unique<CRecord>();
        record->m_question = text;
        record->m_options = options;
        record->m_optionCount = int(options.size());
        record->m_correctIndex = correct;
        for (const auto& [pupil, answer] : answers) {
            CRecordEntry& entry = record->GetEntry(pupil);
            entry.m_answerIndex = answer;
            entry.m_answerText = options.value(answer);
        }
        dynamic_cast<CChoiceSet*>(set)->AppendRecord(std::move(record));
    }

    SessionServices services{{{159, QStringLiteral("No answer")}, {1025, QStringLiteral("Snapshot")}}};
    CClass pupils;
    ProgramSession session{pupils};
    RecordingKeypadReceiver receiver{&session};
};

TEST_F(KeypadReview, QuestionSetReviewArguments) {
    CRecordSet* set = MakeSet(3);
    // Pupil 0 right then wrong, pupil 1 wrong then nothing, pupil 2 nothing; pupil 3 answered
    // without a handset.
    Ask(set, "Two and two?", {"three", "four"}, 1, {{0, 1}, {1, 0}, {3, 1}});
    Ask(set, "Red?", {"yes", "no"}, 0, {{0, 1}});
    const struct {
        AnalysisGrouping grouping;
        int item, detail;
        QStringList expected;
    } cases[] = {
        {AnalysisGrouping::ByItem,
         0,
         1,
         {"answer 3 1 'four' '' 1", "answer 4 1 'three' 'four' 2", "answer 5 1 'No answer' 'four' 0"}},
        {AnalysisGrouping::ByItem,
         0,
         0,
         {"answer 3 1 'four' '' 0", "answer 4 1 'three' '' 0", "answer 5 1 'No answer' '' 0"}},
        {AnalysisGrouping::ByItem,
         1,
         1,
         {"answer 3 2 'no' 'yes' 2", "answer 4 2 'No answer' 'yes' 0", "answer 5 2 'No answer' 'yes' 0"}},
        {AnalysisGrouping::ByPupil, 0, 0, {"score 3 1 1 0", "score 4 0 1 1", "score 5 0 0 2"}},
        {AnalysisGrouping::WholeClass, 1, 1, {"score 3 1 1 0", "score 4 0 1 1", "score 5 0 0 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.join(", ").toStdString());
        receiver.calls.clear();
        receiver.SendReview(nullptr, set, c.grouping, c.item, c.detail);
        EXPECT_EQ(receiver.calls, c.expected);
    }
    // One pupil's call shows nothing on these handsets.
    receiver.calls.clear();
    receiver.SendReview(session.FindChip(3), set, AnalysisGrouping::ByItem, 0, 1);
    EXPECT_TRUE(receiver.calls.isEmpty());
}

TEST_F(KeypadReview, PollAndLinkSetReviewArguments) {
    for (int category : {1, 6}) {
        SCOPED_TRACE(category);
        CRecordSet* set = MakeSet(category);
        // Pupil 2's option 7 is out of range: no answer text (a link set counts it as none).
        Ask(set, "Colour?", {"red", "green"}, -1, {{0, 1}, {2, 7}});
        Ask(set, "Size?", {"small", "big"}, -1, {{0, 0}, {1, 1}});
        const struct {
            AnalysisGrouping grouping;
            int item;
            QStringList expected;
        } cases[] = {
            {AnalysisGrouping::ByItem,
             1,
             {"choice 3 'Snapshot 2' 'small'", "choice 4 'Snapshot 2' 'big'", "choice 5 'Snapshot 2' ''"}},
            // Other groupings show the first question under the window's item number.
            {AnalysisGrouping::ByPupil,
             1,
             {"choice 3 'Snapshot 2' 'green'", "choice 4 'Snapshot 2' ''", "choice 5 'Snapshot 2' ''"}},
            // No such question: the waiting pattern.
            {AnalysisGrouping::ByItem, 5, {"waiting"}},
        };
        for (const auto& c : cases) {
            receiver.calls.clear();
            receiver.SendReview(nullptr, set, c.grouping, c.item, 0);
            EXPECT_EQ(receiver.calls, c.expected);
        }
        session.RemoveResultSet(set);
    }
}

TEST_F(KeypadReview, NothingToReviewShowsTheWaitingPattern) {
    receiver.SendReview(nullptr, nullptr, AnalysisGrouping::ByItem, 0, 0);
    EXPECT_EQ(receiver.calls, QStringList{"waiting"});
    for (int category : {2, 4}) {
        receiver.calls.clear();
        receiver.SendReview(nullptr, MakeSet(category), AnalysisGrouping::ByPupil, 0, 0);
        EXPECT_EQ(receiver.calls, QStringList{"waiting"}) << category;
    }
}

TEST_F(KeypadReview, KeysJoinHandsetsAndTheOutputGoesOut) {
    session.SetCurrentReceiver(&receiver);
    session.SetMode(SessionMode::Unused);
    receiver.QueueKey(CKeyCom{0, 19, 30, 0, 0});
    receiver.QueueKey(CKeyCom{0, 19, 3, 0, 0});
    receiver.DispatchReviewKeys(nullptr, AnalysisGrouping::ByItem, 0, 0);
    EXPECT_NE(session.FindChip(30), nullptr);
    EXPECT_EQ(session.GetChipCount(), 4);
    EXPECT_EQ(receiver.serviced, 1);

    // A running game's keys are its own.
    session.SetMode(SessionMode::Running);
    receiver.ClearKeyQueue();
    receiver.QueueKey(CKeyCom{0, 19, 31, 0, 0});
    receiver.DispatchReviewKeys(nullptr, AnalysisGrouping::ByItem, 0, 0);
    EXPECT_EQ(session.FindChip(31), nullptr);
    session.SetMode(SessionMode::Unused);
    session.SetCurrentReceiver(nullptr);
}

} // namespace
