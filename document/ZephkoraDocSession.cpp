// Handset games on the activity: starting a game on the current page (and again after a page
// change), stopping it, the session's tick while this document owns the game, and the commands of
// the handsets category that steer a running session. What belongs to the session engine, the
// receivers and the main window is asked of the document host.

#include "document/DocHost.h"
#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "platform/Clock.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/View.h"
#include "platform/framework/WaitCursor.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QGuiApplication>

#include <utility>

namespace {

void PlaySound(int number, int volume, int pan, int frequency) {
    CAppServices::Instance().PlaySound(number, volume, pan, frequency);
}

// The banner of each display mode.
QString DisplayModeBanner(GameDisplay mode) {
    switch (mode) {
    case GameDisplay::Hidden:
        return GetText(1771);
    case GameDisplay::Totals:
        return GetText(1772);
    default:
        return GetText(1773);
    }
}

} // namespace

void CZephkoraDoc::RegisterSessionCommands() {
    OnCommand(ID_GAME_START, [this] { StartGame(1); });
    OnCommand(ID_GAME_STOP, [this] { StopGame(0); });
    OnUpdate(ID_GAME_STOP, [this](CCmdUI* ui) {
        ui->Enable(!IsSessionMode(SessionMode::Idle) && Hosts().document.IsSessionFreeFor(this));
    });

    const std::pair<UINT, GameDisplay> views[] = {{ID_ANSWERS_HIDDEN, GameDisplay::Hidden},
                                                  {ID_ANSWERS_TOTALS, GameDisplay::Totals},
                                                  {ID_ANSWERS_CHIPS, GameDisplay::Chips}};
    for (const auto& [id, mode] : views)
        OnCommand(id, [this, mode = mode] { OnShowAnswers(mode); });
    for (const auto& [id, mode] : views) {
        OnUpdate(id, [this, mode = mode](CCmdUI* ui) {
            ui->Enable(AreAnswerViewsEnabled());
            ui->SetCheck(Hosts().document.GetGameMode() == mode);
        });
    }

    // The game dialog sets the first two options itself; no control sends these.
    OnCommand(ID_QUIZ_OPTION, [this] { Hosts().document.ToggleQuizOption(); });
    OnUpdate(ID_QUIZ_OPTION, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(Hosts().document.GetQuizOption());
    });
    OnCommand(ID_MOVE_OPTION, [this] { Hosts().document.ToggleMoveOption(); });
    OnUpdate(ID_MOVE_OPTION, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(Hosts().document.GetMoveOption());
    });
    OnCommand(ID_GRAB_OPTION, [this] { Hosts().document.ToggleGrabAllowed(); });
    OnUpdate(ID_GRAB_OPTION, [this](CCmdUI* ui) {
        const CDocumentHost& host = Hosts().document;
        ui->Enable(true);
        ui->SetCheck(host.HasReceiver() && host.IsGrabAllowed());
    });

    // Their enabling and ticks are the main window's, which knows whether the game takes variants.
    OnCommandRange(ID_PLAY_MODE_FIRST, ID_PLAY_MODE_FIRST + kPlayModes - 1,
                   [this](UINT id) { OnPlayMode(PlayMode(id - ID_PLAY_MODE_FIRST)); });

    // Sent by the document itself (a click on a numbered tile of a poll page), never the ribbon.
    OnCommand(ID_POLL_SNAPSHOT, [this] { PollSnapshot(); });
    OnUpdate(ID_POLL_SNAPSHOT, [](CCmdUI* ui) { ui->Enable(false); });

    OnCommand(ID_POLL_BUTTONS, [this] { OnSetPollButtons(); });
    OnUpdate(ID_POLL_BUTTONS, [this](CCmdUI* ui) {
        ui->Enable(m_pWall && m_pWall->GetTileCount() > 0 && !IsVoting() &&
                   m_pWall->GetType() != WizardKind::Quiz);
    });

    OnCommand(ID_GAME_PAUSE, [this] { OnPause(); });
    OnUpdate(ID_GAME_PAUSE, [this](CCmdUI* ui) {
        const CDocumentHost& host = Hosts().document;
        ui->Enable((IsSessionMode(SessionMode::Running) || IsSessionMode(SessionMode::Paused)) &&
                   host.IsSessionFreeFor(this) && host.CanPause());
        ui->SetCheck(IsSessionMode(SessionMode::Paused));
    });

    OnCommand(ID_CHANGE_VIEW, [this] { OnChangeView(); });
    OnUpdate(ID_CHANGE_VIEW, [this](CCmdUI* ui) {
        const CDocumentHost& host = Hosts().document;
        ui->Enable(!IsSessionMode(SessionMode::Idle) && host.IsPrivateGame() && host.IsSessionFreeFor(this));
    });

    OnCommand(ID_ANALYSIS_BY_PUPIL, [this] { ShowVotedSetAnalysis(1); });
    OnCommand(ID_ANALYSIS_BY_QUESTION, [this] { ShowVotedSetAnalysis(0); });
    OnCommand(ID_ANALYSIS_CLASS, [this] { ShowVotedSetAnalysis(2); });
    OnCommand(ID_ANALYSIS, [this] { ShowVotedSetAnalysis(2); });
    OnUpdate(ID_ANALYSIS, [this](CCmdUI* ui) {
        const CDocumentHost& host = Hosts().document;
        ui->Enable(m_pVotedSet && host.HasAnswers(m_pVotedSet) && host.CanAnalyse(m_pVotedSet));
    });
}

