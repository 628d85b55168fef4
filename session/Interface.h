#pragma once
// The receiver driver interface: every exchange between the running game, the class register and
// the radio hardware goes through the virtual operations of CInterface. The session engine owns one
// object of each concrete driver and keeps a pointer to the one that is connected. The base holds
// what every driver shares: the owning session, the listening game, the key queue read from the
// radio, two arrays of outgoing command records, a small per-handset table, the key letter texts of
// handset text entry, and the routine that turns a queued key press into a call of the game.
//
// The slots are declared in the order the drivers and games know them by; a slot whose body
// belongs to a game or a screen family does nothing here until that code overrides it.

#include "document/GameType.h"
#include "platform/Geometry.h"
#include "platform/HidTransport.h"
#include "platform/Types.h"
#include "results/AnalysisDisplay.h"
#include "session/ReceiverState.h"
#include "session/SignInMode.h"
#include "session/TextEntryMode.h"

#include <QList>

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CChip;
class CClass;
class CGame;
class CInteractive;
class CWall;
class CDocument;
class CRecordSet;

// One key press read from the radio.
struct CKeyCom {
    // 1 when the record came from the serial receiver, whose digit keys 2, 4, 6 and 8 then also
    // act as cursor keys; 0 for the USB receivers.
    int32_t m_digitsAsArrows = 0;
    // 1..17 on the keypad handsets; 0..39 on the full-keyboard handsets (buzzer key 100).
    BYTE m_key = 0;
    BYTE m_handset = 0;  // 1..250
    BYTE m_aux = 0;      // driver-specific, 0 from the USB receivers
    BYTE m_sequence = 0; // driver-specific, 0 from the USB receivers

    // The digit 0..9 a key code stands for on the keypad, -1 for any other key.
    static int GetDigit(int key);
    int GetDigit() const { return GetDigit(m_key); }
    // The digit of a key code with bit 7 set (128 + a digit key's code), -1 for any other code.
    static int GetHighDigit(int key) { return key >= 128 ? GetDigit(key - 128) : -1; }
    bool IsLeftKey() const;
    bool IsRightKey() const;
    bool IsAnyKey() const;
};

// One outgoing command record, laid out as a HID output report followed by a flag byte: byte 0 the
// report id (always 0), byte 1 the payload length, bytes 2..67 the payload, byte 68 a flag of the
// first-generation drivers.
struct COutCom {
    static constexpr int kPayloadSize = 66;
    static constexpr int kRecordSize = 69;
    std::array<BYTE, kRecordSize> m_bytes{};

    BYTE ReportId() const { return m_bytes[0]; }
    BYTE Length() const { return m_bytes[1]; }
    void SetLength(int length) { m_bytes[1] = static_cast<BYTE>(length); }
    BYTE* Payload() { return m_bytes.data() + 2; }
    const BYTE* Payload() const { return m_bytes.data() + 2; }
    BYTE Flag() const { return m_bytes[68]; }
    void SetFlag(BYTE flag) { m_bytes[68] = flag; }

    // The command frame of the serial receivers: byte 1 = length + 3, then 0x3A, length + 1, the
    // payload and a check byte that is the XOR of every frame byte before it.
    void SetFrame(const BYTE* payload, int length);
    // Writes the frame's second length byte and check byte again from byte 1 (after bytes of the
    // payload were changed in place); nothing when byte 1 holds no frame length that fits.
    void FinishFrame();
    // A frame of one, two or five payload bytes, replacing the record's frame.
    void AddByte(BYTE a) { SetFrame(&a, 1); }
    void AddTwoBytes(BYTE a, BYTE b) {
        const BYTE payload[2] = {a, b};
        SetFrame(payload, 2);
    }
    void AddFiveBytes(BYTE a, BYTE b, BYTE c, BYTE d, BYTE e) {
        const BYTE payload[5] = {a, b, c, d, e};
        SetFrame(payload, 5);
    }
};

class CInterface {
public:
    static constexpr int kHandsetIds = 251; // ids 1..250, index 0 unused
    static constexpr int kKeyLetterTexts = 20;

