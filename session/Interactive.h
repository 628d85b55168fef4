#pragma once
// The session engine: binds receivers, pupils, the wall and the running game. It owns the receiver
// drivers and the pupils' chips, runs the main window's poll tick and watches the connection; the
// games and the rest of the engine grow here with them.

#include "document/GameDisplay.h"
#include "document/GameType.h"
#include "document/PlayMode.h"
#include "document/Session.h"
#include "platform/Geometry.h"
#include "platform/HidTransport.h"
#include "results/ClassSession.h"
#include "results/OrdinalSuffix.h"
#include "results/RecordingSession.h"
#include "session/ReceiverMaker.h"
#include "session/ReceiverState.h"
#include "session/SessionHost.h"
#include "session/SignInMode.h"
#include "session/TextEntryMode.h"
#include "wall/WallDrawContext.h"
#include "wall/WizardKind.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class CChip;
class CClass;
class CDataSet;
class CDocument;
class CReceiverWindows;
class CGame;
class CGameMaker;
class CInterface;
class CRecordSet;
class CSessionHost;
class CVoteDoc;
class CWall;
class QPainter;
class tile;

// One item or option of the current question: a wall tile (or a text alone), its grid position and
// the range of stored handset blocks that the colour screens of the pairing games write for it.
struct CLinkItem {
    CLinkItem() = default;
    // Text from the tile's face, else its second side.
    explicit CLinkItem(tile* t);
    explicit CLinkItem(const QString& text) : m_text(text) {}

    tile* m_tile = nullptr;
    QString m_text;
    int m_column = 0;
    int m_row = 0;
    int m_firstBlock = 0;
    int m_blockCount = 0;
};

// The value of the decimal digits that start the text, 0 when it does not start with a digit.
int LeadingDigitsValue(const QString& text);
// Sorts by a key of the entry's tile (0 column, 1 row, 2 the leading number of the tile's text,
// 3 column * 64 + row, 4 row * 64 + column), ascending; equal keys keep their order.
void SortLinkItems(QList<CLinkItem>& list, int key);

// What a session works with, handed over by whoever makes it and kept by them for the session's
// whole life (the application owns the program's, made before its session and ended after it): the
// maker of the games it offers, the maker of its receivers' drivers, the windows it and its
// receivers open over the main window, and the class list whose pupils its handsets are bound to
// (none: the session binds no pupils).
struct CSessionParts {
    const CGameMaker& games;
    const CReceiverMaker& receivers;
    const CReceiverWindows& windows;
    CClass* classList = nullptr;
};

class CInteractive : public CSession, public CClassSession, public CRecordingSession {
public:
    // A session with no game, plain receivers that never start and windows that never open: all
    // that a session of its own floor needs; with no class list, or with the one given.
    CInteractive();
    explicit CInteractive(CClass& classList);
    // The session attaches itself to the class list of its parts, and lets go of it as it ends.
    explicit CInteractive(const CSessionParts& parts);
    ~CInteractive() override;
    CInteractive(const CInteractive&) = delete;
    CInteractive& operator=(const CInteractive&) = delete;

    // Every field back to its start: no receiver (the next tick looks for one at once), idle,
    // no game document and no current set, answer check on, reveal threshold 1, eight teams, the
    // move option on; the application's answer settings, when it has them, win over these. The
    // chips go.
    void Initialise();

    // The answer games' lock-out (the answer check) and how many matching answers turn a tile.
    void SetAnswerLockOut(bool on) { m_answerLockOut = on; }
    bool GetAnswerCheckOption() const { return m_answerLockOut; }
    void SetRevealThreshold(int threshold) { m_revealThreshold = threshold; }
    int GetRevealThreshold() const { return m_revealThreshold; }
    bool GetMoveOption() const { return m_moveOption; }
    void SetMoveOption(bool on) { m_moveOption = on; }
    bool GetQuizOption() const { return m_quizOption; }
    void SetQuizOption(bool on) { m_quizOption = on; }

    // The engine's mode; the previous mode is kept so a caller can restore it. While it is busy the
    // periodic poll leaves the receiver alone.
    void SetMode(SessionMode mode) override {
        m_previousMode = m_mode;
        ChangeMode(mode);
    }
    SessionMode GetMode() const override { return m_mode; }
    SessionMode GetPreviousMode() const override { return m_previousMode; }
    bool IsMode(SessionMode mode) const override { return m_mode == mode; }
    SessionMode GetShownMode() const override {
        return m_mode == SessionMode::Busy ? m_modeBeforeBusy : m_mode;
    }
    void RestoreMode() { ChangeMode(m_previousMode); }
    SessionMode GetBusyFlag() const { return m_mode; }

