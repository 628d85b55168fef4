#pragma once
// The analysis window's table of a result set: its columns and its rows in each grouping's layout.
// The table is the window's, so it is laid out here from the set's public getters; every set kind
// answers the same getters, and a column whose switch is off shows "-".

#include "results/AnalysisDisplay.h"

class CAnalysisListCtrl;
class CRecordSet;

// Inserts the columns of the grouping's table layout into a list whose columns were all removed;
// its rows stay for the next fill.
void InsertAnalysisTableColumns(CRecordSet& set, CAnalysisListCtrl& list, AnalysisGrouping grouping);
// Writes the rows of the layout from the pupils' counters of the last class statistics and removes
// the rows beyond them.
void FillAnalysisTable(CRecordSet& set, CAnalysisListCtrl& list, AnalysisGrouping grouping);
