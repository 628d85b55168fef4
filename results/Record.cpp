#include "results/Record.h"

#include "wall/Wall.h"

CRecordEntry& CRecord::GetEntry(int pupil) {
    std::shared_ptr<CRecordEntry>& entry = m_entries[pupil];
    if (!entry)
        entry = std::make_shared<CRecordEntry>();
    return *entry;
}

void SetRecordEntryTime(CWall& wall, int pupil, uint32_t ms) {
    if (wall.m_record)
        wall.m_record->GetEntry(pupil).m_responseTime = ms;
}

void SetRecordEntryAnswer(CWall& wall, int pupil, int answer, const QString& text, uint32_t ms) {
    if (!wall.m_record)
        return;
    CRecordEntry& entry = wall.m_record->GetEntry(pupil);
    entry.m_answerIndex = answer;
    entry.m_answerText = text;
    entry.m_responseTime = ms;
}

int GetRecordEntryAnswer(const CWall& wall, int pupil) {
    return wall.m_record ? wall.m_record->GetAnswerIndex(pupil) : -1;
}