    // The running game (not owned; null when none) and its type (the private opinion game hangs
    // chips below their tiles). The current receiver listens to the game for its keys.
    void SetCurrentGame(CGame* game, GameType type) override;
    CGame* GetCurrentGame() const override { return m_currentGame; }
    GameType GetCurrentGameType() const override { return m_currentGame ? m_currentGameType : kIdleGameType; }

    // --- receivers and text games as the application's commands ask about them. The plain state
    // follows the current driver; a command test may set it without one. ---
    enum class Receiver { None, SecondGeneration, FirstGenerationHid, FirstGenerationSerial, Serial };
    Receiver m_receiverKind = Receiver::None;
    bool m_receiverConnected = false;
    // A current receiver whose device is open and was not reported unplugged (or the state a
    // command test sets).
    bool IsReceiverConnected() const;
    // The second-generation receiver drives colour handset screens: it is the current one.
    bool IsColourReceiver() const;
    bool IsFirstGenerationReceiver() const {
        return m_receiverKind == Receiver::FirstGenerationHid ||
               m_receiverKind == Receiver::FirstGenerationSerial;
    }
    bool IsSerialReceiver() const { return m_receiverKind == Receiver::Serial; }
    // Connected, and not the colour receiver.
    bool IsMonochromeReceiverConnected() const { return IsReceiverConnected() && !IsColourReceiver(); }
    // The model of the current receiver: kModelColour, kModelFirstGeneration, or kModelNone.
    static constexpr int kModelFirstGeneration = 1;
    static constexpr int kModelNone = 2;
    static constexpr int kModelColour = 3;
    int GetReceiverModel() const;
    // Whether the document's handset screens were brought up to date: true while the application
    // closes (nothing to do), else only with a connected receiver, which the document refreshes.
    bool IsReadyFor(CVoteDoc* document);
    // The firmware update window (of the session's CReceiverWindows), run modally, only with the colour
    // receiver's driver current and no update running; afterwards every handset gets its screen
    // back and the caption bar follows the window's flag.
    virtual void StartFirmwareUpdate();
    // The firmware command (ID_FIRMWARE_UPDATE) opens the update window.
    void RunFirmwareUpdate() { StartFirmwareUpdate(); }
    // Shuts the current receiver down and makes the first receiver that starts current: the
    // colour receiver, else the first-generation USB-serial one.
    virtual void ConnectReceiver();
    // Shuts the current receiver down and forgets it.
    virtual void ShutdownReceiver();
    // The end of the run, before what the receivers' threads use goes (the application, its
    // log): the current receiver is shut down as the window's close does, then every driver ends
    // its link for good (CInterface::EndLink).
    void EndReceivers();
    // The second-generation receiver reports its radio channel, kept as the channel setting.
    virtual void QueryRadioChannel();
    // The serial receiver's "Wireless Channel" dialog, run modally.
    virtual void RunChannelDialog() {}

    // The document the running game plays on (the result sets' list and whether there is a
    // current set come with CResultSetList).
    CVoteDoc* m_gameDocument = nullptr;
    CVoteDoc* GetGameDocument() const { return m_gameDocument; }
    // The current set records the wall's answers as its item for the page (a choice set only),
    // and puts the chips' choices of the page back. Nothing without a current set.
    virtual void StoreWallAnswers(CWall* wall, int page);
    virtual void RestoreWallAnswers(CWall* wall, int page);
    void RecordWallQuestion(CWall* wall, int page) { StoreWallAnswers(wall, page); }
    // A text set as the current set keeps the chip's entered text for its pupil (an empty one is
    // not kept); the pupil is marked changed.
    void RecordTextAnswer(CChip* chip);
    void SetPage(CWall* wall, int page) { RestoreWallAnswers(wall, page); }

    // --- result sets: the session owns every set it was given (CResultSetList) ---
    // A game runs and the set at that index of the result-set list is the current one.
    bool IsActiveResultSet(int index) const;
    // The Joypad Text game is the current game.
    bool joypadTextGame = false;
    bool IsJoypadTextGameCurrent() const { return joypadTextGame; }
    // The text, answer and jump games are the current game.
    bool textGame = false;
    bool answerGame = false;
    bool jumpGame = false;
    bool IsTextGameCurrent() const { return textGame; }
    bool IsAnswerGameCurrent() const { return answerGame; }
    bool IsJumpGameCurrent() const { return jumpGame; }

