// The table a list shows, exported three ways (tab text on the clipboard, a UTF-16 CSV file, an
// HTML table) from the same vectors; CSV files that cannot be written keep the earlier file; and
// exports saved where the teacher chooses: written beside the target, renamed over it and opened.

#include "XlsxReadBack.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/ListCtrl.h"
#include "platform/framework/MessageBox.h"
#include "results/ExportFile.h"
#include "results/ListExport.h"
#include "results/ResultsHost.h"
#include "services/TextHelpers.h"
#include "support/FileSizeLimit.h"
#include "support/HangLimit.h"
#include "support/SessionServices.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

// Columns go in before rows, so that there is a column for each cell text set later. A row is
// created with its first cell and the rest are filled in by column number.
void Fill(CMFCListCtrl& list, const QStringList& captions, const QList<QStringList>& rows) {
    for (int c = 0; c < captions.size(); ++c)
        list.InsertColumn(c, captions.at(c));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        // For a row without cells, value(0) gives an empty string where at(0) would be out of
        // range, so such a row still appears in the list.
        list.InsertItem(r, cells.value(0));
        for (int c = 1; c < cells.size(); ++c)
            list.SetItemText(r, c, cells.at(c));
    }
}

// Low byte first, with nothing before or after the text. A character beyond 16 bits is two units
// in a QString and so four bytes here: U+1F600 is D83D DE00 and becomes 3D D8 00 DE.
QByteArray Utf16Le(const QString& text) {
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Hidden files are listed too, so that a temporary file left behind shows up even when its name
// starts with a dot.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The header row has its own colour. The first written row below it uses the second string, the
// next one the third, and so on in turn.
const QString kHead = QStringLiteral("<table><tr bgcolor='#d0d0d0'>");
const QString kOdd = QStringLiteral("<tr bgcolor='#f0f0f0'>");
const QString kEven = QStringLiteral("<tr bgcolor='#e0e0e0'>");

class ListExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Message boxes are recorded and answered at once, so a test never waits for a click and
        // can count what the user would have been told.
        SetMessageBoxHandler([this](const QString& text, UINT) {
            messages << text;
            return IDCANCEL;
        });
    }
    // The handler holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { SetMessageBoxHandler({}); }

    QTemporaryDir dir;
    QStringList messages;
};

