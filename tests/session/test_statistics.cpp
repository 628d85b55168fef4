// The class figures of a set: pupils' places, mean, standard deviation and median of the correct
// answers, and the two lines under the charts' titles, for classes of one pupil up to 500.

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "session/Interactive.h"
#include "support/ListedSet.h"
#include "support/SessionServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// A set whose pupils' counters are given by the test: correct, wrong and unanswered by pupil id.
class GivenCountsSet : public CRecordSet {
public:
    struct Counts {
        int correct = 0, wrong = 0, unanswered = 0;
    };
    // Fixes the range of item numbers handed to ComputeItemStats; with the default of 0 no item is
    // visited.
    int GetItemCount() const override { return items; }
    void ComputeItemStats(int item) override { itemsCounted.push_back(item); }
    // Stands in for real marking by copying the given counts into the pupil. An id without an
    // entry gets zeros, because at() would throw for it.
    void ComputePupilStats(CStudent& pupil) override {
        const Counts c = counts.count(pupil.m_id) ? counts.at(pupil.m_id) : Counts{};
        pupil.m_correct = c.correct;
        pupil.m_wrong = c.wrong;
        pupil.m_unanswered = c.unanswered;
    }
    std::map<int, Counts> counts;
    int items = 0;
    std::vector<int> itemsCounted;
};

// Member order matters: the session is built on pupils, and set is obtained from the session, so
// each must be declared after what it uses.
class ClassStatistics : public ::testing::Test {
protected:
    // Names the first pupils (so they are listed) with these correct counts, each of `whole`
    // answers in all.
    void Give(const std::vector<int>& correct, int whole = 10) {
        // Only the first correct.size() pupils are touched. Names given by an earlier call stay,
        // so a test that calls this again with fewer pupils has to clear the names first. The slot
        // index doubles as the key that ComputePupilStats looks up by m_id.
        for (size_t i = 0; i < correct.size(); ++i) {
            pupils.GetStudent(int(i))->SetForename(QStringLiteral("P%1").arg(i));
            // One answer is unanswered and the rest are wrong, so the three always add up to
            // whole. A pupil with 10 of 10 correct therefore gets -1 wrong, which keeps the sum at
            // 10.
            set.counts[int(i)] = {correct[i], whole - correct[i] - 1, 1};
        }
    }
    QStringList Ranks() const {
        QStringList ranks;
        for (int i = 0; i < pupils.GetListedCount(); ++i)
            ranks << pupils.GetListedStudent(i)->GetRankText();
        return ranks;
    }

    SessionServices services{{1638, QStringLiteral("mean")},
                             {1639, QStringLiteral("standard deviation")},
                             {1121, QStringLiteral("median")}};
    CClass pupils;
    CInteractive session{pupils};
    GivenCountsSet& set = ListedSet<GivenCountsSet>(session);
};

// A place is one more than the number of pupils with more correct answers, and a shared place gets
// "=". With 10, 8, 8, 5 both eights have one pupil above them and are "=2nd"; the five has three
// above and is "4th", so 3rd is skipped.
TEST_F(ClassStatistics, RanksShareTheFirstPlaceOfATie) {
    const struct {
        std::vector<int> correct;
        QStringList ranks;
    } cases[] = {
        {{10, 8, 8, 5}, {"1st", "=2nd", "=2nd", "4th"}},
        {{8, 10, 5, 8}, {"=2nd", "1st", "4th", "=2nd"}},
        {{3, 3, 3}, {"=1st", "=1st", "=1st"}},
        {{6}, {"1st"}},
        {{1, 2, 3, 4, 5}, {"5th", "4th", "3rd", "2nd", "1st"}},
        {{0, 0, 9}, {"=2nd", "=2nd", "1st"}},
    };
    for (const auto& c : cases) {
        // Without this the third pupil of one case would still be listed in the next: {6} follows
        // {3, 3, 3}.
        for (int i = 0; i < pupils.GetStudentCount(); ++i)
            pupils.GetStudent(i)->ClearNames();
        set.counts.clear();
        Give(c.correct);
        set.ComputeStatistics();
        EXPECT_EQ(Ranks(), c.ranks) << c.ranks.join(' ').toStdString();
    }
}

