#include "results/Record.h"

#include "results/Student.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

CRecord::CRecord() {
    Reset();
}

CRecord::CRecord(CWall* wall, CInteractive& session) {
    Reset();
    BuildFromWall(wall, session);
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

CRecordEntry& CRecord::GetEntry(int pupil) {
    // A missing entry is made with the initial values: no answer, no time.
    return m_entries[pupil];
}

void CRecord::ComputeStats(int pupilTotal) {
    m_correctCount = m_wrongCount = m_unansweredCount = 0;
    m_totalTime = 0;
    m_timedCount = m_valueSum = m_valueCount = 0;
    for (const auto& [pupil, entry] : m_entries) {
        if (entry.m_answerIndex < 0)
            continue;
        if (entry.m_answerIndex == m_correctIndex)
            ++m_correctCount;
        else
            ++m_wrongCount;
        // 0 ms is no time at all: the answer was not timed; nor was one whose time was never set.
        if (entry.m_responseTime != 0 && entry.m_responseTime != CRecordEntry::kNoTime) {
            m_totalTime += entry.m_responseTime;
            ++m_timedCount;
        }
        if (entry.m_answerValue > 0) {
            m_valueSum += entry.m_answerValue;
            ++m_valueCount;
        }
    }
    // Counted against the class, not the entries: it may go below 0.
    m_unansweredCount = pupilTotal - m_correctCount - m_wrongCount;
}

QString CRecord::GetAnswerText(int pupil) {
    const int index = GetEntry(pupil).m_answerIndex;
    return index < 0 ? QString() : m_options.value(index);
}

bool CRecord::IsCorrect(int pupil) {
    const int index = GetEntry(pupil).m_answerIndex;
    return index != -1 && index == m_correctIndex;
}

bool CRecord::IsWrong(int pupil) {
    const int index = GetEntry(pupil).m_answerIndex;
    return index != -1 && index != m_correctIndex;
}

bool CRecord::IsUnanswered(int pupil) {
    return GetEntry(pupil).m_answerIndex == -1;
}

QString CRecord::GetAnswerTimeText(int pupil) {
    const CRecordEntry& entry = GetEntry(pupil);
    if (entry.m_answerIndex == -1)
        return {};
    return FormatMinutesSecondsTenths(entry.m_responseTime);
}

QString CRecord::GetAnswerSecondsText(int pupil) {
    const CRecordEntry& entry = GetEntry(pupil);
    if (entry.m_answerIndex == -1)
        return {};
    return FormatSecondsTenths(entry.m_responseTime);
}

QString CRecord::GetAnswerValueText(int pupil) {
    const int value = GetEntry(pupil).m_answerValue;
    return value == 0 ? QString() : QString::number(value);
}

QString CRecord::GetAverageTimeText() const {
    if (m_timedCount <= 0)
        return {};
    return FormatMinutesSecondsTenths(m_totalTime / uint32_t(m_timedCount));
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
