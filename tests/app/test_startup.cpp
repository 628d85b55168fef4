#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/TindrelReceiver.h"
#include "platform/Paths.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/Document.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "services/TextFiles.h"
#include "services/TextHelpers.h"
#include "services/ZKFileList.h"
#include "session/Game.h"
#include "session/ReceiverMaker.h"
#include "session/ReceiverWindows.h"
#include "support/TestDocHosts.h"
#include "ui/MainFrame.h"
#include "ui/SplashDlg.h"
#include "ui/games/ReceiverDlgWindows.h"
#include "wall/SchemeLibrary.h"
#include "wizard/WizardSources.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// True when the wanted lines appear in this order (other lines may lie between them).
::testing::AssertionResult InOrder(const QStringList& lines, const QStringList& wanted) {
    qsizetype at = 0;
    for (const QString& w : wanted) {
        at = lines.indexOf(w, at);
        if (at < 0)
            return ::testing::AssertionFailure()
                   << "missing or out of order: " << w.toStdString() << "\nlog:\n"
                   << lines.join('\n').toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

bool SplashShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CSplashDlg*>(w) && w->isVisible())
            return true;
    return false;
}
} // namespace

TEST_F(AppTest, StartAndShutDownWriteTheirLinesInOrderAndEndWithTheExitMark) {
    TestSandbox sandbox;
    QString logPath;
    {
        TestApp app;
        logPath = app.LogFilePath();
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(AfxGetMainWnd(), frame);
        EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(SplashShown());
        // Without a file on the command line the program starts with one new activity.
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
        EXPECT_NE(dynamic_cast<CZKFileList*>(app.GetRecentFileList()), nullptr);
        EXPECT_TRUE(app.m_newsEnabled);
        EXPECT_TRUE(app.m_settingsRead);
        // The settings name the shipped word list; the start leaves it on disk and the first
        // question reads it.
        EXPECT_TRUE(app.m_dictionary.IsPending());
        EXPECT_GT(app.m_dictionary.GetWordCount(), 0);
        EXPECT_EQ(app.m_dictionary.GetName(), "English");
        EXPECT_TRUE(app.m_enablePredictive);
        EXPECT_TRUE(frame->close());
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    const QStringList log = LogTexts(logPath);
    EXPECT_TRUE(InOrder(
        log, {"Zephkora Start", "Release 99", "Splash Screen Displayed", "Read Settings from Registry",
              "Documents Intialised", "SCKT Managers Intialised", "mainframe created",
              "mainframe oncreate successful", "mainframe resources loaded", "mainframe menus loaded",
              "mainframe maximised", "wizard bank initialised", "mainframe welcome initialised",
              "mainframe welcome initialised", "mainframe intialisation complete", "Command Line Processed",
              "all documents closed", "ExitInstance", "Zephkora Exit#"}));
    EXPECT_TRUE(InOrder(log, {"Read Settings from Registry", "Select Dictionary 'English'",
                              "Starting dictionary", "Documents Intialised"}));
    EXPECT_TRUE(
        InOrder(log, {"Starting dictionary", "Dictionary loaded", "Dictionary initialised", "ExitInstance"}));
    EXPECT_EQ(log.first(), "Zephkora Start");
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2], "ExitInstance");
    EXPECT_EQ(log.last(), "Zephkora Exit#");
}

TEST_F(AppTest, AFileOnTheCommandLineOpensAndAFileThatFailsEndsTheStart) {
    TestSandbox sandbox;
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    WriteFileBytes(lesson, "tiles");
    {
        TestApp app;
        app.m_commandLine = {"-platformtheme", lesson};
        ASSERT_TRUE(app.InitInstance());
        CDocument* doc = app.GetActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetPathName(), lesson);
        app.GetMainFrame()->close();
        app.ExitInstance();
    }
    WriteFileBytes(sandbox.Path() + "/bad.zkf", "BAD");
    TestApp app;
    app.m_commandLine = {sandbox.Path() + "/bad.zkf"};
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(LogTexts(app.LogFilePath()).contains("Command Line Processed"));
    EXPECT_FALSE(SplashShown());
    app.ExitInstance();
}

