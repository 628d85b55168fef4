#include "handsets/KV2Receiver.h"

#include "handsets/EventWait.h"
#include "handsets/KV2OutPacket.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace {
// While a firmware image goes out the writer also looks at its queues this often.
constexpr int kFastIdleWaitMs = 1;
// The reader's pause while the device is closed, in slices so that a stop is seen at once.
constexpr int kClosedPauseMs = 100;
constexpr int kClosedSliceMs = 10;
} // namespace

CInterface_KV2_HID::CInterface_KV2_HID() = default;

CInterface_KV2_HID::~CInterface_KV2_HID() {
    // The session that owns this driver is going too: it is not told.
    ClearOutgoingQueues();
    ClearIncoming();
    StopThreads();
    CloseDevice();
}

// --- queues ---

void CInterface_KV2_HID::ClearOutgoingQueues() {
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    m_immediate.clear();
    m_direct.clear();
    m_bulk.clear();
    m_directOrder.clear();
    m_bulkOrder.clear();
    ++m_immediateEpoch;
    ++m_outgoingEpoch;
}

void CInterface_KV2_HID::ClearQueuedCommands() {
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    m_direct.clear();
    m_bulk.clear();
    m_directOrder.clear();
    m_bulkOrder.clear();
    ++m_outgoingEpoch;
}

void CInterface_KV2_HID::ClearIncoming() {
    std::lock_guard<std::mutex> lock(m_incomingMutex);
    m_incoming.clear();
}

size_t CInterface_KV2_HID::GetIncomingCount() const {
    std::lock_guard<std::mutex> lock(m_incomingMutex);
    return m_incoming.size();
}

size_t CInterface_KV2_HID::GetDirectCount() const {
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    return m_direct.size();
}

size_t CInterface_KV2_HID::GetBulkCount() const {
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    return m_bulk.size();
}

bool CInterface_KV2_HID::HasOutputToSend() const {
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    return HasOutputToSendLocked();
}

bool CInterface_KV2_HID::HasOutputToSendLocked() const {
    // Direct records wait while the receiver is near its limit.
    return !m_immediate.empty() || !m_bulk.empty() || (!m_direct.empty() && !m_nearLimit.load());
}

bool CInterface_KV2_HID::AppendDirectLocked(const COutCom& record) {
    if (m_direct.size() >= kMaxDirect) {
        ++m_droppedDirect;
        AppendToLogOnce(QStringLiteral("direct queue full: commands dropped"));
        return false;
    }
    m_direct.push_back(record);
    m_directOrder.push_back(m_nextOrder++);
    return true;
}

void CInterface_KV2_HID::QueueCommand(const COutCom& record, int route) {
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        const auto command = KV2OutPacket(record.Payload()[0]);
        if (command == KV2OutPacket::BroadcastPacket) {
            const int number = record.Payload()[1] | (record.Payload()[2] << 8);
            if (number < kBroadcastSlots)
                m_broadcasts[size_t(number)] = record;
        }
        const bool bulk =
            route == 1 ||
            (route == 0 && (command == KV2OutPacket::BroadcastPacket || command == KV2OutPacket::ResendRate));
        if (bulk) {
            m_bulk.push_back(record);
            m_bulkOrder.push_back(m_nextOrder++);
        } else
            AppendDirectLocked(record);
    }
    m_writerWake.notify_all();
    WakeSession();
}

void CInterface_KV2_HID::QueueDirect(KV2OutPacket command) {
    COutCom record;
    record.Payload()[0] = BYTE(command);
    record.SetLength(1);
    QueueCommand(record);
}

int CInterface_KV2_HID::ResendToAddress(int number) {
    if (number < 0 || number >= kBroadcastSlots)
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        const COutCom& stored = m_broadcasts[size_t(number)];
        if (stored.Length() == 0)
            return 0;
        AppendDirectLocked(stored);
    }
    m_writerWake.notify_all();
    WakeSession();
    return 1;
}

void CInterface_KV2_HID::WriteReport() {
    if (!m_found.load())
        return;
    COutCom record;
    std::copy(m_outputReport.begin(), m_outputReport.end(), record.m_bytes.begin());
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        if (m_immediate.size() >= kMaxDirect) {
            ++m_droppedDirect;
            AppendToLogOnce(QStringLiteral("direct queue full: commands dropped"));
            return;
        }
        m_immediate.push_back(record);
    }
    m_writerWake.notify_all();
    WakeSession();
}

