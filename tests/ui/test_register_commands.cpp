// The class register's commands through the register's own routing (view, then document): every
// command's enable and check rule, the column menus of each column kind, the pupil-list imports
// from CSV files, the clipboard and an activity's page, the e-mail export as the web service
// receives it, and the set and column commands that ask first or refuse.

#include "session/ClassRecordTestSupport.h"
#include "support/TestDocHosts.h"
#include "support/WaitForEvent.h"

#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/Http.h"
#include "platform/framework/ListCtrl.h"
#include "results/RegImportText.h"
#include "results/ResultsHost.h"
#include "services/CommandIds.h"
#include "support/Printers.h"
#include "support/RecordingHttpServer.h"
#include "ui/results/RegImportDlg.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

// ===== texts for the import: CSV fields and file bytes

TEST(RegisterImportText, CsvFieldsAreSplitIntoOneRecordPerLine) {
    // Each pair holds a CSV input and the tab text expected from it. Every record comes back
    // closed with CR LF, even when the input ended it with a bare LF or not at all; a line end at
    // the very end of the input adds no extra empty record. The empty input gives no record, so
    // not even a line end.
    const struct {
        const char* csv;
        const char* tabs;
    } cases[] = {
        {"Anna,Berg,7", "Anna\tBerg\t7\r\n"},
        // A quoted field keeps its comma; the quotes go.
        {"\"Berg, Anna\",B2", "Berg, Anna\tB2\r\n"},
        // A doubled quote inside quotes is one quote.
        {"\"Anna \"\"Nan\"\" Berg\",x", "Anna \"Nan\" Berg\tx\r\n"},
        // Empty fields stay where they are.
        {"a,,c\r\n,b,", "a\t\tc\r\n\tb\t\r\n"},
        // Quotes enclose a field only on its own line: one that does not close there is a
        // character of the field, and no field runs on into the following lines.
        {"\"two\r\nlines\",z\nnext", "\"two\r\nlines\"\tz\r\nnext\r\n"},
        {"Anna,\"Berg\r\nBen,Cole\r\n\"Cara\",\"Dunn", "Anna\t\"Berg\r\nBen\tCole\r\nCara\t\"Dunn\r\n"},
        {"\"a\"\"\r\nb\"", "\"a\"\"\r\nb\"\r\n"},
        // A tab separates fields as a comma does: tab-separated lists keep their columns.
        {"a\tb,c", "a\tb\tc\r\n"},
        {"Anna\tBerg\t1\r\n", "Anna\tBerg\t1\r\n"},
        // Inside quotes a tab belongs to the field, which stays one cell: it becomes a space.
        {"\"a\tb\",c", "a b\tc\r\n"},
        // A quote after the field began is taken as it stands.
        {"ab\"c,d", "ab\"c\td\r\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvToTabText(QString::fromUtf8(c.csv)), QString::fromUtf8(c.tabs)) << c.csv;
}

// Files written to a temporary directory are read through the document's static reader, so no
// document, view or window is needed here. Message boxes are caught by a handler and kept as text,
// which lets a refusal be checked without anyone pressing OK.
class ReadTextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // into a directory that could not be made.
        ASSERT_TRUE(dir.isValid());
        // The handler captures this fixture and outlives the call that sets it, so TearDown has to
        // take it out again; left in place, a later message box would write into a destroyed
        // fixture.
        SetMessageBoxHandler([this](const QString& text, UINT) {
            messages << text;
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHandler({}); }
    // WriteOnly truncates, so a name can be used again and again without bytes of an earlier,
    // longer file staying behind. The QFile goes out of scope on return, which flushes and closes
    // it before the caller hands the path to the reader.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + '/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Text 139 is the message the refusal tests look for; giving it a known value here makes the
    // comparison independent of any language file.
    SessionServices services{{{139, QStringLiteral("Cannot read")}}};
    QTemporaryDir dir;
    QStringList messages;
};

TEST_F(ReadTextFileTest, FilesUpTo500000BytesAreReadAndLargerOnesRefused) {
    // The line is 11 bytes long, so the loop stops after 45454 of them at 499994 bytes; six more
    // 'x' characters bring the content to exactly 500000.
    QByteArray line = "Anna,Berg\r\n";
    QByteArray exact;
    while (exact.size() + line.size() <= 500000)
        exact += line;
    exact += QByteArray(500000 - exact.size(), 'x');
    ASSERT_EQ(exact.size(), 500000);
    QString text;
    EXPECT_EQ(CRegistrationDoc::ReadTextFile(Write("exact.csv", exact), text), 500000);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(text.startsWith("Anna,Berg\r\n"));
    // The content is plain ASCII, so every byte becomes one character and the text is as long as
    // the file.
    EXPECT_EQ(text.size(), 500000);

    // One byte more crosses the limit. The text variable still holds the previous file's content
    // at this point, so finding it empty afterwards shows that a refused read clears it and does
    // not leave old names for the caller to import.
    EXPECT_EQ(CRegistrationDoc::ReadTextFile(Write("over.csv", exact + 'x'), text), 0);
    EXPECT_EQ(messages, QStringList{"Cannot read"});
    EXPECT_TRUE(text.isEmpty());

    // A file that does not exist is answered like one that is too large: 0 bytes, and the same
    // single message.
    messages.clear();
    EXPECT_EQ(CRegistrationDoc::ReadTextFile(dir.path() + "/missing.csv", text), 0);
    EXPECT_EQ(messages, QStringList{"Cannot read"});
}

TEST_F(ReadTextFileTest, ByteOrderMarksBothUtf16OrdersAndWindows1252AreRecognised) {
    // Writes the low byte of each character first and adds no mark: ö (U+00F6) becomes F6 00. The
    // cases put the mark in front themselves, so the same bytes serve with and without it.
    const auto utf16 = [](const QString& s) {
        QByteArray bytes;
        for (QChar c : s)
            bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
        return bytes;
    };
    // The same with the high byte first, so the euro sign U+20AC becomes 20 AC.
    const auto utf16be = [](const QString& s) {
        QByteArray bytes;
        for (QChar c : s)
            bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xFF);
        return bytes;
    };
    const QString names = QString::fromUtf8("Jörg,Zoë\r\n");
    // The ten characters of the names take 12 bytes as UTF-8 and 20 as UTF-16, and a mark adds
    // three or two bytes. The NUL cases are built with explicit lengths, because a QByteArray made
    // from a bare literal would stop at the NUL and lose the part that must be ignored.
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"utf8 with mark", "\xEF\xBB\xBF" + names.toUtf8(), names},
        {"utf8 without mark", names.toUtf8(), names},
        {"utf16 with mark", "\xFF\xFE" + utf16(names), names},
        {"utf16 without mark", utf16(names), names},
        {"utf16 big-endian with mark", "\xFE\xFF" + utf16be(names + QChar(0x20AC)), names + QChar(0x20AC)},
        {"windows-1252", QByteArray("J\xF6rg,Zo\xEB\r\n\x80"), names + QChar(0x20AC)},
        // A NUL ends the text in either width.
        {"nul ends 8-bit", QByteArray("Anna\0Ben", 8), "Anna"},
        {"nul ends utf16", utf16("Anna") + QByteArray(2, '\0') + utf16("Ben"), "Anna"},
        // Bytes that are no valid UTF-8 (an overlong form) are read as Windows-1252.
        {"overlong", QByteArray("\xC0\xAF"), QString(QChar(0xC0)) + QChar(0xAF)},
    };
    for (const auto& c : cases) {
        QString text;
        // The result counts the bytes of the file, not the characters kept: the mark counts, and
        // so does what follows a NUL. The UTF-16 case with the NUL returns 16 (8 + 2 + 6 bytes)
        // although its text is the four letters "Anna".
        EXPECT_EQ(CRegistrationDoc::ReadTextFile(Write("list.csv", c.bytes), text), c.bytes.size()) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Tiles are gathered by group, and the nth text of a group goes into the nth row whatever its
// place on the page. Group 1 gives Anna, Ben, Cara and group 3 gives A1, C3, so Ben stands beside
// C3. Group 2 has no tile but keeps its column, since the columns run without gaps from 1 to 3.
// The tile with no text and the one in group 10 leave no trace.
TEST(RegisterImportText, APageGivesOneColumnPerGroupFromTheLowestToTheHighest) {
    CWall wall{QString()};
    const struct {
        const char* text;
        int group;
    } tiles[] = {{"Anna", 1}, {"A1", 3}, {"", 1}, {"Ben", 1}, {"skip", 10}, {"Cara", 1}, {"C3", 3}};
    // Places the seven tiles four to a row: index 4 ("skip") starts the second row at 0, 1 and
    // index 6 ("C3") lands at 2, 1.
    for (int i = 0; i < int(std::size(tiles)); ++i) {
        tile* t = wall.AddTile(i % 4, i / 4, 1, 1);
        t->m_faceText = QString::fromUtf8(tiles[i].text);
        t->m_group = BYTE(tiles[i].group);
    }
    // A tab follows every column, the last one included, so each row has three tabs for its three
    // columns. Cara has no partner in group 3 and is followed by empty cells.
    EXPECT_EQ(WallWordListText(&wall), "Anna\t\tA1\t\r\nBen\t\tC3\t\r\nCara\t\t\t\r\n");
    EXPECT_EQ(WallWordListText(nullptr), QString());
}

// ===== the register with its view

// The results host of a main window: the register's boxes, the side panel, and an upload that
// really goes to a web server.
class RegisterHost : public CResultsHost {
public:
    QString GetRegisterEmailText() const override { return email; }
    // A value of 0 means that the box offers no number; the team commands then keep to the
    // session's own count.
    int GetTeamCountBox() override { return teams; }
    bool IsSidePanelShown() const override { return sidePanel; }
    QString GetInstallationNumber() const override { return QStringLiteral("4711"); }
    // The host only notes what it was asked for and opens no window. A null set is written as "-"
    // so that the call can still be recorded.
    void ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping, int) override {
        calls << QStringLiteral("ShowAnalysis %1 %2")
                     .arg(set ? set->GetName() : "-")
                     .arg(QString::fromStdString(NameOf(grouping)));
    }
    void ShowTextFrequency(CRecordSet* set) override {
        calls << QStringLiteral("ShowTextFrequency %1").arg(set ? set->GetName() : "-");
    }
    // Notes the call first, so a test can see it even when nothing is sent. Without a server it
    // reports failure; with one it makes a real HTTP request, so the test can examine the bytes as
    // a web service would receive them.
    bool PostFileToWeb(const QString& page, const QString& localFile, const QString& uploadName,
                       bool showReply) override {
        calls << QStringLiteral("Post %1 %2 %3").arg(page, uploadName).arg(showReply);
        posted = localFile;
        if (!server)
            return false;
        // The page already carries its query, so the address is just the server's base with the
        // page behind it. The request function takes copies of address and body and does not lean
        // on these locals while the task runs it.
        HttpPostBody body;
        body.contentType = QStringLiteral("application/octet-stream");
        body.filePath = localFile;
        const QString address = server->Base() + page;
        const HttpResult result = CHttpTask::RunAndWait(
            [address, body](const HttpOptions& options) { return HttpPost(address, body, options); }, {});
        // Success needs both a completed transfer and status 200; a reply with an error status
        // counts as a failed upload.
        return result.ok && result.status == 200;
    }
    QString email;
    int teams = 0;
    bool sidePanel = false;
    // Not owned. The e-mail test points it at a server that is local to the test body and so is
    // destroyed before TearDown; nothing may post after the body has ended.
    RecordingHttpServer* server = nullptr;
    QString posted;
    QStringList calls;
};

