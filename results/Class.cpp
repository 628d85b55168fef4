/*
 * Keeps the register's pupils in a list of slots that starts at 500 and binds them to handset
 * chips, with an optional session supplying the chips, the binding options and the result sets.
 * Position and id are separate things: sorting and swapping move a pupil, while answers stay under
 * the id. The slot list owns the pupils and the listed pupils are plain pointers into it, so
 * whoever frees a pupil has to drop that pointer and release the chip first. Edits that need a
 * free slot find it by its empty flag, which a rebuild of the listed pupils refreshes.
 */
#include "results/Class.h"

#include "results/ChoiceSet.h"
#include "results/ClassSession.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/PupilChip.h"
#include "results/ResultSetList.h"
#include "results/ResultsHost.h"
#include "results/TextSet.h"
#include "wall/WordList.h"

#include <algorithm>

namespace {

// The highest pupil id that holds an entry of the set, -1 when none does.
int HighestPupilIdIn(const CRecordSet& set) {
    // Stays -1 for a set without answers, which leaves the caller's running maximum unchanged.
    // Each answer container is ordered by pupil id, so its last key is its highest.
    int highest = -1;
    switch (set.GetSetType()) {
    case CRecordSet::PollType:
    case CRecordSet::QuestionType: {
        // Poll, link and question sets: the choice family, one record per item.
        const auto& choices = static_cast<const CChoiceSet&>(set);
        // Pupils may answer some items and miss others, so no single record is enough: with ids 2
        // and 7 in one record and 4 in the next, the result is 7.
        for (int item = 0; item < choices.GetItemCount(); ++item)
            if (const CRecord* record = choices.GetRecord(item); record && !record->GetEntries().empty())
                highest = std::max(highest, record->GetEntries().rbegin()->first);
        break;
    }
    case CRecordSet::MedalType: {
        const auto& entries = static_cast<const CMedalSet&>(set).GetEntries();
        if (!entries.empty())
            highest = std::max(highest, entries.rbegin()->first);
        break;
    }
    case CRecordSet::TextType: {
        const auto& answers = static_cast<const CTextSet&>(set).Answers();
        if (!answers.isEmpty())
            highest = std::max(highest, answers.lastKey());
        break;
    }
    case CRecordSet::DataType: {
        const auto& answers = static_cast<const CDataSet&>(set).Answers();
        if (!answers.isEmpty())
            highest = std::max(highest, answers.lastKey());
        break;
    }
    default:
        break;
    }
    return highest;
}

} // namespace

// Index and id agree only at the start; sorting, swapping and deleting break the match, so later
// code must not use one for the other.
CClass::CClass() {
    m_students.reserve(kPupilSlots);
    for (int id = 0; id < kPupilSlots; ++id)
        m_students.push_back(std::make_unique<CStudent>(id, this));
}

CClass::~CClass() {
    m_listed.clear();
    // Chips outlive a class that is replaced: they must not point at freed pupils.
    for (auto& student : m_students)
        student->ReleaseChip();
}

// The session is itself the list of result sets, so both pointers change together and null
// detaches both.
void CClass::SetSession(CClassSession* session) {
    m_session = session;
    m_resultSets = session;
}

CStudent* CClass::GetStudent(int index) const {
    if (index < 0 || index >= int(m_students.size()))
        return nullptr;
    return m_students[size_t(index)].get();
}

int CClass::IndexOf(const CStudent* student) const {
    for (size_t i = 0; i < m_students.size(); ++i)
        if (m_students[i].get() == student)
            return int(i);
    return -1;
}

// Searches every slot because an id says nothing about the position once pupils have moved.
CStudent* CClass::FindStudentById(int id) const {
    for (const auto& student : m_students)
        if (student->m_id == id)
            return student.get();
    return nullptr;
}

// Both conditions matter: a named pupil without a handset is passed over, and so is an unnamed one
// who holds a handset.
CStudent* CClass::FindVacant() const {
    for (const auto& student : m_students)
        if (!student->m_chip && student->m_empty)
            return student.get();
    return nullptr;
}

CStudent* CClass::BindHandset(CPupilChip* chip) {
    if (!chip)
        return nullptr;
    // Handsets join through the session's receiver: without one, nothing is bound.
    if (m_session && !m_session->HasCurrentReceiver())
        return nullptr;
    CStudent* pupil = nullptr;
    // A returning handset goes back to the pupil who keeps its address, named or not, as long as
    // that pupil holds no chip. Address 0 is left out, and without a match the first vacant slot
    // is used.
    if (m_session && m_session->GetSecondRegisterOption() && chip->m_radioAddress != 0) {
        for (const auto& student : m_students)
            if (!student->m_chip && student->m_handsetAddress == chip->m_radioAddress) {
                pupil = student.get();
                break;
            }
    }
    if (!pupil)
        pupil = FindVacant();
    if (!pupil)
        return nullptr;
    pupil->SetHandset(chip);
    SetChanged();
    return pupil;
}