    CInterface();
    virtual ~CInterface();
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;

    // --- slots 0..8: link and poll contract ---
    virtual void ApplyPendingChannelChange() {}
    virtual int IsFirmwareUpdateRunning() { return 0; }
    virtual int Initialise(CInteractive* session) {
        InitialiseBase(session);
        return 0;
    }
    virtual void StepSetup() {}
    virtual void ServiceOutput() {}
    virtual void ServiceFirmwareUpdate() {}
    // Answers 0 when the device is lost.
    virtual int PollInput() { return 0; }
    virtual void SignalAllHandsets(int on) {}
    virtual int IsDeviceOpen() { return 0; }
    // After an Initialise that failed: the receiver device that is plugged in but could not be
    // opened, empty when there was none.
    virtual DeviceOpenFailure GetOpenFailure() const { return {}; }
    // The radio channel the handsets use as the status line names it (0-based), -1 when not known.
    // The channel the receiver reported or was set to, which the application keeps.
    virtual int GetShownChannel() const;

    // --- slots 9..27: the games' key handlers ---
    // The bodies here are the keypad handsets' keys, which every receiver family shares unless it
    // has keys of its own (the families in handsets/ override them); a slot with an empty body here
    // takes keys only on the families that override it.
    // The private flag is the game's (the private variants); the text games' kind is -1 for any
    // text and 3 for the number game's digits.
    virtual void OnQuizNavigationKey(CChip* chip, const CKeyCom& key) {}
    // The joypad games' common key handling (session/JoypadKeys.cpp): the keypad handsets' arrows
    // step the chip, X hops (or passes the turn in play mode 1); Grab's X takes or lets go of the
    // tile under the chip; Jump and Pinball take any key.
    virtual void OnJoypadKey(CChip* chip, const CKeyCom& key);
    virtual void OnJoypadGrabKey(CChip* chip, const CKeyCom& key);
    virtual void OnJoypadAnswerAltKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnJoypadAnswerKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnAnswerKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnPinballKey(CChip* chip, const CKeyCom& key);
    virtual void OnJumpKey(CChip* chip, const CKeyCom& key);
    // A chip off the wall steps onto column 0 of the row level with its home place, when there is
    // room on the wall and the pupil is not blocked; answers whether it did.
    bool EnterWallAtHomeRow(CChip* chip, CWall* wall);
    virtual void OnTextAltKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnTextKey(CChip* chip, const CKeyCom& key, TextEntryMode mode) {}
    // The polls' digit keypads (session/PollKeys.cpp): digits name a numbered tile, key 5 clears
    // what was typed, key 17 sends it.
    virtual void OnPollKey(CChip* chip, const CKeyCom& key, int privateFlag);
    virtual void OnSelfPacedAltKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnSelfPacedKey(CChip* chip, const CKeyCom& key) {}
    // The quiz's keys on the digit keypads (session/QuizKeys.cpp): a digit 1..6 answers by the
    // answer's number, the cursor keys highlight an option and X answers with it.
    virtual void OnQuizKey(CChip* chip, const CKeyCom& key, int privateFlag);
    virtual void OnOpinionKey(CChip* chip, const CKeyCom& key, int privateFlag) {}
    virtual void OnMatchKey(CChip* chip, const CKeyCom& key, int privateFlag) {}
    virtual void OnRankKey(CChip* chip, const CKeyCom& key, int privateFlag) {}
    virtual void OnJoypadTextAltKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnJoypadTextKey(CChip* chip, const CKeyCom& key) {}
    // The games' text handlers: a whole text a colour handset sent (text and number games, the
    // joypad answer and joypad text games, the self-paced quiz).
    virtual void OnTextEntryText(CChip* chip, const QString& text) {}
    virtual void OnJoypadAnswerText(CChip* chip, const QString& text) {}
    virtual void OnSelfPacedText(CChip* chip, const QString& text) {}
    virtual void OnJoypadTextText(CChip* chip, const QString& text) {}