// Gives each test one register document with one view in a window that is really shown. Commands
// are sent to the view and run to their end before the sending call returns, so anything that must
// act inside a modal dialog is arranged beforehand with WhenDialogShows or AcceptImport. Menus are
// read from the live QMenu, and results are checked in the session, the pupils, the recorded
// messages and the host's notes.
class RegisterCommands : public ClassRecordTest {
protected:
    // What the register and the activities of a test are made with: the session.
    TestDocHosts hosts;
    // Held in an optional so that the host can be installed after the base class is set up, and
    // taken out in TearDown after the document and the view are gone but before the base class
    // takes down what it made.
    std::optional<InstalledSlot<CResultsHost>::Installer> hostInstalled;
    void SetUp() override {
        ClassRecordTest::SetUp();
        // Short known texts let menus, questions and messages be compared word for word. Where a
        // text has a place for a name, the quotes come from the program: "Clear %1?" is seen by
        // the tests as "Clear 'Code'?".
        for (const auto& [id, text] :
             std::initializer_list<std::pair<int, const char*>>{{126, "Name"},
                                                                {161, "Score"},
                                                                {162, "CSV File"},
                                                                {168, "Forename"},
                                                                {169, "Surname"},
                                                                {171, "Name"},
                                                                {1137, "Code"},
                                                                {500, "Edit"},
                                                                {506, "Paste"},
                                                                {707, "Remove"},
                                                                {1008, "Results"},
                                                                {1009, "Analysis"},
                                                                {1027, "Percent"},
                                                                {1107, "Export"},
                                                                {1130, "Private"},
                                                                {1131, "Clear %1?"},
                                                                {1132, "Remove %1?"},
                                                                {1141, "Words"},
                                                                {1702, "Text"},
                                                                {1703, "Number"},
                                                                {1756, "Clear"},
                                                                {1831, "Locked"},
                                                                {1872, "Running game's set"},
                                                                {1991, "Spreadsheet"},
                                                                {1992, "Presentation"}})
            services.SetText(id, QString::fromLatin1(text));
        // The session has to be in the hosts before the document is made from them; the activity
        // document and the reopened register get the same hosts later.
        hosts.session = &session;
        hostInstalled.emplace(host);
        window.resize(1000, 600);
        doc = std::make_unique<CRegistrationDoc>(hosts);
        // The unique_ptr owns the document. A framework document with auto-delete on deletes
        // itself when its last view is removed, as MFC's does; TearDown removes that view and then
        // resets the pointer, which would free the document twice.
        doc->m_bAutoDelete = false;
        // The angle brackets are there for the e-mail export, whose page must carry the title as
        // "class &lt;4&gt;.zcr".
        doc->SetTitle(QStringLiteral("class <4>.zcr"));
        view = new CRegistrationView(&window);
        view->setGeometry(0, 0, 1000, 600);
        doc->AddView(view);
        window.show();
        // Waits until the window system has really exposed the window, because menus and mouse
        // clicks are tested against shown widgets. If that never happens the test stops here and
        // does not fail later in some less obvious place.
        ASSERT_TRUE(PumpUntil(
            [&] { return window.window()->windowHandle() && window.window()->windowHandle()->isExposed(); }));
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    // The order matters: menus are closed first, then the view leaves the document before it is
    // deleted, so the document keeps no pointer to a dead view. The host goes after both, and the
    // base class comes last, mirroring SetUp.
    void TearDown() override {
        CloseMenus();
        doc->RemoveView(view);
        delete view;
        doc.reset();
        hostInstalled.reset();
        ClassRecordTest::TearDown();
    }

    // The command as the register's routing runs it: the view first, then the document.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
    // The state the router gives the command's controls from the same routing.
    CCmdUI State(UINT id) {
        // The view is asked first, and the document only if the view did not take the update. A
        // command whose update handler set no enabled state, or that has no such handler, falls
        // back to the framework's rule: enabled when either of the two can run it.
        CCmdUI ui(id);
        if (!view->UpdateCommand(&ui))
            doc->UpdateCommand(&ui);
        if (!ui.enableChanged)
            ui.Enable(view->HasCommandHandler(id) || doc->HasCommandHandler(id));
        return ui;
    }
    // The next modal dialog is handed to drive once it shows.
    void WhenDialogShows(std::function<void(QWidget*)> drive) {
        // Call this before the command that opens the dialog, since that command does not return
        // until the dialog is closed. The zero timer fires inside the dialog's own event loop;
        // drive therefore has to close the dialog, or the command would wait for ever. Each call
        // serves one dialog.
        dialogSeen = false;
        // Drive is captured by copy because the parameter is gone by the time the timer fires.
        // When no dialog opened, the timer waits for the next turn of the event loop, finds no
        // modal widget and leaves dialogSeen false.
        QTimer::singleShot(0, [this, drive] {
            QWidget* modal = QApplication::activeModalWidget();
            dialogSeen = modal != nullptr;
            if (modal)
                drive(modal);
        });
    }
    // The import dialog takes what it guessed: OK.
    void AcceptImport() {
        // Copies the whole grid before pressing OK, as the dialog and its cells are not to be
        // touched once it ends. Each row becomes one string with "|" between its cells; row 0 is
        // the title row, so the first imported line is importGrid[1].
        WhenDialogShows([this](QWidget* modal) {
            importGrid.clear();
            auto* dlg = qobject_cast<CRegImportDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            QTableWidget* grid = dlg->GetGrid();
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells;
                // A cell without an item is read as an empty string, so each row keeps one part
                // per column and an empty column shows up as "||".
                for (int c = 0; c < grid->columnCount(); ++c)
                    cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
                importGrid << cells.join('|');
            }
            QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
        });
    }
    // Every slot but the last `vacant` holds a named pupil.
    void FillClassBut(int vacant) {
        // With 500 pupil slots and vacant = 2, slots 0 to 497 become P0 to P497 and slots 498 and
        // 499 stay free. The listed pupils are rebuilt afterwards because the names were set
        // directly on the pupils.
        for (int i = 0; i < pupils.GetStudentCount() - vacant; ++i)
            pupils.GetStudent(i)->SetForename(QStringLiteral("P%1").arg(i));
        pupils.RebuildListed();
    }
    // Looks the menu up by object name among the top-level widgets, as nothing returns it to the
    // caller. The visibility test is needed because that list also holds closed menus that still
    // exist. Answers null when no column menu is open.
    QMenu* ShownMenu() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w);
                menu && menu->objectName() == "registerColumnMenu" && menu->isVisible())
                return menu;
        return nullptr;
    }
    // Goes on until no column menu is visible; the events processed after each close let its
    // pending work finish before the next look.
    void CloseMenus() {
        while (QMenu* menu = ShownMenu()) {
            menu->close();
            QApplication::processEvents();
        }
    }
    // The entries of a menu as "id text", with "-" for separators, "(off)" when disabled, "[x]"
    // when checked; a submenu lists its entries after its title.
    static QStringList Entries(const QMenu* menu) {
        // Calls itself for a submenu and indents those entries by two spaces, so the export
        // submenu reads "Export:", "  8601 Spreadsheet". The number in front of an entry is the
        // command id kept in the action's data.
        QStringList list;
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                list << "-";
            } else if (a->menu()) {
                list << a->text() + ":";
                for (const QString& e : Entries(a->menu()))
                    list << "  " + e;
            } else {
                list << QStringLiteral("%1 %2%3%4")
                            .arg(a->data().toUInt())
                            .arg(a->text())
                            .arg(a->isEnabled() ? "" : " (off)")
                            .arg(a->isChecked() ? " [x]" : "");
            }
        }
        return list;
    }
    // An older menu is closed first, so whatever ShownMenu finds belongs to this column. The new
    // menu stays open, which lets a test trigger one of its entries afterwards; "(none)" stands
    // for a column that opened no menu.
    QStringList MenuOf(int column) {
        CloseMenus();
        doc->ShowColumnMenu(column, 700, 40);
        QApplication::processEvents();
        QMenu* menu = ShownMenu();
        return menu ? Entries(menu) : QStringList{"(none)"};
    }
    // The session takes ownership and the caller gets a plain pointer, good only as long as the
    // set stays in the session. The set lines up behind those added before it, which decides its
    // column.
    CDataSet* AddDataSet(const QString& name) {
        auto data = std::make_unique<CDataSet>(name, false, CDataSet::Text, 0, QString());
        CDataSet* raw = data.get();
        session.AddDataQuestion(std::move(data));
        return raw;
    }

    RegisterHost host;
    QWidget window;
    std::unique_ptr<CRegistrationDoc> doc;
    // Deleted by hand in TearDown, before the window that is its parent is destroyed; deleting a
    // Qt child takes it off its parent, so the window does not delete it again.
    CRegistrationView* view = nullptr;
    bool dialogSeen = false;
    QStringList importGrid;
};

