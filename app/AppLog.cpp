// The application object's life and its diagnostic log.

#include "app/ZephkoraApp.h"

#include "platform/framework/DocTemplate.h"

#include <QThread>

#include "app/AppWizardSources.h"
#include "document/DocHost.h"
#include "document/GameType.h"
#include "document/TileClipboard.h"
#include "document/ZephkoraDoc.h"
#include "games/GameList.h"
#include "handsets/SessionReceivers.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "services/FileWriter.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "ui/MainFrame.h"
#include "ui/SplashDlg.h"
#include "ui/games/ReceiverDlgWindows.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QSysInfo>

#include <sys/stat.h>

namespace {
constexpr qint64 kLongestLogLine = 5000000;
// The log file's type in the save dialog, and the message when the copy was cut short.
constexpr int kTextLogFileType = 1870;
constexpr int kTextLogCutShort = 1869;
} // namespace

// What the application puts in place for the code no owner reaches, for as long as it lives: the
// application itself (the one way to it, AfxGetApp(), which the lower floors' services and the
// window's view of the application answer from). Its documents are handed its session engine,
// tile clipboard and list of living activities by the templates that make them.
struct CZephkoraApp::Installed {
    explicit Installed(CZephkoraApp& app) : application(app) {}
    InstalledSlot<CWinApp>::Installer application;
};

const QString kAppRegistryKey = QStringLiteral("Software\\Zephkora\\");
const QString kWebAccountRegistryKey = QStringLiteral("Software\\Zephkora\\User\\");

CZephkoraApp::CZephkoraApp()
    : CFrameApp(QStringLiteral("Zephkora")), m_gameMaker(std::make_unique<CGameListMaker>()),
      m_receiverMaker(std::make_unique<CSessionReceiverMaker>()),
      m_receiverWindows(std::make_unique<CReceiverDlgWindows>()),
      m_wizardSources(std::make_unique<CAppWizardSources>(*this)),
      m_session(CSessionParts{*m_gameMaker, *m_receiverMaker, *m_receiverWindows, &m_classList}) {
    m_tileClipboard = std::make_unique<CTileClipboard>();
    m_installed = std::make_unique<Installed>(*this);
    SetReleaseNumber(99);
    CreateTempFolder();
    RegisterCommands();
}

CZephkoraApp::~CZephkoraApp() {
    // Every thread the run started ends first: the receivers' readers and writers log to the
    // application, the overview's workers ask it for their tiles' texts, and the upload posts its
    // progress to it; the application leaves its slot below, and its log ends with it.
    EndThreads();
    ClearTextBank();
    m_splash.reset();
    m_mainFrame.reset();
    // An activity that outlived its window (one no template shows) draws no page from here on.
    StopOverviewWorkers();
    // The last line of a normal run; the next start looks for its '#'.
    if (m_ownsLog) {
        WriteLog(QStringLiteral("Zephkora Exit#"));
        // A temporary root made for this run alone is found by no later one: it goes now.
        RemoveRunOwnTempRoot();
    }
    m_installed.reset();
}

void CZephkoraApp::EndThreads() {
    m_session.EndReceivers();
    StopOverviewWorkers();
    m_uploadCancel = true;
    m_uploadThread.reset();
}

void CZephkoraApp::StopOverviewWorkers() {
    for (CZephkoraDoc* document : m_liveDocuments.Documents())
        document->StopThumbnails();
}

void CZephkoraApp::CreateTempFolder() {
    m_tempFolder = PrivateTempRoot() + QStringLiteral("zktemp0/");
    mkdir(QFile::encodeName(m_tempFolder).constData(), 0700); // an existing folder is fine
}

void CZephkoraApp::DeleteTemporaryFiles() {
    if (!m_ownsLog || m_tempFolder.size() <= 5)
        return;
    QDir dir(m_tempFolder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != QLatin1String("log.txt"))
            dir.remove(name);
    }
}

