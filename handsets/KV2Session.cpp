// The colour receiver's handset sessions and the resend rate of broadcast packets: a new session
// before every new set of screens for all handsets, the rate set back once the session's packets
// are out, and the per-tick output work that also carries out channel changes.

#include "handsets/KV2Receiver.h"

#include "handsets/EventWait.h"
#include "handsets/KV2InPacket.h"
#include "handsets/KV2OutPacket.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "services/Log.h"

#include <algorithm>
#include <optional>

namespace {

// How often the new-session request is sent, and how long each wait for the answer lasts.
constexpr int kSessionTries = 10;
constexpr uint32_t kSessionAnswerMs = 150;
// After the answer the handsets need a moment before the first screen.
constexpr uint32_t kSessionSettleMs = 150;
// The rate goes back to the fastest this long after the session's packets are written.
constexpr uint32_t kRateResetDelayMs = 3000;

} // namespace

void CInterface_KV2_HID::StartNewSession() {
    const uint16_t previous = m_sessionNumber;
    // The channel query of the start-up (or of the teacher) outlives the emptied lists: an answer
    // already in is taken first, and a query still open is asked again.
    TakeChannelAnswer();
    ClearOutgoingQueues();
    ClearIncoming();
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        for (COutCom& stored : m_broadcasts)
            stored.SetLength(0);
    }
    if (m_channelQueryRunning)
        QueueDirect(KV2OutPacket::ChannelRequest);

    // Only the answers to this exchange (the session number, and the channel asked again) are
    // taken out of the incoming list meanwhile. Whatever else the receiver sends (above all the
    // handsets joining the new session right after its number) stays there, in its order, for the
    // session's tick after the start: so the handsets' screens always follow the content this
    // start sends, however the packets and the wait fall in time.
    const auto answerWaits = [this] {
        return HoldsIncomingOfType(KV2InPacket::SessionNumber) ||
               (m_channelQueryRunning && HoldsIncomingOfType(KV2InPacket::Channel)) || !m_found.load();
    };
    bool answered = false;
    for (int attempt = 0; attempt < kSessionTries && !answered && IsDeviceOpen(); ++attempt) {
        QueueDirect(KV2OutPacket::NewSession);
        const uint32_t start = GetTickCount();
        for (;;) {
            TakeChannelAnswer();
            while (TakeIncomingOfType(KV2InPacket::SessionNumber) && m_sessionNumber == previous) {
            }
            if (m_sessionNumber != previous) {
                answered = true;
                break;
            }
            const uint32_t elapsed = GetTickCount() - start;
            if (elapsed >= kSessionAnswerMs || !IsDeviceOpen())
                break;
            CEventWait::Wait(m_session, kSessionAnswerMs - elapsed, m_incomingMutex, m_packetArrived,
                             answerWaits);
        }
    }

    if (!answered) {
        AppendToLog(QStringLiteral("SESSION-FAILED ") + QString::number(m_sessionNumber));
        ShutdownLink();
        return;
    }
    AppendToLog(QStringLiteral("SESSION-NEW ") + QString::number(m_sessionNumber));
    // The handsets need a moment in the new session before its first packets.
    const uint32_t settleStart = GetTickCount();
    while (GetTickCount() - settleStart < kSessionSettleMs && IsDeviceOpen()) {
        const uint32_t elapsed = GetTickCount() - settleStart;
        CEventWait::Wait(m_session, kSessionSettleMs - elapsed, m_incomingMutex, m_packetArrived,
                         [this] { return !m_found.load(); });
    }
    m_sessionStarted = true;
    // The content this session's screens queue from now on goes out in its order.
    SetWindDown(true);
    SetGlyphLimit(16);
    m_sessionScreenShown = false;
    SendControlC8();
}

void CInterface_KV2_HID::TakeChannelAnswer() {
    if (m_channelQueryRunning)
        TakeIncomingOfType(KV2InPacket::Channel);
}

bool CInterface_KV2_HID::HoldsIncomingOfType(KV2InPacket type) const {
    return std::any_of(m_incoming.begin(), m_incoming.end(),
                       [type](const CInCom& packet) { return KV2InPacket(packet[1]) == type; });
}

bool CInterface_KV2_HID::TakeIncomingOfType(KV2InPacket type) {
    std::optional<CInCom> taken;
    {
        std::lock_guard<std::mutex> lock(m_incomingMutex);
        const auto found = std::find_if(m_incoming.begin(), m_incoming.end(), [type](const CInCom& packet) {
            return KV2InPacket(packet[1]) == type;
        });
        if (found != m_incoming.end()) {
            taken = *found;
            m_incoming.erase(found);
        }
    }
    if (taken)
        ProcessPacket(*taken);
    return taken.has_value();
}

void CInterface_KV2_HID::ServiceOutput() {
    // A query already under way finishes first (its answer or time-out clears the flag).
    if (m_changeNow && !m_channelQueryRunning)
        QueryRadioChannel();

    const uint32_t now = GetTickCount();
    if (m_rateResetTime != 0 && int32_t(now - m_rateResetTime) >= 0) {
        SetBulkResendRate(0);
        m_rateResetTime = 0;
    }

    if (m_windDown) {
        if (GetDirectCount() != 0 || GetBulkCount() != 0)
            return;
        SetWindDown(false);
        // 0 means "no reset pending": a tick count of 0 is moved on by one.
        m_rateResetTime = now + kRateResetDelayMs;
        if (m_rateResetTime == 0)
            m_rateResetTime = 1;
    }
}

void CInterface_KV2_HID::ApplyPendingChannelChange() {
    if (m_changePending)
        m_changeNow = 1;
    m_changePending = 0;
}