// In tab text and CSV each cell, the last one included, is followed by its separator, which is why
// lines end in a tab or a comma. Rows without text stay as empty lines there but are left out of
// the HTML. A lone minus and a number such as -3.5 are not treated as formulas, while a leading =,
// @, + or carriage return gets an apostrophe.
TEST_F(ListExport, EachTableGivesItsClipboardTextCsvFileAndHtmlTable) {
    const QString longCaption(300, QLatin1Char('x'));
    // A caption is cut to 254 characters in all three forms, so the tests compare against the cut
    // text and not the 300 characters put in.
    const QString cutCaption(254, QLatin1Char('x'));
    // This character takes two 16-bit units, so it shows that a pair comes through the exports
    // whole.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* name;
        QStringList captions;
        QList<QStringList> rows;
        QString tab;
        QString csv;
        QString html;
        // The clipboard's HTML where it differs from the page's table: formulas kept text.
        QString clipboardHtml = {};
    } cases[] = {
        {"two columns, one row",
         {"Name", "Score"},
         {{"Ann", "7"}},
         "Name\tScore\t\r\nAnn\t7\t\r\n",
         "\"Name\",\"Score\",\r\n\"Ann\",\"7\",\r\n",
         kHead + "<td><b>Name</b></td><td><b>Score</b></td></tr>" + kOdd +
             "<td>Ann</td><td>7</td></tr></table>"},
        {"no rows",
         {"Name", "Score"},
         {},
         "Name\tScore\t\r\n",
         "\"Name\",\"Score\",\r\n",
         kHead + "<td><b>Name</b></td><td><b>Score</b></td></tr></table>"},
        {"rows without text and empty cells",
         {"Name", "Score"},
         {{"Ann", "1"}, {"", ""}, {"Ben", ""}},
         "Name\tScore\t\r\nAnn\t1\t\r\n\t\t\r\nBen\t\t\r\n",
         "\"Name\",\"Score\",\r\n\"Ann\",\"1\",\r\n,,\r\n\"Ben\",,\r\n",
         kHead + "<td><b>Name</b></td><td><b>Score</b></td></tr>" + kOdd + "<td>Ann</td><td>1</td></tr>" +
             kEven + "<td>Ben</td><td></td></tr></table>"},
        {"double quotes in captions and cells",
         {"Say \"hi\"", "B"},
         {{"He said \"no\"", "\"" + smile}},
         // On the clipboard a cell with a quote is quoted whole, its quotes doubled: a
         // spreadsheet takes a leading quote for the start of a quoted cell.
         "\"Say \"\"hi\"\"\"\tB\t\r\n\"He said \"\"no\"\"\"\t\"\"\"" + smile + "\"\t\r\n",
         "\"Say 'hi'\",\"B\",\r\n\"He said 'no'\",\"'" + smile + "\",\r\n",
         kHead + "<td><b>Say &quot;hi&quot;</b></td><td><b>B</b></td></tr>" + kOdd +
             "<td>He said &quot;no&quot;</td><td>&quot;" + smile + "</td></tr></table>"},
        {"a caption of 300 characters",
         {longCaption},
         {{"1"}},
         cutCaption + "\t\r\n1\t\r\n",
         "\"" + cutCaption + "\",\r\n\"1\",\r\n",
         kHead + "<td><b>" + cutCaption + "</b></td></tr>" + kOdd + "<td>1</td></tr></table>"},
        {"colours alternate over written rows only",
         {"A"},
         {{"1"}, {""}, {"2"}, {""}, {""}, {"3"}, {"4"}},
         "A\t\r\n1\t\r\n\t\r\n2\t\r\n\t\r\n\t\r\n3\t\r\n4\t\r\n",
         "\"A\",\r\n\"1\",\r\n,\r\n\"2\",\r\n,\r\n,\r\n\"3\",\r\n\"4\",\r\n",
         kHead + "<td><b>A</b></td></tr>" + kOdd + "<td>1</td></tr>" + kEven + "<td>2</td></tr>" + kOdd +
             "<td>3</td></tr>" + kEven + "<td>4</td></tr></table>"},
        {"texts a spreadsheet would run as formulas",
         {"=Sum", "B"},
         {{"=1+1", "-"}, {"@x", "-3.5"}, {"+A1", "\rx"}},
         "'=Sum\tB\t\r\n'=1+1\t-\t\r\n'@x\t-3.5\t\r\n'+A1\t\"'\rx\"\t\r\n",
         "\"'=Sum\",\"B\",\r\n\"'=1+1\",\"-\",\r\n\"'@x\",\"-3.5\",\r\n\"'+A1\",\"'\rx\",\r\n",
         kHead + "<td><b>=Sum</b></td><td><b>B</b></td></tr>" + kOdd + "<td>=1+1</td><td>-</td></tr>" +
             kEven + "<td>@x</td><td>-3.5</td></tr>" + kOdd + "<td>+A1</td><td>\rx</td></tr></table>",
         kHead + "<td><b>&#39;=Sum</b></td><td><b>B</b></td></tr>" + kOdd +
             "<td>&#39;=1+1</td><td>-</td></tr>" + kEven + "<td>&#39;@x</td><td>-3.5</td></tr>" + kOdd +
             "<td>&#39;+A1</td><td>&#39;\rx</td></tr></table>"},
        {"tabs and line breaks inside cells",
         {"Name", "B"},
         {{"Lee\t=1+1", "two\r\nlines"}, {"=1+1\tx", "a\nb"}},
         // Quoted whole on the clipboard, the formula guard inside the quotes.
         "Name\tB\t\r\n\"Lee\t=1+1\"\t\"two\r\nlines\"\t\r\n\"'=1+1\tx\"\t\"a\nb\"\t\r\n",
         "\"Name\",\"B\",\r\n\"Lee\t=1+1\",\"two\r\nlines\",\r\n\"'=1+1\tx\",\"a\nb\",\r\n",
         kHead + "<td><b>Name</b></td><td><b>B</b></td></tr>" + kOdd +
             "<td>Lee\t=1+1</td><td>two\r\nlines</td></tr>" + kEven +
             "<td>=1+1\tx</td><td>a\nb</td></tr></table>",
         kHead + "<td><b>Name</b></td><td><b>B</b></td></tr>" + kOdd +
             "<td>Lee\t=1+1</td><td>two\r\nlines</td></tr>" + kEven +
             "<td>&#39;=1+1\tx</td><td>a\nb</td></tr></table>"},
        {"mark-up in texts",
         {"<i>Set</i> & 'Co'"},
         {{"<b>&"}},
         "<i>Set</i> & 'Co'\t\r\n<b>&\t\r\n",
         "\"<i>Set</i> & 'Co'\",\r\n\"<b>&\",\r\n",
         kHead + "<td><b>&lt;i&gt;Set&lt;/i&gt; &amp; &#39;Co&#39;</b></td></tr>" + kOdd +
             "<td>&lt;b&gt;&amp;</td></tr></table>"},
    };
    for (const auto& c : cases) {
        CMFCListCtrl list;
        Fill(list, c.captions, c.rows);

        CopyListToClipboard(list);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr) << c.name;
        EXPECT_EQ(copied->text(), c.tab) << c.name;
        EXPECT_TRUE(copied->hasHtml()) << c.name;
        // The table is searched for inside the clipboard's HTML, so whatever surrounds it there is
        // left unchecked. Most cases use the page's table; only those with formula texts give a
        // separate one, with the apostrophes in it.
        EXPECT_TRUE(copied->html().contains(c.clipboardHtml.isEmpty() ? c.html : c.clipboardHtml)) << c.name;

        // All cases export to the same path, so from the second one on this also replaces an
        // existing file; bytes left from a longer earlier table would fail the comparison.
        const QString path = dir.filePath(QStringLiteral("table.csv"));
        EXPECT_TRUE(ExportListToCsv(list, path)) << c.name;
        // 16-bit units as they are, little-endian: no byte-order mark, no ending zero.
        EXPECT_EQ(ReadFileBytes(path), Utf16Le(c.csv)) << c.name;

        // The text starts with something in it to show that the table is added at the end and what
        // stood before is kept.
        QString html = QStringLiteral("<p>before</p>");
        AppendListAsHtmlTable(list, html);
        EXPECT_EQ(html, "<p>before</p>" + c.html) << c.name;
    }
    EXPECT_TRUE(messages.isEmpty());
}