    // The document that owns the session, when a game runs on one: another document leaves the
    // handsets alone.
    bool IsFreeForDoc(const CVoteDoc* document) const {
        return !m_gameDocument || m_gameDocument == document;
    }
    // The wall and its chips must be drawn again; the document's periodic update takes the flags.
    void SetWallRedrawNeeded() { m_wallRedraw = true; }
    bool TakeWallRedraw() {
        const bool redraw = m_wallRedraw;
        m_wallRedraw = false;
        return redraw;
    }
    void SetSecondRedrawNeeded() { m_secondRedraw = true; }
    bool TakeSecondRedraw() {
        const bool redraw = m_secondRedraw;
        m_secondRedraw = false;
        return redraw;
    }
    // Each game copies its private flag here when it starts; set until the first game starts.
    bool IsPrivateGame() const { return m_privateGame; }
    void SetPrivateGame(bool on) { m_privateGame = on; }

    // --- chips: one per connected handset, owned here, kept sorted by handset id ---
    CChip* FindChip(int handset) const;
    // Null out of range.
    CChip* GetChip(int index) const;
    int GetChipCount() const override { return int(m_chips.size()); }
    CPupilChip* GetPupilChip(int index) const override;
    // What the chip at index holds of an answer, for the result set recording the page
    // (session/SetRecording.cpp).
    bool GetChipAnswer(int index, CHeldAnswer& answer) const override;
    int GetChipItemChoice(int index, int item) const override;
    // The chip's item choices count as the pupil's answer in the current game (in the tally and
    // in the record); without a game every choice made does.
    bool HoldsItemAnswer(const CChip& chip) const;
    // Each chip with a pupil takes back the recorded choice and its place in the side stack; on
    // a running poll or quiz the handsets show the choice again.
    void RestoreRecordedChoices(CRecord& record, CWall& wall) override;
    // The chip of a handset 1..250: the existing one, or a new one inserted in id order. Channel -1
    // spreads handsets over the teams by id. Null for an id outside 1..250 or a channel outside
    // -1..7.
    CChip* ConnectHandset(int handset, int channel, bool connect, uint32_t address);
    void RemoveAllChips();
    // Every chip goes, the current receiver forgets its handsets and the receivers are activated
    // again: the handsets join afresh (after the class list unbound its pupils).
    void RejoinHandsets() override;
    int GetTeamCount() const { return m_teamCount; }
    void SetTeamCount(int count) { m_teamCount = count; }

    // ===== Chip layout: joining, teams, the chip column, moves and dragging (session/ChipLayout.cpp)
    // A chip leaving the session first leaves the cell and tile lists of the walls the session
    // knows (the game's pages, the receiver's current wall), the dragged-chip pointer and the
    // buzzer holder, and its pupil is unbound.
    // Chips with a handset id above id leave and are deleted; the number left (0 for a negative
    // id, which removes nothing).
    int RemoveChipsAbove(int id);
    // A page that is about to be deleted: no chip stands on it or keeps it as its page any more.
    // The session reaches walls only through the game's pages and the receiver's current wall.
    void ForgetWall(CWall* wall);
    // Sorts the chips by handset id.
    void SortChips();
    // Teams of equal size in list order (the first count % n teams one chip more), by id, by id
    // after sorting, or after shuffling the chips.
    void AssignTeams(int n);
    void AssignTeamsById();
    void AssignTeamsInIdOrder();
    void AssignTeamsAtRandom();
    // The rectangle the current wall is drawn in; the side stack starts again at its top.
    void SetWallArea(const CRect& area);
    const CRect& GetWallArea() const { return m_wallArea; }
    static int GetChipHeight() { return 20; }
    // The waiting chips' slots and pitch (16, less when they do not fit the area's height).
    void LayoutChipColumn();
    int GetColumnPitch() const { return m_columnPitch; }
    void ReturnChipToColumn(CChip* chip);
    void ReturnAllChipsToColumn();
    // The chip's place in the side stack right of the wall, at its foot.
    void StackChipAside(CChip* chip);
    // The chips in the side stack (all but the one leaving it) close up from the area's top in the
    // order they stand; answers the row below the last of them.
    int CloseUpStack(const CChip* leaving);
    // The wall's cell and tile lists made again from the chips' cells; chips off the grid wait.
    void RefileChips(CWall* wall);
    // The chips of a new game on the usable cells of the wall (only sent to the column when place
    // is false).
    void PlaceChips(CWall* wall, bool place);
    int CountChipsOnWall() const;
    // The wall shows the chip, as the current game has it (without a game: a chip of this wall or
    // of none).
    bool ShowsChipOn(const CChip& chip, const CWall* wall) const;
    // Highlights the chip under the point; false when there is none.
    bool HitChip(CWall* wall, int x, int y);
    // Picks the chip under the point up with the mouse, and drops it on the cell under the point
    // (outside the grid: crossed and back to the column).
    bool StartChipDrag(CWall* wall, int x, int y);
    bool DropChip(CWall* wall, int x, int y);
    bool GrabChipAt(CWall* wall, int x, int y) { return StartChipDrag(wall, x, y); }
    bool DropChipAt(CWall* wall, int x, int y) { return DropChip(wall, x, y); }
    bool OnChipHover(CWall* wall, int x, int y) { return HitChip(wall, x, y); }
    CChip* GetDraggedChip() const { return m_draggedChip; }
    bool WasChipHit() const { return m_chipHit; }
    // Whether the running game lets the teacher drag chips, and its display mode (dragging starts
    // only in the chips view); set by the game's start.
    void SetChipDragging(bool allowed) { m_chipDragAllowed = allowed; }
    void SetGameDisplayMode(GameDisplay mode);
    GameDisplay GetGameDisplayMode() const { return m_gameDisplayMode; }
    // The text-entry mode of every chip.
    void SetAllChipsTextMode(TextEntryMode mode);
    // The celebration: every chip turns about the wall's middle for 200 frames, then hops.
    void StartCelebration() { m_celebration = 200; }
    void StepCelebration();
    int GetCelebration() const { return m_celebration; }
    // The handsets of the current receiver have cursor keys (false without a receiver).
    bool HasCursorKeys() const;
    // The walls the chips page through themselves: the explicit list, else the game's walls.
    const QList<CWall*>* GetPageList() const { return GetWallList(); }
    // The running game's type, GameType::None when none runs.
    GameType GetRunningGameType() const { return m_currentGame ? m_currentGameType : GameType::None; }
    // ===== end of chip layout

