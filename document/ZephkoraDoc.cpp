// The activity document's life cycle: construction with its temporary folder and first page, new
// documents and their untitled names, path names, the activity id, closing and the session
// question before a running game is stopped.

#include "document/ZephkoraDoc.h"

#include "document/DocHost.h"
#include "document/DocStreamHost.h"
#include "document/LiveDocuments.h"
#include "document/PageThumbnails.h"
#include "document/Session.h"
#include "document/Undo.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/RunFolders.h"
#include "platform/framework/MessageBox.h"
#include "services/AppServices.h"
#include "services/CommandIds.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Animation.h"
#include "wall/Wall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString kActivityDocString = QStringLiteral("\nZephkora\nZephkora\nZephkora activity\n.zkf\n");

namespace {

// Numbers tried past one that is taken (a folder left by an earlier run) before giving up.
constexpr int kTempFolderAttempts = 1000;
constexpr uint32_t kInputGuardMs = 1000;
// The Start Game tip while a side pane keeps games from starting.
constexpr int kTextCloseSidePaneToStart = 1996;

} // namespace

const QList<CZephkoraDoc*>& CZephkoraDoc::LivingActivities() const {
    static const QList<CZephkoraDoc*> none;
    return m_liveList ? m_liveList->Documents() : none;
}

bool CZephkoraDoc::IsTitleOpen(const QString& title) const {
    for (const CZephkoraDoc* document : LivingActivities())
        if (document->GetTitleStem() == title)
            return true;
    return false;
}

CZephkoraDoc::CZephkoraDoc(const CDocHosts& hosts) : CVoteDoc(hosts), m_liveList(&hosts.liveDocuments) {
    m_liveList->Join(this);
    CreateTempFolder();
    m_streamHost = std::make_unique<CDocStreamHost>(*this, m_strTempFolder);

    auto wall = std::make_unique<CWall>(m_strTempFolder);
    AppendPage(std::move(wall));
    m_nPage = int(m_pages.size()) - 1;
    m_pWall = m_pages.back().get();
    m_mode = DrawMode::Select;
    m_pWall->m_modeGrid = 0;
    m_pWall->m_focusTile = nullptr;

    // The cursor pictures of the tools are the view's; until they come, the system's shapes.
    const Qt::CursorShape system[7] = {Qt::ArrowCursor,   Qt::PointingHandCursor, Qt::SizeHorCursor,
                                       Qt::SizeVerCursor, Qt::SizeBDiagCursor,    Qt::SizeFDiagCursor,
                                       Qt::SizeAllCursor};
    for (int i = 0; i < 7; ++i)
        m_cursors[size_t(14 + i)] = QCursor(system[i]);

    RegisterCommands();
    RegisterInputCommands();
    RegisterKeyCommands();
    RegisterTextCommands();
    RegisterFormatCommands();
    RegisterArrangeCommands();
    RegisterGridCommands();
    RegisterTileMenuCommands();
    RegisterNotesCommands();
    RegisterTileCommands();
    RegisterPageCommands();
    RegisterObjectCommands();
    RegisterPictureCommands();
    RegisterClipboardCommands();
    RegisterWizardCommands();
    RegisterSessionCommands();
}

CZephkoraDoc::~CZephkoraDoc() {
    // No worker may be drawing a page that goes now.
    StopThumbnails();
    Hosts().document.ForgetGameDocument(this, &m_gamePages);
    m_bmpFrame = QImage();
    m_bmpOverview = QImage();
    m_bmpTool = QImage();
    RemoveTempFolder();
    m_anims.clear();
    m_pWall = nullptr;
    m_pages.clear();
    ClearUndoRedo();
    if (m_liveList)
        m_liveList->Leave(this);
}

void CZephkoraDoc::AppendPage(std::unique_ptr<CWall> wall) {
    m_pages.push_back(std::move(wall));
}

CWall* CZephkoraDoc::GetPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].get() : nullptr;
}

