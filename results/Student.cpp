#include "results/Student.h"

#include "games/Chip.h"
#include "games/Interactive.h"
#include "handsets/Dictionary.h"
#include "results/Class.h"

CStudent::CStudent(int id, CClass* owner) : m_id(id), m_class(owner) {}

QString CStudent::GetForenameSurname() const {
    if (m_forename.isEmpty())
        return m_surname;
    if (m_surname.isEmpty())
        return m_forename;
    return m_forename + QLatin1Char(' ') + m_surname;
}

void CStudent::SetForename(const QString& text) {
    m_forename = text;
    SetModified();
}

void CStudent::SetSurname(const QString& text) {
    m_surname = text;
    SetModified();
}

void CStudent::SetCode(const QString& text) {
    m_code = text;
    SetModified();
}

void CStudent::SetModified() {
    m_changed = 1;
    UpdateEmptyFlag();
    if (m_class)
        m_class->SetChanged();
}

void CStudent::UpdateEmptyFlag() {
    m_empty =
        (m_code.isEmpty() && m_displayName.isEmpty() && m_forename.isEmpty() && m_surname.isEmpty()) ? 1 : 0;
}

void CStudent::SetHandset(CChip* chip) {
    if (m_chip && m_chip != chip && m_chip->m_student == this)
        m_chip->m_student = nullptr;
    m_chip = chip;
    if (chip) {
        chip->m_student = this;
        m_handsetAddress = chip->m_radioAddress;
    } else {
        m_handsetAddress = 0;
    }
    m_changed = 1;
    UpdateEmptyFlag();
}

int CStudent::GetHandsetId() const {
    return m_chip ? m_chip->m_handset : 0;
}

void CStudent::CapitaliseAltName() {
    for (int i = 0; i < m_displayName.size(); ++i) {
        const QChar c = m_displayName.at(i);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z') &&
            (i == 0 || m_displayName.at(i - 1) == QLatin1Char(' ')))
            m_displayName[i] = c.toUpper();
    }
}

void CStudent::TruncateAltName(int length) {
    if (length >= 0 && m_displayName.size() > length)
        m_displayName.truncate(length);
}

bool CStudent::IsChanged() const {
    return m_changed != 0 || (m_chip && m_chip->m_changed != 0);
}

void CStudent::ClearChanged() {
    m_changed = 0;
    if (m_chip)
        m_chip->m_changed = 0;
}

void CStudent::UpdateKeypadKey() {
    const CInteractive* session = m_class ? m_class->GetSession() : nullptr;
    QString source;
    if (session && session->IsIdentifyByCode())
        source = m_code;
    else if (!m_surname.isEmpty())
        source = m_surname;
    else if (!m_forename.isEmpty())
        source = m_forename;
    else
        source = m_displayName;
    m_keypadKey = WordToKeypadDigits(source);
    SetModified();
}

void CStudent::ResetKeypadKey() {
    if (m_chip)
        m_chip->m_searchDigits.clear();
    UpdateKeypadKey();
}