// The clipboard's text read by a real spreadsheet as it reads pasted tab-separated text, formulas
// evaluated: each crafted cell stays one cell of text. Skipped where LibreOffice is not installed.
TEST_F(ListExport, ASpreadsheetReadsEachCopiedCellAsOneCellOfText) {
    if (xlsx_read_back::Soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    CMFCListCtrl list;
    // Each cell aims at one way of going wrong. Without quotes, "Lee\t=1+1" would split at the tab
    // and its second half be worked out as 2; the line break would start a new row; the lone
    // leading quote could swallow the cells after it.
    Fill(list, {"Name", "Note"},
         {{"Lee\t=1+1", "two\r\nlines"}, {"\"Cy", "=3+3"}, {"=1+1\tx", "plain \"q\""}});
    CopyListToClipboard(list);
    const QString copied = QGuiApplication::clipboard()->text();
    const QString pasted = dir.filePath(QStringLiteral("pasted.txt"));
    WriteFileBytes(pasted, copied.toUtf8());
    const QString pastedHtml = dir.filePath(QStringLiteral("pasted.html"));
    WriteFileBytes(pastedHtml, QGuiApplication::clipboard()->mimeData()->html().toUtf8());

    // A profile of its own keeps the run away from the user's settings and from a LibreOffice that
    // is already open, which could otherwise take over the command.
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    // Read: tab-separated, double quotes around text, UTF-8, from line 1, formulas evaluated.
    // Written: comma-separated with every text quoted, so that cells and their kinds show.
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral(
            "--infilter=Text - txt - csv (StarCalc):9,34,76,1,,0,false,false,false,false,false,false,true"),
        QStringLiteral("--convert-to"),
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1"),
        QStringLiteral("--outdir"),
        dir.filePath(QStringLiteral("out")),
        pasted};
    QProcess office;
    // Both output streams are merged so that readAll() in the checks below can show everything the
    // program said when no result was written.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(xlsx_read_back::Soffice(), arguments);
    // The conversion ends on its own; the wait ends at the tests' hang limit.
    ASSERT_TRUE(office.waitForFinished(HangLimitMs()));
    // The HTML form, as a spreadsheet takes it from the clipboard: white space runs become one
    // space, and a formula stays text there too.
    QStringList htmlArguments = arguments.mid(0, 4);
    // This relies on the order of the list above: 0 to 3 are the general options, 4 is the text
    // import filter replaced here, 5 to 8 are the conversion and the output folder, and 9 is the
    // text file, replaced by the HTML one. An option added above shifts these positions.
    htmlArguments << QStringLiteral("--infilter=calc_HTML_WebQuery") << arguments.mid(5, 4) << pastedHtml;
    QProcess htmlOffice;
    htmlOffice.setProcessChannelMode(QProcess::MergedChannels);
    htmlOffice.start(xlsx_read_back::Soffice(), htmlArguments);
    ASSERT_TRUE(htmlOffice.waitForFinished(HangLimitMs()));
    // The output name joins the source's name and the sheet's. The HTML import calls its sheet
    // Sheet1 while the text import names it after the file, so the two runs write different files
    // into the same folder.
    const QString readHtml =
        QString::fromUtf8(ReadFileBytes(dir.filePath(QStringLiteral("out/pasted-Sheet1.csv"))));
    ASSERT_FALSE(readHtml.isEmpty()) << htmlOffice.readAll().toStdString();
    // The tab and the line break inside cells have each become one space. In this CSV a quote
    // within a text is doubled, so \"\"\"Cy\" is the cell text with its single leading quote. A
    // formula that got through would show as its result, 6 for =3+3.
    EXPECT_EQ(readHtml.toStdString(), "\"Name\",\"Note\"\n"
                                      "\"Lee =1+1\",\"two lines\"\n"
                                      "\"\"\"Cy\",\"'=3+3\"\n"
                                      "\"'=1+1 x\",\"plain \"\"q\"\"\"\n");
    const QString read =
        QString::fromUtf8(ReadFileBytes(dir.filePath(QStringLiteral("out/pasted-pasted.csv"))));
    ASSERT_FALSE(read.isEmpty()) << office.readAll().toStdString();
    // Read from the tab text, the tab inside the cell survives and the line break remains as a
    // bare line feed, still within one cell.
    EXPECT_EQ(read.toStdString(), "\"Name\",\"Note\"\n"
                                  "\"Lee\t=1+1\",\"two\nlines\"\n"
                                  "\"\"\"Cy\",\"'=3+3\"\n"
                                  "\"'=1+1\tx\",\"plain \"\"q\"\"\"\n");
}

