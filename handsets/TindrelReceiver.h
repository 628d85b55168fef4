#pragma once
// The receiver of the Tindrel handsets: keypad-only handsets whose receiver talks to the PC through
// a serial port (a USB-serial bridge's virtual port) at 128000 baud. The driver finds and opens the
// port, unlocks the receiver (a receiver that reports itself unlocked starts at once; a locked one
// needs the answer to its challenge), turns the receiver's key packets into key records and sends
// the few commands this family knows: a radio channel, a link reset and raw command frames. The
// handsets have no display and no cursor keys; the games see them only through their keys.
//
// How a challenge is answered belongs to the receivers' firmware and is not built in: a program
// that supports such receivers installs the transformation with SetChallengeTransform. Without
// one, only unlocked receivers start.
//
// The session owns no such driver and never selects it; it is complete for a build that adds the
// family to the connection sequence.

#include "handsets/TindrelPacket.h"
#include "session/Interface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CSerialPort;

// Collects the receiver's packets from its byte stream: bytes before a kPacketStart are skipped,
// byte 1 of a packet is its length L and the packet has L + 2 bytes, cut off at the reader's limit.
// The state belongs to one port.
class CTindrelPacketReader {
public:
    // The poll reads packets of at most 25 bytes, the reply wait of at most 26.
    static constexpr int kPollLimit = 25;
    static constexpr int kReplyLimit = 26;
    explicit CTindrelPacketReader(int limit = kPollLimit) : m_limit(limit) {}

    // Takes one byte; true when it completed a packet, which Packet() then holds until the next
    // byte.
    bool Add(BYTE byte);
    const BYTE* Packet() const { return m_buffer.data(); }
    int PacketLength() const { return m_complete; }
    int Pending() const { return m_count; }
    void Reset() { m_count = m_complete = 0; }

private:
    int m_limit;
    std::array<BYTE, kReplyLimit> m_buffer{};
    int m_count = 0;
    int m_complete = 0;
};

class CInterface_TD : public CInterface {
public:
    static constexpr int kBaudRate = 128000;
    static constexpr BYTE kPacketStart = 0xB4;
    static constexpr BYTE kKeyPacket = 0x30;
    static constexpr int kKeyPacketLength = 12;
    // The reply waits: the receiver's pause before it answers and the time it then has.
    static constexpr uint32_t kReplyPauseMs = 250;
    static constexpr uint32_t kReplyTimeoutMs = 600;
    // The most bytes one poll takes from the port.
    static constexpr int kMaxReadPerPoll = 64 * 1024;

    // Answers the receiver's challenge: challenge is the whole challenge packet as received
    // (kPacketStart, its length, ...); fills the ten response bytes and answers true, or false
    // when it cannot.
    using ChallengeTransform =
        std::function<bool(const std::vector<BYTE>& challenge, std::array<BYTE, 10>& response)>;
    // Installs the transformation for every driver of this run (empty removes it).
    static void SetChallengeTransform(ChallengeTransform transform);

    CInterface_TD();
    ~CInterface_TD() override;

    int Initialise(CInteractive* session) override;
    int PollInput() override;
    int IsDeviceOpen() override;
    QString GetGameTitle(GameType gameType) override;
    int HasCursorKeys() override { return 0; }
    void ResetHandsetLink() override;
    void SendCommandRecord(const COutCom& record) override;
    int IsGameReadyForSignal() override { return 1; }
    int UsesKeyRepeatFilter() override { return 1; }

    // Channels 0..63 are stored as the radio channel setting and sent; others are ignored.
    void SetRadioChannel(int channel);

    // True when a port was found and opened.
    bool FindPort();
    // Collects one packet (kPacketStart ...) into reply; true when a whole one came within the
    // time-out.
    bool WaitForReply(uint32_t timeoutMs, std::vector<BYTE>& reply);
    // Up to three tries; the third failure closes the port.
    void WriteWithRetry(const BYTE* bytes, int length);

    // The key code of a key packet's masks: one bit set in mask A names the key, else one bit in
    // mask B; 0 when neither names one.
    static int KeyFromMasks(BYTE maskA, BYTE maskB);
    // The key record of a complete packet; false for a packet that is not a key packet or whose
    // handset id lies outside 1..250.
    static bool DecodeKeyPacket(const BYTE* packet, int length, CKeyCom& key);
    // Bytes read from the receiver: every key packet they complete joins the key queue.
    void ConsumeBytes(const BYTE* bytes, int length);
    const QString& GetPortPath() const { return m_portPath; }

protected:
    // A repeated radio transmission: the same sequence byte from the handset again within the
    // game's key window.
    bool PassesKeyRepeatFilter(CChip* chip, const CKeyCom& key) override;

private:
    // Sends a command frame (0x3A, length, payload, check byte).
    void SendPayload(std::initializer_list<BYTE> payload);
    void SendCommand(TindrelCommand command, std::initializer_list<BYTE> parameters = {});
    void SendPayload(const BYTE* payload, int length);
    void ClosePort();

    QString m_portPath;
    std::unique_ptr<CSerialPort> m_port;
    CTindrelPacketReader m_reader{CTindrelPacketReader::kPollLimit};
    // Bytes read during a reply wait after the reply, kept for the next poll.
    std::vector<BYTE> m_unread;
};
