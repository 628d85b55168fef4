#pragma once
// The table a result list shows, as text: tab-separated on the clipboard (with an HTML form of the
// same table), a CSV file, or an HTML table appended to a page. They read the header's captions and
// the cells' texts as displayed.

#include <QString>

class CMFCListCtrl;

void CopyListToClipboard(CMFCListCtrl& list);
// UTF-16LE without a byte-order mark; false (after text 140) when the file could not be written.
bool ExportListToCsv(CMFCListCtrl& list, const QString& path);
void AppendListAsHtmlTable(CMFCListCtrl& list, QString& html);
