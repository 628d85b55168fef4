/*
 * Carries requests from the activity document, the sketch tools and the session to the main
 * window, the application and the handset session, and brings the answers back. A call finds its
 * target through m_frame or Session() and does nothing or gives a default when there is none. A
 * game passes through here in stages: it is made current, bound to its wall and receiver, given a
 * result set, started, ticked and stopped. When pages or result sets go away, the pointers that
 * lead into them are cleared here too.
 */
#include "ui/MainFrameHosts.h"

#include "document/GameType.h"
#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "handsets/FirstGenEncoding.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "results/ResultsHost.h"
#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/TextResource.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameFormat.h"
#include "ui/NotesDlg.h"
#include "ui/PollButtonDlg.h"
#include "ui/SidePanes.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/ZephkoraView.h"
#include "ui/framework/RibbonControls.h"
#include "ui/games/GameDlg.h"
#include "ui/results/AnalysisDoc.h"
#include "wall/WallGrid.h"
#include "wizard/WizardSettings.h"

#include <QSignalBlocker>
#include <QSlider>

CPenStyle CFrameSketchHost::PenStyle() const {
    return m_frame ? m_frame->m_penStyle : CSketchHost::PenStyle();
}

CPenStyle CFrameSketchHost::HighlightStyle() const {
    return m_frame ? m_frame->m_highlighterStyle : CSketchHost::HighlightStyle();
}

// The shape tool draws the frame's current shape.
int CFrameSketchHost::GetShapeGalleryIndex() const {
    return m_frame ? m_frame->m_currentShape : CSketchHost::GetShapeGalleryIndex();
}

void CFrameSketchHost::AddRecentPenColour() {
    if (m_frame)
        m_frame->AddRecentPenColour();
}

void CFrameSketchHost::ShowObjectMiniToolBar(CSketchObject* obj) {
    if (m_frame)
        m_frame->ShowObjectMiniToolBar(obj);
}

void CFrameSketchHost::ShowColourMiniToolBar(CSketchObject* obj) {
    if (m_frame)
        m_frame->ShowColourMiniToolBar(obj);
}

void CFrameSketchHost::ClearSketchContext() {
    if (m_frame)
        m_frame->ClearSketchContext();
}

void CFrameSketchEditHost::SetProgress(const QString& text, int position, int total) {
    if (m_frame)
        m_frame->SetProgress(text, position, total);
}

void CFrameDocumentHost::SetGridText(const QString& text) {
    if (m_frame)
        m_frame->SetGridText(text);
}

void CFrameDocumentHost::SelectTextStyle(int item) {
    if (m_frame)
        m_frame->SelectTextStyle(item);
}

CDocument* CFrameDocumentHost::GetActiveChildDocument() const {
    return m_frame ? m_frame->GetActiveChildDocument() : nullptr;
}

void CFrameDocumentHost::ShowCaptionBar(bool show) {
    if (m_frame)
        m_frame->ShowCaptionBar(show);
}

void CFrameDocumentHost::ForgetActiveView(CDocument* document) {
    if (m_frame)
        m_frame->ForgetActiveDocument(document);
}

bool CFrameDocumentHost::IsClosing() const {
    return m_frame && m_frame->IsClosing();
}

// Asks the application and not the window, so the answer does not depend on m_frame.
const CScheme* CFrameDocumentHost::GetRandomScheme() const {
    return CFrameApp::Instance().GetRandomScheme();
}

COLORREF CFrameDocumentHost::GetBackgroundColour() const {
    return m_frame ? m_frame->GetBackgroundColour() : RGB(255, 255, 255);
}

void CFrameDocumentHost::SyncMarginSlider(CZephkoraDoc& document) {
    CZephkoraStatusBar* bar = m_frame ? m_frame->GetStatusBar() : nullptr;
    CWall* wall = document.GetWall();
    // A wall without tiles has no margin to show, so the slider stays where it is.
    if (!bar || !bar->m_pZoomSlider || !wall || wall->GetTileCount() == 0)
        return;
    // Only the teacher's own moves of the slider change the margin.
    const QSignalBlocker quiet(bar->m_pZoomSlider);
    // The slider runs against the margin: a free margin of 2 puts it at 4, and a margin of 6 puts
    // it at 0.
    bar->m_pZoomSlider->setValue(6 - CWallGridOps(*wall).GetFreeMargin());
    bar->m_pZoomSlider->update();
}

