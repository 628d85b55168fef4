// The application's own commands: new and open, downloads, the toggles, the About box, and the
// helpers other windows call on the application.

#include "app/ZephkoraApp.h"

#include "document/ActivityStream.h"
#include "document/Archive.h"
#include "document/Compress.h"
#include "document/OldActivityReader.h"
#include "document/ReadFailure.h"
#include "document/ZephkoraDoc.h"
#include "platform/Http.h"
#include "platform/audio/AudioOutput.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/WebText.h"
#include "session/SessionHost.h"
#include "ui/AboutDlg.h"
#include "ui/Download.h"
#include "ui/MainFrame.h"
#include "ui/ProgressDlg.h"
#include "ui/SettingsDlg.h"
#include "ui/results/RegistrationDoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
constexpr UINT kEmptyCommands[] = {ID_WIZARD_MENU, ID_LANGUAGE_MENU, ID_STATUS_INDICATOR};
// Said after text 340 when what came down was no activity.
constexpr int kTextDownloadNoActivity = 1981;
} // namespace

void CZephkoraApp::RegisterCommands() {
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_TOGGLE_SOUND, [this] { OnToggleSound(); });
    OnUpdate(ID_TOGGLE_SOUND, [this](CCmdUI* cmdUI) { cmdUI->SetCheck(IsSoundOn() ? 1 : 0); });
    OnCommand(ID_TOGGLE_AUTO_JOIN, [this] { OnToggleAutoJoin(); });
    OnUpdate(ID_TOGGLE_AUTO_JOIN, [this](CCmdUI* cmdUI) {
        // Only a current receiver that offers automatic joining enables it.
        cmdUI->Enable(m_session.SupportsHandsetOption() != 0);
        cmdUI->SetCheck(m_autoJoin != 0 ? 1 : 0);
    });
    OnCommand(ID_NEW_WITH_WIZARD, [this] { OnNewWithWizard(); });
    OnUpdate(ID_NEW_WITH_WIZARD, [](CCmdUI* cmdUI) { cmdUI->Enable(true); });
    OnCommand(ID_NEW_WEB_WINDOW, [this] { OnNewWebWindow(); });
    OnCommand(ID_SETTINGS, [this] { OnSettings(); });
    OnUpdate(ID_SETTINGS, [](CCmdUI* cmdUI) { cmdUI->Enable(true); });
    for (UINT id : kEmptyCommands)
        OnCommand(id, [] {});
    RegisterMaintenanceCommands();
    for (const LanguageCommand& command : LanguageCommands()) {
        const UINT id = command.id;
        OnCommand(id, [this, id] { OnLanguageCommand(id); });
        OnUpdate(id, [this](CCmdUI* cmdUI) { OnUpdateLanguageCommand(cmdUI); });
    }
}

void CZephkoraApp::OnFileNew() {
    if (GetActivityTemplate())
        GetActivityTemplate()->OpenDocumentFile(QString(), true, true);
}

void CZephkoraApp::OnFileOpen() {
    const QString filter = GetText(148) + "/" + GetText(1753) + "|*.zcr;*.zkf|" + GetText(148) + "|*.zkf|" +
                           GetText(1753) + "|*.zcr||";
    CFileDialog dialog(true, QStringLiteral("*.zcr;*.zkf"), QString(), OFN_OVERWRITEPROMPT, filter);
    if (dialog.DoModal() != IDOK)
        return;
    // A name written in capitals ("RICH.ZKF") is the same kind of file, as a second start or a
    // drop takes it; a name of another kind is refused as a file that is no activity.
    const QString path = dialog.GetPathName();
    if (IsActivityPath(path))
        OpenActivity(path);
    else if (IsClassRecordPath(path))
        OpenClassRecord(path);
    else
        AfxMessageBox(NoActivityFileMessage(QDir::toNativeSeparators(path)), kReadFailureBox);
}

void CZephkoraApp::OnToggleAutoJoin() {
    ToggleAutoJoin();
    m_session.ApplyHandsetOption();
}

void CZephkoraApp::OnAppAbout() {
    CAboutDlg dialog(m_mainFrame.get());
    dialog.DoModal();
}

void CZephkoraApp::OnSettings() {
    // What the receiver was started with. The channel arrows change the channel at once, so a
    // Cancel may still have changed it.
    const QString name = m_receiverName;
    const int autoJoin = m_autoJoin;
    const int channel = m_manualChannel;
    CSettingsDlg dialog({&m_receiverName, &m_autoJoin, &m_manualChannel}, m_mainFrame.get());
    const bool confirmed = dialog.DoModal() == IDOK;
    // On disk at once, not only at the end of the run: a crash in the lesson keeps them.
    SaveSettings();
    const bool changed = m_receiverName != name || m_autoJoin != autoJoin || m_manualChannel != channel;
    // A Cancel that changed nothing leaves the handsets where they are.
    if (!m_session.IsReceiverConnected() || (!confirmed && !changed))
        return;
    // The receiver takes its name and channel as it starts: it is started again with the new ones.
    WriteLog(QStringLiteral("hardware reset following settings change"));
    m_session.ConnectReceiver();
    // The main window's status line drops what it said of the receiver before.
    m_session.GetHost().SetStatusMessage(QString(), 0);
}

