#pragma once
// Number texts of the wizard's reports: the program's number texts (FormatFixedPoint, ...) serve
// them, so the wall's reports use the same ones.

#include "services/TextHelpers.h"
