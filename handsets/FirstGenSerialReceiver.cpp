/*
 * Runs one or several serial receivers as a single device: opens and configures their ports, turns
 * incoming bytes into key and join events, and sends out queued commands. Initialise has to
 * succeed first; StepSetup then advances m_setupPending. PollInput feeds ParseByte, and EndMessage
 * queues keys and marks acknowledgements in m_acks; ServiceOutput uses these to drop or resend the
 * screens held in m_pending. With several ports the session's handset ids are dealt round the
 * receivers, so both tables hold receiver-local numbers. m_lastWork decides when polling may rest,
 * and arriving bytes end the rest.
 */
#include "handsets/FirstGenSerialReceiver.h"

#include "handsets/EventWait.h"
#include "handsets/FirstGenPacket.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/Translation.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {
// A message longer than this is abandoned; the next start byte starts a new one.
constexpr int kMaxMessagePosition = 24;

// Layout: start byte, N, command, parameters, end byte. N counts the command and the parameters
// but not the start, itself or the end, so three parameters give N = 4 in a frame of 7 bytes.
QByteArray Frame(FirstGenCommand command, std::initializer_list<BYTE> parameters = {}) {
    QByteArray frame;
    frame.append(char(FirstGenFrame::Start));
    frame.append(char(1 + parameters.size()));
    frame.append(char(command));
    for (BYTE b : parameters)
        frame.append(char(b));
    frame.append(char(FirstGenFrame::End));
    return frame;
}
} // namespace

// The port objects are created once and reused: FindPorts and the error paths close them but never
// destroy them, so m_ports can be dereferenced without a null check.
CInterface_KV1_VCOM::CInterface_KV1_VCOM() {
    for (auto& port : m_ports) {
        port = std::make_unique<CSerialPort>();
        port->SetArrivalHandler([this] { WakeSession(); });
    }
}

CInterface_KV1_VCOM::~CInterface_KV1_VCOM() = default;

QString CInterface_KV1_VCOM::Text(int id) {
    return CAppServices::Instance().GetTranslation().GetString(id);
}

// A manual channel (0 or above) wins over what the receiver tells. Otherwise only the first port's
// channel is shown, and -1 until that port has sent a channel message.
int CInterface_KV1_VCOM::GetShownChannel() const {
    const int manual = ReadManualChannel();
    if (manual >= 0)
        return manual;
    return m_channelReported ? int(m_channels[0]) : -1;
}

// Answers 0 for a port out of range, the same value a port has before its receiver has told a
// channel.
int CInterface_KV1_VCOM::GetChannel(int port) const {
    return port >= 0 && port < kMaxPorts ? m_channels[size_t(port)] : 0;
}

int CInterface_KV1_VCOM::GetPendingCount(int port) const {
    return port >= 0 && port < kMaxPorts ? int(m_pending[size_t(port)].size()) : 0;
}

// The handset is the receiver's own number, not the session id. The mark is short-lived:
// ServiceOutput clears it when it drops the screen that was waiting for it.
bool CInterface_KV1_VCOM::IsAcknowledged(int handset, int port) const {
    return handset >= 0 && handset < kAckRows && port >= 0 && port < kMaxPorts &&
           m_acks[size_t(handset)][size_t(port)];
}

// Readies the byte parser without opening a port, so ParseBytes can be fed directly. The port
// count matters because ToSessionId derives the ids from it.
void CInterface_KV1_VCOM::PrepareForParsing(CInteractive* session, int ports) {
    InitialiseBase(session);
    m_portCount = std::clamp(ports, 0, kMaxPorts);
    m_parsers.fill(ParserState{});
}

QStringList CInterface_KV1_VCOM::FindPortNames() {
    return CSerialPort::FindPortNames();
}