    // --- the tally of the current question: items and options taken from the wall ---
    static constexpr int kMaxLinkItems = 40;
    // Empties both lists and fills them from the wall for the game type (at most 40 of each; the
    // rest is left out and logged).
    void BuildItemLists(CWall* wall, GameType gameType);
    // Counts the choices of the active chips that hold an answer in the current game
    // (HoldsItemAnswer) into the matrix and matches options to items.
    void Tally();
    bool IsTallied() const { return m_tallied; }
    int GetItemCount() const override { return int(m_items.size()); }
    int GetOptionCount() const override { return int(m_options.size()); }
    // Empty entries out of range.
    CLinkItem GetItem(int index) const { return m_items.value(index); }
    CLinkItem GetOption(int index) const { return m_options.value(index); }
    QString GetItemText(int index) const override { return m_items.value(index).m_text; }
    QString GetOptionText(int index) const override { return m_options.value(index).m_text; }
    tile* GetItemTile(int index) const { return m_items.value(index).m_tile; }
    tile* GetOptionTile(int index) const override { return m_options.value(index).m_tile; }
    // The lists as the games' screens fill in their block ranges; appended entries beyond 40 are
    // refused.
    bool AddItem(const CLinkItem& item);
    bool AddOption(const CLinkItem& option);
    void SetItemBlocks(int index, int first, int count);
    void SetOptionBlocks(int index, int first, int count);
    // What the last Tally found; 0 or -1 out of range. Inline: the public games read every cell
    // of the matrix after each key.
    int GetTallyCount(int item, int option) const {
        if (item < 0 || item >= m_items.size() || option < 0 || option >= m_options.size())
            return 0;
        return m_tallyMatrix[item][option];
    }
    int GetMatchedOption(int item) const { return ValueAt(m_itemMatch, item, -1); }
    int GetMatchedOptionCount(int item) const { return ValueAt(m_itemMatchCount, item, 0); }
    int GetItemResponseCount(int item) const { return ValueAt(m_itemAnswers, item, 0); }
    int GetMatchedItem(int option) const { return ValueAt(m_optionMatch, option, -1); }
    int GetMatchedItemCount(int option) const { return ValueAt(m_optionMatchCount, option, 0); }
    int GetOptionResponseCount(int option) const { return ValueAt(m_optionAnswers, option, 0); }
    int GetOptionRankSum(int option) const { return ValueAt(m_rankSums, option, 0); }
    // The numbered answers of the joypad answer game (at most 9 distinct tile texts).
    int GetAnswerTextCount() const { return int(m_answerTexts.size()); }
    QString GetAnswerText(int index) const { return m_answerTexts.value(index); }
    // Fills the answer texts with the wall's distinct tile texts in tile order and gives each tile
    // its answer number; with more than nine distinct texts the list stays empty.
    void CollectDistinctTileTexts(CWall* wall);
    // The walls of the running game: its own list, else the walls of its document; null when
    // there is none.
    const QList<CWall*>* GetWallList() const { return m_wallList; }
    void SetWallList(const QList<CWall*>* walls) { m_wallList = walls; }
    // The class list the session was made with: its pupils are bound to the handsets' chips, and
    // its result sets hold their answers. Null for a session made without one, which binds nobody.
    CClass* GetClassList() const override { return m_classList; }
    // Pupils type their code rather than their name to find themselves.
    bool IsIdentifyByCode() const override { return m_identifyByCode; }
    void SetIdentifyByCode(bool on) override { m_identifyByCode = on; }
    // Joining handsets get the pupil that last used their address.
    bool GetSecondRegisterOption() const override { return m_secondRegisterOption; }
    void SetSecondRegisterOption(bool on) override { m_secondRegisterOption = on; }
    // Flips binding by stored address; switched on, duplicate handsets are resolved in the class.
    void ToggleSecondRegisterOption();
    // The game dialog's text-entry choice: 0 the first (typing on the handset only), 1 the second.
    int GetTextEntryChoice() const { return m_textEntryChoice; }
    void SetTextEntryChoice(int choice) { m_textEntryChoice = choice; }

