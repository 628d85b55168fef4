#pragma once
// How the class register shows a result set's answers in its column: the answers as texts, the
// pupil's score, the numbers of the chosen options, or the score as a percentage. Each kind of set
// supports some of them; the teacher picks one from the column's menu.

#include <cstdint>

enum class ResultDisplay : int32_t {
    Text = 0,
    Score = 1,
    Number = 2,
    Percentage = 3,
};