int CFrameDocumentHost::GetMarginSliderPosition() const {
    const CZephkoraStatusBar* bar = m_frame ? m_frame->GetStatusBar() : nullptr;
    return bar && bar->m_pZoomSlider ? bar->m_pZoomSlider->value() : CDocumentHost::GetMarginSliderPosition();
}

void CFrameDocumentHost::SyncRibbonToSelection(CZephkoraDoc& document) {
    if (m_frame)
        ShowSelectionFormat(*m_frame, document);
}

void CFrameDocumentHost::LeaveOverview() {
    if (m_frame)
        m_frame->LeaveOverview();
}

void CFrameDocumentHost::UpdateMouseHook() {
    if (m_frame)
        m_frame->UpdateMouseHook();
}

// The document knows only whether its wall has tiles; whether a receiver is connected is added
// here from the application.
void CFrameDocumentHost::UpdateFloatBarButtons(bool wallHasTiles) {
    if (m_frame)
        m_frame->UpdateFloatBarButtons(RibbonDocKind::Activity, wallHasTiles,
                                       CFrameApp::Instance().IsReceiverConnected());
}

// The dialog gets the caller's settings by pointer. True is returned for OK alone, so a caller can
// tell a confirmed edit from a cancelled one.
bool CFrameDocumentHost::EditNotes(CWizardSettings& wizard) {
    CNotesDlg dialog(&wizard, m_frame);
    return dialog.DoModal() == IDOK;
}

QString CFrameDocumentHost::GetLinkText() const {
    return m_frame ? m_frame->GetLinkText() : QString();
}

// Accepts a null frame, so callers can pass their window pointer untested.
CInteractive* FrameSession(const CMainFrame* frame) {
    return frame ? frame->GetSession() : nullptr;
}

// With a window the session is looked up anew on each call, so a session the window has exchanged
// is seen at once; do not keep the result across calls. m_alone serves a host that has no window.
// The result can be null, which is why the callers test it.
CInteractive* CFrameDocumentHost::Session() const {
    return m_frame ? m_frame->GetSession() : m_alone;
}

CFrameDocHosts::CFrameDocHosts(CMainFrame* frame)
    : document(frame), format(frame), input(frame), object(frame) {}

// Detaches the hosts together. Documents may still hold them after the window has gone, and from
// here on their calls take the branches for a missing window.
void CFrameDocHosts::FrameGone() {
    document.FrameGone();
    format.FrameGone();
    input.FrameGone();
    object.FrameGone();
}

// Without a session there is nothing another document could be holding, so the answer is yes.
bool CFrameDocumentHost::IsSessionFreeFor(const CVoteDoc* document) const {
    const CInteractive* session = Session();
    return !session || session->IsFreeForDoc(document);
}

void CFrameDocumentHost::SetWallArea(const CRect& wallRect) {
    if (CInteractive* session = Session())
        session->SetWallArea(wallRect);
}

void CFrameDocumentHost::AlignChipColumn() {
    if (CInteractive* session = Session()) {
        session->LayoutChipColumn();
        // The side stack follows the wall's right edge when the page was laid out anew.
        session->AlignChipColumn();
    }
}

void CFrameDocumentHost::ReplaceChips(CWall* wall) {
    if (CInteractive* session = Session())
        session->RefileChips(wall);
}

void CFrameDocumentHost::SetWallRedrawNeeded() {
    if (CInteractive* session = Session())
        session->SetWallRedrawNeeded();
}

void CFrameDocumentHost::RecordWallQuestion(CWall* wall, int page) {
    if (CInteractive* session = Session())
        session->StoreWallAnswers(wall, page);
}

void CFrameDocumentHost::SetPage(CWall* wall, int page) {
    if (CInteractive* session = Session())
        session->RestoreWallAnswers(wall, page);
}

