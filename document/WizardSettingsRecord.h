#pragma once
// The wizard settings record of the activity stream: a common head, then the block of the
// record's activity kind.

#include "document/Archive.h"

class CQuestion;
class CWizardSettings;

// Most quiz questions and most track texts read from one record; far above any quiz.
constexpr int32_t kMaxWizardQuestions = 10000;
constexpr int32_t kMaxWizardListTexts = 100000;

void WriteWizardSettings(CArchive& ar, const CWizardSettings& settings);
// Reads into the record as it is (not reset first). A kind outside -1..18 is kept, with no block
// (the head alone); a count above the record's tables fails the archive, and nothing is written
// past a table.
void ReadWizardSettings(CArchive& ar, CWizardSettings& settings);
// Reads only the block of the record's kind, as the newest layout stores it (the older layouts
// share most of their blocks with it).
void ReadWizardSettingsBlock(CArchive& ar, CWizardSettings& settings);

// One question record, written or read by the archive's direction.
void SerializeQuestion(CArchive& ar, CQuestion& question);