void CZephkoraDoc::RegisterCommands() {
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnUpdate(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(!m_undo.empty()); });
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnUpdate(ID_EDIT_REDO, [this](CCmdUI* ui) { ui->Enable(!m_redo.empty()); });

    OnCommand(ID_PAGE_FIRST, [this] { OnPageFirst(); });
    OnUpdate(ID_PAGE_FIRST, [this](CCmdUI* ui) { ui->Enable(m_nPage != 0); });
    OnCommand(ID_PAGE_LAST, [this] { OnPageLast(); });
    OnUpdate(ID_PAGE_LAST, [this](CCmdUI* ui) { ui->Enable(m_nPage != int(m_pages.size()) - 1); });
    OnCommand(ID_PAGE_PREVIOUS, [this] { OnPagePrevious(); });
    OnUpdate(ID_PAGE_PREVIOUS, [this](CCmdUI* ui) { ui->Enable(m_nPage > 0); });
    OnCommand(ID_PAGE_NEXT, [this] { OnPageNext(); });
    OnUpdate(ID_PAGE_NEXT, [this](CCmdUI* ui) { ui->Enable(m_nPage < int(m_pages.size()) - 1); });

    // The game-start command's update keeps the floating toolbar's tile and session buttons in
    // step with the wall's tiles while this activity is active.
    OnUpdate(ID_GAME_START, [this](CCmdUI* ui) {
        const CWall* wall = GetWall();
        CDocumentHost& host = Hosts().document;
        host.UpdateFloatBarButtons(wall && wall->GetTileCount() > 0);
        ui->Enable(CanStartGame());
        // A pinned side pane greys the button: its tip says what to do about it.
        ui->SetTip(host.IsSidePaneShown() ? GetText(kTextCloseSidePaneToStart) : QString());
    });
}

// --- temporary folder ---

void CZephkoraDoc::CreateTempFolder() {
    // Each document gets a folder of its own, made by it alone: a number whose folder already
    // exists (left by an earlier run) is passed over, so nothing of someone else's is ever used
    // or later deleted. A folder that cannot be made is not reported; the writes into it fail
    // later with their own messages.
    const QString root = PrivateTempRoot();
    int& next = Hosts().numbering.nextTempFolder;
    for (int attempt = 0; attempt < kTempFolderAttempts; ++attempt) {
        const QString folder = root + QStringLiteral("zktemp") + QString::number(next) + u'/';
        ++next;
        m_strTempFolder = folder;
        if (QDir().mkdir(folder)) {
            m_bTempFolderMade = true;
            // Marked as this run's, so that a later start removes it when this run is killed.
            MarkRunFolder(folder);
            return;
        }
        if (!QFileInfo::exists(folder))
            return; // the root itself is unusable: trying further numbers would not help
    }
}

