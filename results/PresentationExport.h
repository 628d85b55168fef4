#pragma once
// Presentation export of a choice set's charts: one full-slide picture per chart, saved as a
// presentation the teacher chooses and then opened.

class CRecordSet;

// Nothing for a set that is not a choice set.
void ExportSetToPresentation(CRecordSet* set);