// Starts over: closes every port, then opens the found ones into consecutive slots, leaving out
// names that have been given up. Each run rebuilds m_portCount from zero.
bool CInterface_KV1_VCOM::FindPorts() {
    AppendToLogOnce(QStringLiteral("Searching For Ports"));
    for (auto& port : m_ports)
        port->Close();
    m_receiverState = ReceiverState::Starting;
    m_portCount = 0;
    m_openFailure = {};
    const QStringList found = FindPortNames();
    if (found.isEmpty()) {
        AppendToLogOnce(QStringLiteral("Drivers Not Found"));
        m_receiverState = ReceiverState::NoPort;
        return false;
    }
    QStringList names;
    for (const QString& name : found)
        if (!IsPortGivenUp(name))
            names << name;
    if (names.isEmpty()) {
        m_receiverState = ReceiverState::NoPort;
        return false;
    }
    for (const QString& name : names) {
        AppendToLogOnce(name + QStringLiteral(" found"));
    }
    for (const QString& name : names) {
        if (m_portCount >= kMaxPorts)
            break;
        // A port that fails to open takes no slot; the next name tries the same one. With A, B and
        // C found and B refusing, A gets slot 0 and C slot 1.
        if (!m_ports[size_t(m_portCount)]->Open(name)) {
            AppendToLogOnce(QStringLiteral("Port Open Failed (") + name + ')');
            // Only the first failure is kept, and it is dropped below if any other port opened.
            if (m_openFailure.IsEmpty())
                m_openFailure = {name, m_ports[size_t(m_portCount)]->GetOpenError()};
            continue;
        }
        // The slot may have served another port before, so its write failures and half-read
        // message must not carry over.
        m_portNames[size_t(m_portCount)] = name;
        m_failedWrites[size_t(m_portCount)] = 0;
        m_parsers[size_t(m_portCount)] = ParserState{};
        ++m_portCount;
        AppendToLogOnce('#' + QString::number(m_portCount) + QStringLiteral(" Port Opened (") + name + ')');
    }
    if (m_portCount > 0)
        m_openFailure = {};
    return m_portCount > 0;
}

// Builds the frame by hand because its parameters are three zero-terminated texts: the receiver
// name, cut to 16 characters, and two translated ones. Just the low byte of each character is
// sent.
QByteArray CInterface_KV1_VCOM::MakeNameFrame() const {
    QByteArray data;
    data.append(char(FirstGenCommand::ReceiverName));
    auto appendText = [&data](const QString& text) {
        for (const QChar c : text)
            data.append(char(c.unicode() & 0xFF));
        data.append('\0');
    };
    appendText(ReadReceiverName().trimmed().left(16));
    appendText(Text(1918));
    appendText(Text(1919));
    // N is one byte: a longer text is cut, keeping the closing zero.
    if (data.size() > 255) {
        data.truncate(255);
        data[254] = '\0';
    }
    QByteArray frame;
    frame.append(char(FirstGenFrame::Start));
    // The data already begins with the command byte, so its size is N as it stands, at most 255
    // after the cut above.
    frame.append(char(data.size()));
    frame.append(data);
    frame.append(char(FirstGenFrame::End));
    return frame;
}