void CFrameSessionHost::ShowSetupProgress(int position, int total, const QString& label) {
    if (m_frame)
        m_frame->SetProgress(label, position, total);
}

// Uses the same window call as ShowSetupProgress; the position of -1, outside the range from 0 to
// the total, tells the end apart from a step.
void CFrameSessionHost::HideSetupProgress(const QString& label) {
    if (m_frame)
        m_frame->SetProgress(label, -1, 100);
}

void CFrameSessionHost::SetProgress(const QString& text, int position, int total) {
    if (m_frame)
        m_frame->SetProgress(text, position, total);
}

// The request returns to the session itself; the window is needed only to find it.
void CFrameSessionHost::ShowConnectionStatus() {
    if (CInteractive* session = m_frame ? m_frame->GetSession() : nullptr)
        session->ShowConnectionStatus();
}

// The window takes a yes or no, so each state other than 0 counts as set.
void CFrameSessionHost::SetStatusMessage(const QString& text, int state) {
    if (m_frame)
        m_frame->SetStatusMessage(text, state != 0);
}

void CFrameSessionHost::ShowCaptionBar(bool show) {
    if (m_frame)
        m_frame->ShowCaptionBar(show);
}

// An empty layout leaves the register in the layout it has.
void CFrameSessionHost::ShowClassRegister() {
    if (!m_frame)
        return;
    CFrameApp::Instance().BringUpClassRegister(std::nullopt);
}

void CFrameSessionHost::PollPaceChanged() {
    if (m_frame)
        m_frame->SchedulePoll();
}

// isVisibleTo asks whether the pane would be visible if the main window were. A pane that is open
// therefore still counts as shown while the window itself is hidden, which isVisible would deny.
bool CFrameSessionHost::IsSidePanelShown() const {
    const QWidget* pane = m_frame ? m_frame->GetHelpPane() : nullptr;
    return pane && pane->isVisibleTo(m_frame);
}

bool CFrameSessionHost::IsClosing() const {
    return m_frame && m_frame->IsClosing();
}

CDocument* CFrameSessionHost::GetActiveDocument() const {
    return m_frame ? m_frame->GetActiveDocument() : nullptr;
}

void CFrameSessionHost::FillTextBank() {
    if (m_frame)
        m_frame->FillTextBank();
}

void CFrameSessionHost::SetTextBankMode(int mode) {
    if (m_frame)
        m_frame->SetTextBankMode(mode);
}

// The entry is passed on together with its ownership, to the application and not to the window, so
// this works without a window too.
void CFrameSessionHost::AddTextBankEntry(std::unique_ptr<CTextResource> entry) {
    CFrameApp::Instance().AddTextBankEntry(std::move(entry));
}

int CFrameSessionHost::CountTextBankEntries(const tile* t) const {
    return CAppServices::Instance().CountTextBankEntries(t);
}

void CFrameSessionHost::RefillTextBankPane(const tile* t) {
    CAppServices::Instance().RefillTextBankPane(t);
}

void CFrameSessionHost::UpdateMouseHook() {
    if (m_frame)
        m_frame->UpdateMouseHook();
}

// Must be called while the set still exists, because the set is asked which records it owns and is
// then handed to the documents. The page pointers are cleared in every live activity, not just in
// the one that made the set.
void CFrameSessionHost::NotifyResultSetDeleted(CRecordSet* set) {
    // A document letting go may stop its game: walk a copy of the list.
    const QList<CZephkoraDoc*> documents = CFrameApp::Instance().GetLiveActivities();
    // Pages point at their question records without owning them: none may keep pointing at a
    // record that goes with its set.
    if (const auto* choices = dynamic_cast<const CChoiceSet*>(set))
        for (CZephkoraDoc* document : documents)
            for (int i = 0; i < document->GetPageCount(); ++i)
                if (CWall* page = document->GetPage(i); page && choices->OwnsRecord(page->m_record))
                    page->m_record = nullptr;
    // This second pass starts only after the first has finished with all documents, so whatever a
    // document does in response, no page of a live activity still points at a record of a choice
    // set.
    for (CZephkoraDoc* document : documents)
        document->OnRecordSetDeleted(set);
    // An analysis window of the set closes.
    for (CAnalysisDoc* analysis : CAnalysisDoc::LiveDocuments())
        analysis->OnRecordSetDeleted(set);
}

