/*
 * Keeps one record per question and answers the charts' and tables' queries by looking the record
 * up by item number and passing the question on to it. CChoiceSet holds the shared record list.
 * CPollSet steers recording to its current question, CLinkSet gives the items of a game page a run
 * of records, and CQuestionSet compares answers with the right option and totals them per pupil.
 * Recording comes first, from a wall or a session; ComputePupilStats then fills the pupil's
 * counters, which the percentage and score texts and the pupil charts read.
 */
#include "results/ChoiceSet.h"

#include "results/Class.h"
#include "results/RecordingSession.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

// ===== CChoiceSet

CChoiceSet::CChoiceSet() {
    CChoiceSet::Reset(QString());
}

CChoiceSet::CChoiceSet(const QString& name) {
    CChoiceSet::Reset(name);
}

CChoiceSet::~CChoiceSet() = default;

// Turns an item number into a record, or null when it is out of range. The getters below rely on
// that null to give a neutral value (0, -1, false or empty text) for an item not yet recorded, so
// callers need not check the range first.
CRecord* CChoiceSet::GetRecord(int item) const {
    return item >= 0 && item < int(m_records.size()) ? m_records[size_t(item)].get() : nullptr;
}

// Takes ownership and returns the new record's index. The list holds pointers, so growing it moves
// no record: the raw pointer AddRecordFromWall leaves in a wall stays good until the record itself
// is destroyed.
int CChoiceSet::AppendRecord(std::unique_ptr<CRecord> record) {
    m_records.push_back(std::move(record));
    return int(m_records.size()) - 1;
}

// Compares addresses only and never looks inside the given record, so null or a pointer from
// another set simply yields false.
bool CChoiceSet::OwnsRecord(const CRecord* record) const {
    return record &&
           std::any_of(m_records.begin(), m_records.end(),
                       [record](const std::unique_ptr<CRecord>& own) { return own.get() == record; });
}

bool CChoiceSet::HasAnswerModeAboveOne() const {
    for (const auto& record : m_records)
        if (record->GetAnswerMode() > 1)
            return true;
    return false;
}

// Empty text, whether from a missing record or from a missing class, makes the charts leave out
// the footnote.
QString CChoiceSet::GetFastestAnswerText(int item) {
    CRecord* record = GetRecord(item);
    return record ? record->GetFastestAnswerText(GetClassList()) : QString();
}

int CChoiceSet::GetAnswerMode(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetAnswerMode() : 0;
}

int CChoiceSet::GetCorrectCount(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetCorrectCount() : 0;
}

int CChoiceSet::GetWrongCount(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetWrongCount() : 0;
}

int CChoiceSet::GetUnansweredCount(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetUnansweredCount() : 0;
}

int CChoiceSet::GetTotalTime(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? int(record->GetTotalTime()) : 0;
}

int CChoiceSet::GetTimedCount(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetTimedCount() : 0;
}

int CChoiceSet::GetValueSum(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetValueSum() : 0;
}

int CChoiceSet::GetValueCount(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetValueCount() : 0;
}

// Percentage and Score read pupil.m_correct as it stands, so ComputePupilStats must have run for
// this pupil since the last change. With 7 right of 9 items the percentage is 77.8%.
QString CChoiceSet::FormatPupilAnswers(CStudent& pupil) {
    switch (m_displayMode) {
    case ResultDisplay::Percentage: {
        const int items = GetItemCount();
        if (items <= 0)
            return QStringLiteral("-");
        return FormatFixedPoint(double(pupil.m_correct) * 100.0 / items, 1) + QLatin1Char('%');
    }
    case ResultDisplay::Score:
        return QString::number(pupil.m_correct);
    case ResultDisplay::Number: {
        QStringList numbers;
        for (const auto& record : m_records) {
            const int index = record->GetAnswerIndex(pupil.m_id);
            // Options are shown counting from 1 and 0 stands for no answer: indexes 2, -1, 0 give
            // "3,0,1".
            numbers << QString::number(index < 0 ? 0 : index + 1);
        }
        return numbers.join(QLatin1Char(','));
    }
    default: {
        QStringList texts;
        for (const auto& record : m_records)
            texts << QLatin1Char('"') + record->GetEntry(pupil.m_id).m_answerText + QLatin1Char('"');
        return texts.join(QLatin1Char(','));
    }
    }
}

