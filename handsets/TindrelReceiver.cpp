/*
 * Runs a keypad receiver on a serial port: opens the port, gets the receiver unlocked, then turns
 * its byte stream into key records. Initialise sets the order: open, set up, ask whether the
 * receiver is unlocked and, if it is not, request a challenge and answer it. Replies and polled
 * packets share one framing but not one reader: WaitForReply makes its own, PollInput feeds
 * m_reader. Bytes read past a reply wait in m_unread and must be used before newer ones.
 * Everything sent ends in WriteWithRetry, and a failed read or a write refused three times closes
 * the port.
 */
#include "handsets/TindrelReceiver.h"

#include "handsets/EventWait.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/TindrelPacket.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"

#include <condition_variable>
#include <mutex>

namespace {

// The local static is built on first use, so a transformation can be installed before the first
// driver exists, whatever the initialisation order of other globals.
CInterface_TD::ChallengeTransform& Transform() {
    static CInterface_TD::ChallengeTransform transform;
    return transform;
}

// The key codes of the bits of mask A and mask B, bit 0 first (0: the bit names no key).
constexpr BYTE kMaskAKeys[8] = {15, 17, 5, 14, 9, 4, 13, 8};
constexpr BYTE kMaskBKeys[8] = {3, 12, 7, 2, 11, 6, 1, 0};

// The key of a mask with exactly one bit set, else 0.
int SingleBitKey(BYTE mask, const BYTE (&keys)[8]) {
    // mask & (mask - 1) clears the lowest set bit: 0x04 gives 0 and passes, 0x0C leaves 0x08 and
    // is refused. Two keys in one mask thus count as none.
    if (mask == 0 || (mask & (mask - 1)) != 0)
        return 0;
    for (int bit = 0; bit < 8; ++bit)
        if (mask == (1 << bit))
            return keys[bit];
    return 0;
}

// Sets the session's mode for the start-up and puts back both its mode and the one before it.
class ModeGuard {
public:
    ModeGuard(CInteractive* session, SessionMode mode) : m_session(session) {
        if (!m_session)
            return;
        m_mode = m_session->GetMode();
        m_previous = m_session->GetPreviousMode();
        m_session->SetMode(mode);
    }
    ~ModeGuard() {
        if (!m_session)
            return;
        // The older mode goes in first, so that the second call leaves the session in m_mode with
        // m_previous as the mode before it.
        m_session->SetMode(m_previous);
        m_session->SetMode(m_mode);
    }
    ModeGuard(const ModeGuard&) = delete;
    ModeGuard& operator=(const ModeGuard&) = delete;

private:
    CInteractive* m_session;
    SessionMode m_mode = SessionMode::Idle;
    SessionMode m_previous = SessionMode::Idle;
};

} // namespace

bool CTindrelPacketReader::Add(BYTE byte) {
    m_complete = 0;
    // The start value is looked for only between packets; inside a packet the same value is
    // ordinary data.
    if (m_count == 0 && byte != CInterface_TD::kPacketStart)
        return false;
    if (m_count < int(m_buffer.size()))
        m_buffer[size_t(m_count)] = byte;
    ++m_count;
    // A length byte of 10 completes the packet at its 12th byte. The test for two bytes comes
    // first because m_buffer[1] still holds the previous packet's length until then. The sum is an
    // int, so a length of 255 does not wrap and the limit ends the packet.
    const bool whole = (m_count >= 2 && m_count >= m_buffer[1] + 2) || m_count >= m_limit;
    if (!whole)
        return false;
    m_complete = m_count;
    // Only the count restarts; the bytes stay in the buffer for Packet() until the next Add.
    m_count = 0;
    return true;
}

void CInterface_TD::SetChallengeTransform(ChallengeTransform transform) {
    Transform() = std::move(transform);
}

CInterface_TD::CInterface_TD() : m_port(std::make_unique<CSerialPort>()) {}

CInterface_TD::~CInterface_TD() {
    ClosePort();
}

// Half a packet and held bytes belong to the stream that ends here; kept, they would be joined to
// the first bytes of the next connection. The port object itself stays and can be opened again.
void CInterface_TD::ClosePort() {
    if (m_port && m_port->IsOpen())
        m_port->Close();
    m_reader.Reset();
    m_unread.clear();
}

bool CInterface_TD::FindPort() {
    AppendToLogOnce(QStringLiteral("Searching For Port"));
    ClosePort();
    m_receiverState = ReceiverState::Starting;
    const QStringList names = CInterface_KV1_VCOM::FindPortNames();
    if (names.isEmpty()) {
        AppendToLogOnce(QStringLiteral("Drivers Not Found"));
        m_receiverState = ReceiverState::NoPort;
        return false;
    }
    // The first port that opens is taken. Whether a receiver answers on it only shows in
    // Initialise.
    for (const QString& name : names) {
        if (m_port->Open(name)) {
            m_portPath = name;
            AppendToLog(QStringLiteral("Port Opened (") + name + QStringLiteral(")"));
            return true;
        }
        AppendToLog(QStringLiteral("Port Open Failed (") + name + QStringLiteral(")"));
    }
    return false;
}

