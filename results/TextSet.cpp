/*
 * Keeps each pupil's texts in the order they were added, with the longest list's length beside
 * them as the item count. AddText and DeleteAllAnswers keep the two in step; a list changed
 * through GetTexts leaves the length as it was.
 */
#include "results/TextSet.h"

#include "results/Student.h"

CTextSet::CTextSet() {
    CTextSet::Reset(QString());
}

CTextSet::CTextSet(const QString& name) {
    CTextSet::Reset(name);
}

void CTextSet::Reset(const QString& name) {
    DeleteAllAnswers();
    CRecordSet::Reset(name);
}

QString CTextSet::FormatPupilAnswers(CStudent& pupil) {
    const auto list = m_answers.constFind(pupil.m_id);
    if (list == m_answers.constEnd())
        return {};
    QStringList quoted;
    for (const QString& text : *list)
        quoted << QLatin1Char('"') + text + QLatin1Char('"');
    return quoted.join(QLatin1Char(','));
}

bool CTextSet::HasAnswerFrom(int pupil) {
    // Reading by value() gives an unknown pupil an empty list without adding him to the map, as []
    // would.
    return !m_answers.value(pupil).isEmpty();
}

bool CTextSet::HasAnyAnswers() const {
    for (const QStringList& list : m_answers)
        if (!list.isEmpty())
            return true;
    return false;
}

QString CTextSet::GetAnswerText(int item, int pupil) {
    return m_answers.value(pupil).value(item);
}

void CTextSet::AddText(int pupil, const QString& text) {
    QStringList& list = m_answers[pupil];
    list.append(text);
    m_longest = std::max(m_longest, int32_t(list.size()));
}

void CTextSet::DeleteAllAnswers() {
    m_answers.clear();
    m_longest = 0;
}
