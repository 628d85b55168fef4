#pragma once
// What the activity document needs of the main window, the application and the session engine
// beyond their own objects: the status bar's grid text, the mouse hook, the text-style gallery, the
// sharing question, the upload after a save, and the session's chips and games around the page. A
// document is handed the main window's host by the template that makes it; the plain host answers
// with what a program without a main window and without a running session would, and keeps
// nothing.

#include "document/GameDisplay.h"
#include "document/PlayMode.h"
#include "platform/Geometry.h"
#include "wall/DrawMode.h"
#include "wall/WallDrawContext.h"
#include "wall/WizardKind.h"
#include "wizard/WizardOpenMode.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class CDocument;
class CGame;
class CRecordSet;
class CScheme;
class CVoteDoc;
class CWall;
class CWizardSettings;
class CZephkoraDoc;
class QPainter;

class CDocumentHost {
public:
    virtual ~CDocumentHost() = default;

    // --- main window ---
    // The status bar's grid button.
    virtual void SetGridText(const QString& text) {}
    virtual void UpdateMouseHook() {}
    // The floating toolbar's tile and session buttons follow whether the wall has tiles.
    virtual void UpdateFloatBarButtons(bool wallHasTiles) {}
    // Selects item b of the text-style gallery.
    virtual void SelectTextStyle(int item) {}
    // The document of the active child frame; the plain host asks the framework's main window.
    virtual CDocument* GetActiveChildDocument() const;
    // The main window forgets its remembered active view when that view's document closes.
    virtual void ForgetActiveView(CDocument* document) {}
    // Brings the margin slider and the formatting controls up to date after an open.
    virtual void SyncMarginSlider(CZephkoraDoc& document) {}
    virtual void SyncRibbonToSelection(CZephkoraDoc& document) {}
    // The status bar's margin slider: 0 (wide margin) .. 6 (none); the plain host answers its
    // starting position.
    virtual int GetMarginSliderPosition() const { return 3; }
    // The notes dialog on the activity's subject, age range and notes; true when it ended with
    // OK. The plain host shows nothing and answers false.
    virtual bool EditNotes(CWizardSettings& wizard) { return false; }
    // The text of the insert tab's link box; the plain host has none.
    virtual QString GetLinkText() const { return QString(); }
    // The creation wizard on a document's settings and a new page, opened the given way;
    // firstKind the kind to start at, None the wizard's own choice. True when it ended with OK;
    // pages the kind makes by itself go to generated. The plain host has no wizard and answers
    // false.
    virtual bool RunCreationWizard(CZephkoraDoc& document, CWall& wall, WizardKind firstKind,
                                   WizardOpenMode mode, std::vector<std::unique_ptr<CWall>>& generated) {
        return false;
    }
    // The predictive-text options of the handsets: the options dialog, and after OK the settings
    // stored, the dictionary read again and the settings saved. True when it ended with OK; the
    // plain host has no dialog and answers false.
    virtual bool EditPredictiveTextOptions() { return false; }
    // Leaves the page overview for the page view (window mode 1 to 0); the plain host has none.
    virtual void LeaveOverview() {}
    // The caption bar that offers the firmware update of the handsets' receiver; the plain host
    // has none.
    virtual void ShowCaptionBar(bool show) {}
    // The colour chosen in the background-colour gallery; the plain host answers white.
    virtual COLORREF GetBackgroundColour() const { return RGB(255, 255, 255); }

    // --- application ---
    virtual bool IsClosing() const { return false; }
    // A random entry of the application's tile scheme presets; null when there are none. The
    // plain host draws from a library of the built-in presets of its own.
    virtual const CScheme* GetRandomScheme() const;
    // The "Web Sharing Permission" question on the activity's wizard settings; true when the
    // teacher allows sharing. The plain host never shares.
    virtual bool AskSharingPermission(CWizardSettings& wizard) { return false; }
    // Runs after a successful save; the plain host queues nothing.
    virtual void PrepareUpload(CZephkoraDoc& document) {}