// Works in two parts. A table of receiver, layout and mode states is run against rules written out
// as conditions; then pupils, clipboard, address and sets are added step by step, and each step
// must switch on the commands that need it. The sets are made at the top but join the session only
// later, so the earlier checks really see a register without sets.
TEST_F(RegisterCommands, EachCommandIsEnabledAndCheckedByItsRule) {
    session.SetCurrentReceiver(nullptr);
    auto ownedQuiz = std::make_unique<CQuestionSet>(QStringLiteral("Quiz"));
    auto* quiz = ownedQuiz.get();
    quiz->AppendRecord(Question(QStringLiteral("Q"), 2, 0, {{0, 0}}));
    auto words = std::make_unique<CTextSet>(QStringLiteral("Words"));
    // The receiver states: none, first generation (connected or not), second generation.
    enum Rx { None, First, FirstOff, Second };
    struct Case {
        const char* what;
        Rx rx;
        RegisterLayout layout;
        SignInMode mode;
        bool side;
        bool names; // the class lets names be typed on the handsets
    };
    constexpr RegisterLayout kNames = RegisterLayout::NamesAndResults;
    const Case states[] = {
        {"no receiver", None, kNames, SignInMode::Idle, false, true},
        {"first, mode 1", First, kNames, SignInMode::NameEntry, false, true},
        {"first, side panel", First, kNames, SignInMode::TeamChoice, true, true},
        {"first, layout 1", First, RegisterLayout::GameResults, SignInMode::Idle, false, true},
        {"first, off", FirstOff, kNames, SignInMode::PickName, false, true},
        {"second, mode 6", Second, kNames, SignInMode::DataEntry, false, true},
        {"second, names locked", Second, RegisterLayout::ChipIcons, SignInMode::Buzzer, false, false},
    };
    for (const Case& s : states) {
        // FirstOff keeps the first-generation kind but is not connected. That separates rules that
        // need only a known receiver, such as picking a name, from those that need a live one.
        session.m_receiverKind = s.rx == None     ? CInteractive::Receiver::None
                                 : s.rx == Second ? CInteractive::Receiver::SecondGeneration
                                                  : CInteractive::Receiver::FirstGenerationSerial;
        session.m_receiverConnected = s.rx != None && s.rx != FirstOff;
        host.sidePanel = s.side;
        doc->SetColumnLayout(s.layout);
        // The mode as the document keeps it; the receivers see nothing of it here.
        doc->SetSignInMode(s.mode);
        // Names are typed freely with style 0 and no locks. The other state combines a style made
        // from the names (2) with both name columns locked; it takes the two together to close
        // name entry.
        pupils.m_nameStyle = s.names ? 0 : 2;
        pupils.m_forenameLock = s.names ? 0 : 1;
        pupils.m_surnameLock = s.names ? 0 : 1;
        const bool connected = session.m_receiverConnected;
        const bool first = s.rx == First || s.rx == FirstOff;
        const bool second = s.rx == Second;
        const bool open = s.layout != RegisterLayout::GameResults;
        // Enabled and checked follow separate conditions. In "first, side panel" the team choice
        // is disabled because the panel is shown, yet stays checked since it is the current mode.
        // In "first, off" picking a name is enabled but unchecked, because its check needs a
        // connection.
        const struct {
            UINT id;
            bool enabled;
            int checked;
        } rules[] = {
            {ID_SIGN_IN_STANDBY, true, s.mode == SignInMode::Idle && connected && !s.side},
            {ID_SIGN_IN_ENTER_NAMES, open && s.names && connected && !s.side,
             s.mode == SignInMode::NameEntry},
            {ID_SIGN_IN_PICK_NAME, open && (first || second), s.mode == SignInMode::PickName && connected},
            {ID_SIGN_IN_CHOOSE_TEAM, open && connected && !s.side, s.mode == SignInMode::TeamChoice},
            {ID_SIGN_IN_BEAT_BUZZER, open && connected && !s.side, s.mode == SignInMode::Buzzer},
            {ID_SIGN_IN_HANDSET_STATUS, open && first && connected && !s.side,
             s.mode == SignInMode::HandsetStatus},
            {ID_COLLECT_DATA, open && (first || second) && connected && !s.side,
             s.mode == SignInMode::DataEntry},
            {ID_IDENTIFY_BY_CODE, first, 0},
            {ID_REMEMBER_HANDSETS, first, 0},
            {ID_CLEAR_HANDSETS, !second, 0},
            {ID_REGISTER_LAYOUT_CHIPS, true, s.layout == RegisterLayout::ChipIcons},
            {ID_REGISTER_LAYOUT_NAMES, true, s.layout == kNames},
        };
        for (const auto& r : rules) {
            const CCmdUI ui = State(r.id);
            EXPECT_EQ(ui.enabled, r.enabled) << s.what << ": " << r.id;
            EXPECT_EQ(ui.checked, r.checked) << s.what << ": " << r.id;
        }
    }

    // Commands that follow the class, the sets, the clipboard and the ribbon's boxes.
    session.m_receiverKind = CInteractive::Receiver::FirstGenerationSerial;
    session.SetIdentifyByCode(true);
    // The check on remembering handsets follows the session's second register option, not the
    // identify option set just before; giving the two opposite values shows that they are not
    // mixed up.
    session.SetSecondRegisterOption(false);
    EXPECT_EQ(State(ID_IDENTIFY_BY_CODE).checked, 1);
    EXPECT_EQ(State(ID_REMEMBER_HANDSETS).checked, 0);

    // The last state of the table left the register in the chip layout, so the names layout is put
    // back before the commands that depend on the class content are tried.
    doc->SetColumnLayout(RegisterLayout::NamesAndResults);
    view->Rebuild(RegisterLayout::NamesAndResults);
    for (UINT id : {57634u, 8492u, 8455u, 8591u, 8605u, 8469u, 8594u})
        EXPECT_FALSE(State(id).enabled) << "an empty class and no sets: " << id;
    for (UINT id : {8487u, 8488u, 8479u, 8480u, 8481u, 8592u, 8503u, 8569u, 8568u, 8595u, 8601u, 8602u})
        EXPECT_TRUE(State(id).enabled) << id;
    // One forename is enough for the class to count as not empty, which enables copying, the CSV
    // export and the new class. The e-mail export needs an address as well and so stays off for
    // one more step.
    pupils.GetStudent(0)->SetForename("Anna");
    EXPECT_TRUE(State(ID_EDIT_COPY).enabled);
    EXPECT_TRUE(State(ID_REGISTER_EXPORT_CSV).enabled);
    EXPECT_TRUE(State(ID_NEW_CLASS).enabled);
    EXPECT_FALSE(State(ID_REGISTER_EMAIL_EXPORT).enabled) << "no address typed";
    host.email = "a@b.c";
    EXPECT_TRUE(State(ID_REGISTER_EMAIL_EXPORT).enabled);
    // The clipboard belongs to the whole process and may hold text from elsewhere, so it is
    // emptied before checking that Paste is off.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(State(ID_EDIT_PASTE).enabled);
    QGuiApplication::clipboard()->setText("Anna\tBerg");
    EXPECT_TRUE(State(ID_EDIT_PASTE).enabled);

    // Moving the pointers hands over ownership but leaves the objects where they are, so quiz can
    // still be used below. The word set is added last, yet the quiz remains the set that the game
    // layout shows.
    session.AddResultSet(std::move(ownedQuiz));
    session.AddResultSet(std::move(words));
    EXPECT_TRUE(State(ID_ALL_SETS_TO_SPREADSHEET).enabled);
    EXPECT_TRUE(State(ID_REGISTER_LAYOUT_GAME).enabled) << "the quiz is the game's result set";
    view->GetListCtrl()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(State(ID_DELETE_PUPIL).enabled);

    // The name styles are checked by the class's style.
    pupils.m_nameStyle = 4;
    // The ids stand for styles 0, 1, 2, 4 and 5; there is no pair for 3. With style 4 set, only
    // 8499 may be checked.
    for (const auto& [id, style] : {std::pair{8505u, 0}, {8501u, 1}, {8502u, 2}, {8499u, 4}, {8500u, 5}})
        EXPECT_EQ(State(id).checked, style == 4) << id;

    // The set commands follow the menu set: the quiz at column 5, the words at 6.
    pupils.RebuildListed();
    // Columns 0 to 4 are the fixed pupil columns, so a set's index in the session is its column
    // minus 5: the quiz, added first, has column 5.
    doc->SetMenuColumn(5);
    EXPECT_TRUE(State(ID_SET_RENAME).enabled);
    EXPECT_TRUE(State(ID_SET_SHOW_ANALYSIS).enabled) << "the quiz has answers and the class pupils";
    EXPECT_FALSE(State(ID_SET_WORD_FREQUENCY).enabled);
    EXPECT_TRUE(State(ID_SET_DELETE).enabled);
    quiz->SetDisplayMode(ResultDisplay::Number);
    for (const auto& [id, mode] : {std::pair{8580u, ResultDisplay::Text},
                                   {8579u, ResultDisplay::Score},
                                   {8581u, ResultDisplay::Number},
                                   {8582u, ResultDisplay::Percentage}}) {
        // Whether a display mode is offered is taken from the set itself, so this checks that the
        // command and the set agree without fixing which modes a quiz supports. The check mark may
        // stand at Number alone, the mode chosen above.
        EXPECT_EQ(State(id).enabled, quiz->SupportsDisplay(mode)) << id;
        EXPECT_EQ(State(id).checked, mode == ResultDisplay::Number) << id;
    }
    doc->SetMenuColumn(6);
    EXPECT_TRUE(State(ID_SET_WORD_FREQUENCY).enabled);
    EXPECT_FALSE(State(ID_SET_SHOW_ANALYSIS).enabled) << "no answers in the words";
    // Column 9 would be the set with index 4, but there are two sets; the set commands must switch
    // off and not act on the set used before.
    doc->SetMenuColumn(9);
    for (UINT id : {8576u, 8570u, 8589u, 8567u, 8580u, 8579u, 8581u, 8582u})
        EXPECT_FALSE(State(id).enabled) << "no set at the column: " << id;
}

