/*
 * Looks up what a chip shows of its number and pupil, and stores values in its two lists, which
 * grow on demand.
 */
#include "games/Chip.h"

#include "results/Student.h"
#include "wall/Wall.h"

QString CChip::GetNumberText() const {
    if (m_handset < 1 || m_handset > 250)
        return QStringLiteral("?");
    return QString::number(m_handset);
}

int CChip::GetStudentId() const {
    return m_student ? m_student->m_id : 0;
}

void CChip::SetAnswerValue(int cell, int value) {
    if (cell < 0 || cell >= CWall::kCellCount)
        return;
    if (cell >= m_answerValues.size())
        m_answerValues.resize(cell + 1, 0);
    m_answerValues[cell] = value;
}

void CChip::SetItemChoice(int item, int option) {
    if (item < 0 || item >= 1000)
        return;
    // Skipped items become -1, which GetItemChoice reports as no choice: setting item 3 first
    // leaves items 0 to 2 unanswered.
    if (item >= m_itemChoices.size())
        m_itemChoices.resize(item + 1, -1);
    m_itemChoices[item] = option;
}