bool CZephkoraDoc::CanStartGame() const {
    return Hosts().document.CanStartGameOn(m_pWall);
}

bool CZephkoraDoc::AreAnswerViewsEnabled() const {
    const CDocumentHost& host = Hosts().document;
    return host.IsReceiverConnected() && IsVoting() && host.IsPrivateGame();
}

void CZephkoraDoc::ClearTileNumbers(CWall& wall) {
    for (tile* t : wall.Tiles()) {
        if (t->m_number != 0) {
            t->m_number = 0;
            t->m_needsBlit = 1;
        }
    }
    wall.InvalidateTiles();
}

// --- starting and stopping ---

bool CZephkoraDoc::StartGame(int ask) {
    CDocumentHost& host = Hosts().document;
    if (!host.CanRunGames() || !m_pWall)
        return false;
    if (IsToolMode(m_mode)) {
        m_mode = DrawMode::Select;
        host.UpdateMouseHook();
    }
    ClearDrawingSelection();
    m_pWall->SortTiles();

    CGame* choice = m_pSession ? m_pSession->GetCurrentGame() : nullptr;
    bool chosen = true;
    if (ask) {
        if (!IsSessionMode(SessionMode::Idle) && !host.IsSessionFreeFor(this) &&
            AfxMessageBox(GetText(1776), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
        if (CVoteDoc* owner = host.GetGameDocument()) {
            if (!owner->StopGame(0))
                return false;
        }
        if (CVoteDoc* owner = host.GetGameDocument(); owner && owner != this)
            return false;
        PlaySound(11, 0, 0, 22050);
        host.PrepareGameChoice();
        SetSessionMode(SessionMode::Idle);
        chosen = host.RunGameDialog(m_pWall, choice) && choice;
    }
    if (!chosen) {
        RestoreSessionMode();
        if (!IsVoting())
            ClearTileNumbers(*m_pWall);
        UpdateStatus();
        return false;
    }

    CWaitCursor wait;
    if (ask)
        host.SetCurrentGame(choice);
    m_gamePages = PageList();
    host.BindGame(m_pWall, m_rcWall, &m_gamePages);
    host.ShowAnswerPane(true);
    ShowOverlayMessage(host.GetGameTitle());
    SetTitle(GetTitle());
    const DrawMode mode = host.GetGameStartMode(m_pWall->GetType());
    if (mode != DrawMode::None)
        m_mode = mode;
    host.SetGameDocument(this);
    if (CView* view = GetFirstView()) {
        if (CMDIChildWnd* frame = view->GetParentFrame())
            frame->ActivateFrame();
    }
    // A page drawn from the window's edge makes room for the chip column beside it.
    if (m_rcWall.left == 0) {
        m_rcWall.left += kSessionMarginX;
        m_rcWall.top += kSessionMarginY;
        m_rcWall.right -= kSessionMarginX;
        m_rcWall.bottom -= kSessionMarginY;
    }
    host.SetWallArea(m_rcWall);
    host.BuildItemLists(m_pWall);
    PrepareGameResultSet(ask != 0);
    RecordQuizPages();
    host.StartSessionGame(m_pWall);
    UpdateStatus();
    host.SetPage(m_pWall, m_nPage);
    SuspendInput();
    return true;
}

bool CZephkoraDoc::StopGame(int ask) {
    CDocumentHost& host = Hosts().document;
    // The answers of the game's page go into its set before the game ends; that never refuses.
    if (auto* owner = dynamic_cast<CZephkoraDoc*>(host.GetGameDocument());
        owner && owner->m_pVotedSet && owner->IsVoting())
        host.RecordWallQuestion(owner->m_pWall, owner->m_nPage);
    host.ShowAnswerPane(false);
    SetSessionMode(SessionMode::Idle);
    if (!host.StopSessionGame(*this, ask))
        return false;
    CAppServices::Instance().ClearTextBank();
    // Without a receiver only the handsets miss their refresh: the game still ends, so that the
    // teacher can stop it and the program can close.
    host.RefreshHandsets(*this);
    SetTitle(GetTitle());
    host.ReturnChips(m_pWall);
    for (const std::unique_ptr<CWall>& wall : m_pages) {
        ClearTileNumbers(*wall);
        for (tile* t : wall->Tiles()) {
            t->ForgetBadge();
            t->SetTextClearOfBadge(false);
        }
    }
    host.SetProgress(QString(), -1, 100);
    // The game's picture leaves the page with it: the banner ends, and the page is drawn afresh
    // without the badges, tile letters and chips the last game frame showed.
    m_dwBannerStart = 0;
    m_rcWall.SetRectEmpty();
    RedrawNow();
    return true;
}

bool CZephkoraDoc::PrepareGameResultSet(bool resume) {
    CDocumentHost& host = Hosts().document;
    const int kind = host.GetGameSetKind();
    // A game that records nothing (the joypad games) changes no set: with none current, its chips
    // are neither placed from the answers of the game before it nor written over them when it
    // stops, and the page keeps the set it is linked to.
    if (kind == 0) {
        host.ClearSessionResultSet();
        m_pVotedSet = m_pWall ? m_pWall->m_recordSet : nullptr;
        return false;
    }
    bool create = true;
    if (!resume) {
        // A page change: the new page goes on in its own set of the game's kind; the page left
        // keeps the answers recorded into its set as it was left.
        if (m_pWall && host.IsSetOfRunningGame(m_pWall->m_recordSet, false)) {
            m_pVotedSet = m_pWall->m_recordSet;
            create = false;
        }
    } else {
        // The same game again: the teacher may carry the class's answers on in its set. A new set
        // is the default answer, since it leaves every answer already recorded as it is.
        if (m_pVotedSet && host.IsSetOfRunningGame(m_pVotedSet, true) &&
            AfxMessageBox(GetText(1026), MB_YESNO | MB_ICONQUESTION) == IDNO) {
            host.ResumeGameResultSet(m_pVotedSet);
            return true;
        }
        // A fresh start: no page carries on in a set of an earlier game.
        for (const std::unique_ptr<CWall>& wall : m_pages)
            wall->m_recordSet = nullptr;
    }
    if (create) {
        CRecordSet* set = host.MakeGameResultSet(NextResultSetName());
        if (!set)
            return false;
        m_pVotedSet = set;
    }
    // The set's picture is the page as this document's window shows it.
    host.AttachGameResultSet(m_pVotedSet, m_pWall, GetFirstView() ? m_pWall : nullptr, create);
    if (m_pWall)
        m_pWall->m_recordSet = m_pVotedSet;
    AppendToLog(QStringLiteral("Record %1, Wizard %2, Game %3")
                    .arg(kind)
                    .arg(StoredValue(m_pWall ? m_pWall->GetType() : WizardKind::None))
                    .arg(StoredValue(m_pSession ? m_pSession->GetCurrentGameType() : GameType::None)));
    return true;
}

QString CZephkoraDoc::NextResultSetName() {
    constexpr int kTitleLength = 15;
    QString stem = GetTitle().left(kTitleLength);
    // A character outside the basic plane is not cut in half.
    if (stem.size() == kTitleLength && stem.back().isHighSurrogate())
        stem.chop(1);
    const int pages = GetPageCount();
    if (m_pWall && m_pWall->GetType() != WizardKind::Quiz && pages > 1)
        stem += QStringLiteral("(%1/%2)").arg(m_nPage + 1).arg(pages);
    const CDocumentHost& host = Hosts().document;
    QString name;
    do {
        name = stem + QLatin1Char('-') + QString::number(m_nResultSetBase);
        ++m_nResultSetBase;
    } while (host.HasResultSetNamed(name));
    return name;
}

void CZephkoraDoc::RecordQuizPages() {
    if (!m_pWall || m_pWall->GetType() != WizardKind::Quiz)
        return;
    CDocumentHost& host = Hosts().document;
    for (int i = 0; i < int(m_pages.size()); ++i) {
        CWall* page = m_pages[size_t(i)].get();
        host.RecordWallQuestion(page, i);
        host.EncodeQuizPage(page);
    }
    host.ResendQuizData();
}

// --- the session's tick ---

void CZephkoraDoc::OnSessionTick() {
    CDocumentHost& host = Hosts().document;
    if (!m_pWall)
        return;
    host.StepTeamRelay(m_rcWall, m_pWall);
    if (m_pWall->GetType() == WizardKind::Quiz && host.IsAutoAdvanceDue()) {
        OnPageNext();
        if (!m_pWall)
            return;
    }
    host.ServiceGameReceiver();
    host.StepCelebration();
    if (host.TakeWallRedraw()) {
        m_rcWall.SetRectEmpty();
        RedrawNow();
    } else if (IsVoting() || m_dwBannerStart != 0) {
        host.ComposeOnView(*this);
    }
    const uint32_t now = GetTickCount();
    if (now - m_dwLastStatus >= kStatusIntervalMs && host.TakeResultsChanged()) {
        m_dwLastStatus = now;
        host.ShowGameStatus(m_pWall);
    }
    if (host.TakeGameTick(now))
        host.RunGameTick(m_pWall);
}

void CZephkoraDoc::UpdateReceiver() {
    Hosts().document.RefreshHandsets(*this);
}

// --- display of the answers ---

void CZephkoraDoc::OnShowAnswers(GameDisplay mode) {
    CDocumentHost& host = Hosts().document;
    const GameDisplay current = host.GetGameMode();
    if (current == mode)
        return;
    if (current == GameDisplay::Hidden)
        host.RecordWallQuestion(m_pWall, m_nPage);
    host.SetGameMode(mode, m_pWall);
    ShowOverlayMessage(DisplayModeBanner(mode));
    RedrawNow();
}

void CZephkoraDoc::OnChangeView() {
    CDocumentHost& host = Hosts().document;
    if (host.GetGameMode() == GameDisplay::Hidden)
        host.RecordWallQuestion(m_pWall, m_nPage);
    host.CycleGameView(m_pWall);
    const QString banner = DisplayModeBanner(host.GetGameMode());
    ShowOverlayMessage(banner);
    AppendToLog(QStringLiteral("Change View: ") + banner);
    // The page shows the new view at once, as the direct choices do: the session's frames only
    // mend what they drew themselves, and would leave the totals of the view before standing.
    RedrawNow();
}

// --- pausing and play variants ---

void CZephkoraDoc::OnPause() {
    CDocumentHost& host = Hosts().document;
    if (!host.HasReceiver())
        return;
    host.TouchAllChips();
    if (IsSessionMode(SessionMode::Running)) {
        SetSessionMode(SessionMode::Paused);
        ShowOverlayMessage(GetText(1774));
        AppendToLog(QStringLiteral("Pause Off"));
    } else if (IsSessionMode(SessionMode::Paused)) {
        SetSessionMode(SessionMode::Running);
        if (m_pSession && m_pSession->GetCurrentGame())
            ShowOverlayMessage(host.GetGameTitle());
        AppendToLog(QStringLiteral("Pause On"));
    } else {
        return;
    }
    host.ShowPaused(IsSessionMode(SessionMode::Paused));
    PlaySound(13, 0, 0, 22050);
}

void CZephkoraDoc::OnPlayMode(PlayMode mode) {
    CDocumentHost& host = Hosts().document;
    host.SetPlayMode(mode);
    if (IsVoting())
        host.StartSessionGame(m_pWall);
}

// --- polls ---

void CZephkoraDoc::OnSetPollButtons() {
    if (!m_pWall)
        return;
    CDocumentHost& host = Hosts().document;
    AppendToLog(QStringLiteral("Set Poll Buttons"));
    m_pWall->InvalidateTiles();
    if (m_pSession && m_pSession->GetCurrentGame())
        host.PrepareGameWall(m_pWall);
    host.RunPollButtonDialog(*this, m_pWall);
    m_pWall->InvalidateTiles();
    // The numbers the dialog gave stay only while a session runs.
    if (!IsVoting())
        ClearTileNumbers(*m_pWall);
    UpdateStatus();
}

void CZephkoraDoc::PollSnapshot() {
    CDocumentHost& host = Hosts().document;
    CRecordSet* set = host.GetPollSet();
    if (!set || !m_pWall)
        return;
    AppendToLog(QStringLiteral("Poll Snapshot ") + QString::number(host.GetItemCount(set) + 1));
    host.RecordWallQuestion(m_pWall, m_nPage);
    host.StartNextPollQuestion(set, m_pWall, m_nPage);
    UpdateStatus();
    if (host.GetGameMode() != GameDisplay::Hidden) {
        host.SetGameMode(GameDisplay::Hidden, m_pWall);
        ShowOverlayMessage(DisplayModeBanner(GameDisplay::Hidden));
        RedrawNow();
    }
    PlaySound(11, -1500, 0, 31183);
}

// --- analysis ---

void CZephkoraDoc::ShowVotedSetAnalysis(int view) {
    CDocumentHost& host = Hosts().document;
    if (!m_pVotedSet || !host.HasAnswers(m_pVotedSet))
        return;
    AppendToLog(QStringLiteral("Show Analysis (from ZKF)"));
    if (IsVoting())
        host.RecordWallQuestion(m_pWall, m_nPage);
    PlaySound(11, -1500, 0, 22050);
    host.ShowAnalysis(m_pVotedSet, view, m_nPage);
}