TEST_F(AppTest, ASecondCopyHandsItsFileOverAndLeavesTheFirstCopysLogAndFilesAlone) {
    TestSandbox sandbox;
    // The first copy listens on a thread of its own, as another process would.
    QThread listener;
    listener.start();
    auto* first = new CSingleInstance;
    first->moveToThread(&listener);
    bool firstIsFirst = false;
    QMetaObject::invokeMethod(
        first, [&] { firstIsFirst = !first->IsSecondInstance(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(firstIsFirst);
    QList<QByteArray> received;
    QObject context;
    QObject::connect(first, &CSingleInstance::dataReceived, &context,
                     [&](const QByteArray& b) { received << b; });

    const QString lesson = sandbox.Path() + "/lesson.zkf";
    WriteFileBytes(lesson, "tiles");
    QString logPath;
    QString tempFile;
    QByteArray logBefore;
    {
        CZephkoraApp running;
        running.WriteLog("Zephkora Start", LogStart::NewLog);
        logPath = running.LogFilePath();
        tempFile = running.GetTempFolder() + "~zk7.jpg";
        WriteFileBytes(tempFile, "picture");
        logBefore = ReadFileBytes(logPath);
    }
    logBefore = ReadFileBytes(logPath);
    {
        CZephkoraApp second;
        second.m_commandLine = {lesson};
        EXPECT_FALSE(second.InitInstance());
        EXPECT_FALSE(second.m_newsEnabled);
        second.ExitInstance();
    }
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), QFile::encodeName(lesson));
    EXPECT_EQ(ReadFileBytes(logPath), logBefore);
    EXPECT_TRUE(QFile::exists(tempFile));
    EXPECT_TRUE(asked.isEmpty());

    // Without a file the second copy says that the program runs.
    {
        CZephkoraApp second;
        EXPECT_FALSE(second.InitInstance());
        second.ExitInstance();
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), "Zephkora is already running."); // text 141 of the English file
    EXPECT_EQ(types.first() & 0xF0, MB_ICONERROR);
    EXPECT_EQ(ReadFileBytes(logPath), logBefore);

    QMetaObject::invokeMethod(
        first, [first] { delete first; }, Qt::BlockingQueuedConnection);
    listener.quit();
    listener.wait();
}

TEST_F(AppTest, ClosingWithAModifiedDocumentAsksFirstAndCancelKeepsEverything) {
    TestSandbox sandbox;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    CDocument* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);

    answers = {IDCANCEL};
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->IsClosing());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
    EXPECT_FALSE(LogTexts(app.LogFilePath()).contains("all documents closed"));

    // Pending uploads ask once more after the documents.
    app.m_uploadQueue.append(UploadInfo());
    answers = {IDNO, IDNO};
    asked.clear();
    types.clear();
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], GetText(142));
    EXPECT_EQ(types[1], MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION);
    EXPECT_FALSE(frame->IsClosing());

    app.m_uploadQueue.clear();
    answers = {IDNO};
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
    EXPECT_TRUE(LogTexts(app.LogFilePath()).contains("all documents closed"));
    app.ExitInstance();
}

