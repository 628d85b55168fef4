#pragma once
// A receiver driver that writes down the calls the session and the base make on it, one line per
// call ("PollInput", "DispatchKeys", "QuizScreenAll 1", ...), and answers as the test sets it up.
// The questions the poll asks before it acts (device open, firmware update running, set-up pending)
// are answered but not written down. Keys put in `incoming` reach the key queue when PollInput runs,
// as a radio would deliver them.

#include "session/Interface.h"

#include <QStringList>

#include <functional>
#include <vector>

class CRecordingDriver : public CInterface {
public:
    int Initialise(CInteractive* session) override {
        InitialiseBase(session);
        calls << QStringLiteral("Initialise");
        if (initialiseAnswer)
            deviceOpen = 1;
        return initialiseAnswer;
    }
    int IsDeviceOpen() override { return deviceOpen; }
    int IsFirmwareUpdateRunning() override { return firmwareRunning; }
    int IsSetupPending() override { return setupPending; }
    void StepSetup() override { calls << QStringLiteral("StepSetup"); }
    void ServiceOutput() override { calls << QStringLiteral("ServiceOutput"); }
    void ServiceFirmwareUpdate() override { calls << QStringLiteral("ServiceFirmwareUpdate"); }
    int PollInput() override {
        calls << QStringLiteral("PollInput");
        for (const CKeyCom& key : incoming)
            QueueKey(key);
        incoming.clear();
        if (onPoll)
            onPoll();
        return pollAnswer;
    }
    int DispatchKeys() override {
        calls << QStringLiteral("DispatchKeys");
        lastDispatch = CInterface::DispatchKeys();
        return lastDispatch;
    }
    void AutoConnectFromKeys() override {
        calls << QStringLiteral("AutoConnectFromKeys");
        CInterface::AutoConnectFromKeys();
    }
    void ClearKeyQueue() override {
        calls << QStringLiteral("ClearKeyQueue");
        CInterface::ClearKeyQueue();
    }
    void CheckInterference() override { calls << QStringLiteral("CheckInterference"); }
    void ResetHandsetLink() override {
        calls << QStringLiteral("ResetHandsetLink");
        deviceOpen = 0;
    }
    int SupportsHandsetOption() override { return handsetOption; }
    void SendAutoJoinOption() override { calls << QStringLiteral("SendAutoJoinOption"); }
    int UsesKeyRepeatFilter() override { return repeatFilter; }

    void OpinionScreenOne(CChip*, int privateFlag) override { Screen("OpinionScreenOne", privateFlag); }
    void OpinionScreenAll(int privateFlag) override { Screen("OpinionScreenAll", privateFlag); }
    void QuizScreenOne(CChip*, int privateFlag) override { Screen("QuizScreenOne", privateFlag); }
    void QuizScreenAll(int privateFlag) override { Screen("QuizScreenAll", privateFlag); }
    void PollScreenOne(CChip*, int privateFlag) override { Screen("PollScreenOne", privateFlag); }
    void PollScreenAll(int privateFlag) override { Screen("PollScreenAll", privateFlag); }

    // Starting, then Ready once the device answered.
    void SetReceiverState(ReceiverState state) { m_receiverState = state; }
    // The set-up progress helpers, for the tests to call.
    using CInterface::HideSetupProgress;
    using CInterface::ShowSetupProgress;

    QStringList calls;
    std::vector<CKeyCom> incoming;
    std::function<void()> onPoll;
    int initialiseAnswer = 1;
    int deviceOpen = 1;
    int firmwareRunning = 0;
    int setupPending = 0;
    int pollAnswer = 1;
    int handsetOption = 0;
    int repeatFilter = 0;
    int lastDispatch = -1;

protected:
    // Drops every key when the test asks for the filter.
    bool PassesKeyRepeatFilter(CChip*, const CKeyCom&) override { return false; }

private:
    void Screen(const char* name, int privateFlag) {
        calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(privateFlag);
    }
};

inline CKeyCom Key(int handset, int key) {
    CKeyCom record;
    record.m_handset = BYTE(handset);
    record.m_key = BYTE(key);
    return record;
}