// ===== Handset games on an activity

namespace {

// The running game of the session, null without one.
CGame* CurrentGame(const CInteractive* session) {
    return session ? session->GetCurrentGame() : nullptr;
}

} // namespace

bool CFrameDocumentHost::CanRunGames() const {
    return m_frame && Session();
}

// Asks for a window, a session, a wall and a connected receiver, and refuses while the side pane
// is shown. Then the default game for the wall's type is asked alone, not every game: a
// suitability of 0 refuses and any other value allows the start.
bool CFrameDocumentHost::CanStartGameOn(CWall* wall) const {
    const CInteractive* session = Session();
    if (!m_frame || !session || !wall || !session->IsReceiverConnected() || IsSidePaneShown())
        return false;
    const CGame* game = session->GetDefaultGame(wall->GetType());
    return game && game->GetSuitability(wall, session->IsColourReceiver()) != 0;
}

// The same test as CFrameSessionHost::IsSidePanelShown, so that the document and the session agree
// about the pane; change both together.
bool CFrameDocumentHost::IsSidePaneShown() const {
    const QWidget* pane = m_frame ? m_frame->GetHelpPane() : nullptr;
    return pane && pane->isVisibleTo(m_frame);
}

bool CFrameDocumentHost::HasReceiver() const {
    const CInteractive* session = Session();
    return session && session->GetCurrentReceiver();
}

bool CFrameDocumentHost::IsReceiverConnected() const {
    const CInteractive* session = Session();
    return session && session->IsReceiverConnected();
}

CVoteDoc* CFrameDocumentHost::GetGameDocument() const {
    const CInteractive* session = Session();
    return session ? session->GetGameDocument() : nullptr;
}

void CFrameDocumentHost::SetGameDocument(CVoteDoc* document) {
    if (CInteractive* session = Session())
        session->SetGameDocument(document);
}

void CFrameDocumentHost::PrepareGameChoice() {
    if (CInteractive* session = Session())
        session->ReactivateReceivers();
}

void CFrameDocumentHost::SetCurrentGame(CGame* game) {
    if (CInteractive* session = Session())
        session->SetCurrentGame(game);
}

// Needs a current game, so SetCurrentGame comes first; without one nothing is bound. The game is
// attached and the session has the page list before the receiver is bound, so the receiver finds
// both in place. The session keeps the address of the page list and not a copy, so the list must
// stay alive until ForgetGameDocument has released it.
void CFrameDocumentHost::BindGame(CWall* wall, const CRect& area, const QList<CWall*>* pages) {
    CInteractive* session = Session();
    CGame* game = CurrentGame(Session());
    if (!session || !game)
        return;
    game->Attach(session);
    session->SetWallList(pages);
    if (CInterface* receiver = session->GetCurrentReceiver())
        receiver->BindGame(wall, game, area, pages);
}

// Takes back what BindGame and SetGameDocument left in the session, before the document's pages
// are destroyed. The pages must still exist here, since each wall is passed to the session. A null
// pages skips the work on walls and lists.
void CFrameDocumentHost::ForgetGameDocument(CVoteDoc* document, const QList<CWall*>* pages) {
    // The session the document took part in forgets it, whether or not the window still holds
    // that session: none may keep pointing into pages that go.
    CInteractive* session = document ? dynamic_cast<CInteractive*>(document->m_pSession) : nullptr;
    // A null document, or one whose own session is not a CInteractive, is looked for in the
    // window's session instead.
    if (!session)
        session = Session();
    if (!session)
        return;
    // Another document may hold the game by now, and its claim is left alone.
    if (session->GetGameDocument() == document)
        session->ClearGameDocument();
    CInterface* receiver = session->GetCurrentReceiver();
    if (pages) {
        // Chips, cells, the receiver's wall and the question's items leave the pages that go.
        for (CWall* wall : *pages) {
            // Done for each page and not only for the one on show, because chips and cells may
            // refer to pages the game has left.
            session->ForgetWall(wall);
            if (receiver && receiver->GetCurrentWall() == wall)
                receiver->SetCurrentWall(nullptr);
        }
    }
    // The lists are compared by address. Only when the session still holds this very list are the
    // list and the question's items emptied; if another document has been bound since, its list
    // stays.
    if (pages && session->GetWallList() == pages) {
        session->SetWallList(nullptr);
        session->BuildItemLists(nullptr, GameType::None);
    }
    if (receiver)
        receiver->ForgetPageList(pages);
}