TEST_F(RegisterCommands, EachColumnKindHasItsMenu) {
    // Each value shows up as one mark below: style 2 checks entry 8502, and the forename and code
    // locks check "Locked" in columns 1 and 3, while the surname's 0 leaves column 2 unchecked.
    // Were all locks alike, a menu reading the wrong one would go unnoticed.
    pupils.m_nameStyle = 2;
    pupils.m_forenameLock = 1;
    pupils.m_surnameLock = 0;
    pupils.m_codeLock = 1;
    auto ownedQuiz = std::make_unique<CQuestionSet>(QStringLiteral("Quiz"));
    auto* quiz = ownedQuiz.get();
    quiz->AppendRecord(Question(QStringLiteral("Q"), 2, 0, {{0, 0}}));
    session.AddResultSet(std::move(ownedQuiz));
    // Added between the quiz and the words, so the sets stand at columns 5, 6 and 7 in the order
    // quiz, Age, Words.
    CDataSet* data = AddDataSet(QStringLiteral("Age"));
    data->m_lock = 1;
    session.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("Words")));
    view->Rebuild(RegisterLayout::NamesAndResults);

    EXPECT_EQ(MenuOf(0),
              QStringList({"8562 Paste (off)", "-", "8505 Edit", "8499 [Forename]", "8500 [Surname]",
                           "8501 [F] [Surname]", "8502 [Forename] [S] [x]", "-", "8503 Clear"}));
    EXPECT_EQ(doc->GetMenuColumn(), 0);
    EXPECT_EQ(MenuOf(1), QStringList({"8562 Paste (off)", "-", "8569 Locked [x]", "-", "8503 Clear"}));
    EXPECT_EQ(MenuOf(2), QStringList({"8562 Paste (off)", "-", "8569 Locked", "-", "8503 Clear"}));
    EXPECT_EQ(MenuOf(3), QStringList({"8562 Paste (off)", "-", "8569 Locked [x]", "-", "8503 Clear"}));
    EXPECT_EQ(MenuOf(4), QStringList{"(none)"});
    // The column is remembered even when it has no menu. A command given next would therefore act
    // on column 4 and not on the column of the menu before it.
    EXPECT_EQ(doc->GetMenuColumn(), 4);
    // The quiz: scored, with both exports.
    const auto modeEntry = [](CRecordSet* set, UINT id, const QString& text, ResultDisplay mode) {
        // Builds an expected entry from what the set says about the mode, in the same form as
        // Entries, so the two lists can be compared directly.
        return QStringLiteral("%1 %2%3%4")
            .arg(id)
            .arg(text)
            .arg(set->SupportsDisplay(mode) ? "" : " (off)")
            .arg(set->GetDisplayMode() == mode ? " [x]" : "");
    };
    const QStringList quizMenu = MenuOf(5);
    EXPECT_EQ(quizMenu,
              QStringList({"-", "8576 Name...", "8570 Analysis", "8595 Results", "8567 Remove",
                           "Export:", "  8601 Spreadsheet", "  8602 Presentation", "-",
                           modeEntry(quiz, ID_SET_DISPLAY_TEXT, "Text", ResultDisplay::Text),
                           modeEntry(quiz, ID_SET_DISPLAY_NUMBER, "Number", ResultDisplay::Number),
                           modeEntry(quiz, ID_SET_DISPLAY_SCORE, "Score", ResultDisplay::Score),
                           modeEntry(quiz, ID_SET_DISPLAY_PERCENT, "Percent", ResultDisplay::Percentage)}))
        << quizMenu.join('\n').toStdString();
    // The data set: lock and privacy, clear, the spreadsheet only.
    const QStringList dataMenu = MenuOf(6);
    ASSERT_GE(dataMenu.size(), 9) << dataMenu.join('\n').toStdString();
    EXPECT_EQ(dataMenu.mid(0, 9), QStringList({"-", "8576 Name...", "8570 Analysis (off)", "8569 Locked [x]",
                                               "8568 Private", "-", "8567 Remove", "8503 Clear", "Export:"}))
        << dataMenu.join('\n').toStdString();
    // The nine entries compared above end with the title "Export:", so index 9 is the first entry
    // of that submenu and index 10 is whatever follows it. A value past the end reads as an empty
    // string and does not crash the test.
    EXPECT_EQ(dataMenu.value(9), "  8601 Spreadsheet");
    EXPECT_NE(dataMenu.value(10), "  8602 Presentation");
    // The words: word frequency, the spreadsheet only.
    const QStringList wordsMenu = MenuOf(7);
    // The separator directly after the spreadsheet entry is part of the comparison: it shows that
    // the submenu ended there, without the presentation export.
    EXPECT_EQ(wordsMenu.mid(0, 8), QStringList({"-", "8576 Name...", "8570 Analysis (off)", "8589 Words",
                                                "8567 Remove", "Export:", "  8601 Spreadsheet", "-"}))
        << wordsMenu.join('\n').toStdString();
    // No set at the column, and layouts 0 and 1: no menu.
    EXPECT_EQ(MenuOf(12), QStringList{"(none)"});
    for (RegisterLayout layout : {RegisterLayout::ChipIcons, RegisterLayout::GameResults}) {
        doc->SetColumnLayout(layout);
        EXPECT_EQ(MenuOf(1), QStringList{"(none)"}) << int(layout);
    }
    doc->SetColumnLayout(RegisterLayout::NamesAndResults);

    // An entry runs its command on the column of the menu: the forename column's lock.
    MenuOf(1);
    // MenuOf left the menu of column 1 open. Triggering its lock entry must turn the forename lock
    // from 1 to 0, which shows that the command finds the menu's column without being told it.
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->data().toUInt() == ID_COLUMN_LOCK)
            a->trigger();
    EXPECT_EQ(pupils.m_forenameLock, 0);
}

