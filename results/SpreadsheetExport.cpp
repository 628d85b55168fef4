#include "results/SpreadsheetExport.h"

void ExportSetToSpreadsheet(const QString&, CRecordSet*) {}
void ExportAllSetsToSpreadsheet(const QString&) {}
