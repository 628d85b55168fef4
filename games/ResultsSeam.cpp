#include "games/ResultsSeam.h"

#include "games/Chip.h"
#include "games/Interactive.h"
#include "platform/Clock.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

#include <algorithm>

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

void CRecordingResults::AddResultSet(CRecordSet* set) {
    calls << QStringLiteral("AddResultSet %1").arg(set ? set->GetSetType() : -1);
}

void CRecordingResults::RemoveResultSet(CRecordSet* set) {
    calls << QStringLiteral("RemoveResultSet %1").arg(set ? set->GetSetType() : -1);
}

void CRecordingResults::AddRecordFromWall(CRecordSet* set, CWall*, int page) {
    calls << QStringLiteral("AddRecordFromWall %1").arg(page);
    // ===== the link set's page records
    if (auto* link = dynamic_cast<CRecordedGameSet*>(set); link && link->IsLinkSet()) {
        RecordLinkPage(*link, page);
        return;
    }
    // ===== end of the link set's page records
    RecordGameChoices(set, page);
}

void CRecordingResults::RestoreChoices(CRecordSet* set, CWall*, int page) {
    calls << QStringLiteral("RestoreChoices %1").arg(page);
    // A link set gives nothing back: the games start each page without pairs.
    if (auto* link = dynamic_cast<CRecordedGameSet*>(set); link && link->IsLinkSet())
        return;
    RestoreGameChoices(set, page);
}

// ===== the link set's page records

int CRecordedGameSet::LinkRecord::AnswerOf(int pupil) const {
    for (const LinkAnswer& a : answers)
        if (a.pupil == pupil)
            return a.answer;
    return -1;
}

void CRecordingResults::RecordLinkPage(CRecordedGameSet& set, int page) {
    // Each page keeps its own records: the next page's items do not overwrite them.
    if (page < 0 || !m_chipSource)
        return;
    QList<CRecordedGameSet::LinkRecord>& records = set.m_linkPages[page];
    const int items = m_chipSource->GetItemCount();
    const int options = m_chipSource->GetOptionCount();
    QStringList optionTexts;
    for (int k = 0; k < options; ++k)
        optionTexts << m_chipSource->GetOptionText(k);
    while (records.size() < items)
        records.append(CRecordedGameSet::LinkRecord());
    for (int i = 0; i < items; ++i) {
        CRecordedGameSet::LinkRecord& record = records[i];
        record.question = m_chipSource->GetItemText(i);
        record.options = optionTexts;
        record.handsets = m_chipSource->GetChipCount();
        for (int c = 0; c < m_chipSource->GetChipCount(); ++c) {
            const CChip* chip = m_chipSource->GetChip(c);
            if (!chip || !chip->GetStudent())
                continue;
            const int pupil = chip->GetStudent()->m_id;
            const int answer = chip->GetItemChoice(i);
            CRecordedGameSet::LinkAnswer entry;
            entry.pupil = pupil;
            entry.answer = answer;
            entry.text = answer >= 0 && answer < options ? optionTexts[answer] : QString();
            entry.chipPosition = chip->IsStacked() ? chip->m_y : -1;
            auto found =
                std::find_if(record.answers.begin(), record.answers.end(),
                             [pupil](const CRecordedGameSet::LinkAnswer& a) { return a.pupil == pupil; });
            if (found == record.answers.end()) {
                record.answers.append(entry);
            } else {
                if (found->answer != entry.answer)
                    set.m_linkChanged = true;
                *found = entry;
            }
        }
    }
}

// ===== end of the link set's page records

// ===== The game's set

namespace {

CRecordedGameSet* GameSet(CRecordSet* set) {
    return dynamic_cast<CRecordedGameSet*>(set);
}

const CRecordedGameSet* GameSet(const CRecordSet* set) {
    return dynamic_cast<const CRecordedGameSet*>(set);
}

} // namespace

