#include "results/ListExport.h"

void CopyListToClipboard(CMFCListCtrl&) {}
bool ExportListToCsv(CMFCListCtrl&, const QString&) {
    return false;
}
void AppendListAsHtmlTable(CMFCListCtrl&, QString&) {}
