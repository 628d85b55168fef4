#pragma once
// What every first-generation receiver shares, whatever carries its bytes: switching the receivers
// off and on, clearing them, admitting a handset by its address, the handset mode command, the
// activation state, and the set-up steps run after a receiver starts (switch-off, channel,
// configuration, restoring the handsets already known, reactivation). The transports (the HID one
// in handsets/FirstGenHidReceiver.h, the USB-serial one) decide how a command record reaches the
// receiver through SendCommandRecord.
//
// Commands travel as frames in a COutCom: payload Start, N, command, parameters, End (the bytes
// of handsets/FirstGenPacket.h), where N counts the command byte and its parameters; the record's
// length is N + 3.
//
// Handset ids, whether reported by a receiver or derived from one, are checked against 1..250
// before they index the handset table; the address history never holds more than 250 addresses.

#include "handsets/FirstGenEncoding.h"
#include "handsets/FirstGenPacket.h"
#include "handsets/HidReceiver.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

class CDataSet;

class CInterface_KV1 : public CInterface_HID {
public:
    // The most addresses the history keeps: one per handset id.
    static constexpr int kMaxAddressHistory = 250;
    // Ticks of the receivers' own channel search.
    static constexpr int kChannelSearchTicks = 150;
    // Passes over the known handsets before the restore gives up.
    static constexpr int kRestorePasses = 3;

    CInterface_KV1();
    ~CInterface_KV1() override;

    // --- receiver control shared by the transports ---
    // Switches the receivers off, forgets the addresses sent and leaves the activation state 0.
    void ClearReceivers() override;
    // Switches the receivers off (sent when the session lets go of the receiver).
    void ResetHandsetLink() override;
    void ActivateReceivers() override;
    void ActivateReceiversWithTimeout() override;
    // Sends the handset configuration of the AutoJoin setting: 0x45 (on) or 0xC5.
    void SendAutoJoinOption() override;
    // 0 at construction and after ClearReceivers, 2 after ActivateReceivers, 1 after
    // ActivateReceiversWithTimeout.
    int GetActivationState() override { return m_activationState; }
    // The channel of the ManualChannel setting; none while the receivers search for their own.
    int GetShownChannel() const override { return ReadManualChannel(); }
    // The handset mode switch of the sign-in and joypad screens.
    void SendCommand2F(int value);
    // Admits a handset: with a, b and c all 0 the address is the one handset reported at
    // registration; otherwise a handset announced that address, which is admitted only once the
    // set-up has completed. An address already sent is not sent again. Answers 1 when a command
    // went out.
    int SendHandsetAddress(int handset, int a, int b, int c) override;

    // A command frame of the receivers in a cleared record: the command byte and up to 62
    // parameters (more are not taken).
    static COutCom MakeFrame(std::initializer_list<BYTE> commandAndParameters);
    static COutCom MakeFrame(FirstGenCommand command, std::initializer_list<BYTE> parameters = {});
    static bool IsHandsetId(int id) { return id >= 1 && id <= 250; }

    int GetSetupStep() const { return m_setupPending; }
    int IsSetupComplete() const { return m_setupComplete; }
    const std::vector<COutCom>& GetAddressHistory() const { return m_handsetCommands; }
    // The three address bytes a handset reported at registration (zeros for an id out of range).
    std::array<BYTE, 3> GetHandsetAddress(int handset) const;

    // --- the radio level dialog, opened when the radio is crowded ---
    // Opens the radio level dialog (of the session's CReceiverWindows) once the current tick has
    // returned (a queued call, never inside the caller); its answer reaches OnRadioDialogClosed.
    // Answers false when no dialog can be shown (no session, or no application event loop to queue
    // on) or one is already waiting or open.
    bool OpenRadioDialogLater();

