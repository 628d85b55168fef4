// Start-up and shut-down of the application.

#include "app/ZephkoraApp.h"

#include "app/AppWizardSources.h"
#include "document/ReadFailure.h"
#include "document/ZephkoraDoc.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/RunFolders.h"
#include "platform/SingleInstance.h"
#include "platform/drawing/Fonts.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/ZKFileList.h"
#include "ui/ChildFrame.h"
#include "ui/MainFrame.h"
#include "ui/SplashDlg.h"
#include "ui/ZephkoraView.h"
#include "ui/games/ReceiverDlgWindows.h"
#include "wall/RenderThreads.h"
#include "wizard/WizardSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "ProgramVersion.h"

CCommandLineInfo CZephkoraApp::ParseCommandLine(const QStringList& arguments) {
    CCommandLineInfo info;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true; // from here on a name beginning with "-" is a file's
            continue;
        }
        if (!optionsEnded && argument.startsWith('-'))
            continue; // options, read before the start (ReadProgramArguments)
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = argument;
        break;
    }
    return info;
}

bool CZephkoraApp::IsSecondInstance() {
    m_singleInstance = std::make_unique<CSingleInstance>();
    if (!m_singleInstance->IsSecondInstance())
        return false;
    {
        QMutexLocker lock(&m_logMutex);
        m_refused = true;
    }
    m_newsEnabled = false;
    const CCommandLineInfo info = ParseCommandLine(m_commandLine);
    LoadLanguage();
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        // The running copy may have been started from another folder: it gets the whole path.
        m_handedOver = CSingleInstance::SendPath(QFileInfo(info.m_strFileName).absoluteFilePath());
    } else {
        AfxMessageBox(141, MB_ICONERROR);
        m_handedOver = true;
    }
    return true;
}

int CZephkoraApp::Run(const std::function<void()>& afterStart) {
    int code = 1;
    if (InitInstance()) {
        if (afterStart)
            afterStart();
        code = QApplication::exec();
    } else if (m_refused && m_handedOver) {
        code = 0;
    }
    const int exitCode = ExitInstance();
    return code == 0 ? exitCode : code;
}

bool CZephkoraApp::InitInstance() {
    if (IsSecondInstance())
        return false;
    // The error report may be sent before the settings are read.
    m_webServiceBase = ReadWebServiceBase();
    CheckPreviousExit();
    WriteLog(QStringLiteral("Zephkora Start"), LogStart::NewLog);
    WriteLog("Release " + IntToString(m_releaseNumber));
    LogOsVersion();
    // This run owns the log, so it is the one copy of the program the user runs: what zktemp0
    // holds besides the log, and the working folders of runs that have ended, were left by runs
    // killed before they could remove them.
    DeleteTemporaryFiles();
    if (const int removed = RemoveFoldersOfEndedRuns(PrivateTempRoot()); removed > 0)
        WriteLog(QStringLiteral("Removed %1 working folders of ended runs").arg(removed));
    // Roots of their own are made only while the shared one cannot be used: only then are killed
    // runs' roots looked for, and an ordinary start reads nothing more.
    if (IsRunOwnTempRoot()) {
        if (const int removed = RemoveTempRootsOfEndedRuns(SystemTempFolder()); removed > 0)
            WriteLog(QStringLiteral("Removed %1 temporary folders of ended runs").arg(removed));
    }

    m_splash = std::make_unique<CSplashDlg>();
    m_splash->show();
    WriteLog(QStringLiteral("Splash Screen Displayed"));

    CrtSrand(GetTickCount());
    RegisterFontSubstitutes();
    // Qt's shared thread pool belongs to the pages' drawing, which sets it up here, once: as many
    // threads as the drawing shares its work over, kept for the program's life. Nothing else in the
    // program sets the pool's settings.
    RenderThreads::SetUpSharedPool();

    if (!LoadLanguage()) {
        DestroySplash();
        return false;
    }
    ReadSettings();
    // The handsets' predictive text reads its word list when text entry first asks for a word.
    m_dictionary.InitialiseWhenNeeded();
    m_newsEnabled = true;
    m_splash->SetText(GetVersionLabel(), QString());

    m_uploadInProgress = false;

    FetchWebWizLinksAsync(QString(), [this] {
        if (m_mainFrame)
            m_mainFrame->RefreshWebWizardLinks();
    });

    // The main window comes before the templates, which make its documents with its hosts.
    m_mainFrame = std::make_unique<CMainFrame>();
    SetActivityTemplate(AddDocTemplate(MakeActivityTemplate(DocumentHosts())));

    auto recentFiles =
        std::make_unique<CZKFileList>(0, QStringLiteral("Recent File List"), QStringLiteral("File%d"), 7, 30);
    recentFiles->ReadList();
    SetRecentFileList(std::move(recentFiles));
    SetWebDocument(nullptr);

    // Only activities and class records open as files; the other windows open through commands.
    SetRegisterTemplate(AddDocTemplate(MakeRegisterTemplate(DocumentHosts())));
    SetAnalysisTemplate(MakeAnalysisTemplate(DocumentHosts()));
    SetRegistryKey(QStringLiteral("Zephkora"));
    WriteLog(QStringLiteral("Documents Intialised"));
    WriteLog(QStringLiteral("SCKT Managers Intialised"));

    if (!CreateMainFrame()) {
        DestroySplash();
        return false;
    }

    if (!ProcessShellCommand(ParseCommandLine(m_commandLine))) {
        DestroySplash();
        return false;
    }
    WriteLog(QStringLiteral("Command Line Processed"));
    DestroySplash();
    return true;
}