// The texts are filled in before the pane is switched on, so it opens with its contents ready.
// Switching off only resets the mode. A game that does not use the pane leaves it as it is,
// whichever way the call goes.
void CFrameDocumentHost::ShowAnswerPane(bool on) {
    const CGame* game = CurrentGame(Session());
    if (!m_frame || !game || !game->ShowsAnswerPane())
        return;
    if (on)
        m_frame->FillTextBank();
    m_frame->SetTextBankMode(on ? 1 : 0);
}

QString CFrameDocumentHost::GetGameTitle() const {
    const CInteractive* session = Session();
    return session ? session->GetGameTitle() : QString();
}

DrawMode CFrameDocumentHost::GetGameStartMode(WizardKind wallKind) const {
    const CGame* game = CurrentGame(Session());
    return game ? game->GetStartMode(wallKind) : DrawMode::None;
}

void CFrameDocumentHost::EncodeQuizPage(CWall* wall) {
    if (wall)
        BuildHandsetQuestionCode(*wall);
}

// ColourReceiverOf returns a reference, which leaves no null to test, so the kind of receiver is
// checked before it is called. Other receivers are left untouched.
void CFrameDocumentHost::ResendQuizData() {
    CInteractive* session = Session();
    if (session && session->IsColourReceiver())
        ColourReceiverOf(*session).ClearQuizSentFlag();
}

void CFrameDocumentHost::BuildItemLists(CWall* wall) {
    CInteractive* session = Session();
    if (const CGame* game = CurrentGame(Session()); session && game)
        session->BuildItemLists(wall, game->GetType());
}

// 0 means that nothing is recorded: either no game is current or its category keeps no result set.
// Otherwise the category number is also the set type, which is how IsSetOfRunningGame can compare
// the two.
int CFrameDocumentHost::GetGameSetKind() const {
    const CGame* game = CurrentGame(Session());
    return game && IsRecordingCategory(game->GetCategory()) ? game->GetCategory() : 0;
}

// With sameGame false, a set of the type the running game records is enough, even if another game
// made it. With sameGame true, the game types must match as well.
bool CFrameDocumentHost::IsSetOfRunningGame(const CRecordSet* set, bool sameGame) const {
    const CGame* game = CurrentGame(Session());
    // A link set tells the kind of a poll set, as the class record keeps it, and no game goes on
    // in one: it cannot give the pupils' answers back to their handsets, which would write them
    // over (the opinion, match and rank games record each visit of a page in a new set).
    if (!set || !game || set->IsLinkSet() || set->GetSetType() != GetGameSetKind())
        return false;
    return !sameGame || set->m_gameType == game->GetType();
}

void CFrameDocumentHost::ClearSessionResultSet() {
    if (CInteractive* session = Session())
        session->ClearCurrentResultSet();
}

// Makes an empty set for the running game and gives it to the session, which owns it from then on;
// the returned pointer is borrowed. Null means there was no session, no game, or no set for the
// game's category. The set becomes the current one only in AttachGameResultSet.
CRecordSet* CFrameDocumentHost::MakeGameResultSet(const QString& name) {
    CInteractive* session = Session();
    const CGame* game = CurrentGame(session);
    if (!session || !game)
        return nullptr;
    std::unique_ptr<CRecordSet> made = CreateGameResultSet(game->GetCategory());
    if (!made)
        return nullptr;
    made->SetName(name);
    // A text set starts the answer pane's list of the pupils' texts afresh.
    if (made->GetSetType() == CRecordSet::TextType)
        CAppServices::Instance().ClearTextBank();
    // The plain pointer is taken before the move, since made is null afterwards. It stays good
    // because the move passes on ownership and leaves the object at its address.
    CRecordSet* set = made.get();
    session->AddResultSet(std::move(made));
    return set;
}

