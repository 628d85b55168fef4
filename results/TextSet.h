#pragma once
// The result set of the text games: for each pupil (by id), the list of texts he sent, and the
// length of the longest list. The word-frequency dialog reads every answer through Answers().

#include "results/RecordSet.h"

#include <QMap>
#include <QStringList>

class CTextSet : public CRecordSet {
public:
    using AnswerMap = QMap<int, QStringList>;

    CTextSet();
    explicit CTextSet(const QString& name);

    void Reset(const QString& name) override;
    bool ShowsItemText() const override { return false; }
    bool ShowsAnswerNumber() const override { return false; }
    bool ShowsScore() const override { return false; }
    bool SupportsDisplay(ResultDisplay mode) const override { return mode == ResultDisplay::Text; }
    bool SupportsTextFrequency() const override { return true; }
    bool SupportsAnalysis() const override { return true; }
    bool CanShow(AnalysisGrouping, AnalysisDisplay display) const override {
        return display == AnalysisDisplay::Table;
    }
    bool SupportsSpreadsheetExport() const override { return true; }
    int GetSetType() const override { return TextType; }
    // Each of the pupil's texts in double quotes, joined by ",".
    QString FormatPupilAnswers(CStudent& pupil) override;
    bool HasAnswerFrom(int pupil) override;
    bool HasAnyAnswers() const override;
    // The longest list.
    int GetItemCount() const override { return m_longest; }
    // The pupil's text number item, empty when he has none there.
    QString GetAnswerText(int item, int pupil) override;

    // Appends the text to the pupil's list (made when absent).
    void AddText(int pupil, const QString& text);
    void AddAnswer(int pupil, const QString& text) { AddText(pupil, text); }
    // The pupil's list, made empty when absent.
    QStringList& GetTexts(int pupil) { return m_answers[pupil]; }
    void DeleteAllAnswers();
    const AnswerMap& Answers() const { return m_answers; }
    AnswerMap& Answers() { return m_answers; }
    int GetLongestCount() const { return m_longest; }

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The common fields, then each pupil's texts; reading replaces them and recounts the longest
    // list.
    void Serialize(CArchive& ar) override;

    int32_t m_longest = 0;

private:
    AnswerMap m_answers;
};
