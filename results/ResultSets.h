#pragma once
// The whole family of result sets, and the set a game's start makes for its result category.

#include "results/ChoiceSet.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/RecordSet.h"
#include "results/TextSet.h"

#include <memory>

// Whether a game of the result category records its answers in a set of its own: 0 (the joypad
// games) and the register's data sets do not.
bool IsRecordingCategory(int category);
// A new set of the game's result category (1 poll, 2 medal table, 3 question, 4 text, 6 link);
// null for 0 and unknown categories.
std::unique_ptr<CRecordSet> CreateGameResultSet(int category);