TEST_F(AppTest, ShellOpenCommandsChooseByExactExtensionAndTheOpenDialogByTheEndingInAnyCase) {
    TestSandbox sandbox;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    WriteFileBytes(lesson, "tiles");

    EXPECT_TRUE(app.OnDDECommand(QStringLiteral("Open(\"%1\")").arg(lesson)));
    ASSERT_NE(app.GetActiveDocument(), nullptr);
    EXPECT_EQ(app.GetActiveDocument()->GetPathName(), lesson);
    EXPECT_TRUE(app.OnDDECommand(QStringLiteral("Open(\"%1\")").arg(sandbox.Path() + "/missing.zkf")));
    EXPECT_FALSE(app.OnDDECommand(QStringLiteral("open(\"%1\")").arg(lesson)));

    const QString capitals = sandbox.Path() + "/OTHER.ZKF";
    WriteFileBytes(capitals, "tiles");
    QString chosen = capitals;
    QStringList filters;
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        filters = dialog.GetNameFilters();
        dialog.SetChosenPath(chosen);
        return true;
    });
    const int before = app.GetDocManager()->GetOpenDocumentCount();
    app.OnFileOpen();
    EXPECT_EQ(filters.size(), 3);
    // A name in capitals is an activity all the same.
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), before + 1);
    EXPECT_EQ(app.GetActiveDocument()->GetPathName(), capitals);
    chosen = sandbox.Path() + "/second.zkf";
    WriteFileBytes(chosen, "tiles");
    app.OnFileOpen();
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), before + 2);
    // A name of another kind is refused, named, and nothing opens.
    chosen = sandbox.Path() + "/notes.txt";
    WriteFileBytes(chosen, "tiles");
    EXPECT_TRUE(asked.isEmpty());
    app.OnFileOpen();
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), before + 2);
    EXPECT_EQ(asked, QStringList{GetText(1949).arg(chosen)});
    CFileDialog::SetHandler({});

    // Titles compare up to their first dot.
    EXPECT_TRUE(app.IsDocumentTitleOpen("second"));
    app.GetActiveDocument()->SetTitle("Quiz.v2.zkf");
    EXPECT_TRUE(app.IsDocumentTitleOpen("Quiz"));
    EXPECT_FALSE(app.IsDocumentTitleOpen("quiz"));
    app.GetMainFrame()->close();
    app.ExitInstance();
}

TEST_F(AppTest, TheTogglesAndTheDisabledCommandsAnswerTheirUpdates) {
    TestSandbox sandbox;
    TestApp app;
    app.m_soundOn = true;
    CCmdUI sound(ID_TOGGLE_SOUND);
    ASSERT_TRUE(app.UpdateCommand(&sound));
    EXPECT_EQ(sound.checked, 1);
    ASSERT_TRUE(app.ExecuteCommand(ID_TOGGLE_SOUND));
    EXPECT_FALSE(app.IsSoundOn());

    app.m_autoJoin = 0;
    ASSERT_TRUE(app.ExecuteCommand(ID_TOGGLE_AUTO_JOIN));
    EXPECT_EQ(app.m_autoJoin, 1);
    CCmdUI join(ID_TOGGLE_AUTO_JOIN);
    app.UpdateCommand(&join);
    EXPECT_FALSE(join.enabled); // no receiver offers automatic joining
    EXPECT_EQ(join.checked, 1);

    // The web window's command is always enabled (it has no update handler).
    CCmdUI web(ID_NEW_WEB_WINDOW);
    EXPECT_FALSE(app.UpdateCommand(&web));
    // The settings dialog's command is enabled.
    CCmdUI settings(ID_SETTINGS);
    EXPECT_TRUE(app.UpdateCommand(&settings));
    EXPECT_TRUE(settings.enabled);
    // The activity wizard is always there.
    CCmdUI wizard(ID_NEW_WITH_WIZARD);
    EXPECT_TRUE(app.UpdateCommand(&wizard));
    EXPECT_TRUE(wizard.enabled);
    for (UINT id : {33137u, 8604u, 8088u})
        EXPECT_TRUE(app.ExecuteCommand(id)) << id;
    EXPECT_EQ(CZephkoraApp::GetBackColour(), 0xD9CAC4u);
}

