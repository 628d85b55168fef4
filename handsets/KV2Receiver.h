#pragma once
// The colour receiver: its link (reader and writer threads, outgoing queues), incoming packets,
// display commands, sessions, fonts and screens.
//
// The link moves data on two threads of its own. The reader copies every input report into the
// incoming list; the writer writes, in this order, the reports the main thread asked to write at
// once (mode request, control commands, registration answers), the direct queue (commands to one
// handset, glyphs, session and channel control) and the bulk queue (broadcast packets and their
// resend rate). The main thread only appends to the queues and drains the incoming list in
// PollInput, so it never waits on the device.

#include "document/GameType.h"
#include "games/Crossword.h"
#include "handsets/Firmware.h"
#include "handsets/HandsetFonts.h"
#include "handsets/HidReceiver.h"
#include "handsets/KV2InPacket.h"
#include "handsets/KV2OutPacket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One input report after its report id: byte 0 the number of bytes that follow it (type and
// data), byte 1 the packet type, then the data.
using CInCom = std::array<BYTE, 64>;

// One registered handset; its id is its index in the registration array + 1.
struct CRegData {
    uint32_t m_firmwareVersion = 0; // 0x00MMmmpp
    uint32_t m_radioAddress = 0;
    uint16_t m_battery = 0;
};

// One text or form answer typed on a handset, kept until the end of the tick.
struct CInString {
    QString m_text;        // texts (kinds from KV2DataKind::FirstTextPart on)
    int32_t m_handset = 0; // 1..250
    int32_t m_context = 0; // passed on to the screens as it came
    int32_t m_part = 0;
    int32_t m_parts = 0;
    int32_t m_value = 0;     // value answers (kinds below KV2DataKind::FirstTextPart)
    int32_t m_itemCount = 0; // multiple selections (KV2DataKind::Selection)
    std::array<BYTE, 8> m_selectionMask{};
};

class HandsetImageEncoder;
class CStudent;
struct CReviewCounters;

class CInterface_KV2_HID : public CInterface_HID {
public:
    static constexpr int kBroadcastSlots = 512;
    static constexpr int kMaxHandsetAddresses = 250;
    // Beyond these the oldest work is kept and the excess dropped (counted, logged once).
    static constexpr size_t kMaxIncoming = 4096;
    static constexpr size_t kMaxDirect = 4096;
    static constexpr int kModeAttempts = 3;
    // Start-ups on one device node whose mode confirmation failed before the node is given up.
    static constexpr int kModeFailuresBeforeGivingUp = 3;
    static constexpr int kModeRequestWaitMs = 50;
    static constexpr int kModePollWaitMs = 25;
    static constexpr int kModePolls = 5;
    static constexpr int kRecordWaitMs = 250;
    static constexpr int kReadWaitMs = 100;
    static constexpr uint32_t kChannelQueryMs = 10000;
    static constexpr int kFirstNoiseThreshold = 25;

    CInterface_KV2_HID();
    ~CInterface_KV2_HID() override;

    // --- the link ---
    int Initialise(CInteractive* session) override;
    // A device that never confirms its mode would hold the teacher's input back at every retry:
    // after kModeFailuresBeforeGivingUp failed start-ups its node is left alone until the device is
    // plugged in again (a search that finds no receiver, or this call on an arrival notice) or
    // the teacher resets the receiver (this call).
    void ForgetGivenUpDevices() override;
    bool HasGivenUpDevice() const override;
    // Where no device notices come (no udev daemon, a container): whether a device given up is
    // still plugged in, as the system lists its devices without opening them. One unplugged, or
    // plugged in again since it was given up (a new node, or its node made afresh), is forgotten,
    // so that the next search starts it anew. False when the transport cannot list its devices.
    bool IsGivenUpDeviceStillThere();
    void StepSetup() override;
    int IsFirmwareUpdateRunning() override { return m_firmwareRunning ? 1 : 0; }
    // Writes one record as an output report; the writer thread's write (and the firmware
    // update's).
    void SendCommandRecord(const COutCom& record) override;
    // Hands the output report buffer to the writer, ahead of the queues.
    void WriteReport() override;
    // Routes a finished command into the outgoing queues: broadcast packets and their resend rate
    // to the bulk queue, a broadcast packet numbered 0..511 also kept for resends; every other
    // command to the direct queue. Route 1 forces the bulk queue, 2 the direct queue (the packet
    // is still kept for resends).
    void QueueCommand(const COutCom& record, int route = 0);
    // Empties the queues and the incoming list, closes the device, stops the threads and makes the
    // session forget this driver as its current receiver.
    void ShutdownLink();
    // Advances the stop generation and waits for the writer and then the reader to leave.
    void StopThreads();
    // The threads joined and the device closed for good: a later Initialise opens nothing.
    void EndLink() override;
    void ClearOutgoingQueues();
    void ClearIncoming();
    // Appends one packet read from the receiver to the incoming list (the reader thread's append);
    // false when the list is full and the packet was dropped.
    bool QueueIncoming(const CInCom& packet);
    // Between games the session's poll rests while the link is quiet: not while the set-up, a
    // firmware update, packets not yet drained, a session's wind-down or a channel change are in
    // hand, nor for kBriskMs after them (a class answers in bursts, and what follows a packet takes
    // a few ticks); then until the rate reset or the end of the channel query.
    uint32_t GetRestingTime(uint32_t now) override;
    static constexpr uint32_t kBriskMs = 1000;

    // --- start-up commands ---
    // Asks the receiver for its radio channel; the channel packet or 10 s completes the query at a
    // later tick (PollInput), meanwhile the channel shows as -1.
    void QueryRadioChannel() override;
    void SendControlC8();
    // The first 8 characters of the receiver name.
    void SendReceiverName();
    void SetBulkResendRate(int rate);
    // Sends one glyph record on the direct queue, without disturbing the command being assembled;
    // a number not given out is logged and nothing is sent.
    void SendGlyph(int number);

    // --- incoming packets, registration, status codes ---
    int PollInput() override;
    int DispatchKeys() override;
    void ClearKeyQueue() override;
    void AutoConnectFromKeys() override {}
    CChip* CreateChipForKey(const CKeyCom&) override { return nullptr; }
    void ClearReceivers() override;
    // Tells the receiver the link ends and shuts it down.
    void ResetHandsetLink() override;
    int IsGameReadyForSignal() override;
    void RegisterHandset(uint32_t version, uint32_t radioAddress, uint16_t battery, bool forced);
    void ConfirmRegistration(int id, uint32_t radioAddress);
    int ResendToAddress(int number);
    void HandleStatusCode(int id, KV2Status code, int data);

