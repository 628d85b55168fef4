/*
 * Keeps two lists of timed medals for each pupil and answers the result tables from them: a first
 * medal counts as a right answer, a second medal as a wrong one. A medal's kind is the index of an
 * item, and SetSource derives the items from the wall and session. Adding a medal stores the time
 * since the pupil's time stamp and then moves the stamp on. The counts per item come from scores
 * that ComputeItemStats stores, so it has to run again after medals change.
 */
#include "results/MedalSet.h"

#include "platform/Clock.h"
#include "results/Class.h"
#include "results/RecordingSession.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

namespace {

// Counts medals, not pupils: two medals of the same kind in one list give 2.
int CountOfKind(const QList<CMedal>& medals, int kind) {
    int count = 0;
    for (const CMedal& medal : medals)
        if (medal.m_kind == kind)
            ++count;
    return count;
}

} // namespace

// A new entry starts its clock at once; TouchEntry can restart it later.
CMedalEntry::CMedalEntry() : m_timeStamp(GetTickCount()) {}

CMedalSet::CMedalSet() {
    CMedalSet::Reset(QString());
}

CMedalSet::CMedalSet(const QString& name) {
    CMedalSet::Reset(name);
}

CMedalSet::~CMedalSet() = default;

// Drops the items' count as well as the medals, so SetSource has to follow before items exist
// again; ClearAll removes just the medals.
void CMedalSet::Reset(const QString& name) {
    m_itemCount = 0;
    m_firstTotal = 0;
    m_secondTotal = 0;
    m_entries.clear();
    CRecordSet::Reset(name);
}

// An index outside the list gives an empty text, here and for the answers.
QString CMedalSet::GetItemText(int item) const {
    return m_itemNames.value(item);
}

QString CMedalSet::GetCorrectAnswerText(int item) const {
    return m_answerNames.value(item);
}

// Options are numbered as in CountPupilsWithOption: 0 stands for first medals and shows the item's
// answer, 1 for second medals, 2 for neither.
QString CMedalSet::GetOptionText(int item, int option) const {
    if (option == 1)
        return GetText(158);
    if (option == 2)
        return GetText(159);
    return m_answerNames.value(item);
}

// A pupil can hold both kinds of medal for one item, so this and IsWrong may both be true.
bool CMedalSet::IsCorrect(int item, int pupil) {
    return CountMedals(pupil, item) > 0;
}

bool CMedalSet::IsWrong(int item, int pupil) {
    return CountSecondMedals(pupil, item) > 0;
}

bool CMedalSet::IsUnanswered(int item, int pupil) {
    return !IsCorrect(item, pupil) && !IsWrong(item, pupil);
}

QString CMedalSet::GetAnswerText(int item, int pupil) {
    return IsCorrect(item, pupil) ? m_answerNames.value(item) : QString();
}

// An entry alone proves nothing, since GetEntry creates empty ones; at least one medal is needed.
bool CMedalSet::HasAnswerFrom(int pupil) {
    const auto it = m_entries.find(pupil);
    return it != m_entries.end() && (!it->second.m_first.isEmpty() || !it->second.m_second.isEmpty());
}

// An item that ComputeItemStats has not reached yet reads as 0, as in the getters below.
int CMedalSet::GetCorrectCount(int item) const {
    return item >= 0 && item < m_scores.size() ? m_scores.at(item).m_first : 0;
}

int CMedalSet::GetWrongCount(int item) const {
    return item >= 0 && item < m_scores.size() ? m_scores.at(item).m_second : 0;
}

int CMedalSet::GetUnansweredCount(int item) const {
    return item >= 0 && item < m_scores.size() ? m_scores.at(item).m_none : 0;
}

int CMedalSet::GetTotalTime(int item) const {
    return item >= 0 && item < m_scores.size() ? m_scores.at(item).m_timeSum : 0;
}

int CMedalSet::GetTimedCount(int item) const {
    return item >= 0 && item < m_scores.size() ? m_scores.at(item).m_timedCount : 0;
}

// Repeated medals raise the counts but not the times: a pupil with two first medals for the item
// adds 2 to m_first, yet one time and one timed pupil.
void CMedalSet::ComputeItemStats(int item) {
    if (item < 0)
        return;
    CScore score;
    for (const auto& [pupil, entry] : m_entries) {
        const int first = CountOfKind(entry.m_first, item);
        score.m_first += first;
        score.m_second += CountOfKind(entry.m_second, item);
        score.m_timeSum += FirstMedalTime(pupil, item);
        // The time sum holds one time per pupil who answered the item right: so does the count.
        if (first > 0)
            ++score.m_timedCount;
    }
    const CClass* pupils = GetClassList();
    // With 20 listed pupils, 12 first and 3 second medals, 5 remain without an answer.
    score.m_none = (pupils ? pupils->GetListedCount() : 0) - score.m_first - score.m_second;
    // Fills the gap up to the item: computing item 3 on an empty list appends four scores so that
    // index 3 exists.
    while (m_scores.size() <= item)
        m_scores.append(CScore());
    m_scores[item] = score;
}