TEST_F(ClassStatistics, TheCountLineShowsMeanDeviationAndMedian) {
    const struct {
        std::vector<int> correct;
        double mean, deviation, median;
        const char* line;
    } cases[] = {
        {{7, 8}, 7.5, 0.7071, 7.5, "(mean = 7.50 - standard deviation = 0.71 - median = 7.5)"},
        {{6}, 6, 0, 6, "(mean = 6.00 - standard deviation = 0.00 - median = 6.0)"},
        {{10, 8, 8, 5}, 7.75, 2.0616, 8, "(mean = 7.75 - standard deviation = 2.06 - median = 8.0)"},
        {{4, 4, 4}, 4, 0, 4, "(mean = 4.00 - standard deviation = 0.00 - median = 4.0)"},
        {{1, 9, 2}, 4, 4.3589, 2, "(mean = 4.00 - standard deviation = 4.36 - median = 2.0)"},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < pupils.GetStudentCount(); ++i)
            pupils.GetStudent(i)->ClearNames();
        set.counts.clear();
        Give(c.correct);
        set.ComputeStatistics();
        EXPECT_NEAR(set.m_mean, c.mean, 1e-4) << c.line;
        EXPECT_NEAR(set.m_deviation, c.deviation, 1e-4) << c.line;
        // The tolerance above would let a tiny negative value through; this does not.
        EXPECT_GE(set.m_deviation, 0.0) << c.line;
        EXPECT_DOUBLE_EQ(set.m_median, c.median) << c.line;
        EXPECT_EQ(set.GetCountStatistics(), QString::fromLatin1(c.line));
    }
}

TEST_F(ClassStatistics, EveryItemAndListedPupilIsCountedAndTheSetIsNoLongerChanged) {
    set.items = 3;
    Give({2, 0, 5});
    pupils.GetStudent(7)->m_correct = 99; // not listed: not counted
    // Set beforehand, so that the false at the end shows ComputeStatistics cleared it.
    set.SetChanged(true);
    set.ComputeStatistics();
    EXPECT_EQ(set.itemsCounted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(set.m_totalCorrect, 7);
    EXPECT_EQ(pupils.GetListedCount(), 3);
    // 10 answers less 5 correct and 1 unanswered.
    EXPECT_EQ(pupils.GetStudent(2)->m_wrong, 4);
    EXPECT_FALSE(set.IsChanged());
}

TEST_F(ClassStatistics, ThePercentageLineIsAgainstThePiesWholeAndNeverStale) {
    Give({10, 8, 8, 5});
    set.ComputeStatistics();
    EXPECT_EQ(set.GetPercentStatistics(), "(mean = 77.5% - standard deviation = 20.6% - median = 80.0%)");
    // The whole is the class's mean of correct, wrong and unanswered answers per pupil.
    set.counts[0] = {10, 6, 0};
    set.counts[1] = {8, 4, 4};
    set.counts[2] = {8, 8, 0};
    set.counts[3] = {5, 0, 11};
    // Each pupil now has 16 answers in all while the correct ones are unchanged, so only the whole
    // moves: 7.75 / 16 is 48.4%, 2.0616 / 16 is 12.9% and 8 / 16 is 50.0%.
    set.ComputeStatistics();
    EXPECT_EQ(set.GetPercentStatistics(), "(mean = 48.4% - standard deviation = 12.9% - median = 50.0%)");

    // No correct answer in the class: the line is emptied, the count line shows zeros.
    for (auto& [id, counts] : set.counts)
        counts = {0, 3, 7};
    set.ComputeStatistics();
    EXPECT_EQ(set.GetPercentStatistics(), "");
    EXPECT_EQ(set.GetCountStatistics(), "(mean = 0.00 - standard deviation = 0.00 - median = 0.0)");
    EXPECT_EQ(Ranks(), (QStringList{"=1st", "=1st", "=1st", "=1st"}));

    // Correct answers but no whole to express them against (the unanswered count may go
    // negative): emptied too.
    for (auto& [id, counts] : set.counts)
        counts = {2, 0, -2};
    // Here 2 + 0 - 2 makes the whole 0, which cannot be divided by.
    set.ComputeStatistics();
    EXPECT_EQ(set.GetPercentStatistics(), "");
}

// With nobody listed, the total and mean are reset and the percentage line is emptied, but the
// count line keeps its last text and the changed flag stays set.
TEST_F(ClassStatistics, AnEmptyClassKeepsTheCountLineAndTheChangedFlag) {
    Give({4, 6});
    set.ComputeStatistics();
    const QString countLine = set.GetCountStatistics();
    // Makes sure there is text to lose, so the empty line checked later proves it was cleared.
    ASSERT_FALSE(set.GetPercentStatistics().isEmpty());
    for (int i = 0; i < 2; ++i)
        pupils.GetStudent(i)->ClearNames();
    set.SetChanged(true);
    set.ComputeStatistics();
    EXPECT_EQ(pupils.GetListedCount(), 0);
    EXPECT_EQ(set.m_totalCorrect, 0);
    EXPECT_EQ(set.m_mean, 0.0);
    EXPECT_EQ(set.GetCountStatistics(), countLine);
    EXPECT_EQ(set.GetPercentStatistics(), "");
    EXPECT_TRUE(set.IsChanged());
    // Without a class list nothing is touched: a set of a session that works with none.
    CInteractive lone;
    GivenCountsSet& loose = ListedSet<GivenCountsSet>(lone);
    loose.counts = set.counts;
    loose.ComputeStatistics();
    EXPECT_EQ(loose.GetCountStatistics(), "");
    EXPECT_EQ(pupils.GetListedCount(), 0);
}

TEST_F(ClassStatistics, AQuizRanksItsPupilsByTheirCorrectAnswers) {
    // Ten questions, option 1 correct. Pupils 0..3 answer 10, 8, 8 and 5 of them correctly;
    // pupil 1 answers the others wrongly, pupil 2 leaves them, pupil 3 gets half wrong.
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    // Rows are pupils and columns are questions; -1 marks a question left unanswered.
    const int answers[4][10] = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 1, 2, 3},
        {1, 1, 1, 1, 1, 1, 1, 1, -1, -1},
        {2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
    };
    for (int item = 0; item < 10; ++item) {
        auto record = std::make_unique<CRecord>();
        record->m_correctIndex = 1;
        // An entry is written only for a pupil who answered. The record is filled before it is
        // moved into the quiz, since the pointer is empty afterwards.
        for (int pupil = 0; pupil < 4; ++pupil)
            if (answers[pupil][item] != -1)
                record->GetEntry(pupil).m_answerIndex = answers[pupil][item];
        quiz.AppendRecord(std::move(record));
    }
    for (int pupil = 0; pupil < 4; ++pupil)
        pupils.GetStudent(pupil)->SetForename(QStringLiteral("P%1").arg(pupil));
    quiz.ComputeStatistics();
    EXPECT_EQ(Ranks(), (QStringList{"1st", "=2nd", "=2nd", "4th"}));
    // 10 + 8 + 8 + 5.
    EXPECT_EQ(quiz.m_totalCorrect, 31);
    EXPECT_EQ(pupils.GetStudent(2)->GetUnansweredCount(), 2);
    EXPECT_EQ(pupils.GetStudent(3)->GetWrongCount(), 5);
    EXPECT_EQ(quiz.GetCountStatistics(), "(mean = 7.75 - standard deviation = 2.06 - median = 8.0)");
    EXPECT_EQ(quiz.GetPercentStatistics(), "(mean = 77.5% - standard deviation = 20.6% - median = 80.0%)");
}

