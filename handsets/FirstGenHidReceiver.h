#pragma once
// A first-generation receiver attached as a USB HID device. Commands go out as output reports
// (report id 0, N, the command, its parameters, 0); input reports hold short sub-messages, each a
// length byte and a type byte: key presses ('a'), handsets announcing their address ('b', four
// bytes) and handsets registered under an id ('b', five bytes). Everything runs on the session's
// tick: reads never wait, at most 32 reports are taken and at most three queued records written per
// tick.

#include "handsets/FirstGenReceiver.h"

#include <vector>

class CInterface_KV1_HID : public CInterface_KV1 {
public:
    // Reports taken per poll; records written per ServiceOutput.
    static constexpr int kReportsPerPoll = 32;
    static constexpr int kRecordsPerService = 3;
    // The receiver name sent at start-up is cut to this many characters.
    static constexpr int kReceiverNameLength = 16;

    CInterface_KV1_HID();
    ~CInterface_KV1_HID() override;

    // Answers 1 once the receiver is found and told its options, 0 when there is none.
    int Initialise(CInteractive* session) override;
    void StepSetup() override;
    void ServiceOutput() override;
    // Answers 0 when the receiver is lost (or was never opened).
    int PollInput() override;

    void ActivateReceivers() override;
    void ActivateReceiversWithTimeout() override;
    void SendAutoJoinOption() override;
    void SendCommandRecord(const COutCom& record) override;
    // The receiver's name (trimmed, at most 16 characters) and its two display texts.
    void SendReceiverName();

    // Takes one input report as read, report id first; sub-messages never reach past length.
    void ParseInputReport(const BYTE* report, int length);

private:
    std::vector<BYTE> m_inputReport;
};