// Making the set current is the last test of the condition, so it is tried only when everything
// else is there, and a refusal leaves the set unchanged. A set being continued, with madeNow
// false, keeps its source and game type, but its pupil count and picture are renewed like those of
// a new one.
void CFrameDocumentHost::AttachGameResultSet(CRecordSet* set, CWall* wall, CWall* picturePage, bool madeNow) {
    CInteractive* session = Session();
    const CGame* game = CurrentGame(session);
    if (!session || !game || !set || !session->MakeResultSetCurrent(set))
        return;
    // A new set learns the wall and the game it records (a medal table names its items from
    // them); every set counts its statistics against every pupil in use.
    if (madeNow && wall)
        set->SetSource(wall, game->GetType(), session);
    else if (madeNow)
        set->m_gameType = game->GetType();
    const CClass* pupils = session->GetClassList();
    set->SetPupilCount(pupils ? pupils->GetListedCount() : 0);
    // The class register shows the page over the set's column.
    set->SetPictureFromView(picturePage, m_frame ? m_frame->PictureDrawContext() : CWallDrawContext::Plain());
}

void CFrameDocumentHost::ResumeGameResultSet(CRecordSet* set) {
    if (CInteractive* session = Session())
        session->MakeResultSetCurrent(set);
}

bool CFrameDocumentHost::HasResultSetNamed(const QString& name) const {
    const CInteractive* session = Session();
    return session && session->HasResultSetNamed(name);
}

// The plain host, and with it the flag, matters only when there is no session.
bool CFrameDocumentHost::StopSessionGame(CVoteDoc& document, int flag) {
    CInteractive* session = Session();
    if (!session)
        return CDocumentHost::StopSessionGame(document, flag);
    // The mode goes to idle first, while the session still has its document and game, so the
    // change of mode can still reach them. Clearing them earlier would leave it nothing to work
    // on.
    session->SetMode(SessionMode::Idle);
    session->ClearGameDocument();
    session->SetCurrentGame(nullptr);
    return true;
}

// A session without a current game is not started, so a game has to be set beforehand.
void CFrameDocumentHost::StartSessionGame(CWall* wall) {
    if (CInteractive* session = Session(); session && session->GetCurrentGame())
        session->StartGame(wall);
}

void CFrameDocumentHost::RefreshHandsets(CVoteDoc& document) {
    CInteractive* session = Session();
    CInterface* receiver = session ? session->GetCurrentReceiver() : nullptr;
    if (receiver && session->IsReceiverConnected())
        receiver->RefreshAllHandsets(&document);
}

void CFrameDocumentHost::ReturnChips(CWall* wall) {
    if (CInteractive* session = Session()) {
        session->PlaceChips(wall, false);
        session->ReturnAllChipsToColumn();
    }
}

void CFrameDocumentHost::SetProgress(const QString& text, int position, int total) {
    if (m_frame)
        m_frame->SetProgress(text, position, total);
}

void CFrameDocumentHost::StepTeamRelay(const CRect& area, CWall* wall) {
    if (CInteractive* session = Session())
        session->StepTeamRelay(area, wall);
}

bool CFrameDocumentHost::IsAutoAdvanceDue() {
    CInteractive* session = Session();
    return session && session->IsAutoAdvanceDue();
}

void CFrameDocumentHost::ServiceGameReceiver() {
    // The session's poll hands the game its keys just before it runs this tick (so a game keeps
    // them while another activity is active); dispatching here again would press each key twice.
    // What the game queued since then goes out.
    CInteractive* session = Session();
    CInterface* receiver = session ? session->GetCurrentReceiver() : nullptr;
    // Between games nothing is sent from here, even when a receiver is present.
    if (receiver && session->GetCurrentGame())
        receiver->ServiceOutput();
}

void CFrameDocumentHost::StepCelebration() {
    if (CInteractive* session = Session())
        session->StepCelebration();
}

