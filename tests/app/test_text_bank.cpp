/*
 * Drives a whole application whose bank panes are replaced by recorders, and checks what its text
 * bank, searches, receiver commands, spin settings and transfer progress report. The fixture hands
 * the panes to the application before start-up, and Start writes the service address, starts the
 * application and discards what start-up itself showed. Tests then run commands or set session
 * fields directly and read the results from the panes, the log, the registry or a command's update
 * state. Settings that start-up is to see must be in the registry before Start is called.
 */
#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "handsets/Firmware.h"
#include "platform/framework/CommandUI.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/FirmwareFiles.h"
#include "support/SimulatedColourReceiver.h"
#include "support/WatchedReceivers.h"
#include "ui/BankPanes.h"
#include "ui/MainFrame.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QDir>

namespace {
// The caller passes the result on to the bank, which then owns the entry; the tile is a plain
// pointer and stays with its wall.
std::unique_ptr<CTextResource> Entry(const QString& text, tile* t = nullptr) {
    auto entry = std::make_unique<CTextResource>();
    entry->m_text = text;
    entry->m_tile = t;
    return entry;
}

// Bank panes that write down what the text bank and the searches show in them; the main window
// fills them in place of its own, so that no page of a service is fetched.
class RecordingPanes : public CBankPanes {
public:
    bool HasTextBankPane() const override { return true; }
    void SetTextBankCaption(const QString& caption) override { textBankCaption = caption; }
    void ClearTextBankList() override { listed.clear(); }
    // Keeps plain pointers to entries the bank owns, so the list may be read only while those
    // entries are alive.
    void AddTextBankItem(CTextResource* entry) override { listed.append(entry); }
    QString GetSearchText(Pane pane) const override { return searchText[pane]; }
    // Addresses and messages go into the same list in the order they arrive, so a test tells a
    // page from a notice by its text.
    void ShowUrl(Pane pane, const QString& address) override { shown.append({pane, address}); }
    void ShowText(Pane pane, const QString& text) override { shown.append({pane, text}); }

    QString textBankCaption;
    QList<CTextResource*> listed;
    QString searchText[3];
    QList<QPair<Pane, QString>> shown;
};

QStringList Listed(const RecordingPanes& panes) {
    QStringList texts;
    for (const CTextResource* entry : panes.listed)
        texts << entry->m_text;
    return texts;
}

class TextBank : public AppTest {
protected:
    // The panes must be in place before InitInstance, because Start expects to find the three
    // start-up searches recorded in them.
    void SetUp() override {
        AppTest::SetUp();
        app.m_bankPanes = &panes;
    }
    // The address is written before InitInstance so that the start-up searches already use it.
    // Called without an argument, it leaves the application with no service, and the panes get a
    // notice instead of an address.
    void Start(const QString& base = QString()) {
        CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", base);
        ASSERT_TRUE(app.InitInstance());
        doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        // The side panes opened on the service's searches for an empty query (or said there is
        // no service): the activity bank, the image bank, the text bank.
        ASSERT_EQ(panes.shown.size(), 3);
        EXPECT_EQ(panes.shown[0].first, CBankPanes::ActivityBank);
        EXPECT_EQ(panes.shown[1].first, CBankPanes::ImageBank);
        EXPECT_EQ(panes.shown[2].first, CBankPanes::TextBank);
        // From here on index 0 is the first thing the test itself causes to be shown.
        panes.shown.clear();
    }
    // The frame is missing if start-up failed before creating it, hence the check; it is closed
    // before ExitInstance, while the application is still running.
    void TearDown() override {
        if (app.GetMainFrame())
            app.GetMainFrame()->close();
        app.ExitInstance();
        AppTest::TearDown();
    }
    // Asks the application the way a menu would: the update handler fills in a fresh CCmdUI, and
    // the mark is read back from it.
    bool Checked(UINT id) {
        CCmdUI ui(id);
        app.UpdateCommand(&ui);
        return ui.checked == 1;
    }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        app.UpdateCommand(&ui);
        return ui.enabled;
    }

