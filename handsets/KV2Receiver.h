#pragma once
// The colour receiver: its link (reader and writer threads, outgoing queues), incoming packets,
// display commands, sessions, fonts and screens.

#include "handsets/HidReceiver.h"

class CInterface_KV2_HID : public CInterface_HID {
public:
    CInterface_KV2_HID();
    ~CInterface_KV2_HID() override;

    // Routes a finished command into the outgoing queues: broadcast packets (0xC2) and their
    // resend rate (0xC9) to the bulk queue, a broadcast packet numbered 0..511 also kept for
    // resends; every other command to the direct queue.
    void QueueCommand(const COutCom& record);

    // --- sessions, resend rate, register modes and the shared screens ---
    // Asks the receiver for a new handset session: every handset joins again and the stored
    // broadcast packets are forgotten. Waits for the new number with the event loop running; a
    // receiver that never answers has its link shut down.
    void StartNewSession();
    void ServiceOutput() override;
    void ApplyPendingChannelChange() override;
    void SendControlC8();
    void SendReceiverName();
    // Rate 0 resends broadcast packets as fast as the receiver can.
    void SetBulkResendRate(int rate);

    void SignalAllHandsets(int on) override;
    void ShowResultReview(CChip* chip, CRecordSet* set, int grouping, int question,
                          CDocument* document) override;
    void OnBuzzerKey(const CKeyCom& key, CChip* chip, uint32_t tick) override;
    void OnHandsetJoined(CChip* chip, CDocument* document) override;
    void RefreshAllHandsets(CDocument* document) override;
    void TextScreenOne(CChip* chip) override;
    void TextScreenAll() override;
    void NumberScreenOne(CChip* chip) override;
    void NumberScreenAll() override;
    void ShowSignInScreen(CChip* chip, int mode) override;
    int ProcessSignInInput(int mode) override;
    int IsGameReadyForSignal() override;
    // The text and number games' screens (one handset; all handsets with 0 text, 1 number).
    virtual void TextGameScreenOne(CChip* chip) {}
    virtual void TextGameScreenAll(int numbers) {}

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
    void SendPupilIdentityScreen(CChip* chip);
    void DrawExitIcon(int paletteIndex, int x, int y);
    void ResetRowSlots(int object);

    // The full-keyboard handsets' keys: the upper-case letter, the lower-case or symbol character
    // (0 for none) and the digit value (-1 for none).
    static int GetKeyLetter(const CKeyCom& key);
    static int GetKeyChar(const CKeyCom& key, bool symbol);
    static int GetKeyValue(const CKeyCom& key);
    // CRC-16 with polynomial 0x8005, start 0xFFFF, most significant bit first, no final XOR.
    static uint16_t Crc16(const BYTE* data, int length);

    // The mode the class register last showed on every handset.
    static int GetRegisterMode();
    bool IsSessionScreenShown() const { return m_sessionScreenShown; }
    void SetSessionScreenShown(bool shown) { m_sessionScreenShown = shown; }
    bool IsWindingDown() const { return m_windDown; }
    bool IsRateResetPending() const { return m_rateResetTime != 0; }
    bool IsQuizDataSent() const { return m_quizDataSent; }
    void SetQuizDataSent(bool sent) { m_quizDataSent = sent; }

private:
    void ShowRegisterScreenAll(int mode);
    void ShowRegisterScreenOne(CChip* chip, int mode);
    // The buzzer window, opened once the tick that read the key is over.
    void OpenBuzzerWindow(int handset);
    void SignalEveryChip(int code, int holder);

    bool m_sessionScreenShown = false;
    bool m_windDown = false;
    uint32_t m_rateResetTime = 0;
    bool m_quizDataSent = false;
    int m_nextPacket = 1;
};
