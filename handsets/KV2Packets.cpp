// What the colour receiver tells the program: the packets its reader thread queued, drained on the
// main thread by PollInput; handset registration, key presses, texts typed on the handsets, and
// the receiver's status codes. Every packet byte comes from outside: its length byte is clamped to
// the packet and every field is read only within it.

#include "handsets/KV2Receiver.h"

#include "handsets/KV2InPacket.h"
#include "handsets/KV2OutPacket.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"

#include <QApplication>

namespace {

// The bytes after the length byte that a packet can hold.
constexpr int kMaxPacketLength = 63;
// Bounds both the part number and the number of parts. Each comes from a nibble of the kind byte
// and could otherwise reach 15.
constexpr int kMaxTextParts = 5;
// Caps the selection mask at 8 bytes, since (64 + 7) / 8 is 8. ProcessDataPacket copies no more
// than that into a record.
constexpr int kMaxSelectionItems = 64;
constexpr uint32_t kChannelHoldOffMs = 5000;
constexpr int kNoiseThresholdStep = 5;

// Guards lookups by handset number. ProcessDataPacket also relies on it before it indexes
// m_textParts with the id, so 0 and 251..255 are turned away there.
bool IsHandsetId(int id) {
    return id >= 1 && id <= 250;
}

// Puts the first byte highest: 02 04 00 gives 0x020400. At most four bytes fit the result, and the
// caller must already have checked that the packet is long enough.
uint32_t BigEndian(const CInCom& packet, int at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | packet[size_t(at + i)];
    return value;
}

// The low byte comes first, so 34 12 gives 0x1234. Both bytes are widened to int, which keeps the
// result within 0..65535.
int LittleEndian16(const CInCom& packet, int at) {
    return packet[size_t(at)] | (packet[size_t(at + 1)] << 8);
}

QString Hex(uint32_t value) {
    return QString::number(value, 16);
}

// Tick-count comparison that survives the count wrapping.
bool Reached(uint32_t now, uint32_t time) {
    // The signed difference decides, so the two times must lie less than 2^31 ms (about 24 days)
    // apart. With time 5 and now 0xFFFFFFF0 the difference is -21, not reached; once now has
    // wrapped to 0x10 it is 11, reached.
    return int32_t(now - time) >= 0;
}

// Indexed directly by the status code in HandleStatusCode, so the order must follow KV2Status from
// 0 up to JoinRepeated. A code added before JoinRepeated needs its text at the same position.
const char* const kStatusTexts[] = {"OK",
                                    "Unknown Command",
                                    "Invalid Parameter",
                                    "Missing Package",
                                    "Out of Handles",
                                    "Skipped Instruction",
                                    "RF Noise",
                                    "Channel Clash",
                                    "Buffer Overrun",
                                    "Retry Limit Reached",
                                    "Buffer Overrun: Near Limit Warning",
                                    "Buffer Overrun: All-Clear",
                                    "Join Session Request Repeated"};

} // namespace

int CInterface_KV2_HID::PollInput() {
    // The packets there when the drain starts: a receiver that never stops talking cannot keep the
    // main thread here.
    size_t budget = GetIncomingCount();
    // What follows a packet takes a few ticks (GetRestingTime).
    if (budget != 0)
        m_lastWork = GetTickCount();
    while (budget-- > 0) {
        CInCom packet;
        {
            // The lock covers only taking one packet out. ProcessPacket runs without it, so the
            // reader thread can go on queueing while a packet is handled.
            std::lock_guard<std::mutex> lock(m_incomingMutex);
            // The budget was counted before this lock was taken, so the queue may hold fewer
            // packets by now.
            if (m_incoming.empty())
                break;
            packet = m_incoming.front();
            m_incoming.pop_front();
        }
        ProcessPacket(packet);
    }
    // The channel query ends at its answer (above) or after its wait.
    if (m_channelQueryRunning && GetTickCount() - m_channelQueryStart >= kChannelQueryMs)
        FinishChannelQuery(false);
    return 1;
}

