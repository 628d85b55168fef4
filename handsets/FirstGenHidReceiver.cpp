/*
 * Carries the first-generation receiver protocol over USB HID reports, using the set-up and
 * address handling of CInterface_KV1. Initialise opens the device, sends the options and arms the
 * set-up, which StepSetup then advances one step per call. Queued records and direct commands
 * share m_outputReport, so each is written before the next is laid out. PollInput reads into
 * m_inputReport and hands every report to ParseInputReport, which queues keys, stores addresses or
 * requests admission.
 */
#include "handsets/FirstGenHidReceiver.h"

#include "handsets/FirstGenPacket.h"
#include "services/Log.h"
#include "services/TextHelpers.h"

#include <algorithm>

namespace {
// The input report buffer is sized from the device, within these bounds.
constexpr int kMinInputReport = 2;
constexpr int kMaxInputReport = 1024;
} // namespace

CInterface_KV1_HID::CInterface_KV1_HID() = default;
CInterface_KV1_HID::~CInterface_KV1_HID() = default;

int CInterface_KV1_HID::Initialise(CInteractive* session) {
    m_receiverState = ReceiverState::Starting;
    // Makes SetupClear go on to the restore steps instead of straight to the finish, so handsets
    // already in the address table are admitted again.
    m_restoreFlag = 1;
    m_setupComplete = 0;
    InitialiseBase(session);
    if (!FindAndOpenDevice())
        return 0;
    SendControlCommand(1);
    SendAutoJoinOption();
    SendReceiverName();
    AppendToLog(QStringLiteral("KV1 HID Init Completed"));
    m_setupPending = 1;
    m_receiverState = ReceiverState::Ready;
    return 1;
}

void CInterface_KV1_HID::StepSetup() {
    RunSetupStep();
}

// --- output ---

void CInterface_KV1_HID::SendCommandRecord(const COutCom& record) {
    // The frame is Start, N, command, parameters, End: the report carries it from N to the last
    // parameter, followed by 0.
    const int frameLength = std::min<int>(record.Length(), COutCom::kPayloadSize);
    if (frameLength < 3)
        return;
    m_outputReport.fill(0);
    const BYTE* payload = record.Payload();
    // Start and End are left behind: the frame 7E 03 23 00 00 CE is copied from index 1 to 4,
    // giving the report 00 03 23 00 00, where the leading 0 is the report id.
    for (int i = 1; i <= frameLength - 2; ++i)
        m_outputReport[size_t(i)] = payload[i];
    WriteReport();
}

void CInterface_KV1_HID::ServiceOutput() {
    for (int written = 0; written < kRecordsPerService && !m_commands.empty(); ++written) {
        const COutCom record = m_commands.front();
        m_commands.erase(m_commands.begin());
        SendCommandRecord(record);
    }
}

void CInterface_KV1_HID::ActivateReceivers() {
    SetOutputReport({BYTE(FirstGenCommand::Switch), BYTE(FirstGenSwitch::Activate), 0});
    WriteReport();
    m_activationState = 2;
    AppendToLog(QStringLiteral("Activate Receivers"));
}

void CInterface_KV1_HID::ActivateReceiversWithTimeout() {
    m_activationState = 1;
    SetOutputReport({BYTE(FirstGenCommand::Switch), BYTE(FirstGenSwitch::Activate), 200});
    WriteReport();
    AppendToLog(QStringLiteral("Activate Receivers with timeout"));
}

void CInterface_KV1_HID::SendAutoJoinOption() {
    SetOutputReport({BYTE(FirstGenCommand::HandsetConfig), BYTE(ReadAutoJoin() ? 0x45 : 0xC5)});
    WriteReport();
}