TEST_F(RegisterCommands, ACsvFileIsImportedWithItsQuotedFieldsWhole) {
    QFile file(Path("class.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first field holds a comma and the second line has doubled quotes, so a plain split at
    // commas would give four fields in line one and leave the quotes doubled in line two.
    file.write("\"Berg, Anna\",Cole,B1\r\n\"Dunn \"\"Cara\"\"\",Eke,C2\r\n");
    file.close();
    chosenPath = Path("class.csv");
    AcceptImport();
    Command(ID_REGISTER_IMPORT_CSV);
    EXPECT_TRUE(dialogSeen);
    // Row 0 is the title row. The three cells went, as the dialog guessed, to forename, surname
    // and code, which the pupils below confirm.
    EXPECT_EQ(importGrid.value(1), "Berg, Anna|Cole|B1");
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Berg, Anna");
    EXPECT_EQ(pupils.GetStudent(0)->GetSurname(), "Cole");
    EXPECT_EQ(pupils.GetStudent(0)->GetCode(), "B1");
    EXPECT_EQ(pupils.GetStudent(1)->GetForename(), "Dunn \"Cara\"");
    EXPECT_EQ(pupils.GetListedCount(), 2) << "the listed pupils are made again";
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::NamesAndResults);
}

TEST_F(RegisterCommands, ATabSeparatedListFileKeepsItsColumns) {
    QFile file(Path("tabs.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second line uses both separators, a comma after "Ben" and a tab after "Cole", and must
    // still give three cells.
    file.write("Anna\tBerg\t1\r\nBen,Cole\t2\r\n");
    file.close();
    chosenPath = Path("tabs.csv");
    AcceptImport();
    Command(ID_REGISTER_IMPORT_CSV);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(importGrid.value(1), "Anna|Berg|1");
    EXPECT_EQ(importGrid.value(2), "Ben|Cole|2");
    const struct {
        const char* forename;
        const char* surname;
        const char* code;
    } pupilsWanted[] = {{"Anna", "Berg", "1"}, {"Ben", "Cole", "2"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pupils.GetStudent(i)->GetForename(), pupilsWanted[i].forename) << i;
        EXPECT_EQ(pupils.GetStudent(i)->GetSurname(), pupilsWanted[i].surname) << i;
        EXPECT_EQ(pupils.GetStudent(i)->GetCode(), pupilsWanted[i].code) << i;
    }
}

TEST_F(RegisterCommands, AStrayQuoteInACsvFileTakesNoOtherLineWithIt) {
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1973, "Filled: %1"}, {1974, "Not taken:"}, {1975, "no place"}, {1976, "nothing chosen"}})
        services.SetText(id, QString::fromLatin1(text));
    QFile file(Path("stray.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The quote before Cole does not close on its line, so it stays as a character of the surname
    // and Cara's line is read by itself. The line ",,x" has neither forename nor surname; it is
    // skipped without using up a slot, so the last line fills the fourth pupil.
    file.write("Anna,Berg\r\nBen,\"Cole\r\nCara,Dunn\r\n,,x\r\nDev,Eke\r\n");
    file.close();
    chosenPath = Path("stray.csv");
    AcceptImport();
    Command(ID_REGISTER_IMPORT_CSV);
    EXPECT_TRUE(dialogSeen);
    const QStringList forenames{"Anna", "Ben", "Cara", "Dev"};
    const QStringList surnames{"Berg", "\"Cole", "Dunn", "Eke"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pupils.GetStudent(i)->GetForename(), forenames[i]) << i;
        EXPECT_EQ(pupils.GetStudent(i)->GetSurname(), surnames[i]) << i;
    }
    EXPECT_TRUE(pupils.GetStudent(4)->IsVacant());
    // The message counts the pupils filled and names the line that was not taken.
    ASSERT_FALSE(messages.isEmpty());
    // The message is made of the count, an empty line, the heading and then one line per refused
    // entry with its text and reason.
    EXPECT_EQ(messages.last(), "Filled: 4\n\nNot taken:\n\"x\": nothing chosen");
}

TEST_F(RegisterCommands, AListFileOver500000BytesIsRefusedBeforeTheDialog) {
    // The lines of 11 bytes overshoot to 500005 and are cut to 500001, the smallest size over the
    // limit.
    QByteArray bytes;
    while (bytes.size() < 500001)
        bytes += "Anna,Berg\r\n";
    bytes.truncate(500001);
    QFile file(Path("big.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    chosenPath = Path("big.csv");
    // Should a dialog open after all, it is dismissed at once, so the test fails with a clear
    // result and does not hang.
    WhenDialogShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Command(ID_REGISTER_IMPORT_CSV);
    // Without a dialog nothing has run the event loop, so the timer of WhenDialogShows is still
    // waiting. Only after this turn does dialogSeen tell whether a dialog was open; before it, the
    // value would be false in any case.
    QApplication::processEvents();
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(messages, QStringList{"Cannot read"});
    EXPECT_TRUE(pupils.GetStudent(0)->IsVacant());
}

TEST_F(RegisterCommands, FiveLinesForTwoVacantPupilsFillTwoAndNameTheOtherThree) {
    // Leaves slots 498 and 499 free in a class of 500, so two of the five names find a place and
    // the other three have to be reported by name.
    FillClassBut(2);
    QGuiApplication::clipboard()->setText(
        "\r\n\r\nAnna\tBerg\r\nBen\tCole\r\nCara\tDunn\r\nDev\tEke\r\nEla\tFox\r\n");
    AcceptImport();
    Command(ID_EDIT_PASTE);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(pupils.GetStudent(498)->GetForename(), "Anna") << "the empty lines in front do not matter";
    EXPECT_EQ(pupils.GetStudent(499)->GetForename(), "Ben");
    EXPECT_EQ(pupils.FindVacant(), nullptr);
    ASSERT_FALSE(messages.isEmpty());
    for (const char* left : {"Cara", "Dev", "Ela"})
        EXPECT_TRUE(messages.last().contains(left)) << left << " in " << messages.last().toStdString();
    EXPECT_FALSE(messages.last().contains("Anna"));
    EXPECT_EQ(pupils.GetListedCount(), 500) << "a paste rebuilds the listed pupils too";
}

TEST_F(RegisterCommands, AnActivityPageWithGroupsOneAndThreeGivesThreeColumns) {
    const QString path = Path("words.zkf");
    {
        // The inner scope destroys the activity before the import reads its file, so the words can
        // come only from what was saved.
        CZephkoraDoc activity(hosts);
        ASSERT_TRUE(activity.OnNewDocument());
        const struct {
            const char* text;
            int group;
        } tiles[] = {{"Anna", 1}, {"A1", 3}, {"Ben", 1}, {"B2", 3}};
        for (int i = 0; i < 4; ++i) {
            tile* t = activity.GetWall()->AddTile(i, 0, 1, 1);
            t->m_faceText = QString::fromLatin1(tiles[i].text);
            t->m_group = BYTE(tiles[i].group);
        }
        // The path has to be set before saving, as it is the answer given to the file question;
        // the import afterwards uses the same value.
        chosenPath = path;
        activity.OnFileSaveAs();
        ASSERT_TRUE(QFileInfo::exists(path)) << messages.join('|').toStdString();
    }
    messages.clear();
    AcceptImport();
    Command(ID_REGISTER_IMPORT_ACTIVITY);
    ASSERT_TRUE(dialogSeen);
    // The title row, then the two rows: groups 1, 2 (empty) and 3.
    EXPECT_EQ(importGrid.mid(1), QStringList({"Anna||A1", "Ben||B2"})) << importGrid.join('\n').toStdString();
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Anna");
    EXPECT_EQ(pupils.GetStudent(0)->GetSurname(), "");
    EXPECT_EQ(pupils.GetStudent(0)->GetCode(), "A1");
    EXPECT_EQ(pupils.GetStudent(1)->GetCode(), "B2");

    // A file that is no activity is named and said to be unreadable, and no dialog opens.
    QFile bad(Path("bad.zkf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The content begins with the signature of a ZIP archive but holds nothing valid after it, so
    // a look at the first four bytes is not enough to tell that the file cannot be opened.
    bad.write("PK\x03\x04 broken");
    bad.close();
    chosenPath = Path("bad.zkf");
    messages.clear();
    WhenDialogShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Command(ID_REGISTER_IMPORT_ACTIVITY);
    QApplication::processEvents();
    EXPECT_FALSE(dialogSeen);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(QDir::toNativeSeparators(Path("bad.zkf")) + "\r\nCannot read"))
        << messages.join('|').toStdString();
}

TEST_F(RegisterCommands, TheEmailExportReachesTheServiceWithTheAddressMasked) {
    RecordingHttpServer server;
    // The server must know the page before the command runs, since the upload takes place inside
    // Command and the request is already recorded when it returns.
    server.Set("/commands/export.php", {200, "0"});
    host.server = &server;
    host.email = "anna.berg@school.org";
    // The name has all three characters that HTML needs escaped, so the page must show it as "Anna
    // &lt;&amp;&gt;".
    pupils.GetStudent(0)->SetForename("Anna <&>");
    view->Rebuild(RegisterLayout::NamesAndResults);
    Command(ID_REGISTER_EMAIL_EXPORT);
    ASSERT_EQ(server.requests.size(), 1) << host.calls.join('|').toStdString();
    EXPECT_EQ(server.requests[0].Path(), "/commands/export.php");
    // One query value: the address with each dot sent as "!".
    const QUrlQuery query(server.requests[0].Query());
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"email", "anna!berg@school!org"}}));
    // The page as it was sent: UTF-16LE without a byte-order mark.
    const QByteArray body = server.requests[0].body;
    QString page;
    // Puts two bytes together as one character, low byte first: 41 00 gives "A". The casts to
    // uchar keep bytes from 80 up from turning negative and spoiling the high half, and the
    // condition leaves out an odd byte at the end.
    for (qsizetype i = 0; i + 1 < body.size(); i += 2)
        page += QChar(char16_t(uchar(body[i]) | uchar(body[i + 1]) << 8));
    EXPECT_TRUE(page.startsWith("<html><body><b>Class Record Export for class &lt;4&gt;.zcr</b>"))
        << page.left(120).toStdString();
    EXPECT_TRUE(page.endsWith("</body></html>"));
    EXPECT_TRUE(page.contains("Anna &lt;&amp;&gt;"));
    ASSERT_EQ(host.calls.size(), 1);
    EXPECT_TRUE(host.calls[0].startsWith("Post commands/export.php?email=")) << host.calls[0].toStdString();
    // The upload name begins with the installation number that the host gives, followed by an
    // underscore.
    EXPECT_TRUE(host.calls[0].contains(" 4711_")) << host.calls[0].toStdString();
    EXPECT_TRUE(host.posted.contains("~zkexport"));
}