void CInterface_KV2_HID::SetWindDown(bool windDown) {
    m_windDown = windDown;
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        m_keepQueueOrder = windDown;
    }
    m_writerWake.notify_all();
}

void CInterface_KV2_HID::SetNearLimit(bool nearLimit) {
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        m_nearLimit = nearLimit;
    }
    m_writerWake.notify_all();
}

// --- the session's pace between games ---

bool CInterface_KV2_HID::HasWorkInHand() {
    // Output alone needs no tick: the writer sends it, and a session's packets are followed by
    // their wind-down.
    return IsSetupPending() || m_firmwareRunning || m_windDown || m_changeNow || GetIncomingCount() != 0;
}

uint32_t CInterface_KV2_HID::GetRestingTime(uint32_t now) {
    // Marked before the look, so that a packet queued after the look finds the mark and wakes
    // the session (WakeSession).
    m_sessionResting = true;
    if (HasWorkInHand())
        m_lastWork = now;
    const uint32_t sinceWork = now - m_lastWork;
    if (sinceWork < kBriskMs) {
        m_sessionResting = false;
        return 0;
    }
    uint32_t rest = UINT32_MAX;
    const auto until = [&rest, now](uint32_t due) {
        rest = std::min(rest, int32_t(due - now) > 0 ? due - now : 0u);
    };
    if (m_rateResetTime != 0)
        until(m_rateResetTime);
    if (m_channelQueryRunning)
        until(m_channelQueryStart + kChannelQueryMs);
    if (rest == 0)
        m_sessionResting = false;
    return rest;
}

void CInterface_KV2_HID::WakeSession() {
    if (!m_sessionResting.exchange(false))
        return;
    QMetaObject::invokeMethod(
        m_wakeTarget.get(),
        [this] {
            if (CInteractive* session = GetSession())
                CSessionHost::Of(session).PollPaceChanged();
        },
        Qt::QueuedConnection);
}

// --- the device's two threads ---

void CInterface_KV2_HID::StartThreads() {
    if (m_linkEnded)
        return;
    const int generation = m_stopGeneration.load();
    m_writerRunning = true;
    m_readerRunning = true;
    m_writer = std::thread([this, generation] { WriterLoop(generation); });
    m_reader = std::thread([this, generation] { ReaderLoop(generation); });
}

void CInterface_KV2_HID::StopThreads() {
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        ++m_stopGeneration;
    }
    m_writerWake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    if (m_reader.joinable())
        m_reader.join();
}

void CInterface_KV2_HID::MarkDeviceLost(int generation) {
    // Only the first thread of this link to find the loss acts on it, and never on a link
    // started since.
    int expected = generation;
    if (!m_stopGeneration.compare_exchange_strong(expected, generation + 1))
        return;
    ClearOutgoingQueues();
    ClearIncoming();
    CloseDevice();
    m_writerWake.notify_all();
}

bool CInterface_KV2_HID::QueueIncoming(const CInCom& packet) {
    {
        std::lock_guard<std::mutex> lock(m_incomingMutex);
        if (m_incoming.size() >= kMaxIncoming) {
            ++m_droppedIncoming;
            AppendToLogOnce(QStringLiteral("incoming list full: receiver packets dropped"));
            return false;
        }
        m_incoming.push_back(packet);
    }
    m_packetArrived.notify_all();
    WakeSession();
    return true;
}

void CInterface_KV2_HID::ReaderLoop(int generation) {
    uint8_t report[65];
    while (m_stopGeneration.load() == generation) {
        std::shared_ptr<CHidDevice> device = m_found.load() ? GetDevice() : nullptr;
        if (!device) {
            for (int waited = 0; waited < kClosedPauseMs && m_stopGeneration.load() == generation;
                 waited += kClosedSliceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kClosedSliceMs));
            continue;
        }
        int bytesRead = 0;
        const CHidDevice::ReadResult result =
            device->Read(report, int(sizeof report), bytesRead, kReadWaitMs);
        if (result == CHidDevice::ReadResult::Lost) {
            MarkDeviceLost(generation);
            break;
        }
        if (result != CHidDevice::ReadResult::Report || bytesRead <= 1)
            continue;
        // The packet is what follows the report id.
        CInCom packet{};
        std::copy_n(report + 1, std::min<int>(bytesRead - 1, int(packet.size())), packet.begin());
        QueueIncoming(packet);
    }
    m_readerRunning = false;
}

