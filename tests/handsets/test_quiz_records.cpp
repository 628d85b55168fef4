// The question record's single answers as the answer games write them: the wall-side helpers act
// on the record the page points to and nothing else, and the self-paced quiz reads a pupil's answer
// back through them.

#include "games/SelfPacedState.h"
#include "results/Record.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

namespace {

TEST(QuizRecords, TheWallSideHelpersWriteTheRecordThePagePointsTo) {
    CWall page;
    // Without a record nothing is stored and nothing is answered.
    SetRecordEntryAnswer(page, 4, 2, QStringLiteral("Rome"), 1500);
    SetRecordEntryTime(page, 4, 700);
    EXPECT_EQ(GetRecordEntryAnswer(page, 4), -1);

    CRecord record;
    page.m_record = &record;
    const struct {
        int pupil;
        int answer;
        const char* text;
        uint32_t ms;
    } answers[] = {{4, 2, "Rome", 1500}, {7, 0, "Paris", 0}, {4, 3, "Madrid", 2500}};
    for (const auto& a : answers)
        SetRecordEntryAnswer(page, a.pupil, a.answer, QString::fromLatin1(a.text), a.ms);
    // The last answer replaces the pupil's earlier one.
    EXPECT_EQ(GetRecordEntryAnswer(page, 4), 3);
    EXPECT_EQ(record.GetEntry(4).m_answerText, "Madrid");
    EXPECT_EQ(record.GetEntry(4).m_responseTime, 2500u);
    EXPECT_EQ(GetRecordEntryAnswer(page, 7), 0);
    EXPECT_EQ(record.GetEntryCount(), 2);
    SetRecordEntryTime(page, 7, 900);
    EXPECT_EQ(record.GetAnswerTime(7), 900u);
    EXPECT_EQ(record.GetEntry(7).m_answerIndex, 0);

    // A pupil the record never saw has no answer, and an empty entry from then on.
    EXPECT_EQ(GetRecordEntryAnswer(page, 11), -1);
    EXPECT_TRUE(record.HasEntry(11));
    EXPECT_EQ(record.GetEntry(11).m_responseTime, CRecordEntry::kNoTime);
    EXPECT_EQ(record.GetEntry(11).m_chipPosition, -1);
    EXPECT_TRUE(record.GetEntry(11).m_answerText.isEmpty());
    page.m_record = nullptr;
}

TEST(QuizRecords, TheSelfPacedQuizReadsAPupilsAnswerThroughThePage) {
    CWall page;
    CStudent pupil;
    pupil.m_id = 12;
    // A page without a question record has no answer.
    SetRecordEntryAnswer(page, pupil.m_id, 1, QStringLiteral("B"), 300);
    EXPECT_EQ(SelfPaced::PageAnswer(&page, &pupil), -1);

    CRecord record;
    page.m_record = &record;
    EXPECT_EQ(SelfPaced::PageAnswer(&page, &pupil), -1);
    SetRecordEntryAnswer(page, pupil.m_id, 2, QStringLiteral("C"), 300);
    EXPECT_EQ(SelfPaced::PageAnswer(&page, &pupil), 2);
    EXPECT_EQ(record.GetEntry(12).m_answerText, "C");
    // No page or no pupil: no answer is read, and nothing is made.
    EXPECT_EQ(SelfPaced::PageAnswer(nullptr, &pupil), -1);
    EXPECT_EQ(SelfPaced::PageAnswer(&page, nullptr), -1);
    EXPECT_EQ(record.GetEntryCount(), 1);
    page.m_record = nullptr;
}

} // namespace
