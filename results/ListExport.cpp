#include "results/ListExport.h"

#include "platform/Paths.h"
#include "platform/framework/ListCtrl.h"
#include "results/ResultsHost.h"
#include "services/AppServices.h"
#include "services/TextFiles.h"
#include "services/WebText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include <memory>

namespace {

// The header's caption buffer holds 255 characters with its ending: longer captions lose the rest.
constexpr int kCaptionLength = 254;

QStringList Captions(const CMFCListCtrl& list) {
    const CMFCHeaderCtrl& header = list.GetHeaderCtrl();
    QStringList captions;
    const int columns = header.GetItemCount();
    for (int c = 0; c < columns; ++c)
        captions << header.GetItemText(c).left(kCaptionLength);
    return captions;
}

QStringList Row(const CMFCListCtrl& list, int row, int columns) {
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << list.GetItemText(row, c);
    return cells;
}

bool IsEmptyRow(const QStringList& cells) {
    for (const QString& cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

// Pupils type their own names and answers on the handsets. A spreadsheet opening the CSV file or
// pasting the text would take a field starting with one of these for a formula and run it
// (=HYPERLINK(...), +..., -..., @...); a leading apostrophe, the usual safe form, keeps it text.
// A plain number ("-2") and the tables' "-" for a column that does not apply run nothing and are
// left as they are.
QString SafeField(const QString& text) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    static const QRegularExpression kPlainNumber(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (text.isEmpty() || !kFormulaStarts.contains(text.front()) || text == QLatin1String("-") ||
        kPlainNumber.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + text;
}

// A double quote inside a field would end it: it becomes an apostrophe.
QString CsvText(const QString& text) {
    QString plain = SafeField(text);
    plain.replace(QLatin1Char('"'), QLatin1Char('\''));
    return plain;
}

// A cell of the clipboard's tab text. A tab or a line break inside it would start another cell or
// row, where a crafted name could go on as a formula of its own; a leading double quote makes a
// spreadsheet read on to the next quote. Such a cell is enclosed in double quotes with each quote
// inside doubled, as spreadsheets read tab-separated text; the formula guard stays inside.
QString TabCell(const QString& text) {
    const QString safe = SafeField(text);
    static const QRegularExpression kNeedsQuotes(QStringLiteral("[\t\r\n\"]"));
    if (!safe.contains(kNeedsQuotes))
        return safe;
    QString quoted = safe;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TabText(const CMFCListCtrl& list) {
    const QStringList captions = Captions(list);
    const int columns = int(captions.size());
    QString text;
    for (const QString& caption : captions)
        text += TabCell(caption) + QLatin1Char('\t');
    text += QLatin1String("\r\n");
    const int rows = list.GetItemCount();
    for (int r = 0; r < rows; ++r) {
        for (const QString& cell : Row(list, r, columns))
            text += TabCell(cell) + QLatin1Char('\t');
        text += QLatin1String("\r\n");
    }
    return text;
}

// The HTML table with each caption and cell passed through shown() before it is escaped.
void AppendHtmlTable(const CMFCListCtrl& list, QString& html, QString (*shown)(const QString&)) {
    const QStringList captions = Captions(list);
    const int columns = int(captions.size());
    html += QLatin1String("<table>");
    html += QLatin1String("<tr bgcolor='#d0d0d0'>");
    for (const QString& caption : captions)
        html += QLatin1String("<td><b>") + EscapeHtml(shown(caption)) + QLatin1String("</b></td>");
    html += QLatin1String("</tr>");
    const int rows = list.GetItemCount();
    int written = 0;
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = Row(list, r, columns);
        // Rows without any text are left out and do not count for the alternating colours.
        if (IsEmptyRow(cells))
            continue;
        html += written % 2 == 0 ? QLatin1String("<tr bgcolor='#f0f0f0'>")
                                 : QLatin1String("<tr bgcolor='#e0e0e0'>");
        for (const QString& cell : cells)
            html += QLatin1String("<td>") + EscapeHtml(shown(cell)) + QLatin1String("</td>");
        html += QLatin1String("</tr>");
        ++written;
    }
    html += QLatin1String("</table>");
}

} // namespace

// Pupils' names, answers and set names go into mark-up: none of them may open a tag or an entity.
QString EscapeHtml(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

void CopyListToClipboard(CMFCListCtrl& list) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto data = std::make_unique<QMimeData>();
    data->setText(TabText(list));
    // Word processors and spreadsheets take the table with its columns from the HTML form. A
    // spreadsheet pasting it runs a cell that looks like a formula just as from the text: the
    // same apostrophe keeps it text.
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
    AppendHtmlTable(list, html, SafeField);
    html += QLatin1String("</body></html>");
    data->setHtml(html);
    // The clipboard takes the data over, as its documentation says.
    clipboard->setMimeData(data.release());
}

bool ExportListToCsv(CMFCListCtrl& list, const QString& path) {
    const QStringList captions = Captions(list);
    const int columns = int(captions.size());
    QString text;
    for (const QString& caption : captions)
        text += QLatin1Char('"') + CsvText(caption) + QLatin1String("\",");
    text += QLatin1String("\r\n");
    const int rows = list.GetItemCount();
    for (int r = 0; r < rows; ++r) {
        for (const QString& cell : Row(list, r, columns)) {
            const QString field = CsvText(cell);
            if (!field.isEmpty())
                text += QLatin1Char('"') + field + QLatin1Char('"');
            text += QLatin1Char(',');
        }
        text += QLatin1String("\r\n");
    }
    // Written beside the file and renamed: a failed write keeps an earlier export.
    return SaveTextFileUnicode(path, text);
}

void AppendListAsHtmlTable(CMFCListCtrl& list, QString& html) {
    AppendHtmlTable(list, html, [](const QString& text) { return text; });
}

int NextExportNumber() {
    static int counter = 0;
    return ++counter;
}

bool SendHtmlExport(const QString& html, const QString& address, const QString& filePrefix) {
    QString email = address;
    email.replace(QLatin1Char('.'), QLatin1Char('!'));
    const int n = NextExportNumber();
    QString folder = CAppServices::Instance().GetTempFolder();
    if (folder.isEmpty())
        folder = SystemTempFolder() + QLatin1Char('/');
    const QString file = folder + filePrefix + QString::number(n) + QLatin1String(".html");
    if (!SaveTextFileUnicode(file, html))
        return false;
    // The address is one query value, encoded as such: whatever was typed cannot add another.
    const QString page =
        AppendQuery(QStringLiteral("commands/export.php"), {{QStringLiteral("email"), email}});
    CResultsHost& host = GetResultsHost();
    return host.PostFileToWeb(
        page, file,
        host.GetInstallationNumber() + QLatin1Char('_') + QString::number(n) + QLatin1String(".html"), true);
}