bool CInterface_KV2_HID::WriteRecord(CHidDevice& device, const COutCom& record, int timeoutMs,
                                     bool logTimeout) {
    COutCom report = record;
    // A 0 right after the payload; a length beyond the record is cut to it.
    const int length = std::min<int>(report.Length(), COutCom::kPayloadSize);
    report.SetLength(length);
    report.m_bytes[size_t(length + 2)] = 0;
    switch (WriteToDevice(device, report.m_bytes.data(), COutCom::kRecordSize - 1, timeoutMs)) {
    case CHidDevice::WriteResult::Written:
        return true;
    case CHidDevice::WriteResult::TimedOut:
        if (logTimeout)
            AppendToLog(QStringLiteral("WRITE TIMEOUT"));
        return true;
    case CHidDevice::WriteResult::Failed:
        break;
    }
    if (logTimeout)
        AppendToLog(QStringLiteral("WRITE FAIL"));
    return false;
}

bool CInterface_KV2_HID::WriteFromQueue(std::deque<COutCom>& queue, int timeoutMs, bool logTimeout,
                                        int generation) {
    COutCom record;
    uint64_t epoch = 0;
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        if (queue.empty())
            return false;
        record = queue.front();
        epoch = EpochOf(queue);
    }
    std::shared_ptr<CHidDevice> device = m_found.load() ? GetDevice() : nullptr;
    // Without a device the record is dropped, as a write of a closed device does nothing; a
    // failed write loses it with the device.
    if (device && !WriteRecord(*device, record, timeoutMs, logTimeout))
        MarkDeviceLost(generation);
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    // A queue emptied meanwhile holds none of the records taken before.
    if (epoch == EpochOf(queue) && !queue.empty()) {
        queue.pop_front();
        if (std::deque<uint64_t>* order = OrderOf(queue))
            order->pop_front();
    }
    return true;
}

void CInterface_KV2_HID::WriterLoop(int generation) {
    while (m_stopGeneration.load() == generation) {
        // The reports asked for at once go first.
        if (WriteFromQueue(m_immediate, kReportWaitMs, false, generation))
            continue;
        size_t budget = 0;
        bool inOrder = false;
        {
            std::lock_guard<std::mutex> lock(m_outgoingMutex);
            budget = m_nearLimit.load() ? 0 : m_direct.size();
            // Keeping the order, the older of the two heads goes, one record a pass: what was
            // queued while a record was being written may come before the other queue's head.
            inOrder = m_keepQueueOrder;
            if (inOrder && budget != 0 && !m_bulk.empty() && m_bulkOrder.front() < m_directOrder.front())
                budget = 0;
        }
        bool written = false;
        if (budget != 0) {
            written = WriteFromQueue(m_direct, kRecordWaitMs, true, generation);
            --budget;
        }
        if (budget == 0 && !(inOrder && written) && m_stopGeneration.load() == generation)
            written = WriteFromQueue(m_bulk, kRecordWaitMs, true, generation) || written;
        if (written)
            continue;
        // Nothing to write: the writer sleeps until a queue, the near-limit warning or the stop
        // changes; each change takes the outgoing lock before it is notified, so none is missed.
        // Only while a firmware image goes out does it also look on its own, as often as the
        // program's clock lets it (a test's clock sees every such look).
        std::unique_lock<std::mutex> lock(m_outgoingMutex);
        const auto hasWork = [&] { return m_stopGeneration.load() != generation || HasOutputToSendLocked(); };
        if (m_fastWriter.load())
            m_writerWake.wait_for(lock, std::chrono::milliseconds(Clock::Instance().BlockMs(kFastIdleWaitMs)),
                                  hasWork);
        else
            m_writerWake.wait(lock, hasWork);
    }
    // Reports asked for at once before the link was stopped (the goodbye to the receiver) still go
    // out while the device is open.
    while (m_found.load() && WriteFromQueue(m_immediate, kReportWaitMs, false, generation)) {
    }
    m_writerRunning = false;
}

void CInterface_KV2_HID::SendCommandRecord(const COutCom& record) {
    std::shared_ptr<CHidDevice> device = m_found.load() ? GetDevice() : nullptr;
    if (!device)
        return;
    if (!WriteRecord(*device, record, kRecordWaitMs, true))
        MarkDeviceLost(m_stopGeneration.load());
}