    // --- state read by the session, the screens and the tests ---
    int GetChannel() const { return m_channel; }
    bool IsChannelQueryRunning() const { return m_channelQueryRunning; }
    BYTE GetModeByte() const { return m_modeByte; }
    int GetNoiseThreshold() const { return m_noiseThreshold; }
    uint16_t GetSessionNumber() const { return m_sessionNumber; }
    uint32_t GetReceiverFirmware() const { return m_receiverFirmware; }
    const std::vector<CRegData>& GetRegistrations() const { return m_registrations; }
    const std::vector<CInString>& GetReceivedTexts() const { return m_texts; }
    bool IsChangePending() const { return m_changePending != 0; }
    bool IsChangeNow() const { return m_changeNow != 0; }
    bool IsNearLimit() const { return m_nearLimit.load(); }
    bool IsReaderRunning() const { return m_readerRunning.load(); }
    bool IsWriterRunning() const { return m_writerRunning.load(); }
    size_t GetDroppedIncoming() const { return m_droppedIncoming.load(); }
    size_t GetDroppedDirect() const { return m_droppedDirect; }
    size_t GetIncomingCount() const;
    size_t GetDirectCount() const;
    size_t GetBulkCount() const;
    // Whether the writer has a report it may send now (what wakes it).
    bool HasOutputToSend() const;

protected:
    bool IsNodeGivenUp(const QString& node) const override;
    // The node's plug-in mark as the transport lists it now; empty when it cannot tell.
    static QString PlugMarkOf(const QString& node);
    // --- session, channel and firmware state shared with the screens ---
    uint16_t m_sessionNumber = 0xFFFF;
    int32_t m_channel = -1;
    BYTE m_changeNow = 0;
    BYTE m_changePending = 0;
    bool m_windDown = false;
    uint32_t m_rateResetTime = 0;
    bool m_sessionStarted = false;
    bool m_firmwareRunning = false;
    BYTE m_noiseThreshold = kFirstNoiseThreshold;
    // Read by the device's threads too.
    std::atomic<int> m_stopGeneration{0};
    std::atomic<bool> m_nearLimit{false};
    std::atomic<bool> m_fastWriter{false};
    // Until then a channel clash changes no channel: a change has just been made.
    uint32_t m_channelHoldOff = 0;

private:
    void ReaderLoop(int generation);
    void WriterLoop(int generation);
    void StartThreads();
    // A thread found the device gone: empties the queues, closes the device and advances the stop
    // generation; it never waits for its own thread.
    void MarkDeviceLost(int generation);
    // Writes a record on the device; false when the device is gone.
    bool WriteRecord(CHidDevice& device, const COutCom& record, int timeoutMs, bool logTimeout);
    // Writes the head of one outgoing queue and then removes it; false when the queue was empty.
    bool WriteFromQueue(std::deque<COutCom>& queue, int timeoutMs, bool logTimeout, int generation);
    // Appends to the direct queue unless it is full; the outgoing lock is held.
    bool AppendDirectLocked(const COutCom& record);
    // The same, the outgoing lock held.
    bool HasOutputToSendLocked() const;
    // Runs the mode confirmation; true when the receiver answered mode 1.
    bool ConfirmMode();
    // Waits with the event loop running until a packet arrives or timeoutMs pass.
    void WaitForPacket(uint32_t timeoutMs);
    void QueueDirect(KV2OutPacket command);
    void FinishChannelQuery(bool answered);
    // While a channel query runs, takes its answer out of the incoming list, when it is there, and
    // acts on it.
    void TakeChannelAnswer();
    // Takes the first packet of the type out of the incoming list, wherever it stands, and acts on
    // it; the others keep their places. False when none is there.
    bool TakeIncomingOfType(KV2InPacket type);
    // A packet of the type waits in the incoming list; the incoming lock is held.
    bool HoldsIncomingOfType(KV2InPacket type) const;
    void ProcessPacket(const CInCom& packet);
    void ProcessDataPacket(const CInCom& packet, int length);
    void SetChipFirmware(CChip* chip, uint32_t version);
    // What the driver asks of the session and the application.
    void OfferFirmwareUpdate();
    void SetDisplayedChannel(int channel);
    QString GetReceiverName() const;
    void ShowClassRegister();
    void BeepExclamation();
    // Whether the link has work at every tick of the session (GetRestingTime).
    bool HasWorkInHand();
    // Tells a resting session at once that something came or is to go out; the session's timer
    // lives on the main thread, so the wake is posted there (from the reader thread too).
    void WakeSession();
    // The writer waits for this without a time-out: it changes under the outgoing lock.
    void SetNearLimit(bool nearLimit);

    // Outgoing: guarded by m_outgoingMutex.
    mutable std::mutex m_outgoingMutex;
    std::condition_variable m_writerWake;
    std::deque<COutCom> m_immediate;
    std::deque<COutCom> m_direct;
    std::deque<COutCom> m_bulk;
    std::array<COutCom, kBroadcastSlots> m_broadcasts{};
    // Count the emptyings of the queues (the reports asked for at once, and the direct and bulk
    // queues), so that the writer never removes a record queued after the one it wrote.
    uint64_t m_immediateEpoch = 0;
    uint64_t m_outgoingEpoch = 0;
    uint64_t& EpochOf(const std::deque<COutCom>& queue) {
        return &queue == &m_immediate ? m_immediateEpoch : m_outgoingEpoch;
    }
    // Each direct and bulk record's place in the order in which the two queues were filled, head
    // first, beside its queue. While a new session's content goes out (its wind-down) the writer
    // takes the two queues in that order, so that nothing for one handset overtakes the content;
    // otherwise the direct queue goes first.
    std::deque<uint64_t> m_directOrder;
    std::deque<uint64_t> m_bulkOrder;
    uint64_t m_nextOrder = 0;
    bool m_keepQueueOrder = false;
    std::deque<uint64_t>* OrderOf(const std::deque<COutCom>& queue) {
        return &queue == &m_direct ? &m_directOrder : &queue == &m_bulk ? &m_bulkOrder : nullptr;
    }
    // Starts and ends a session's wind-down, and with it the writer's keeping of the order.
    void SetWindDown(bool windDown);
    // Empties the direct and bulk queues; the reports asked for at once stay.
    void ClearQueuedCommands();
    size_t m_droppedDirect = 0;

    // Incoming: guarded by m_incomingMutex.
    mutable std::mutex m_incomingMutex;
    std::condition_variable m_packetArrived;
    std::deque<CInCom> m_incoming;
    std::atomic<size_t> m_droppedIncoming{0};

    std::thread m_reader;
    std::thread m_writer;
    std::atomic<bool> m_readerRunning{false};
    std::atomic<bool> m_writerRunning{false};
    // The link ended with the run (EndLink): no thread starts again.
    bool m_linkEnded = false;

    // The session's poll is resting (GetRestingTime answered more than 0 and nothing woke it since).
    std::atomic<bool> m_sessionResting{false};
    // The last tick at which the link had work in hand (its start, a packet drained, or work seen
    // by GetRestingTime).
    uint32_t m_lastWork = 0;
    // The posted wakes go through it, so that none arrives after the driver is gone.
    std::unique_ptr<QObject> m_wakeTarget = std::make_unique<QObject>();

