/*
 * Frames commands for the first-generation receivers, steps them through their set-up and keeps
 * track of the handset addresses stored and sent. Control commands go through SendNow straight to
 * the transport's SendCommandRecord, while composed screens are appended to m_commands for the
 * transport to write later. The set-up is a state machine held in m_setupPending: a RunSetupStep
 * call runs one step, and that step chooses its successor. Clearing comes before the restore,
 * because it empties the address history that would otherwise hold back known handsets.
 */
#include "handsets/FirstGenReceiver.h"

#include "handsets/FirstGenEncoding.h"
#include "handsets/FirstGenPacket.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/ReceiverWindows.h"
#include "session/SessionHost.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <vector>

// m_self is the only lasting owner of the handle, so once the receiver is destroyed the weak
// copies can no longer be locked.
CInterface_KV1::CInterface_KV1() : m_self(std::make_shared<CInterface_KV1*>(this)) {}

CInterface_KV1::~CInterface_KV1() = default;

namespace {
// Wraps command bytes into a frame: 23 00 00 becomes 7E 03 23 00 00 CE with a record length of 6.
// Bytes beyond kMaxBytes are cut and N counts only those kept, so End still lies inside the
// payload.
COutCom FrameOf(const BYTE* commandAndParameters, size_t size) {
    // Start, N, the bytes and End must fit the record's payload.
    constexpr size_t kMaxBytes = COutCom::kPayloadSize - 3;
    const size_t count = std::min(size, kMaxBytes);
    COutCom record;
    BYTE* payload = record.Payload();
    payload[0] = FirstGenFrame::Start;
    payload[1] = BYTE(count);
    std::copy_n(commandAndParameters, count, payload + 2);
    payload[count + 2] = FirstGenFrame::End;
    record.SetLength(int(count) + 3);
    return record;
}
} // namespace

COutCom CInterface_KV1::MakeFrame(std::initializer_list<BYTE> commandAndParameters) {
    return FrameOf(commandAndParameters.begin(), commandAndParameters.size());
}

COutCom CInterface_KV1::MakeFrame(FirstGenCommand command, std::initializer_list<BYTE> parameters) {
    std::vector<BYTE> bytes{BYTE(command)};
    bytes.insert(bytes.end(), parameters.begin(), parameters.end());
    return FrameOf(bytes.data(), bytes.size());
}

void CInterface_KV1::SendNow(FirstGenCommand command, std::initializer_list<BYTE> parameters) {
    SendCommandRecord(MakeFrame(command, parameters));
}

int CInterface_KV1::ReadManualChannel() {
    return CAppServices::Instance().GetManualChannel();
}

int CInterface_KV1::ReadAutoJoin() {
    return CAppServices::Instance().GetAutoJoin();
}

QString CInterface_KV1::ReadReceiverName() {
    return CAppServices::Instance().GetReceiverName();
}

// --- receiver control ---

void CInterface_KV1::ClearReceivers() {
    SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Off), 0});
    m_activationState = 0;
    SendNow(FirstGenCommand::Clear);
    // With the history empty, WasAddressSent no longer holds back any address, and the restore can
    // send the known ones again.
    m_handsetCommands.clear();
    AppendToLog(QStringLiteral("Clear receivers"));
}

// Unlike ClearReceivers, this leaves the address history and m_activationState as they were.
void CInterface_KV1::ResetHandsetLink() {
    SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Off), 0});
}

void CInterface_KV1::ActivateReceivers() {
    SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Activate), 0});
    m_activationState = 2;
    AppendToLog(QStringLiteral("Activate Receivers"));
}

void CInterface_KV1::ActivateReceiversWithTimeout() {
    m_activationState = 1;
    SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Activate), 200});
    AppendToLog(QStringLiteral("Activate Receivers with timeout"));
}

void CInterface_KV1::SendAutoJoinOption() {
    // The two values differ only in bit 0x80, which is set when AutoJoin is off; SetupConfigure
    // sends the same pair without bit 0x40.
    SendNow(FirstGenCommand::HandsetConfig, {BYTE(ReadAutoJoin() ? 0x45 : 0xC5)});
}

void CInterface_KV1::SendCommand2F(int value) {
    SendNow(FirstGenCommand::HandsetMode, {BYTE(value)});
}

// --- handset addresses ---

std::array<BYTE, 3> CInterface_KV1::GetHandsetAddress(int handset) const {
    if (!IsHandsetId(handset))
        return {0, 0, 0};
    const auto& entry = m_handsetTable[size_t(handset)];
    return {entry[0], entry[1], entry[2]};
}

bool CInterface_KV1::StoreHandsetAddress(int handset, BYTE a, BYTE b, BYTE c) {
    if (!IsHandsetId(handset))
        return false;
    auto& entry = m_handsetTable[size_t(handset)];
    entry[0] = a;
    entry[1] = b;
    entry[2] = c;
    return true;
}