// --- start and end of the link ---

void CInterface_KV2_HID::WaitForPacket(uint32_t timeoutMs) {
    CEventWait::Wait(m_session, timeoutMs, m_incomingMutex, m_packetArrived,
                     [this] { return !m_incoming.empty() || !m_found.load(); });
}

bool CInterface_KV2_HID::ConfirmMode() {
    for (int attempt = 0; attempt < kModeAttempts; ++attempt) {
        SendModeRequest(0);
        WaitForPacket(kModeRequestWaitMs);
        SendControlCommand(1);
        for (int poll = 0; poll < kModePolls; ++poll) {
            if (!m_found.load())
                return false;
            WaitForPacket(kModePollWaitMs);
            PollInput();
            if (m_modeByte == 1)
                return true;
        }
    }
    return false;
}

int CInterface_KV2_HID::Initialise(CInteractive* session) {
    // A link ended with the run opens no device again.
    if (m_linkEnded)
        return 0;
    // A device given up and still plugged in is left alone, not opened and closed again at each
    // retry (where no device notices come, the retry is what looks for it).
    if (IsGivenUpDeviceStillThere())
        return 0;
    m_noiseThreshold = kFirstNoiseThreshold;
    m_firmwareRunning = false;
    // A receiver reports its version anew on every connection.
    m_receiverFirmware = 0;
    m_receiverVersionReported = false;
    m_receiverState = ReceiverState::Starting;
    m_initialising = 1;
    m_handsetsActive = 0;

    InitialiseBase(session);
    ClearOutgoingQueues();
    ClearIncoming();
    StopThreads();
    CloseDevice();

    if (!FindAndOpenDevice()) {
        // No receiver at all: one plugged in from now on is a new device.
        if (!m_receiverPresent)
            ForgetGivenUpDevices();
        return 0;
    }

    m_modeByte = 0;
    StartThreads();
    ClearIncoming();
    ClearOutgoingQueues();

    const QString node = GetDevicePath();
    if (!ConfirmMode()) {
        ShutdownLink();
        AppendToLog(QStringLiteral("mode confirm failed"));
        m_givenUpMarks[node] = PlugMarkOf(node);
        if (++m_modeFailures[node] == kModeFailuresBeforeGivingUp)
            AppendToLog(
                QStringLiteral("%1 never confirmed its mode in %2 start-ups: not tried again until it is "
                               "plugged in again or Reset Receiver is used")
                    .arg(node)
                    .arg(kModeFailuresBeforeGivingUp));
        return 0;
    }
    m_modeFailures.erase(node);
    m_givenUpMarks.erase(node);

    SetNearLimit(false);
    m_receiverState = ReceiverState::Ready;
    QueryRadioChannel();
    SendControlC8();
    SendReceiverName();

    AppendToLog(QStringLiteral("KV2 HID Init Completed"));
    m_setupPending = 1;
    m_lastWork = GetTickCount();
    m_sessionStarted = false;
    m_sessionScreenShown = false;
    m_registrations.clear();
    // The handsets known from before get their ids again, in the order of their chips.
    if (m_session) {
        for (int i = 0; i < m_session->GetChipCount(); ++i)
            if (CChip* chip = m_session->GetChip(i))
                RegisterHandset(chip->m_firmwareVersion, chip->m_radioAddress, uint16_t(chip->m_battery),
                                true);
        m_session->IgnoreRemovalsFor(1000);
    }
    return 1;
}

bool CInterface_KV2_HID::IsNodeGivenUp(const QString& node) const {
    const auto found = m_modeFailures.find(node);
    return found != m_modeFailures.end() && found->second >= kModeFailuresBeforeGivingUp;
}

bool CInterface_KV2_HID::HasGivenUpDevice() const {
    for (const auto& [node, failures] : m_modeFailures)
        if (failures >= kModeFailuresBeforeGivingUp)
            return true;
    return false;
}

void CInterface_KV2_HID::ForgetGivenUpDevices() {
    m_modeFailures.clear();
    m_givenUpMarks.clear();
}

QString CInterface_KV2_HID::PlugMarkOf(const QString& node) {
    const auto present = CHidTransport::Instance().ListPresent(kVendorId, kProductId);
    if (present)
        for (const CHidTransport::PresentDevice& device : *present)
            if (device.node == node)
                return device.plugMark;
    return QString();
}