    BYTE m_modeByte = 0;
    // Failed mode confirmations by device node, and the mark of the node's last plug-in seen then.
    std::map<QString, int> m_modeFailures;
    std::map<QString, QString> m_givenUpMarks;
    bool m_channelQueryRunning = false;
    uint32_t m_channelQueryStart = 0;
    uint32_t m_receiverFirmware = 0;
    std::vector<CRegData> m_registrations;
    std::vector<CInString> m_texts;
    std::array<QString, kHandsetIds> m_textParts;
    CInCom m_lastDataPacket{};
    bool m_hasLastDataPacket = false;

public:
    // ---- display commands ----
    // Every screen of a colour handset is a short list of display instructions packed into
    // commands of at most 60 payload bytes. One command is assembled at a time in the command
    // buffer: a begin encoder (to one handset, or a numbered broadcast packet) starts it,
    // the instruction encoders append to it and CommitCommand queues a copy. An instruction that
    // would not fit is refused: it is logged, and the command is not sent.
    static constexpr int kCommandLimit = 60;
    enum CommandRoute { kRouteByKind = 0, kRouteBulk = 1, kRouteDirect = 2 };
    // Font bytes of the string encoder and the text instructions.
    enum : int { kFont8 = 0x00, kFont12 = 0x40, kFont16 = 0x80 };

    // Control commands; each begin encoder discards what was written and not committed.
    void BeginChipFrame(CChip* chip, int lowFlags, bool flag40, bool flag20, bool flag80);
    void BeginChipFrameDefault(CChip* chip);
    void BeginChipScreen(CChip* chip, int lowFlags, bool flag40);
    void SendHandsetSignal(CChip* chip, int code);
    // A private game's answers locked (signal 7) while the wall shows results, unlocked (8) again.
    void SendLockSignal(CChip* chip, bool locked) override { SendHandsetSignal(chip, locked ? 7 : 8); }
    void BeginHandsetCommand(int number);

    // Display instructions.
    void EmitClearScreen();
    void EmitBeginObject(int id);
    void EmitEndObject();
    void EmitSelectObject(int id);
    void EmitObjectParam(int obj, int v);
    void EmitObjectParamAlt(int obj, int v);
    void EmitOptionBits(bool a, bool b, bool c);
    void EmitObjectValue(int v);
    void EmitCommand09();
    void EmitSignalOn();
    void EmitCommand0B();
    void EmitCommand0C();
    void EmitShowScreen();
    void EmitSetMode64();
    void EmitSetMode(int m);
    void EmitSetModeParam(int m, int v);
    void EmitSignalOff();
    // Answers the bytes the instruction took.
    int EmitText(int id, int font, int x, int y, const QString& text, int colour, bool flag);
    void EmitFillRect(int id, int x, int y, int w, int h, int colour, bool flag);
    void EmitBitmap(int id, int depth, int x, int y, int w, int h, const BYTE* data, int n);
    // A picture spread over consecutive broadcast packets from packet number `number` on; each
    // packet is committed. paletteIndex 255 = none. Answers the number of packets used.
    int EmitPicture(int number, int id, int depth, int x, int y, int w, int h, const BYTE* pixels,
                    int pixelCount, const BYTE* palette, int paletteBytes, int paletteIndex);
    void EmitCommand13(int a, int b, int c);
    void EmitPalette(const BYTE* colours, int n);
    void EmitPaletteAt(int index, const BYTE* colours, int n);
    void EmitFrame(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9, int p10, int p11,
                   int p12, int p13, bool p14);
    void EmitCommand18(int a, int b, int c);
    void EmitViewport(int a, int b, int c, int d);
    void EmitGauge(int id, int x0, int y0, int x1, int y1, int style, bool flag, int value, int maximum,
                   int count, int last);
    void EmitSetColour(int c);
    void EmitControl(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9, bool p10,
                     bool p11, int p12, int p13, int p14, int p15, int p16, int p17, bool p18);
    void EmitPlaceObject(int obj, int a, int b, int c, bool flag80, bool flag40);
    void EmitCommand1F(int a, int b, int c, int d, int e, int f, int g, bool flag);
    void EmitCommand20(int obj, int a, int b, int c, int other);
    void EmitCommand21(const int (&values)[8]);
    void EmitSetColours(int obj, int c1, int c2, int c3, int c4, int other);
    void EmitItemColour(int item);
    void EmitItemColours(int item, int lo, int hi, int v);
    void EmitSetTimer(int v, int obj);
    void EmitCommand27();
    void EmitObjectText(int obj, const QString& text, bool flag, int font);
    void EmitSelectAlt(int v);
    void EmitSelectAltNone();
    void EmitCommand32(int v);
    void EmitCommand32None();
    void EmitCommand34(int a, bool flag);
    void EmitCommand35(int a);
    // Also keeps n as the glyph limit.
    void EmitHandsetLimit(int n);
    void EmitCommand37(int a, int b);
    void EmitCommand41(int a);
    void EmitCommand42(int a);
    void EmitCommand46(int a);
    void EmitFieldText(int field, const QString& text, int font);
    void EmitMoveObject(int obj, int x, int y, bool flag);
    void EmitObjectState(int a, int b);
    void EmitShowObject(int obj, bool flag40, bool flag80);
    void EmitObjectStyle(int obj, int style);
    // Presets 0..7; any other writes nothing.
    void EmitColourPreset(int obj, bool flag, int preset);
    void EmitCommand56(int id, int v, int lo, int hi);
    void EmitCommand56Plain(int v, int w, int lo, int hi);
    void EmitBeginBlock(int a);
    void EmitEndBlock();
    void EmitCommand60();
    void EmitCommand61(int a, int b);
    void EmitCommand70(int v);
    void EmitRegisterPair(int r, int lo, int hi);
    void EmitRegister(int r, int value, int count);
    void EmitRegisterShort(int r);
    void EmitRegisterWide(int r, int value, int flags, int b);
    void EmitEndList();
    void EmitRawByte(int b);
    void EmitRawPair(int x, int y);
    void EmitRawBytes(const BYTE* data, int n);
    // A text in the string encoding (glyph escapes for characters from 0x85 on), after a length
    // byte when asked; font 0x00, 0x40 or 0x80. Answers the bytes written.
    int EmitString(const QString& text, bool withLength, int font);

    // Finishes the command and queues a copy (route: by its first byte, or forced bulk or
    // direct). False, with nothing queued, when the command was refused.
    bool CommitCommand(int route = kRouteByKind);
    // Free payload bytes: 60 minus the bytes written.
    int GetCommandSpace() const;
    void SendTextToHandset(int number, const QString& text, int font);
    // An encoded picture (depth, size, pixel bytes and palette) as EmitPicture packets from
    // packet `number` on; answers the number of packets used.
    int EmitImageObject(int number, int id, int x, int y, const HandsetImageEncoder& picture);
    // The command being assembled (or the last one committed).
    const COutCom& GetCommandBuffer() const { return m_command; }
    int GetGlyphLimit() const { return m_glyphLimit; }
    void SetGlyphLimit(int limit) { m_glyphLimit = limit; }