// Byte 0 is the length, byte 1 the type, and the fields start at byte 2. The length counts the
// type byte but not itself, so the last valid index equals length, and a case that reads packet[n]
// must first require length >= n.
void CInterface_KV2_HID::ProcessPacket(const CInCom& packet) {
    const int declared = packet[0];
    if (declared == 0) {
        AppendToLog(QStringLiteral("Error: zero-length USB-IN packet"));
        return;
    }
    // A declared length of 200 is handled as 63, which keeps index length inside the packet. The
    // error line for an unhandled type still shows the declared value.
    const int length = std::min(declared, kMaxPacketLength);
    const auto type = KV2InPacket(packet[1]);
    auto byte = [&packet](int at) { return int(packet[size_t(at)]); };
    switch (type) {
    case KV2InPacket::Empty:
    case KV2InPacket::NoAction:
        break;
    case KV2InPacket::ModeConfirm:
        if (length >= 2)
            m_modeByte = packet[2];
        break;
    case KV2InPacket::RegisterRequest:
        // One type byte, three of version, four of radio address and two of battery make exactly
        // 10. Another length is ignored without an answer.
        if (length == 10) {
            const uint32_t version = BigEndian(packet, 2, 3);
            const uint32_t address = BigEndian(packet, 5, 4);
            const uint16_t battery = uint16_t(BigEndian(packet, 9, 2));
            RegisterHandset(version, address, battery, false);
            AppendToLog(
                QStringLiteral("REG-REQ MAC%1 VER%2 BAT%3").arg(Hex(address), Hex(version)).arg(battery));
        }
        break;
    case KV2InPacket::RegisterConfirm:
        if (length == 6) {
            const uint32_t address = BigEndian(packet, 3, 4);
            AppendToLog(QStringLiteral("REG-CON ID%1 MAC%2").arg(byte(2)).arg(Hex(address)));
            ConfirmRegistration(byte(2), address);
        }
        break;
    case KV2InPacket::Keys:
        // Each key press is a pair of handset id and key code. A length of 5 leaves four bytes
        // after the type, so two pairs; an odd byte at the end is ignored.
        for (int i = 0; i < (length - 1) / 2; ++i) {
            CKeyCom key;
            key.m_handset = packet[size_t(2 + 2 * i)];
            key.m_key = packet[size_t(3 + 2 * i)];
            // A key of no handset reaches nothing.
            if (IsHandsetId(key.m_handset))
                QueueKey(key);
        }
        break;
    case KV2InPacket::BroadcastResendRequest:
        for (int i = 0; i < (length - 1) / 2; ++i) {
            const int number = LittleEndian16(packet, 2 + 2 * i);
            // The resend itself happens inside this log expression: ResendToAddress both sends and
            // reports whether it could. Taking out the log line would also stop the answers to
            // these requests.
            AppendToLog(
                QStringLiteral("BC REQUEST %1 %2")
                    .arg(number)
                    .arg(ResendToAddress(number) ? QStringLiteral("RESENT") : QStringLiteral("INVALID")));
        }
        break;
    case KV2InPacket::GlyphRequest:
        for (int i = 0; i < (length - 1) / 2; ++i)
            SendGlyph(LittleEndian16(packet, 2 + 2 * i));
        break;
    case KV2InPacket::Data:
        ProcessDataPacket(packet, length);
        // Kept even when ProcessDataPacket rejected it, because DataRepeat compares against the
        // last packet received as Data. There is one such packet for all handsets together.
        m_lastDataPacket = packet;
        m_hasLastDataPacket = true;
        break;
    case KV2InPacket::DataRepeat: {
        // A repetition of the last data packet is dropped; another one is taken as it is.
        CInCom asData = packet;
        // The type byte is the one expected difference between a packet and its repetition, so it
        // is changed to Data before comparing. The comparison takes length + 1 bytes, which
        // includes the length byte and leaves out whatever lies behind the packet's end.
        asData[1] = BYTE(KV2InPacket::Data);
        const bool repeated = m_hasLastDataPacket && std::equal(asData.begin(), asData.begin() + length + 1,
                                                                m_lastDataPacket.begin());
        if (!repeated)
            ProcessDataPacket(packet, length);
        break;
    }
    case KV2InPacket::Status:
        if (length >= 4)
            HandleStatusCode(byte(2), KV2Status(byte(3)), byte(4));
        break;
    case KV2InPacket::SessionJoined:
        // One packet can name several handsets, one id per byte. An id without a chip in the
        // session is logged and skipped, and the rest are still handled.
        for (int at = 2; at <= length; ++at) {
            const int id = byte(at);
            AppendToLog(QStringLiteral("JOIN SES%1 ID%2").arg(m_sessionNumber).arg(id));
            CChip* chip = IsHandsetId(id) && m_session ? m_session->FindChip(id) : nullptr;
            if (!chip)
                continue;
            // The sequence and session number are set before OnHandsetJoined, so whatever it does
            // for this handset starts from the new session's values.
            chip->m_sequence = 0;
            chip->m_sessionNumber = m_sessionNumber;
            OnHandsetJoined(chip, m_session->GetHost().GetActiveDocument());
            if (!m_windDown && m_rateResetTime == 0)
                SetBulkResendRate(8);
        }
        break;
    case KV2InPacket::SessionNumber:
        if (length == 3)
            m_sessionNumber = uint16_t(LittleEndian16(packet, 2));
        break;
    case KV2InPacket::ReceiverVersion:
        if (length >= 11) {
            const uint32_t major = packet[9], minor = packet[10], patch = packet[11];
            m_receiverFirmware = (major << 16) | (minor << 8) | patch;
            m_receiverVersionReported = true;
            AppendToLog(
                QStringLiteral("receiver reports firmware v%1.%2.%3").arg(major).arg(minor).arg(patch));
            // The patch number is left out of the comparison. Version 2.9.7 becomes 0x20900 and
            // gets the offer; 2.10.0 becomes 0x20A00, above the limit, and does not.
            if (((major << 16) | (minor << 8)) <= 0x209FF)
                OfferFirmwareUpdate();
        }
        break;
    case KV2InPacket::BulkConfirm:
        if (length >= 5)
            AppendToLog(QStringLiteral("BULK CONFIRM B'CASTS=%1 FONTS=%2 RATE=%3")
                            .arg(LittleEndian16(packet, 2))
                            .arg(byte(4))
                            .arg(byte(5)));
        break;
    case KV2InPacket::Channel:
        if (length >= 2) {
            m_channel = packet[2];
            QString line = QStringLiteral("KV2 RF CHANNEL CH");
            for (int at = 2; at <= length; ++at)
                line += QString::number(byte(at)) + (at == 2 ? QStringLiteral(" / ") : QStringLiteral("-"));
            AppendToLog(line);
            // During a query this packet is the awaited answer and ends it. PollInput checks the
            // time limit only after its drain, so an answer already queued still counts.
            if (m_channelQueryRunning)
                FinishChannelQuery(true);
            else
                // A channel the receiver reports by itself (after changing it on its own) is the
                // one the handsets use from now on: the status line shows it at once.
                SetDisplayedChannel(m_channel);
        }
        break;
    case KV2InPacket::JoinDebug:
        for (int at = 2; at <= length; ++at)
            AppendToLog(QStringLiteral("DEBUG_JOIN ID%1").arg(byte(at)));
        break;
    case KV2InPacket::Debug: {
        QString line = QStringLiteral("DEBUG ");
        for (int at = 2; at <= length; ++at)
            line += QString::number(byte(at)) + '-';
        AppendToLog(line);
        break;
    }
    default:
        AppendToLog(
            QStringLiteral("Error: unhandled USB-IN packet, LEN=%1 TYPE=%2").arg(declared).arg(int(type)));
        break;
    }
}