    // --- session engine ---
    // True when the session has no owning document or this document owns it.
    virtual bool IsSessionFreeFor(const CVoteDoc* document) const { return true; }
    // Stops the running game; false when it refused. The plain host clears the current game.
    virtual bool StopSessionGame(CVoteDoc& document, int flag);
    // The running game over the page drawn in the context.
    virtual void DrawGame(QPainter& frame, const CRect& wallRect, CWall* wall,
                          const CWallDrawContext& context) {}
    virtual void SetWallArea(const CRect& wallRect) {}
    virtual void AlignChipColumn() {}
    // The handset chips of the wall go back onto its cells after the grid changed.
    virtual void ReplaceChips(CWall* wall) {}
    virtual void SetWallRedrawNeeded() {}
    virtual void RecordWallQuestion(CWall* wall, int page) {}
    virtual void SetPage(CWall* wall, int page) {}
    virtual void StartSessionGame(CWall* wall) {}
    // An open analysis window of the set follows to the page.
    virtual void FollowPage(CRecordSet* set, int page) {}
    // One tick of the chips on the wall: each chip's update, the receiver's chip events, and the
    // squares and labels that changed, as present and restore rectangles.
    virtual void StepChips(CWall* wall, const CRect& wallRect, QList<CRect>& present, QList<CRect>& restore) {
    }
    // Chips marked unchanged that meet a presented rectangle lose that mark (all when full).
    virtual void TouchChips(const QList<CRect>& present, bool full) {}
    // The drop-target frame over a block of cells while something is dragged over the page.
    virtual void DrawDropTarget(QPainter& frame, const CRect& cells) {}