    // ---- handset fonts ----
    // Loads the three font files from the program's "fonts" folder (once, at start-up).
    void LoadFonts() override;
    // fontNumber 0..3; -1 when the font has no glyph for the character.
    int GetGlyphNumber(int character, int fontNumber) {
        return m_fonts.GetGlyphNumber(character, fontNumber);
    }
    // Sends glyphs 0..count-1 (0 or above 128 means 128, never beyond the glyph list); answers
    // how many were sent.
    int SendPendingGlyphs(int count);
    int MeasureText(const QString& text, int font) const { return m_fonts.MeasureText(text, font); }
    int FitText(QString& text, int maxWidth, int font) const { return m_fonts.FitText(text, maxWidth, font); }
    int WrapText(const QString& text, QStringList& lines, int maxWidth, int font, int maxLines) const {
        return m_fonts.WrapText(text, lines, maxWidth, font, maxLines);
    }
    CHandsetFonts& GetFonts() { return m_fonts; }
    // Sees every command as it is committed (the tests read the packets through it).
    void SetCommitObserver(std::function<void(const COutCom&)> observer) {
        m_commitObserver = std::move(observer);
    }

private:
    void ResetCommand();
    // Appends bytes to the command when they fit; otherwise refuses the command.
    void Put(std::initializer_list<int> bytes);
    void Put(KV2OutPacket command, std::initializer_list<int> parameters = {});
    void Put(KV2Instruction opcode, std::initializer_list<int> operands = {});
    // The register instructions carry the register's number (and a flag) in their opcode's low bits.
    void PutRegister(KV2Instruction opcode, int lowBits, std::initializer_list<int> operands = {});
    // Appends first (when not negative) and the bytes, all or none.
    void PutAfter(int first, std::initializer_list<int> bytes);
    void PutBytes(const BYTE* data, int n);
    void RefuseCommand(const QString& why);
    int m_write = 0;         // bytes of payload written
    int m_objectLength = -1; // payload index of the length reserved by EmitBeginObject
    int m_blockLength = -1;  // payload index of the length reserved by EmitBeginBlock
    bool m_refused = false;  // an instruction did not fit: the command is not sent
    COutCom m_command;
    int m_glyphLimit = 16;
    CHandsetFonts m_fonts;
    std::function<void(const COutCom&)> m_commitObserver;
    // ---- end of display commands ----

public:
    // --- sessions, resend rate, register modes and the shared screens ---
    // Asks the receiver for a new handset session: every handset joins again and the stored
    // broadcast packets are forgotten. Waits for the new number with the event loop running; a
    // receiver that never answers has its link shut down.
    void StartNewSession();
    void ServiceOutput() override;
    void ApplyPendingChannelChange() override;

    void SignalAllHandsets(int on) override;
    void ShowResultReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int question,
                          CDocument* document) override;
    void OnBuzzerKey(const CKeyCom& key, CChip* chip, uint32_t tick) override;
    void OnHandsetJoined(CChip* chip, CDocument* document) override;
    void RefreshAllHandsets(CDocument* document) override;
    void TextScreenOne(CChip* chip) override;
    void TextScreenAll() override;
    void NumberScreenOne(CChip* chip) override;
    void NumberScreenAll() override;
    void ShowSignInScreen(CChip* chip, SignInMode mode) override;
    int ProcessSignInInput(SignInMode mode) override;
    // The text and number games' screens (one handset; all handsets with 0 text, 1 number).
    virtual void TextGameScreenOne(CChip* chip) { SendTextEntryScreen(chip); }
    virtual void TextGameScreenAll(int numbers) { SendTextEntryScreens(numbers); }

    // Title line, bottom labels and their icons; flags 1 title, 2 labels, 4 a gap for an icon in
    // the label line. Answers the number of broadcast packets used from firstPacket on.
    int SendMessageScreen(int firstPacket, int flags, const QString& title, const QString& left,
                          const QString& right, int lineY);
    void SendProgressScreen(int number, int maximum, int count);
    void SendNoticeScreen(int number, const QString& text, bool signalOn);
    void SendChipSignalOn(CChip* chip);
    void SendHandsetNumberScreen(CChip* chip);
    void SendBuzzerScreens();
    void SendFirmwareVersionScreen(CChip* chip);
    void SendBatteryScreen();
    void SendPleaseWaitScreen();
    // The waiting screen in a new handset session, sent once until a new session clears the mark.
    void SendPleaseWaitOnce();
    void SendPupilIdentityScreen(CChip* chip);
    void DrawExitIcon(int paletteIndex, int x, int y);
    void ResetRowSlots(int object);

    // The full-keyboard handsets' keys: the upper-case letter, the lower-case or symbol character
    // (0 for none) and the digit value (-1 for none).
    static int GetKeyLetter(const CKeyCom& key);
    static int GetKeyChar(const CKeyCom& key, bool symbol);
    static int GetKeyValue(const CKeyCom& key);
    // The run bytes of a picture drawn as rows of characters ('1'..'7' a palette index, anything
    // else 0), column by column as the handset fills it: (run length - 1) << depth | index, runs
    // going on from one column into the next.
    static std::vector<BYTE> EncodePictureRuns(const char* const* rows, int width, int height, int depth);
    // CRC-16 with polynomial 0x8005, start 0xFFFF, most significant bit first, no final XOR.
    static uint16_t Crc16(const BYTE* data, int length);

    // The mode the class register last showed on every handset.
    SignInMode GetRegisterMode() const { return m_registerMode; }
    bool IsSessionScreenShown() const { return m_sessionScreenShown; }
    void SetSessionScreenShown(bool shown) { m_sessionScreenShown = shown; }
    bool IsWindingDown() const { return m_windDown; }
    bool IsRateResetPending() const { return m_rateResetTime != 0; }
    bool IsQuizDataSent() const { return m_quizDataSent; }
    void SetQuizDataSent(bool sent) { m_quizDataSent = sent; }

private:
    void ShowRegisterScreenAll(SignInMode mode);
    void ShowRegisterScreenOne(CChip* chip, SignInMode mode);
    // The buzzer window, opened once the tick that read the key is over.
    void OpenBuzzerWindow(int handset);
    void SignalEveryChip(int code, int holder);

    bool m_sessionScreenShown = false;
    bool m_quizDataSent = false;
    int m_nextPacket = 1;
    // The mode the class register last showed on every handset.
    SignInMode m_registerMode = SignInMode::Idle;
    // Carries the buzzer window's queued opening; going with the driver, it cancels it, and an
    // open window's caller sees it gone.
    std::unique_ptr<QObject> m_buzzerCalls;