// Turns one data packet into a CInString record in m_texts, which DispatchKeys later hands to the
// listener. Text parts are collected per handset and give a single record when the last part
// arrives; a malformed packet is dropped without a log line.
void CInterface_KV2_HID::ProcessDataPacket(const CInCom& packet, int length) {
    // Handset id, context byte and kind.
    if (length < 4)
        return;
    CInString record;
    record.m_handset = packet[2];
    if (!IsHandsetId(record.m_handset))
        return;
    record.m_context = packet[3];
    const int kind = packet[4];
    if (KV2DataKind(kind) >= KV2DataKind::FirstTextPart) {
        // The low nibble is this part's number and the high nibble the number of parts: 0x32 is
        // part 2 of 3.
        const int part = kind & 15;
        const int parts = kind >> 4;
        // A text comes in at most five parts.
        if (part < 1 || part > kMaxTextParts || parts > kMaxTextParts)
            return;
        QString text;
        for (int at = 5; at < 5 + (length - 5) && at <= length; ++at) {
            if (packet[size_t(at)] == 0)
                break;
            // Each byte becomes one character with the same code, as in Latin-1, so 0xE9 is é.
            text += QChar(packet[size_t(at)]);
        }
        QString& accumulated = m_textParts[size_t(record.m_handset)];
        // A first part starts the text again, whatever was left of an earlier one.
        if (part == 1)
            accumulated.clear();
        // An earlier part is only stored. The record is made when the part number reaches the
        // number of parts, so a text in one part passes straight through.
        if (part < parts) {
            accumulated += text;
            return;
        }
        if (parts > 1)
            text = accumulated + text;
        accumulated.clear();
        record.m_text = text;
        record.m_part = part;
        record.m_parts = parts;
    } else {
        if (length < 5)
            return;
        record.m_value = packet[5];
        if (KV2DataKind(kind) == KV2DataKind::Selection) {
            if (length < 6)
                return;
            record.m_itemCount = packet[6];
            // One bit per item, rounded up to whole bytes: 10 items need 2 bytes, at indexes 7 and
            // 8, so length must be at least 8. Checking this before the copy keeps it inside the
            // packet.
            const int maskBytes = (record.m_itemCount + 7) / 8;
            if (record.m_itemCount > kMaxSelectionItems || 6 + maskBytes > length)
                return;
            std::copy_n(packet.begin() + 7, maskBytes, record.m_selectionMask.begin());
        }
    }
    m_texts.push_back(record);
}