CDocument* CZephkoraApp::OpenActivity(const QString& path) {
    return OpenDocumentFile(path);
}

bool CZephkoraApp::IsActivityPath(const QString& path) {
    return path.right(4).compare(QLatin1String(".zkf"), Qt::CaseInsensitive) == 0;
}

bool CZephkoraApp::IsClassRecordPath(const QString& path) {
    return path.right(4).compare(QLatin1String(".zcr"), Qt::CaseInsensitive) == 0;
}

CDocument* CZephkoraApp::OpenDocumentFile(const QString& path, bool addToRecentFiles) {
    // There is one class, so a class record always opens in the one register rather than in a
    // second register window.
    if (IsClassRecordPath(path)) {
        OpenClassRecord(path);
        CRegistrationDoc* registration = FindOpenClassRegister();
        const QString opened = registration ? registration->GetPathName() : QString();
        return !opened.isEmpty() && QFileInfo(opened) == QFileInfo(path) ? registration : nullptr;
    }
    return CWinApp::OpenDocumentFile(path, addToRecentFiles);
}

void CZephkoraApp::OpenActivityFromUrl(const QString& address) {
    const QString local =
        m_tempFolder + QStringLiteral("~zkdownload") + IntToString(m_downloadCounter) + ".zkf";
    ++m_downloadCounter;
    DownloadAndOpenActivity(address, local);
}

namespace {
enum class DownloadKind { Activity, NewerActivity, Other };

// What a downloaded file holds, told by the tag that opens its stream (packed or plain): an
// activity this version reads, one of a later version, or anything else (an error page, a page
// the address was redirected to, noise).
DownloadKind KindOfDownload(const QString& path) {
    QByteArray stream;
    if (!MyCompress().DecompressToMemory(path, stream)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return DownloadKind::Other;
        stream = file.read(256); // the tag is among the first bytes
    }
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    const QString tag = ar.ReadString();
    if (ar.Failed())
        return DownloadKind::Other;
    if (tag == kActivityTag || IsOlderActivityTag(tag))
        return DownloadKind::Activity;
    if (tag.startsWith(QLatin1String("ZEPHKORADATA")))
        return DownloadKind::NewerActivity;
    return DownloadKind::Other;
}
} // namespace

CDocument* CZephkoraApp::DownloadAndOpenActivity(const QString& address, const QString& localPath) {
    QString error;
    if (!DownloadWithProgress(m_mainFrame.get(), address, localPath, kMaxActivityDownload, &error)) {
        if (!error.isEmpty())
            WriteLog("Download failed: " + error);
        AfxMessageBox(340, MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Only an activity is opened: anything else would open as an empty untitled page.
    const DownloadKind kind = KindOfDownload(localPath);
    if (kind != DownloadKind::Activity) {
        QFile::remove(localPath);
        WriteLog("Download is no activity: " + address);
        if (kind == DownloadKind::NewerActivity)
            AfxMessageBox(138, kReadFailureBox);
        else
            AfxMessageBox(GetText(340) + QStringLiteral("\r\n\r\n") + GetText(kTextDownloadNoActivity),
                          kReadFailureBox);
        return nullptr;
    }
    CDocument* document = OpenDocumentFile(localPath);
    auto* activity = dynamic_cast<CZephkoraDoc*>(document);
    // A download read only in part opened as a new activity of its own: it takes no file's name.
    if (activity && !activity->WasOpenedPartly()) {
        // The download is kept under the activity's own title in the document's temporary folder,
        // so Save asks where to and the end of the run takes nothing the teacher saved. The title
        // comes from the web: made a plain file name, it cannot lead the rename elsewhere.
        const QString name = SafeFileName(activity->m_strTitle);
        if (!name.isEmpty()) {
            QString target = activity->m_strTempFolder + name;
            if (!target.endsWith(QLatin1String(".zkf")) && !target.endsWith(QLatin1String(".ZKF")))
                target += QStringLiteral(".zkf");
            QFile::remove(target);
            if (QFile::rename(localPath, target))
                activity->SetPathName(target, true);
        }
        activity->UpdateTitleFromPath();
    }
    return document;
}

bool CZephkoraApp::IsDocumentTitleOpen(const QString& title) const {
    if (!GetActivityTemplate())
        return false;
    for (CDocument* document : GetActivityTemplate()->GetDocuments())
        if (document->GetTitleStem() == title)
            return true;
    return false;
}

CDocument* CZephkoraApp::GetActiveDocument() const {
    return m_mainFrame ? m_mainFrame->GetActiveDocument() : nullptr;
}

QString CZephkoraApp::GetLocaleQuery() const {
    const QString code = GetLanguageCode();
    return code.isEmpty() ? QString() : QStringLiteral("?loc=") + code;
}

void CZephkoraApp::InitSoundEngine() {
    if (!m_soundEngine.IsStarted())
        m_soundEngine.Init();
}