void CInterface_KV1::BindHandsetAddress(int handset, BYTE a, BYTE b, BYTE c) {
    if (!m_session || !IsHandsetId(handset))
        return;
    // The first byte is the most significant: 1, 2, 3 gives 65536 + 512 + 3 = 66051.
    const uint32_t address = uint32_t(a) * 65536u + uint32_t(b) * 256u + c;
    CChip* chip = m_session->ConnectHandset(handset, -1, true, address);
    if (!chip)
        chip = m_session->FindChip(handset);
    if (chip)
        chip->SetRadioAddress(address);
}

bool CInterface_KV1::WasAddressSent(BYTE a, BYTE b, BYTE c) const {
    return std::any_of(m_handsetCommands.begin(), m_handsetCommands.end(), [&](const COutCom& sent) {
        const BYTE* p = sent.Payload();
        // Seven is the length of a full address frame: Start, N, the command, three address bytes
        // and End. Shorter records are ruled out before their bytes are compared.
        return sent.Length() >= 7 && FirstGenCommand(p[2]) == FirstGenCommand::HandsetAddress && p[3] == a &&
               p[4] == b && p[5] == c;
    });
}

void CInterface_KV1::RememberAddress(const COutCom& record) {
    // Receivers announcing ever new addresses must not grow the history without end.
    if (int(m_handsetCommands.size()) >= kMaxAddressHistory)
        m_handsetCommands.erase(m_handsetCommands.begin());
    m_handsetCommands.push_back(record);
}

int CInterface_KV1::SendHandsetAddress(int handset, int a, int b, int c) {
    if (a == 0 && b == 0 && c == 0) {
        const std::array<BYTE, 3> known = GetHandsetAddress(handset);
        a = known[0];
        b = known[1];
        c = known[2];
        // A handset that never registered has no address to admit.
        if (a == 0 && b == 0 && c == 0)
            return 0;
    } else if (!m_setupComplete) {
        // The restore passes three zeros and so takes the branch above, which it must, because it
        // runs while m_setupComplete is still 0.
        return 0;
    }
    if (WasAddressSent(BYTE(a), BYTE(b), BYTE(c)))
        return 0;
    const COutCom record = MakeFrame(FirstGenCommand::HandsetAddress, {BYTE(a), BYTE(b), BYTE(c)});
    RememberAddress(record);
    SendCommandRecord(record);
    return 1;
}

// --- set-up ---

void CInterface_KV1::RunSetupStep() {
    // Step 2 leads to 4, and 3 has no case here. A value without a case, such as the 0 left by
    // SetupFinish, makes the call do nothing.
    switch (m_setupPending) {
    case 1:
        SetupSwitchOff();
        break;
    case 2:
        SetupChannel();
        break;
    case 4:
        SetupConfigure();
        break;
    case 5:
        SetupClear();
        break;
    case 6:
        SetupStartRestore();
        break;
    case 7:
        SetupRestoreNext();
        break;
    case 8:
        SetupCheckConfirms();
        break;
    case 9:
        SetupFinish();
        break;
    default:
        break;
    }
}

void CInterface_KV1::SetupSwitchOff() {
    SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Off), 0});
    m_setupPending = 2;
    // SetupChannel sends the search command only while this is 0, so a repeated set-up has to
    // start from 0 to search again.
    m_channelSearchTicks = 0;
    AppendToLog(QStringLiteral("Switch Off Hardware"));
}

void CInterface_KV1::SetupChannel() {
    const int channel = ReadManualChannel();
    // Without a fixed channel this step stays pending for 150 calls: the first sends the search,
    // each updates the progress display, and the last moves on to step 4. The wait ends by count
    // alone, without reading a result from the receivers.
    if (channel < 0) {
        if (m_channelSearchTicks == 0) {
            SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::SearchChannel), 0});
            AppendToLog(QStringLiteral("Auto Channel Search"));
        }
        ShowSetupProgress(m_channelSearchTicks, kChannelSearchTicks, GetText(307) + QStringLiteral(" 1/1"));
        if (++m_channelSearchTicks >= kChannelSearchTicks)
            m_setupPending = 4;
        return;
    }
    SendNow(FirstGenCommand::Channel, {BYTE(channel)});
    SendNow(FirstGenCommand::Switch, {BYTE(FirstGenSwitch::Activate), 0});
    m_setupPending = 4;
    AppendToLog(QStringLiteral("Manual Channel") + QString::number(channel + 1));
}

void CInterface_KV1::SetupConfigure() {
    constexpr FirstGenCommand kCommand = FirstGenCommand::HandsetConfig;
    SendNow(kCommand, {BYTE(ReadAutoJoin() ? 5 : 0x85)});
    AppendToLog(QStringLiteral("Send Firmware Config ") + QString::number(int(kCommand)));
    m_setupPending = 5;
    HideSetupProgress();
}

void CInterface_KV1::SetupClear() {
    ClearReceivers();
    // The flag is used up here, so a later set-up restores handsets only if the flag has been set
    // again.
    if (m_restoreFlag) {
        m_restoreFlag = 0;
        m_setupPending = 6;
    } else {
        m_setupPending = 9;
    }
}