int CInterface_KV2_HID::DispatchKeys() {
    // Keys go first, and the session is tested only afterwards, because a key's handler may have
    // changed its mode. The texts are then held back while the session is idle or busy.
    const int keys = CInterface::DispatchKeys();
    if (!m_session || m_session->IsMode(SessionMode::Idle) || m_session->IsMode(SessionMode::Busy))
        return keys;
    // A handler may clear the list or open a window: the texts of this tick are those read before.
    const std::vector<CInString> texts = m_texts;
    for (const CInString& text : texts) {
        // Chip and listener are looked up again for each text, since the handler of the previous
        // one may have changed either.
        CChip* chip = m_session->FindChip(text.m_handset);
        CGame* listener = GetListener();
        if (chip && listener) {
            // The handler may read the whole record (a selection's bits) while it runs.
            m_dispatchedText = &text;
            listener->OnHandsetText(chip, text.m_text);
            m_dispatchedText = nullptr;
        }
    }
    return keys;
}

void CInterface_KV2_HID::ClearKeyQueue() {
    m_keys.clear();
    m_texts.clear();
}

// Forgetting the registrations makes the ids start at 1 again, since an id is a position in that
// list. The control command goes last, after the outgoing queues have been emptied, so it is not
// among what they drop.
void CInterface_KV2_HID::ClearReceivers() {
    m_registrations.clear();
    ClearIncoming();
    ClearOutgoingQueues();
    m_texts.clear();
    SendControlCommand(1);
}

int CInterface_KV2_HID::IsGameReadyForSignal() {
    CGame* listener = GetListener();
    return listener ? int(listener->SupportsPause()) : 0;
}

// Gives a handset its id: the position of its radio address in m_registrations, plus one. Entries
// must therefore never be removed singly or reordered, or handsets already in use would change
// numbers. While the handsets are inactive, only a forced call gets through.
void CInterface_KV2_HID::RegisterHandset(uint32_t version, uint32_t radioAddress, uint16_t battery,
                                         bool forced) {
    if (!m_handsetsActive && !forced)
        return;
    auto answer = [this, radioAddress](int id) {
        // The address goes out highest byte first, the same order in which ProcessPacket reads it
        // from the request.
        SetOutputReport({BYTE(KV2OutPacket::AssignId), BYTE(id), BYTE(radioAddress >> 24),
                         BYTE(radioAddress >> 16), BYTE(radioAddress >> 8), BYTE(radioAddress)});
        WriteReport();
    };
    for (size_t i = 0; i < m_registrations.size(); ++i) {
        if (m_registrations[i].m_radioAddress != radioAddress)
            continue;
        // A handset that registers again gets its old id back. This search comes before the limit
        // check, so known handsets are still answered when the list is full.
        const int id = int(i) + 1;
        answer(id);
        if (CChip* chip = m_session ? m_session->FindChip(id) : nullptr) {
            chip->m_battery = battery;
            SetChipFirmware(chip, version);
            chip->SetRadioAddress(radioAddress);
        }
        return;
    }
    // Ids are never reused, and none goes beyond the handsets' 250.
    if (m_registrations.size() >= size_t(kMaxHandsetAddresses)) {
        AppendToLog(QStringLiteral("REG-REQ MAC%1 refused: %2 handsets registered")
                        .arg(Hex(radioAddress))
                        .arg(kMaxHandsetAddresses));
        return;
    }
    const int id = int(m_registrations.size()) + 1;
    answer(id);
    m_registrations.push_back({version, radioAddress, battery});
    if (!m_session)
        return;
    CChip* chip = m_session->ConnectHandset(id, -1, true, radioAddress);
    // ConnectHandset may return no chip although the session already has one with this id; that
    // one is then used.
    if (!chip)
        chip = m_session->FindChip(id);
    if (!chip)
        return;
    // Stays 0 until the handset's own confirmation arrives and ConfirmRegistration sets it to 1.
    chip->m_confirmed = 0;
    SetChipFirmware(chip, version);
    chip->m_battery = battery;
    chip->SetRadioAddress(radioAddress);
}