// The started application hands its main window what the creation wizard and the game dialog
// take from it: the application's scheme lists, its installed languages and its symbol picker.
TEST_F(AppTest, TheMainWindowIsHandedTheApplicationsWizardSources) {
    TestSandbox sandbox;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    const CWizardSources& sources = app.GetMainFrame()->GetWizardSources();
    EXPECT_EQ(&sources, &app.GetWizardSources());
    for (int group : {1, 2, 3}) {
        const QList<CScheme*>& list = app.m_schemes.GetGroup(group);
        EXPECT_TRUE(list.contains(const_cast<CScheme*>(sources.Scheme(group)))) << "group " << group;
    }
    EXPECT_TRUE(sources.HasLanguage(app.GetLanguageCode()));
    EXPECT_FALSE(sources.HasLanguage(QStringLiteral("zz")));
    app.GetMainFrame()->close();
    app.ExitInstance();
}

// The application makes its session with the twenty games, the program's receivers' drivers and
// the receivers' windows, and keeps them for the session's life; a session made without them
// offers no game and holds plain receivers, which never start.
TEST_F(AppTest, TheApplicationsSessionIsMadeWithTheGamesTheReceiversAndTheirWindows) {
    TestSandbox sandbox;
    {
        CZephkoraApp app;
        const CInteractive& session = app.m_session;
        ASSERT_EQ(session.GetGameList().size(), 20u);
        EXPECT_NE(session.GetGameOfType(GameType::PrivateRank), nullptr);
        EXPECT_NE(dynamic_cast<CInterface_KV2_HID*>(&session.GetReceiverDriver(ReceiverFamily::Colour)),
                  nullptr);
        EXPECT_NE(
            dynamic_cast<CInterface_KV1_VCOM*>(&session.GetReceiverDriver(ReceiverFamily::FirstGenSerial)),
            nullptr);
        EXPECT_NE(dynamic_cast<CInterface_KV1_HID*>(&session.GetReceiverDriver(ReceiverFamily::FirstGenHid)),
                  nullptr);
        EXPECT_NE(dynamic_cast<CInterface_TD*>(&session.GetReceiverDriver(ReceiverFamily::Tindrel)), nullptr);
        EXPECT_NE(dynamic_cast<const CReceiverDlgWindows*>(&session.GetReceiverWindows()), nullptr);
    }
    CInteractive alone;
    EXPECT_TRUE(alone.GetGameList().empty());
    EXPECT_EQ(dynamic_cast<CInterface_HID*>(&alone.GetReceiverDriver(ReceiverFamily::Colour)), nullptr);
    alone.ConnectReceiver();
    EXPECT_EQ(alone.GetCurrentReceiver(), nullptr);
    EXPECT_FALSE(alone.HasGivenUpReceiver());
    EXPECT_TRUE(alone.GetReceiverDevicePath().isEmpty());
}

// Deleting a result set and numbering untitled activities look through every living activity: the
// application lists each one made with its hosts until it goes. A document made with other hosts (a
// test's own) is listed with those, and a list that goes before its documents lets go of them, which
// then leave it alone.
TEST_F(AppTest, EveryActivityMadeWithTheApplicationsHostsIsListedUntilItGoes) {
    TestSandbox sandbox;
    using Listed = QList<CZephkoraDoc*>;
    TestDocHosts own;
    auto apart = std::make_unique<CZephkoraDoc>(own);
    std::unique_ptr<CZephkoraDoc> during;
    {
        CZephkoraApp app;
        EXPECT_TRUE(app.GetLiveActivities().isEmpty());
        during = std::make_unique<CZephkoraDoc>(app.DocumentHosts());
        auto brief = std::make_unique<CZephkoraDoc>(app.DocumentHosts());
        EXPECT_EQ(app.GetLiveActivities(), Listed({during.get(), brief.get()}));
        EXPECT_EQ(during->LivingActivities(), Listed({during.get(), brief.get()}));
        EXPECT_EQ(own.LivingActivities(), Listed({apart.get()})) << "made with other hosts: listed there";
        brief.reset();
        EXPECT_EQ(app.GetLiveActivities(), Listed({during.get()}));
        apart.reset();
        EXPECT_EQ(app.GetLiveActivities(), Listed({during.get()}));
        EXPECT_TRUE(own.LivingActivities().isEmpty());
    }
    EXPECT_TRUE(during->LivingActivities().isEmpty()) << "the application's list went with it";
    during.reset();
}

