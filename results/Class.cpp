#include "results/Class.h"

#include "games/Chip.h"
#include "games/Interactive.h"

namespace {
CClass* g_currentClass = nullptr;
}

CClass* GetCurrentClass() {
    return g_currentClass;
}

void SetCurrentClass(CClass* list) {
    g_currentClass = list;
}

CClass::CClass() {
    m_students.reserve(kPupilSlots);
    for (int id = 0; id < kPupilSlots; ++id)
        m_students.push_back(std::make_unique<CStudent>(id, this));
}

CClass::~CClass() {
    m_listed.clear();
    // Chips outlive a class that is replaced: they must not point at freed pupils.
    for (auto& student : m_students)
        if (student->m_chip && student->m_chip->m_student == student.get())
            student->m_chip->m_student = nullptr;
    if (g_currentClass == this)
        g_currentClass = nullptr;
}

CStudent* CClass::GetStudent(int index) const {
    if (index < 0 || index >= int(m_students.size()))
        return nullptr;
    return m_students[size_t(index)].get();
}

int CClass::IndexOf(const CStudent* student) const {
    for (size_t i = 0; i < m_students.size(); ++i)
        if (m_students[i].get() == student)
            return int(i);
    return -1;
}

CStudent* CClass::FindStudentById(int id) const {
    for (const auto& student : m_students)
        if (student->m_id == id)
            return student.get();
    return nullptr;
}

CStudent* CClass::FindVacant() const {
    for (const auto& student : m_students)
        if (!student->m_chip && student->m_empty)
            return student.get();
    return nullptr;
}

CStudent* CClass::BindHandset(CChip* chip) {
    if (!chip)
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
}

CStudent* CClass::GetListedStudent(int index) const {
    return index >= 0 && index < int(m_listed.size()) ? m_listed[size_t(index)] : nullptr;
}

void CClass::RebuildListed() {
    m_listed.clear();
    for (auto& student : m_students) {
        student->UpdateEmptyFlag();
        if (!student->IsVacant())
            m_listed.push_back(student.get());
    }
}

void CClass::UpdateAllKeypadKeys() {
    for (auto& student : m_students)
        student->UpdateKeypadKey();
}

bool CClass::IsSignInFieldOff(int field) const {
    switch (field) {
    case 0:
        return m_nameStyle != 0;
    case 1:
        return m_forenameLock != 0;
    case 2:
        return m_surnameLock != 0;
    case 3:
        return m_codeLock != 0;
    default:
        return true;
    }
}