    // --- the class register's sign-in modes, passed to the current receiver ---
    // Activates the receivers again (with their time-out) when one is connected.
    void ReactivateReceivers();
    void SetReceiverSignInMode(CChip* chip, SignInMode mode);
    // Answers whether any chip changed; 0 without a current receiver.
    int ProcessReceiverSignInInput(SignInMode mode);
    // The running game sends the chip's handset its screen; nothing without a game.
    void UpdateHandsetScreen(CChip* chip);

    // The interference level the radio dialog shows, smoothed over its refreshes and kept while
    // the session runs, so that a second opening goes on from where the first stopped.
    float GetRadioLevel() const { return m_radioLevel; }
    void SetRadioLevel(float level) { m_radioLevel = level; }

    // --- receivers: the session owns one object of each driver and points at the current one ---
    CInterface* GetCurrentReceiver() const { return m_currentReceiver; }
    bool HasCurrentReceiver() const override;
    // Whether the driver is the session's colour receiver, current or not.
    bool IsColourReceiverDriver(const CInterface* receiver) const {
        return receiver && receiver == m_colourReceiver.get();
    }
    // The colour receiver's link clears it when it shuts down.
    void SetCurrentReceiver(CInterface* receiver);
    // The session's driver of each receiver family, made by the session's CReceiverMaker: the
    // colour receiver, and the first-generation USB-serial one tried when it does not start; the
    // first-generation USB receiver and the second handset family's serial one are held with them,
    // never connected by the session. handsets/SessionReceivers.h gives them as their drivers.
    CInterface& GetReceiverDriver(ReceiverFamily family) const;
    // The windows the session and its receivers open over the main window, as the session was made.
    const CReceiverWindows& GetReceiverWindows() const { return m_receiverWindows; }
    // The device node of the current receiver when it is an open USB receiver, else empty: the
    // main window passes on only that node's removal.
    QString GetReceiverDevicePath() const;
    // The poll tick of the main window's timer; a tick that comes while one runs is skipped.
    void PollTick(CDocument* activeDocument);
    void Poll(CDocument* activeDocument) { PollTick(activeDocument); }
    // How long the poll timer may wait before its next tick has work: kShortPollMs while a game
    // runs on an open receiver (its keys, screens and timings are due at every tick); between
    // games the receiver's driver says how long it may rest (CInterface::GetRestingTime), at
    // least kShortPollMs; without a receiver the time until the next connection check, at most
    // kConnectionCheckMs, which also bounds every rest. A session without a game thus wakes the
    // program once every few seconds, not a hundred times a second. The host hears
    // PollPaceChanged whenever the answer may have become shorter outside a tick.
    uint32_t GetPollDelay() const;
    static constexpr uint32_t kShortPollMs = 10;
    static constexpr uint32_t kConnectionCheckMs = 3000;
    // Device notices of the main window.
    void OnReceiverArrived();
    void OnReceiverRemoved();
    // Whether the main window receives device notices. With them, first-generation serial
    // receivers are looked for only at the first connection, when a serial port appears on one of
    // their bridges (OnSerialPortArrived), after the serial receiver in use was lost and on Reset
    // Receiver; without them at every retry.
    void SetDeviceNotices(bool available) { m_deviceNotices = available; }
    bool HasDeviceNotices() const { return m_deviceNotices; }
    void OnSerialPortArrived();
    // A receiver was given up: a colour receiver that never confirmed its mode, or a serial port
    // whose receiver never answered, in three start-ups (Reset Receiver tries it again; so does
    // its arrival notice).
    bool HasGivenUpReceiver() const;
    // The colour receiver's device was given up in this way.
    bool HasGivenUpColourReceiver() const;
    // Removal notices are ignored for that long (the colour receiver opening its device).
    void IgnoreRemovalsFor(uint32_t ms);
    void OnDeviceInserted() { OnReceiverArrived(); }
    void OnDeviceRemoved() { OnReceiverRemoved(); }
    void BlockRemovalNotices() { IgnoreRemovalsFor(1000); }
    // The handset option (automatic joining): whether the current receiver offers it, and passing
    // the changed setting on to it.
    int SupportsHandsetOption() const;
    void ApplyHandsetOption();
    // The status line: receiver name, handset count and channel.
    void ShowConnectionStatus();
    // The main window's host, or the plain stand-in while none is installed.
    CSessionHost& GetHost() const { return m_host ? *m_host : CSessionHost::Plain(); }
    void SetHost(CSessionHost* host) { m_host = host; }
    // The handset that holds the open buzzer window, 0 when none.
    int GetBuzzerHolder() const { return m_buzzerHolder; }
    void SetBuzzerHolder(int handset) { m_buzzerHolder = handset; }
    // The current receiver's connection state for the status pane; Starting without one.
    ReceiverState GetReceiverState() const;
    // A game runs, the pointer is over one of its chips and the game lets the teacher drag them.
    bool CanDragChips() const { return m_currentGame && m_chipHit && m_chipDragAllowed; }
    // The colour receiver loads its handset fonts; once, at start-up, after the main frame.
    void LoadHandsetFonts();