    TestSandbox sandbox;
    // Declared before the application and therefore destroyed after it, so the pointer in
    // m_bankPanes stays valid for the application's whole life.
    RecordingPanes panes;
    CZephkoraApp app;
    // Takes the application's session, so it has to be declared after app.
    const ColourLinkWatch colourLinkWatch{app.m_session};
    CZephkoraDoc* doc = nullptr;
};
using Maintenance = TextBank;
using TransferProgress = TextBank;
} // namespace

TEST_F(TextBank, TextsAreListedAndCountedInTheCaptionUntilCleared) {
    Start();
    app.AddTextBankEntry(Entry("one"));
    app.AddTextBankEntry(Entry("two"));
    app.AddTextBankEntry(Entry("three"));
    EXPECT_EQ(Listed(panes), QStringList({"one", "two", "three"}));
    // The caption is text 1202 followed by the count in brackets; with an empty bank the brackets
    // go too, as checked after the clearing.
    EXPECT_EQ(panes.textBankCaption, GetText(1202) + " (3)");
    app.ClearTextBank();
    EXPECT_TRUE(app.m_textBank.isEmpty());
    EXPECT_TRUE(panes.listed.isEmpty());
    EXPECT_EQ(panes.textBankCaption, GetText(1202));
}

TEST_F(TextBank, JoypadTextListsOnlyTheSelectedTilesTexts) {
    Start();
    tile* a = doc->m_pWall->AddTile(0, 0, 1, 1);
    tile* b = doc->m_pWall->AddTile(1, 0, 1, 1);
    // The narrowing to a tile is tested with the game flag, the game's document and a single
    // selected tile all set before the first entry arrives.
    app.m_session.joypadTextGame = true;
    app.m_session.m_gameDocument = doc;
    doc->m_pWall->SelectTile(a, 0);
    ASSERT_EQ(doc->m_pWall->GetSingleSelectedTile(), a);

    app.AddTextBankEntry(Entry("for a", a));
    app.AddTextBankEntry(Entry("for b", b));
    app.AddTextBankEntry(Entry("no tile"));
    EXPECT_EQ(Listed(panes), QStringList({"for a", "no tile"}));
    // The caption counts the whole bank, so it says 3 although the pane lists two.
    EXPECT_EQ(panes.textBankCaption, GetText(1202) + " (3)");
    EXPECT_EQ(app.CountTextBankEntries(a), 1);
    // A null tile counts the entries without a tile, not all of them: 1 of the 3 here.
    EXPECT_EQ(app.CountTextBankEntries(nullptr), 1);

    app.RefillTextBankPane(b);
    EXPECT_EQ(Listed(panes), QStringList({"for b", "no tile"}));
    // For the refill, unlike the count, a null tile lifts the narrowing and lists everything.
    app.RefillTextBankPane(nullptr);
    EXPECT_EQ(Listed(panes), QStringList({"for a", "for b", "no tile"}));
}

TEST_F(TextBank, AnEntryLetsGoOfItsTileWhenTheTileGoes) {
    Start();
    tile* a = doc->m_pWall->AddTile(0, 0, 1, 1);
    app.AddTextBankEntry(Entry("for a", a));
    app.AddTextBankEntry(Entry("free"));
    CTextResource* entry = app.m_textBank.first();
    app.m_session.m_gameDocument = nullptr;
    doc->OnCloseDocument(); // its pages and tiles go with it
    EXPECT_EQ(entry->m_tile, nullptr);
    // The entry itself survives its tile and now counts as one without a tile: "for a" and "free"
    // make 2.
    EXPECT_EQ(app.CountTextBankEntries(nullptr), 2);
}