void CChoiceSet::Clear() {
    m_records.clear();
    m_changed = 0;
    CRecordSet::Clear();
}

bool CChoiceSet::HasAnswerFrom(int pupil) {
    // Asked of every set for every pupil: it looks without making entries.
    for (const auto& record : m_records)
        if (record->HasEntry(pupil) && record->GetEntries().at(pupil).m_answerIndex >= 0)
            return true;
    return false;
}

bool CChoiceSet::HasAnyAnswers() const {
    for (const auto& record : m_records)
        if (record->GetEntryCount() > 0)
            return true;
    return false;
}

// An item without a record is neither right, wrong nor unanswered: this test and the two after it
// all return false for it.
bool CChoiceSet::IsCorrect(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record && record->IsCorrect(pupil);
}

bool CChoiceSet::IsWrong(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record && record->IsWrong(pupil);
}

bool CChoiceSet::IsUnanswered(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record && record->IsUnanswered(pupil);
}

QString CChoiceSet::GetItemText(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetQuestion() : QString();
}

QString CChoiceSet::GetAnswerText(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record ? record->GetAnswerText(pupil) : QString();
}

int CChoiceSet::GetAnswerIndex(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record ? record->GetAnswerIndex(pupil) : -1;
}

QString CChoiceSet::GetAnswerTimeText(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record ? record->GetAnswerTimeText(pupil) : QString();
}

QString CChoiceSet::GetAverageTimeText(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetAverageTimeText() : QString();
}

QString CChoiceSet::GetAnswerValueText(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record ? record->GetAnswerValueText(pupil) : QString();
}

int CChoiceSet::GetAnswerValue(int item, int pupil) {
    CRecord* record = GetRecord(item);
    return record ? record->GetAnswerValue(pupil) : 0;
}

QString CChoiceSet::GetCorrectAnswerText(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetCorrectAnswerText() : QString();
}

// Walks the listed pupils only, not the whole class, and is called once per option by the item
// charts. Without a class or a record the count is 0, which leaves the chart without bars or
// slices.
int CChoiceSet::CountPupilsWithOption(int item, int option) {
    CRecord* record = GetRecord(item);
    const CClass* pupils = GetClassList();
    if (!record || !pupils)
        return 0;
    int count = 0;
    for (int i = 0; i < pupils->GetListedCount(); ++i) {
        const CStudent* pupil = pupils->GetListedStudent(i);
        if (pupil && record->GetAnswerIndex(pupil->m_id) == option)
            ++count;
    }
    return count;
}

QString CChoiceSet::GetOptionText(int item, int option) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetOptionText(option) : QString();
}

int CChoiceSet::GetOptionCount(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetOptionCount() : 0;
}

// Records are filled without gaps: an existing item is rebuilt in place, the item just past the
// end is appended, and a higher one is ignored. With 3 records, item 1 rebuilds, item 3 appends
// and item 4 does nothing.
void CChoiceSet::AddRecordFromWall(CWall* wall, int item, CRecordingSession& session) {
    if (!wall || item < 0)
        return;
    const int count = int(m_records.size());
    if (item < count) {
        CRecord* record = m_records[size_t(item)].get();
        if (record->BuildFromWall(wall, session))
            SetChanged(true);
        // The wall is tied to the record even when the rebuild reported no change.
        wall->m_record = record;
    } else if (item == count) {
        wall->m_record = m_records[size_t(AppendRecord(std::make_unique<CRecord>(wall, session)))].get();
        SetChanged(true);
    }
}