    // ===== Games (session/GameSession.cpp): the twenty games, starting, display modes, team play
    // The twenty games in list order (owned by the session, made with it).
    const std::vector<CGame*>& GetGameList() const { return m_gameList; }
    // Null for None and a number no game has.
    CGame* GetGameOfType(GameType type) const;
    // The game a wall kind (WizardKind::None a free wall) is offered with first.
    CGame* GetDefaultGame(WizardKind wallKind) const;
    // Makes the game current (its type from the game); null clears it.
    void SetCurrentGame(CGame* game);
    // Starts the current game on the wall: chips on the wall's page, team turns, running,
    // the game's own start, the grab-allowed flag; logged.
    void StartGame(CWall* wall);
    // The banner of a running game: "Game:"-style title and the game's name.
    QString GetGameTitle() const;
    // The current game's display mode (0 without a game) and its changes, which move the chips
    // (SetGameMode, CycleGameDisplay) or only set the mode (ForceGameMode, CycleGameMode).
    GameDisplay GetGameMode() const;
    void SetGameMode(GameDisplay mode, CWall* wall);
    void ForceGameMode(GameDisplay mode);
    void CycleGameMode();
    void CycleGameDisplay(CWall* wall);
    void CycleGameView(CWall* wall) { CycleGameDisplay(wall); }
    // Paused or running: the wall area and the chip column follow the rectangle and the
    // current game draws, in the context the page is drawn in (session/GameDraw.cpp).
    void DrawGame(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context);
    // Team play in play modes 1..4 with a game whose teams take turns.
    void InitTeamTurns();
    void StepTeamRelay(const CRect& area, CWall* wall);
    CChip* PassTurn(CChip* chip, const CRect& area, CWall* wall);
    CChip* HandOver(CChip* from, CChip* to, const CRect& area, CWall* wall);
    // The grab-allowed flag (the document's command toggles it); false without a game.
    void InitGrabAllowed();
    void ToggleGrabAllowed();
    bool IsGrabAllowed() const;
    // With the quiz option on: every chip in the side stack for 4000 ms.
    bool IsAutoAdvanceDue();
    void SetChipsPage(CWall* wall);
    void ClearPinballStates();
    void StampGameStart();
    uint32_t GetGameStartTick() const override { return m_gameStartTick; }
    // Fewer chips stand on the wall than the current game allows; false without a game.
    bool HasRoomOnWall() const;
    // One pass of neighbour swaps by handset id (a game's start).
    void SortChipsById();
    // The first chip listed on each tile holds it (grab state 2); every other chip none.
    void MarkTileHolders(CWall* wall);
    // The side-stack column right of the wall area; stacked chips move to it.
    void AlignChipColumn();
    // A current receiver that lets the game pause.
    bool CanPause() const;
    // Whether the teacher may choose a play variant: only the first-generation handsets play
    // them, between games any of them, during a game only one that takes variants (a running
    // game that takes none sets the variant back to everyone playing).
    bool CanChangePlayMode();
    void ToggleQuizOption() { m_quizOption = !m_quizOption; }
    void ToggleMoveOption() { m_moveOption = !m_moveOption; }
    int GetMedalMaximum() const { return m_medalMaximum; }
    void SetMedalMaximum(int maximum) { m_medalMaximum = maximum; }
    // A game asks for its tick; the document's session tick runs it at most every 250 ms.
    void RequestGameTick() { m_gameTickRequest = true; }
    // Whether the tick asked for is due at `now`: true at most once in more than 250 ms, and
    // then the request is taken.
    bool TakeGameTick(uint32_t now);
    bool GetGameTickRequest() const { return m_gameTickRequest; }
    void ClearGameTickRequest() { m_gameTickRequest = false; }
    void SetGameDocument(CVoteDoc* document) { m_gameDocument = document; }
    void ClearGameDocument() { m_gameDocument = nullptr; }
    bool HasGameDocument() const { return m_gameDocument != nullptr; }
    // The games, made once by the session's maker (CGameMaker) and listed in the game dialog's
    // order, each attached to the session.
    void BuildGameList();
    // The current game's own arrangement of the wall by the answers (CGame::ArrangeWall), as an
    // answer changes it; nothing without a current game.
    void ArrangeWall(CWall* wall);
    // ===== end of games
    // ===== medals of the answer games (session/Medals.cpp)
    // A right answer to the item: the pupil's medal in the current medal table, a hop with its
    // glow and a highlight, the pupil marked changed; a wrong one: the pupil's second medal. Both
    // store the pupil's count of unanswered items among the first cells tiles. Nothing is recorded
    // without a current medal table.
    void AwardMedal(CChip* chip, int item, int cells);
    void RecordSecondMedal(CChip* chip, int item, int cells);
    // The pupil's time for his next medal runs from now.
    void TouchMedalEntry(CChip* chip);
    // ===== end of medals

