#pragma once
// Follows the medal table a game fills: each Observe writes the medals added since the last one,
// pupil by pupil in id order, as "AwardMedal <pupil> <item>" (a right answer, the first list) and
// "RecordSecondMedal <pupil> <item>" (a wrong one, the second list). Tests observe after every key
// press, so the lines keep the order in which the pupils earned them.

#include "results/MedalSet.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>

class CMedalLog {
public:
    void Observe(const CRecordSet* set) {
        const auto* table = dynamic_cast<const CMedalSet*>(set);
        if (table != m_table) {
            m_table = table;
            m_seen.clear();
        }
        if (!table)
            return;
        for (const auto& [pupil, entry] : table->GetEntries()) {
            std::pair<int, int>& seen = m_seen[pupil];
            // A table cleared since: its lists start again.
            if (seen.first > entry.m_first.size() || seen.second > entry.m_second.size())
                seen = {0, 0};
            for (int i = seen.first; i < entry.m_first.size(); ++i)
                calls << QStringLiteral("AwardMedal %1 %2").arg(pupil).arg(entry.m_first[i].m_kind);
            for (int i = seen.second; i < entry.m_second.size(); ++i)
                calls << QStringLiteral("RecordSecondMedal %1 %2").arg(pupil).arg(entry.m_second[i].m_kind);
            seen = {int(entry.m_first.size()), int(entry.m_second.size())};
        }
    }
    // The lines written so far, and the log emptied.
    QStringList Take() {
        const QStringList taken = calls;
        calls.clear();
        return taken;
    }

    QStringList calls;

private:
    const CMedalSet* m_table = nullptr;
    std::map<int, std::pair<int, int>> m_seen;
};
