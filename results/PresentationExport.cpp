#include "results/PresentationExport.h"

void ExportSetToPresentation(CRecordSet*) {}