int CInterface_TD::Initialise(CInteractive* session) {
    m_receiverState = ReceiverState::Starting;
    InitialiseBase(session);
    if (!FindPort())
        return 0;
    // The line settings are applied to a freshly reopened port; if either step fails it is left
    // closed.
    m_port->Close();
    if (!m_port->Open(m_portPath) || !m_port->Setup(kBaudRate, 8, 'N', 1)) {
        m_port->Close();
        return 0;
    }
    m_reader.Reset();
    m_unread.clear();
    // Lives to the end of the method, so each return below puts the session's modes back.
    const ModeGuard mode(session, SessionMode::Busy);

    // The receiver answers after its pause; the wait ends as soon as the answer is in.
    std::vector<BYTE> reply;
    SendCommand(TindrelCommand::UnlockQuery);
    if (!WaitForReply(kReplyPauseMs + kReplyTimeoutMs, reply))
        return 0;
    // Byte 20 of the reply is 0xFF when the receiver is unlocked; a shorter reply does not say so.
    if (reply.size() > 20 && reply[20] == 0xFF) {
        m_receiverState = ReceiverState::Ready;
        AppendToLogOnce(QStringLiteral("Tindrel Init Completed"));
        return 1;
    }
    // Looked up before the request, so a locked receiver is not asked for a challenge nobody can
    // answer.
    const ChallengeTransform transform = Transform();
    if (!transform) {
        AppendToLog(QStringLiteral("Tindrel receiver is locked and no challenge answer is installed"));
        return 0;
    }
    SendCommand(TindrelCommand::ChallengeRequest);
    if (!WaitForReply(kReplyPauseMs + kReplyTimeoutMs, reply))
        return 0;
    std::array<BYTE, 10> response{};
    if (!transform(reply, response)) {
        AppendToLog(QStringLiteral("Tindrel challenge could not be answered"));
        return 0;
    }
    // One command byte and the ten response bytes make the 11 sent.
    BYTE answer[11] = {BYTE(TindrelCommand::ChallengeAnswer)};
    std::copy(response.begin(), response.end(), answer + 1);
    SendPayload(answer, 11);
    if (!WaitForReply(kReplyPauseMs + kReplyTimeoutMs, reply))
        return 0;
    AppendToLogOnce(QStringLiteral("Tindrel Init Completed"));
    m_receiverState = ReceiverState::Ready;
    return 1;
}

bool CInterface_TD::WaitForReply(uint32_t timeoutMs, std::vector<BYTE>& reply) {
    reply.clear();
    CTindrelPacketReader reader(CTindrelPacketReader::kReplyLimit);
    bool failed = false;
    // Bytes that came after an earlier reply are the start of this one.
    const std::vector<BYTE> held = std::move(m_unread);
    m_unread.clear();
    for (const BYTE byte : held) {
        if (!reply.empty())
            m_unread.push_back(byte);
        else if (reader.Add(byte))
            reply.assign(reader.Packet(), reader.Packet() + reader.PacketLength());
    }
    if (!reply.empty())
        return true;
    // Takes what has arrived; true once a whole packet is in. Bytes after it stay for the poll.
    auto collect = [&]() -> bool {
        if (failed)
            return true;
        BYTE buffer[1024];
        for (int total = 0; total < kMaxReadPerPoll;) {
            const int got = m_port->IsOpen() ? m_port->Read(buffer, int(sizeof buffer)) : -1;
            // A closed port or a read error also answers true, to end the wait at once; failed
            // tells this apart from a reply.
            if (got < 0) {
                failed = true;
                return true;
            }
            for (int i = 0; i < got; ++i) {
                if (!reply.empty() || failed) {
                    m_unread.push_back(buffer[i]);
                    continue;
                }
                if (reader.Add(buffer[i]))
                    reply.assign(reader.Packet(), reader.Packet() + reader.PacketLength());
            }
            total += got;
            if (!reply.empty())
                return true;
            // A read that does not fill the buffer has emptied the port for now.
            if (got < int(sizeof buffer))
                break;
        }
        return false;
    };
    std::mutex mutex;
    std::condition_variable wake;
    CEventWait::Wait(m_session, timeoutMs, mutex, wake, collect);
    if (failed) {
        ClosePort();
        reply.clear();
        return false;
    }
    return !reply.empty();
}

int CInterface_TD::PollInput() {
    // These bytes arrived before anything still in the port, so they go first; otherwise a packet
    // split between the two would be torn.
    if (!m_unread.empty()) {
        const std::vector<BYTE> held = std::move(m_unread);
        m_unread.clear();
        ConsumeBytes(held.data(), int(held.size()));
    }
    BYTE buffer[1024];
    // At most 64 full reads of 1024 bytes, so a steady stream cannot keep the poll from returning.
    for (int total = 0; total < kMaxReadPerPoll && m_port->IsOpen();) {
        const int got = m_port->Read(buffer, int(sizeof buffer));
        if (got < 0) {
            ClosePort();
            return 0;
        }
        ConsumeBytes(buffer, got);
        total += got;
        if (got < int(sizeof buffer))
            break;
    }
    return 1;
}