    // The play variant chosen in a game (0 none) and the results-changed mark the document reads.
    PlayMode GetPlayMode() const { return m_playMode; }
    void SetPlayMode(PlayMode mode) { m_playMode = mode; }
    void SetResultsChanged() { m_resultsChanged = true; }
    bool TakeResultsChanged() {
        const bool changed = m_resultsChanged;
        m_resultsChanged = false;
        return changed;
    }

protected:
    // The first-generation USB-serial receiver, tried when the colour receiver does not start;
    // none until its driver comes.
    virtual CInterface* GetSerialReceiver();
    // Open windows on a set let go of it before it is deleted.
    void OnResultSetRemoving(CRecordSet* set) override;

private:
    // The drivers of every receiver family, made by the session's maker.
    void MakeReceivers();
    void Connect();
    // After a failed connection: logs once and shows on the status line a receiver that is plugged
    // in but could not be opened, or restores the plain line when there is none any more.
    void ShowOpenFailure(const DeviceOpenFailure& failure);
    bool PollReceiver(CDocument* activeDocument, uint32_t now);
    void WatchConnection(uint32_t now);
    // The display mode just chosen, shown: the chips on their choices in the chips view, the
    // game's own arrangement of the wall, the colour handsets told whether answers are open, the
    // tiles drawn again.
    void ShowGameView(CWall* wall);
    static int ValueAt(const std::vector<int>& values, int index, int otherwise) {
        return index >= 0 && index < int(values.size()) ? values[size_t(index)] : otherwise;
    }

    bool m_answerLockOut = true;
    int m_revealThreshold = 1;
    bool m_moveOption = true;
    bool m_quizOption = false;
    bool m_wallRedraw = false;
    bool m_secondRedraw = false;
    bool m_privateGame = true;
    SessionMode m_mode = SessionMode::Idle;
    SessionMode m_previousMode = SessionMode::Idle;
    // The mode before the engine last became busy: what the pages show meanwhile.
    SessionMode m_modeBeforeBusy = SessionMode::Idle;
    void ChangeMode(SessionMode mode) {
        if (mode == SessionMode::Busy && m_mode != SessionMode::Busy)
            m_modeBeforeBusy = m_mode;
        m_mode = mode;
    }
    CGame* m_currentGame = nullptr;
    GameType m_currentGameType = kIdleGameType;