// Opens the ports, then configures them one after another, waiting for each receiver's version
// before sending its settings. Returns 0 at the first port that fails, and 1 with m_setupPending
// at 1, from where StepSetup goes on.
int CInterface_KV1_VCOM::Initialise(CInteractive* session) {
    m_restoreFlag = 1;
    m_setupComplete = 0;
    m_receiverVersion = 0;
    m_receiverState = ReceiverState::Starting;
    if (!FindPorts())
        return 0;
    InitialiseBase(session);
    // Reset ahead of the version waits, which already parse input: a channel told during them has
    // to be kept.
    m_channels.fill(0);
    m_channelReported = false;
    m_portLost = false;
    for (auto& pending : m_pending)
        pending.clear();
    for (int j = 0; j < m_portCount; ++j) {
        CSerialPort& port = *m_ports[size_t(j)];
        const QString name = m_portNames[size_t(j)];
        AppendToLog(QStringLiteral("Configuring port #%1 (%2)").arg(j + 1).arg(name));
        // FindPorts left the port open, but polling during an earlier port's wait reads all of
        // them and closes one whose read fails.
        if (!port.IsOpen()) {
            if (!port.Open(name) || !port.Purge())
                return 0;
        }
        if (!port.Setup(kBaudRate, 8, 'N', 1))
            return 0;
        AppendToLog(QStringLiteral("Configuration success"));

        // Zero means no answer yet. Without this reset the previous port's version would end the
        // wait for this one at once.
        m_receiverVersion = 0;
        WriteFrame(j, Frame(FirstGenCommand::VersionRequest));
        // Waits on the receiver's answer (or the deadline) with the event loop running.
        std::mutex mutex;
        std::condition_variable wake;
        // PollInput inside the condition is what reads the answer: ParseByte stores the version as
        // soon as its byte arrives, even before the message ends.
        CEventWait::Wait(session, kVersionWaitMs, mutex, wake, [this] {
            PollInput();
            return m_receiverVersion != 0;
        });
        AppendToLog(QStringLiteral("Kelvane Version ") + QString::number(m_receiverVersion));
        if (m_receiverVersion == 0) {
            // Counted by port name across start-ups and erased as soon as the port answers, so
            // only silent start-ups in a row add up. At the limit FindPorts begins to skip the
            // name.
            if (++m_silentStartUps[name] == kSilentStartUpsBeforeGivingUp)
                AppendToLog(
                    QStringLiteral("%1 never answered in %2 start-ups: not tried again until a serial "
                                   "port is plugged in or Reset Receiver is used")
                        .arg(name)
                        .arg(kSilentStartUpsBeforeGivingUp));
            return 0;
        }
        m_silentStartUps.erase(name);
        // Checked as each receiver answers, so one receiver below version 5 among several makes
        // the whole start-up fail.
        if (m_receiverVersion < 5 && m_portCount > 1) {
            AppendToLog(QStringLiteral("Multiple receivers not supported"));
            return 0;
        }
        WriteFrame(j, Frame(FirstGenCommand::Timings, {40, 80, 40}));
        AppendToLog(QStringLiteral("Receiver timings set (40.80.40)"));
        WriteFrame(j, MakeNameFrame());
        AppendToLog(QStringLiteral("Receiver name assigned '") + ReadReceiverName().trimmed().left(16) +
                    '\'');
        WriteFrame(j, Frame(FirstGenCommand::DisconnectLimit, {250}));
        AppendToLog(QStringLiteral("250 Disconnect Limit Set"));
    }
    // Cleared after the waits, so acknowledgements and interference reports that came in during
    // them do not count.
    for (auto& row : m_acks)
        row.fill(false);
    m_confirmations.fill(0);
    m_reportCounter = 0;
    m_interferenceRate = 0;
    m_interferenceCounter = 0;
    m_nextRateTime = GetTickCount();
    m_activationState = 0;
    ClearReceivers();
    m_setupPending = 1;
    m_lastWork = GetTickCount();
    AppendToLogOnce(QStringLiteral("Kelvane VCOM Init Completed (%1)").arg(m_portCount));
    m_receiverState = ReceiverState::Ready;
    InitialiseBase(session);
    return 1;
}

// A name without an entry has no silent start-up on record and is not given up.
bool CInterface_KV1_VCOM::IsPortGivenUp(const QString& name) const {
    const auto found = m_silentStartUps.find(name);
    return found != m_silentStartUps.end() && found->second >= kSilentStartUpsBeforeGivingUp;
}

bool CInterface_KV1_VCOM::HasGivenUpDevice() const {
    for (const auto& [name, startUps] : m_silentStartUps)
        if (startUps >= kSilentStartUpsBeforeGivingUp)
            return true;
    return false;
}

// Adds up the m_confirmations entries, each of which is the receiver-local number of the last
// handset registered on that port.
int CInterface_KV1_VCOM::GetConfirmationCount() const {
    int sum = 0;
    for (int i = 0; i < m_portCount; ++i)
        sum += m_confirmations[size_t(i)];
    return sum;
}

// Performs the work of the current m_setupPending step. With two or more ports, steps 1 to 3 are
// replaced by StepSeveralPorts; most other steps end in RunSetupStep, after any extra work done
// here.
void CInterface_KV1_VCOM::StepSetup() {
    const int step = m_setupPending;
    if (m_portCount >= 2 && (step == 1 || step == 2 || step == 3)) {
        StepSeveralPorts();
        return;
    }
    // With a single port a manual channel is stored as if the receiver had told it, so GetChannel
    // answers it too.
    if (step == 2 && m_portCount < 2) {
        const int channel = ReadManualChannel();
        if (channel >= 0)
            m_channels[0] = BYTE(channel);
    } else if (step == 3) {
        return;
    } else if (step == 5 && m_portCount >= 2) {
        // Goes out before the common step runs; by now StepSeveralPorts has given every port its
        // channel search.
        SendMultiReceiverFrame();
    } else if (step == 8) {
        for (int i = 0; i < m_portCount; ++i)
            AppendToLog(QStringLiteral("%1 confirms from #%2").arg(m_confirmations[size_t(i)]).arg(i + 1));
    }
    RunSetupStep();
}

