#pragma once
// A data-collection question: one answer per pupil (keyed by the pupil's id) to a question the
// teacher defined for the class register, answered from the handsets or typed in the register.

#include "results/ResultSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

class CDataSet : public CResultSet {
public:
    enum Kind { Text = 0, Number = 1, Score = 2, Date = 3, YesNo = 4, TrueFalse = 5, FromList = 6 };

    CDataSet() = default;
    // The set as the "Collect Data" dialog describes it; the options follow from the kind: scores
    // "0".."maximum", "yes"/"no", "true"/"false", or the words of the list text.
    CDataSet(const QString& name, bool confidential, int kind, int maximum, const QString& listText);

    int GetSetType() const override { return 5; }
    bool IsDataCollection() const override { return true; }

    QString m_name;
    int32_t m_confidential = 0;
    int32_t m_lock = 0;
    int32_t m_kind = 0;
    int32_t m_maximum = 0;
    QStringList m_options;

    const QString& GetName() const { return m_name; }
    int GetKind() const { return m_kind; }
    bool IsType(int kind) const { return m_kind == kind; }
    // The handset screen of the kind: number shares the text screen, true/false the yes/no one.
    int GetScreenKind() const;
    int GetMaximum() const { return m_maximum; }
    bool IsLocked() const { return m_lock != 0; }
    void ToggleLock() { m_lock = m_lock ? 0 : 1; }
    int GetOptionCount() const { return int(m_options.size()); }
    // Empty out of range.
    QString GetOption(int index) const { return m_options.value(index); }

    // The pupil's answer; an empty one is created when the pupil has none.
    QString GetAnswer(int pupilId);
    bool HasAnswer(int pupilId) const { return m_answers.contains(pupilId); }
    void SetAnswer(int pupilId, const QString& text) { m_answers.insert(pupilId, text); }
    void DeleteAllAnswers() { m_answers.clear(); }
    // Step the answer through the options, wrapping; nothing without options.
    void NextOption(int pupilId);
    void PreviousOption(int pupilId);
    // Sets option index when it is within the options, else nothing.
    void SelectOption(int pupilId, int index);

private:
    QHash<int, QString> m_answers;
};
