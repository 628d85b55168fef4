// The analysis groupings and the numbers the activity's Show Analysis commands name them by: every
// number of a grouping reads as that grouping, and a number out of range gives the nearest grouping.

#include "results/AnalysisDisplay.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace {

struct GroupingNumberCase {
    AnalysisGrouping grouping;
    int number;
};

constexpr GroupingNumberCase kGroupingNumbers[] = {
    {AnalysisGrouping::ByItem, 0},
    {AnalysisGrouping::ByPupil, 1},
    {AnalysisGrouping::WholeClass, 2},
};

} // namespace

TEST(AnalysisGroupingNumbers, EveryGroupingsNumberReadsAsThatGrouping) {
    static_assert(std::size(kGroupingNumbers) == kAnalysisGroupings.size());
    for (const GroupingNumberCase& c : kGroupingNumbers)
        EXPECT_EQ(GroupingFromNumber(c.number), c.grouping) << c.number;
}

TEST(AnalysisGroupingNumbers, ANumberOutOfRangeGivesTheNearestGrouping) {
    for (int below : {-1, -200})
        EXPECT_EQ(GroupingFromNumber(below), AnalysisGrouping::ByItem) << below;
    for (int above : {3, 4, 1000})
        EXPECT_EQ(GroupingFromNumber(above), AnalysisGrouping::WholeClass) << above;
}