public:
    // ---- sign-in screens ----
    // The class register's sign-in modes on the colour handsets: name entry (1), picking one's
    // name from the class list (2), team choice (3) and data entry (6). Each mode is broadcast once
    // as numbered packets; a handset then gets a short command of its own whenever its state
    // changes, and sends back the texts and list choices typed on it.
    // The handsets' list control counts its rows in one byte: more names would wrap the count.
    static constexpr int kPickListSize = 255;

    void BuildNameEntryScreens();
    void SendNameEntryScreen(CChip* chip);
    // field: 9 forename, 11 surname, 13 code.
    void OnSignInText(CChip* chip, const QString& text, int field, int value) override;
    void OnSignInKey(CChip* chip, const CKeyCom& key) override;
    void BuildPickNameScreens();
    void SendPickNameScreen(CChip* chip);
    // value: the index of the chosen list entry.
    void OnPickNameText(CChip* chip, const QString& text, int field, int value) override;
    void OnPickNameKey(CChip* chip, const CKeyCom& key) override;
    void BuildTeamScreens();
    void SendTeamScreen(CChip* chip);
    void OnTeamKey(CChip* chip, const CKeyCom& key) override;
    void BuildDataEntryScreens();
    void SendDataEntryScreen(CChip* chip);
    // field: the answer field (19, 26, 28 day, month, year of a date); value: a list choice.
    void OnDataEntryText(CChip* chip, const QString& text, int field, int value) override;
    void OnDataEntryKey(CChip* chip, const CKeyCom& key) override;

    // The pick list as last built: its length, the pupil of entry i (null when the class list is
    // no longer the one it was built from), the handset holding entry i (0 free), the entry a
    // handset picked (-1 none).
    int GetPickCount() const { return int(m_pickPupils.size()); }
    CStudent* GetPickPupil(int entry) const;
    int GetPickHolder(int entry) const;
    int GetHandsetPick(int handset) const;
    // The first broadcast packet of each data question's screens and how many packets show it (0
    // for a question that was skipped).
    const std::vector<int>& GetQuestionFirstPackets() const { return m_questionFirst; }
    const std::vector<int>& GetQuestionPacketCounts() const { return m_questionCount; }
    // The date being typed on a handset ("00/00/00" form), empty between dates.
    QString GetDateBuffer(int handset) const;

private:
    // Marks the chip's pupil changed, on the chip (what the register's input check reads) and on
    // the pupil.
    static void MarkPupilChanged(CChip* chip);
    void AdvanceDataQuestion(CChip* chip);
    void SendAlreadyPickedScreen(CChip* chip);
    void FreePicksOf(int handset);

    // Class indexes of the offered pupils, in list order.
    std::vector<int> m_pickPupils;
    // Handset ids holding each entry (0 free); per handset its picked entry + 1 (0 none).
    std::array<int, kPickListSize> m_pickHolders{};
    std::array<int, kHandsetIds> m_handsetPicks{};
    const void* m_pickClass = nullptr;
    std::vector<int> m_questionFirst;
    std::vector<int> m_questionCount;
    std::array<QString, kHandsetIds> m_dateBuffers;
    // ---- end of sign-in screens ----

public:
    // ---- poll screens and keys (handsets/KV2PollScreens.cpp) ----
    // A pupil chooses a tile by its corner letter (coordinate mode 1) or by its column and row
    // letters (mode 2); cancel (32) withdraws the choice, key 6 a pending column letter.
    void OnPollKey(CChip* chip, const CKeyCom& key, int privateFlag) override;
    // One pupil's screen, made of the stored blocks; every handset's stored blocks.
    void PollScreenOne(CChip* chip, int privateFlag) override;
    void PollScreenAll(int privateFlag) override;
    // Blocks 0..5 and 49: the progress bar, the instruction pages, the title and the notices.
    void SendPollIntroduction(int privateFlag);
    // ---- end of poll screens and keys ----

public:
    // ---- the rank games (handsets/RankKeys.cpp, handsets/KV2RankScreens.cpp) ----
    // Up (13) and down (11) select an item of the pupil's ranking or, in move mode, shift the
    // selected item by one rank; "mode" (35) switches between the two; the action key (32)
    // submits the ranking and takes it back for editing.
    void OnRankKey(CChip* chip, const CKeyCom& key, int privateFlag) override;
    // Every handset's stored blocks: the rank labels and the item texts from block 44, the
    // pictures (17..22), the list fields and frames, the row cues of both modes (33..42), the
    // submitted state (43) and the introduction.
    void SendRankScreens(int privateFlag);
    // One pupil's screen: the introduction, or the five visible rows of his ranking.
    void SendRankScreen(CChip* chip, int privateFlag);
    void RankScreenAll() override;
    void RankScreenOne(CChip* chip) override;
    // The first of the five rows a handset lists for the selected position among the items.
    static int GetRankFirstRow(int position, int items);
    // ---- end of the rank games ----