bool CFrameDocumentHost::TakeWallRedraw() {
    CInteractive* session = Session();
    if (!session)
        return false;
    // Both requests are read, so that neither is left for the next tick.
    const bool first = session->TakeWallRedraw();
    // Calling this inside the return after an || would skip it whenever the first request was set.
    const bool second = session->TakeSecondRedraw();
    return first || second;
}

bool CFrameDocumentHost::TakeResultsChanged() {
    CInteractive* session = Session();
    return session && session->TakeResultsChanged();
}

void CFrameDocumentHost::ShowGameStatus(CWall* wall) {
    if (CGame* game = CurrentGame(Session()))
        game->ShowStatus(Session(), wall);
}

bool CFrameDocumentHost::TakeGameTick(uint32_t now) {
    CInteractive* session = Session();
    return session && session->TakeGameTick(now);
}

// A tick does no more here than show the game's status; the keys have already been handled by the
// session's poll.
void CFrameDocumentHost::RunGameTick(CWall* wall) {
    ShowGameStatus(wall);
}

CWallDrawContext CFrameDocumentHost::PageContext() const {
    return m_frame ? m_frame->PageDrawContext() : CWallDrawContext::Plain();
}

// Draws straight onto the document's first view, using the wall rectangle and animations the
// document already holds. If that view is missing or of another class, nothing is drawn.
void CFrameDocumentHost::ComposeOnView(CZephkoraDoc& document) {
    auto* view = dynamic_cast<CZephkoraView*>(document.GetFirstView());
    if (!view)
        return;
    CZephkoraView::ClientDC dc(*view);
    document.ComposeFrame(dc, document.m_rcWall, document.m_anims, PageContext());
}

GameDisplay CFrameDocumentHost::GetGameMode() const {
    const CInteractive* session = Session();
    return session ? session->GetGameMode() : GameDisplay::Hidden;
}

void CFrameDocumentHost::SetGameMode(GameDisplay mode, CWall* wall) {
    if (CInteractive* session = Session())
        session->SetGameMode(mode, wall);
}

void CFrameDocumentHost::CycleGameView(CWall* wall) {
    if (CInteractive* session = Session())
        session->CycleGameView(wall);
}

bool CFrameDocumentHost::IsPrivateGame() const {
    const CInteractive* session = Session();
    return session && session->IsPrivateGame();
}

void CFrameDocumentHost::ToggleQuizOption() {
    if (CInteractive* session = Session())
        session->ToggleQuizOption();
}

bool CFrameDocumentHost::GetQuizOption() const {
    const CInteractive* session = Session();
    return session && session->GetQuizOption();
}

void CFrameDocumentHost::ToggleMoveOption() {
    if (CInteractive* session = Session())
        session->ToggleMoveOption();
}

bool CFrameDocumentHost::GetMoveOption() const {
    const CInteractive* session = Session();
    return session && session->GetMoveOption();
}

void CFrameDocumentHost::ToggleGrabAllowed() {
    if (CInteractive* session = Session())
        session->ToggleGrabAllowed();
}

bool CFrameDocumentHost::IsGrabAllowed() const {
    const CInteractive* session = Session();
    return session && session->IsGrabAllowed();
}

void CFrameDocumentHost::SetPlayMode(PlayMode mode) {
    if (CInteractive* session = Session())
        session->SetPlayMode(mode);
}

bool CFrameDocumentHost::CanPause() const {
    const CInteractive* session = Session();
    return session && session->CanPause();
}

void CFrameDocumentHost::TouchAllChips() {
    CInteractive* session = Session();
    // The session is tested in the loop condition, so without one the body is not entered. The
    // count is read again on each pass, which keeps the index within the list if its length
    // changes.
    for (int i = 0; session && i < session->GetChipCount(); ++i)
        session->GetChip(i)->Touch();
}

// The handsets are sent 1 for a pause and 0 for going on; both directions use this one signal.
void CFrameDocumentHost::ShowPaused(bool paused) {
    const CInteractive* session = Session();
    if (CInterface* receiver = session ? session->GetCurrentReceiver() : nullptr)
        receiver->SignalAllHandsets(paused ? 1 : 0);
}

void CFrameDocumentHost::PrepareGameWall(CWall* wall) {
    if (CGame* game = CurrentGame(Session()))
        game->PrepareWall(wall);
}