const CWizardSources& CZephkoraApp::GetWizardSources() const {
    return *m_wizardSources;
}

bool CZephkoraApp::CreateMainFrame() {
    if (!m_mainFrame)
        m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->SetBankPanes(m_bankPanes);
    WriteLog(QStringLiteral("mainframe created"));
    if (!m_mainFrame->LoadFrame()) {
        m_mainFrame.reset();
        return false;
    }
    WriteLog(QStringLiteral("mainframe resources loaded"));
    m_session.LoadHandsetFonts();
    AfxSetMainWnd(m_mainFrame.get());
    m_mainFrame->AttachSession(&m_session);
    // The receivers' buzzer window and radio level dialog open over the main window.
    m_receiverWindows->SetOwner(m_mainFrame.get());
    m_mainFrame->SetWizardSources(m_wizardSources.get());
    connect(m_singleInstance.get(), &CSingleInstance::dataReceived, m_mainFrame.get(),
            &CMainFrame::OnCopyData);
    WriteLog(QStringLiteral("mainframe menus loaded"));
    m_mainFrame->setAcceptDrops(true);
    m_mainFrame->showMaximized();
    WriteLog(QStringLiteral("mainframe maximised"));
    m_mainFrame->InitWelcomePanes();
    WriteLog(QStringLiteral("mainframe welcome initialised"));
    m_mainFrame->UpdateRibbonIfShown();
    WriteLog(QStringLiteral("mainframe intialisation complete"));
    return true;
}

void CZephkoraApp::DestroySplash() {
    m_splash.reset();
}

bool CZephkoraApp::ProcessShellCommand(const CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return true;
    case CCommandLineInfo::FileOpen:
        if (!IsActivityPath(info.m_strFileName) && !IsClassRecordPath(info.m_strFileName)) {
            // No file of this program by its name: said, as of a file whose contents are none.
            const QString name = QDir::toNativeSeparators(QFileInfo(info.m_strFileName).absoluteFilePath());
            AfxMessageBox(NoActivityFileMessage(name), kReadFailureBox);
            return false;
        }
        if (!GetRegisterTemplate() && IsClassRecordPath(info.m_strFileName)) {
            // Said and passed over: a class record that cannot be opened yet ends no start.
            OpenClassRecord(info.m_strFileName);
            return true;
        }
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
        return true;
    }
    return true;
}

bool CZephkoraApp::OnDDECommand(const QString& command) {
    if (!command.startsWith(QLatin1String("Open")))
        return false; // nothing else is understood
    const QString path = command.mid(6).chopped(qMin(2, qMax(0, int(command.size()) - 6)));
    if (OpenDocumentFile(path) && m_mainFrame)
        m_mainFrame->showMaximized();
    return true;
}

bool CZephkoraApp::OnIdle(int count) {
    StartPendingUploads();
    return CWinApp::OnIdle(count);
}

bool CZephkoraApp::SaveAllModified() {
    if (!CWinApp::SaveAllModified())
        return false;
    // Yes ends the uploads still to go: Return answers No, and the program stays open.
    if (HasPendingUploads() && AfxMessageBox(142, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDNO)
        return false;
    return true;
}

int CZephkoraApp::ExitInstance() {
    // A running upload stops at its next report (within a second); the program does not wait longer.
    if (!CancelUploads(2000))
        WriteLog(QStringLiteral("Upload still running at exit"));
    SaveSettings();
    ClearTextBank();
    CWinApp::ExitInstance(); // the recent-file list
    DeleteTemporaryFiles();
    m_languageCodes.clear();
    m_schemes.Clear();
    m_logOnceTexts.clear();
    SetWebWizLinks({});
    m_mainFrame.reset();
    if (m_newsEnabled && m_ownsLog)
        ShowNews();
    if (m_ownsLog)
        WriteLog(QStringLiteral("ExitInstance"));
    return 0;
}

CMainFrame* CZephkoraApp::GetMainFrame() const {
    return m_mainFrame.get();
}

std::unique_ptr<CDocTemplate> CZephkoraApp::MakeActivityTemplate(const CDocHosts& hosts) {
    return CMultiDocTemplate::Make<CZephkoraDoc, CChildFrame, CZephkoraView>(
        187, QStringLiteral("\n\n\n\n.zkf"), hosts);
}

CDocHosts CZephkoraApp::DocumentHostsFor(const CMainFrame& frame) {
    return frame.DocumentHosts(*m_tileClipboard, m_liveDocuments, &m_session);
}

CDocHosts CZephkoraApp::DocumentHosts() {
    if (m_mainFrame)
        return DocumentHostsFor(*m_mainFrame);
    CDocHosts hosts = m_plainHosts->With(*m_tileClipboard, m_liveDocuments, &m_session);
    hosts.keptAlive = m_plainHosts;
    return hosts;
}

QString CZephkoraApp::GetVersionLabel() const {
    // Worded in the program's language; before a language is read, as the command line words it.
    constexpr int kTextVersionLabel = 1429;
    if (IsTextMissing(kTextVersionLabel))
        return VersionLabel(m_releaseNumber);
    return GetText(kTextVersionLabel).arg(QStringLiteral(ZK_PROGRAM_VERSION)).arg(m_releaseNumber);
}

QString CZephkoraApp::VersionLabel(int release) {
    return QStringLiteral("Zephkora %1 (release %2)").arg(QStringLiteral(ZK_PROGRAM_VERSION)).arg(release);
}