void CInterface_KV1_HID::SendReceiverName() {
    m_outputReport.fill(0);
    m_outputReport[2] = BYTE(FirstGenCommand::ReceiverName);
    // Everything, with its three closing zeros, stays inside the report the device takes.
    const int capacity = std::min<int>(int(m_outputReport.size()), GetOutputReportLength());
    const QString texts[3] = {ReadReceiverName().trimmed().left(kReceiverNameLength), GetText(1918),
                              GetText(1919)};
    int at = 3;
    for (int t = 0; t < 3; ++t) {
        // Zeros still owed to the later texts. With a capacity of 65 the first text may not reach
        // index 62, which leaves 62, 63 and 64 for the three closing zeros.
        const int zerosAfter = 2 - t;
        for (QChar ch : texts[t]) {
            if (at >= capacity - 1 - zerosAfter)
                break;
            m_outputReport[size_t(at++)] = BYTE(ch.unicode() & 0xFF);
        }
        if (at >= capacity)
            break;
        m_outputReport[size_t(at)] = 0;
        // After the last text, at stays on its zero: texts of 2, 3 and 4 characters put their
        // zeros at 5, 9 and 14, and the count becomes 15.
        if (t < 2)
            ++at;
    }
    // The receiver reads this count as the index of the last zero plus one.
    m_outputReport[1] = BYTE(at + 1);
    WriteReport();
}

// --- input ---

int CInterface_KV1_HID::PollInput() {
    // The local shared pointer keeps the device object alive through the reads, even if
    // CloseDevice gives up the receiver's own.
    std::shared_ptr<CHidDevice> device = GetDevice();
    // A receiver closed by a failed write counts as lost, so the session reconnects.
    if (!device || !m_found.load())
        return 0;
    try {
        // At least two bytes, because the time-out branch writes index 1.
        const int length = std::clamp(device->GetInputReportLength(), kMinInputReport, kMaxInputReport);
        m_inputReport.assign(size_t(length), 0);
        for (int i = 0; i < kReportsPerPoll; ++i) {
            int bytesRead = 0;
            switch (device->Read(m_inputReport.data(), length, bytesRead, 0)) {
            case CHidDevice::ReadResult::TimedOut:
                m_inputReport[1] = 0;
                return 1;
            case CHidDevice::ReadResult::Lost:
                CloseDevice();
                return 0;
            case CHidDevice::ReadResult::Report:
                ParseInputReport(m_inputReport.data(), std::clamp(bytesRead, 0, length));
                break;
            }
        }
    } catch (...) {
        // An exception ends this poll but does not count as a lost receiver, so the answer is
        // still 1.
        return 1;
    }
    return 1;
}

void CInterface_KV1_HID::ParseInputReport(const BYTE* report, int length) {
    if (!report)
        return;
    int at = 1;
    // Each sub-message is read only when all its bytes lie inside the report.
    while (at + 1 < length && report[at] != 0) {
        const int size = report[at];
        const auto type = FirstGenMessage(report[at + 1]);
        if (size == 4 && type == FirstGenMessage::KeyPress) {
            if (at + 3 >= length)
                break;
            const int handset = report[at + 2];
            if (IsHandsetId(handset)) {
                CKeyCom key;
                key.m_key = report[at + 3];
                key.m_handset = BYTE(handset);
                QueueKey(key);
            }
            at += 4;
        } else if (size == 4 && type == FirstGenMessage::HandsetAddress) {
            if (at + 4 >= length)
                break;
            // Handset 0 has no table entry, so an announced address of three zeros finds nothing
            // to admit and sends no command.
            SendHandsetAddress(0, report[at + 2], report[at + 3], report[at + 4]);
            at += 5;
        } else if (size == 5 && type == FirstGenMessage::HandsetAddress) {
            if (at + 5 >= length)
                break;
            const int handset = report[at + 2];
            const BYTE a = report[at + 3], b = report[at + 4], c = report[at + 5];
            // The report 00 05 62 07 0A 0B 0C stores address 0A 0B 0C for handset 7 and moves at
            // to 7, the end of the report. An id out of range is refused here and causes neither a
            // join nor a binding.
            if (StoreHandsetAddress(handset, a, b, c)) {
                // A record of key 0 from a handset the session does not know is its join.
                CKeyCom join;
                join.m_handset = BYTE(handset);
                QueueKey(join);
                BindHandsetAddress(handset, a, b, c);
            }
            at += 6;
        } else {
            at += 2;
        }
    }
}
