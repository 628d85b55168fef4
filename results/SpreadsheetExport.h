#pragma once
// Spreadsheet export of result sets: one set (its summary and question sheets, its text sheet, or
// the sheet of every data-collection set) or every set of the session, saved as a workbook the
// teacher chooses and then opened.

#include "results/Workbook.h"

#include <QString>

class CRecordSet;

// Nothing for a set that has no spreadsheet form.
void ExportSetToSpreadsheet(const QString& title, CRecordSet* set);
void ExportAllSetsToSpreadsheet(const QString& title);
