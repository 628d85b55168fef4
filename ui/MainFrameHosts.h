#pragma once
// What the wall model and the activity document ask of the main window, answered by the main
// window: the pen and highlighter that new drawing objects copy, the shape and text-style
// galleries, the mini toolbars, the status bar's progress and grid texts, the active document, and
// the application's colour schemes. The pages' drawing is told how the window shows them
// (CMainFrame::PageDrawContext) rather than asking.

#include "document/DocHost.h"
#include "session/SessionHost.h"
#include "ui/MainFrameFormat.h"
#include "ui/MainFrameInput.h"
#include "ui/MainFrameObjects.h"
#include "wall/SketchEdit.h"
#include "wall/SketchHost.h"
#include "wall/Wall.h"

#include <QPointer>

class CInteractive;
class CMainFrame;

class CFrameSketchHost : public CSketchHost {
public:
    explicit CFrameSketchHost(CMainFrame* frame) : m_frame(frame) {}
    CPenStyle PenStyle() const override;
    CPenStyle HighlightStyle() const override;
    int GetShapeGalleryIndex() const override;
    void AddRecentPenColour() override;
    void ShowObjectMiniToolBar(CSketchObject* obj) override;
    void ShowColourMiniToolBar(CSketchObject* obj) override;
    void ClearSketchContext() override;
    CLastPenStroke* LastPenStroke() override { return &m_lastPenStroke; }

private:
    QPointer<CMainFrame> m_frame;
    CLastPenStroke m_lastPenStroke;
};

class CFrameSketchEditHost : public CSketchEditHost {
public:
    explicit CFrameSketchEditHost(CMainFrame* frame) : m_frame(frame) {}
    void SetProgress(const QString& text, int position, int total) override;

private:
    QPointer<CMainFrame> m_frame;
};

// The main window's and the application's part; of the session engine's part, what needs no game
// goes to the application's session.
class CFrameDocumentHost : public CDocumentHost {
public:
    explicit CFrameDocumentHost(CMainFrame* frame) : m_frame(frame) {}
    // A host without a window that works with the session given (a benchmark's page).
    explicit CFrameDocumentHost(CInteractive& session) : m_alone(&session) {}
    // The window is going: its documents are answered as without a window from now on.
    void FrameGone() { m_frame = nullptr; }
    void SetGridText(const QString& text) override;
    void SelectTextStyle(int item) override;
    CDocument* GetActiveChildDocument() const override;
    void ForgetActiveView(CDocument* document) override;
    bool IsClosing() const override;
    const CScheme* GetRandomScheme() const override;
    // The format tab shows the selection's formatting (ui/MainFrameFormat.cpp).
    void SyncRibbonToSelection(CZephkoraDoc& document) override;
    // The status bar's margin slider, moved without sending its command.
    void SyncMarginSlider(CZephkoraDoc& document) override;
    COLORREF GetBackgroundColour() const override;
    int GetMarginSliderPosition() const override;
    bool EditNotes(CWizardSettings& wizard) override;
    QString GetLinkText() const override;
    void LeaveOverview() override;
    // The creation wizard's dialog (ui/WizardHost.cpp).
    bool RunCreationWizard(CZephkoraDoc& document, CWall& wall, WizardKind firstKind, WizardOpenMode mode,
                           std::vector<std::unique_ptr<CWall>>& generated) override;
    // The handsets' predictive-text options dialog (ui/PredictiveTextHost.cpp).
    bool EditPredictiveTextOptions() override;
    // Sharing through the web service (ui/UploadPrepare.cpp).
    bool AskSharingPermission(CWizardSettings& wizard) override;
    void PrepareUpload(CZephkoraDoc& document) override;
    // The desktop overlay's hook follows the interaction mode (ui/WindowModes.cpp).
    void UpdateMouseHook() override;
    void UpdateFloatBarButtons(bool wallHasTiles) override;
    // The caption bar that offers the firmware update.
    void ShowCaptionBar(bool show) override;
    // A game's document keeps the session to itself.
    bool IsSessionFreeFor(const CVoteDoc* document) const override;
    // The page's answers go into the session's current set, and come back after a page change.
    void RecordWallQuestion(CWall* wall, int page) override;
    void SetPage(CWall* wall, int page) override;
    void SetWallRedrawNeeded() override;
    // The chips follow the wall's area: the side stack starts again and the waiting column is
    // laid out anew; after the grid changed they are filed on their cells again.
    void SetWallArea(const CRect& wallRect) override;
    void AlignChipColumn() override;
    void ReplaceChips(CWall* wall) override;
    // The running game on the page: each tick the chips step and report what moved, and the game
    // draws over the composed frame (ui/MainFrameChips.cpp).
    void StepChips(CWall* wall, const CRect& wallRect, QList<CRect>& present, QList<CRect>& restore) override;
    void TouchChips(const QList<CRect>& present, bool full) override;
    void DrawGame(QPainter& frame, const CRect& wallRect, CWall* wall,
                  const CWallDrawContext& context) override;
    // Handset games on an activity: the session's part of a game's start, tick and stop and of the
    // handsets category's commands; the game and poll-buttons dialogs over the main window.
    bool CanRunGames() const override;
    bool CanStartGameOn(CWall* wall) const override;
    bool IsSidePaneShown() const override;
    bool HasReceiver() const override;
    bool IsReceiverConnected() const override;
    CVoteDoc* GetGameDocument() const override;
    void SetGameDocument(CVoteDoc* document) override;
    void PrepareGameChoice() override;
    bool RunGameDialog(CWall* wall, CGame*& choice) override;
    void SetCurrentGame(CGame* game) override;
    void BindGame(CWall* wall, const CRect& area, const QList<CWall*>* pages) override;
    void ForgetGameDocument(CVoteDoc* document, const QList<CWall*>* pages) override;
    void ShowAnswerPane(bool on) override;
    QString GetGameTitle() const override;
    DrawMode GetGameStartMode(WizardKind wallKind) const override;
    void EncodeQuizPage(CWall* wall) override;
    void ResendQuizData() override;
    void BuildItemLists(CWall* wall) override;
    int GetGameSetKind() const override;
    bool IsSetOfRunningGame(const CRecordSet* set, bool sameGame) const override;
    void ClearSessionResultSet() override;
    CRecordSet* MakeGameResultSet(const QString& name) override;
    void AttachGameResultSet(CRecordSet* set, CWall* wall, CWall* picturePage, bool madeNow) override;
    void ResumeGameResultSet(CRecordSet* set) override;
    bool HasResultSetNamed(const QString& name) const override;
    bool StopSessionGame(CVoteDoc& document, int flag) override;
    void StartSessionGame(CWall* wall) override;
    void RefreshHandsets(CVoteDoc& document) override;
    void ReturnChips(CWall* wall) override;
    void SetProgress(const QString& text, int position, int total) override;
    void StepTeamRelay(const CRect& area, CWall* wall) override;
    bool IsAutoAdvanceDue() override;
    void ServiceGameReceiver() override;
    void StepCelebration() override;
    bool TakeWallRedraw() override;
    bool TakeResultsChanged() override;
    void ShowGameStatus(CWall* wall) override;
    bool TakeGameTick(uint32_t now) override;
    void RunGameTick(CWall* wall) override;
    void ComposeOnView(CZephkoraDoc& document) override;
    GameDisplay GetGameMode() const override;
    void SetGameMode(GameDisplay mode, CWall* wall) override;
    void CycleGameView(CWall* wall) override;
    bool IsPrivateGame() const override;
    void ToggleQuizOption() override;
    bool GetQuizOption() const override;
    void ToggleMoveOption() override;
    bool GetMoveOption() const override;
    void ToggleGrabAllowed() override;
    bool IsGrabAllowed() const override;
    void SetPlayMode(PlayMode mode) override;
    bool CanPause() const override;
    void TouchAllChips() override;
    void ShowPaused(bool paused) override;
    void PrepareGameWall(CWall* wall) override;
    void RunPollButtonDialog(CZephkoraDoc& document, CWall* wall) override;
    CRecordSet* GetPollSet() const override;
    void StartNextPollQuestion(CRecordSet* set, CWall* wall, int page) override;
    int GetItemCount(const CRecordSet* set) const override;
    bool HasAnswers(const CRecordSet* set) const override;
    bool CanAnalyse(const CRecordSet* set) const override;
    void ShowAnalysis(CRecordSet* set, int view, int page) override;
    // The first open analysis window, when it shows the set, goes to the page's question
    // (ui/MainFrameResultsHost.cpp).
    void FollowPage(CRecordSet* set, int page) override;

private:
    // How the window draws its pages (plainly once it is gone).
    CWallDrawContext PageContext() const;
    // The session the window was handed, or the one this host works with alone; null without.
    CInteractive* Session() const;

