/*
 * Holds the base behaviour of the receiver drivers: the text-entry letters of each keypad key,
 * neutral results for key and set-up calls, digit decoding and the serial command frame.
 * InitialiseBase stores the session and loads the letters, so GetKeyLetterText has nothing to give
 * before it has run. SetFrame and GetDigit need no such set-up.
 */
#include "handsets/Interface.h"

#include "services/TextHelpers.h"

CInterface::CInterface() = default;
CInterface::~CInterface() = default;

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
    // Ids 400 to 407 follow the digits 2 to 9 as GetDigit decodes these codes: code 9 is digit 2,
    // code 4 is digit 3.
    for (const auto& entry : kLetterTexts)
        m_keyLetterTexts[size_t(entry.key)] = GetText(entry.textId);
    for (int key : {11, 0}) {
        QString& text = m_keyLetterTexts[size_t(key)];
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    }
}

const QString& CInterface::GetKeyLetterText(int key) const {
    // The result is a reference, so an out-of-range key needs an empty string that outlives the
    // call.
    static const QString kNone;
    if (key < 0 || key >= kKeyLetterTexts)
        return kNone;
    return m_keyLetterTexts[size_t(key)];
}

int CInterface::DispatchKeys() {
    return 0;
}

void CInterface::HandleKey(const CKeyCom&) {}

void CInterface::AutoConnectFromKeys() {}

CChip* CInterface::CreateChipForKey(const CKeyCom&) {
    return nullptr;
}

void CInterface::HideSetupProgress() {}
void CInterface::HideSetupProgress(const QString&) {}
void CInterface::ShowSetupProgress(int, const QString&) {}
void CInterface::ShowSetupProgress(int, int, const QString&) {}

int CKeyCom::GetDigit(int key) {
    // Codes 2..14 of the keypad; the others are not digits.
    static constexpr int kDigits[15] = {-1, -1, 9, 6, 3, -1, 0, 8, 5, 2, -1, -1, 7, 4, 1};
    if (key < 0 || key >= 15)
        return -1;
    return kDigits[key];
}

bool CKeyCom::IsLeftKey() const {
    return false;
}

bool CKeyCom::IsRightKey() const {
    return false;
}

bool CKeyCom::IsAnyKey() const {
    return false;
}

// Payload 80 01 gives the frame 3A 03 80 01 B8 and a stored length of 5. A payload that does not
// fit leaves the record as it was.
void COutCom::SetFrame(const BYTE* payload, int length) {
    if (length < 0 || length + 3 > kPayloadSize)
        return;
    m_bytes[1] = BYTE(length + 3);
    BYTE* frame = m_bytes.data() + 2;
    frame[0] = 0x3A;
    frame[1] = BYTE(length + 1);
    for (int i = 0; i < length; ++i)
        frame[2 + i] = payload[i];
    // The check byte is the XOR of the start, length and payload bytes, so the XOR over the
    // complete frame is 0.
    BYTE check = 0;
    for (int i = 0; i < length + 2; ++i)
        check ^= frame[i];
    frame[length + 2] = check;
}