TEST_F(TextBank, SearchesOpenTheServicePagesForTheTrimmedQuery) {
    Start("http://svc.example/");
    // A query of blanks trims to nothing: the command still counts as handled, but no page is
    // opened.
    panes.searchText[CBankPanes::TextBank] = "  \t ";
    ASSERT_TRUE(app.ExecuteCommand(ID_SEARCH_TEXT_BANK));
    EXPECT_TRUE(panes.shown.isEmpty());

    panes.searchText[CBankPanes::TextBank] = " volcano & lava ";
    panes.searchText[CBankPanes::ImageBank] = "été";
    ASSERT_TRUE(app.ExecuteCommand(ID_SEARCH_TEXT_BANK));
    ASSERT_TRUE(app.ExecuteCommand(ID_SEARCH_IMAGE_BANK));
    ASSERT_TRUE(app.ExecuteCommand(ID_BANK_SEARCH_BUTTON));
    const QString rest = "&install=" + app.m_installNumber + "&rid=99&loc=" + app.GetLanguageCode();
    // Three commands ran but two pages are expected: the button's command is handled without
    // showing anything here.
    ASSERT_EQ(panes.shown.size(), 2);
    EXPECT_EQ(panes.shown[0].first, CBankPanes::TextBank);
    // The outer blanks are trimmed and the inner ones become %20. The ampersand must become %26,
    // or it would end the q parameter early.
    EXPECT_EQ(panes.shown[0].second,
              "http://svc.example/commands/textbank.php?q=volcano%20%26%20lava" + rest);
    EXPECT_EQ(panes.shown[1].first, CBankPanes::ImageBank);
    // Letters beyond ASCII are escaped as their UTF-8 bytes, so é becomes %C3%A9.
    EXPECT_EQ(panes.shown[1].second, "http://svc.example/commands/images.php?q=%C3%A9t%C3%A9" + rest);

    // The start-up load with an empty query.
    EXPECT_EQ(TextBankSearchAddress("https://s/", "", "7", 99, "eng"),
              "https://s/commands/textbank.php?q=&install=7&rid=99&loc=eng");
    // The activity search carries the account, the password only over https.
    EXPECT_EQ(ActivitySearchAddress("https://s/", "q", "a@b", "p w", "7", 99, "eng"),
              "https://s/commands/search3.php?q=q&user=a%40b&install=7&rid=99&pw=p%20w&loc=eng");
    // The same arguments with an http base: pw is left out altogether, while the user stays.
    EXPECT_EQ(ActivitySearchAddress("http://s/", "q", "a@b", "p w", "7", 99, "eng"),
              "http://s/commands/search3.php?q=q&user=a%40b&install=7&rid=99&loc=eng");
}

TEST_F(TextBank, WithoutAServiceTheSearchPanesSaySo) {
    Start();
    panes.searchText[CBankPanes::TextBank] = "volcano";
    ASSERT_TRUE(app.ExecuteCommand(ID_SEARCH_TEXT_BANK));
    app.GetMainFrame()->ShowActivitySearch("x");
    ASSERT_EQ(panes.shown.size(), 2);
    EXPECT_EQ(panes.shown[0].second, GetText(kTextNoWebService));
    EXPECT_EQ(panes.shown[1].first, CBankPanes::ActivityBank);
    EXPECT_EQ(panes.shown[1].second, GetText(kTextNoWebService));
}