    QPointer<CMainFrame> m_frame;
    CInteractive* m_alone = nullptr;
};

// The session engine's view of the main window: progress and status on the status bar, the caption
// bar, the side panel, the text-bank pane, the floating toolbar, the mouse hook and the active
// document; the open documents let go of a result set that is deleted.
class CFrameSessionHost : public CSessionHost {
public:
    explicit CFrameSessionHost(CMainFrame* frame) : m_frame(frame) {}
    void ShowSetupProgress(int position, int total, const QString& label) override;
    void HideSetupProgress(const QString& label) override;
    void SetProgress(const QString& text, int position, int total) override;
    void ShowConnectionStatus() override;
    void SetStatusMessage(const QString& text, int state) override;
    void ShowCaptionBar(bool show) override;
    // The application's class register, brought up in the layout it has.
    void ShowClassRegister() override;
    bool IsSidePanelShown() const override;
    bool HasMainWindow() const override { return !m_frame.isNull(); }
    bool IsClosing() const override;
    CDocument* GetActiveDocument() const override;
    void FillTextBank() override;
    void SetTextBankMode(int mode) override;
    // The bank is the application's.
    void AddTextBankEntry(std::unique_ptr<CTextResource> entry) override;
    int CountTextBankEntries(const tile* t) const override;
    void RefillTextBankPane(const tile* t) override;
    void UpdateMouseHook() override;
    void NotifyResultSetDeleted(CRecordSet* set) override;
    // The poll timer follows the session's pace.
    void PollPaceChanged() override;

private:
    QPointer<CMainFrame> m_frame;
};

// The session engine the window was handed, as its hosts reach it; null without a window or a
// session.
CInteractive* FrameSession(const CMainFrame* frame);

// What the window hands the documents shown in it (CDocHosts): its document, format, input and
// drawing-object hosts, and the numbering their new names count on from. The window shares them
// with those documents, so that one the window outlives, or one closing while the window's
// children go, finds them answering as without a window once the window let go of them.
class CFrameDocHosts {
public:
    explicit CFrameDocHosts(CMainFrame* frame);
    CFrameDocHosts(const CFrameDocHosts&) = delete;
    CFrameDocHosts& operator=(const CFrameDocHosts&) = delete;

    // The window is going: no host reaches it any more, and the input host closes what it showed.
    void FrameGone();

    CFrameDocumentHost document;
    CFrameFormatHost format;
    CFrameDocInputHost input;
    CFrameObjectHost object;
    CDocumentHost::Numbering numbering;
};
