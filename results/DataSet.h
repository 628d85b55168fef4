#pragma once
// A data-collection set: one answer per pupil (keyed by the pupil's id) to a question the teacher
// defined in the "Collect Data" dialog, answered from the handsets (which step through its options)
// or typed in the class register.

#include "results/RecordSet.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

class CDataSet : public CRecordSet {
public:
    enum Kind { Text = 0, Number = 1, Score = 2, Date = 3, YesNo = 4, TrueFalse = 5, FromList = 6 };

    CDataSet();
    explicit CDataSet(const QString& name);
    // The set as the "Collect Data" dialog describes it; the options follow from the kind: scores
    // "0".."maximum", "yes"/"no", "true"/"false", or the words of the list text.
    CDataSet(const QString& name, bool confidential, int kind, int maximum, const QString& listText);

    void Reset(const QString& name) override;
    bool SupportsDisplay(ResultDisplay mode) const override;
    bool HasThumbnail() const override;
    void DrawThumbnail(QPainter& dc) override;
    bool IsDataCollection() const override { return true; }
    // A data set has no picture.
    void SetPictureFromView(CWall*, const CWallDrawContext&) override {}
    bool SupportsSpreadsheetExport() const override { return true; }
    int GetSetType() const override { return DataType; }
    void ComputePupilStats(CStudent& pupil) override;
    QString FormatPupilAnswers(CStudent& pupil) override;

    int32_t m_lock = 0;
    int32_t m_kind = 0;
    int32_t m_maximum = 0;
    QStringList m_options;

    int GetKind() const { return m_kind; }
    bool IsType(int kind) const { return m_kind == kind; }
    // The handset screen of the kind: number shares the text screen, true/false the yes/no one.
    int GetScreenKind() const;
    int GetMaximum() const { return m_maximum; }
    bool IsLocked() const { return m_lock != 0; }
    void ToggleLock() { m_lock = m_lock ? 0 : 1; }
    // The question's own options; the per-item count of the record set stays reachable beside it.
    using CRecordSet::GetOptionCount;
    int GetOptionCount() const { return int(m_options.size()); }
    // Empty out of range.
    QString GetOption(int index) const { return m_options.value(index); }
    // The kind's name in the program's language; empty for an unknown kind.
    static QString GetKindName(int kind);
    // What the dialog lists: the list's words joined by "/", a score's "name (maximum)", else the
    // kind's name.
    QString GetDescription() const;
    // For a yes/no or true/false set: 1 when the answer is the first choice ("yes", "true" or its
    // word in the program's language, in any letter case), 2 the second, else 0.
    int GetYesNoChoice(const QString& answer) const;

    // The pupil's answer; an empty one is created when the pupil has none.
    QString GetAnswer(int pupilId);
    bool HasAnswer(int pupilId) const { return m_answers.contains(pupilId); }
    void SetAnswer(int pupilId, const QString& text) { m_answers.insert(pupilId, text); }
    void DeleteAllAnswers() { m_answers.clear(); }
    const QMap<int, QString>& Answers() const { return m_answers; }
    QMap<int, QString>& Answers() { return m_answers; }
    // Step the answer through the options, wrapping; nothing without options.
    void NextOption(int pupilId);
    void PreviousOption(int pupilId);
    // Sets option index when it is within the options, else nothing.
    void SelectOption(int pupilId, int index);

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The common fields, lock, kind, maximum, options and answers; reading replaces the options
    // and the answers.
    void Serialize(CArchive& ar) override;

private:
    QMap<int, QString> m_answers;
};

// What the teacher chose last for a new data-collection question (its kind, a score's maximum,
// the confidential flag and the value list), offered again for the next one.
struct CDataQuestionChoices {
    int kind = CDataSet::Text;
    int maximum = 10;
    bool confidential = false;
    QString listText;
};
