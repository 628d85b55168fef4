#pragma once
// Places in a ranking as they are written: the class statistics rank pupils with it and the rank
// games name their places with it.

#include <QString>

// The English ordinal suffix of n ("st", "nd", "rd", "th"): 1 "st", 11..13 "th", 112 "nd".
QString GetOrdinalSuffix(int n);