void CInterface_KV2_HID::SetChipFirmware(CChip* chip, uint32_t version) {
    chip->m_firmwareVersion = version;
    // Everything below 0x20200 gets the offer, and above that only the exact version 0x20400: the
    // version bytes 02 04 00 match, 02 04 01 do not.
    if (version < 0x20200 || version == 0x20400)
        OfferFirmwareUpdate();
}

// The chip is found by id alone; the radio address in the packet is only logged by the caller.
void CInterface_KV2_HID::ConfirmRegistration(int id, uint32_t) {
    if (!m_handsetsActive || !IsHandsetId(id) || !m_session)
        return;
    if (CChip* chip = m_session->FindChip(id))
        chip->m_confirmed = 1;
}

void CInterface_KV2_HID::HandleStatusCode(int id, KV2Status code, int data) {
    QString line = QStringLiteral("ERROR");
    if (code <= KV2Status::JoinRepeated)
        line += QStringLiteral(" \"%1\"").arg(QLatin1String(kStatusTexts[int(code)]));
    else
        line += QStringLiteral(" CODE=%1").arg(int(code));
    if (id != 0)
        line += QStringLiteral(" ID=%1").arg(id);
    if (data != 0)
        line += QStringLiteral(" DATA=%1").arg(data);
    AppendToLog(line);

    const uint32_t now = GetTickCount();
    switch (code) {
    case KV2Status::RadioNoise:
        // Noise must exceed the threshold, and one pending change blocks the next. Each accepted
        // report raises the threshold by 5 up to 255, and as data is a single byte, no report can
        // exceed that.
        if (data <= m_noiseThreshold || m_changePending) {
            AppendToLog(QStringLiteral("Channel Noise Ignored [change already pending]"));
            break;
        }
        AppendToLog(QStringLiteral("Channel Changed Instigated [THRESHOLD=%1]").arg(m_noiseThreshold));
        BeepExclamation();
        m_changePending = 1;
        // The threshold only climbs; it never wraps round to a low one.
        m_noiseThreshold = BYTE(std::min(255, m_noiseThreshold + kNoiseThresholdStep));
        // Noise also starts the hold-off, so a channel clash reported within the next 5 seconds is
        // ignored rather than causing a second change.
        m_channelHoldOff = now + kChannelHoldOffMs;
        break;
    case KV2Status::ChannelClash:
        if (Reached(now, m_channelHoldOff)) {
            AppendToLog(QStringLiteral("Channel Changed Instigated"));
            BeepExclamation();
            m_changeNow = 1;
            m_channelHoldOff = now + kChannelHoldOffMs;
        } else {
            AppendToLog(QStringLiteral("Channel Clash Ignored"));
        }
        break;
    case KV2Status::NearLimit:
        SetNearLimit(true);
        break;
    case KV2Status::AllClear:
        SetNearLimit(false);
        break;
    default:
        break;
    }
}

// --- what the driver asks of the session and the application ---

void CInterface_KV2_HID::OfferFirmwareUpdate() {
    // An update is offered only with images that pass every check.
    QString why;
    if (CheckFirmwareImages(&why) != FirmwareCheck::Passed) {
        // Every old handset that registers comes through here, so the reason is logged through the
        // once-only call rather than for each of them.
        AppendToLogOnce(QStringLiteral("firmware update not offered: ") + why);
        return;
    }
    CSessionHost::Of(m_session).ShowCaptionBar(true);
}

void CInterface_KV2_HID::SetDisplayedChannel(int channel) {
    // The application is told the channel even without a session; only refreshing the status line
    // needs one.
    CAppServices::Instance().SetHandsetChannel(channel);
    if (m_session)
        m_session->ShowConnectionStatus();
}

QString CInterface_KV2_HID::GetReceiverName() const {
    return CAppServices::Instance().GetReceiverName();
}

void CInterface_KV2_HID::ShowClassRegister() {
    CSessionHost::Of(m_session).ShowClassRegister();
}

void CInterface_KV2_HID::BeepExclamation() {
    // The cast gives null when there is no application object or only a QCoreApplication, and then
    // there is no beep.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