    // --- slots 28..33 ---
    virtual QString GetGameTitle(GameType gameType) { return {}; }
    virtual int HasCursorKeys() { return 1; }
    // The handset option command (pupils' handsets answer by themselves) applies to this receiver.
    virtual int SupportsHandsetOption() { return 0; }
    virtual void RequestReactivation() {}
    virtual void ProcessResultReviewKeys() {}
    virtual void ShowResultReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int question,
                                  CDocument* document) {}
    // ===== the results review on handsets (the families' screens and keys in handsets/:
    // ReviewKeys.cpp, FirstGenReviewScreens.cpp, KV2ReviewScreens.cpp)
    // While the analysis window shows a set and no game runs, each pupil sees his own results of
    // it. With no chip every handset is prepared for the review of the set, with a chip that
    // pupil's review is shown. grouping: the window's grouping; item: the
    // question the window shows; detail: its detail toggle.
    virtual void SendReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int item, int detail) {}
    // The analysis window's tick: the queued keys go to the review (a handset not known yet joins
    // first), then the queued output is sent. Nothing is taken while a game runs. Here a key only
    // joins its handset; the colour receiver pages through the review.
    virtual void DispatchReviewKeys(CRecordSet* set, AnalysisGrouping grouping, int item, int detail);
    // The question set's review on the colour handsets: every handset's stored pages, one pupil's
    // page.
    virtual void SendQuestionReviewScreens() {}
    virtual void SendScoreReviewScreen(CChip* chip) {}
    // ===== end of the results review

    // --- slots 34, 35: key dispatch ---
    // Hands every queued key to the listening game; answers the number of keys (1 while the
    // session is idle or reconnecting, when nothing is dispatched).
    virtual int DispatchKeys();
    virtual void HandleKey(const CKeyCom& key);

    // --- slots 36..49: sign-in, buzzer, reviews, joins ---
    // The text slots take a received record's text, the field it was typed in (its context byte)
    // and, for a choice from a list, the value chosen.
    virtual void OnSignInText(CChip* chip, const QString& text, int field, int value) {}
    virtual void OnSignInKey(CChip* chip, const CKeyCom& key) {}
    virtual void OnPickNameText(CChip* chip, const QString& text, int field, int value) {}
    virtual void OnPickNameKey(CChip* chip, const CKeyCom& key) {}
    virtual void Slot40() {}
    virtual void OnTeamKey(CChip* chip, const CKeyCom& key) {}
    virtual void Slot42() {}
    virtual void OnBuzzerKey(const CKeyCom& key, CChip* chip, uint32_t tick) {}
    virtual void OnDataEntryText(CChip* chip, const QString& text, int field, int value) {}
    virtual void OnDataEntryKey(CChip* chip, const CKeyCom& key) {}
    virtual void ShowScoreReview(CChip* chip) {}
    virtual void ShowScoreReviewAll() {}
    virtual void OnHandsetJoined(CChip* chip, CDocument* document) {}
    virtual void RefreshAllHandsets(CDocument* document) {}
    // Forgets the handsets registered with the receiver; the receivers here keep no such list
    // beyond the session's chips.
    virtual void ClearHandsets() {}
    // Called by the session every 3000 ms while a receiver is connected.
    virtual void CheckInterference() {}
    // A chip's frame step changed what its handset shows (the pinball run); the receivers that
    // draw that screen send it again.
    virtual void OnChipEvent(CChip* chip) {}
    // A private game's answers locked while the wall shows results, and unlocked again; only the
    // colour handsets are told.
    virtual void SendLockSignal(CChip* chip, bool locked) {}
    // A pupil who joins the answer game starts the colour handsets' crossword afresh.
    virtual void ResetCrosswordPupil(CChip* chip) {}
    // A recorded choice given back to the chip is shown on its colour handset's quiz screen.
    virtual void ShowQuizChoice(CChip* chip) {}

    // --- slots 51..60: game screens, one handset and all handsets ---
    virtual void OpinionScreenOne(CChip* chip, int privateFlag) {}
    virtual void OpinionScreenAll(int privateFlag) {}
    virtual void QuizScreenOne(CChip* chip, int privateFlag) {}
    virtual void QuizScreenAll(int privateFlag) {}
    virtual void MatchScreenOne(CChip* chip) {}
    virtual void MatchScreenAll() {}
    virtual void RankScreenOne(CChip* chip) {}
    virtual void RankScreenAll() {}
    virtual void JoypadTextScreenAll() {}
    virtual void JoypadTextScreenOne(CChip* chip) {}

    // --- slots 61..72: the screen slots above with their private flag fixed ---
    virtual void PrivateQuizScreenOne(CChip* chip) { QuizScreenOne(chip, 1); }
    virtual void PrivateQuizScreenAll() { QuizScreenAll(1); }
    virtual void PublicQuizScreenOne(CChip* chip) { QuizScreenOne(chip, 0); }
    virtual void PublicQuizScreenAll() { QuizScreenAll(0); }
    virtual void PrivateOpinionScreenOne(CChip* chip) { OpinionScreenOne(chip, 1); }
    virtual void PrivateOpinionScreenAll() { OpinionScreenAll(1); }
    virtual void PublicOpinionScreenOne(CChip* chip) { OpinionScreenOne(chip, 0); }
    virtual void PublicOpinionScreenAll() { OpinionScreenAll(0); }
    virtual void PrivatePollScreenOne(CChip* chip) { PollScreenOne(chip, 1); }
    virtual void PrivatePollScreenAll() { PollScreenAll(1); }
    virtual void PublicPollScreenOne(CChip* chip) { PollScreenOne(chip, 0); }
    virtual void PublicPollScreenAll() { PollScreenAll(0); }

    // --- slots 73..92 ---
    virtual void PollScreenOne(CChip* chip, int privateFlag) {}
    virtual void PollScreenAll(int privateFlag) {}
    virtual void SelfPacedScreenOne(CChip* chip) {}
    virtual void SelfPacedScreenAll() {}
    virtual void JoypadScreenOne(CChip* chip) {}
    virtual void JoypadScreenAll() {}
    virtual void JoypadGrabScreenOne(CChip* chip) {}
    virtual void JoypadGrabScreenAll() {}
    virtual void JoypadAnswerScreenOne(CChip* chip) {}
    virtual void JoypadAnswerScreenAll() {}
    virtual void JumpScreenOne(CChip* chip) {}
    virtual void JumpScreenAll() {}
    virtual void PinballScreenOne(CChip* chip) {}
    virtual void PinballScreenAll() {}
    virtual void AnswerScreenOne(CChip* chip) {}
    virtual void AnswerScreenAll() {}
    virtual void TextScreenOne(CChip* chip) {}
    virtual void TextScreenAll() {}
    virtual void NumberScreenOne(CChip* chip) {}
    virtual void NumberScreenAll() {}

    // --- slots 93..98 ---
    virtual void ShowJoypadPrompt(int noCross) {}
    virtual void ClearReceivers() {}
    virtual void ResetHandsetLink() {}
    // The end of the run: the driver's own threads are joined and its device closed, and nothing
    // starts them again. What is queued is dropped; the session is not told.
    virtual void EndLink() {}
    virtual void ActivateReceivers() {}
    virtual void ActivateReceiversWithTimeout() {}
    virtual void SendAutoJoinOption() {}

    // --- slots 99..131: the first-generation screens; their arguments come with those screens ---
    virtual void Slot99() {}
    virtual void PinballScreen(CChip* chip) {}
    virtual void Slot101() {}
    virtual void UnusedFrame() {}
    virtual void PlaySignalPattern() {}
    virtual void ShowNameEntry(CChip* chip) {}
    virtual void Slot105() {}
    virtual void JumpScreen(CChip* chip) {}
    virtual void JumpScreenFrame(CChip* chip) {}
    virtual void SendBlankScreen(int handset) {}
    virtual void ShowReviewAnswer(CChip* chip, int number, QString answer, QString correct, int mark) {}
    virtual void ShowReviewScore(CChip* chip, int correct, int wrong, int unanswered) {}
    virtual void ShowReviewChoice(CChip* chip, QString first, QString second) {}
    virtual void ShowPollScreen(CChip* chip) {}
    virtual void ShowSelfPacedScreen(CChip* chip) {}
    virtual void ShowQuizScreen(CChip* chip) {}
    virtual void ShowJoypadCross(CChip* chip) {}
    virtual void ShowDataEntry(CChip* chip) {}
    virtual void Slot117() {}
    virtual void ShowScoreValue(CChip* chip) {}
    virtual void ShowDateValue(CChip* chip) {}
    virtual void ShowListValue(CChip* chip) {}
    virtual void ShowChoiceValue(CChip* chip, int secondTexts) {}
    virtual void ShowTextValue(CChip* chip) {}
    virtual void ShowSymbolGrid(CChip* chip) {}
    virtual void ShowPickName(CChip* chip, bool notFound) {}
    virtual void ShowOpinionScreen(CChip* chip) {}
    virtual void ShowJoypadChoice(CChip* chip) {}
    virtual void ShowAnswerScreen(CChip* chip) {}
    virtual void ShowJoypadWord(CChip* chip) {}
    virtual void ShowTextEntryScreen(CChip* chip, int alternative) {}
    virtual void ShowJoypadTile(CChip* chip) {}
    virtual void SerialReceiverOperation() {}

    // --- slots 132..145 ---
    virtual int IsSetupPending() { return m_setupPending != 0; }
    // How long the session's poll may rest between games when nothing comes from the receiver:
    // 0 while the driver has work at every tick (the default: its output and keep-alives follow
    // the ticks), else the time until its next timed step. A driver that rests the poll wakes it
    // (CSessionHost::PollPaceChanged) as soon as the receiver sends something or a command is
    // queued for it.
    virtual uint32_t GetRestingTime(uint32_t now) { return 0; }
    virtual void ShowSignInScreen(CChip* chip, SignInMode mode) {}
    virtual int ProcessSignInInput(SignInMode mode) { return 0; }
    virtual int GetInterferenceRate() { return 0; }
    // Clears the interference counter of the USB-serial receiver (the radio dialog's refresh).
    virtual void ResetInterferenceCount() {}
    virtual void ClearKeyQueue() { m_keys.clear(); }
    virtual void ClearCommands() { m_commands.clear(); }
    // Connects the handset of every queued key (the USB colour receiver's handsets join by
    // registration instead).
    virtual void AutoConnectFromKeys();
    virtual CChip* CreateChipForKey(const CKeyCom& key);
    virtual void SendCommandRecord(const COutCom& record) {}
    virtual int GetActivationState() { return 2; }
    virtual int IsGameReadyForSignal() { return 0; }
    // Handset text entry, shared by every driver: edits the text and the chip's text-entry state
    // in place. A mode fixes the input mode for this key; ChipsOwn uses the chip's own mode.
    virtual void HandleTextKey(const CKeyCom& key, QString& text, CChip* chip, TextEntryMode mode);
    // The steps of text entry that the screens and games share. InsertTextChar answers false when
    // the text is already as long as a typed text may grow (kMaxTypedText) and leaves it alone;
    // upper and sentence case change the letter's case, any other mode types it as it is.
    static constexpr int kMaxTypedText = 255;
    static bool InsertTextChar(QString& text, CChip* chip, QChar character, TextEntryMode caseMode);
    // The predictive modes' letter case follows mode; ChipsOwn takes the chip's mode.
    static void StartPrediction(CChip* chip, QString& text, TextEntryMode mode = TextEntryMode::ChipsOwn);
    static void ApplyPrediction(CChip* chip, QString& text, int direction,
                                TextEntryMode mode = TextEntryMode::ChipsOwn);
    // Keeps 0 <= word start <= cursor <= length; the screens call it before they draw.
    static void ClampTextCursor(CChip* chip, const QString& text);
    static bool IsAllDigits(const QString& text);
    // The 48 symbols of the symbol grid, 8 columns by 6 rows (index = row * 8 + column).
    static constexpr int kSymbolColumns = 8;
    static constexpr int kSymbolRows = 6;
    static const QString& GetSymbolGrid();
    virtual int SendHandsetAddress(int handset, int a, int b, int c) { return 0; }
    virtual int UsesKeyRepeatFilter() { return 0; }

    // --- what only some drivers have; the others answer nothing and do nothing ---
    // A device given up after start-ups that never answered (the colour receiver's, a serial
    // port), and forgetting it so that the next connection tries it again.
    virtual bool HasGivenUpDevice() const { return false; }
    virtual void ForgetGivenUpDevices() {}
    // Asks the receiver for its radio channel, which it reports later.
    virtual void QueryRadioChannel() {}
    // The device node while the receiver is open on one, else empty.
    virtual QString GetDevicePath() const { return {}; }
    // Loads the handset fonts from the data folder.
    virtual void LoadFonts() {}
    // The firmware update marked running while its window is open.
    virtual void SetFirmwareUpdateRunning(bool running) {}

    // --- shared state, read by the session and the drivers ---
    CInteractive* GetSession() const { return m_session; }
    // The class list of the driver's session; null without a session or without a class list.
    CClass* GetClassList() const;
    CWall* GetCurrentWall() const { return m_currentWall; }
    void SetCurrentWall(CWall* wall) { m_currentWall = wall; }
    CGame* GetListener() const { return m_listener; }
    void SetListener(CGame* game) { m_listener = game; }
    // A game starts: the wall it plays on, the game that listens, the document's drawing area and
    // its pages (not owned; the session forgets them with the wall or document).
    void BindGame(CWall* wall, CGame* game, const CRect& drawingArea, const QList<CWall*>* pages) {
        m_currentWall = wall;
        m_listener = game;
        m_drawingArea = drawingArea;
        m_pageList = pages;
    }
    const CRect& GetDrawingArea() const { return m_drawingArea; }
    const QList<CWall*>* GetPageList() const { return m_pageList; }
    void ForgetPageList(const QList<CWall*>* pages) {
        if (m_pageList == pages)
            m_pageList = nullptr;
    }
    ReceiverState GetReceiverState() const { return m_receiverState; }
    const std::vector<CKeyCom>& GetKeys() const { return m_keys; }
    void QueueKey(const CKeyCom& key) { m_keys.push_back(key); }
    const QString& GetKeyLetterText(int key) const;