// Switches on all receivers, waits one round of kChannelSearchTicks calls, then gives each port
// its own round for the channel search. The ports search one after another, never together.
void CInterface_KV1_VCOM::StepSeveralPorts() {
    const int ports = m_portCount;
    switch (m_setupPending) {
    case 1:
        SendNow(FirstGenCommand::HandsetConfig, {0});
        SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Activate), 0});
        m_progressPosition = 1;
        // One round for the switch and one for each port: two ports make three rounds. The
        // position starts at 1 and grows with each call, so the last call shows exactly the total.
        m_progressTotal = kChannelSearchTicks * (ports + 1);
        m_setupTicks = 0;
        m_setupPending = 2;
        AppendToLog(QStringLiteral("Switch To High Speed"));
        break;
    case 2:
        ShowSetupProgress(m_progressPosition, m_progressTotal, Text(310));
        ++m_progressPosition;
        if (++m_setupTicks >= kChannelSearchTicks) {
            m_setupTicks = 0;
            m_setupPort = 0;
            m_setupPending = 3;
        }
        break;
    case 3:
        // The command is sent only on the first tick of a port's round; the remaining ticks just
        // wait and move the progress on.
        if (m_setupTicks == 0) {
            WriteFrame(m_setupPort, Frame(FirstGenCommand::ChannelSearch));
            AppendToLog(QStringLiteral("Channel Search %1").arg(m_setupPort + 1));
        }
        ShowSetupProgress(m_progressPosition, m_progressTotal,
                          Text(307) + QStringLiteral(" %1/%2").arg(m_setupPort + 1).arg(ports));
        ++m_progressPosition;
        if (++m_setupTicks >= kChannelSearchTicks) {
            m_setupTicks = 0;
            // Past the last port the step becomes 4, which StepSetup hands to RunSetupStep.
            if (++m_setupPort >= ports)
                m_setupPending = 4;
        }
        break;
    default:
        break;
    }
}

// The result is true whatever became of the bytes; failed writes are counted per port in
// WritePortWithRetry.
bool CInterface_KV1_VCOM::WriteFrame(int port, const QByteArray& frame) {
    WritePortWithRetry(port, reinterpret_cast<const BYTE*>(frame.constData()), int(frame.size()));
    return true;
}

// All output passes through here. A port that is out of range or closed is skipped without
// counting as a failure.
void CInterface_KV1_VCOM::WritePortWithRetry(int port, const BYTE* bytes, int length) {
    if (port < 0 || port >= kMaxPorts)
        return;
    CSerialPort& serial = *m_ports[size_t(port)];
    if (!serial.IsOpen())
        return;
    // Set before the outcome is known, so even a refused write counts as traffic and holds back
    // the keep-alive byte in ServiceOutput.
    m_wroteThisCall = true;
    // The write only queues the bytes; a refused write (or too much still unsent) is one failed
    // try, and the third in a row gives the port up, so the session reconnects.
    if (serial.Write(bytes, length) == CSerialPort::WriteResult::Written) {
        m_failedWrites[size_t(port)] = 0;
        return;
    }
    if (++m_failedWrites[size_t(port)] >= kWriteTriesBeforeClose) {
        AppendToLog(QStringLiteral("Port write failed (%1)").arg(m_portNames[size_t(port)]));
        serial.Close();
    }
}

// The length is capped at the payload size, so a record claiming more cannot make the write read
// past its buffer.
void CInterface_KV1_VCOM::WriteRecordToPort(int port, const COutCom& record) {
    const int length = std::min<int>(record.Length(), COutCom::kPayloadSize);
    WritePortWithRetry(port, record.Payload(), length);
}

void CInterface_KV1_VCOM::WriteToAllPorts(const BYTE* bytes, int length) {
    for (int i = 0; i < m_portCount; ++i)
        WritePortWithRetry(i, bytes, length);
}

void CInterface_KV1_VCOM::SendCommandRecord(const COutCom& record) {
    for (int i = 0; i < m_portCount; ++i)
        WriteRecordToPort(i, record);
}

// Tells each receiver its own index, the number of receivers and the channels of all of them. N is
// ports + 3: with two ports on channels 11 and 26, the second receiver gets N = 5, then the
// command, 1, 2, 11, 26.
void CInterface_KV1_VCOM::SendMultiReceiverFrame() {
    const int ports = m_portCount;
    for (int i = 0; i < ports; ++i) {
        QByteArray frame;
        frame.append(char(FirstGenFrame::Start));
        frame.append(char(ports + 3));
        frame.append(char(FirstGenCommand::MultiReceiver));
        frame.append(char(i));
        frame.append(char(ports));
        for (int j = 0; j < ports; ++j)
            frame.append(char(m_channels[size_t(j)]));
        frame.append(char(FirstGenFrame::End));
        WriteFrame(i, frame);
    }
    AppendToLog(QStringLiteral("Receiver multi sent"));
}

