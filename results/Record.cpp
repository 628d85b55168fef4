/*
 * Turns a wall page and the session's current answers into one question's record and answers
 * queries about it. BuildFromWall takes the options and the correct index from the page's tiles,
 * then writes each pupil's choice into that pupil's entry. ComputeStats reduces the entries to
 * counters, and the average time is read from those, so it must run again after entries change.
 * The per-pupil queries read the entries directly and need no recount. The functions at the end
 * write or read single entries through the record a wall points to.
 */
#include "results/Record.h"

#include "results/RecordingSession.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

namespace {

// The quiz pages: their answers are the tiles of roles 10..15, the question the role-31 tile.
constexpr int kFirstAnswerRole = 10;
constexpr int kLastAnswerRole = 15;
constexpr int kQuestionRole = 31;
constexpr int kQuestionMarkerRole = 30;

} // namespace

CRecord::CRecord() {
    Reset();
}

// Reset comes first so that the build starts from known values; with a null wall the record simply
// stays empty.
CRecord::CRecord(CWall* wall, CRecordingSession& session) {
    Reset();
    BuildFromWall(wall, session);
}

// Does not empty the entries first: the answers kept from the last build are what the new ones are
// compared with to find a change. A null wall returns before anything is touched.
bool CRecord::BuildFromWall(CWall* wall, CRecordingSession& session) {
    if (!wall)
        return false;
    const uint32_t startTick = session.GetGameStartTick();
    m_optionCount = 0;
    m_answerMode = 0;
    bool changed = false;
    const bool quiz = wall->IsType(WizardKind::Quiz);

    if (quiz) {
        const tile* question = wall->FindTileByCode(kQuestionRole);
        // The question text is taken only when the page also has the marker tile; otherwise
        // m_question keeps what it held.
        if (question && wall->FindTileByCode(kQuestionMarkerRole))
            m_question = question->m_faceText;
        m_correctIndex = -1;
        // Options follow one another even where roles are missing; the correct index stays the
        // role's, so it may point past them.
        for (int role = kFirstAnswerRole; role <= kLastAnswerRole; ++role) {
            const tile* answer = wall->FindTileByCode(role);
            if (!answer)
                continue;
            // Slots left from an earlier build are overwritten before the list grows, so the list
            // may be longer than m_optionCount.
            if (m_optionCount < m_options.size())
                m_options[m_optionCount] = answer->m_faceText;
            else
                m_options.append(answer->m_faceText);
            ++m_optionCount;
            if (!answer->m_coverText.isEmpty()) {
                // Counted from the role, as a pupil's answer index is below, so the two can be
                // compared: role 12 gives 2 in both. If several tiles have a cover text, the last
                // one wins.
                m_correctIndex = role - kFirstAnswerRole;
                m_correctText = answer->m_faceText;
            }
        }
    } else {
        // The poll's numbering of the wall: option n is the tile numbered n.
        m_options.clear();
        for (int i = 0; i < wall->GetTileCount(); ++i) {
            const tile* t = wall->GetTile(i);
            if (!t || t->m_number <= 0)
                continue;
            // Tiles may come in any order, so the list grows with blanks up to the number: tile 3
            // on an empty list makes three slots and fills slot 2.
            while (m_options.size() < t->m_number)
                m_options.append(QString());
            m_options[t->m_number - 1] = t->m_marked ? t->m_markedText : t->m_faceText;
        }
        m_optionCount = int(m_options.size());
        m_correctIndex = -1;
    }

    // Counts every chip of the session, including those skipped below because they have no pupil.
    m_handsetCount = session.GetChipCount();
    for (int c = 0; c < session.GetChipCount(); ++c) {
        CHeldAnswer chip;
        // A handset no pupil took (a full class) has nowhere to keep its answer: pupil 0 is
        // somebody else.
        if (!session.GetChipAnswer(c, chip))
            continue;
        CRecordEntry& entry = GetEntry(chip.pupil);
        entry.m_chipPosition = chip.stackedY;
        // The choice is a tile's position on the wall, so it is checked against the tile count
        // before use.
        if (chip.choice >= 0 && chip.choice < wall->GetTileCount()) {
            const tile* chosen = wall->GetTile(chip.choice);
            if (!chosen)
                continue;
            if (entry.m_answerText != chosen->m_faceText)
                changed = true;
            entry.m_answerText = chosen->m_faceText;
            if (quiz) {
                const int index = chosen->m_code - kFirstAnswerRole;
                if (index != entry.m_answerIndex)
                    changed = true;
                entry.m_answerIndex = index;
            } else {
                // An unnumbered tile (0) gives -1, which reads as no answer.
                entry.m_answerIndex = chosen->m_number - 1;
            }
            entry.m_answerValue = chip.value;
            // Ticks 10000 at the start and 12500 at the choice give 2500 ms. A choice in the
            // starting tick gives 0, which ComputeStats leaves out of the timing.
            entry.m_responseTime = chip.choiceTick - startTick;
        } else if (chip.column != -1 && chip.row != -1) {
            // Without a chosen tile, the one under the chip supplies the text and time only. The
            // answer index stays as it was, and the statistics go by that index.
            const tile* under = wall->GetTileAt(chip.column, chip.row);
            if (!under)
                continue;
            if (entry.m_answerText != under->m_faceText)
                changed = true;
            entry.m_answerText = under->m_faceText;
            entry.m_responseTime = chip.choiceTick - startTick;
        }
    }
    return changed;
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

// Starts from zero each time, so it can be repeated. With 25 pupils, 12 correct and 5 wrong
// answers, 8 are unanswered.
void CRecord::ComputeStats(int pupilTotal) {
    m_correctCount = m_wrongCount = m_unansweredCount = 0;
    m_totalTime = 0;
    m_timedCount = m_valueSum = m_valueCount = 0;
    for (const auto& [pupil, entry] : m_entries) {
        if (entry.m_answerIndex < 0)
            continue;
        // A poll's correct index is -1, so its answers all land in the wrong count and still lower
        // the unanswered count.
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
    // The test for -1 matters where the correct index is -1 too: without it, a pupil who gave no
    // answer would count as correct.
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
    // Whole milliseconds, rounded down: 10000 ms over 3 timed answers gives 3333. The check above
    // keeps the divisor from being 0.
    return FormatMinutesSecondsTenths(m_totalTime / uint32_t(m_timedCount));
}

void SetRecordEntryTime(CWall& wall, int pupil, uint32_t ms) {
    if (wall.m_record)
        wall.m_record->GetEntry(pupil).m_responseTime = ms;
}

// Changes the entry only; the record's counters stay as they were until ComputeStats runs.
void SetRecordEntryAnswer(CWall& wall, int pupil, int answer, const QString& text, uint32_t ms) {
    if (!wall.m_record)
        return;
    CRecordEntry& entry = wall.m_record->GetEntry(pupil);
    entry.m_answerIndex = answer;
    entry.m_answerText = text;
    entry.m_responseTime = ms;
}

int GetRecordEntryAnswer(const CWall& wall, int pupil) {
    // Although the wall is const, this lookup can add an empty entry to its record.
    return wall.m_record ? wall.m_record->GetAnswerIndex(pupil) : -1;
}
