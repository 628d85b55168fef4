#pragma once
// The table a result list shows, as text: tab-separated on the clipboard (with an HTML form of the
// same table), a CSV file, or an HTML table appended to a page. They read the header's captions and
// the cells' texts as displayed; in the tab text and the CSV file a text a spreadsheet would take
// for a formula (starting with =, +, -, @, a tab or a carriage return) gets a leading apostrophe.
// On the clipboard a cell holding a tab, a line break or a double quote is enclosed in double
// quotes (its quotes doubled), so that a spreadsheet reads it as one cell.

#include <QString>

class CMFCListCtrl;

void CopyListToClipboard(CMFCListCtrl& list);
// UTF-16LE without a byte-order mark; false (after text 140) when the file could not be written.
bool ExportListToCsv(CMFCListCtrl& list, const QString& path);
// Cells, captions and rows without any text left out; every text escaped.
void AppendListAsHtmlTable(CMFCListCtrl& list, QString& html);

// A text made safe for mark-up: & < > " and ' become entities.
QString EscapeHtml(const QString& text);
// The page sent by e-mail through the web service: written (UTF-16LE without a byte-order mark)
// to the temporary folder as the prefix, this run's next export number and ".html", then posted
// to the service's export page for the address (each "." sent as "!"), named after the
// installation and the number. False when the file could not be written or the service did not
// take it (both already reported).
bool SendHtmlExport(const QString& html, const QString& address, const QString& filePrefix);
// This run's export counter, raised by one: the number of the next exported page.
int NextExportNumber();
