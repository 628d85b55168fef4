#include "session/Interface.h"

#include "platform/Clock.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"

namespace {
// The chip's response clock: the time since its previous key and the tick of this one.
void StampResponseClock(CChip* chip) {
    const uint32_t now = GetTickCount();
    chip->m_responseInterval = now - chip->m_lastKeyTick;
    chip->m_lastKeyTick = now;
}

bool IsHandsetId(int id) {
    return id >= 1 && id <= 250;
}
} // namespace

CInterface::CInterface() = default;
CInterface::~CInterface() = default;

CClass* CInterface::GetClassList() const {
    return m_session ? m_session->GetClassList() : nullptr;
}

void CInterface::InitialiseBase(CInteractive* session) {
    m_session = session;
    for (QString& text : m_keyLetterTexts)
        text.clear();
    // The letters each keypad key offers in text entry, by key code, and the punctuation and
    // symbol sets.
    static constexpr struct {
        int key;
        int textId;
    } kLetterTexts[] = {{9, 400},  {4, 401}, {13, 402}, {8, 403},  {3, 404},
                        {12, 405}, {7, 406}, {2, 407},  {11, 408}, {0, 411}};
    for (const auto& entry : kLetterTexts)
        m_keyLetterTexts[size_t(entry.key)] = GetText(entry.textId);
    for (int key : {11, 0}) {
        QString& text = m_keyLetterTexts[size_t(key)];
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    }
}

const QString& CInterface::GetKeyLetterText(int key) const {
    static const QString kNone;
    if (key < 0 || key >= kKeyLetterTexts)
        return kNone;
    return m_keyLetterTexts[size_t(key)];
}

int CInterface::GetShownChannel() const {
    return CAppServices::Instance().GetHandsetChannel();
}

int CInterface::DispatchKeys() {
    // Idle or reconnecting: the keys wait for the end of the tick, which drops them.
    if (!m_session || m_session->IsMode(SessionMode::Idle) || m_session->IsMode(SessionMode::Busy))
        return 1;
    // A key handler may open a window, join handsets or clear the queue: the keys of this tick are
    // the ones read before it ran.
    const std::vector<CKeyCom> keys = m_keys;
    for (const CKeyCom& key : keys)
        HandleKey(key);
    return int(keys.size());
}

void CInterface::DispatchReviewKeys(CRecordSet*, AnalysisGrouping, int, int) {
    // While a game runs its keys are its own.
    if (!m_session || m_session->IsMode(SessionMode::Running))
        return;
    const std::vector<CKeyCom> keys = m_keys;
    for (const CKeyCom& key : keys)
        if (key.m_handset >= 1 && key.m_handset <= 250 && !m_session->FindChip(key.m_handset))
            m_session->ConnectHandset(key.m_handset, -1, true, 0);
    ServiceOutput();
}

void CInterface::HandleKey(const CKeyCom& key) {
    if (!m_session)
        return;
    CChip* chip = m_session->FindChip(key.m_handset);
    if (!chip)
        chip = CreateChipForKey(key);
    if (!chip)
        return;
    StampResponseClock(chip);
    if (UsesKeyRepeatFilter() && !PassesKeyRepeatFilter(chip, key))
        return;
    if (!chip->m_wall)
        chip->m_wall = m_currentWall;
    // With the first-generation receivers the document's handset mode without a game keeps the
    // keys for itself.
    const bool colourReceiver = m_session->IsColourReceiverDriver(this);
    if (colourReceiver || !m_session->IsMode(SessionMode::Paused))
        if (m_listener)
            m_listener->OnHandsetKey(chip, key);
}

void CInterface::AutoConnectFromKeys() {
    if (!m_session)
        return;
    const std::vector<CKeyCom> keys = m_keys;
    for (const CKeyCom& key : keys)
        if (IsHandsetId(key.m_handset))
            m_session->ConnectHandset(key.m_handset, -1, true, 0);
}

CChip* CInterface::CreateChipForKey(const CKeyCom& key) {
    if (!m_session)
        return nullptr;
    CGame* game = m_session->GetCurrentGame();
    if (game && game->UsesTeamTurns() && m_session->GetPlayMode() != PlayMode::Everyone)
        return nullptr;
    CChip* chip = m_session->ConnectHandset(key.m_handset, -1, true, 0);
    if (chip && game) {
        if (m_currentWall)
            chip->m_wall = m_currentWall;
        game->OnChipJoined(chip, m_session);
        m_session->SetResultsChanged();
    }
    return chip;
}

void CInterface::HideSetupProgress() {
    HideSetupProgress(QString());
}

void CInterface::HideSetupProgress(const QString& label) {
    CSessionHost::Of(m_session).HideSetupProgress(label);
}

void CInterface::ShowSetupProgress(int position, const QString& label) {
    ShowSetupProgress(position, 100, label);
}

void CInterface::ShowSetupProgress(int position, int total, const QString& label) {
    CSessionHost::Of(m_session).ShowSetupProgress(position, total, label);
}

int CKeyCom::GetDigit(int key) {
    // Codes 2..14 of the keypad; the others are not digits.
    static constexpr int kDigits[15] = {-1, -1, 9, 6, 3, -1, 0, 8, 5, 2, -1, -1, 7, 4, 1};
    if (key < 0 || key >= 15)
        return -1;
    return kDigits[key];
}

// The direction keys of the keypad handsets; the serial receiver's digit keys 2, 8, 4 and 6 (codes
// 9, 7, 13 and 3) stand for them too.
namespace {
constexpr int kUpKey = 19;
constexpr int kDownKey = 10;
constexpr int kLeftKey = 18;
constexpr int kRightKey = 16;
} // namespace

bool CKeyCom::IsLeftKey() const {
    return m_key == kLeftKey || (m_digitsAsArrows && m_key == 13);
}

bool CKeyCom::IsRightKey() const {
    return m_key == kRightKey || (m_digitsAsArrows && m_key == 3);
}

bool CKeyCom::IsAnyKey() const {
    return IsLeftKey() || IsRightKey() || m_key == kUpKey || m_key == kDownKey ||
           (m_digitsAsArrows && (m_key == 9 || m_key == 7));
}

void COutCom::SetFrame(const BYTE* payload, int length) {
    if (length < 0 || length + 3 > kPayloadSize)
        return;
    m_bytes[1] = BYTE(length + 3);
    BYTE* frame = m_bytes.data() + 2;
    frame[0] = 0x3A;
    frame[1] = BYTE(length + 1);
    for (int i = 0; i < length; ++i)
        frame[2 + i] = payload[i];
    FinishFrame();
}

void COutCom::FinishFrame() {
    const int n = m_bytes[1];
    // The frame runs from byte 2 to the check byte at n + 1, inside the report area.
    if (n < 3 || n + 1 >= kRecordSize - 1)
        return;
    m_bytes[3] = BYTE(n - 2);
    BYTE check = 0;
    for (int i = 2; i <= n; ++i)
        check ^= m_bytes[size_t(i)];
    m_bytes[size_t(n) + 1] = check;
}

void CInterface::RouteSignInKey(CChip* chip, const CKeyCom& key, SignInMode mode, uint32_t tick) {
    switch (mode) {
    case SignInMode::NameEntry:
        OnSignInKey(chip, key);
        break;
    case SignInMode::PickName:
        OnPickNameKey(chip, key);
        break;
    case SignInMode::TeamChoice:
        OnTeamKey(chip, key);
        break;
    case SignInMode::Buzzer:
        OnBuzzerKey(key, chip, tick);
        break;
    case SignInMode::DataEntry:
        OnDataEntryKey(chip, key);
        break;
    default:
        break;
    }
}
