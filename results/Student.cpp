/*
 * Keeps a pupil's names, code, handset link and derived texts in step. The setters of names and
 * code, and the methods that clear names or counters, end in SetModified, which sets the changed
 * flag, works out the empty flag again and tells the class. The display name and keypad key are
 * built on request: a new display name rebuilds the key, while a new forename, surname or code
 * alone rebuilds neither. Pupil and chip point at each other, so SetHandset and ReleaseChip handle
 * both ends.
 */
#include "results/Student.h"

#include "results/Class.h"
#include "results/ClassSession.h"
#include "results/PupilChip.h"
#include "results/RecordSet.h"
#include "results/ResultSetList.h"
#include "services/KeypadDigits.h"
#include "services/TextHelpers.h"

#include <QStringList>

#include <algorithm>

namespace {
// The first letter of each word of the text.
QString Initials(const QString& text) {
    // Only a blank separates words: "Anna Maria" gives "AM", "Anne-Marie" gives "A", and blanks in
    // a row add nothing.
    QString initials;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) != QLatin1Char(' ') && (i == 0 || text.at(i - 1) == QLatin1Char(' ')))
            initials += text.at(i);
    return initials;
}

bool IsAddressChar(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || c == QLatin1Char('.');
}
} // namespace

CStudent::CStudent(int id, CClass* owner) : m_id(id), m_class(owner) {}

QString CStudent::GetForenameSurname() const {
    if (m_forename.isEmpty())
        return m_surname;
    if (m_surname.isEmpty())
        return m_forename;
    return m_forename + QLatin1Char(' ') + m_surname;
}

void CStudent::SetForename(const QString& text) {
    m_forename = text;
    SetModified();
}

void CStudent::SetSurname(const QString& text) {
    m_surname = text;
    SetModified();
}

void CStudent::SetCode(const QString& text) {
    m_code = text;
    SetModified();
}

void CStudent::SetModified() {
    m_changed = 1;
    UpdateEmptyFlag();
    if (m_class)
        m_class->SetChanged();
}

void CStudent::UpdateEmptyFlag() {
    m_empty =
        (m_code.isEmpty() && m_displayName.isEmpty() && m_forename.isEmpty() && m_surname.isEmpty()) ? 1 : 0;
    // The sets are searched only for a pupil without code and names, one after another until one
    // holds an answer. Without a class the texts alone decide.
    if (!m_empty || !m_class)
        return;
    // A pupil with answers in a set is in use even without a name.
    const CResultSetList* sets = m_class->GetResultSets();
    if (!sets)
        return;
    for (int i = 0; i < sets->GetResultSetCount(); ++i)
        if (CRecordSet* set = sets->GetResultSetAt(i); set && set->HasAnswerFrom(m_id)) {
            m_empty = 0;
            return;
        }
}

void CStudent::CapitaliseAltName() {
    for (int i = 0; i < m_displayName.size(); ++i) {
        const QChar c = m_displayName.at(i);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z') &&
            (i == 0 || m_displayName.at(i - 1) == QLatin1Char(' ')))
            m_displayName[i] = c.toUpper();
    }
}

void CStudent::TruncateAltName(int length) {
    if (length >= 0 && m_displayName.size() > length)
        m_displayName.truncate(length);
}

bool CStudent::SetAddressFromText(const QString& text) {
    if (m_chip)
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_handsetAddress = 0;
        return true;
    }
    for (const QChar c : trimmed)
        if (!IsAddressChar(c))
            return false;
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    uint32_t address = 0;
    for (const QString& part : parts) {
        const QString digits = part.trimmed();
        // A longer part is refused here; the mask below would otherwise cut it to its low byte.
        if (digits.size() > 2)
            return false;
        // Each part moves the earlier ones up a byte, so "01.02.0a.ff" becomes 0x01020AFF.
        address = (address << 8) | (uint32_t(HexStringToInt(digits)) & 0xFFu);
    }
    // Stored only after all four parts have passed, so a refused text leaves the old address.
    m_handsetAddress = address;
    return true;
}