protected:
    // First step of every driver's Initialise: stores the session and loads the key letter texts.
    void InitialiseBase(CInteractive* session);
    // The set-up progress on the main window: hidden with an empty label, hidden with a label, a
    // position of 100, a position of a total.
    void HideSetupProgress();
    void HideSetupProgress(const QString& label);
    void ShowSetupProgress(int position, const QString& label);
    void ShowSetupProgress(int position, int total, const QString& label);
    // Hands a key to the sign-in mode's handler: name entry, pick name, team choice, buzzer and
    // data entry take keys, the other modes none.
    void RouteSignInKey(CChip* chip, const CKeyCom& key, SignInMode mode, uint32_t tick);
    // The key-repeat filter of the receivers that ask for one; answers false to drop the key.
    virtual bool PassesKeyRepeatFilter(CChip* chip, const CKeyCom& key) { return true; }

    CInteractive* m_session = nullptr;
    CWall* m_currentWall = nullptr;
    ReceiverState m_receiverState = ReceiverState::NotStarted;
    int32_t m_setupPending = 0;
    CGame* m_listener = nullptr;
    CRect m_drawingArea;
    const QList<CWall*>* m_pageList = nullptr;
    int32_t m_initialising = 0;
    int32_t m_handsetsActive = 0;
    std::vector<CKeyCom> m_keys;
    std::vector<COutCom> m_commands;
    std::vector<COutCom> m_handsetCommands;
    std::array<std::array<BYTE, 4>, kHandsetIds> m_handsetTable{};
    std::array<QString, kKeyLetterTexts> m_keyLetterTexts;

private:
    // Whether this receiver's join screen was last drawn with room on the wall, in Joypad and in
    // Joypad Grab.
    bool m_joypadRoomShown = true;
    bool m_grabRoomShown = true;
};