TEST_F(ListExport, ACsvFileThatCannotBeWrittenSaysSoAndKeepsTheEarlierFile) {
    CMFCListCtrl list;
    QList<QStringList> rows;
    // The shortest row, for pupil 0, is 16 characters or 32 bytes in the file, so 200 rows need
    // more than 6400 bytes. That is far over the 512 allowed below, and the write is sure to break
    // off part way.
    for (int r = 0; r < 200; ++r)
        rows << QStringList{QStringLiteral("Pupil %1").arg(r), QString::number(r)};
    Fill(list, {"Name", "Score"}, rows);

    // No folder to create it in.
    EXPECT_FALSE(ExportListToCsv(list, dir.filePath(QStringLiteral("missing/table.csv"))));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], GetText(140));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/table.csv"))));

    // A disk that fills up half way: the earlier export stays whole, nothing else is left.
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    WriteFileBytes(path, "earlier");
    messages.clear();
    {
        FileSizeLimit limit(512);
        // If the limit did not take hold, the export would succeed and the checks below would fail
        // for a misleading reason.
        ASSERT_TRUE(limit.IsActive());
        EXPECT_FALSE(ExportListToCsv(list, path));
    }
    // One failure gives one message, even though many rows were still to be written.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(ReadFileBytes(path), "earlier");
    // The target is the only file in the folder, so the half-written data has been removed and not
    // left beside it.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"table.csv"});
}