void CZephkoraApp::WriteLog(const QString& text, LogStart start) {
    QMutexLocker lock(&m_logMutex);
    if (m_refused)
        return;
    const uint32_t now = GetTickCount();
    const bool newLog = start == LogStart::NewLog;
    if (!m_logTimeBaseSet || newLog) {
        m_logTimeBase = now;
        m_logTimeBaseSet = true;
    }
    if (newLog)
        m_ownsLog = true;

    const int32_t elapsed = int32_t(now - m_logTimeBase);
    const QByteArray line = "[" + QByteArray::number(elapsed) + "]" + text.toUtf8() + "\r\n";

    QFile file(LogFilePath());
    const QIODevice::OpenMode mode =
        newLog ? (QIODevice::WriteOnly | QIODevice::Truncate) : (QIODevice::WriteOnly | QIODevice::Append);
    if (!file.open(mode))
        return; // the line is lost; logging never fails its caller
    if (line.size() < kLongestLogLine)
        file.write(line); // a failed write (full disk) is dropped the same way
    file.close();
}

void CZephkoraApp::WriteLogOnce(const QString& text) {
    {
        QMutexLocker lock(&m_logMutex);
        if (m_logOnceTexts.contains(text, Qt::CaseSensitive))
            return;
        m_logOnceTexts.append(text);
    }
    WriteLog(text);
}

bool CZephkoraApp::PreviousRunNeedsReport() const {
    QFile file(LogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray tail(5, '\0');
    if (file.size() > 5) {
        file.seek(file.size() - 5);
        tail = file.read(5);
    }
    file.close();
    if (tail.contains('#'))
        return false;

    QString language;
    CRegistry user(HKEY_CURRENT_USER);
    user.ReadString(kAppRegistryKey, QStringLiteral("Language"), language);
    if (language.isEmpty()) {
        CRegistry machine(HKEY_LOCAL_MACHINE);
        machine.ReadString(kAppRegistryKey, QStringLiteral("Language"), language);
    }
    return language.isEmpty() || language == QLatin1String("eng");
}

void CZephkoraApp::CheckPreviousExit() {
    // The report comes before the language is loaded: its messages use the English texts (the
    // report is offered only to English users).
    if (PreviousRunNeedsReport() && m_showErrorReport)
        WithEnglishTexts([this] { m_showErrorReport(LogFilePath()); });
}

void CZephkoraApp::LogOsVersion() {
    const QStringList parts = QSysInfo::kernelVersion().split(QRegularExpression("[.-]"));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    const int build = parts.value(2).toInt();
    WriteLog("OS Build = " + IntToString(build));
    WriteLog("Major Version = " + IntToString(major));
    WriteLog("Minor Version = " + IntToString(minor));
    WriteLog("Platform ID = " + QSysInfo::kernelType());
    // Fonts here fall back glyph by glyph through fontconfig, as on the newer systems that need no
    // extra font for scripts beyond U+0530; record at least that level.
    m_osMajorVersion = qMax(major, 6);
}

bool CZephkoraApp::NeedsWideScriptFont() const {
    // Unknown until the start recorded the system (0): drawn as here, with the tiles' own fonts.
    return m_osMajorVersion > 0 && m_osMajorVersion < 6;
}

bool CZephkoraApp::LogFileExists() const {
    QFile file(LogFilePath());
    return file.open(QIODevice::ReadOnly);
}

bool CZephkoraApp::ExportLogTo(const QString& path, bool* writeFailed) const {
    if (writeFailed)
        *writeFailed = false;
    CFileWriter out(path);
    if (!out.Open())
        return false;
    QFile log(LogFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return false;
    QMutexLocker lock(&m_logMutex);
    char block[1024];
    qint64 got = 0;
    do {
        got = log.read(block, sizeof block);
        if (got > 0 && !out.Write(block, got))
            break;
    } while (got == qint64(sizeof block));
    // A read error or a write cut short (a full disk, a file-size limit) is no copy of the log.
    if (got < 0 || !out.Commit()) {
        if (writeFailed)
            *writeFailed = true;
        return false;
    }
    return true;
}

void CZephkoraApp::ExportLog() {
    CFileDialog dialog(false, QStringLiteral("*.log"), QStringLiteral("zephkora.log"), OFN_HIDEREADONLY,
                       GetText(kTextLogFileType) + QStringLiteral("|*.log||"));
    if (dialog.DoModal() != IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool writeFailed = false;
    ExportLogTo(dialog.GetPathName(), &writeFailed);
    QApplication::restoreOverrideCursor();
    // Files that cannot be opened end the export quietly; a copy that was cut short is said.
    if (writeFailed)
        AfxMessageBox(GetText(kTextLogCutShort).arg(QFileInfo(dialog.GetPathName()).fileName()),
                      MB_ICONEXCLAMATION);
}