void CZephkoraDoc::RemoveTempFolder() {
    if (!m_bTempFolderMade || m_strTempFolder.size() <= 5)
        return;
    // Only plain entries: links are removed as links, never followed, and folders stay.
    QDir dir(m_strTempFolder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        QFile::remove(entry.absoluteFilePath());
    QDir().rmdir(m_strTempFolder);
    m_bTempFolderMade = false;
}

// --- new documents and path names ---

bool CZephkoraDoc::MayStartNewActivity() const {
    AppendToLog(QStringLiteral("New ZKF"));
    if (auto* active = dynamic_cast<CZephkoraDoc*>(Hosts().document.GetActiveChildDocument())) {
        if (active->m_pSession && !active->m_pSession->IsMode(SessionMode::Idle) &&
            active->ConfirmStopSession())
            return false;
    }
    return true;
}

bool CZephkoraDoc::OnNewDocument() {
    if (!MayStartNewActivity())
        return false;
    CDocumentHost& host = Hosts().document;
    if (!CVoteDoc::OnNewDocument())
        return false;

    TakeNewActivityName();

    m_pWall->ResetToEmpty(Hosts().document.GetRandomScheme());
    for (const std::unique_ptr<CWall>& wall : m_pages) {
        wall->UpdateAllShades();
        wall->m_folder = m_strTempFolder;
        wall->m_background.SetFolder(m_strTempFolder);
    }
    m_mode = DrawMode::Pen;
    m_pWall->m_modeGrid = 0;

    host.UpdateMouseHook();
    UpdateStatus();
    m_bNewDocument = 1;
    m_strActivityId.clear();
    SuspendInput();
    return true;
}

void CZephkoraDoc::TakeNewActivityName() {
    // The title the template gave this document for now names no other open activity: it must
    // not make the first new activity skip its number.
    SetTitle(QString());
    QString name;
    int& next = Hosts().numbering.nextUntitled;
    do {
        name = GetText(147) + QString::number(next);
        ++next;
    } while (IsTitleOpen(name));
    SetPathName(name, true);
}

QString CZephkoraDoc::WithActivityExtension(const QString& path) {
    const QString ending = path.right(4);
    if (ending != QStringLiteral(".zkf") && ending != QStringLiteral(".ZKF"))
        return path + QStringLiteral(".zkf");
    return path;
}

void CZephkoraDoc::SetPathName(const QString& path, bool addToRecentFiles) {
    if (m_bNameAsNewActivity) {
        // What could be read of a damaged file is a new activity, never that file: neither Save
        // nor the close question may write the part over the whole, and the teacher sees by its
        // name that it is not the file.
        m_bNameAsNewActivity = false;
        TakeNewActivityName();
        return;
    }
    // A long path is kept whole: Linux paths are not limited to 259 characters, and a
    // substitute name would save the activity somewhere else than where it was opened.
    CVoteDoc::SetPathName(WithActivityExtension(path), addToRecentFiles);
    // The window shows the activity's name without the extension.
    SetTitle(GetTitleFromPath(QStringLiteral(".zkf")));
}

void CZephkoraDoc::MakeActivityId() {
    m_strActivityId = m_streamHost->NewActivityId();
}

QString CDocStreamHost::MakeActivityId() {
    m_document.MakeActivityId();
    return m_document.m_strActivityId;
}

// --- session ---

bool CZephkoraDoc::IsVoting() const {
    // The mode shown: a moment's wait for the receiver leaves the game's page as it is.
    return m_pSession && m_pSession->ShowsGame() && Hosts().document.IsSessionFreeFor(this);
}

void CZephkoraDoc::SetSessionMode(SessionMode mode) {
    if (m_pSession)
        m_pSession->SetMode(mode);
}

bool CZephkoraDoc::IsSessionMode(SessionMode mode) const {
    return m_pSession ? m_pSession->IsMode(mode) : mode == SessionMode::Idle;
}

void CZephkoraDoc::RestoreSessionMode() {
    if (m_pSession)
        m_pSession->SetMode(m_pSession->GetPreviousMode());
}

bool CZephkoraDoc::ConfirmStopSession() {
    if (IsSessionMode(SessionMode::Idle)) {
        ResetSequences();
        return false;
    }
    SetSessionMode(SessionMode::Paused);
    if (AfxMessageBox(GetText(1775), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        RestoreSessionMode();
        return true;
    }
    ResetSequences();
    return !StopGame(0);
}

void CZephkoraDoc::SuspendInput() {
    m_dwInputGuard = GetTickCount();
    m_bInputGuardArmed = true;
}

bool CZephkoraDoc::IsInputSuspended() const {
    // Elapsed time in unsigned arithmetic stays right across the tick count's wrap; a guard that
    // was never armed suspends nothing, whatever the tick count.
    return m_bInputGuardArmed && GetTickCount() - m_dwInputGuard < kInputGuardMs;
}

void CZephkoraDoc::ShowOverlayMessage(const QString& text) {
    m_strBanner = text;
    m_dwBannerStart = GetTickCount();
}

// --- closing ---

void CZephkoraDoc::OnCloseDocument() {
    StopThumbnails();
    CDocumentHost& host = Hosts().document;
    if (m_pSession && m_pSession->GetCurrentGame() && host.IsSessionFreeFor(this)) {
        if (host.IsClosing()) {
            if (!StopGame(0))
                return;
        } else if (ConfirmStopSession()) {
            return;
        }
    }
    CVoteDoc::OnCloseDocument();
}

bool CZephkoraDoc::SaveModified() {
    if (!IsModified())
        return true;
    QString question = GetText(149);
    question.replace(QStringLiteral("%1"), GetTitle());
    switch (AfxMessageBox(question, MB_YESNOCANCEL)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // Exactly what Save writes (the zip container), asking where first when the activity has
        // no file of its own yet; the framework's plain save would write the bare stream.
        return OnFileSave();
    default:
        return true;
    }
}

void CZephkoraDoc::OnRecordSetDeleted(CRecordSet* set) {
    if (set == m_pVotedSet) {
        if (IsVoting())
            StopGame(1);
        m_pVotedSet = nullptr;
    }
    for (const std::unique_ptr<CWall>& wall : m_pages) {
        if (wall->m_recordSet == set)
            wall->m_recordSet = nullptr;
    }
}

void CZephkoraDoc::ClearUndoRedo() {
    m_undo.clear();
    m_redo.clear();
}

void CZephkoraDoc::ResetSequences() {
    m_nShowRow = m_nHideRow = m_nPeekIndex = m_nUnmarkRow = m_nMarkRow = -1;
    m_nPickSteps = 0;
    m_nPickState = 0;
}

void CZephkoraDoc::SyncMarginSlider() {
    Hosts().document.SyncMarginSlider(*this);
}

void CZephkoraDoc::SyncRibbonToSelection() {
    Hosts().document.SyncRibbonToSelection(*this);
}