// The application is reached one way: the lower floors' services and the window's view of the
// application are the application installed, from when it is whole until it goes; an application
// made while another lives answers until it goes. A test's stand-in of the services answers for the
// services alone, before the application.
TEST_F(AppTest, TheServicesAndTheWindowsViewAnswerTheOneApplicationInstalled) {
    TestSandbox sandbox;
    const auto answering = [](const CZephkoraApp* app) {
        EXPECT_EQ(AfxGetApp(), app);
        EXPECT_EQ(CAppServices::IsInstalled(), app != nullptr);
        EXPECT_EQ(CFrameApp::IsInstalled(), app != nullptr);
        if (app) {
            EXPECT_EQ(&CAppServices::Instance(), static_cast<const CAppServices*>(app));
            EXPECT_EQ(&CFrameApp::Instance(), static_cast<const CFrameApp*>(app));
        }
    };
    answering(nullptr);
    {
        CZephkoraApp first;
        answering(&first);
        {
            CZephkoraApp second;
            answering(&second);
            class StandIn : public CAppServices {
            } services;
            const InstalledSlot<CAppServices>::Installer installed(services);
            EXPECT_EQ(&CAppServices::Instance(), &services);
            EXPECT_EQ(&CFrameApp::Instance(), static_cast<CFrameApp*>(&second));
            EXPECT_EQ(AfxGetApp(), &second);
        }
        answering(&first);
    }
    answering(nullptr);
}

TEST_F(AppTest, TextFilesAreWrittenAsUtf8OrAsLittleEndianUtf16WithoutMark) {
    TestSandbox sandbox;
    CZephkoraApp app;
    const QString path = sandbox.Path() + "/t.txt";
    EXPECT_TRUE(SaveTextFileUnicode(path, "abc"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("a\0b\0c\0", 6));
    EXPECT_TRUE(SaveTextFileUtf8(path, QString::fromUtf8("é")));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xC3\xA9"));
    EXPECT_FALSE(SaveTextFileUtf8(sandbox.Path() + "/no/such/folder/t.txt", "x"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(types.first(), MB_RETRYCANCEL | MB_ICONEXCLAMATION);
}

TEST_F(AppTest, ANameTakenInTheSharedTemporaryFolderNeitherStopsTheStartNorReceivesTheFiles) {
    TestSandbox sandbox;
    // Another account could listen under the program's name in the temporary folder all users
    // share; the program's socket lives in the user's own runtime folder instead.
    QLocalServer planted;
    ASSERT_TRUE(planted.listen(CSingleInstance::ServerName()));
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);

    const QString lesson = sandbox.Path() + "/lesson.zkf";
    WriteFileBytes(lesson, "tiles");
    bool sent = false;
    QThread* secondCopy = QThread::create([&] { sent = CSingleInstance::SendPath(lesson); });
    secondCopy->start();
    EXPECT_TRUE(PumpUntil([&] { return app.GetDocManager()->GetOpenDocumentCount() == 2; }));
    secondCopy->wait();
    delete secondCopy;
    EXPECT_TRUE(sent);
    EXPECT_FALSE(planted.hasPendingConnections());
    app.GetMainFrame()->close();
    app.ExitInstance();
}

TEST_F(AppTest, TextFileWritesThatFailOrAreCutShortAreReportedAndKeepTheEarlierFile) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    using Writer = bool (*)(const QString&, const QString&);
    const QString longText(20000, u'x');
    for (Writer write : {Writer(&SaveTextFileUtf8), Writer(&SaveTextFileUnicode)}) {
        asked.clear();
        // A device that is always full opens but takes none of the bytes; it stays a device.
        const QFileInfo full("/dev/full");
        if (full.exists() && !full.isFile()) {
            EXPECT_FALSE(write("/dev/full", "news"));
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.last().contains("could not be written completely"))
                << asked.last().toStdString();
            EXPECT_FALSE(QFileInfo("/dev/full").isFile());
        }
        // A file-size limit stops the write part-way; the earlier file stays as it was.
        const QString path = sandbox.Path() + "/news.html";
        WriteFileBytes(path, "earlier");
        {
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.IsActive());
            EXPECT_FALSE(write(path, longText));
        }
        EXPECT_EQ(ReadFileBytes(path), "earlier");
        EXPECT_TRUE(asked.last().contains("news.html"));
        EXPECT_EQ(types.last(), MB_ICONEXCLAMATION);
        EXPECT_TRUE(write(path, longText));
        EXPECT_GE(ReadFileBytes(path).size(), longText.size());
    }
}