void CInterface_KV1::SetupStartRestore() {
    m_restorePass = 0;
    m_restoreIndex = 1;
    // Taken once for all passes, this is both the last id to restore and the number of
    // confirmations step 8 expects; without a session it is 0.
    m_restoreCount = m_session ? m_session->GetChipCount() : 0;
    m_setupPending = 7;
    AppendToLog(QStringLiteral("Restore %1 handsets").arg(m_restoreCount));
}

void CInterface_KV1::SetupRestoreNext() {
    // A pass that was not fully confirmed and an id without an address both raise m_restorePass,
    // so this limit ends the restore in either case.
    if (m_restorePass == kRestorePasses) {
        AppendToLog(QStringLiteral("Repeated %1 times and stopped trying").arg(kRestorePasses));
        m_setupPending = 9;
        return;
    }
    // Only ids 1..250 have a table entry; a larger session ends the pass there.
    if (m_restoreCount <= 0 || !IsHandsetId(m_restoreIndex)) {
        m_setupPending = 8;
        return;
    }
    const std::array<BYTE, 3> address = GetHandsetAddress(m_restoreIndex);
    if (address[0] == 0 && address[1] == 0 && address[2] == 0) {
        ++m_restorePass;
        m_restoreIndex = 1;
        return;
    }
    AppendToLog(QStringLiteral("Restoring %1.%2.%3").arg(address[0]).arg(address[1]).arg(address[2]));
    SendHandsetAddress(m_restoreIndex, 0, 0, 0);
    ShowSetupProgress(m_restoreIndex, m_restoreCount,
                      GetText(1018) + QStringLiteral(" %1/%2").arg(m_restoreIndex).arg(m_restoreCount));
    // One handset is handled per call. With two chips, the calls for ids 1 and 2 raise the index
    // to 3, which is past the count, and step 8 follows.
    if (++m_restoreIndex > m_restoreCount)
        m_setupPending = 8;
}

void CInterface_KV1::SetupCheckConfirms() {
    const int confirms = GetConfirmationCount();
    AppendToLog(QStringLiteral("%1 total confirms").arg(confirms));
    // An empty session matches at once with 0 of 0. A receiver that reports no confirmations
    // cannot match a larger count, so it goes through passes 0, 1 and 2, and step 7 gives up when
    // m_restorePass is 3.
    if (confirms == m_restoreCount) {
        m_setupPending = 9;
    } else {
        m_restoreIndex = 1;
        m_setupPending = 7;
        ++m_restorePass;
    }
}

void CInterface_KV1::SetupFinish() {
    // SetupClear left the receivers switched off, so they are activated before m_setupComplete
    // lets announced handsets in.
    ActivateReceiversWithTimeout();
    HideSetupProgress();
    m_setupComplete = 1;
    m_setupPending = 0;
    ShowClassRegister();
}

void CInterface_KV1::ShowClassRegister() {
    CSessionHost::Of(m_session).ShowClassRegister();
}

// --- radio level dialog ---

bool CInterface_KV1::OpenRadioDialogLater() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!m_session || !application || m_radioDialogWanted)
        return false;
    m_radioDialogWanted = true;
    // The queued call gets a weak handle instead of this, because the receiver may be destroyed
    // before the event loop runs the call.
    std::weak_ptr<CInterface_KV1*> self = m_self;
    // Queued: the dialog runs its own event loop, which must not start inside the session's tick.
    QMetaObject::invokeMethod(
        application,
        [self] {
            CInterface_KV1* receiver = Alive(self);
            CInteractive* session = receiver ? receiver->GetSession() : nullptr;
            if (!session)
                return;
            const bool dontShow = session->GetReceiverWindows().RunRadioLevel(*session, *receiver);
            // The receiver may have gone while the dialog was open.
            receiver = Alive(self);
            if (!receiver)
                return;
            receiver->m_radioDialogWanted = false;
            receiver->OnRadioDialogClosed(dontShow);
        },
        Qt::QueuedConnection);
    return true;
}

// --- queuing the message buffer ---

bool CInterface_KV1::SendScreen(int handset) {
    // The growth of the queue, not the returned flag, decides whether the transport is woken, so a
    // call that adds no record wakes nothing.
    const size_t before = m_commands.size();
    const bool queued = Kv1SendScreen(m_message, m_commands, handset);
    WakeIfQueued(before);
    return queued;
}

void CInterface_KV1::SendBlankScreen(int handset) {
    const size_t before = m_commands.size();
    Kv1SendBlankScreen(m_commands, handset);
    WakeIfQueued(before);
}

bool CInterface_KV1::SendGroupScreen(int frame) {
    const size_t before = m_commands.size();
    const bool queued = Kv1SendGroupScreen(m_message, m_commands, frame);
    WakeIfQueued(before);
    return queued;
}

void CInterface_KV1::SendGroupCommand(int frames, int timingA, int timingB) {
    const size_t before = m_commands.size();
    Kv1SendGroupCommand(m_commands, frames, timingA, timingB);
    WakeIfQueued(before);
}

void CInterface_KV1::WakeIfQueued(size_t commandsBefore) {
    // The session asks for screens on every tick; one already queued or refused is no new work.
    if (m_commands.size() > commandsBefore)
        OnCommandQueued();
}
