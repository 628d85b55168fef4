#include "results/Record.h"

#include "wall/Wall.h"

CRecordEntry& CRecord::GetEntry(int pupil) {
    // A missing entry is made with the initial values: no answer, no time.
    return m_entries[pupil];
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

CRecord::CRecord() {
    Reset();
}

void CRecord::Reset() {
    m_answerMode = 0;
    m_reserved = -1;
    m_question.clear();
    m_correctText.clear();
    m_optionCount = 0;
    m_handsetCount = 0;
    // Not -1: a build sets that where it applies.
    m_correctIndex = 0;
    m_correctCount = m_wrongCount = m_unansweredCount = 0;
    m_totalTime = 0;
    m_timedCount = m_valueSum = m_valueCount = 0;
    m_entries.clear();
}
