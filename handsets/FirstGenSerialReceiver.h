#pragma once
// First-generation receivers attached through a USB-serial bridge: up to six of them work
// together, each serving part of the handsets, and the driver spreads handset ids over the ports
// (with P ports, session id d is local number (d - 1) / P + 1 on port (d - 1) mod P). The
// receivers send framed messages (start, N, type, data, end): key presses, handsets announcing or
// registering their address, version answers, interference reports, screen acknowledgements and
// radio channels. Screens sent to a handset wait in a per-port pending list and are resent until
// the handset acknowledges them, at most three times. An idle link gets one keep-alive byte every 200 ms.
//
// Everything runs on the session's tick: reads take what has arrived, writes go to the port's
// buffer. Each port has its own parser state, so bytes of two ports never merge into one message.

#include "handsets/FirstGenReceiver.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

class CSerialPort;

class CInterface_KV1_VCOM : public CInterface_KV1 {
public:
    static constexpr int kMaxPorts = 6;
    static constexpr int kBaudRate = 250000;
    static constexpr int kVersionWaitMs = 2000;
    // A port that opens but never answers the version request costs a wait at every retry: after
    // this many such start-ups it is left alone.
    static constexpr int kSilentStartUpsBeforeGivingUp = 3;
    static constexpr int kKeepAliveMs = 200;
    static constexpr int kWriteTriesBeforeClose = 3;
    // Rows of the acknowledgement table: every handset number a receiver may report, 1..250.
    static constexpr int kAckRows = 251;
    // Numbers kept from one acknowledgement message.
    static constexpr int kAckListSize = 16;
    // Reads of 1024 bytes per port and tick, at most 64 KiB.
    static constexpr int kReadChunk = 1024;
    static constexpr int kMaxReadPerTick = 64 * 1024;

    CInterface_KV1_VCOM();
    ~CInterface_KV1_VCOM() override;

    int Initialise(CInteractive* session) override;
    void StepSetup() override;
    void ServiceOutput() override;
    // Answers 0 when a port failed (it is then closed).
    int PollInput() override;
    int IsDeviceOpen() override;
    // The first candidate port of the last search that could not be opened, when none opened.
    DeviceOpenFailure GetOpenFailure() const override { return m_openFailure; }
    void CheckInterference() override;
    int GetInterferenceRate() override;
    void SendCommandRecord(const COutCom& record) override;
    int SendHandsetAddress(int handset, int a, int b, int c) override;
    void ResetInterferenceCount() override { m_interferenceCounter = 0; }

    // Closes every port and opens the candidate ports again, but for those given up; true when at
    // least one opened.
    bool FindPorts();
    // Ports given up after kSilentStartUpsBeforeGivingUp silent start-ups are tried again after a
    // serial port's arrival notice or the teacher's Reset Receiver (this call).
    void ForgetGivenUpDevices() override { m_silentStartUps.clear(); }
    bool HasGivenUpDevice() const override;
    bool IsPortGivenUp(const QString& name) const;
    static QStringList FindPortNames();
    void WritePortWithRetry(int port, const BYTE* bytes, int length);
    void WriteRecordToPort(int port, const COutCom& record);
    void WriteToAllPorts(const BYTE* bytes, int length);
    void SendMultiReceiverFrame();

    // Queues a command record for ServiceOutput, as the screen slots do.
    void QueueRecord(const COutCom& record) {
        m_commands.push_back(record);
        OnCommandQueued();
    }
    // Between games the session's poll rests while the link is quiet: not while the set-up runs,
    // commands wait to go out or screens wait for their acknowledgement, nor for kBriskMs after
    // the receivers last sent something or were sent more than a keep-alive (a class answers in
    // bursts); then until the next keep-alive byte is due. Bytes arriving on a port, a port that
    // fails and a command queued wake it at once.
    uint32_t GetRestingTime(uint32_t now) override;
    static constexpr uint32_t kBriskMs = 1000;
    // Feeds bytes as read from one port to that port's parser.
    void ParseBytes(int port, const BYTE* bytes, int length);

    // What tests and the radio dialog read.
    int GetPortCount() const { return m_portCount; }
    int GetReceiverVersion() const { return m_receiverVersion; }
    int GetChannel(int port) const;
    // The manual channel, or the one the first receiver reported after its own search.
    int GetShownChannel() const override;
    int GetPendingCount(int port) const;
    bool IsAcknowledged(int handset, int port) const;
    int GetInterferenceCounter() const { return m_interferenceCounter; }
    bool GetDontShow() const { return m_dontShow != 0; }
    // Readies the driver to parse bytes fed to ParseBytes without opening ports (the parser's own
    // tests): the session it reports to and the number of ports handsets are spread over.
    void PrepareForParsing(CInteractive* session, int ports);

protected:
    int GetConfirmationCount() const override;
    void OnRadioDialogClosed(bool dontShow) override;
    void OnCommandQueued() override { WakeSession(); }

private:
    struct ParserState {
        int position = 0;
        BYTE length = 0;
        FirstGenMessage type{};
        std::array<BYTE, 25> data{};
    };
    void ParseByte(int port, BYTE byte);
    void EndMessage(int port, BYTE byte);
    // The session id of local number n on port, 0 when it is not a handset id.
    int ToSessionId(int port, int local) const;
    void OnRegistered(int port, int local, BYTE a, BYTE b, BYTE c);
    void KeepPending(int port, const COutCom& record);
    bool WriteFrame(int port, const QByteArray& frame);
    QByteArray MakeNameFrame() const;
    void StepSeveralPorts();
    static QString Text(int id);
    // Something came from a receiver or is to go to one: the link has work, and a resting session
    // polls again at once.
    void WakeSession();

    std::array<std::unique_ptr<CSerialPort>, kMaxPorts> m_ports;
    std::array<QString, kMaxPorts> m_portNames;
    DeviceOpenFailure m_openFailure;
    // Start-ups in a row in which a port opened but its receiver never answered, by port name.
    std::map<QString, int> m_silentStartUps;
    std::array<BYTE, kMaxPorts> m_channels{};
    // The first receiver reported its channel since the ports were opened.
    bool m_channelReported = false;
    uint32_t m_nextRateTime = 0;
    int32_t m_interferenceRate = 0;
    int32_t m_dontShow = 0;
    int32_t m_interferenceCounter = 0;
    int32_t m_reportCounter = 0;
    int32_t m_portCount = 0;
    std::array<std::vector<COutCom>, kMaxPorts> m_pending;
    BYTE m_receiverVersion = 0;
    std::array<std::array<bool, kMaxPorts>, kAckRows> m_acks{};
    std::array<int32_t, kMaxPorts> m_confirmations{};
    std::array<ParserState, kMaxPorts> m_parsers{};
    std::array<int, kMaxPorts> m_failedWrites{};
    bool m_portLost = false;
    bool m_wroteThisCall = false;
    int m_resendCounter = 0;
    int m_roundRobinPort = 0;
    uint32_t m_nextKeepAlive = 0;
    // The session's poll rests (GetRestingTime answered more than 0 and no tick came since).
    bool m_sessionResting = false;
    // The last time the link had work: bytes read, more than a keep-alive written, work seen by
    // GetRestingTime, a wake.
    uint32_t m_lastWork = 0;
    // The several-port set-up's progress.
    int m_progressPosition = 0;
    int m_progressTotal = 0;
    int m_setupTicks = 0;
    int m_setupPort = 0;
};
