#pragma once
// How the analysis window shows its result set, and how it groups the answers: each kind of set
// can show some displays in some groupings (CRecordSet::CanShow), and the window moves to one it
// can show.

#include <array>
#include <cstdint>

enum class AnalysisDisplay : uint8_t {
    BarChart = 0,
    PieChart = 1,
    ScoreDistribution = 2,
    Table = 3,
    // The set can show nothing at all: nothing is drawn.
    Nothing = 4,
};

// Every display, in the order the window tries them.
constexpr std::array<AnalysisDisplay, 4> kAnalysisDisplays = {
    AnalysisDisplay::BarChart, AnalysisDisplay::PieChart, AnalysisDisplay::ScoreDistribution,
    AnalysisDisplay::Table};

// The three animated charts (the table and nothing are not drawn).
constexpr bool IsChart(AnalysisDisplay display) {
    return display == AnalysisDisplay::BarChart || display == AnalysisDisplay::PieChart ||
           display == AnalysisDisplay::ScoreDistribution;
}

enum class AnalysisGrouping : uint8_t {
    // One item (question) at a time.
    ByItem = 0,
    // One pupil at a time.
    ByPupil = 1,
    WholeClass = 2,
    // The set can show nothing at all.
    Nothing = 3,
};

// Every grouping, in the order the window tries them.
constexpr std::array<AnalysisGrouping, 3> kAnalysisGroupings = {
    AnalysisGrouping::ByItem, AnalysisGrouping::ByPupil, AnalysisGrouping::WholeClass};

// The grouping the activity's Show Analysis commands name by its number: 0 by item, 1 by pupil
// and 2 the whole class; a number below 0 is taken as by item, one above 2 as the whole class.
constexpr AnalysisGrouping GroupingFromNumber(int number) {
    if (number <= 0)
        return AnalysisGrouping::ByItem;
    if (number == 1)
        return AnalysisGrouping::ByPupil;
    return AnalysisGrouping::WholeClass;
}