TEST_F(RegisterCommands, TheRunningGamesSetIsNotRemovedAndOthersAfterTheQuestion) {
    // The poll is added first and gets column 5; the quiz comes last, so it is the current set and
    // has column 6.
    auto quiz = std::make_unique<CQuestionSet>(QStringLiteral("Quiz"));
    auto poll = std::make_unique<CPollSet>(QStringLiteral("Poll"));
    session.AddResultSet(std::move(poll));
    session.AddResultSet(std::move(quiz)); // the current set
    view->Rebuild(RegisterLayout::NamesAndResults);
    // Only while the session is running is the current set protected. The refusal appears as a
    // plain message in place of the question, and both sets stay.
    session.SetMode(SessionMode::Running);
    doc->SetMenuColumn(6);
    Command(ID_SET_DELETE);
    EXPECT_EQ(messages, QStringList{"Running game's set"});
    EXPECT_EQ(session.GetResultSetCount(), 2);

    // Another set asks first; Cancel keeps it, OK removes it and the column goes.
    messages.clear();
    doc->SetMenuColumn(5);
    // One prepared answer serves the first question. The second command finds none left and is
    // answered with OK, so it removes the set.
    answers = {IDCANCEL};
    Command(ID_SET_DELETE);
    EXPECT_EQ(messages, QStringList{"Remove 'Poll'?"});
    EXPECT_EQ(session.GetResultSetCount(), 2);
    Command(ID_SET_DELETE);
    EXPECT_EQ(session.GetResultSetCount(), 1);
    // Six columns are the five fixed ones and the one set that is left.
    EXPECT_EQ(view->GetListCtrl()->GetColumnCount(), 6);

    // Once the game stopped, its set can go too.
    session.SetMode(SessionMode::Idle);
    messages.clear();
    // With the poll gone the quiz has moved up from column 6 to 5.
    doc->SetMenuColumn(5);
    Command(ID_SET_DELETE);
    EXPECT_EQ(messages, QStringList{"Remove 'Quiz'?"});
    EXPECT_EQ(session.GetResultSetCount(), 0);
}