    // ---- the game screens (handsets/FirstGenScreens.cpp) ----
    // Each composes one handset's screen in the message buffer and queues it; the chip's handset
    // is the receiver of the screen.
    void ShowPollScreen(CChip* chip) override;
    // The polls' screens (handsets/FirstGenPollScreens.cpp): one pupil's, and every pupil's.
    void PollScreenOne(CChip* chip, int privateFlag) override;
    void PollScreenAll(int privateFlag) override;
    void ShowQuizScreen(CChip* chip) override;
    // The quiz's screens (handsets/FirstGenQuizScreens.cpp): one pupil's, and every pupil's.
    void QuizScreenOne(CChip* chip, int privateFlag) override;
    void QuizScreenAll(int privateFlag) override;
    void ShowSelfPacedScreen(CChip* chip) override;
    void ShowAnswerScreen(CChip* chip) override;
    void ShowOpinionScreen(CChip* chip) override;
    void ShowTextEntryScreen(CChip* chip, int alternative) override;
    void ShowSymbolGrid(CChip* chip) override;
    void ShowJoypadTile(CChip* chip) override;
    void ShowJoypadWord(CChip* chip) override;
    void ShowJoypadChoice(CChip* chip) override;
    void ShowJoypadCross(CChip* chip) override;
    // A two-frame animation on every handset: the cross (unless noCross) and the play mark.
    void ShowJoypadPrompt(int noCross) override;
    // The joypad games' screens (handsets/FirstGenJoypadScreens.cpp): the tile under the chip
    // (framed while the chip holds it), the tile the teacher selected for Jump, the pinball run.
    void DrawChipTileScreen(CChip* chip);
    void DrawJumpTileScreen();
    void JoypadScreenOne(CChip* chip) override { DrawChipTileScreen(chip); }
    void JoypadScreenAll() override;
    void JoypadGrabScreenOne(CChip* chip) override { DrawChipTileScreen(chip); }
    void JoypadGrabScreenAll() override { JoypadScreenAll(); }
    void JumpScreenAll() override;
    void JumpScreen(CChip* chip) override;
    void PinballScreenOne(CChip* chip) override { PinballScreen(chip); }
    void PinballScreenAll() override;
    void PinballScreen(CChip* chip) override;
    void OnChipEvent(CChip* chip) override;
    // ---- the joypad answer game (handsets/JoypadAnswerKeys.cpp, FirstGenJoypadAnswerScreens.cpp) ----
    void OnJoypadAnswerKey(CChip* chip, const CKeyCom& key) override;
    void JoypadAnswerScreenOne(CChip* chip) override;
    void JoypadAnswerScreenAll() override;
    // The pupil's answer screen for the tile under his chip.
    void DrawJoypadAnswerScreen(CChip* chip);
    // Whether the wall had room when a chip off the wall last pressed an arrow (the join screen is
    // sent again when that changes).
    bool m_joypadAnswerRoom = true;
    // ---- end of the joypad answer game ----
    // ---- the answer game (handsets/AnswerKeys.cpp, handsets/FirstGenAnswerScreens.cpp) ----
    // Pupils type an answer and send it with X; it is compared with every tile's answer.
    void OnAnswerKey(CChip* chip, const CKeyCom& key) override;
    void AnswerScreenOne(CChip* chip) override;
    void AnswerScreenAll() override;
    // The way of typing a pupil starts in: digits when more answers begin with a digit than with
    // a letter, else lower-case letters.
    TextEntryMode GetAnswerEntryMode() const { return m_answerEntryMode; }
    TextEntryMode m_answerEntryMode = TextEntryMode::LowerCase;
    // ---- end of the answer game ----
    // ---- the opinion games (handsets/OpinionKeys.cpp, handsets/FirstGenOpinionScreens.cpp) ----
    // Left and right move the pointer along the scale (the first press to its middle), a digit
    // picks a choice, up and down step through the topics, R goes to the next topic without an
    // opinion.
    void OnOpinionKey(CChip* chip, const CKeyCom& key, int privateFlag) override;
    void OpinionScreenOne(CChip* chip, int privateFlag) override;
    // The session's topics and choices made again from the current wall, then every pupil's screen.
    void OpinionScreenAll(int privateFlag) override;
    // ---- end of the opinion games ----
    // ---- the self-paced quiz (handsets/SelfPacedKeys.cpp, FirstGenSelfPacedScreens.cpp) ----
    // R the first open page, left and right the neighbouring pages, up and down scroll the lines
    // and move the highlight, X answers with the highlighted option.
    void OnSelfPacedKey(CChip* chip, const CKeyCom& key) override;
    void SelfPacedScreenOne(CChip* chip) override { ShowSelfPacedScreen(chip); }
    void SelfPacedScreenAll() override;
    // ---- end of the self-paced quiz ----
    // The handset's number with signal bars as an animation; with no chip, the plain signal.
    void ShowSignal(CChip* chip);
    // An eight-frame pattern on every handset.
    void PlaySignalPattern() override;
    // The pupil's answer index in a wall's question record (-1 none), as the self-paced screen
    // reads it. The results code installs the reader; without one, or on a wall without a record,
    // the pupil has no answer.
    using AnswerIndexReader = std::function<int(const CWall& wall, const CChip& chip)>;
    static void SetAnswerIndexReader(AnswerIndexReader reader);