// Asking for the entry creates an empty one for a pupil who had none. Here the times of all first
// medals are summed, matching m_timedCount, unlike the one time per pupil in the item scores.
void CMedalSet::ComputePupilStats(CStudent& pupil) {
    const CMedalEntry& entry = GetEntry(pupil.m_id);
    const bool hasMedal = !entry.m_first.isEmpty() || !entry.m_second.isEmpty();
    pupil.m_correct = int32_t(entry.m_first.size());
    pupil.m_wrong = int32_t(entry.m_second.size());
    // The value set through SetCounter counts once the pupil has a medal; before that, every item
    // is unanswered.
    pupil.m_unanswered = hasMedal ? entry.m_unanswered : m_itemCount;
    pupil.m_totalTime = FirstListTime(pupil.m_id);
    pupil.m_timedCount = int32_t(entry.m_first.size());
    pupil.m_valueSum = 0;
    pupil.m_valueCount = 0;
}

// Outside text mode the result is the pupil's m_correct, so ComputePupilStats must have filled it
// before.
QString CMedalSet::FormatPupilAnswers(CStudent& pupil) {
    if (m_displayMode != ResultDisplay::Text)
        return QString::number(pupil.m_correct);
    const auto it = m_entries.find(pupil.m_id);
    if (it == m_entries.end())
        return {};
    QStringList parts;
    for (const CMedal& medal : it->second.m_first) {
        // AppendMedal stores a kind unchecked, so one that matches no current item is skipped
        // here.
        if (medal.m_kind < 0 || medal.m_kind >= m_itemCount)
            continue;
        // In a word search the item and its answer are the same word: "HOUSE" is written once,
        // while the three-letter "CAT" becomes "CAT › CAT".
        const QString item = m_itemNames.value(medal.m_kind);
        const QString answer = m_answerNames.value(medal.m_kind);
        // An answer that already spells out its item (of four letters or more) stands alone.
        if (item.size() >= 4 && answer.startsWith(item))
            parts << answer;
        else
            parts << item + QStringLiteral(" \u203A ") + answer;
    }
    return parts.join(QStringLiteral(", "));
}

// Options 0 and 1 add up medals, so a pupil with two for the item counts twice. Option 2 counts
// pupils, but sees just those who have an entry, which ComputePupilStats creates when needed.
int CMedalSet::CountPupilsWithOption(int item, int option) {
    int count = 0;
    if (option == 0 || option == 1) {
        for (const auto& [pupil, entry] : m_entries)
            count += CountOfKind(option == 0 ? entry.m_first : entry.m_second, item);
        return count;
    }
    const CClass* pupils = GetClassList();
    if (option == 2 && pupils) {
        for (const auto& [pupil, entry] : m_entries) {
            const CStudent* student = pupils->FindStudentById(pupil);
            // Entries are keyed by pupil number and may belong to nobody in the class or to a
            // vacant place; neither counts as unanswered.
            if (!student || student->IsVacant())
                continue;
            if (CountOfKind(entry.m_first, item) == 0 && CountOfKind(entry.m_second, item) == 0)
                ++count;
        }
    }
    return count;
}

int CMedalSet::CountFirstMedals(int pupil) {
    return int(GetEntry(pupil).m_first.size());
}

void CMedalSet::RemoveEntry(int pupil) {
    m_entries.erase(pupil);
}

void CMedalSet::ClearAll() {
    m_firstTotal = 0;
    m_secondTotal = 0;
    m_entries.clear();
    m_changed = 0;
}

// Creates the entry when the pupil has none; methods that should leave the map unchanged use find
// instead.
CMedalEntry& CMedalSet::GetEntry(int pupil) {
    return m_entries[pupil];
}

// Restarts the pupil's clock, so the next medal's time runs from this call.
CMedalEntry& CMedalSet::TouchEntry(int pupil) {
    CMedalEntry& entry = GetEntry(pupil);
    entry.m_timeStamp = GetTickCount();
    return entry;
}

void CMedalSet::AddMedal(int pupil, int kind) {
    AppendMedal(pupil, kind, &CMedalEntry::m_first, m_firstTotal);
}