TEST_F(RegisterCommands, ClearingAColumnAsksAndClearsThatColumnOnly) {
    for (int i = 0; i < 3; ++i) {
        CStudent* pupil = pupils.GetStudent(i);
        pupil->SetForename(QStringLiteral("F%1").arg(i));
        pupil->SetSurname(QStringLiteral("S%1").arg(i));
        pupil->SetCode(QStringLiteral("C%1").arg(i));
    }
    CDataSet* data = AddDataSet(QStringLiteral("Age"));
    // Answers are kept under the pupil's number and not under the slot index, so the number is
    // asked of the pupil.
    data->SetAnswer(pupils.GetStudent(0)->GetNumber(), "9");
    data->SetAnswer(pupils.GetStudent(1)->GetNumber(), "10");
    view->Rebuild(RegisterLayout::NamesAndResults);

    // Cancel changes nothing.
    doc->SetMenuColumn(3);
    // Cancels the first question only; the clearings after it are answered with OK.
    answers = {IDCANCEL};
    Command(ID_COLUMN_CLEAR);
    EXPECT_EQ(messages, QStringList{"Clear 'Code'?"});
    EXPECT_EQ(pupils.GetStudent(1)->GetCode(), "C1");
    // The code column: every code goes, the names stay.
    Command(ID_COLUMN_CLEAR);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pupils.GetStudent(i)->IsCodeEmpty()) << i;
        EXPECT_EQ(pupils.GetStudent(i)->GetForename(), QStringLiteral("F%1").arg(i));
    }
    // Reads the text from the list itself, so clearing the pupils' data without refreshing the
    // rows would be noticed.
    EXPECT_EQ(view->GetListCtrl()->GetItemText(1, 3), "") << "the rows show it";
    // The surnames.
    doc->SetMenuColumn(2);
    Command(ID_COLUMN_CLEAR);
    EXPECT_TRUE(pupils.GetStudent(2)->IsSurnameEmpty());
    EXPECT_EQ(pupils.GetStudent(2)->GetForename(), "F2");
    // The data set's answers, after its own question.
    messages.clear();
    doc->SetMenuColumn(5);
    Command(ID_COLUMN_CLEAR);
    EXPECT_EQ(messages, QStringList{"Clear 'Age'?"});
    EXPECT_TRUE(data->Answers().isEmpty());
    // The address column has nothing to clear and asks nothing.
    messages.clear();
    doc->SetMenuColumn(4);
    Command(ID_COLUMN_CLEAR);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RegisterCommands, NameStylesLockTheNameEntryAndTeamsComeFromTheBox) {
    // The receiver is taken away and its state then set by hand, so the commands see a connected
    // first-generation receiver while no driver is called.
    session.SetCurrentReceiver(nullptr);
    session.m_receiverKind = CInteractive::Receiver::FirstGenerationSerial;
    session.m_receiverConnected = true;
    pupils.GetStudent(0)->SetForename("Anna");
    pupils.GetStudent(0)->SetSurname("Berg");
    // Both locks are on from the start, yet name entry is allowed while the style is 0. Changing
    // the style to 2 is what closes it, and the mode that is already running has to fall back to
    // Idle.
    pupils.m_forenameLock = 1;
    pupils.m_surnameLock = 1;
    pupils.m_nameStyle = 0;
    Command(ID_SIGN_IN_ENTER_NAMES);
    EXPECT_EQ(doc->GetSignInMode(), SignInMode::NameEntry);
    // A style made from the names while both name columns are locked: no names can be typed.
    Command(ID_NAME_STYLE_FORENAME_INITIAL);
    EXPECT_EQ(pupils.m_nameStyle, 2);
    EXPECT_EQ(doc->GetSignInMode(), SignInMode::Idle);
    EXPECT_FALSE(State(ID_SIGN_IN_ENTER_NAMES).enabled);
    EXPECT_TRUE(pupils.GetStudent(0)->GetDisplayName().startsWith("Anna"))
        << pupils.GetStudent(0)->GetDisplayName().toStdString();
    // Unlocking the surname lets names be typed again.
    doc->SetMenuColumn(2);
    Command(ID_COLUMN_LOCK);
    EXPECT_EQ(pupils.m_surnameLock, 0);
    EXPECT_TRUE(State(ID_SIGN_IN_ENTER_NAMES).enabled);

    // Teams: the box's number, else the session's own.
    session.SetCurrentReceiver(&driver);
    // The teams are formed from connected handsets, so six are signed in first, with ids 1 to 6.
    for (int id = 1; id <= 6; ++id)
        ASSERT_NE(session.ConnectHandset(id, 0, true, uint32_t(id)), nullptr);
    host.teams = 3;
    Command(ID_TEAMS_IN_ID_ORDER);
    EXPECT_EQ(session.GetTeamCount(), 3);
    // With 0 in the box the count of 3 from the command before must remain, and must not drop to
    // 0.
    host.teams = 0;
    Command(ID_TEAMS_BY_ID);
    EXPECT_EQ(session.GetTeamCount(), 3);
}