bool CInterface_KV2_HID::IsGivenUpDeviceStillThere() {
    if (!HasGivenUpDevice())
        return false;
    const auto present = CHidTransport::Instance().ListPresent(kVendorId, kProductId);
    // A transport that cannot list its devices is looked at by opening them: a node given up is
    // closed again at once (FindAndOpenDevice).
    if (!present)
        return false;
    bool stillThere = false;
    for (auto it = m_modeFailures.begin(); it != m_modeFailures.end();) {
        const QString& node = it->first;
        if (it->second < kModeFailuresBeforeGivingUp) {
            ++it;
            continue;
        }
        const QString mark = m_givenUpMarks[node];
        const bool same =
            std::any_of(present->begin(), present->end(), [&](const CHidTransport::PresentDevice& d) {
                return d.node == node && d.plugMark == mark;
            });
        if (same) {
            stillThere = true;
            ++it;
            continue;
        }
        // Unplugged, or plugged in again since: a device to start afresh.
        AppendToLog(QStringLiteral("%1 was unplugged or plugged in again: tried again").arg(node));
        m_givenUpMarks.erase(node);
        it = m_modeFailures.erase(it);
    }
    return stillThere;
}

void CInterface_KV2_HID::StepSetup() {
    if (m_setupPending != 1)
        return;
    HideSetupProgress();
    m_handsetsActive = 1;
    m_setupPending = 0;
    ShowClassRegister();
}

// The threads are joined before the device closes: a read or write under way ends within its own
// wait, so nothing is ever done on a closed device.
void CInterface_KV2_HID::ShutdownLink() {
    // What was asked for at once (the last mode request, a control command) is written before the
    // link stops, as the device expects it; nothing else queued is.
    ClearQueuedCommands();
    ClearIncoming();
    StopThreads();
    CloseDevice();
    ClearOutgoingQueues();
    if (m_session && m_session->GetCurrentReceiver() == this)
        m_session->SetCurrentReceiver(nullptr);
}

void CInterface_KV2_HID::ResetHandsetLink() {
    SendControlCommand(0);
    // The goodbye goes out before the threads stop; nothing else queued does.
    ClearQueuedCommands();
    ClearIncoming();
    StopThreads();
    CloseDevice();
    ClearOutgoingQueues();
    if (m_session && m_session->GetCurrentReceiver() == this)
        m_session->SetCurrentReceiver(nullptr);
}

void CInterface_KV2_HID::EndLink() {
    m_linkEnded = true;
    ClearOutgoingQueues();
    ClearIncoming();
    StopThreads();
    CloseDevice();
}

// --- start-up commands ---

void CInterface_KV2_HID::QueryRadioChannel() {
    SetDisplayedChannel(-1);
    m_channel = -1;
    QueueDirect(KV2OutPacket::ChannelRequest);
    m_channelQueryRunning = true;
    m_channelQueryStart = GetTickCount();
}

void CInterface_KV2_HID::FinishChannelQuery(bool answered) {
    m_channelQueryRunning = false;
    if (answered)
        AppendToLog(QStringLiteral("CHANNEL CONFIRM %1").arg(m_channel));
    SetDisplayedChannel(m_channel);
    m_changeNow = 0;
    m_changePending = 0;
}

void CInterface_KV2_HID::SendControlC8() {
    QueueDirect(KV2OutPacket::ControlC8);
}

void CInterface_KV2_HID::SendReceiverName() {
    const QString name = GetReceiverName();
    COutCom record;
    BYTE* payload = record.Payload();
    payload[0] = BYTE(KV2OutPacket::ReceiverName);
    for (int i = 0; i < 8; ++i)
        payload[1 + i] = i < name.size() ? BYTE(name.at(i).unicode() & 0xFF) : 0;
    record.SetLength(9);
    QueueCommand(record);
}

void CInterface_KV2_HID::SetBulkResendRate(int rate) {
    AppendToLog(QStringLiteral("Bulk Broadcast Resend at Rate ") +
                (rate == 0 ? QStringLiteral("MAX") : QString::number(rate)));
    COutCom record;
    record.Payload()[0] = BYTE(KV2OutPacket::ResendRate);
    record.Payload()[1] = BYTE(rate);
    record.SetLength(2);
    QueueCommand(record);
}