TEST_F(AppTest, TheFirstNewActivityOfARunIsNumberOne) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    const QString untitled = GetText(147);
    ASSERT_NE(app.GetActiveDocument(), nullptr);
    EXPECT_EQ(app.GetActiveDocument()->GetTitle(), untitled + "1") << "the activity of the start";
    CCommandRouter::Instance().Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(app.GetActiveDocument()->GetTitle(), untitled + "2");
    EXPECT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
}

TEST_F(AppTest, ASecondCopyEndsWithStatusZeroOnceTheRunningCopyHasItsFile) {
    TestSandbox sandbox;
    // The running copy listens on a thread of its own, as another process would.
    QThread listener;
    listener.start();
    auto* first = new CSingleInstance;
    first->moveToThread(&listener);
    bool firstIsFirst = false;
    QMetaObject::invokeMethod(
        first, [&] { firstIsFirst = !first->IsSecondInstance(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(firstIsFirst);
    QList<QByteArray> received;
    QObject context;
    QObject::connect(first, &CSingleInstance::dataReceived, &context,
                     [&](const QByteArray& b) { received << b; });
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    WriteFileBytes(lesson, "tiles");

    const struct {
        const char* what;
        QStringList commandLine;
    } cases[] = {
        {"a file handed over", {lesson}},
        {"no file: the running copy is named", {}},
    };
    for (const auto& c : cases) {
        CZephkoraApp second;
        second.m_commandLine = c.commandLine;
        // Should the start go on into the event loop, it ends there at once, with another status.
        QTimer stray;
        stray.setSingleShot(true);
        QObject::connect(&stray, &QTimer::timeout, [] { QApplication::exit(3); });
        stray.start(0);
        EXPECT_EQ(second.Run(), 0) << c.what;
        stray.stop();
    }
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), QFile::encodeName(lesson));

    QMetaObject::invokeMethod(
        first, [first] { delete first; }, Qt::BlockingQueuedConnection);
    listener.quit();
    listener.wait();
}

TEST_F(AppTest, AnUnusableSharedTemporaryFolderLeavesNoFolderOfTheProgramBehind) {
    TestSandbox sandbox;
    // The shared name is there but open to every account: each start makes a private one.
    const QString shared = sandbox.TempFolder() + "/zephkora-" + QString::number(getuid());
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const auto leftBehind = [&] {
        QStringList names = QDir(sandbox.TempFolder()).entryList({"zephkora-*"}, QDir::Dirs | QDir::Hidden);
        names.removeAll(QFileInfo(shared).fileName());
        return names;
    };
    for (int start = 1; start <= 2; ++start) {
        ResetPrivateTempRoot(); // a new process finds no root yet
        {
            CZephkoraApp app;
            ASSERT_TRUE(app.InitInstance());
            const QString temp = app.GetTempFolder();
            // A private name may begin with the same characters ("zephkora-0..." for account 0).
            EXPECT_FALSE(temp == shared || temp.startsWith(shared + '/')) << "the open folder was used";
            EXPECT_TRUE(QFileInfo(temp).isDir());
            EXPECT_EQ(leftBehind().size(), 1) << "the run has a folder of its own";
            EXPECT_TRUE(app.GetMainFrame()->close());
            app.ExitInstance();
        }
        EXPECT_EQ(leftBehind(), QStringList()) << "after start " << start;
    }
}