TEST_F(Maintenance, ReceiverCommandsFitTheCurrentReceiver) {
    Start();
    using R = CInteractive::Receiver;
    // Kind and connection are set straight on the session, so these rows need no driver; a row's
    // last four values are the expected states of the four commands.
    const struct {
        R receiver;
        bool connected;
        bool firmware, reset, channel, off;
    } cases[] = {
        {R::None, false, false, false, false, false},
        {R::Serial, false, false, false, true, false},          // the channel without a connection test
        {R::SecondGeneration, true, false, false, true, false}, // no firmware images (below)
        {R::FirstGenerationHid, true, false, true, false, true},
        {R::FirstGenerationSerial, true, false, true, false, true},
        {R::Serial, true, false, false, true, true},
    };
    for (const auto& c : cases) {
        app.m_session.m_receiverKind = c.receiver;
        app.m_session.m_receiverConnected = c.connected;
        EXPECT_EQ(Enabled(ID_FIRMWARE_UPDATE), c.firmware) << int(c.receiver) << c.connected;
        EXPECT_EQ(Enabled(ID_HARDWARE_RESET), c.reset) << int(c.receiver) << c.connected;
        EXPECT_EQ(Enabled(ID_MANUAL_CHANNEL), c.channel) << int(c.receiver) << c.connected;
        EXPECT_EQ(Enabled(ID_SWITCH_OFF_RECEIVER), c.off) << int(c.receiver) << c.connected;
    }

    // The update needs firmware images that pass their checks; why not is logged once.
    app.m_session.m_receiverKind = R::SecondGeneration;
    app.m_session.m_receiverConnected = true;
    EXPECT_FALSE(Enabled(ID_FIRMWARE_UPDATE));
    // The table's third row already asked about this same state, so the command has been refused
    // at least twice, yet the log holds one line.
    EXPECT_EQ(LogTexts(app.LogFilePath()).filter("firmware update not available: ").size(), 1);
    {
        FirmwareDataFolder folder;
        folder.Write(HexData(0x0C00, CountingBytes(64, 1)) + HexEndRecord(),
                     HexData(0x1400, CountingBytes(64, 2)) + HexEndRecord());
        // The session state is the same as for the refusal above; only the files differ, so they
        // are looked at again when the command is updated.
        EXPECT_TRUE(Enabled(ID_FIRMWARE_UPDATE));
        folder.WriteFile("receiver.hex", HexData(0x1400, CountingBytes(64, 3)) + HexEndRecord());
        EXPECT_FALSE(Enabled(ID_FIRMWARE_UPDATE));
    }
    app.ExecuteCommand(ID_FIRMWARE_UPDATE);
    app.ExecuteCommand(ID_MANUAL_CHANNEL);
    app.m_session.m_receiverKind = R::Serial;
    app.m_session.SetMode(SessionMode::Paused);
    app.ExecuteCommand(ID_MANUAL_CHANNEL);
    // Asking for the channel must not take a paused session out of its pause.
    EXPECT_EQ(app.m_session.GetMode(), SessionMode::Paused);
    app.ExecuteCommand(ID_HARDWARE_RESET);
    app.ExecuteCommand(ID_SWITCH_OFF_RECEIVER);
    const QStringList log = LogTexts(app.LogFilePath());
    EXPECT_TRUE(log.contains("firmware update started"));
    EXPECT_TRUE(log.contains("manual channel change"));
    EXPECT_TRUE(log.contains("manual hardware reset"));
}

// Reset, channel and switch-off reach a colour receiver behind the real driver: it is started, asked
// for its channel again, and shut down.
TEST_F(Maintenance, ReceiverCommandsReachTheColourReceiver) {
    SteppingClock clock(5); // the driver's waits for an answer end by the clock
    SimulatedColourReceiver receiver;
    Start();
    const QByteArray channelRequest = SimulatedColourReceiver::Report({0xCA});
    // Counts the requests among all reports written so far, so wanted is a running total: 1 after
    // the start, 2 after the manual change. Waiting for one report more than the copy holds means
    // that a report written in between is not missed. It gives up when no further report comes.
    const auto waitForChannelRequests = [&](int wanted) {
        for (;;) {
            const std::vector<QByteArray> written = receiver.Written();
            if (std::count(written.begin(), written.end(), channelRequest) >= wanted)
                return true;
            if (!receiver.WaitForWrites(written.size() + 1))
                return false;
        }
    };

    // No receiver was connected by hand before this: the reset itself brings the session to the
    // colour receiver.
    ASSERT_TRUE(app.ExecuteCommand(ID_HARDWARE_RESET));
    ASSERT_EQ(app.m_session.m_receiverKind, CInteractive::Receiver::SecondGeneration);
    EXPECT_TRUE(app.m_session.IsReceiverConnected());
    ASSERT_TRUE(waitForChannelRequests(1)) << "a receiver that starts is asked for its channel";

    ASSERT_TRUE(app.ExecuteCommand(ID_MANUAL_CHANNEL));
    EXPECT_TRUE(waitForChannelRequests(2));

    ASSERT_TRUE(app.ExecuteCommand(ID_SWITCH_OFF_RECEIVER));
    EXPECT_EQ(app.m_session.m_receiverKind, CInteractive::Receiver::None);
    EXPECT_FALSE(app.m_session.IsReceiverConnected());
    const QStringList log = LogTexts(app.LogFilePath());
    EXPECT_TRUE(log.contains("manual hardware reset"));
    EXPECT_TRUE(log.contains("manual channel change"));
    EXPECT_TRUE(log.contains("receiver shutdown"));
}

