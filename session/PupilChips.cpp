// The pupils and their chips: a pupil is bound to the chip of the handset it answers on, and the
// class list binds joining handsets, unbinds them and reads the session's register options. The
// chips live with the session, a floor above the stored pupils, so these members of CClass and
// CStudent are defined here.

#include "results/Class.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Dictionary.h"
#include "session/Interactive.h"
#include "session/Interface.h"

#include <algorithm>

void CClass::SetSession(CInteractive* session) {
    m_session = session;
    m_resultSets = session;
}

void CStudent::ReleaseChip() {
    if (m_chip && m_chip->m_student == this)
        m_chip->m_student = nullptr;
    m_chip = nullptr;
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

CStudent* CClass::BindHandset(CChip* chip) {
    if (!chip)
        return nullptr;
    // Handsets join through the session's receiver: without one, nothing is bound.
    if (m_session && !m_session->GetCurrentReceiver())
        return nullptr;
    CStudent* pupil = nullptr;
    if (m_session && m_session->GetSecondRegisterOption() && chip->m_radioAddress != 0) {
        for (const auto& student : m_students)
            if (!student->m_chip && student->m_handsetAddress == chip->m_radioAddress) {
                pupil = student.get();
                break;
            }
    }
    if (!pupil)
        pupil = FindVacant();
    if (!pupil)
        return nullptr;
    pupil->SetHandset(chip);
    SetChanged();
    return pupil;
}

void CClass::UnbindAll() {
    for (auto& student : m_students)
        if (student->m_chip)
            student->SetHandset(nullptr);
    if (!m_session)
        return;
    // The handsets join afresh, each to the pupil the class then gives it.
    m_session->RemoveAllChips();
    if (CInterface* receiver = m_session->GetCurrentReceiver())
        receiver->ClearHandsets();
    m_session->ReactivateReceivers();
    m_session->ShowConnectionStatus();
}

void CClass::RecreatePupils() {
    m_listed.clear();
    for (auto& student : m_students)
        student->ReleaseChip();
    m_students.clear();
    for (int id = 0; id < kPupilSlots; ++id)
        m_students.push_back(std::make_unique<CStudent>(id, this));
    if (m_session) {
        const int bound = std::min(m_session->GetChipCount(), kPupilSlots);
        for (int i = 0; i < bound; ++i)
            if (CChip* chip = m_session->GetChip(i))
                m_students[size_t(i)]->SetHandset(chip);
        m_session->RemoveAllResultSets();
    }
    // The listed pupils pointed at the freed ones.
    RebuildListed();
}

void CClass::ResolveDuplicateHandsets() {
    for (auto& student : m_students) {
        CChip* chip = student->m_chip;
        // Address 0 is no address: it would match every pupil never given one.
        if (!chip || !student->m_empty || chip->m_radioAddress == 0)
            continue;
        for (auto& other : m_students) {
            // A pupil holding a handset already keeps it: one pupil, one handset.
            if (other == student || other->m_chip || other->m_handsetAddress != chip->m_radioAddress)
                continue;
            student->SetHandset(nullptr);
            other->SetHandset(chip);
            break;
        }
    }
    SetChanged();
}

// The session's option lives with the class whose pupils it binds.
void CInteractive::ToggleSecondRegisterOption() {
    SetSecondRegisterOption(!GetSecondRegisterOption());
    if (GetSecondRegisterOption())
        if (CClass* pupils = GetCurrentClass())
            pupils->ResolveDuplicateHandsets();
}
