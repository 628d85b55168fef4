#pragma once
// What the handset key benchmarks check after their rounds: how many pupils' choices a round of
// key presses changed, and whether the session's tally stands at what the pupils chose.

#include "session/Chip.h"
#include "session/Interactive.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

// Every pupil's choices (pairs, opinions) as they stand, in the session's order.
inline std::vector<QVector<int32_t>> ChoicesOfEveryPupil(const CInteractive& session) {
    std::vector<QVector<int32_t>> choices;
    for (int i = 0; i < session.GetChipCount(); ++i)
        choices.push_back(session.GetChip(i)->m_itemChoices);
    return choices;
}

// How many pupils' choices differ from one reading to the next.
inline int PupilsChanged(const std::vector<QVector<int32_t>>& before,
                         const std::vector<QVector<int32_t>>& after) {
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changed += i >= before.size() || after[i] != before[i] ? 1 : 0;
    return changed;
}

// Why the session's tally differs from the active pupils' choices, or empty when it agrees; a
// tally of no choice at all counts as differing, as it shows nothing was measured.
inline QString TallyDiffersFromChoices(const CInteractive& session) {
    int tallied = 0;
    for (int item = 0; item < session.GetItemCount(); ++item)
        for (int option = 0; option < session.GetOptionCount(); ++option) {
            int chose = 0;
            for (int c = 0; c < session.GetChipCount(); ++c) {
                const CChip* chip = session.GetChip(c);
                chose += chip->m_active && chip->GetItemChoice(item) == option ? 1 : 0;
            }
            const int count = session.GetTallyCount(item, option);
            if (count != chose)
                return QStringLiteral("item %1 option %2 tallied %3 times, chosen by %4 pupils")
                    .arg(item + 1)
                    .arg(option + 1)
                    .arg(count)
                    .arg(chose);
            tallied += count;
        }
    return tallied > 0 ? QString() : QStringLiteral("the tally holds no choice");
}