void CFrameDocumentHost::RunPollButtonDialog(CZephkoraDoc& document, CWall* wall) {
    if (!m_frame || !wall)
        return;
    CPollDlg dialog(wall, &document, m_frame);
    // Set before DoModal, because that call does not return until the dialog has closed.
    dialog.m_page = m_frame->PictureDrawContext();
    dialog.DoModal();
}

// The set is given out only while a game is current. A poll set that the session still holds after
// its game was stopped yields null, as does a set of another kind.
CRecordSet* CFrameDocumentHost::GetPollSet() const {
    const CInteractive* session = Session();
    if (!session || !session->GetCurrentGame())
        return nullptr;
    CRecordSet* set = session->GetResultSet();
    return set && set->IsPollSet() ? set : nullptr;
}

// Moves a running poll to its next question. The set advances to a new item before the page
// changes and the chips go back, so that later answers fall under the new item. The pupils are
// reset before the handsets are sent to, so that what goes out reflects the fresh question.
void CFrameDocumentHost::StartNextPollQuestion(CRecordSet* set, CWall* wall, int page) {
    CInteractive* session = Session();
    CGame* game = CurrentGame(Session());
    if (!session || !game || !set)
        return;
    set->NextItem();
    session->SetPage(wall, page);
    session->ReturnAllChipsToColumn();
    game->ResetAllPupils(session);
    session->SetResultsChanged();
    game->SendToHandsets();
}

// The session is only tested for presence, and the count comes from the set. Without a session
// even a filled set counts as 0, and HasAnswers and CanAnalyse say no in the same way.
int CFrameDocumentHost::GetItemCount(const CRecordSet* set) const {
    const CInteractive* session = Session();
    return session && set ? set->GetItemCount() : 0;
}

bool CFrameDocumentHost::HasAnswers(const CRecordSet* set) const {
    const CInteractive* session = Session();
    return session && set && set->HasAnyAnswers();
}

bool CFrameDocumentHost::CanAnalyse(const CRecordSet* set) const {
    const CInteractive* session = Session();
    return session && set && set->SupportsAnalysis();
}

void CFrameDocumentHost::ShowAnalysis(CRecordSet* set, int view, int page) {
    // The activity's commands name the grouping by its number.
    if (CInteractive* session = Session(); session && set)
        GetResultsHost().ShowAnalysis(set, GroupingFromNumber(view), page);
}

// choice works in both directions. On entry it is the game to propose, and null proposes the
// default for the wall's type, with WizardKind::None standing in for a missing wall. On true it
// holds the game picked; on false it is unchanged.
bool CFrameDocumentHost::RunGameDialog(CWall* wall, CGame*& choice) {
    CInteractive* session = Session();
    if (!m_frame || !session)
        return false;
    // The main window is the parent: it is also the desktop overlay.
    CGameDlg dialog(m_frame);
    dialog.SetSession(session);
    dialog.SetHelpSources(m_frame->GetWizardSources());
    dialog.SetWall(wall);
    dialog.SetPageContext(m_frame->PictureDrawContext());
    dialog.SetProposal(choice ? choice : session->GetDefaultGame(wall ? wall->GetType() : WizardKind::None));
    // The page behind the dialog follows the tile numbers the dialog changes.
    dialog.SetWallChangedHandler([wall] {
        // The host does not know which document shows the wall, so the live activities are
        // searched for it. Comparing with m_pWall picks those that have this wall as their current
        // page and skips the rest.
        for (CZephkoraDoc* document : CFrameApp::Instance().GetLiveActivities()) {
            if (document->m_pWall != wall)
                continue;
            // The tiles and the stored wall rectangle are both discarded before the redraw, so
            // that nothing worked out for the old tile numbers is carried over.
            wall->InvalidateTiles();
            document->m_rcWall.SetRectEmpty();
            document->RedrawNow();
        }
    });
    // OK without a selected game is treated like Cancel, so a caller that gets true can use choice
    // without testing it for null.
    if (dialog.DoModal() != IDOK || !dialog.GetSelectedGame())
        return false;
    choice = dialog.GetSelectedGame();
    return true;
}
