#include "games/ResultsSeam.h"

#include "games/Chip.h"
#include "results/Class.h"
#include "results/ResultSet.h"

CStudent* CRecordingResults::BindHandset(CChip* chip) {
    CClass* pupils = GetCurrentClass();
    CStudent* pupil = pupils && chip ? pupils->BindHandset(chip) : nullptr;
    if (chip)
        calls << QStringLiteral("BindHandset %1 -> %2")
                     .arg(chip->m_handset)
                     .arg(pupil ? QString::number(pupil->m_id) : QStringLiteral("none"));
    return pupil;
}

void CRecordingResults::SetHandset(CStudent* pupil, CChip* chip) {
    if (!pupil)
        return;
    calls << QStringLiteral("SetHandset %1 %2").arg(pupil->m_id).arg(chip ? chip->m_handset : 0);
    pupil->SetHandset(chip);
}

void CRecordingResults::RebuildListed() {
    // Listed are the pupils in use: a name, a code or a bound handset.
    int listed = 0;
    if (const CClass* pupils = GetCurrentClass()) {
        for (int i = 0; i < pupils->GetStudentCount(); ++i) {
            CStudent* pupil = pupils->GetStudent(i);
            pupil->UpdateEmptyFlag();
            if (pupil->m_chip || !pupil->m_empty)
                ++listed;
        }
    }
    m_listed = listed;
    calls << QStringLiteral("RebuildListed %1").arg(listed);
}

void CRecordingResults::AddResultSet(CResultSet* set) {
    calls << QStringLiteral("AddResultSet %1").arg(set ? set->GetSetType() : -1);
}

void CRecordingResults::RemoveResultSet(CResultSet* set) {
    calls << QStringLiteral("RemoveResultSet %1").arg(set ? set->GetSetType() : -1);
}

void CRecordingResults::AddRecordFromWall(CResultSet* set, CWall*, int page) {
    calls << QStringLiteral("AddRecordFromWall %1").arg(page);
}

void CRecordingResults::RestoreChoices(CResultSet* set, CWall*, int page) {
    calls << QStringLiteral("RestoreChoices %1").arg(page);
}