void CRecordingResults::RecordGameChoices(CRecordSet* set, int page) {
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

CRecordSet* CRecordingResults::PrepareGameResultSet(int category) {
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

bool CRecordingResults::IsPollSet(const CRecordSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    return game && game->GetCategory() == 1;
}

void CRecordingResults::NextQuestion(CRecordSet* set) {
    if (CRecordedGameSet* game = GameSet(set)) {
        ++game->m_question;
        calls << QStringLiteral("NextQuestion %1").arg(game->m_question);
    }
}

int CRecordingResults::GetItemCount(const CRecordSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    if (game && game->IsLinkSet()) {
        // The link set's questions: every page's items.
        int items = 0;
        for (const auto& records : game->m_linkPages)
            items += int(records.size());
        return items;
    }
    return game ? int(game->m_records.size()) : 0;
}

bool CRecordingResults::HasAnswers(const CRecordSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    if (!game)
        return false;
    if (!game->m_medals.isEmpty())
        return true;
    for (const auto& records : game->m_linkPages)
        for (const auto& record : records)
            for (const auto& answer : record.answers)
                if (answer.answer >= 0)
                    return true;
    for (const auto& record : game->m_records)
        if (!record.isEmpty())
            return true;
    return false;
}

bool CRecordingResults::CanAnalyse(const CRecordSet* set) const {
    // Every kind of game set has an analysis; the data-collection questions belong to the register.
    return GameSet(set) != nullptr;
}

void CRecordingResults::ShowAnalysis(CRecordSet* set, int view, int page) {
    if (set)
        calls << QStringLiteral("ShowAnalysis %1 %2").arg(view).arg(page);
}

void CRecordingResults::RestoreGameChoices(CRecordSet* set, int page) {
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

// ===== Medals of the answer games

namespace {

CRecordedGameSet* MedalTable(CRecordSet* set) {
    CRecordedGameSet* game = dynamic_cast<CRecordedGameSet*>(set);
    return game && game->GetCategory() == 2 ? game : nullptr;
}

// Milliseconds since the pupil's last medal or touch, and the stamp moved to now.
uint32_t TakeMedalTime(CRecordedGameSet& table, int pupil) {
    const uint32_t now = GetTickCount();
    const auto stamp = table.m_medalStamps.constFind(pupil);
    const uint32_t elapsed = stamp == table.m_medalStamps.constEnd() ? 0 : now - *stamp;
    table.m_medalStamps[pupil] = now;
    return elapsed;
}

} // namespace

int CRecordedGameSet::CountMedals(int pupil, int item, int list) const {
    int count = 0;
    for (const Medal& medal : m_medals)
        if (medal.pupil == pupil && medal.list == list && (item < 0 || medal.item == item))
            ++count;
    return count;
}

bool CRecordingResults::IsMedalSet(CRecordSet* set) {
    return MedalTable(set) != nullptr;
}

int CRecordingResults::GetMedalTotal(CRecordSet* set, int list) {
    const CRecordedGameSet* table = MedalTable(set);
    if (!table)
        return 0;
    int total = 0;
    for (const CRecordedGameSet::Medal& medal : table->m_medals)
        total += medal.list == list ? 1 : 0;
    return total;
}

int CRecordingResults::AwardMedal(CRecordSet* set, CStudent* pupil, int item, int unanswered) {
    CRecordedGameSet* table = MedalTable(set);
    if (!table || !pupil)
        return 0;
    calls << QStringLiteral("AwardMedal %1 %2").arg(pupil->m_id).arg(item);
    table->m_medals.append({pupil->m_id, item, 0, TakeMedalTime(*table, pupil->m_id)});
    table->m_unanswered[pupil->m_id] = unanswered;
    return table->CountMedals(pupil->m_id, -1, 0);
}

void CRecordingResults::RecordSecondMedal(CRecordSet* set, CStudent* pupil, int item, int unanswered) {
    CRecordedGameSet* table = MedalTable(set);
    if (!table || !pupil)
        return;
    calls << QStringLiteral("RecordSecondMedal %1 %2").arg(pupil->m_id).arg(item);
    table->m_medals.append({pupil->m_id, item, 1, TakeMedalTime(*table, pupil->m_id)});
    table->m_unanswered[pupil->m_id] = unanswered;
}

void CRecordingResults::TouchMedalEntry(CRecordSet* set, CStudent* pupil) {
    if (CRecordedGameSet* table = MedalTable(set); table && pupil)
        table->m_medalStamps[pupil->m_id] = GetTickCount();
}

// ---- the text games' answers ----

void CRecordingResults::RecordTextAnswer(CRecordSet*, CChip* chip, const QString& text) {
    if (!chip || text.isEmpty())
        return;
    textAnswers.append({chip->GetStudentId(), text});
    calls.append(QStringLiteral("RecordTextAnswer %1").arg(chip->m_handset));
}

// ===== review queries

QString CResultsSeam::GetReviewRankText(const CRecordSet*, const CStudent* pupil) const {
    return pupil ? pupil->m_rankText : QString();
}

CResultsSeam::ReviewCounters CResultsSeam::GetReviewCounters(CRecordSet* set, CStudent* pupil) {
    // One way of counting: the set's own computation, read back from the pupil.
    if (!set || !pupil)
        return {};
    ComputePupilStats(set, pupil);
    return {pupil->m_correct, pupil->m_wrong, pupil->m_unanswered};
}

namespace {

const CRecordedGameSet::ReviewQuestion* ReviewQuestionOf(const CRecordSet* set, int question) {
    const CRecordedGameSet* game = GameSet(set);
    if (!game || game->IsLinkSet() || question < 0 || question >= game->m_reviewQuestions.size())
        return nullptr;
    return &game->m_reviewQuestions[question];
}

// A link set's questions are its pages' item records, page by page.
const CRecordedGameSet::LinkRecord* LinkRecordOf(const CRecordSet* set, int question) {
    const CRecordedGameSet* game = GameSet(set);
    if (!game || !game->IsLinkSet() || question < 0)
        return nullptr;
    for (const auto& records : game->m_linkPages) {
        if (question < records.size())
            return &records[question];
        question -= int(records.size());
    }
    return nullptr;
}

int LinkRecordCount(const CRecordedGameSet& game) {
    int count = 0;
    for (const auto& records : game.m_linkPages)
        count += int(records.size());
    return count;
}

} // namespace

int CRecordingResults::GetReviewQuestionCount(const CRecordSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    if (!game)
        return 0;
    if (game->IsLinkSet())
        return LinkRecordCount(*game);
    return int(std::max(game->m_records.size(), game->m_reviewQuestions.size()));
}

QString CRecordingResults::GetReviewQuestionText(const CRecordSet* set, int question) const {
    if (const auto* link = LinkRecordOf(set, question))
        return link->question;
    const auto* q = ReviewQuestionOf(set, question);
    return q ? q->text : QString();
}

int CRecordingResults::GetReviewOptionCount(const CRecordSet* set, int question) const {
    if (const auto* link = LinkRecordOf(set, question))
        return int(link->options.size());
    const auto* q = ReviewQuestionOf(set, question);
    return q ? int(q->options.size()) : 0;
}

QString CRecordingResults::GetReviewOptionText(const CRecordSet* set, int question, int option) const {
    if (const auto* link = LinkRecordOf(set, question))
        return option >= 0 && option < link->options.size() ? link->options[option] : QString();
    const auto* q = ReviewQuestionOf(set, question);
    return q && option >= 0 && option < q->options.size() ? q->options[option] : QString();
}

int CRecordingResults::GetReviewCorrectOption(const CRecordSet* set, int question) const {
    // Link sets have no right option: ReviewQuestionOf gives them nothing.
    const auto* q = ReviewQuestionOf(set, question);
    return q && q->correct >= 0 && q->correct < q->options.size() ? q->correct : -1;
}

QString CRecordingResults::GetReviewCorrectText(const CRecordSet* set, int question) const {
    return GetReviewOptionText(set, question, GetReviewCorrectOption(set, question));
}

int CRecordingResults::GetReviewAnswer(const CRecordSet* set, int question, const CStudent* pupil) const {
    if (!pupil)
        return -1;
    if (const auto* link = LinkRecordOf(set, question)) {
        // A recorded option outside the record's options counts as none.
        const int answer = link->AnswerOf(pupil->m_id);
        return answer >= 0 && answer < link->options.size() ? answer : -1;
    }
    const CRecordedGameSet* game = GameSet(set);
    if (!game || game->IsLinkSet() || question < 0 || question >= game->m_records.size())
        return -1;
    for (const auto& [id, choice] : game->m_records[question])
        if (id == pupil->m_id)
            return choice;
    return -1;
}

int CRecordingResults::GetReviewItemCount(const CRecordSet* set) const {
    const CRecordedGameSet* game = GameSet(set);
    if (!game)
        return 0;
    return game->m_reviewItems >= 0 ? game->m_reviewItems : GetReviewQuestionCount(set);
}

// ===== end of review queries

// ===== The self-paced quiz's answers and the pupils' counters

namespace {

// The page's right option: the answer tile (role 10..15) with a cover text, the last one found;
// -1 when none is marked right.
int CorrectOption(const CWall* wall) {
    int correct = -1;
    if (!wall)
        return correct;
    for (int role = 10; role <= 15; ++role)
        if (const tile* t = wall->FindTileByCode(role); t && !t->m_coverText.isEmpty())
            correct = role - 10;
    return correct;
}

} // namespace

void CRecordingResults::SetRecordEntryAnswer(CWall* wall, CStudent* pupil, int answer, const QString& text,
                                             uint32_t milliseconds) {
    if (!wall || !pupil)
        return;
    calls << QStringLiteral("SetRecordEntryAnswer %1 %2").arg(pupil->m_id).arg(answer);
    ::SetRecordEntryAnswer(*wall, pupil->m_id, answer, text, milliseconds);
    pageAnswers[wall][pupil->m_id] = {answer, text, milliseconds,
                                      answer >= 0 && answer == CorrectOption(wall)};
}

int CRecordingResults::GetRecordEntryAnswer(CWall* wall, CStudent* pupil) {
    if (!pupil)
        return -1;
    if (wall && wall->m_record)
        return ::GetRecordEntryAnswer(*wall, pupil->m_id);
    const auto page = pageAnswers.constFind(wall);
    if (page == pageAnswers.constEnd())
        return -1;
    const auto entry = page->constFind(pupil->m_id);
    return entry == page->constEnd() ? -1 : entry->answer;
}

void CRecordingResults::ComputePupilStats(CRecordSet* set, CStudent* pupil) {
    if (!pupil)
        return;
    pupil->m_correct = pupil->m_wrong = pupil->m_unanswered = 0;
    pupil->m_totalTime = pupil->m_timedCount = pupil->m_valueSum = pupil->m_valueCount = 0;
    const CRecordedGameSet* game = GameSet(set);
    if (!game)
        return;
    if (game->GetCategory() == 2) {
        pupil->m_correct = game->CountMedals(pupil->m_id, -1, 0);
        pupil->m_wrong = game->CountMedals(pupil->m_id, -1, 1);
        pupil->m_unanswered = game->m_unanswered.value(pupil->m_id);
        return;
    }
    if (game->GetCategory() != 3)
        return;
    int answered = 0;
    // The answers given at the pupil's own pace, judged when given.
    for (const auto& page : pageAnswers) {
        const auto entry = page.constFind(pupil->m_id);
        if (entry == page.constEnd() || entry->answer < 0)
            continue;
        ++answered;
        ++(entry->correct ? pupil->m_correct : pupil->m_wrong);
        if (entry->milliseconds > 0) {
            pupil->m_totalTime += int32_t(entry->milliseconds);
            ++pupil->m_timedCount;
        }
    }
    // The choices the pages' records took from the chips.
    const int questions = GetReviewQuestionCount(set);
    for (int q = 0; q < questions; ++q) {
        const int answer = GetReviewAnswer(set, q, pupil);
        if (answer < 0)
            continue;
        ++answered;
        ++(answer == GetReviewCorrectOption(set, q) ? pupil->m_correct : pupil->m_wrong);
    }
    pupil->m_unanswered = std::max(0, questions - answered);
}
