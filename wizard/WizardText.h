#pragma once
// Number texts of the wizard's reports.

#include <QString>

// The decimal text of value with that many digits after the point: "0." and leading zeros below
// 1, "-" for negatives (2.25 with 2 decimals gives "2.25", 0.5 gives "0.50").
QString FormatFixedPoint(double value, int decimals);