TEST_F(ClassStatistics, FiveHundredListedPupilsAreRankedAndTheMedianTaken) {
    std::vector<int> correct;
    // Scores run from 0 to 60, so 500 pupils must share them and ties occur throughout the
    // ranking.
    for (int i = 0; i < CClass::kPupilSlots; ++i)
        correct.push_back((i * 37) % 61);
    Give(correct, 100);
    set.ComputeStatistics();
    // Stops here on a mismatch, as the loop below indexes the listed pupils up to this count and
    // pairs each with correct[i].
    ASSERT_EQ(pupils.GetListedCount(), CClass::kPupilSlots);

    std::vector<int> sorted = correct;
    std::sort(sorted.begin(), sorted.end());
    // The 250th and 251st of 500 sorted scores; dividing by 2.0 keeps a half.
    EXPECT_DOUBLE_EQ(set.m_median, (sorted[249] + sorted[250]) / 2.0);
    for (int i = 0; i < CClass::kPupilSlots; ++i) {
        // Recounts the whole class for each pupil, so the expected place does not depend on any
        // sorting.
        const int above =
            int(std::count_if(correct.begin(), correct.end(), [&](int c) { return c > correct[i]; }));
        const int same = int(std::count(correct.begin(), correct.end(), correct[i]));
        const int place = above + 1;
        const QString expected =
            (same > 1 ? QStringLiteral("=") : QString()) + QString::number(place) + GetOrdinalSuffix(place);
        ASSERT_EQ(pupils.GetListedStudent(i)->GetRankText(), expected) << i;
    }
    // Places beyond 252 exist and take their own endings.
    EXPECT_TRUE(std::any_of(correct.begin(), correct.end(), [&](int c) {
        // 252 or more pupils above means place 253 or later.
        return std::count_if(correct.begin(), correct.end(), [c](int d) { return d > c; }) >= 252;
    }));
}

} // namespace
