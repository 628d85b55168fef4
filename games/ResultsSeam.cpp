#include "games/ResultsSeam.h"

#include "games/Chip.h"
#include "games/Interactive.h"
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
    RecordGameChoices(set, page);
}

void CRecordingResults::RestoreChoices(CResultSet* set, CWall*, int page) {
    calls << QStringLiteral("RestoreChoices %1").arg(page);
    RestoreGameChoices(set, page);
}

// ===== The game's set

namespace {

CRecordedGameSet* GameSet(CResultSet* set) {
    return dynamic_cast<CRecordedGameSet*>(set);
}

const CRecordedGameSet* GameSet(const CResultSet* set) {
    return dynamic_cast<const CRecordedGameSet*>(set);
}

} // namespace

void CRecordingResults::RecordGameChoices(CResultSet* set, int page) {
    CRecordedGameSet* game = GameSet(set);
    if (!game)
        return;
    // A poll set keeps one record per question asked, the others one per page.
    const int index = game->GetCategory() == 1 ? game->m_question : page;
    if (index < 0)
        return;
    while (game->m_records.size() <= index)
        game->m_records.append(QList<QPair<int, int>>());
    QList<QPair<int, int>>& record = game->m_records[index];
    record.clear();
    if (!m_chipSource)
        return;
    for (int i = 0; i < m_chipSource->GetChipCount(); ++i) {
        const CChip* chip = m_chipSource->GetChip(i);
        if (chip && chip->HasChoice() && chip->GetStudent())
            record.append({chip->GetStudent()->m_id, chip->GetChoice()});
    }
}

CResultSet* CRecordingResults::PrepareGameResultSet(int category) {
    calls << QStringLiteral("PrepareGameResultSet %1").arg(category);
    switch (category) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
        return new CRecordedGameSet(category);
    default:
        return nullptr;
    }
}

bool CRecordingResults::IsPollSet(const CResultSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    return game && game->GetCategory() == 1;
}

void CRecordingResults::NextQuestion(CResultSet* set) {
    if (CRecordedGameSet* game = GameSet(set)) {
        ++game->m_question;
        calls << QStringLiteral("NextQuestion %1").arg(game->m_question);
    }
}

int CRecordingResults::GetItemCount(const CResultSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    return game ? int(game->m_records.size()) : 0;
}

bool CRecordingResults::HasAnswers(const CResultSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    if (!game)
        return false;
    for (const auto& record : game->m_records)
        if (!record.isEmpty())
            return true;
    return false;
}

bool CRecordingResults::CanAnalyse(const CResultSet* set) const {
    // Every kind of game set has an analysis; the data-collection questions belong to the register.
    return GameSet(set) != nullptr;
}

void CRecordingResults::ShowAnalysis(CResultSet* set, int view, int page) {
    if (set)
        calls << QStringLiteral("ShowAnalysis %1 %2").arg(view).arg(page);
}

void CRecordingResults::RestoreGameChoices(CResultSet* set, int page) {
    const CRecordedGameSet* game = GameSet(set);
    if (!game || !m_chipSource)
        return;
    const int index = game->GetCategory() == 1 ? game->m_question : page;
    if (index < 0 || index >= game->m_records.size())
        return;
    for (const auto& [pupil, choice] : game->m_records[index]) {
        for (int i = 0; i < m_chipSource->GetChipCount(); ++i) {
            CChip* chip = m_chipSource->GetChip(i);
            if (!chip || !chip->GetStudent() || chip->GetStudent()->m_id != pupil)
                continue;
            chip->SetChoice(choice);
            chip->MoveTo(*m_chipSource, chip->m_wall, 2, -1, false);
        }
    }
    m_chipSource->LayoutChipColumn();
}

// ---- the text games' answers ----

void CRecordingResults::RecordTextAnswer(CResultSet*, CChip* chip, const QString& text) {
    if (!chip || text.isEmpty())
        return;
    textAnswers.append({chip->GetStudentId(), text});
    calls.append(QStringLiteral("RecordTextAnswer %1").arg(chip->m_handset));
}