    // ---- sign-in, data-entry and review screens (handsets/FirstGenSignIn.cpp) ----
    void ShowSignInScreen(CChip* chip, SignInMode mode) override;
    int ProcessSignInInput(SignInMode mode) override;
    void ShowPupilCard(CChip* chip);
    void ShowNameEntry(CChip* chip) override;
    void ShowPickName(CChip* chip, bool notFound) override;
    void ShowTeamScreen(CChip* chip);
    void ShowDataEntry(CChip* chip) override;
    void ShowDataHeader(CChip* chip, CDataSet* set);
    void ShowTextValue(CChip* chip) override;
    void ShowScoreValue(CChip* chip) override;
    void ShowDateValue(CChip* chip) override;
    void ShowChoiceValue(CChip* chip, int secondTexts) override;
    void ShowListValue(CChip* chip) override;
    void OnSignInKey(CChip* chip, const CKeyCom& key) override;
    void OnPickNameKey(CChip* chip, const CKeyCom& key) override;
    void OnTeamKey(CChip* chip, const CKeyCom& key) override;
    void OnBuzzerKey(const CKeyCom& key, CChip* chip, uint32_t tick) override;
    void OnDataEntryKey(CChip* chip, const CKeyCom& key) override;
    void ShowReviewAnswer(CChip* chip, int number, QString answer, QString correct, int mark) override;
    void ShowReviewScore(CChip* chip, int correct, int wrong, int unanswered) override;
    void ShowReviewChoice(CChip* chip, QString first, QString second) override;
    // ===== the results review (handsets/FirstGenReviewScreens.cpp)
    // Only the call for every handset shows something: each pupil's review of the set, or the
    // waiting pattern when there is none. These handsets do not page.
    void SendReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int item, int detail) override;
    // The reviews of a question set and of a poll or link set through any receiver's review
    // screens; false when there is nothing to show.
    static bool BuildQuestionSetReview(CInterface* receiver, CRecordSet* set, AnalysisGrouping grouping,
                                       int item, int detail);
    static bool BuildPollSetReview(CInterface* receiver, CRecordSet* set, AnalysisGrouping grouping, int item,
                                   int detail);
    // ===== end of the results review
    void SignalAllHandsets(int on) override;
    void RefreshAllHandsets(CDocument* document) override;
    void RequestReactivation() override;
    QString GetGameTitle(GameType gameType) override;
    // Where a pupil types on a keypad handset: the text or answer game's screen, the sign-in name,
    // the data-entry text.
    enum class TypingScreen { Game, SignInName, DataEntryText };
    // Accepts the idle multi-tap letter of every chip whose last key is more than a second old and
    // redraws that handset's screen.
    void CommitIdleTextEntry(TypingScreen screen);

    // ---- the text and number games (handsets/TextGameKeys.cpp, handsets/FirstGenTextScreens.cpp) ----
    // The number game types in the numeric mode; every other text game in the pupil's own.
    void OnTextKey(CChip* chip, const CKeyCom& key, TextEntryMode mode) override;
    void TextScreenOne(CChip* chip) override;
    void TextScreenAll() override;
    void NumberScreenOne(CChip* chip) override;
    void NumberScreenAll() override;
    // One pupil's typing screen: on his tile he types its text; numbers shows the digit mode.
    void SendTextEntryScreen(CChip* chip, bool numbers);
    void SendTextEntryScreens(bool numbers);
    // ---- end of the text and number games ----

    // ---- queuing the message buffer (handsets/FirstGenReceiver.cpp) ----
    // The buffer this receiver's screens are composed in, one after the other.
    CKV1Message& Message() { return m_message; }
    // The composed screen for one handset; answers whether it was queued.
    bool SendScreen(int handset);
    void SendBlankScreen(int handset) override;
    // Stores the composed screen as frame n of an animation, then starts the animation.
    bool SendGroupScreen(int frame);
    void SendGroupCommand(int frames, int timingA, int timingB);