public:
    // ---- joypad screens and keys (handsets/KV2JoypadScreens.cpp) ----
    // The cursor keys step the chip, 32 is the action key (hop or grab), 35 sends the chip home.
    void OnJoypadKey(CChip* chip, const CKeyCom& key) override;
    void OnJoypadGrabKey(CChip* chip, const CKeyCom& key) override;
    // Every handset's stored blocks: the instructions of the joypad game (plain, answer, grab or
    // text), the map frame, the edge bands of the nine cell positions and each tile of the wall
    // from block 90.
    void SendJoypadBlocks(GameType gameType);
    void JoypadScreenAll() override { SendJoypadBlocks(GameType::Joypad); }
    void JoypadGrabScreenAll() override { SendJoypadBlocks(GameType::JoypadGrab); }
    // One pupil's screen: the instructions, the blocked notice, the tile under the chip or the
    // map with the chip's marker.
    void SendJoypadScreen(CChip* chip);
    void JoypadScreenOne(CChip* chip) override { SendJoypadScreen(chip); }
    void JoypadGrabScreenOne(CChip* chip) override { SendJoypadScreen(chip); }
    // The map position 1..9 of a cell (1 top left, 5 inside, 9 bottom right).
    static int GetCellPosition(const CWall& wall, int column, int row);
    // The top left corner of the chip's marker on the map for a cell.
    static int GetMarkerX(const CWall& wall, int column);
    static int GetMarkerY(const CWall& wall, int row);
    // ---- end of joypad screens and keys ----
    // ---- the joypad answer game (handsets/JoypadAnswerKeys.cpp, KV2JoypadAnswerScreens.cpp) ----
    void OnJoypadAnswerKey(CChip* chip, const CKeyCom& key) override;
    void OnJoypadAnswerText(CChip* chip, const QString& text) override;
    void JoypadAnswerScreenOne(CChip* chip) override { SendJoypadAnswerScreen(chip); }
    void JoypadAnswerScreenAll() override { SendJoypadAnswerScreens(); }
    // The word search: arrows move, the action key claims a word at its end letter.
    void OnWordSearchKey(CChip* chip, const CKeyCom& key);
    // Checks the pupil's answer on the tile under his chip: the typed text, or with find the
    // word whose end letter the chip stands on.
    void CheckJoypadAnswer(CChip* chip, const QString& text, bool find);
    void SendJoypadAnswerScreens();
    void SendJoypadAnswerScreen(CChip* chip);
    void SendWordSearchScreen(CChip* chip);
    // The result of the pupil's answer, with his run of right answers.
    void ShowJoypadAnswerResult(CChip* chip, bool right);
    // ---- end of the joypad answer game ----
    // ---- the text games (handsets/TextGameKeys.cpp, handsets/KV2TextScreens.cpp) ----
    // The text and number games: the handset edits the message and sends it whole; its keys
    // only drive the symbol chart.
    void OnTextKey(CChip* chip, const CKeyCom& key, TextEntryMode mode) override;
    void OnTextEntryText(CChip* chip, const QString& text) override;
    // Every handset's stored blocks (numbers 1 for the number game) and one pupil's screen.
    void SendTextEntryScreens(int numbers);
    void SendTextEntryScreen(CChip* chip);
    // The joypad text game: the chip goes onto a tile and the pupil sends a text to it.
    void OnJoypadTextKey(CChip* chip, const CKeyCom& key) override;
    void OnJoypadTextText(CChip* chip, const QString& text) override;
    void JoypadTextScreenAll() override;
    void JoypadTextScreenOne(CChip* chip) override;
    // The joypad text game's blocks beside the joypad games' blocks: the text field's soft keys (41..44),
    // the text field with the sent counter (45) and the symbol chart (46..51).
    void SendJoypadTextFieldBlocks();
    // The symbol chart as six stored blocks from the first: page p in first + 2p and
    // first + 2p + 1, each block one part of the page's chart object (13 + p). With page arrows
    // the stored up and down arrow icons stand beside the chart's scroll bar.
    void SendSymbolChartBlocks(int firstBlock, bool pageArrows);
    // Where a pupil's symbol chart stands: its page (-1 none chosen yet), column and row.
    struct SymbolChartPointer {
        int& page;
        int& column;
        int& row;
    };
    // A key of the symbol chart: "," shows the page's chart object, "(" and ")" turn the page, a
    // column key (bit 0x40) and then a row key (bit 0x80) insert the symbol into the text field
    // object. False for a key that is not the chart's.
    bool DriveSymbolChart(CChip* chip, int code, SymbolChartPointer chart, int fieldObject);
    // The character of a glyph of the glyph list; -1 when the list has no such glyph.
    int LookupGlyph(int glyph) const;
    // ---- end of the text games ----
    // ---- the results review (handsets/KV2ReviewScreens.cpp, handsets/ReviewKeys.cpp) ----
    // The review is stored as pages of blocks: the poll review one page per possible answer to a
    // question, the question review a summary page and one page per question (with a block run
    // per possible answer), the medal review its summary. Each pupil's current page is his chip's
    // screen state (-1: the first page as a fresh screen).
    void SendReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int item, int detail) override;
    void DispatchReviewKeys(CRecordSet* set, AnalysisGrouping grouping, int item, int detail) override;
    void SendPollReviewScreens();
    void SendPollReviewPage(CChip* chip);
    void SendMedalReviewScreens();
    void SendMedalReviewScreen(CChip* chip);
    void SendQuestionReviewScreens() override;
    void SendScoreReviewScreen(CChip* chip) override;
    // Right (3, 35) and left (19, 32) page; the medal review has one page.
    void OnPollReviewKey(const CKeyCom& key, CChip* chip);
    void OnQuestionReviewKey(const CKeyCom& key, CChip* chip);
    void OnMedalReviewKey(const CKeyCom& key, CChip* chip) {}
    // The set under review; null when there is none or the session no longer holds it.
    CRecordSet* GetReviewSet() const;
    // The stored pages: first block and block count of each.
    const std::vector<int>& GetReviewPageFirst() const { return m_reviewPageFirst; }
    const std::vector<int>& GetReviewPageCount() const { return m_reviewPageCount; }
    // The bar charts' axis: the step between labels for a number of items, with the number of
    // divisions (0 for no items); the maximum is step x divisions.
    static int GetReviewAxisStep(int total, int* divisions);
    int GetReviewAxisMaximum() const { return m_reviewAxisMaximum; }

private:
    // The stored blocks of the axis (three from first) and of the three counter icons.
    void StoreReviewAxis(int first, int total);
    void StoreReviewArrows();
    void StoreReviewIcons(int first);
    // The pupil's counters as bars in a chip command (none without items).
    void EmitReviewBars(int correct, int wrong, int unanswered);
    // One stored block per text line; answers the next free block.
    int StoreReviewLines(int block, const QStringList& lines, int x, int y, int pitch, int font,
                         bool centred);
    // The summary page the medal and the question reviews begin with, with the paging arrows where
    // more pages follow; answers the block after it.
    int StoreReviewSummary(int items, bool paging, const QString& leftLabel, int leftValueX);
    // A pupil's summary page in a chip command: the page, his marks, the value left of them and
    // his bars.
    void EmitReviewSummary(int labelBlock, const CReviewCounters& counters, int items, const QString& rank,
                           const QString& leftValue);
    // Forgets the stored pages and asks for a new handset session; false without a receiver to
    // store the new pages on.
    bool StartReviewSession();
    // After the last stored block: the loading bar, the glyphs, and every pupil back on his first
    // page.
    void FinishReviewPages(int nextBlock);

    CRecordSet* m_reviewSet = nullptr;
    AnalysisGrouping m_reviewGrouping = AnalysisGrouping::ByItem;
    int m_reviewItem = 0;
    int m_reviewDetail = 0;
    std::vector<int> m_reviewPageFirst;
    std::vector<int> m_reviewPageCount;
    // Per question page of the question review: the blocks of each possible answer, no answer
    // first (first block, count).
    std::vector<std::vector<std::pair<int, int>>> m_reviewAnswerBlocks;
    int m_reviewAxisMaximum = 0;

public:
    // ---- end of the results review ----

    // ---- the quiz games (handsets/KV2QuizScreens.cpp) ----
    // The keys that carry the digits 1..6 choose answers 1..6; the first key of a handset only
    // leaves the introduction.
    void OnQuizKey(CChip* chip, const CKeyCom& key, int privateFlag) override;
    // Every page's question data once per game (then only each pupil's screen), and one pupil's
    // screen: the introduction, the chip's page, or a place on the pending list while the data
    // are not sent yet.
    void QuizScreenAll(int privateFlag) override;
    void QuizScreenOne(CChip* chip, int privateFlag) override;
    // Blocks 0..5: the title of the public or private quiz, the loading bar, the instructions, the
    // example list and its animation, the "PRESS ANY KEY" notice.
    void SendQuizIntro(GameType gameType);
    // The chosen answer's row stands out, the page's other rows are dimmed.
    void ShowQuizChoice(CChip* chip) override;
    // The next game on a quiz page sends the question data again.
    void ClearQuizSentFlag() { m_quizDataSent = false; }
    // The page's index in the page list the game was bound with, -1 when it is not there.
    int GetPageIndex(const CWall* wall) const;
    // What the question data were built as: per page its first block, block count and option
    // count; the option count of the page built last; the handsets waiting for the data.
    const std::vector<int>& GetQuizFirstBlocks() const { return m_quizFirstBlocks; }
    const std::vector<int>& GetQuizBlockCounts() const { return m_quizBlockCounts; }
    const std::vector<int>& GetQuizOptionCounts() const { return m_quizOptionCounts; }
    int GetQuizLastOptionCount() const { return m_quizLastOptionCount; }
    std::vector<int> GetQuizPending() const;