// All pupils let go before any handset rejoins, so no pupil is still occupied when the handsets
// are given out again.
void CClass::UnbindAll() {
    for (auto& student : m_students)
        if (student->m_chip)
            student->SetHandset(nullptr);
    if (!m_session)
        return;
    // The handsets join afresh, each to the pupil the class then gives it.
    m_session->RejoinHandsets();
}

CStudent* CClass::GetListedStudent(int index) const {
    return index >= 0 && index < int(m_listed.size()) ? m_listed[size_t(index)] : nullptr;
}

void CClass::RebuildListed() {
    m_listed.clear();
    for (auto& student : m_students) {
        // Refreshed for vacant slots too, since the search for a vacant slot and the sort read
        // this flag directly.
        student->UpdateEmptyFlag();
        if (!student->IsVacant())
            m_listed.push_back(student.get());
    }
    GetResultsHost().OnRegisterListChanged();
}

void CClass::RecreatePupils() {
    m_listed.clear();
    for (auto& student : m_students)
        student->ReleaseChip();
    m_students.clear();
    for (int id = 0; id < kPupilSlots; ++id)
        m_students.push_back(std::make_unique<CStudent>(id, this));
    if (m_session) {
        // Guards the slot index: 30 chips bind pupils 0 to 29, while 600 would stop at 500.
        const int bound = std::min(m_session->GetChipCount(), kPupilSlots);
        for (int i = 0; i < bound; ++i)
            if (CPupilChip* chip = m_session->GetPupilChip(i))
                m_students[size_t(i)]->SetHandset(chip);
        // The new pupils start again at id 0, so answers left in the old sets would be taken for
        // theirs.
        m_session->RemoveAllResultSets();
    }
    // The listed pupils pointed at the freed ones.
    RebuildListed();
}

void CClass::SwapStudents(int first, int second) {
    const int count = GetStudentCount();
    if (first < 0 || second < 0 || first >= count || second >= count || first == second)
        return;
    // Only the owning pointers trade places. The pupils stay where they are in memory, so the
    // listed pointers remain valid, but their order is out of date until the list is rebuilt.
    std::swap(m_students[size_t(first)], m_students[size_t(second)]);
}

void CClass::SortPupils() {
    // Whether the pupil at i belongs after the one at i + 1: named pupils lead, then empty ones
    // holding a handset, then vacant slots.
    const auto belongsAfter = [this](size_t i) {
        const CStudent& first = *m_students[i];
        const CStudent& second = *m_students[i + 1];
        if (!first.m_empty)
            return false;
        if (!second.m_empty)
            return true;
        return first.IsVacant() && !second.IsVacant();
    };
    // Neighbours are swapped until a pass changes nothing; equals are never swapped, which keeps
    // each group's order. Vacant, handset only, named becomes handset only, named, vacant after
    // one pass and named, handset only, vacant after the second.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < m_students.size(); ++i) {
            if (!belongsAfter(i))
                continue;
            std::swap(m_students[i], m_students[i + 1]);
            m_students[i]->SetModified();
            m_students[i + 1]->SetModified();
            swapped = true;
        }
    }
}

int CClass::NextFreePupilId() const {
    int highest = -1;
    for (const auto& student : m_students)
        highest = std::max(highest, int(student->m_id));
    if (m_resultSets)
        for (int i = 0; i < m_resultSets->GetResultSetCount(); ++i)
            if (const CRecordSet* set = m_resultSets->GetResultSetAt(i))
                highest = std::max(highest, HighestPupilIdIn(*set));
    // With class ids up to 499 and an answer stored under 512, the search starts at 513. With no
    // ids at all it starts at 0.
    int id = highest + 1;
    // A set of another kind is asked for the id itself.
    if (m_resultSets)
        for (bool taken = true; taken;) {
            // After each step up, every set is asked again from the first, because one that was
            // free of the old id may hold the new one.
            taken = false;
            for (int i = 0; i < m_resultSets->GetResultSetCount() && !taken; ++i)
                if (CRecordSet* set = m_resultSets->GetResultSetAt(i); set && set->HasAnswerFrom(id))
                    taken = true;
            if (taken)
                ++id;
        }
    return id;
}