void CMedalSet::AddSecondMedal(int pupil, int kind) {
    AppendMedal(pupil, kind, &CMedalEntry::m_second, m_secondTotal);
}

// The list and its total are passed as a pair and must belong together. Both lists share one time
// stamp: stamped at 1000, a first medal at 4000 gets 3000 ms and a second medal at 9000 gets 5000
// ms.
void CMedalSet::AppendMedal(int pupil, int kind, QList<CMedal> CMedalEntry::*list, int32_t& total) {
    const uint32_t now = GetTickCount();
    ++total;
    CMedalEntry& entry = GetEntry(pupil);
    CMedal medal;
    // Unsigned difference: right across the tick count's wrap.
    medal.m_elapsed = int32_t(now - entry.m_timeStamp);
    medal.m_kind = kind;
    (entry.*list).append(medal);
    // Must come after the elapsed time is taken, or that time would be 0.
    entry.m_timeStamp = now;
    SetChanged(true);
}

void CMedalSet::SetCounter(int pupil, int value) {
    GetEntry(pupil).m_unanswered = value;
}

int CMedalSet::CountMedals(int pupil, int kind) {
    const auto it = m_entries.find(pupil);
    return it == m_entries.end() ? 0 : CountOfKind(it->second.m_first, kind);
}

int CMedalSet::CountSecondMedals(int pupil, int kind) {
    const auto it = m_entries.find(pupil);
    return it == m_entries.end() ? 0 : CountOfKind(it->second.m_second, kind);
}

// Medals are appended in order, so the first match is the earliest. A result of 0 can also mean no
// such medal, which is why ComputeItemStats checks the count separately.
int CMedalSet::FirstMedalTime(int pupil, int kind) {
    const auto it = m_entries.find(pupil);
    if (it == m_entries.end())
        return 0;
    for (const CMedal& medal : it->second.m_first)
        if (medal.m_kind == kind)
            return medal.m_elapsed;
    return 0;
}

// Sums the first medals alone; time that ended in a second medal is left out.
int CMedalSet::FirstListTime(int pupil) {
    const auto it = m_entries.find(pupil);
    if (it == m_entries.end())
        return 0;
    int time = 0;
    for (const CMedal& medal : it->second.m_first)
        time += medal.m_elapsed;
    return time;
}

// Rebuilds both name lists in step, one entry each per item, because a medal's kind indexes them
// both. Without a wall there are no items.
void CMedalSet::SetSource(CWall* wall, GameType gameType, const CRecordingSession* session) {
    m_itemNames.clear();
    m_answerNames.clear();
    m_itemCount = 0;
    const WizardKind wallKind = wall ? wall->GetType() : WizardKind::None;
    if (wallKind == WizardKind::WordSearch) {
        // Item lists of the session: each item names itself and its answer.
        m_itemCount = session ? session->GetItemCount() : 0;
        // A missing session gives a count of 0, so the loop never touches the null pointer; the
        // crossword branch relies on the same.
        for (int i = 0; i < m_itemCount; ++i) {
            const QString text = session->GetItemText(i);
            m_itemNames << text;
            m_answerNames << text;
        }
    } else if (wallKind == WizardKind::Crossword) {
        // A crossword: one item per clue start tile, its clue text (when there is one) and the
        // answer under the start tile's cover.
        m_itemCount = session ? session->GetOptionCount() : 0;
        const int clueTexts = session ? session->GetItemCount() : 0;
        for (int i = 0; i < m_itemCount; ++i) {
            // With five start tiles and three clue texts, items 3 and 4 are named "-", which keeps
            // names and answers aligned.
            m_itemNames << (i < clueTexts ? session->GetItemText(i) : QStringLiteral("-"));
            const tile* start = session->GetOptionTile(i);
            m_answerNames << (start ? start->m_coverText : QString());
        }
    } else if (wall) {
        // One item per tile: a hidden tile is named by the side it will show, and answered by
        // the cover the pupils see; a shown tile only has its shown side to name.
        m_itemCount = wall->GetTileCount();
        for (int i = 0; i < m_itemCount; ++i) {
            const tile* t = wall->GetTile(i);
            // A missing tile still takes up its place with empty texts, so that item numbers stay
            // equal to tile numbers.
            if (!t) {
                m_itemNames << QString();
                m_answerNames << QString();
                continue;
            }
            const QString faceSide = t->m_marked ? t->m_markedText : t->m_faceText;
            if (!t->m_shown) {
                m_itemNames << faceSide;
                m_answerNames << t->m_coverText;
            } else {
                m_itemNames << QString();
                m_answerNames << faceSide;
            }
        }
    }
    CRecordSet::SetSource(wall, gameType, session);
}
