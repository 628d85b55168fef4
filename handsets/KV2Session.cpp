// The colour receiver's handset sessions and the resend rate of broadcast packets: a new session
// before every new set of screens for all handsets, the rate set back once the session's packets
// are out, and the per-tick output work that also carries out channel changes.

#include "handsets/KV2Receiver.h"

#include "handsets/EventWait.h"
#include "platform/Clock.h"
#include "services/AppServices.h"

namespace {

void LogLine(const QString& text) {
    if (CAppServices* app = CAppServices::Instance())
        app->WriteLog(text);
}

COutCom OneByteCommand(BYTE code) {
    COutCom record;
    record.Payload()[0] = code;
    record.SetLength(1);
    return record;
}

// How often the new-session request is sent, and how long each wait for the answer lasts.
constexpr int kSessionTries = 10;
constexpr uint32_t kSessionAnswerMs = 150;
// After the answer the handsets need a moment before the first screen.
constexpr uint32_t kSessionSettleMs = 150;
// The rate goes back to the fastest this long after the session's packets are written.
constexpr uint32_t kRateResetDelayMs = 3000;

} // namespace

void CInterface_KV2_HID::StartNewSession() {
    const int previous = m_sessionNumber;
    ClearOutgoingQueues();
    ClearIncoming();
    ForgetBroadcastPackets();

    bool answered = false;
    for (int attempt = 0; attempt < kSessionTries && !answered; ++attempt) {
        QueueCommand(OneByteCommand(0xC5));
        answered = WaitForEvents(kSessionAnswerMs, [this, previous] {
            if (!IsDeviceOpen())
                return true;
            PollInput();
            return m_sessionNumber != previous;
        });
        answered = answered && IsDeviceOpen() && m_sessionNumber != previous;
        if (!IsDeviceOpen())
            break;
    }

    if (!answered) {
        LogLine(QStringLiteral("SESSION-FAILED ") + QString::number(m_sessionNumber));
        ShutdownLink();
        return;
    }
    LogLine(QStringLiteral("SESSION-NEW ") + QString::number(m_sessionNumber));
    WaitForEvents(kSessionSettleMs, [] { return false; });
    m_windDown = true;
    SetGlyphLimit(16);
    m_sessionScreenShown = false;
    SendControlC8();
}

void CInterface_KV2_HID::ServiceOutput() {
    if (m_changeNow)
        QueryRadioChannel();

    const uint32_t now = GetTickCount();
    if (m_rateResetTime != 0 && int32_t(now - m_rateResetTime) >= 0) {
        SetBulkResendRate(0);
        m_rateResetTime = 0;
    }

    if (m_windDown) {
        if (!AreOutgoingQueuesEmpty())
            return;
        m_windDown = false;
        // 0 means "no reset pending": a tick count of 0 is moved on by one.
        m_rateResetTime = now + kRateResetDelayMs;
        if (m_rateResetTime == 0)
            m_rateResetTime = 1;
    }
}

void CInterface_KV2_HID::ApplyPendingChannelChange() {
    if (m_channelChangePending)
        m_changeNow = 1;
    m_channelChangePending = 0;
}