TEST_F(Maintenance, SpinChoicesMoveTheirCheckMarksAndAreSaved) {
    Start();
    ASSERT_TRUE(app.ExecuteCommand(ID_SPIN_SPEED_FIRST + 2));
    // Speeds count from 1, so the third command stores 3; durations count from 0, so the first
    // stores 0 and the fifth stores 4.
    EXPECT_EQ(app.m_spinSpeed, 3);
    // Goes through all five speeds to show that exactly one carries the mark.
    for (UINT id = ID_SPIN_SPEED_FIRST; id <= ID_SPIN_SPEED_FIRST + 4; ++id)
        EXPECT_EQ(Checked(id), id == ID_SPIN_SPEED_FIRST + 2) << id;
    ASSERT_TRUE(app.ExecuteCommand(ID_SPIN_DURATION_FIRST));
    EXPECT_EQ(app.m_spinDuration, 0);
    ASSERT_TRUE(app.ExecuteCommand(ID_SPIN_DURATION_FIRST + 4));
    EXPECT_EQ(app.m_spinDuration, 4);
    EXPECT_TRUE(Checked(ID_SPIN_DURATION_FIRST + 4));
    EXPECT_FALSE(Checked(ID_SPIN_DURATION_FIRST));
    app.SaveSettings();
    DWORD stored = 0;
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadDWORD("Software\\Zephkora\\", "SpinSpeed", stored));
    EXPECT_EQ(stored, 3u);
}

TEST_F(TransferProgress, PostedRecordsSayStartEmptyFileAndErrorCode) {
    Start();
    QList<std::tuple<QString, int, int>> shown;
    app.m_showTransferProgress = [&](const QString& text, int position, int total) {
        shown.append({text, position, total});
    };
    app.PostTransferStart("Lesson");
    app.PostTransferTotal(0);    // an empty file: position 0 of 0, an indeterminate bar
    app.PostTransferProgress(1); // beyond the total: dropped
    app.PostTransferEnd(12029);
    // Posted records reach the callback through the event loop, so the test has to pump it. Four
    // calls give three records, because progress 1 of 0 is dropped.
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 3; }));
    EXPECT_EQ(shown[0], std::make_tuple(GetText(343) + " [Lesson]", 0, 0));
    EXPECT_EQ(shown[1], std::make_tuple(GetText(343) + " [Lesson]", 0, 0));
    // A non-zero end code replaces the title with text 145 and the code, and position -1 marks the
    // end.
    EXPECT_EQ(shown[2], std::make_tuple(GetText(145) + " (E12029)", -1, 0));
    EXPECT_FALSE(app.m_uploadInProgress);
}

// A greyed firmware button says in the program's language why, and where the files belong.
TEST_F(Maintenance, TheFirmwareButtonsTipSaysWhyInTheProgramsLanguage) {
    // Start writes just the service address, so this language is still there when the application
    // starts.
    CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "Language", "deu");
    Start();
    ASSERT_EQ(app.GetLanguageCode(), "deu");
    app.m_session.m_receiverKind = CInteractive::Receiver::SecondGeneration;
    app.m_session.m_receiverConnected = true;
    const auto tip = [&] {
        CCmdUI ui(ID_FIRMWARE_UPDATE);
        app.UpdateCommand(&ui);
        return ui.tip.value_or(QString());
    };
    // The tip shows the path with the platform's own separators, so the expected text needs them
    // too.
    const QString folder = QDir::toNativeSeparators(GetFirmwareFolder());
    EXPECT_EQ(tip(),
              QString::fromUtf8("Die Firmware kann nicht aktualisiert werden: die Firmware-Dateien fehlen "
                                "oder sind nicht lesbar. Die Firmware-Dateien, die mit dem Empfänger "
                                "geliefert werden, gehören in den Ordner ") +
                  folder + ".");
    FirmwareDataFolder files;
    // The second image lacks its end record, so the reason in the tip changes from missing files
    // to a file that ends too early.
    files.Write(HexData(0x0C00, CountingBytes(64, 1)) + HexEndRecord(),
                HexData(0x1400, CountingBytes(64, 2)));
    EXPECT_TRUE(
        tip().contains(QString::fromUtf8(": eine Firmware-Datei endet vor ihrer Endmarke. Die Firmware")))
        << tip().toStdString();
}