protected:
    // Sends a command at once (the transport's form of one record).
    void SendNow(FirstGenCommand command, std::initializer_list<BYTE> parameters = {});
    // Stores the three address bytes of a registered handset; ids out of 1..250 are refused.
    bool StoreHandsetAddress(int handset, BYTE a, BYTE b, BYTE c);
    // A handset registered under the session id: its address goes to its chip and the chip's
    // pupil, whether the chip is made now or already exists because the handset pressed a key
    // before its registration came.
    void BindHandsetAddress(int handset, BYTE a, BYTE b, BYTE c);
    // Adds a sent address command to the history, dropping the oldest beyond its bound.
    void RememberAddress(const COutCom& record);
    bool WasAddressSent(BYTE a, BYTE b, BYTE c) const;

    // One step of the set-up: the steps every transport shares. Transports with steps of their own
    // call the single steps.
    void RunSetupStep();
    void SetupSwitchOff();     // step 1
    void SetupChannel();       // step 2
    void SetupConfigure();     // step 4
    void SetupClear();         // step 5
    void SetupStartRestore();  // step 6
    void SetupRestoreNext();   // step 7
    void SetupCheckConfirms(); // step 8
    void SetupFinish();        // step 9
    // The number of handsets that confirmed their restore; the HID receiver reports none.
    virtual int GetConfirmationCount() const { return m_confirmationCount; }
    // Brings the class register forward once the set-up is done.
    virtual void ShowClassRegister();
    // The answer of the radio level dialog: whether the user asked not to be warned again.
    virtual void OnRadioDialogClosed(bool dontShow) {}
    // A screen or command was queued for ServiceOutput: a transport whose session rests between
    // games wakes it.
    virtual void OnCommandQueued() {}
    // Calls OnCommandQueued when commands were queued since the queue held commandsBefore.
    void WakeIfQueued(size_t commandsBefore);

    static int ReadManualChannel();
    static int ReadAutoJoin();
    static QString ReadReceiverName();

    int32_t m_activationState = 0;
    // 1 while the set-up restores the handsets already known.
    int32_t m_restoreFlag = 0;
    // 1 once the set-up has run to its end; until then announced handsets are not admitted.
    int32_t m_setupComplete = 0;
    int32_t m_confirmationCount = 0;
    // The set-up's counters.
    int m_channelSearchTicks = 0;
    int m_restorePass = 0;
    int m_restoreIndex = 1;
    int m_restoreCount = 0;

private:
    // The pupil's pinball screen; with onlyWhenChanged nothing is queued when it is what the
    // handset was last sent for the run.
    void DrawPinballScreen(CChip* chip, bool onlyWhenChanged);

    CKV1Message m_message;
    // Lets a queued window call find out whether its receiver still exists.
    std::shared_ptr<CInterface_KV1*> m_self;
    // The receiver behind a queued call's handle, or null once it has gone. No hold on the handle
    // is kept, so that a receiver that ends while a window runs its loop is seen as gone after it.
    static CInterface_KV1* Alive(const std::weak_ptr<CInterface_KV1*>& self) {
        const std::shared_ptr<CInterface_KV1*> receiver = self.lock();
        return receiver ? *receiver : nullptr;
    }
    bool m_radioDialogWanted = false;
    // The pinball screen each handset was last sent, by handset id: the run's frames change its
    // power bar far less often than they step.
    std::map<int, QByteArray> m_pinballScreens;
    // The Jump pointer's place, 0..3, and the way it goes: it swings back and forth, one step a
    // drawing, for as long as this receiver runs.
    int m_jumpPointer = 0;
    int m_jumpStep = 1;
};