// Sends a handset address to one receiver; three zeros mean the address stored for the handset.
// Returns 1 if a record was handed to a port, and 0 if the address was already sent, no port is
// there, or an address was given before set-up completed.
int CInterface_KV1_VCOM::SendHandsetAddress(int handset, int a, int b, int c) {
    if (a == 0 && b == 0 && c == 0) {
        const std::array<BYTE, 3> address = GetHandsetAddress(handset);
        a = address[0];
        b = address[1];
        c = address[2];
    } else if (!m_setupComplete) {
        return 0;
    }
    if (WasAddressSent(BYTE(a), BYTE(b), BYTE(c)))
        return 0;
    if (m_portCount <= 0)
        return 0;
    // Without a handset number, one past the size of m_handsetCommands stands in, only to choose
    // the port: with 4 entries and two ports it is 5, and (5 - 1) % 2 picks port 0.
    if (handset == 0)
        handset = int(m_handsetCommands.size()) + 1;
    const COutCom record = MakeFrame(FirstGenCommand::HandsetAddress, {BYTE(a), BYTE(b), BYTE(c)});
    RememberAddress(record);
    WriteRecordToPort((handset - 1) % m_portCount, record);
    return 1;
}

// Interleaves the receivers' own numbers, which start at 1, into session ids. With two ports,
// local 3 on port 1 becomes (3 - 1) * 2 + 1 + 1 = 6. Zero means no valid id. ServiceOutput holds
// the inverse, and the two must change together.
int CInterface_KV1_VCOM::ToSessionId(int port, int local) const {
    const int id = m_portCount >= 2 ? (local - 1) * m_portCount + port + 1 : local;
    return IsHandsetId(id) ? id : 0;
}

// Reads each open port until a short read shows it is drained or kMaxReadPerTick is reached, so
// one busy port cannot hold up the tick. A failed read closes the port and returns 0, leaving the
// later ports for the next call.
int CInterface_KV1_VCOM::PollInput() {
    // A tick is polling: no rest until the session asks again.
    m_sessionResting = false;
    BYTE buffer[kReadChunk];
    for (int i = 0; i < m_portCount; ++i) {
        CSerialPort& port = *m_ports[size_t(i)];
        int taken = 0;
        while (port.IsOpen() && taken < kMaxReadPerTick) {
            const int got = port.Read(buffer, kReadChunk);
            if (got < 0) {
                AppendToLog(QStringLiteral("Port read failed (%1)").arg(m_portNames[size_t(i)]));
                port.Close();
                return 0;
            }
            if (got > 0)
                m_lastWork = GetTickCount();
            ParseBytes(i, buffer, got);
            taken += got;
            if (got < kReadChunk)
                break;
        }
    }
    return 1;
}

void CInterface_KV1_VCOM::ParseBytes(int port, const BYTE* bytes, int length) {
    if (port < 0 || port >= kMaxPorts || !bytes)
        return;
    for (int k = 0; k < length; ++k)
        ParseByte(port, bytes[k]);
}