    std::vector<std::unique_ptr<CChip>> m_chips;
    int m_teamCount = 8;
    // ===== Chip layout state
    // The class list binds a pupil to a joining chip, and unbinds it when the chip leaves.
    bool BindPupil(CChip* chip);
    void UnbindPupil(CChip* chip);
    // During a game, the current page's answers go to the current set before chips leave.
    void StoreAnswersBeforeChipsLeave();
    // Takes a leaving chip out of every list that points at it.
    void ForgetChip(CChip* chip);
    CRect m_wallArea;
    int m_chipColumnX = 0;
    int m_stackY = 0;
    int m_columnCount = 0;
    int m_columnPitch = 0;
    CChip* m_draggedChip = nullptr;
    bool m_chipHit = false;
    bool m_chipDragAllowed = false;
    GameDisplay m_gameDisplayMode = GameDisplay::Hidden;
    int m_celebration = 0;
    // ===== end of chip layout state
    // The current question's items and options, and what the tally made of them.
    QList<CLinkItem> m_items;
    QList<CLinkItem> m_options;
    int m_tallyMatrix[kMaxLinkItems][kMaxLinkItems] = {};
    std::vector<int> m_itemMatch, m_itemMatchCount, m_itemAnswers;
    std::vector<int> m_optionMatch, m_optionMatchCount, m_optionAnswers, m_rankSums;
    bool m_tallied = false;
    QStringList m_answerTexts;
    const QList<CWall*>* m_wallList = nullptr;
    bool m_identifyByCode = false;
    bool m_secondRegisterOption = false;
    int m_textEntryChoice = 0;
    PlayMode m_playMode = PlayMode::Everyone;
    bool m_resultsChanged = false;
    // What the session was made with (CSessionParts).
    const CGameMaker& m_gameMaker;
    const CReceiverMaker& m_receiverMaker;
    const CReceiverWindows& m_receiverWindows;
    CClass* const m_classList;
    // ===== Games state
    std::vector<std::unique_ptr<CGame>> m_games;
    std::vector<CGame*> m_gameList;
    uint32_t m_gameStartTick = 0;
    uint32_t m_passTick = 0;
    bool m_grabAllowed = false;
    // The relay's tick sound plays once in each second of the tick count.
    uint32_t m_lastRelaySecond = uint32_t(-1);
    // The quiz's automatic advance: armed when every pupil has finished, due some time later.
    bool m_advanceArmed = false;
    uint32_t m_advanceDue = 0;
    int m_medalMaximum = 0;
    bool m_gameTickRequest = false;
    // The game's next tick runs after this.
    uint32_t m_nextGameTick = 0;
    // ===== end of games state

    // The drivers live a floor above the session: it holds them through their seam, asking each
    // alike what only some drivers know.
    void ForgetGivenUpReceivers();
    void ForgetGivenUpSerialPorts();
    std::unique_ptr<CInterface> m_colourReceiver;
    std::unique_ptr<CInterface> m_serialReceiver;
    std::unique_ptr<CInterface> m_firstGenHidReceiver;
    std::unique_ptr<CInterface> m_tindrelReceiver;
    CInterface* m_currentReceiver = nullptr;
    CSessionHost* m_host = nullptr;
    int m_buzzerHolder = 0;
    // The poll tick's connection watch: check at the next tick; only restart the wait at the next
    // tick; the receiver was connected at the last check; the device in use was reported unplugged
    // (until a receiver starts again).
    bool m_connectNow = true;
    bool m_deferCheck = false;
    bool m_wasConnected = false;
    bool m_unplugged = false;
    bool m_firstConnection = true;
    bool m_deviceNotices = false;
    bool m_lookForSerial = true;
    // The failure of the retries is logged once, until a receiver starts.
    bool m_retryLogged = false;
    DeviceOpenFailure m_serialOpenFailure;
    QString m_openFailureShown;
    bool m_polling = false;
    uint32_t m_nextSetupStep = 0;
    uint32_t m_nextCheck = 0;
    uint32_t m_removalBlockEnd = 0;
    bool m_removalBlocked = false;
    float m_radioLevel = 0.0f;

    // Tells the host that the poll may be due sooner than it planned: a receiver came or went, or
    // a device notice asks for a check at once.
    void PollPaceChanged();
};