void CChoiceSet::RestoreChoices(CWall* wall, int item, CRecordingSession& session) {
    CRecord* record = GetRecord(item);
    if (!wall || !record)
        return;
    session.RestoreRecordedChoices(*record, *wall);
}

// ===== CPollSet

CPollSet::CPollSet() {
    CPollSet::Reset(QString());
    m_currentQuestion = 0;
}

CPollSet::CPollSet(const QString& name) {
    CPollSet::Reset(name);
    m_currentQuestion = 0;
}

// A table goes with any grouping except Nothing; bars and pies are offered by item only, and the
// other displays not at all.
bool CPollSet::CanShow(AnalysisGrouping grouping, AnalysisDisplay display) const {
    if (grouping == AnalysisGrouping::Nothing)
        return false;
    const bool itemChart = display == AnalysisDisplay::BarChart || display == AnalysisDisplay::PieChart;
    return display == AnalysisDisplay::Table || (itemChart && grouping == AnalysisGrouping::ByItem);
}

// Numbers the question instead of using the record's own text; item 0 ends in 1.
QString CPollSet::GetItemText(int item) const {
    if (!GetRecord(item))
        return {};
    return GetText(1025) + QLatin1Char(' ') + QString::number(item + 1);
}

// The caller's item number is ignored: m_currentQuestion decides which record is rebuilt, or
// whether one is appended.
void CPollSet::AddRecordFromWall(CWall* wall, int, CRecordingSession& session) {
    CChoiceSet::AddRecordFromWall(wall, m_currentQuestion, session);
}

void CPollSet::RestoreChoices(CWall* wall, int, CRecordingSession& session) {
    CChoiceSet::RestoreChoices(wall, m_currentQuestion, session);
}

// ===== CLinkSet

CLinkSet::CLinkSet() {
    CLinkSet::Reset(QString());
    m_currentQuestion = 0;
}

CLinkSet::CLinkSet(const QString& name) {
    CLinkSet::Reset(name);
    m_currentQuestion = 0;
}

// Uses the question text stored in the record, which AddRecordFromWall below takes from the
// session, not a numbered title as in CPollSet.
QString CLinkSet::GetItemText(int item) const {
    return CChoiceSet::GetItemText(item);
}

// Copies the session's items and chip answers into the page's run of records; the wall is not
// used. If pages 0 and 1 have 4 items each, they take records 0-3 and 4-7. Page 1 asked again with
// 6 items is the last run and grows to 4-9; page 0 asked with 5 instead would run into page 1, so
// it gets a new run at 8.
void CLinkSet::AddRecordFromWall(CWall*, int page, CRecordingSession& session) {
    QStringList options;
    for (int k = 0; k < session.GetOptionCount(); ++k)
        options << session.GetOptionText(k);
    // Each page's items keep records of their own, so that the next page of a game does not
    // overwrite the answers given on this one. A page asked again with more items than its records
    // hold, and other records after them, starts a new run at the end.
    const int items = session.GetItemCount();
    auto run = m_pageRecords.find(page);
    if (run == m_pageRecords.end() ||
        (run->second.count < items && run->second.first + run->second.count != int(m_records.size())))
        run = m_pageRecords.insert_or_assign(page, PageRecords{int(m_records.size()), items}).first;
    // The count never shrinks. Otherwise page 1 asked with 2 items and then with 4 would no longer
    // seem to reach the end of the list, and would start a needless new run.
    run->second.count = std::max(run->second.count, items);
    const int first = run->second.first;
    bool changed = false;
    for (int i = 0; i < items; ++i) {
        // Covers both a new run and a last run that grew; for records already there the loop does
        // nothing.
        while (first + i >= int(m_records.size())) {
            AppendRecord(std::make_unique<CRecord>());
            changed = true;
        }
        CRecord& record = *m_records[size_t(first + i)];
        record.m_question = session.GetItemText(i);
        record.m_options = options;
        record.m_optionCount = int(options.size());
        record.m_handsetCount = session.GetChipCount();
        for (int c = 0; c < session.GetChipCount(); ++c) {
            CHeldAnswer chip;
            // A chip that gives no answer has no pupil to file under, so existing entries stay as
            // they are.
            if (!session.GetChipAnswer(c, chip))
                continue;
            CRecordEntry& entry = record.GetEntry(chip.pupil);
            entry.m_chipPosition = chip.stackedY;
            const int answer = session.GetChipItemChoice(c, i);
            // QStringList::value gives empty text for an index beyond the list, so such an answer
            // keeps its index but has no text.
            const QString text = answer >= 0 ? options.value(answer) : QString();
            // Must compare before the assignments below. Recording the same answers again thus
            // does not mark the set as changed.
            if (entry.m_answerIndex != answer || entry.m_answerText != text)
                changed = true;
            entry.m_answerIndex = answer;
            entry.m_answerText = text;
            // ComputePupilStats leaves a time of 0 out of its sums and its timed count.
            entry.m_responseTime = 0;
        }
    }
    if (changed)
        SetChanged(true);
}

