#pragma once
// The result set of a question answered with free text: for each handset, the list of answer
// strings it sent, and the longest list's length. The analysis windows and the word-frequency
// dialog walk the map in its order (by handset id).

#include <QMap>
#include <QStringList>
#include <cstdint>

class CTextSet {
public:
    using AnswerMap = QMap<uint32_t, QStringList>;

    // Appends an answer to the handset's list (made on its first answer).
    void AddAnswer(uint32_t handset, const QString& answer) {
        QStringList& list = m_answers[handset];
        list.append(answer);
        m_longest = std::max(m_longest, int(list.size()));
    }
    void DeleteAllAnswers() {
        m_answers.clear();
        m_longest = 0;
    }
    const AnswerMap& Answers() const { return m_answers; }
    int GetLongestCount() const { return m_longest; }

private:
    AnswerMap m_answers;
    int m_longest = 0;
};