void CClass::DeletePupil(int index) {
    if (index < 0 || index >= int(m_students.size()))
        return;
    CStudent* removed = m_students[size_t(index)].get();
    // Noted before the release, since the pupil no longer leads to the chip afterwards.
    CPupilChip* chip = removed->m_chip;
    removed->ReleaseChip();
    std::erase(m_listed, removed);
    // This frees the pupil, so his chip and listed pointer had to go first. It also takes his id
    // out of the search below: deleting id 499 from ids 0 to 499 gives the new pupil 499 again if
    // no set has answers under it, otherwise 500.
    m_students.erase(m_students.begin() + index);
    // Above every id the class or any set still holds, so the removed pupil's answers stay his.
    m_students.push_back(std::make_unique<CStudent>(NextFreePupilId(), this));
    // The first vacant slot may lie before the deleted one; when there is none, the chip stays
    // unbound.
    if (chip)
        if (CStudent* vacant = FindVacant())
            vacant->SetHandset(chip);
    // Everyone from this index on has moved up one place, and the last is new.
    for (size_t i = size_t(index); i < m_students.size(); ++i)
        m_students[i]->SetModified();
}

void CClass::ResolveDuplicateHandsets() {
    for (auto& student : m_students) {
        CPupilChip* chip = student->m_chip;
        // Address 0 is no address: it would match every pupil never given one.
        if (!chip || !student->m_empty || chip->m_radioAddress == 0)
            continue;
        for (auto& other : m_students) {
            // A pupil holding a handset already keeps it: one pupil, one handset.
            if (other == student || other->m_chip || other->m_handsetAddress != chip->m_radioAddress)
                continue;
            // Released before it is handed over, so the chip never belongs to two pupils at once.
            student->SetHandset(nullptr);
            other->SetHandset(chip);
            break;
        }
    }
    SetChanged();
}

void CClass::UpdateAllDisplayNames() {
    if (m_nameStyle == 0)
        return;
    for (auto& student : m_students)
        student->UpdateDisplayName(m_nameStyle);
    SetChanged();
}

bool CClass::ImportNameList(const QString& text, int forenameColumn, int surnameColumn, int codeColumn,
                            bool skipFirstLine, ImportReport* report) {
    if (report)
        *report = {};
    QStringList lines;
    if (SplitLines(text, lines) == 0)
        return false;
    // The first line must split into at least one field even when it is then skipped as a heading.
    QStringList fields;
    if (SplitAtControlChars(lines.first(), fields) == 0)
        return false;
    for (int line = skipFirstLine ? 1 : 0; line < lines.size(); ++line) {
        CStudent* pupil = FindVacant();
        if (!pupil) {
            if (report)
                for (int rest = line; rest < lines.size(); ++rest)
                    report->unplaced << rest;
            break;
        }
        SplitAtControlChars(lines.at(line), fields);
        StripSurroundingQuotes(fields);
        const auto field = [&fields](int column) {
            return column >= 0 && column < fields.size() ? fields.at(column).trimmed() : QString();
        };
        const QString forename = field(forenameColumn);
        const QString surname = field(surnameColumn);
        const QString code = field(codeColumn);
        // The range is checked again because an empty text may mean a missing column. A line too
        // short for the column leaves the pupil's value alone, while a blank column that is
        // present does set it.
        if (forenameColumn >= 0 && forenameColumn < fields.size())
            pupil->SetForename(forename);
        if (surnameColumn >= 0 && surnameColumn < fields.size())
            pupil->SetSurname(surname);
        if (codeColumn >= 0 && codeColumn < fields.size())
            pupil->SetCode(code);
        // One filled column is enough to count as filled; only a line with all three empty is
        // reported as unplaced.
        if (report)
            (forename.isEmpty() && surname.isEmpty() && code.isEmpty() ? report->unplaced : report->filled)
                << line;
    }
    // Display names are made from forename and surname, so this waits until every line is in.
    UpdateAllDisplayNames();
    return true;
}

void CClass::UpdateAllKeypadKeys() {
    for (auto& student : m_students)
        student->UpdateKeypadKey();
}

// With the class's initial values, fields 0 and 3 are off and 1 and 2 are open. An unknown field
// number counts as off.
bool CClass::IsSignInFieldOff(int field) const {
    switch (field) {
    case 0:
        return m_nameStyle != 0;
    case 1:
        return m_forenameLock != 0;
    case 2:
        return m_surnameLock != 0;
    case 3:
        return m_codeLock != 0;
    default:
        return true;
    }
}