TEST_F(RegisterCommands, SetsAreRenamedChosenForTheGameAndCollectedDataStartsItsMode) {
    auto ownedFirst = std::make_unique<CQuestionSet>(QStringLiteral("First quiz"));
    auto* first = ownedFirst.get();
    auto ownedSecond = std::make_unique<CQuestionSet>(QStringLiteral("Second quiz"));
    auto* second = ownedSecond.get();
    session.AddResultSet(std::move(ownedFirst));
    session.AddResultSet(std::move(ownedSecond));
    view->Rebuild(RegisterLayout::NamesAndResults);
    ASSERT_EQ(session.GetGameResultSet(), second);

    // Rename: the edit dialog shows the name; Cancel keeps it, OK takes the typed one.
    doc->SetMenuColumn(5);
    QString shown;
    // Types a new name and then rejects the dialog, so a command that took the text without
    // looking at how the dialog ended would be caught.
    WhenDialogShows([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        shown = edit->text();
        edit->setText("Tables");
        static_cast<QDialog*>(modal)->reject();
    });
    Command(ID_SET_RENAME);
    EXPECT_EQ(shown, "First quiz");
    EXPECT_EQ(first->GetName(), "First quiz");
    WhenDialogShows([&](QWidget* modal) {
        modal->findChild<QLineEdit*>()->setText("Tables");
        QTest::mouseClick(static_cast<CDialog*>(modal)->GetDlgItem(IDOK), Qt::LeftButton);
    });
    Command(ID_SET_RENAME);
    EXPECT_EQ(first->GetName(), "Tables");
    // The heading is read from the list's model, because changing the set's name alone would not
    // change a column that was built earlier.
    EXPECT_EQ(view->GetListCtrl()->GetModel().GetColumn(5)->heading, "Tables") << "the column is made again";

    // The first quiz becomes the game's results, shown in layout 1.
    Command(ID_SET_AS_GAME_RESULTS);
    EXPECT_EQ(session.GetGameResultSet(), first);
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::GameResults);

    // Collect Data: without a question the handsets rest; with one they enter data.
    session.SetCurrentReceiver(nullptr);
    session.m_receiverKind = CInteractive::Receiver::FirstGenerationSerial;
    session.m_receiverConnected = true;
    // The step before left the register in the game layout, where collecting data is disabled.
    view->Rebuild(RegisterLayout::NamesAndResults);
    // The dialog is rejected in both rounds, so the different outcome comes from the data set
    // added in between: with no question the mode is Idle, with one it is DataEntry.
    WhenDialogShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Command(ID_COLLECT_DATA);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(doc->GetSignInMode(), SignInMode::Idle);
    AddDataSet(QStringLiteral("Age"));
    WhenDialogShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Command(ID_COLLECT_DATA);
    EXPECT_EQ(doc->GetSignInMode(), SignInMode::DataEntry);
    EXPECT_EQ(State(ID_COLLECT_DATA).checked, 1);
}

TEST_F(RegisterCommands, WhatTheCommandsChangeIsKeptBySaveAndReopen) {
    pupils.GetStudent(0)->SetForename("Anna");
    pupils.GetStudent(0)->SetSurname("Berg");
    pupils.GetStudent(0)->SetCode("A1");
    pupils.m_forenameLock = 0;
    CDataSet* data = AddDataSet(QStringLiteral("Age"));
    data->SetAnswer(pupils.GetStudent(0)->GetNumber(), "9");
    view->Rebuild(RegisterLayout::NamesAndResults);
    Command(ID_NAME_STYLE_SURNAME); // display names from the surnames
    doc->SetMenuColumn(1);
    Command(ID_COLUMN_LOCK); // the forename column locked
    doc->SetMenuColumn(5);
    Command(ID_COLUMN_CONFIDENTIAL); // the data set kept private
    Command(ID_COLUMN_LOCK);         // and locked
    doc->SetMenuColumn(3);
    Command(ID_COLUMN_CLEAR); // the codes cleared
    ASSERT_TRUE(pupils.GetStudent(0)->IsCodeEmpty());

    chosenPath = Path("kept.zcr");
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    // Puts different values in place of the saved ones, style 0 for 5 and lock 0 for 1, and checks
    // that no set is left, so what is found after reopening can come only from the file. The data
    // pointer from above is not used beyond this point.
    pupils.RecreatePupils();
    pupils.m_nameStyle = 0;
    pupils.m_forenameLock = 0;
    ASSERT_EQ(session.GetResultSetCount(), 0);

    CRegistrationDoc reopened(hosts);
    // This document lives on the stack, so it must never delete itself.
    reopened.m_bAutoDelete = false;
    ASSERT_TRUE(reopened.OnOpenDocument(chosenPath)) << messages.join('|').toStdString();
    EXPECT_EQ(pupils.m_nameStyle, 5);
    EXPECT_EQ(pupils.m_forenameLock, 1);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Anna");
    EXPECT_TRUE(pupils.GetStudent(0)->IsCodeEmpty());
    ASSERT_EQ(session.GetResultSetCount(), 1);
    auto* back = dynamic_cast<CDataSet*>(session.GetResultSetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsConfidential());
    EXPECT_TRUE(back->IsLocked());
    // Finds the answer through the pupil made anew from the file, which shows that pupil and
    // answer still meet under the same number.
    EXPECT_EQ(back->Answers().value(pupils.GetStudent(0)->GetNumber()), "9");
}

TEST_F(RegisterCommands, CopyAndCsvExportWriteTheNamesLayout) {
    pupils.GetStudent(0)->SetForename("Anna");
    // The comma tells whether a value with a separator in it survives; the clipboard text must
    // contain the surname in one piece.
    pupils.GetStudent(0)->SetSurname("Berg, Jr");
    view->Rebuild(RegisterLayout::ChipIcons);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::NamesAndResults)
        << "the list is copied with its names and data";
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Berg, Jr"));

    // Starts from a layout other than the one to be written, and a different one than for the
    // copy, so both commands are seen to switch to the names layout themselves.
    view->Rebuild(RegisterLayout::GameResults);
    chosenPath = Path("list.csv");
    Command(ID_REGISTER_EXPORT_CSV);
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::NamesAndResults);
    QFile file(chosenPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    // The file is UTF-16 with the low byte first, as the decoding below relies on, but it begins
    // directly with the text and has no mark in front.
    EXPECT_NE(bytes.left(2), QByteArray("\xFF\xFE")) << "no byte-order mark";
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8));
    EXPECT_TRUE(text.contains("Anna")) << text.left(200).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

} // namespace