// Each port has its own state, so messages may arrive split over any number of reads. The position
// is the index of the next byte in the message: 0 start, 1 length, 2 type, 3 and up the data; 0
// also means waiting for a start.
void CInterface_KV1_VCOM::ParseByte(int port, BYTE byte) {
    ParserState& s = m_parsers[size_t(port)];
    // Inside a message the start value is ordinary data; it opens a new message only between
    // messages or after an abandoned one.
    if (byte == FirstGenFrame::Start && (s.position == 0 || s.position > kMaxMessagePosition)) {
        s.position = 1;
        return;
    }
    if (s.position == 0)
        return;
    if (s.position > kMaxMessagePosition) {
        // An abandoned message: wait for the next start byte.
        return;
    }
    const int pos = s.position;
    if (pos == 1) {
        s.length = byte;
        s.position = 2;
        return;
    }
    if (pos == 2) {
        s.type = FirstGenMessage(byte);
        s.position = 3;
        return;
    }
    // Stored under its position in the message, so the first data byte is data[3]. The checks
    // above keep the index from 3 to kMaxMessagePosition.
    s.data[size_t(pos)] = byte;
    bool ends = false;
    switch (s.type) {
    case FirstGenMessage::KeyPress:
        // Ends by position alone, since a handset number or key may equal the end byte; EndMessage
        // then checks that the end byte really stands here.
        ends = pos >= 5;
        break;
    case FirstGenMessage::ScreenAcks:
        // A message of length N has its end byte at position N + 2. Waiting for that position
        // keeps a listed handset number equal to the end byte from cutting the list short.
        ends = byte == FirstGenFrame::End && pos >= std::max(3, s.length + 2);
        break;
    case FirstGenMessage::Version:
        if (pos == 3)
            m_receiverVersion = byte;
        ends = byte == FirstGenFrame::End && pos >= 4;
        break;
    case FirstGenMessage::Interference:
        ends = byte == FirstGenFrame::End;
        break;
    case FirstGenMessage::HandsetAddress:
        ends = byte == FirstGenFrame::End && pos >= 6;
        break;
    case FirstGenMessage::Channel:
        ends = byte == FirstGenFrame::End && pos >= 5;
        break;
    default:
        // Unknown types are skipped by their length, so that their contents are not taken for new
        // messages.
        ends = pos >= s.length + 2;
        break;
    }
    if (ends) {
        // EndMessage still needs the position of the last byte, so it is reset only afterwards.
        EndMessage(port, byte);
        s.position = 0;
    } else {
        s.position = pos + 1;
    }
}

// Acts on a finished message. Most types are checked again for their exact length and end
// position, and one that does not fit is dropped silently.
void CInterface_KV1_VCOM::EndMessage(int port, BYTE byte) {
    ParserState& s = m_parsers[size_t(port)];
    const int pos = s.position;
    switch (s.type) {
    case FirstGenMessage::KeyPress:
        if (byte == FirstGenFrame::End && s.length == 3) {
            if (const int id = ToSessionId(port, s.data[3])) {
                CKeyCom key;
                key.m_key = s.data[4];
                key.m_handset = BYTE(id);
                QueueKey(key);
            }
        }
        break;
    case FirstGenMessage::ScreenAcks:
        if (s.length > 1 && pos == s.length + 2) {
            // The length includes the type byte, so a length of 4 lists three handsets.
            const int count = std::min(s.length - 1, kAckListSize);
            for (int k = 0; k < count; ++k) {
                const int n = s.data[size_t(3 + k)];
                if (n >= 1 && n <= 250)
                    m_acks[size_t(n)][size_t(port)] = true;
            }
        }
        break;
    case FirstGenMessage::Interference:
        // Closes a counting window of at least a second when a report arrives after it: 12 reports
        // from two ports give a rate of 6, and 10 is the ceiling. The present report counts
        // towards the next window. The signed difference survives the tick counter's wrap.
        if (m_portCount > 0 && int32_t(GetTickCount() - m_nextRateTime) >= 0) {
            m_interferenceRate = std::min(m_reportCounter / m_portCount, 10);
            m_nextRateTime = GetTickCount() + 1000;
            m_reportCounter = 0;
        }
        ++m_reportCounter;
        break;
    case FirstGenMessage::HandsetAddress:
        // The length tells the two forms apart: 4 is a bare three-byte address, answered by
        // sending that address out; 5 puts the receiver's local number first and means the handset
        // is registered.
        if (s.length == 4 && pos == 6)
            SendHandsetAddress(0, s.data[3], s.data[4], s.data[5]);
        else if (s.length == 5 && pos == 7)
            OnRegistered(port, s.data[3], s.data[4], s.data[5], s.data[6]);
        break;
    case FirstGenMessage::Channel: {
        if (s.length != 3 || pos != 5)
            break;
        const int shownBefore = GetShownChannel();
        if (port == 0)
            m_channelReported = true;
        // Every receiver's frame lists all channels, so a change on one port is sent to all of
        // them. An unchanged channel sends nothing.
        if (s.data[3] != m_channels[size_t(port)]) {
            m_channels[size_t(port)] = s.data[3];
            SendMultiReceiverFrame();
        }
        // The status line names the channel as soon as the receiver tells it, not at the next
        // handset that joins.
        if (GetShownChannel() != shownBefore && m_session && m_session->GetCurrentReceiver() == this)
            m_session->ShowConnectionStatus();
        break;
    }
    default:
        break;
    }
}

