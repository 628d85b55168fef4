/*
 * Checks how ComputeStats counts when more entries hold an answer than the pupil total it is
 * given.
 */
#include "results/Record.h"

#include <gtest/gtest.h>

namespace {

TEST(Records, ComputeStatsCountsAgainstThePupilTotal) {
    CRecord record;
    record.m_correctIndex = 1;
    record.GetEntry(3).m_answerIndex = 1;
    record.GetEntry(4).m_answerIndex = 1;
    record.ComputeStats(0);
    EXPECT_EQ(record.GetCorrectCount(), 2);
    // 0 pupils minus 2 answers is -2: the count is not clamped at zero.
    EXPECT_EQ(record.GetUnansweredCount(), -2);
}

} // namespace