// ===== CQuestionSet

CQuestionSet::CQuestionSet() {
    CQuestionSet::Reset(QString());
}

CQuestionSet::CQuestionSet(const QString& name) {
    CQuestionSet::Reset(name);
}

ResultDisplay CQuestionSet::ChooseDefaultDisplay() {
    m_displayMode = ResultDisplay::Percentage;
    return m_displayMode;
}

// The score distribution describes the class as a whole, so it is refused for any other grouping.
bool CQuestionSet::CanShow(AnalysisGrouping grouping, AnalysisDisplay display) const {
    if (grouping == AnalysisGrouping::Nothing || display == AnalysisDisplay::Nothing)
        return false;
    return !(display == AnalysisDisplay::ScoreDistribution && grouping != AnalysisGrouping::WholeClass);
}

// The -1 for a missing record equals no option index, so the charts highlight nothing.
int CQuestionSet::GetCorrectIndex(int item) const {
    const CRecord* record = GetRecord(item);
    return record ? record->GetCorrectIndex() : -1;
}

void CQuestionSet::ComputeItemStats(int item) {
    if (CRecord* record = GetRecord(item))
        record->ComputeStats(m_pupilCount);
}

// Recounts from zero, so it can be repeated without doubling. Each record adds to exactly one of
// the three outcomes, so they sum to the number of records; a pupil who has no entry gets one
// here.
void CQuestionSet::ComputePupilStats(CStudent& pupil) {
    pupil.m_correct = pupil.m_wrong = pupil.m_unanswered = 0;
    pupil.m_totalTime = pupil.m_timedCount = pupil.m_valueSum = pupil.m_valueCount = 0;
    for (const auto& record : m_records) {
        const CRecordEntry& entry = record->GetEntry(pupil.m_id);
        // Tested before the right option: if a record's correct index were -1 too, an unanswered
        // question would otherwise count as right.
        if (entry.m_answerIndex == -1)
            ++pupil.m_unanswered;
        else if (entry.m_answerIndex == record->GetCorrectIndex())
            ++pupil.m_correct;
        else
            ++pupil.m_wrong;
        // An entry made by a lookup holds no time at all (all bits set), not a long one.
        if (entry.m_answerIndex != -1 && entry.m_responseTime > 0 &&
            entry.m_responseTime != CRecordEntry::kNoTime) {
            // Times are in milliseconds, as GetFastestAnswerText divides them by 1000 for seconds.
            // Answers at 4200 and 3800 and one without a time give a total of 8000 over 2, so an
            // average is not pulled down by the untimed one.
            pupil.m_totalTime += int32_t(entry.m_responseTime);
            ++pupil.m_timedCount;
        }
        // Only positive values enter the sum and its count; a value of 0 does not lower an average
        // taken from the two.
        if (entry.m_answerValue > 0) {
            pupil.m_valueSum += entry.m_answerValue;
            ++pupil.m_valueCount;
        }
    }
}
