// The analysis groupings and the numbers they travel as: the activity's Show Analysis commands
// name a grouping by its number, and the handsets' review of the analysis is sent it. Every
// grouping reads back as itself, and a number out of range gives the nearest grouping.

#include "results/AnalysisDisplay.h"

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

TEST(AnalysisGroupingNumbers, EveryGroupingHasItsNumberBothWays) {
    static_assert(std::size(kGroupingNumbers) == kAnalysisGroupings.size());
    for (const GroupingNumberCase& c : kGroupingNumbers) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GroupingNumber(c.grouping), c.number);
        EXPECT_EQ(GroupingFromNumber(c.number), c.grouping);
    }
    // A set that can show nothing leaves the review a number no grouping has.
    EXPECT_EQ(GroupingNumber(AnalysisGrouping::Nothing), 3);
}

TEST(AnalysisGroupingNumbers, ANumberOutOfRangeGivesTheNearestGrouping) {
    for (int below : {-1, -200})
        EXPECT_EQ(GroupingFromNumber(below), AnalysisGrouping::ByItem) << below;
    for (int above : {3, 4, 1000})
        EXPECT_EQ(GroupingFromNumber(above), AnalysisGrouping::WholeClass) << above;
}