// ===== saving an export where the teacher chooses

class OpenRecorder : public CResultsHost {
public:
    // The path is noted before the answer is given, so an attempt that the desktop turns down is
    // recorded too.
    bool OpenFile(const QString& path) override {
        opened << path;
        return opens;
    }
    QStringList opened;
    bool opens = true;
};

// Replaces the two outside parts of saving: the file dialog, which answers with the path in
// chosen, and the host, which records what would be opened. A test sets chosen, calls Save and
// then looks at the records and at the folder.
class SaveExport : public ListExport {
protected:
    // Filled in SetUp and emptied by hand in TearDown. Members are destroyed in reverse order, so
    // host would go before this one, and the installation would outlast the object it refers to.
    std::optional<InstalledSlot<CResultsHost>::Installer> hostInstalled;
    void SetUp() override {
        ListExport::SetUp();
        hostInstalled.emplace(host);
        CFileDialog::SetHandler([this](CFileDialog& dialog) {
            asked = true;
            proposed = dialog.GetInitialFileName();
            flags = dialog.GetFlags();
            filters = dialog.GetNameFilters();
            EXPECT_FALSE(dialog.IsOpenDialog());
            // An empty path stands for a cancelled dialog. It is also the starting value, so a
            // test that does not set chosen is a cancelling one.
            if (chosen.isEmpty())
                return false;
            dialog.SetChosenPath(chosen);
            return true;
        });
    }
    // Undone in the reverse order of SetUp. The dialog handler captures this fixture and must not
    // remain for the next test.
    void TearDown() override {
        CFileDialog::SetHandler({});
        hostInstalled.reset();
        ListExport::TearDown();
    }
    // Saves through a writer that writes the bytes (or fails after writing half of them).
    bool Save(const QByteArray& bytes, bool fail = false) {
        // The slash in the proposed name cannot be part of a file name; the dialog is expected to
        // offer Class 7_b.xlsx instead.
        return SaveAndOpenExport(QStringLiteral("Class 7/b"), QStringLiteral("xlsx"),
                                 QStringLiteral("Workbook"),
                                 [this, bytes, fail](const QString& path, QString* reason) {
                                     writtenTo << path;
                                     // The file is there already, beside the target.
                                     EXPECT_TRUE(QFile::exists(path));
                                     // A failing writer leaves a partial file on purpose, so that
                                     // the clean-up has something to remove: of the 28 bytes in
                                     // the failure test, the first 14 are written before it
                                     // reports the error.
                                     WriteFileBytes(path, fail ? bytes.left(bytes.size() / 2) : bytes);
                                     if (fail)
                                         *reason = QStringLiteral("The disk is full.");
                                     return !fail;
                                 });
    }

    // Gives text 140 a known wording, which the failure test expects at the start of its message.
    SessionServices services{{{140, QStringLiteral("Cannot create")}}};
    OpenRecorder host;
    QString chosen;
    bool asked = false;
    QString proposed;
    DWORD flags = 0;
    QStringList filters;
    QStringList writtenTo;
};