// Stores the address under the session id and queues a record with no key set, which announces the
// handset to the session. A local number without a valid id is ignored.
void CInterface_KV1_VCOM::OnRegistered(int port, int local, BYTE a, BYTE b, BYTE c) {
    const int id = ToSessionId(port, local);
    if (!id)
        return;
    StoreHandsetAddress(id, a, b, c);
    CKeyCom join;
    join.m_handset = BYTE(id);
    QueueKey(join);
    m_confirmations[size_t(port)] = local;
    BindHandsetAddress(id, a, b, c);
}

// Holds at most one screen per handset and port: a newer one replaces the older, which must not be
// resent over it. The flag counts resends and starts again at 0. Byte 3 must already be the local
// number, as that is how m_acks is indexed.
void CInterface_KV1_VCOM::KeepPending(int port, const COutCom& record) {
    COutCom copy = record;
    copy.SetFlag(0);
    std::vector<COutCom>& pending = m_pending[size_t(port)];
    for (COutCom& held : pending) {
        if (held.Payload()[3] == copy.Payload()[3]) {
            held = copy;
            return;
        }
    }
    pending.push_back(copy);
}

// One output tick: drops finished screens, resends at most one per port, sends a share of the
// queue, and last the keep-alive if it is due.
void CInterface_KV1_VCOM::ServiceOutput() {
    m_wroteThisCall = false;
    if (m_session && (m_session->IsTextGameCurrent() || m_session->IsAnswerGameCurrent()))
        CommitIdleTextEntry(TypingScreen::Game);

    // The counter walks through 0 to 39 and picks the index to resend, so a waiting screen gets
    // its turn about once in 40 ticks.
    m_resendCounter = (m_resendCounter + 1) % 40;
    for (int i = 0; i < m_portCount; ++i) {
        std::vector<COutCom>& pending = m_pending[size_t(i)];
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&](const COutCom& record) {
                                         // The flag goes up with each resend, so a screen never
                                         // acknowledged goes out once and then three more times
                                         // before it is dropped.
                                         if (record.Flag() > 2)
                                             return true;
                                         const int n = record.Payload()[3];
                                         if (n < kAckRows && m_acks[size_t(n)][size_t(i)]) {
                                             // The mark is used up here; otherwise it would also
                                             // confirm the handset's next screen.
                                             m_acks[size_t(n)][size_t(i)] = false;
                                             return true;
                                         }
                                         return false;
                                     }),
                      pending.end());
        if (size_t(m_resendCounter) < pending.size()) {
            COutCom& record = pending[size_t(m_resendCounter)];
            WriteRecordToPort(i, record);
            record.SetFlag(BYTE(record.Flag() + 1));
        }
    }

    const int ports = m_portCount;
    // At most three records per port in one tick, so two ports take six and the rest stay queued
    // in order.
    const int take = std::min<int>(3 * ports, int(m_commands.size()));
    for (int k = 0; k < take && !m_commands.empty(); ++k) {
        COutCom record = m_commands.front();
        m_commands.erase(m_commands.begin());
        const auto command = FirstGenCommand(record.Payload()[2]);
        const int handset = record.Payload()[3];
        // With one receiver, local numbers and session ids are the same, so the record goes out
        // unchanged.
        if (ports == 1) {
            WriteToAllPorts(record.Payload(), std::min<int>(record.Length(), COutCom::kPayloadSize));
            if (command == FirstGenCommand::Screen && handset >= 1 && handset <= 249)
                KeepPending(0, record);
            continue;
        }
        // The receiver control commands, from Switch on, go to every receiver.
        if (handset == 0 || command >= FirstGenCommand::Switch) {
            SendCommandRecord(record);
        } else if (command == FirstGenCommand::HandsetAddress) {
            // Byte 3 of this command belongs to the address and is no handset number, so the ports
            // simply take turns.
            const int port = m_roundRobinPort % ports;
            m_roundRobinPort = (port + 1) % ports;
            WriteRecordToPort(port, record);
        } else if (IsHandsetId(handset)) {
            // The inverse of ToSessionId: with two ports, id 6 goes to port 5 % 2 = 1 as local 5 /
            // 2 + 1 = 3. The number is rewritten before KeepPending, which needs the local one.
            const int port = (handset - 1) % ports;
            record.Payload()[3] = BYTE((handset - 1) / ports + 1);
            WriteRecordToPort(port, record);
            if (command == FirstGenCommand::Screen)
                KeepPending(port, record);
        }
    }

    const uint32_t now = GetTickCount();
    // Noted before the keep-alive part, so keep-alive traffic does not count as work and cannot
    // keep the session from resting.
    if (m_wroteThisCall)
        m_lastWork = now;
    if (int32_t(now - m_nextKeepAlive) >= 0) {
        m_nextKeepAlive = now + kKeepAliveMs;
        // In this game the chips' screens are sent afresh at every keep-alive period and take the
        // place of the keep-alive byte.
        if (m_session && m_session->IsJumpGameCurrent()) {
            for (int c = 0; c < m_session->GetChipCount(); ++c)
                if (CChip* chip = m_session->GetChip(c))
                    JumpScreenFrame(chip);
            m_wroteThisCall = true;
        }
        if (!m_wroteThisCall) {
            const BYTE keepAlive = FirstGenFrame::KeepAlive;
            WriteToAllPorts(&keepAlive, 1);
        }
    }
}