void CStudent::UpdateDisplayName(int style) {
    QString name;
    switch (style) {
    case 1:
        name = m_forename.isEmpty() ? m_surname : Initials(m_forename) + QLatin1Char(' ') + m_surname;
        break;
    case 2:
        if (m_forename.isEmpty())
            break;
        name = m_forename;
        if (!m_surname.isEmpty() && m_class) {
            // Pupils sharing a forename are told apart by their surname's initials.
            for (int i = 0; i < m_class->GetStudentCount(); ++i) {
                const CStudent* other = m_class->GetStudent(i);
                // With another "Ben" in the class, Ben Van Dyk becomes "Ben VD". The comparison is
                // exact, case included, and the other pupil keeps his name until his own update.
                if (other != this && other->m_forename == m_forename) {
                    name += QLatin1Char(' ') + Initials(m_surname);
                    break;
                }
            }
        }
        break;
    case 3:
        name = m_forename.isEmpty() ? m_surname : m_forename + QLatin1Char(' ') + m_surname;
        break;
    case 4:
        name = m_forename;
        break;
    case 5:
        name = m_surname;
        break;
    default:
        return;
    }
    // An unchanged name stops here, so applying the same style again marks nothing as changed.
    if (name == m_displayName)
        return;
    m_displayName = name;
    // Must follow the assignment: the key falls back on the display name when forename and surname
    // are empty.
    UpdateKeypadKey();
    SetModified();
}

void CStudent::ClearNames() {
    m_displayName.clear();
    m_forename.clear();
    m_surname.clear();
    SetModified();
}

void CStudent::ClearDisplayName() {
    m_displayName.clear();
    SetModified();
}

void CStudent::ClearForename() {
    m_forename.clear();
    SetModified();
}

void CStudent::ClearSurname() {
    m_surname.clear();
    SetModified();
}

void CStudent::ClearCounters() {
    m_correct = 0;
    m_unanswered = 0;
    m_wrong = 0;
    m_totalTime = 0;
    SetModified();
}

QString CStudent::GetAverageTimeText() const {
    if (m_timedCount <= 0)
        return {};
    // Whole milliseconds: 9500 over 2 answers gives 4750. A negative total counts as zero, since
    // the unsigned conversion would make it huge.
    return FormatMinutesSecondsTenths(uint32_t(std::max(0, m_totalTime / m_timedCount)));
}

QString CStudent::GetAverageValueText() const {
    if (m_valueCount < 1)
        return {};
    return FormatFixedPoint(double(m_valueSum) / m_valueCount, 2);
}

// ===== the bound handset

void CStudent::ReleaseChip() {
    // The chip may have been bound to another pupil since; its link to that pupil must stand.
    if (m_chip && m_chip->m_student == this)
        m_chip->m_student = nullptr;
    m_chip = nullptr;
}

void CStudent::SetHandset(CPupilChip* chip) {
    if (m_chip && m_chip != chip && m_chip->m_student == this)
        m_chip->m_student = nullptr;
    m_chip = chip;
    if (chip) {
        chip->m_student = this;
        m_handsetAddress = chip->m_radioAddress;
    } else {
        m_handsetAddress = 0;
    }
    // The flags are set here in place of SetModified, so the class is not told. A handset does not
    // count for the empty flag, which is why IsVacant also looks at the chip.
    m_changed = 1;
    UpdateEmptyFlag();
}

int CStudent::GetHandsetId() const {
    return m_chip ? m_chip->m_handset : 0;
}

bool CStudent::IsChanged() const {
    return m_changed != 0 || (m_chip && m_chip->m_changed != 0);
}

void CStudent::ClearChanged() {
    m_changed = 0;
    if (m_chip)
        m_chip->m_changed = 0;
}

void CStudent::UpdateKeypadKey() {
    const CClassSession* session = m_class ? m_class->GetSession() : nullptr;
    QString source;
    // In this mode an empty code does not fall back on the names; without a class or session the
    // names are used.
    if (session && session->IsIdentifyByCode())
        source = m_code;
    else if (!m_surname.isEmpty())
        source = m_surname;
    else if (!m_forename.isEmpty())
        source = m_forename;
    else
        source = m_displayName;
    m_keypadKey = WordToKeypadDigits(source);
    SetModified();
}

void CStudent::ResetKeypadKey() {
    if (m_chip)
        m_chip->m_searchDigits.clear();
    UpdateKeypadKey();
}