private:
    // The pages the question data cover: the bound page list, or the current wall alone.
    QList<CWall*> QuizPages() const;
    void BuildQuizPage(CWall* wall);
    std::vector<int> m_quizFirstBlocks;
    std::vector<int> m_quizBlockCounts;
    std::vector<int> m_quizOptionCounts;
    int m_quizNextBlock = 21;
    int m_quizLastOptionCount = 0;
    // Handset ids, not chips: a handset that leaves while it waits is simply not served. Guarded
    // by the outgoing-command lock, which the writer thread takes too.
    std::vector<int> m_quizPending;

public:
    // ---- end of the quiz games ----
    // ---- the opinion games (handsets/OpinionKeys.cpp, handsets/KV2OpinionScreens.cpp) ----
    // Right (3) and left (19) move the pointer (the first press to the middle of the scale), down
    // (11) and up (13) step through the topics, a digit key picks a choice.
    void OnOpinionKey(CChip* chip, const CKeyCom& key, int privateFlag) override;
    // Stores the pupil's opinion on his current topic and moves his pointer by signal 13 + value;
    // a pupil waiting in the column goes to the side stack once every topic has an opinion.
    void SetOpinion(CChip* chip, int value);
    // Every handset's stored blocks: the scale's choices from block 30, the topics' texts, the
    // pictures (17..22), the frame blocks (23..25, 28, 29) and the introduction (0..5).
    void OpinionScreenAll(int privateFlag) override;
    // One pupil's screen: the introduction until his first key, then his topic and pointer.
    void OpinionScreenOne(CChip* chip, int privateFlag) override;
    // Blocks 0..5; the loading bar runs up to the highest block the game stored.
    void SendOpinionIntro(GameType gameType, int highestBlock);
    // The left end of the scale and the pixels between two choices' pointers (0 for one choice,
    // which stands in the middle).
    static int GetScaleStep(int choices);
    static int GetScaleLeft(int choices);
    // ---- end of the opinion games ----
    // ---- the colour games' standard introduction (handsets/KV2Intro.cpp) ----
    // Blocks 0..5: the progress screen at the progress value, the instruction lines, the loading
    // bar at the loading value of a maximum of highestBlock (the last block the game stored), the
    // title and the "PRESS ANY KEY" notice. The answer, match and rank games show it.
    void SendStandardIntro(int progress, int loading, const QString& title, const QString& instruction,
                           int highestBlock);
    // A pupil's screen of the introduction in the chip command begun: blocks 0 (progress), 1..4
    // (the instruction) and 5 (the notice) in registers 0..2. The game adds its own registers.
    void EmitIntroductionRegisters();
    // ---- end of the standard introduction ----
    // ---- the match games (handsets/MatchKeys.cpp, handsets/KV2MatchScreens.cpp) ----
    // The cursor keys step through the keywords (up, down) and their matches (left, right); a
    // keyword letter and then a match number pair them.
    void OnMatchKey(CChip* chip, const CKeyCom& key, int privateFlag) override;
    // Every handset's stored blocks: each keyword's and match's text from block 34, the pictures,
    // the frame and the introduction; and one pupil's screen made of them.
    void MatchScreenAll() override { SendMatchScreens(); }
    void MatchScreenOne(CChip* chip) override { SendMatchScreen(chip); }
    void SendMatchScreens();
    void SendMatchScreen(CChip* chip);
    // ---- end of the match games ----

    // ---- the answer game's crossword (handsets/KV2CrosswordScreens.cpp, handsets/AnswerKeys.cpp) ----
    // Pupils step through the clues with up and down, type letters into the blanks and get a tick
    // or a cross once every box is filled; enough right answers mark the clue's cells on the wall.
    void OnAnswerKey(CChip* chip, const CKeyCom& key) override;
    void AnswerScreenOne(CChip* chip) override { SendAnswerScreen(chip); }
    void AnswerScreenAll() override { SendAnswerScreens(); }
    // A new handset session, the crossword built from the page and every stored block sent.
    void SendAnswerScreens();
    // One pupil's screen: the introduction until his first key, then his clue and entry.
    void SendAnswerScreen(CChip* chip);
    // A pupil who joins: his entries from the class's row, no clue tried, the first clue.
    void ResetCrosswordPupil(CChip* chip) override;
    // The letter boxes of a clue: stored, the underlines, cursor box, box grid and letters as
    // stored blocks from the next free block on; else only the letters of the row's entry into
    // the command being built. Rows outside 0..250 and clues outside the crossword are ignored.
    void EmitCrosswordEntry(int row, int clue, bool stored);
    // The pupil's entry line and cursor again; wasFilled: the box just written held a letter.
    void RefreshCrosswordEntry(CChip* chip, bool wasFilled);
    // Writes the clue's answer into the row's entries (row 0: the class and every pupil) and its
    // letters into the crossing clues.
    void PropagateCrosswordLetters(int row, int clue);
    // Fills the row's stored entry of the clue from the class's row when it is empty.
    void EnsureCrosswordEntry(int row, int clue);
    void SendCrosswordIcons();
    void SendCrosswordIntro();
    const CCrossword& GetCrossword() const { return m_crossword; }
    // "zero".."twenty-five", then digits; empty below 0.
    static QString NumberToWords(int number);
    // A clue text without a leading "1) " or "12) ".
    static QString StripClueNumber(const QString& text);
    // The box width of an entry of n letters: 14, 10 or 7 pixels.
    static int CrosswordBoxWidth(int letters);

private:
    void JudgeCrosswordEntry(CChip* chip, int clue, bool wasFilled);
    CCrossword m_crossword;

public:
    // ---- end of the answer game's crossword ----
    // ---- the self-paced quiz (handsets/SelfPacedKeys.cpp, handsets/KV2SelfPacedScreens.cpp) ----
    // The handset scrolls a page's text and options by itself: it sends only the page keys (35 the
    // next open page, 44 and 45 the page before and after) and a selection record for an answer.
    void OnSelfPacedKey(CChip* chip, const CKeyCom& key) override;
    // The selection record being dispatched carries the answer as the start line of the option.
    void OnSelfPacedText(CChip* chip, const QString& text) override;
    // Every handset's stored blocks (once per game start) and one pupil's screen.
    void SelfPacedScreenAll() override;
    void SelfPacedScreenOne(CChip* chip) override;
    // Blocks 0..5: the progress bar, the instruction, the title, the loading bar at 17 of the
    // highest block stored, and the "PRESS ANY KEY" notice.
    void SendSelfPacedIntro(int highestBlock);
    // The first page after `page` (wrapping round, the page itself last of all) the pupil has not
    // answered; -1 when every page is answered.
    int FindNextOpenPage(CChip* chip, int page);
    // One option of a page as stored for the handsets: the line of the page's text it starts on
    // (the bit the handset sets in a selection record) and the answer tile's text.
    struct SelfPacedOption {
        int line = -1;
        QString text;
    };
    // Per page of the list, as sent: its options and the number of its text lines.
    const std::vector<std::vector<SelfPacedOption>>& GetSelfPacedOptions() const {
        return m_selfPacedOptions;
    }
    const std::vector<int>& GetSelfPacedLineCounts() const { return m_selfPacedLineCounts; }
    // The received text or selection record the current game is handed while keys are dispatched;
    // null outside the dispatch.
    const CInString* GetDispatchedText() const { return m_dispatchedText; }