// Returns 0 while polling must go on at full pace, otherwise the milliseconds the session may
// rest. Open set-up steps, queued commands and unconfirmed screens each count as work, so kBriskMs
// starts only once they are gone.
uint32_t CInterface_KV1_VCOM::GetRestingTime(uint32_t now) {
    m_sessionResting = false;
    const bool screensPending =
        std::any_of(m_pending.begin(), m_pending.begin() + m_portCount,
                    [](const std::vector<COutCom>& pending) { return !pending.empty(); });
    // Resends and queued screens follow the ticks.
    if (IsSetupPending() || !m_commands.empty() || screensPending)
        m_lastWork = now;
    if (now - m_lastWork < kBriskMs)
        return 0;
    m_sessionResting = true;
    // The tick that serves the output sends the keep-alive byte of an idle link; one already due
    // (a tick that serves none) is looked at again a period later.
    return int32_t(m_nextKeepAlive - now) > 0 ? m_nextKeepAlive - now : uint32_t(kKeepAliveMs);
}

// Called when a port has bytes. Only the first arrival during a rest reaches the session host; the
// flag is cleared first, so further arrivals just renew m_lastWork.
void CInterface_KV1_VCOM::WakeSession() {
    m_lastWork = GetTickCount();
    if (!m_sessionResting)
        return;
    m_sessionResting = false;
    CSessionHost::Of(m_session).PollPaceChanged();
}

// Every port in use must be open: a single one closed after read or write failures makes the whole
// device count as closed.
int CInterface_KV1_VCOM::IsDeviceOpen() {
    if (m_portCount <= 0)
        return 0;
    for (int i = 0; i < m_portCount; ++i)
        if (!m_ports[size_t(i)]->IsOpen())
            return 0;
    return 1;
}

int CInterface_KV1_VCOM::GetInterferenceRate() {
    bool anyOpen = false;
    for (int i = 0; i < m_portCount; ++i)
        anyOpen = anyOpen || m_ports[size_t(i)]->IsOpen();
    if (!anyOpen)
        return 0;
    // The rate is recomputed only when a report arrives, so an old one has to expire: a window
    // closed at 10000 sets m_nextRateTime to 11000, and the rate holds until 11500, then reads 0.
    return int32_t(GetTickCount() - (m_nextRateTime + 500)) <= 0 ? m_interferenceRate : 0;
}

// Warns after three calls that find a rate above 3 with more than two chips per port, so two ports
// need at least five chips. A rate of 0 takes one count back; rates from 1 to 3 leave it alone.
void CInterface_KV1_VCOM::CheckInterference() {
    const int rate = GetInterferenceRate();
    const int chips = m_session ? m_session->GetChipCount() : 0;
    if (rate > 3 && chips > 2 * m_portCount) {
        if (++m_interferenceCounter >= 3) {
            if (m_dontShow) {
                AppendToLog(QStringLiteral("Inteference Warning (Don't Show)"));
            } else {
                AppendToLog(QStringLiteral("Inteference Warning"));
                OpenRadioDialogLater();
            }
            // Starts over after either kind of warning, so the next one needs three more bad
            // readings.
            m_interferenceCounter = 0;
        }
    } else if (rate == 0 && m_interferenceCounter > 0) {
        --m_interferenceCounter;
    }
}

// The choice only stops the dialog from opening; CheckInterference goes on writing its warnings to
// the log.
void CInterface_KV1_VCOM::OnRadioDialogClosed(bool dontShow) {
    m_dontShow = dontShow ? 1 : 0;
}