// A packet may be spread over several calls, since m_reader keeps the unfinished part between
// them.
void CInterface_TD::ConsumeBytes(const BYTE* bytes, int length) {
    for (int i = 0; i < length; ++i) {
        if (!m_reader.Add(bytes[i]))
            continue;
        CKeyCom key;
        if (DecodeKeyPacket(m_reader.Packet(), m_reader.PacketLength(), key))
            QueueKey(key);
    }
}

// Mask A wins: A = 0x04 gives key 5 whatever B holds. With two bits in A, such as 0x06, B decides,
// and B = 0x01 gives key 3.
int CInterface_TD::KeyFromMasks(BYTE maskA, BYTE maskB) {
    if (const int key = SingleBitKey(maskA, kMaskAKeys))
        return key;
    return SingleBitKey(maskB, kMaskBKeys);
}

// The length byte must be 10, the 12 bytes less the start and length bytes. The record is left
// untouched on false. Masks that name no key still answer true, with key code 0.
bool CInterface_TD::DecodeKeyPacket(const BYTE* packet, int length, CKeyCom& key) {
    if (length != kKeyPacketLength || packet[0] != kPacketStart || packet[1] != kKeyPacketLength - 2 ||
        packet[2] != kKeyPacket)
        return false;
    // Device bytes: only handset ids the handset table knows.
    if (packet[6] < 1 || packet[6] > 250)
        return false;
    key = CKeyCom();
    key.m_digitsAsArrows = 1;
    key.m_key = BYTE(KeyFromMasks(packet[10], packet[9]));
    key.m_handset = packet[6];
    key.m_sequence = packet[7];
    key.m_aux = packet[8];
    return true;
}

bool CInterface_TD::PassesKeyRepeatFilter(CChip* chip, const CKeyCom& key) {
    // The receiver repeats a transmission it is not sure arrived; the repeat carries the same
    // sequence byte. The per-chip byte keeps the sequence byte of the chip's previous key.
    const int window = m_listener ? m_listener->GetKeyWindow() : 350;
    // With a window of 350, the same sequence byte after 120 ms is a repeat and after 400 ms a new
    // key. The clamp keeps a negative window from turning into a huge unsigned one; a window of 0
    // filters nothing.
    const bool repeat =
        chip->m_responseInterval < uint32_t(std::max(window, 0)) && chip->m_keyRepeat == key.m_sequence;
    chip->m_keyRepeat = key.m_sequence;
    return !repeat;
}

int CInterface_TD::IsDeviceOpen() {
    return m_port->IsOpen() ? 1 : 0;
}

QString CInterface_TD::GetGameTitle(GameType gameType) {
    return GetText(1711) + QString::number(StoredValue(gameType));
}

void CInterface_TD::ResetHandsetLink() {
    SendPayload({0x00, 0x00, 0x00, 0x00, 0x00});
}

void CInterface_TD::SetRadioChannel(int channel) {
    // Checked before storing, so an invalid channel reaches neither the settings nor the receiver.
    if (channel < 0 || channel > 63)
        return;
    CAppServices::Instance().SetHandsetChannel(channel);
    SendCommand(TindrelCommand::RadioChannel, {BYTE(channel)});
}

void CInterface_TD::SendCommandRecord(const COutCom& record) {
    // The record goes out as it stands, without new framing; the bound keeps the write inside its
    // payload array.
    const int length = std::min<int>(record.Length(), COutCom::kPayloadSize);
    WriteWithRetry(record.Payload(), length);
}

void CInterface_TD::SendPayload(std::initializer_list<BYTE> payload) {
    SendPayload(payload.begin(), int(payload.size()));
}

void CInterface_TD::SendCommand(TindrelCommand command, std::initializer_list<BYTE> parameters) {
    std::vector<BYTE> payload{BYTE(command)};
    payload.insert(payload.end(), parameters.begin(), parameters.end());
    SendPayload(payload.data(), int(payload.size()));
}

void CInterface_TD::SendPayload(const BYTE* payload, int length) {
    COutCom record;
    record.SetFrame(payload, length);
    WriteWithRetry(record.Payload(), record.Length());
}

// Callers get no result. After the third refusal the port is closed, so later writes return at
// once and a following WaitForReply fails without waiting out its time.
void CInterface_TD::WriteWithRetry(const BYTE* bytes, int length) {
    if (!m_port->IsOpen())
        return;
    // The port takes the bytes into its own buffer: a refusal is a failed try, retried at once.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (m_port->Write(bytes, length) == CSerialPort::WriteResult::Written)
            return;
    ClosePort();
}