TEST_F(SaveExport, CancellingTheDialogWritesAndOpensNothing) {
    // No path has been chosen, so the dialog counts as cancelled. It must have been asked, but
    // neither the writer nor the host may be reached, and a cancel is no error to report.
    EXPECT_FALSE(Save("workbook"));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(writtenTo.isEmpty());
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST_F(SaveExport, TheDialogProposesTheNameAndTheWrittenFileReplacesTheTargetAndOpens) {
    // The extension is added unless the typed name already ends in it, in capitals or not. Another
    // ending is kept as part of the name, so results.v2 becomes results.v2.xlsx.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"results.xlsx", "results.xlsx"},
        {"results", "results.xlsx"},
        {"RESULTS.XLSX", "RESULTS.XLSX"},
        // The desktop chooses the program by the extension.
        {"results.v2", "results.v2.xlsx"},
    };
    for (const auto& c : cases) {
        const QString target = dir.filePath(QString::fromLatin1(c.saved));
        // The earlier export lies under the final name, not the typed one, so for a name without
        // the extension this also shows that the completed path is the one replaced.
        WriteFileBytes(target, "an earlier export");
        chosen = dir.filePath(QString::fromLatin1(c.typed));
        // The fixture lives through the whole loop, so the records are emptied to count only this
        // case's calls.
        writtenTo.clear();
        host.opened.clear();
        EXPECT_TRUE(Save("the workbook")) << c.typed;
        EXPECT_EQ(proposed, "Class 7_b.xlsx");
        EXPECT_TRUE(flags & OFN_OVERWRITEPROMPT);
        EXPECT_EQ(filters, QStringList{"Workbook (*.xlsx)"});
        ASSERT_EQ(writtenTo.size(), 1) << c.typed;
        // Written beside the target, never over it, and gone once renamed.
        EXPECT_EQ(QFileInfo(writtenTo[0]).absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_NE(writtenTo[0], target);
        EXPECT_FALSE(QFile::exists(writtenTo[0]));
        EXPECT_EQ(ReadFileBytes(target), "the workbook") << c.typed;
        EXPECT_EQ(host.opened, QStringList{target}) << c.typed;
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QString::fromLatin1(c.saved)}) << c.typed;
        // Removed so that the next case finds an empty folder; its check that only its own file is
        // there would otherwise fail.
        QFile::remove(target);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SaveExport, AFailedWriteSaysWhyAndKeepsTheEarlierFile) {
    const QString target = dir.filePath(QStringLiteral("results.xlsx"));
    WriteFileBytes(target, "an earlier export");
    chosen = target;
    // The earlier export and the chosen path are the same file, so an error half way must leave
    // the old contents in place: the rename comes only after the writer has succeeded.
    EXPECT_FALSE(Save("a workbook that does not fit", true));
    // The teacher reads the message and the file's name in the chosen language; the writer's
    // reason, in its own words, is the log's.
    ASSERT_EQ(messages.size(), 1);
    // The path is shown with the platform's own separators, in the message and in the log alike.
    // The writer's English reason must not appear in the message.
    EXPECT_EQ(messages[0], GetText(140) + QStringLiteral("\n\n") + QDir::toNativeSeparators(target));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Export failed: ") + QDir::toNativeSeparators(target) +
                                      QStringLiteral(": The disk is full.")))
        << services.log.Lines().join('|').toStdString();
    EXPECT_EQ(ReadFileBytes(target), "an earlier export");
    // Opening follows only a completed save; here it would show the teacher the old export as if
    // it were the new one.
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"results.xlsx"});
}

TEST_F(SaveExport, AFolderThatTakesNoFileAndADesktopThatOpensNothingAreReported) {
    // Root may write to a folder whatever its permissions say, so the save would succeed there and
    // this part is left out.
    if (geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        // The folder can be entered and read but takes no new file. The file beside the target
        // cannot be created, so the save ends before the writer is called.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        chosen = locked + QStringLiteral("/results.xlsx");
        EXPECT_FALSE(Save("workbook"));
        EXPECT_TRUE(writtenTo.isEmpty());
        EXPECT_EQ(messages.size(), 1);
        EXPECT_TRUE(host.opened.isEmpty());
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Dropped so that the single message expected below can only be the one about opening.
        messages.clear();
    }

    // Saved, but the desktop started nothing: the file stays and the teacher is told.
    host.opens = false;
    chosen = dir.filePath(QStringLiteral("results.xlsx"));
    // The result tells whether the file was saved, not whether it was opened, so a desktop that
    // starts nothing still gives true.
    EXPECT_TRUE(Save("workbook"));
    EXPECT_EQ(ReadFileBytes(chosen), "workbook");
    ASSERT_EQ(messages.size(), 1);
    // Only the start of the message is compared, which leaves room for details after the text
    // itself.
    EXPECT_TRUE(messages[0].startsWith(GetText(1990)));
}

} // namespace