    // --- handset games: the session's part of a game's start, tick and stop, and of the session
    // commands. The plain host runs no games: no game is offered, nothing is running, and what a
    // command would change in the session does not exist. ---
    // Games run only under a main window.
    virtual bool CanRunGames() const { return false; }
    // The side panel is hidden, a receiver is connected and the wall's default game suits it.
    virtual bool CanStartGameOn(CWall* wall) const { return false; }
    // A side pane is shown beside the page, so no game may start until it is closed.
    virtual bool IsSidePaneShown() const { return false; }
    // A receiver is current, and its device is open.
    virtual bool HasReceiver() const { return false; }
    virtual bool IsReceiverConnected() const { return false; }
    // The document the running game belongs to, and handing the game to one (null: none).
    virtual CVoteDoc* GetGameDocument() const { return nullptr; }
    virtual void SetGameDocument(CVoteDoc* document) {}
    // Before the game dialog: first-generation handsets show their waiting pattern and the
    // receivers are woken.
    virtual void PrepareGameChoice() {}
    // The game dialog over the main window on the wall, offering choice first; true, with the
    // chosen game in choice, when it ended with OK and a game.
    virtual bool RunGameDialog(CWall* wall, CGame*& choice) { return false; }
    // The game becomes the session's current one.
    virtual void SetCurrentGame(CGame* game) {}
    // The current game is attached to the session and bound, with the wall, the drawing area and
    // the document's pages (not owned), to the current receiver.
    virtual void BindGame(CWall* wall, const CRect& area, const QList<CWall*>* pages) {}
    // A document going away: neither the session nor a receiver keeps its pages or the document.
    virtual void ForgetGameDocument(CVoteDoc* document, const QList<CWall*>* pages) {}
    // The text-bank pane lists the game's answers (on) or goes back to its own list (off); only
    // when the running game shows an answer pane.
    virtual void ShowAnswerPane(bool on) {}
    // The banner of the running game, and the interaction mode it starts in on a wall kind
    // (DrawMode::None: the document keeps its own).
    virtual QString GetGameTitle() const { return QString(); }
    virtual DrawMode GetGameStartMode(WizardKind wallKind) const { return DrawMode::None; }
    // A quiz page's question texts encoded once for the first-generation handsets, and the colour
    // receiver told to send the quiz's questions again.
    virtual void EncodeQuizPage(CWall* wall) {}
    virtual void ResendQuizData() {}
    // The current question's items and options from the wall, for the running game.
    virtual void BuildItemLists(CWall* wall) {}
    // The kind of result set the running game records its answers in, numbered as the class
    // record numbers the kinds (a link set 6); 0 without a game and for a game that keeps none
    // (the joypad games).
    virtual int GetGameSetKind() const { return 0; }
    // Whether the set (null: none) is of the running game's kind (a link set tells the kind of a
    // poll set); with sameGame, also whether a game of the running game's type filled it.
    virtual bool IsSetOfRunningGame(const CRecordSet* set, bool sameGame) const { return false; }
    // The session has no current result set: nothing is recorded into a set, or read back from
    // one, until a game makes or takes its own.
    virtual void ClearSessionResultSet() {}
    // A new result set of the running game's kind with this name, held by the session (a text set
    // empties the application's text bank); null when the game records none.
    virtual CRecordSet* MakeGameResultSet(const QString& name) { return nullptr; }
    // The session's set becomes its current set, counts the class's listed pupils and takes the
    // page as its picture (none without a page); a set made for the game (madeNow) also records
    // the wall and the running game. A page's set taken again keeps what it learnt of its wall
    // when it was made: the tiles revealed since would leave a medal table's items unnamed.
    virtual void AttachGameResultSet(CRecordSet* set, CWall* wall, CWall* picturePage, bool madeNow) {}
    // The session's set becomes its current set again, as it stands: the game carries on in it.
    virtual void ResumeGameResultSet(CRecordSet* set) {}
    // Whether a result set of the session already carries exactly this name.
    virtual bool HasResultSetNamed(const QString& name) const { return false; }
    // The connected receiver brings every handset up to date for the document.
    virtual void RefreshHandsets(CVoteDoc& document) {}
    // The chips leave the wall's cells and line up in the waiting column.
    virtual void ReturnChips(CWall* wall) {}
    // The status bar's progress; an empty text with position -1 hides it.
    virtual void SetProgress(const QString& text, int position, int total) {}
    // One tick of a running game, in the order the document calls them.
    virtual void StepTeamRelay(const CRect& area, CWall* wall) {}
    virtual bool IsAutoAdvanceDue() { return false; }
    // The receiver hands the running game its keys and sends what the game queued.
    virtual void ServiceGameReceiver() {}
    virtual void StepCelebration() {}
    // Reads and clears the session's two redraw requests; true when either was set.
    virtual bool TakeWallRedraw() { return false; }
    virtual bool TakeResultsChanged() { return false; }
    // The running game shows its status line and counts.
    virtual void ShowGameStatus(CWall* wall) {}
    // Whether the running game's tick is due at `now` (see CInteractive::TakeGameTick); the
    // tick runs it (only with a game).
    virtual bool TakeGameTick(uint32_t now) { return false; }
    virtual void RunGameTick(CWall* wall) {}
    // The page's frame composed on the document's view from what changed since the last one.
    virtual void ComposeOnView(CZephkoraDoc& document) {}
    // The running game's display mode (hidden without a game).
    virtual GameDisplay GetGameMode() const { return GameDisplay::Hidden; }
    virtual void SetGameMode(GameDisplay mode, CWall* wall) {}
    // The next display mode, with the handsets told.
    virtual void CycleGameView(CWall* wall) {}
    virtual bool IsPrivateGame() const { return false; }
    // The session's options: quiz auto-advance, moving chips, grabbing tiles.
    virtual void ToggleQuizOption() {}
    virtual bool GetQuizOption() const { return false; }
    virtual void ToggleMoveOption() {}
    virtual bool GetMoveOption() const { return false; }
    virtual void ToggleGrabAllowed() {}
    virtual bool IsGrabAllowed() const { return false; }
    // The play variant kept for the next start.
    virtual void SetPlayMode(PlayMode mode) {}
    // Pausing: the receiver lets the game pause; every chip is drawn and sent again; the
    // handsets are told the game is paused.
    virtual bool CanPause() const { return false; }
    virtual void TouchAllChips() {}
    virtual void ShowPaused(bool paused) {}
    // The running game lets the wall get ready for it (the poll-buttons dialog shows it so).
    virtual void PrepareGameWall(CWall* wall) {}
    // The poll-buttons dialog over the main window for the wall; nothing without one.
    virtual void RunPollButtonDialog(CZephkoraDoc& document, CWall* wall) {}
    // The running game with a poll set: the set moves to a new question and the pupils answer
    // afresh. GetPollSet is null unless a game runs and its set is a poll set.
    virtual CRecordSet* GetPollSet() const { return nullptr; }
    virtual void StartNextPollQuestion(CRecordSet* set, CWall* wall, int page) {}
    // What the document asks of a result set (not owned).
    virtual int GetItemCount(const CRecordSet* set) const { return 0; }
    virtual bool HasAnswers(const CRecordSet* set) const { return false; }
    virtual bool CanAnalyse(const CRecordSet* set) const { return false; }
    // The analysis window of the set in a view (0 per question: at the page's question).
    virtual void ShowAnalysis(CRecordSet* set, int view, int page) {}

    // The numbers the titles of new activities and class registers count on from, kept by the
    // owner of the hosts (the main window's document host) for as long as it lives and handed to
    // its documents with them (CDocHosts): untitled documents, copies, titles made from the page's
    // kind (one counter per kind) and untitled class registers.
    // The names of the activities' temporary folders and of the files copied into them count on
    // from the last ones too, so that no two of this host's activities or copies share a name.
    struct Numbering {
        int nextUntitled = 1;
        int nextDuplicate = 1;
        std::array<int, 24> titleCounters{};
        // The number of the next activity's temporary folder.
        int nextTempFolder = 1;
        // The numbers last given to a copied page or tile picture, an inserted and a pasted free
        // picture, a tile picture copied by the clipboard, and a dropped picture.
        int lastPictureCopy = 0;
        int lastFloatingPicture = 0;
        int lastPastedPicture = 0;
        int lastClipboardFile = 0;
        int lastDroppedPicture = 0;
        // The number last given to a picture the wizard keeps as an activity's own media.
        int lastWizardPicture = 0;
        // The number last given to an untitled class register.
        int lastUntitledRegister = 0;
    };
};