private:
    std::vector<std::vector<SelfPacedOption>> m_selfPacedOptions;
    std::vector<int> m_selfPacedLineCounts;
    const CInString* m_dispatchedText = nullptr;

public:
    // ---- end of the self-paced quiz ----

public:
    // ---- firmware update ----
    // The update of the receiver's and the handsets' firmware, driven by the firmware window and
    // the session's poll tick (ServiceFirmwareUpdate while the running flag is set). Waiting: the
    // handsets are told an update is needed; ProgrammingReceiver: the receiver is programmed packet
    // by packet with acknowledgement; ProgrammingHandsets: the handset image is broadcast in a loop. Every
    // wait is a step of the poll tick measured on the clock. Nothing goes to the device unless every check
    // passed (GetFirmwareCheck); an update that cannot finish ends failed, with a log line.
    static constexpr uint32_t kHandsetTargetVersion = 0x20500;
    // The receiver version that needs no programming when no manifest names the image's version.
    static constexpr uint32_t kReceiverTargetVersion = 0x20A00;
    static constexpr int kReceiverFirmwareBase = 0x1400;
    static constexpr int kHandsetFirmwareBase = 0x0C00;
    static constexpr uint32_t kReceiverAckWaitMs = 100;
    // Tries of one receiver packet before the update fails.
    static constexpr int kReceiverPacketTries = 20;
    static constexpr int kHandsetPacketsPerStep = 10;
    static constexpr uint32_t kHandsetStepMs = 55;

    // The session's mark around the firmware window; clearing it ends the update.
    void SetFirmwareUpdateRunning(bool running) override;
    // Reads, checks and parses both images and resets the update state (mode 0, progress -1).
    // Answers the result of the image checks (GetFirmwareCheck adds the receiver's).
    FirmwareCheck LoadFirmwareImages();
    // Broadcasts the handset firmware screens (packets 0, 1, 8, 9, 10, 16) after a new session;
    // false, with nothing sent, when a check fails.
    bool BuildFirmwareScreens();
    // Points the chip's handset at the screen of its firmware state.
    void SendFirmwareHandsetScreen(CChip* chip);
    // The chip's firmware state: 16 up to date, else 0 waiting, 8 programming the receiver, 9 the
    // handsets.
    void SetFirmwareState(CChip* chip);
    // Slot 5: one step of the current mode.
    void ServiceFirmwareUpdate() override;
    // Programming only when every check passes (false otherwise, the mode unchanged); programming
    // a receiver that needs none goes on to the handsets. Waiting always.
    bool SetUpdateMode(FirmwareUpdateMode mode);
    FirmwareUpdateMode GetUpdateMode() const { return m_updateMode; }
    // Percent of the current phase, -1 before its first step.
    int GetProgress() const { return m_progress; }
    int GetReceiverVersionMajor() const { return int((m_receiverFirmware >> 16) & 0xFF); }
    int GetReceiverVersionMinor() const { return int((m_receiverFirmware >> 8) & 0xFF); }
    bool HasReceiverReportedVersion() const { return m_receiverVersionReported; }
    // The receiver runs the image's version or a newer one (major, minor): it is not programmed,
    // the window goes straight to the handset phase.
    bool IsReceiverUpToDate() const;
    // Every check: the images as loaded, then the receiver (current colour receiver, mode
    // confirmed, version reported).
    FirmwareCheck GetFirmwareCheck() const;
    // The sentence of the failing check with its detail (file, line), empty when all passed.
    QString GetFirmwareCheckText() const;
    // An update that ended failed (no acknowledgement within the tries, mode confirmation failed
    // after programming, device lost); the reason as logged. A lost device is noticed here too.
    bool IsFirmwareUpdateFailed();
    QString GetFirmwareFailure() const { return m_firmwareFailure; }
    // What the firmware window tells the teacher, in the teacher's language: why the update failed,
    // or why it cannot go ahead (FirmwareCheckMessage); empty when nothing stands in its way.
    QString GetFirmwareTroubleText() const;

    // The steps and packets, public for the tests.
    void ProgramReceiverStep();
    void SendReceiverReset();
    void SendReceiverPacket();
    void ProgramHandsetsStep();
    void SendHandsetPacket();
    const CFirmwareImage& GetReceiverImage() const { return m_receiverImage; }
    const CFirmwareImage& GetHandsetImage() const { return m_handsetImage; }
    int GetReceiverImageEnd() const { return m_receiverEnd; }
    int GetHandsetImageEnd() const { return m_handsetEnd; }
    int GetHandsetPacketCount() const { return m_handsetPacketCount; }
    int GetHandsetPacketIndex() const { return m_handsetPacketIndex; }
    uint16_t GetHandsetImageChecksum() const { return m_handsetChecksum; }
    uint32_t GetReceiverImageVersion() const { return m_receiverImageVersion; }

private:
    // why goes to the log; message is what the teacher reads.
    void FailFirmwareUpdate(const QString& why, const QString& message);
    // Writes a firmware report ahead of the queues (the writer sends it next).
    void WriteFirmwareRecord(const COutCom& record);
    // Takes the oldest incoming packet; false when none.
    bool TakeIncoming(CInCom& packet);

    FirmwareUpdateMode m_updateMode = FirmwareUpdateMode::Waiting;
    int m_progress = -1;
    bool m_receiverVersionReported = false;
    bool m_imagesLoaded = false;
    FirmwareCheck m_imageCheck = FirmwareCheck::FilesMissing;
    QString m_imageCheckDetail;
    bool m_firmwareFailed = false;
    QString m_firmwareFailure;
    QString m_firmwareFailureMessage;
    CFirmwareImage m_receiverImage{};
    CFirmwareImage m_handsetImage{};
    int m_receiverEnd = kReceiverFirmwareBase;
    int m_receiverNext = kReceiverFirmwareBase;
    int m_handsetEnd = kHandsetFirmwareBase;
    int m_handsetNext = kHandsetFirmwareBase;
    int m_handsetPacketCount = 0;
    int m_handsetPacketIndex = 0;
    uint16_t m_handsetChecksum = 0;
    std::array<BYTE, 3> m_handsetVersion{};
    uint32_t m_receiverImageVersion = 0;
    // Receiver programming: 0 not started, 1 reset sent (settling), 2 a packet awaits its
    // acknowledgement.
    int m_receiverStage = 0;
    uint32_t m_stageTime = 0;
    uint32_t m_modeOneTime = 0;
    int m_packetAddress = 0;
    uint16_t m_packetChecksum = 0;
    int m_packetTries = 0;
    bool m_handsetStepDone = false;
    uint32_t m_handsetStepTime = 0;
    // ---- end of firmware update ----
};
