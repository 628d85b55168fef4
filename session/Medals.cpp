// The medals of the answer games: a pupil's right and wrong answers go to the current medal table
// with his count of items still open, and a right one makes his chip hop.

#include "results/MedalSet.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <algorithm>

namespace {

// Items among the first cells the pupil has not answered yet.
int CountUnanswered(const CChip& chip, int cells) {
    int open = 0;
    for (int i = 0; i < cells; ++i)
        open += chip.IsTileAnswered(i) ? 0 : 1;
    return open;
}

// The current set when it is a medal table.
CMedalSet* MedalTable(CRecordSet* set) {
    return set && set->IsMedalTable() ? dynamic_cast<CMedalSet*>(set) : nullptr;
}

} // namespace

void CInteractive::AwardMedal(CChip* chip, int item, int cells) {
    CMedalSet* table = MedalTable(m_currentSet);
    if (!chip || !table)
        return;
    int held = 0;
    if (const CStudent* pupil = chip->GetStudent()) {
        table->AddMedal(pupil->m_id, item);
        table->SetCounter(pupil->m_id, CountUnanswered(*chip, cells));
        held = int(table->GetEntry(pupil->m_id).m_first.size());
    }
    chip->Hop(true);
    m_medalMaximum = std::max(m_medalMaximum, held);
    chip->SetPupilChanged();
    chip->StartHighlight();
    SetResultsChanged();
}

void CInteractive::RecordSecondMedal(CChip* chip, int item, int cells) {
    CMedalSet* table = MedalTable(m_currentSet);
    if (!chip || !table)
        return;
    if (const CStudent* pupil = chip->GetStudent()) {
        table->AddSecondMedal(pupil->m_id, item);
        table->SetCounter(pupil->m_id, CountUnanswered(*chip, cells));
    }
    chip->SetPupilChanged();
    SetResultsChanged();
}

void CInteractive::TouchMedalEntry(CChip* chip) {
    CMedalSet* table = MedalTable(m_currentSet);
    if (chip && table && chip->GetStudent())
        table->TouchEntry(chip->GetStudent()->m_id);
}
